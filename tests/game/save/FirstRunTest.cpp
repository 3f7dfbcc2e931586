// The first-run step gives every start value or leaves the step for the next
// boot: one failed write or sync at any of its file steps, a full disk from
// any step on, or a kill at any step leaves no boot with a start value
// missing for good. A database emptied or deleted beside preferences of a
// finished first run is taken as lost and gets its start values again.
#include <sqlite3.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <map>

#include "SaveTestSupport.h"

namespace {

using savetest::Fault;
using savetest::SaveTest;

class FirstRunTest : public SaveTest {
protected:
    // What both stores hold on disk: every row of the database, and the
    // preferences of the first-run step.
    struct Snapshot {
        std::map<std::string, std::string> rows;
        size_t rowCount = 0;
        std::map<std::string, std::string> preferences;
        bool operator==(const Snapshot& other) const {
            return rows == other.rows && rowCount == other.rowCount && preferences == other.preferences;
        }
    };

    Snapshot snapshot() {
        restartStores();
        Snapshot taken;
        sqlite3* db = nullptr;
        const std::string file = folder() + "toskData.tz";
        struct stat info;
        if (stat(file.c_str(), &info) == 0 &&
            sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
            sqlite3_stmt* statement = nullptr;
            if (sqlite3_prepare_v2(db, "select key, value from toskData", -1, &statement, nullptr) == SQLITE_OK) {
                while (sqlite3_step(statement) == SQLITE_ROW) {
                    auto text = [&](int column) {
                        const unsigned char* t = sqlite3_column_text(statement, column);
                        return t ? std::string(reinterpret_cast<const char*>(t)) : std::string("<null>");
                    };
                    taken.rows[text(0)] = text(1);
                    ++taken.rowCount;
                }
            }
            sqlite3_finalize(statement);
        }
        sqlite3_close(db);
        engine::UserDefault* preferences = engine::UserDefault::getInstance();
        for (const char* key : {"initProps", "Game_HuDunNum", "Game_DaZhao1Num", "Game_DaZhao3Num", "JieSuo1",
                                "JieSuo6", "Game_JinBiNum", "UnClockJianZao2", "diertian"})
            taken.preferences[key] = preferences->getStringForKey(key, "<none>");
        restartStores();
        return taken;
    }

    // Both stores after a first run that met no fault.
    Snapshot reference() {
        useFolder("reference");
        boot();
        Snapshot taken = snapshot();
        EXPECT_EQ(taken.rowCount, 268u);
        EXPECT_EQ(taken.rows["GameTiLi"], "120");
        EXPECT_EQ(taken.rows["Game_CiTieNum"], "1");
        EXPECT_EQ(taken.rows["LevelNum6"], "1");
        EXPECT_EQ(taken.preferences["initProps"], "true");
        EXPECT_EQ(taken.preferences["Game_HuDunNum"], "1");
        return taken;
    }

    bool markOnDisk() { return snapshot().preferences["initProps"] == "true"; }
};

TEST_F(FirstRunTest, OneFailedWriteOrSyncAtAnyStepLeavesEveryStartValueForTheNextBoot) {
    const Snapshot expected = reference();
    int failed = 0;
    for (Fault fault : {Fault::FailOnce, Fault::DiskFull}) {
        for (int step = 1;; ++step) {
            SCOPED_TRACE(testing::Message()
                         << (fault == Fault::FailOnce ? "fails once" : "full") << " at step " << step);
            useFolder("fault" + std::to_string(static_cast<int>(fault)) + "-" + std::to_string(step));
            savetest::armFault(fault, step);
            boot();
            const int seen = savetest::stepsSeen();
            savetest::disarmFault();
            // The mark is on disk only with everything it stands for.
            if (markOnDisk()) {
                EXPECT_EQ(snapshot(), expected) << "the first-run mark was written without all start values";
            } else {
                ++failed;
            }
            boot();
            EXPECT_EQ(snapshot(), expected) << "the next boot gives every start value";
            if (step > seen) break;
            ASSERT_LT(step, 300);
        }
    }
    EXPECT_GT(failed, 0) << "some faults did stop the first run";
}

TEST_F(FirstRunTest, AKillAtAnyStepLeavesEveryStartValueForTheNextBoot) {
    const Snapshot expected = reference();
    constexpr int kFinished = 3;
    for (Fault when : {Fault::KillBefore, Fault::KillAfter}) {
        for (int step = 1;; ++step) {
            SCOPED_TRACE(testing::Message() << (when == Fault::KillBefore ? "before" : "after") << " step " << step);
            useFolder("kill" + std::to_string(static_cast<int>(when)) + "-" + std::to_string(step));
            pid_t child = fork();
            ASSERT_GE(child, 0);
            if (child == 0) {
                savetest::armFault(when, step);
                boot();
                _exit(kFinished);
            }
            int status = 0;
            ASSERT_EQ(waitpid(child, &status, 0), child);
            ASSERT_TRUE(WIFEXITED(status)) << "the first run crashed";
            if (markOnDisk()) {
                EXPECT_EQ(snapshot(), expected) << "the mark was written without all start values";
            }
            boot();
            EXPECT_EQ(snapshot(), expected);
            if (WEXITSTATUS(status) == kFinished) break;
            ASSERT_LT(step, 300);
        }
    }
}

TEST_F(FirstRunTest, AnEmptiedOrDeletedDatabaseBesidePreferencesGetsItsStartValuesAgain) {
    Snapshot expected = reference();
    for (bool emptied : {true, false}) {
        SCOPED_TRACE(emptied ? "emptied" : "deleted");
        useFolder(emptied ? "emptied" : "deleted");
        boot();
        battletest::writeStore(SavedKeys::GameTiLi, "33");
        battletest::writeStore(SavedKeys::formatKey(SavedKeys::LevelNum, 2), "4");
        engine::UserDefault::getInstance()->setIntegerForKey(SavedKeys::Game_JinBiNum, 777);
        restartStores();
        const std::string file = folder() + "toskData.tz";
        if (emptied) {
            ASSERT_EQ(::truncate(file.c_str(), 0), 0);
        } else {
            ASSERT_EQ(::unlink(file.c_str()), 0);
        }

        fixture.clearLogs();
        boot();
        struct stat aside;
        if (emptied) {
            EXPECT_TRUE(fixture.logged(file + " is empty beside existing preferences; kept as " + file + ".bad"));
            ASSERT_EQ(stat((file + ".bad").c_str(), &aside), 0);
            EXPECT_EQ(aside.st_size, 0);
        } else {
            EXPECT_TRUE(fixture.logged(file + " is missing beside existing preferences"));
            EXPECT_NE(stat((file + ".bad").c_str(), &aside), 0);
        }
        Snapshot found = snapshot();
        EXPECT_EQ(found.rows, expected.rows) << "every start value, none of the lost progress";
        EXPECT_EQ(found.preferences["Game_JinBiNum"], "777") << "the preferences are kept";

        // The new store is the store from now on.
        fixture.clearLogs();
        boot();
        EXPECT_FALSE(fixture.logged("beside existing preferences"));
    }

    // Before the first run is done, an empty file is only the store not made yet.
    useFolder("first-run-empty");
    const std::string file = folder() + "toskData.tz";
    { std::ofstream create(file); }
    fixture.clearLogs();
    boot();
    EXPECT_FALSE(fixture.logged("beside existing preferences"));
    struct stat aside;
    EXPECT_NE(stat((file + ".bad").c_str(), &aside), 0);
    EXPECT_EQ(snapshot().rows, expected.rows);
}

TEST_F(FirstRunTest, AStoreStartedAnewWhoseStartValuesFailGetsThemAtALaterBoot) {
    // The database lost beside preferences, then one failed step while the
    // start values go in: the file is there now, but a later boot still gives
    // them.
    const Snapshot expected = reference();
    for (int step = 1;; ++step) {
        SCOPED_TRACE(testing::Message() << "fails at step " << step);
        useFolder("anew-" + std::to_string(step));
        boot();
        restartStores();
        ASSERT_EQ(::unlink((folder() + "toskData.tz").c_str()), 0);
        savetest::armFault(Fault::FailOnce, step);
        boot();
        const int seen = savetest::stepsSeen();
        savetest::disarmFault();
        boot();
        EXPECT_EQ(snapshot(), expected);
        if (step > seen) break;
        ASSERT_LT(step, 300);
    }
}

TEST_F(FirstRunTest, ReadsBeforeTheStartValuesAreWrittenDoNotHideThem) {
    // A first run whose database could not be written, then a session that
    // reads the keys (stamina, magnets, hero levels): the next boot still
    // gives them their start values.
    const Snapshot expected = reference();
    useFolder("reads");
    savetest::armFault(Fault::DiskFull, 1);
    boot();
    EXPECT_EQ(battletest::readStore(SavedKeys::GameTiLi), "0");
    EXPECT_EQ(battletest::readStore(SavedKeys::Game_CiTieNum), "0");
    EXPECT_EQ(battletest::readStore(SavedKeys::formatKey(SavedKeys::LevelNum, 1)), "0");
    savetest::disarmFault();
    EXPECT_EQ(battletest::readStore(SavedKeys::GameTiLi), "0");
    boot();
    EXPECT_EQ(snapshot(), expected);
}

}  // namespace
