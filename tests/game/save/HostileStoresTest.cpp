// Stores that a careless system or a hostile user left behind: extreme stored
// values, a truncated preferences file and a damaged database.
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <map>
#include <random>
#include <set>
#include <sstream>

#include "FaultyFiles.h"
#include "SaveTestSupport.h"

namespace {

using savetest::SaveTest;

// Adds nothing to SaveTest. The tests put themselves in a folder with useFolder, leave bad text or
// bad bytes in its stores, and then start the title, the stores or the whole boot on them.
class HostileStoresTest : public SaveTest {};

std::string readAll(const std::string& path) {
    // Binary mode keeps the bytes as they are, so two results can be compared as whole files. A
    // file that cannot be opened reads as an empty string.
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

void writeAll(const std::string& path, const std::string& data) {
    // The old content is dropped first, so shorter data leaves no tail of the longer file behind
    // it.
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << data;
}

// A text found in the Continue key and the day of the reward table, 1 to 7, that the title must
// then offer.
struct StreakCase {
    const char* stored;
    int offeredDay;
};

// The day offered is one more than the stored streak, held within 1 to 7: "3" gives 4, "6" and
// "2147483647" give 7, and "-1" gives 1. Text that does not start as a number counts as 0 and
// gives 1, while " 2x" is read as 2 and gives 3.
TEST_F(HostileStoresTest, AnyStoredStreakOffersADayOfTheTableAndIsLeftAloneUntilTheClaim) {
    const StreakCase cases[] = {
        {"2147483647", 7}, {"-2147483649", 1}, {"99999999999", 7}, {"abc", 1}, {"NaN", 1},
        {"-1", 1},         {"6", 7},           {"3", 4},           {"", 1},    {" 2x", 3},
    };
    for (const StreakCase& c : cases) {
        SCOPED_TRACE(c.stored);
        useFolder("streak" + std::to_string(&c - cases));
        prepareDayThree();
        // Written after prepareDayThree, so that this text is the streak the title finds.
        battletest::writeStore(SavedKeys::Continue, c.stored);
        MeiRiLayer* reward = openTitle();
        ASSERT_TRUE(offered(reward));
        EXPECT_EQ(battletest::readStore(SavedKeys::Continue), c.stored) << "the stored text is kept until a claim";
        claim(reward);
        EXPECT_TRUE(reward->closeShown);
        // The claim replaces the odd text with the day just given, so the store holds a plain
        // number again.
        EXPECT_EQ(stored(SavedKeys::Continue), c.offeredDay);
        // Day 3 is the one day here that changes the coins. In the table of cases only " 2x"
        // reaches it.
        EXPECT_EQ(coins(), c.offeredDay == 3 ? savetest::kCoinsAfter : savetest::kCoinsBefore);
        // The title is taken off and a frame is run before the next pass moves to another folder.
        engine::Director::getInstance()->replaceScene(engine::Scene::create());
        fixture.step();
    }
}

TEST_F(HostileStoresTest, ATruncatedPreferencesFileKeepsItsCoinsThroughTheFirstRunStep) {
    useFolder("truncated");
    SavedKeys::writeFirstRunDefaults();
    engine::UserDefault* preferences = engine::UserDefault::getInstance();
    // Values unlike the start values, so that a first-run step that wrote over them would show.
    preferences->setIntegerForKey(SavedKeys::Game_JinBiNum, 777777);
    preferences->setIntegerForKey(SavedKeys::Game_HuDunNum, 9);
    battletest::writeStore(SavedKeys::GameTiLi, "33");
    restartStores();
    const std::string file = folder() + "UserDefault.xml";
    const std::string text = readAll(file);
    const size_t mark = text.find("<initProps>");
    ASSERT_NE(mark, std::string::npos);
    // Leaves "<init" as the last text of the file: the mark itself is lost and no element around
    // it is closed. What stands before the mark must still be read.
    writeAll(file, text.substr(0, mark + 5));  // cut inside the first-run mark

    boot();
    // Fetched again after the boot, since the pointer from before it may not be the instance now
    // in use.
    preferences = engine::UserDefault::getInstance();
    EXPECT_TRUE(fixture.logged("damaged"));
    EXPECT_EQ(preferences->getIntegerForKey(SavedKeys::Game_JinBiNum), 777777);
    EXPECT_EQ(preferences->getIntegerForKey(SavedKeys::Game_HuDunNum), 9);
    // The mark went with the cut, so a true value here means that the first-run step ran again on
    // the salvaged preferences.
    EXPECT_TRUE(preferences->getBoolForKey(SavedKeys::InitProps, false));
    // The step ran with this key present and left it alone; a missing GameTiLi would have been
    // given 120.
    EXPECT_EQ(stored(SavedKeys::GameTiLi), 33);
    // Keys lost with the cut get their start values.
    EXPECT_EQ(preferences->getIntegerForKey("UnClockJianZao2", -1), 0);
    // The default of -1 tells a key that is missing from one that was given its start value of 0.
    EXPECT_EQ(preferences->getIntegerForKey("WanJuLingMei", -1), 0);
}

// Rows of a database file by rowid, read with a connection of the test's own.
std::map<long long, std::pair<std::string, std::string>> rowsOf(const std::string& file) {
    // Stays empty when the file cannot be opened or has no such table, because the prepare then
    // fails. A page that cannot be read ends the loop early, so a short map can also mean damage.
    std::map<long long, std::pair<std::string, std::string>> rows;
    sqlite3* db = nullptr;
    sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(db, "select rowid, key, value from toskData", -1, &statement, nullptr) == SQLITE_OK) {
        while (sqlite3_step(statement) == SQLITE_ROW) {
            auto text = [&](int column) {
                const unsigned char* t = sqlite3_column_text(statement, column);
                // SQLite returns a null pointer for an SQL NULL, from which no std::string may be
                // built. The marker also keeps NULL apart from an empty text.
                return t ? std::string(reinterpret_cast<const char*>(t)) : std::string("<null>");
            };
            rows[sqlite3_column_int64(statement, 0)] = {text(1), text(2)};
        }
    }
    // Finalizing a null statement does nothing, so a failed prepare needs no branch of its own.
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
    // dbstat is there only in an SQLite built with it; without it the prepare fails and the map is
    // empty. On a leaf page of a table one cell is one row, so ncell is the number of rows that
    // are lost with the page.
    if (sqlite3_prepare_v2(db, "select pageno, ncell from dbstat where name = 'toskData' and pagetype = 'leaf'", -1,
                           &statement, nullptr) == SQLITE_OK) {
        while (sqlite3_step(statement) == SQLITE_ROW)
            leaves[sqlite3_column_int(statement, 0)] = sqlite3_column_int(statement, 1);
    }
    sqlite3_finalize(statement);
    sqlite3_close(db);
    return leaves;
}

// The page number of the table's root page.
int rootPage(const std::string& file) {
    // Stays 0 when the table is not found, which is no page number, since SQLite counts pages from
    // 1.
    int root = 0;
    sqlite3* db = nullptr;
    sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(db, "select rootpage from sqlite_master where name = 'toskData'", -1, &statement, nullptr) ==
            SQLITE_OK &&
        sqlite3_step(statement) == SQLITE_ROW)
        root = sqlite3_column_int(statement, 0);
    sqlite3_finalize(statement);
    sqlite3_close(db);
    return root;
}

void garblePage(std::string* bytes, int page) {
    // Pages count from 1 and are taken as 4096 bytes long, so page 2 covers bytes 4096 to 8191.
    // The page must lie within the bytes. The pattern starts with 3, which is none of the b-tree
    // page types (2, 5, 10 and 13), so the page cannot pass for a b-tree page.
    for (size_t i = 0; i < 4096; ++i) (*bytes)[(page - 1) * 4096 + i] = static_cast<char>(i * 7 + 3);
}

struct DamageCase {
    const char* what;
    // Damages the file's bytes; returns how many rows must be lost at most
    // (exactly, when `exact`).
    std::function<size_t(std::string* bytes, const std::string& file)> damage;
    // When set, the number returned by damage is the exact loss, and the last row must also
    // survive.
    bool exact;
};

// Builds a table of many pages, notes its rows while the file is whole, damages the bytes and lets
// the next open repair them. Rows from before and after are then matched by rowid, and the loss is
// held against what the damage can explain.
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
             // A leaf from the middle leaves others on both sides of it, so a salvage that stops
             // at the first bad page loses more than this page's rows.
             auto middle = std::next(leaves.begin(), static_cast<long>(leaves.size() / 2));
             for (size_t i = 0; i < 4096; ++i) (*bytes)[(middle->first - 1) * 4096 + i] = static_cast<char>(i * 7 + 3);
             return static_cast<size_t>(middle->second);
         },
         true},
        {"the table's root page",
         [](std::string* bytes, const std::string& file) {
             // With a single leaf the root would be that leaf and would hold the rows. Several
             // leaves prove that the root is an interior page, so garbling it may cost no row.
             EXPECT_GT(tableLeaves(file).size(), 2u);
             garblePage(bytes, rootPage(file));
             return size_t{0};  // an interior page holds no rows
         },
         true},
        {"the first page: file header and schema",
         [](std::string* bytes, const std::string&) {
             garblePage(bytes, 1);
             // Page 1 holds the file header and the schema, while the rows lie on the table's own
             // pages. The salvage must find them without the schema's help.
             return size_t{0};
         },
         true},
        {"random bytes",
         [](std::string* bytes, const std::string&) {
             // Computed from the position, so the noise is the same on every run.
             for (size_t i = 0; i < bytes->size(); ++i) (*bytes)[i] = static_cast<char>((i * 2654435761u) >> 13);
             // The largest size_t, meaning no limit: neither check of the loss below applies, but
             // the result must still hold no row that was not there before.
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
        // One transaction spares a commit for each of the 3000 rows. The value differs from the
        // number in the key (Padding2 holds 62), so a value salvaged into the wrong row is
        // noticed.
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
        // The value read is of no interest; the read is there to make the store open its database.
        battletest::readStore(SavedKeys::GameZhiYin);
        EXPECT_TRUE(fixture.logged("kept as " + file + ".bad"));
        EXPECT_EQ(readAll(file + ".bad"), bytes) << "the damaged file is kept as it was";
        // A row is kept with its rowid, key and value.
        const auto after = rowsOf(file);
        size_t kept = 0;
        for (const auto& row : before) {
            auto found = after.find(row.first);
            // A rowid that comes back with another key counts as lost, and the size check further
            // down then finds it as a row too many.
            if (found == after.end() || found->second.first != row.second.first) continue;
            EXPECT_EQ(found->second.second, row.second.second) << row.second.first;
            ++kept;
        }
        if (c.exact) {
            EXPECT_EQ(before.size() - kept, mayLose) << "exactly the rows of the bad page are lost";
            EXPECT_EQ(after.count(before.rbegin()->first), 1u) << "rows after the bad page are read";
        } else if (mayLose == static_cast<size_t>(kPadding)) {
            // A third and not a half, because some pages of the file hold no rows of this table,
            // so half of the bytes need not be half of the rows.
            EXPECT_GT(kept, before.size() / 3) << "the first half of the file is read";
        }
        EXPECT_EQ(after.size(), kept) << "nothing is added, not even by the read of GameZhiYin";
        // The store works again, and the start step gives the lost keys their start values.
        SavedKeys::writeFirstRunDefaults();
        // Holds in every case: a row that was kept still has the 120 of the first run, and a lost
        // one is given it again by the step.
        EXPECT_EQ(stored(SavedKeys::GameTiLi), 120);
        battletest::writeStore("AfterRepair", "5");
        restartStores();
        EXPECT_EQ(stored("AfterRepair"), 5);
        EXPECT_FALSE(fixture.logged("search table failed"));
    }
}

}  // namespace

namespace {

// The rowids on each table leaf page, from SQLite's own account of the file:
// the leaves, in the order of their paths in the b-tree, hold the rows in
// rowid order.
std::map<int, std::vector<long long>> rowidsByLeaf(const std::string& file) {
    std::map<int, std::vector<long long>> leaves;
    sqlite3* db = nullptr;
    sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
    std::vector<std::pair<std::string, std::pair<int, int>>> byPath;
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(db, "select path, pageno, ncell from dbstat where name = 'toskData' and pagetype = 'leaf'",
                           -1, &statement, nullptr) == SQLITE_OK) {
        while (sqlite3_step(statement) == SQLITE_ROW)
            byPath.push_back({reinterpret_cast<const char*>(sqlite3_column_text(statement, 0)),
                              {sqlite3_column_int(statement, 1), sqlite3_column_int(statement, 2)}});
    }
    sqlite3_finalize(statement);
    // The steps of a dbstat path are hexadecimal numbers of fixed width, so sorting the paths as
    // text puts the leaves in key order. Page numbers would not do, since a later leaf can lie on
    // a lower page.
    std::sort(byPath.begin(), byPath.end());
    std::vector<long long> rowids;
    if (sqlite3_prepare_v2(db, "select rowid from toskData order by rowid", -1, &statement, nullptr) == SQLITE_OK) {
        while (sqlite3_step(statement) == SQLITE_ROW) rowids.push_back(sqlite3_column_int64(statement, 0));
    }
    sqlite3_finalize(statement);
    sqlite3_close(db);
    size_t next = 0;
    for (const auto& leaf : byPath) {
        // Deals the sorted rowids out by cell count: leaves of 3 and 2 cells take the rowids at
        // places 0 to 2 and 3 to 4. The second condition stops the deal when the rowids run out.
        for (int n = 0; n < leaf.second.second && next < rowids.size(); ++n)
            leaves[leaf.second.first].push_back(rowids[next++]);
    }
    return leaves;
}

int freePages(const std::string& file) {
    std::string bytes = readAll(file);
    // An SQLite header is 100 bytes long, so a shorter file has no count to read.
    if (bytes.size() < 100) return -1;
    auto b = [&](size_t i) { return static_cast<unsigned char>(bytes[i]); };
    // The header keeps the number of free pages in bytes 36 to 39, highest byte first: 0, 0, 1, 2
    // is 258. The cast to unsigned char keeps a byte of 128 or more from turning negative.
    return (b(36) << 24) | (b(37) << 16) | (b(38) << 8) | b(39);
}

// A small save (the first-run store and some progress) with its file.
std::string smallSave(savetest::SaveTest& test, const std::string& folder) {
    (void)test;
    SavedKeys::writeFirstRunDefaults();
    // Not the start value of 120, so a row that was lost and then filled in by the first-run step
    // cannot pass for a kept one.
    battletest::writeStore(SavedKeys::GameTiLi, "87");
    battletest::writeStore(SavedKeys::formatKey(SavedKeys::LevelNum, 3), "4");
    Global::getInstance()->releaseToskConnection();
    return folder + "toskData.tz";
}

}  // namespace

// The seed picks one of six kinds of damage and drives the generator, so a failing seed can be run
// again with the same bytes. Damaged pages are noted in touched; rows on the other leaves must
// come back unchanged, whatever happens to the rest.
TEST_F(HostileStoresTest, SeededGarblingOfASmallSaveKeepsTheRowsOfEveryIntactLeafPage) {
    const std::string base = smallSave(*this, useFolder("fuzz-base"));
    const std::string original = readAll(base);
    const auto leaves = rowidsByLeaf(base);
    const auto rows = rowsOf(base);
    // With one leaf, any damage to it would leave no row to check.
    ASSERT_GE(leaves.size(), 2u);
    ASSERT_EQ(freePages(base), 0) << "no stale pages that could hold older rows";
    const size_t pages = original.size() / 4096;
    int repaired = 0;
    for (unsigned seed = 1; seed <= 200; ++seed) {
        SCOPED_TRACE(testing::Message() << "seed " << seed);
        std::mt19937 random(seed);
        // Gives 0 to n - 1, so n must not be 0.
        auto below = [&](size_t n) { return static_cast<size_t>(random() % n); };
        std::string bytes = original;
        std::set<size_t> touched;  // page indices from 0
        switch (seed % 6) {
            case 0:  // whole pages of noise
                for (size_t n = 1 + below(3); n > 0; --n) {
                    size_t page = below(pages);
                    touched.insert(page);
                    for (size_t i = 0; i < 4096; ++i) bytes[page * 4096 + i] = static_cast<char>(random());
                }
                break;
            case 1:  // a few bytes of one page
            {
                size_t page = below(pages);
                touched.insert(page);
                // The mask is 1 to 255 and never 0, so each single change alters its byte. Two
                // changes at one place may cancel out; the page then still counts as touched,
                // which only leaves its rows unchecked.
                for (size_t n = 1 + below(20); n > 0; --n) bytes[page * 4096 + below(4096)] ^= 1 + below(255);
                break;
            }
            case 2:  // a zeroed page
            {
                size_t page = below(pages);
                touched.insert(page);
                std::fill(bytes.begin() + page * 4096, bytes.begin() + (page + 1) * 4096, '\0');
                break;
            }
            case 3:  // cut short, often to a file of a kilobyte or two
            {
                size_t length = seed % 4 == 0 ? 512 + below(1536) : below(bytes.size());
                // The page the cut falls in is lost too: at a length of 10000 pages 0 and 1 are
                // whole, and those from 2 on are touched.
                for (size_t page = length / 4096; page < pages; ++page) touched.insert(page);
                bytes.resize(length);
                break;
            }
            case 4:  // bytes anywhere
                for (size_t n = 1 + below(10); n > 0; --n) {
                    size_t at = below(bytes.size());
                    touched.insert(at / 4096);
                    bytes[at] ^= 1 + below(255);
                }
                break;
            default:  // the file header
                // The header is the first 100 bytes of page index 0, so this kind never reaches
                // the other pages.
                touched.insert(0);
                for (size_t n = 1 + below(8); n > 0; --n) bytes[below(100)] ^= 1 + below(255);
                break;
        }
        const std::string file = useFolder("fuzz-" + std::to_string(seed)) + "toskData.tz";
        writeAll(file, bytes);
        fixture.clearLogs();
        // The start: the store opens (checked, salvaged when damaged), then the first-run step.
        boot();
        // Not required of each seed, since a change can fall on bytes that no check reads; the
        // total is tested after the loop.
        if (fixture.logged("kept as " + file + ".bad")) ++repaired;
        const auto after = rowsOf(file);
        for (const auto& leaf : leaves) {
            // Leaf pages count from 1 and touched from 0.
            if (touched.count(static_cast<size_t>(leaf.first - 1))) continue;
            for (long long rowid : leaf.second) {
                auto found = after.find(rowid);
                ASSERT_NE(found, after.end()) << "row " << rowid << " of intact page " << leaf.first;
                EXPECT_EQ(found->second, rows.at(rowid)) << "row " << rowid;
            }
        }
        // And the store works.
        battletest::writeStore("AfterFuzz", "9");
        restartStores();
        EXPECT_EQ(stored("AfterFuzz"), 9);
    }
    EXPECT_GT(repaired, 100) << "most garblings are found and salvaged";
}

// A child process boots on the damaged file and is killed at one step; the parent then boots on
// what it left and checks the result. The step moves on by one until a child reaches its end
// unharmed, so the loop needs no count of the steps.
TEST_F(HostileStoresTest, ASalvageKilledAtAnyStepKeepsEveryReadableRow) {
    const std::string base = smallSave(*this, useFolder("kill-base"));
    std::string damaged = readAll(base);
    const auto before = rowsOf(base);
    // The root is an interior page, so all rows stay readable on the leaves and the full set can
    // be asked for after each kill.
    garblePage(&damaged, rootPage(base));
    constexpr int kFinished = 3;
    for (savetest::Fault when : {savetest::Fault::KillBefore, savetest::Fault::KillAfter}) {
        for (int step = 1;; ++step) {
            SCOPED_TRACE(testing::Message()
                         << (when == savetest::Fault::KillBefore ? "before" : "after") << " step " << step);
            const std::string file =
                useFolder("salvage-kill" + std::to_string(static_cast<int>(when)) + "-" + std::to_string(step)) +
                "toskData.tz";
            writeAll(file, damaged);
            pid_t child = fork();
            ASSERT_GE(child, 0);
            if (child == 0) {
                // Armed in the child's own copy of memory, so the parent's boot below runs without
                // a fault.
                savetest::armFault(when, step);
                boot();
                // Leaves without running the exit handlers or flushing the buffers copied from the
                // parent.
                _exit(kFinished);
            }
            int status = 0;
            ASSERT_EQ(waitpid(child, &status, 0), child);
            ASSERT_TRUE(WIFEXITED(status)) << "the salvage crashed";
            boot();
            EXPECT_EQ(rowsOf(file), before) << "every row of the leaves is kept";
            EXPECT_EQ(readAll(file + ".bad"), damaged) << "the damaged file is kept as it was";
            struct stat info;
            // A second boot that put the damaged file aside again would leave this second copy.
            EXPECT_NE(stat((file + ".1.bad").c_str(), &info), 0) << "and kept once";
            EXPECT_NE(stat((file + ".new").c_str(), &info), 0);
            // Comes after the checks, so the run without a kill is checked as well.
            if (WEXITSTATUS(status) == kFinished) break;
            ASSERT_LT(step, 300);
        }
    }
}

TEST_F(HostileStoresTest, ASalvageIsOnDiskBeforeItTakesTheDamagedFilesName) {
    const std::string folder = useFolder("durable");
    const std::string base = smallSave(*this, folder);
    std::string damaged = readAll(base);
    garblePage(&damaged, rootPage(base));
    writeAll(base, damaged);
    std::vector<std::string> steps;
    savetest::traceFileSteps(&steps);
    boot();
    savetest::traceFileSteps(nullptr);
    // Drops the slash at the end, as the trace names the folder without it.
    const std::string dir = folder.substr(0, folder.size() - 1);
    // The place of a step in the trace, or the trace's size when it is not there. A missing sync
    // or link thus compares as later than the rename and fails its check.
    auto at = [&](const std::string& step) { return std::find(steps.begin(), steps.end(), step) - steps.begin(); };
    const auto synced = at("sync " + base + ".new");
    // A link gives the damaged file a second name, so it can still be reached once the rename has
    // put the fresh file under the first.
    const auto aside = at("link " + base + " " + base + ".bad");
    const auto named = at("rename " + base + ".new " + base);
    ASSERT_LT(named, static_cast<long>(steps.size())) << "the salvage takes the name by a rename";
    EXPECT_LT(synced, named) << "the fresh file is synced first";
    EXPECT_LT(aside, named) << "the damaged file is kept before it loses its name";
    // Searched from the rename on, so an earlier sync of the folder does not count.
    EXPECT_LT(std::find(steps.begin() + named, steps.end(), "sync " + dir) - steps.begin(),
              static_cast<long>(steps.size()))
        << "the folder is synced after the rename";
}
