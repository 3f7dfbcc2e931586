// Stores that a careless system or a hostile user left behind: extreme stored
// values, a truncated preferences file and a damaged database.
#include <sqlite3.h>

#include <fstream>
#include <map>
#include <set>
#include <sstream>

#include "SaveTestSupport.h"

namespace {

using savetest::SaveTest;

class HostileStoresTest : public SaveTest {};

std::string readAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

void writeAll(const std::string& path, const std::string& data) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << data;
}

struct StreakCase {
    const char* stored;
    int offeredDay;
};

TEST_F(HostileStoresTest, AnyStoredStreakOffersADayOfTheTableAndIsLeftAloneUntilTheClaim) {
    const StreakCase cases[] = {
        {"2147483647", 7}, {"-2147483649", 1}, {"99999999999", 7}, {"abc", 1}, {"NaN", 1},
        {"-1", 1},         {"6", 7},           {"3", 4},           {"", 1},    {" 2x", 3},
    };
    for (const StreakCase& c : cases) {
        SCOPED_TRACE(c.stored);
        useFolder("streak" + std::to_string(&c - cases));
        prepareDayThree();
        battletest::writeStore(SavedKeys::Continue, c.stored);
        MeiRiLayer* reward = openTitle();
        ASSERT_TRUE(offered(reward));
        EXPECT_EQ(battletest::readStore(SavedKeys::Continue), c.stored) << "the stored text is kept until a claim";
        claim(reward);
        EXPECT_TRUE(reward->closeShown);
        EXPECT_EQ(stored(SavedKeys::Continue), c.offeredDay);
        EXPECT_EQ(coins(), c.offeredDay == 3 ? savetest::kCoinsAfter : savetest::kCoinsBefore);
        engine::Director::getInstance()->replaceScene(engine::Scene::create());
        fixture.step();
    }
}

TEST_F(HostileStoresTest, ATruncatedPreferencesFileKeepsItsCoinsThroughTheFirstRunStep) {
    useFolder("truncated");
    SavedKeys::writeFirstRunDefaults();
    engine::UserDefault* preferences = engine::UserDefault::getInstance();
    preferences->setIntegerForKey(SavedKeys::Game_JinBiNum, 777777);
    preferences->setIntegerForKey(SavedKeys::Game_HuDunNum, 9);
    battletest::writeStore(SavedKeys::GameTiLi, "33");
    restartStores();
    const std::string file = folder() + "UserDefault.xml";
    const std::string text = readAll(file);
    const size_t mark = text.find("<initProps>");
    ASSERT_NE(mark, std::string::npos);
    writeAll(file, text.substr(0, mark + 5));  // cut inside the first-run mark

    boot();
    preferences = engine::UserDefault::getInstance();
    EXPECT_TRUE(fixture.logged("damaged"));
    EXPECT_EQ(preferences->getIntegerForKey(SavedKeys::Game_JinBiNum), 777777);
    EXPECT_EQ(preferences->getIntegerForKey(SavedKeys::Game_HuDunNum), 9);
    EXPECT_TRUE(preferences->getBoolForKey(SavedKeys::InitProps, false));
    EXPECT_EQ(stored(SavedKeys::GameTiLi), 33);
    // Keys lost with the cut get their start values.
    EXPECT_EQ(preferences->getIntegerForKey("UnClockJianZao2", -1), 0);
    EXPECT_EQ(preferences->getIntegerForKey("WanJuLingMei", -1), 0);
}

// Rows of a database file by rowid, read with a connection of the test's own.
std::map<long long, std::pair<std::string, std::string>> rowsOf(const std::string& file) {
    std::map<long long, std::pair<std::string, std::string>> rows;
    sqlite3* db = nullptr;
    sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(db, "select rowid, key, value from toskData", -1, &statement, nullptr) == SQLITE_OK) {
        while (sqlite3_step(statement) == SQLITE_ROW) {
            auto text = [&](int column) {
                const unsigned char* t = sqlite3_column_text(statement, column);
                return t ? std::string(reinterpret_cast<const char*>(t)) : std::string("<null>");
            };
            rows[sqlite3_column_int64(statement, 0)] = {text(1), text(2)};
        }
    }
    sqlite3_finalize(statement);
    sqlite3_close(db);
    return rows;
}

// Page numbers and cell counts of the table's leaf pages.
std::map<int, int> tableLeaves(const std::string& file) {
    std::map<int, int> leaves;
    sqlite3* db = nullptr;
    sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(db, "select pageno, ncell from dbstat where name = 'toskData' and pagetype = 'leaf'", -1,
                           &statement, nullptr) == SQLITE_OK) {
        while (sqlite3_step(statement) == SQLITE_ROW)
            leaves[sqlite3_column_int(statement, 0)] = sqlite3_column_int(statement, 1);
    }
    sqlite3_finalize(statement);
    sqlite3_close(db);
    return leaves;
}

struct DamageCase {
    const char* what;
    // Damages the file's bytes; returns how many rows must be lost at most
    // (exactly, when `exact`).
    std::function<size_t(std::string* bytes, const std::string& file)> damage;
    bool exact;
};

TEST_F(HostileStoresTest, ADamagedDatabaseKeepsEveryReadableRowAndIsKeptBesideAsBad) {
    const int kPadding = 3000;  // rows enough for many pages
    const DamageCase cases[] = {
        {"half the file",
         [](std::string* bytes, const std::string&) {
             bytes->resize(bytes->size() / 2);
             return static_cast<size_t>(kPadding);  // checked below: the first half's rows are kept
         },
         false},
        {"one bad leaf page of the table",
         [](std::string* bytes, const std::string& file) {
             auto leaves = tableLeaves(file);
             auto middle = std::next(leaves.begin(), static_cast<long>(leaves.size() / 2));
             for (size_t i = 0; i < 4096; ++i) (*bytes)[(middle->first - 1) * 4096 + i] = static_cast<char>(i * 7 + 3);
             return static_cast<size_t>(middle->second);
         },
         true},
        {"random bytes",
         [](std::string* bytes, const std::string&) {
             for (size_t i = 0; i < bytes->size(); ++i) (*bytes)[i] = static_cast<char>((i * 2654435761u) >> 13);
             return static_cast<size_t>(-1);
         },
         false},
    };
    for (const DamageCase& c : cases) {
        SCOPED_TRACE(c.what);
        useFolder(std::string("damaged-") + std::to_string(&c - cases));
        SavedKeys::writeFirstRunDefaults();
        Global* global = Global::getInstance();
        global->openToskSql();
        global->beginToskTransaction();
        for (int n = 0; n < kPadding; ++n) global->setDataValue("Padding" + std::to_string(n), std::to_string(n * 31));
        global->commitToskTransaction();
        global->closeToskSql();
        restartStores();

        const std::string file = folder() + "toskData.tz";
        const auto before = rowsOf(file);
        std::string bytes = readAll(file);
        const size_t mayLose = c.damage(&bytes, file);
        writeAll(file, bytes);

        // A start opens the database (and repairs it) before the first-run step.
        fixture.clearLogs();
        restartStores();
        battletest::readStore(SavedKeys::GameZhiYin);
        EXPECT_TRUE(fixture.logged("kept as " + file + ".bad"));
        EXPECT_EQ(readAll(file + ".bad"), bytes) << "the damaged file is kept as it was";
        // A row is kept with its rowid, key and value.
        const auto after = rowsOf(file);
        size_t kept = 0;
        for (const auto& row : before) {
            auto found = after.find(row.first);
            if (found == after.end() || found->second.first != row.second.first) continue;
            EXPECT_EQ(found->second.second, row.second.second) << row.second.first;
            ++kept;
        }
        if (c.exact) {
            EXPECT_EQ(before.size() - kept, mayLose) << "exactly the rows of the bad page are lost";
            EXPECT_EQ(after.count(before.rbegin()->first), 1u) << "rows after the bad page are read";
        } else if (mayLose == static_cast<size_t>(kPadding)) {
            EXPECT_GT(kept, before.size() / 3) << "the first half of the file is read";
        }
        EXPECT_LE(after.size(), kept + 1) << "nothing is added but the read of GameZhiYin";
        // The store works again, and the start step gives the lost keys their start values.
        SavedKeys::writeFirstRunDefaults();
        EXPECT_EQ(stored(SavedKeys::GameTiLi), 120);
        battletest::writeStore("AfterRepair", "5");
        restartStores();
        EXPECT_EQ(stored("AfterRepair"), 5);
        EXPECT_FALSE(fixture.logged("search table failed"));
    }
}

}  // namespace
