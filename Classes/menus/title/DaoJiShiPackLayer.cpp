#include "menus/title/DaoJiShiPackLayer.h"

#include <algorithm>
#include <ctime>

#include "PX_uiLayer/CommonFile.h"
#include "PX_uiLayer/SaveGrant.h"
#include "PX_uiLayer/SavedKeys.h"

namespace {

constexpr int kFullStamina = 120;
// After each point the next one is five minutes away.
constexpr int kStaminaMinutesPerPoint = 5;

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
    // above full back to it). The point, the saved countdown and the time of
    // the tick are one grant.
    global->openToskSql();
    int stamina = SavedKeys::storedInt(global->searchDataFromTable(SavedKeys::GameTiLi), 0, kFullStamina);
    global->closeToskSql();
    SaveGrant tick;
    if (global->staminaMinutes == 0 && global->staminaSeconds == 0) {
        stamina = std::min(stamina + 1, kFullStamina);
        tick.setData(SavedKeys::GameTiLi, stamina);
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
    const bool full = stamina > kFullStamina - 1;
    tick.setData(SavedKeys::TiliFenNum, full ? 0 : global->staminaMinutes);
    tick.setData(SavedKeys::TiliMiaoNum, full ? 0 : global->staminaSeconds);

    // The time of the last tick below full, from which the boot credits the
    // time spent away.
    if (!full) {
        const std::tm now = engine::Clock::localTime();
        tick.setData(SavedKeys::TiLi_Nian, now.tm_year + 1900)
            .setData(SavedKeys::TiLi_Yue, now.tm_mon + 1)
            .setData(SavedKeys::TiLi_Ri, now.tm_mday)
            .setData(SavedKeys::TiLi_Shi, now.tm_hour)
            .setData(SavedKeys::TiLi_Fen, now.tm_min)
            .setData(SavedKeys::TiLi_Miao, now.tm_sec);
    }
    if (!tick.commit()) ENGINE_LOG_WARN("DaoJiShiPackLayer: the stamina clock was not saved");
}
