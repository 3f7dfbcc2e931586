#include "PX_uiLayer/SavedKeys.h"

#include <sqlite3.h>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <utility>
#include <vector>

#include "GameAndroidManager.h"
#include "PX_uiLayer/CommonFile.h"
#include "base/Log.h"
#include "storage/UserDefault.h"

namespace SavedKeys {

std::string formatKey(const char* pattern, int number) {
    char key[64];
    std::snprintf(key, sizeof key, pattern, number);
    return key;
}

int storedInt(const std::string& text) {
    long long value = std::strtoll(text.c_str(), nullptr, 10);  // saturates, 0 without a number
    return static_cast<int>(std::min<long long>(std::max<long long>(value, INT_MIN), INT_MAX));
}

int storedInt(const std::string& text, int low, int high) {
    return std::min(std::max(storedInt(text), low), high);
}

namespace {

using KeyValue = std::pair<std::string, int>;

// Runs of numbered keys: pattern with first..last, each with one value.
void addNumbered(std::vector<KeyValue>* list, const char* pattern, int first, int last, int value) {
    for (int n = first; n <= last; ++n) list->emplace_back(formatKey(pattern, n), value);
}

// The 21 preference integers of a first run, in the order they are written.
std::vector<KeyValue> firstRunPreferences() {
    std::vector<KeyValue> list = {{Diertian, 0}, {Genghuan, 0}, {WanJuLingMei, 0}};
    addNumbered(&list, Game_ZhangJieSuccer, 1, 5, 0);
    list.insert(list.end(), {{Game_JinBiNum, 0},
                             {Game_ZuanShiNum, 0},
                             {Game_HuDunNum, 1},
                             {Game_DaZhao1Num, 1},
                             {Game_DaZhao2Num, 1},
                             {Game_DaZhao3Num, 1},
                             {formatKey(JieSuo, 1), 1}});
    addNumbered(&list, JieSuo, 2, 6, 0);
    list.emplace_back(UnClockJianZao2, 0);
    return list;
}

// The 268 key/value defaults of a first run, in the order they are written.
std::vector<KeyValue> firstRunKeyValues() {
    std::vector<KeyValue> list = {{TiliFenNum, 0}, {TiliMiaoNum, 0}, {FengCheLevel, 0}, {CiTangLevel, 0},
                                  {TuDiLevel, 0},  {HuaTiLevel, 0},  {XiGuaLevel, 0},   {ZhangYuLevel, 0}};
    addNumbered(&list, Xing5Num, 1, 10, 0);
    addNumbered(&list, Xing10Num, 1, 10, 0);
    addNumbered(&list, Xing15Num, 1, 10, 0);
    list.emplace_back(LevelUnlock, 0);
    for (int level = 1; level <= 50; ++level) {
        for (const char* pattern : {XingUnlock, Xing1Guan, Xing2Guan, Xing3Guan})
            list.emplace_back(formatKey(pattern, level), 0);
    }
    list.insert(list.end(), {{GameZhiYin, 0}, {Game_YaoShi, 0}, {Game_HongBaoNum, 3}, {Game_CiTieNum, 1}});
    addNumbered(&list, JiaoSeSuiPian, 1, 3, 0);
    addNumbered(&list, LevelNum, 1, 6, 1);
    addNumbered(&list, PlayerXingJi, 1, 6, 0);
    addNumbered(&list, CW_JieSuo, 1, 4, 0);
    addNumbered(&list, CW_ZhuangBei, 1, 4, 0);
    list.insert(list.end(), {{GameTiLi, 120}, {ReviveTimes, 0}});
    return list;
}

}  // namespace

void writeFirstRunDefaults() {
    engine::UserDefault* preferences = engine::UserDefault::getInstance();
    Global* global = Global::getInstance();
    global->openToskSql();  // checks the database first: a damaged one is replaced by its salvage
    const bool repaired = global->dbRepaired;
    global->dbRepaired = false;
    if (preferences->getBoolForKey(InitProps, false) && !repaired) {
        global->closeToskSql();
        return;
    }

    // The key/value defaults in one transaction, each only where a key has
    // no row (progress that survived in the database is kept when the
    // preferences were lost), and all of them or none: the first insert
    // that fails ends the step.
    bool stored = global->beginToskTransaction();
    for (const KeyValue& entry : firstRunKeyValues()) {
        if (!stored) break;
        global->insetDataToTable(entry.first, std::to_string(entry.second));
        stored = global->dbResult == SQLITE_OK;
    }
    if (stored) {
        stored = global->commitToskTransaction();
    } else {
        global->rollbackToskTransaction();
    }
    global->closeToskSql();
    if (!stored) {
        engine::logMessage(engine::LogLevel::Error, "first-run defaults not stored; they are written again next boot");
        return;
    }

    // Then the preference defaults and the first-run mark in one file write,
    // so the mark is on disk only with everything before it. Like the
    // database's, preference defaults go only to keys without a value: a
    // damaged preferences file that lost the mark keeps what could be read.
    std::vector<std::pair<std::string, std::string>> values;
    for (const KeyValue& entry : firstRunPreferences()) {
        if (!preferences->hasKey(entry.first.c_str())) values.emplace_back(entry.first, std::to_string(entry.second));
    }
    values.emplace_back(InitProps, "true");
    if (!preferences->setValuesForKeys(values))
        engine::logMessage(engine::LogLevel::Error,
                           "first-run preferences not stored; the first-run step runs again next boot");
}

void requestDeviceIdentifiers() {
    GameAndroidManager::getIMEI();
    GameAndroidManager::getIMSI();
    GameAndroidManager::getMAC();
    GameAndroidManager::getVersionCode();
    GameAndroidManager::getCannelID();
}

}  // namespace SavedKeys
