#include "menus/title/DaoJiShiPackLayer.h"

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>

#include "PX_uiLayer/CommonFile.h"

namespace {

constexpr int kFullStamina = 120;
// After each point the next one is five minutes away.
constexpr int kStaminaMinutesPerPoint = 5;

std::string intText(int value) {
    char text[16];
    std::snprintf(text, sizeof text, "%d", value);
    return text;
}

int readInt(Global* global, const char* key) {
    return std::atoi(global->searchDataFromTable(key).c_str());
}

}  // namespace

DaoJiShiPackLayer::~DaoJiShiPackLayer() = default;

bool DaoJiShiPackLayer::init() {
    if (!Layer::init()) return false;
    schedule(schedule_selector(DaoJiShiPackLayer::_update), 1.0f);
    return true;
}

void DaoJiShiPackLayer::_update(float) {
    Global* global = Global::getInstance();

    // The coin gift stops at 0:00 until the level select sets it again.
    if (global->coinGiftMinutes != 0 || global->coinGiftSeconds != 0) {
        global->coinGiftSeconds -= 1;
        if (global->coinGiftSeconds < 0 && global->coinGiftMinutes > 0) {
            global->coinGiftMinutes -= 1;
            global->coinGiftSeconds = 59;
        }
    }

    // A countdown that has reached 0:00 grants its point on the next tick and
    // restarts at 5:00, so a point takes 301 ticks. It keeps cycling at full
    // stamina; the grant never lifts stamina above full (and brings a stamina
    // above full back to it).
    if (global->staminaMinutes == 0 && global->staminaSeconds == 0) {
        global->openToskSql();
        int stamina = readInt(global, "GameTiLi") + 1;
        if (stamina > kFullStamina) stamina = kFullStamina;
        global->setDataValue("GameTiLi", intText(stamina));
        global->closeToskSql();
        global->staminaMinutes = kStaminaMinutesPerPoint;
        global->staminaSeconds = 0;
    } else {
        global->staminaSeconds -= 1;
    }
    if (global->staminaSeconds < 0 && global->staminaMinutes > 0) {
        global->staminaMinutes -= 1;
        global->staminaSeconds = 59;
    }

    // The saved countdown is 0:00 while stamina is full.
    global->openToskSql();
    const int stamina = readInt(global, "GameTiLi");
    const bool full = stamina > kFullStamina - 1;
    global->setDataValue("TiliFenNum", intText(full ? 0 : global->staminaMinutes));
    global->setDataValue("TiliMiaoNum", intText(full ? 0 : global->staminaSeconds));
    global->closeToskSql();

    // The time of the last tick below full, from which the boot credits the
    // time spent away.
    if (!full) {
        const std::tm now = engine::Clock::localTime();
        global->openToskSql();
        global->setDataValue("TiLi_Nian", intText(now.tm_year + 1900));
        global->setDataValue("TiLi_Yue", intText(now.tm_mon + 1));
        global->setDataValue("TiLi_Ri", intText(now.tm_mday));
        global->setDataValue("TiLi_Shi", intText(now.tm_hour));
        global->setDataValue("TiLi_Fen", intText(now.tm_min));
        global->setDataValue("TiLi_Miao", intText(now.tm_sec));
        global->closeToskSql();
    }
}
