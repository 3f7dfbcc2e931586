// The first-run step: both stores get exactly their first-run values once;
// later boots keep the player's progress, also when the preferences were lost.
#include <sys/stat.h>
#include <tinyxml2.h>

#include <cstdio>

#include "CoreTestSupport.h"
#include "PX_uiLayer/SavedKeys.h"

namespace {

using coretest::CoreTest;

// The expected first-run key/value rows, written out from the saved-key table.
std::map<std::string, std::string> expectedKeyValues() {
    std::map<std::string, std::string> rows;
    auto set = [&](const std::string& key, int value) { rows[key] = std::to_string(value); };
    for (const char* key : {"TiliFenNum", "TiliMiaoNum", "FengCheLevel", "CiTangLevel", "TuDiLevel", "HuaTiLevel",
                            "XiGuaLevel", "ZhangYuLevel", "LevelUnlock", "GameZhiYin", "Game_YaoShi", "ReviveTimes"})
        set(key, 0);
    for (int chapter = 1; chapter <= 10; ++chapter) {
        set("xing5Num" + std::to_string(chapter), 0);
        set("xing10Num" + std::to_string(chapter), 0);
        set("xing15Num" + std::to_string(chapter), 0);
    }
    for (int level = 1; level <= 50; ++level) {
        for (const char* prefix : {"XingUnlock", "Xing1Guan", "Xing2Guan", "Xing3Guan"})
            set(prefix + std::to_string(level), 0);
    }
    set("Game_HongBaoNum", 3);
    set("Game_CiTieNum", 1);
    set("GameTiLi", 120);
    for (int pool = 1; pool <= 3; ++pool) set("JiaoSeSuiPian" + std::to_string(pool), 0);
    for (int hero = 1; hero <= 6; ++hero) {
        set("LevelNum" + std::to_string(hero), 1);
        set("PlayerXingJi" + std::to_string(hero), 0);
    }
    for (int pet = 1; pet <= 4; ++pet) {
        set("CW_JieSuo" + std::to_string(pet), 0);
        set("CW_ZhuangBei" + std::to_string(pet), 0);
    }
    return rows;
}

// The 21 first-run preference integers.
std::map<std::string, int> expectedPreferences() {
    std::map<std::string, int> prefs = {{"diertian", 0},        {"genghuan", 0},        {"WanJuLingMei", 0},
                                        {"Game_JinBiNum", 0},   {"Game_ZuanShiNum", 0}, {"Game_HuDunNum", 1},
                                        {"Game_DaZhao1Num", 1}, {"Game_DaZhao2Num", 1}, {"Game_DaZhao3Num", 1},
                                        {"JieSuo1", 1},         {"UnClockJianZao2", 0}};
    for (int chapter = 1; chapter <= 5; ++chapter) prefs["Game_ZhangJie" + std::to_string(chapter) + "Succer"] = 0;
    for (int hero = 2; hero <= 6; ++hero) prefs["JieSuo" + std::to_string(hero)] = 0;
    return prefs;
}

class FirstRunTest : public CoreTest {
protected:
    void expectPreferenceDefaults() {
        engine::UserDefault* prefs = engine::UserDefault::getInstance();
        for (const auto& entry : expectedPreferences()) {
            EXPECT_TRUE(prefs->hasKey(entry.first.c_str())) << entry.first;
            EXPECT_EQ(prefs->getIntegerForKey(entry.first.c_str(), -99), entry.second) << entry.first;
        }
        EXPECT_TRUE(prefs->getBoolForKey("initProps", false));
    }
    // A boot after a restart of the process: the preferences are read anew.
    void restart() { engine::UserDefault::reset(); }
};

TEST_F(FirstRunTest, EmptyStoresGetExactlyTheFirstRunValues) {
    ASSERT_EQ(expectedKeyValues().size(), 268u);
    ASSERT_EQ(expectedPreferences().size(), 21u);
    EXPECT_FALSE(engine::UserDefault::getInstance()->getBoolForKey("initProps", false));

    SavedKeys::writeFirstRunDefaults();

    EXPECT_EQ(rows().size(), 268u);
    EXPECT_EQ(rowMap(), expectedKeyValues());
    expectPreferenceDefaults();
    // The boolean and the 21 integers, and nothing else, in the file.
    tinyxml2::XMLDocument file;
    ASSERT_EQ(file.LoadFile(engine::UserDefault::getInstance()->getFilePath().c_str()), tinyxml2::XML_SUCCESS);
    int stored = 0;
    for (auto* e = file.RootElement()->FirstChildElement(); e; e = e->NextSiblingElement()) ++stored;
    EXPECT_EQ(stored, 22);
    EXPECT_EQ(Global::getInstance()->getToskBatchDepth(), 0);
}

TEST_F(FirstRunTest, LaterBootsChangeNothing) {
    SavedKeys::writeFirstRunDefaults();
    // Play: stamina spent, tutorial moved on, coins earned, hero 2 unlocked.
    write("GameTiLi", "96");
    write("GameZhiYin", "3");
    engine::UserDefault::getInstance()->setIntegerForKey("Game_JinBiNum", 500);
    engine::UserDefault::getInstance()->setIntegerForKey("JieSuo2", 1);
    auto before = rows();

    restart();
    SavedKeys::writeFirstRunDefaults();

    EXPECT_EQ(rows(), before);
    EXPECT_EQ(engine::UserDefault::getInstance()->getIntegerForKey("Game_JinBiNum"), 500);
    EXPECT_EQ(engine::UserDefault::getInstance()->getIntegerForKey("JieSuo2"), 1);
}

TEST_F(FirstRunTest, LostPreferencesKeepTheSavedProgress) {
    SavedKeys::writeFirstRunDefaults();
    write("GameTiLi", "50");
    write("LevelNum2", "4");
    write("FengCheLevel", "2");
    write("GameZhiYin", "17");
    write("XingUnlock99", "3");  // a key the first run never writes
    auto progress = rowMap();

    ASSERT_EQ(std::remove(engine::UserDefault::getInstance()->getFilePath().c_str()), 0);
    restart();
    SavedKeys::writeFirstRunDefaults();

    EXPECT_EQ(rowMap(), progress);
    EXPECT_EQ(rowMap()["GameTiLi"], "50");
    expectPreferenceDefaults();
}

TEST_F(FirstRunTest, MissingKeysOfAnInterruptedRunAreFilledInAndTheMarkComesLast) {
    // A first boot whose database could not be written: the mark stays unset.
    ASSERT_EQ(mkdir(dbFile().c_str(), 0700), 0);
    SavedKeys::writeFirstRunDefaults();
    EXPECT_FALSE(engine::UserDefault::getInstance()->getBoolForKey("initProps", false));
    ASSERT_EQ(rmdir(dbFile().c_str()), 0);

    // A run cut short after a few rows: the next boot adds the rest.
    write("TiliFenNum", "0");
    write("GameTiLi", "80");
    restart();
    SavedKeys::writeFirstRunDefaults();
    auto expected = expectedKeyValues();
    expected["GameTiLi"] = "80";
    EXPECT_EQ(rowMap(), expected);
    EXPECT_EQ(rows().size(), 268u);
    EXPECT_TRUE(engine::UserDefault::getInstance()->getBoolForKey("initProps", false));
}

}  // namespace
