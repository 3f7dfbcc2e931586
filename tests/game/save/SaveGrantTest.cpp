// A grant over both stores (the login reward's day-3 coins, streak and date)
// survives a kill at every step that changes a file, and a disk that fills at
// every step: after the next start it is given exactly once or not at all.
#include <sqlite3.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "PX_uiLayer/SaveGrant.h"
#include "PX_uiLayer/ToskConnection.h"
#include "SaveTestSupport.h"

namespace {

using savetest::Fault;
using savetest::SaveTest;

// Both claim tests take the same path: a folder of its own, the day-3 state, the title with the
// reward offered, then an armed fault and the claim. After that boot() plays the next start and
// expectGivenOnceOrNotAtAll reads both stores. The record test skips the claim and writes the rows
// itself.
class SaveGrantTest : public SaveTest {};

// The exit status of a child whose claim ran to its end. It must differ from 0, the status a child
// stopped by the armed fault leaves with.
constexpr int kFinished = 3;

TEST_F(SaveGrantTest, AClaimKilledAtAnyStepIsGivenOnceOrNotAtAll) {
    int given = 0, notGiven = 0, lastStep = 0;
    for (Fault when : {Fault::KillBefore, Fault::KillAfter}) {
        // The loop has no end of its own because the number of steps is not known beforehand. If a
        // claim had 12 steps, the child of run 13 would meet no fault, exit with kFinished and end
        // the loop.
        for (int step = 1;; ++step) {
            SCOPED_TRACE(testing::Message() << (when == Fault::KillBefore ? "before" : "after") << " step " << step);
            useFolder("kill" + std::to_string(static_cast<int>(when)) + "-" + std::to_string(step));
            prepareDayThree();
            MeiRiLayer* reward = openTitle();
            ASSERT_TRUE(offered(reward));
            // The child opens the database for itself, as a new process does.
            Global::getInstance()->releaseToskConnection();
            pid_t child = fork();
            ASSERT_GE(child, 0);
            if (child == 0) {
                // Armed in the child alone, so the steps are counted from the claim on and the
                // parent's later start runs without a fault.
                savetest::armFault(when, step);
                claim(reward);
                // _exit skips the exit handlers and the buffers inherited from the parent, so the
                // test's output is not written twice.
                _exit(kFinished);
            }
            int status = 0;
            // The child has to be gone before boot() opens the same files, or its locks could
            // still be held.
            ASSERT_EQ(waitpid(child, &status, 0), child);
            // An armed kill is a plain exit, so an end by a signal means a real crash.
            ASSERT_TRUE(WIFEXITED(status)) << "the claim crashed";
            boot();
            bool paid = false;
            // A failed ASSERT inside the helper leaves only the helper; this wrapper ends the test
            // as well.
            ASSERT_NO_FATAL_FAILURE(expectGivenOnceOrNotAtAll(&paid));
            if (WEXITSTATUS(status) == kFinished) {
                EXPECT_TRUE(paid) << "a claim that ran to its end gives the prize";
                break;
            }
            ASSERT_EQ(WEXITSTATUS(status), 0);
            // Counts killed runs only, since a finished run has left the loop by now.
            ++(paid ? given : notGiven);
            lastStep = std::max(lastStep, step);
            ASSERT_LT(step, 200) << "the claim never finished";
        }
    }
    // Kills both before and after the grant was stored were met.
    EXPECT_GT(given, 0);
    // If either count were 0, the kills would all have fallen on one side of the moment the grant
    // is stored, and the test would prove little.
    EXPECT_GT(notGiven, 0);
    RecordProperty("steps", lastStep);
}

TEST_F(SaveGrantTest, AClaimOnADiskThatFillsAtAnyStepIsGivenOnceOrNotAtAll) {
    int given = 0, notGiven = 0;
    // No child is needed here: a full disk makes writes fail but leaves the process running.
    for (int step = 1;; ++step) {
        SCOPED_TRACE(testing::Message() << "full from step " << step);
        useFolder("full-" + std::to_string(step));
        prepareDayThree();
        MeiRiLayer* reward = openTitle();
        ASSERT_TRUE(offered(reward));
        restartStores();
        // The preferences cannot be written either once the disk is full.
        const std::string blocker = folder() + "UserDefault.xml.tmp";
        // A directory under the temporary file's name keeps that file from being opened for
        // writing. It is removed before boot(), so the next start can write the preferences again.
        ASSERT_EQ(::mkdir(blocker.c_str(), 0700), 0);
        savetest::armFault(Fault::DiskFull, step);
        claim(reward);
        // Read before the next start, so that only the claim's steps are in the count.
        const int seen = savetest::stepsSeen();
        savetest::disarmFault();
        ::rmdir(blocker.c_str());
        boot();
        bool paid = false;
        ASSERT_NO_FATAL_FAILURE(expectGivenOnceOrNotAtAll(&paid));
        ++(paid ? given : notGiven);
        // With 9 steps seen, run 10 is the first whose database writes all succeed. Only the
        // preferences failed then, so the start has to complete the grant from its record.
        if (step > seen) {
            EXPECT_TRUE(paid) << "a stored grant whose preferences failed is completed at the start";
            break;
        }
        ASSERT_LT(step, 200);
    }
    EXPECT_GT(given, 0);
    EXPECT_GT(notGiven, 0);
}

// Rows of the grant record left by an earlier process.
void recordGrant(const std::string& file, int number, const std::string& key, int value) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    // sqlite3_exec stops at the first statement that fails, so the table's statement must also
    // succeed when the table exists: the test adds rows 5 and 6 in separate calls.
    std::string sql = std::string(ToskConnection::kGrantTableSql) + "; insert into toskGrant values(" +
                      std::to_string(number) + ", '" + key + "', " + std::to_string(value) + ")";
    EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(db);
}

TEST_F(SaveGrantTest, AtStartARecordedGrantIsWrittenOnlyWhenThePreferencesDoNotHaveItYet) {
    useFolder("record");
    prepareDayThree();
    engine::UserDefault* preferences = engine::UserDefault::getInstance();
    // GrantApplied is the number of the last grant the preferences contain. Record 4 is therefore
    // skipped, and the 300 coins are not raised to 6000 again.
    preferences->setIntegerForKey(SavedKeys::GrantApplied, 4);
    preferences->setIntegerForKey(SavedKeys::Game_JinBiNum, 300);  // spent since grant 4
    restartStores();
    const std::string file = folder() + "toskData.tz";
    ASSERT_NO_FATAL_FAILURE(recordGrant(file, 4, SavedKeys::Game_JinBiNum, 6000));
    boot();
    EXPECT_EQ(coins(), 300) << "grant 4 is in the preferences already";

    ASSERT_NO_FATAL_FAILURE(recordGrant(file, 5, SavedKeys::Game_JinBiNum, 8000));
    ASSERT_NO_FATAL_FAILURE(recordGrant(file, 6, SavedKeys::Game_ZuanShiNum, 40));
    // Coins stand in grants 5 and 6, so the order of applying shows: 8000 first, then 9000 over
    // it.
    ASSERT_NO_FATAL_FAILURE(recordGrant(file, 6, SavedKeys::Game_JinBiNum, 9000));
    boot();
    preferences = engine::UserDefault::getInstance();
    EXPECT_EQ(coins(), 9000) << "the later grant's value wins";
    EXPECT_EQ(preferences->getIntegerForKey(SavedKeys::Game_ZuanShiNum), 40);
    EXPECT_EQ(preferences->getIntegerForKey(SavedKeys::GrantApplied), 6);
    EXPECT_TRUE(fixture.logged("grants up to 6 were stored before the last stop"));

    // Written once: the record is gone, and the next grant of both stores
    // takes the next number (one of the preferences alone needs none).
    preferences->setIntegerForKey(SavedKeys::Game_JinBiNum, 100);
    boot();
    EXPECT_EQ(coins(), 100);
    ASSERT_TRUE(SaveGrant().addPreference(SavedKeys::Game_JinBiNum, 1).commit());
    EXPECT_EQ(engine::UserDefault::getInstance()->getIntegerForKey(SavedKeys::GrantApplied), 6);
    // Adding 0 to a database key is enough to make this a grant of both stores, so it takes number
    // 7. The coins go from 100 through 101 to 102.
    ASSERT_TRUE(SaveGrant().addPreference(SavedKeys::Game_JinBiNum, 1).addData(SavedKeys::Game_HongBaoNum, 0).commit());
    EXPECT_EQ(engine::UserDefault::getInstance()->getIntegerForKey(SavedKeys::GrantApplied), 7);
    EXPECT_EQ(coins(), 102);

    // Adds saturate instead of wrapping round.
    engine::UserDefault::getInstance()->setIntegerForKey(SavedKeys::Game_JinBiNum, 2147483000);
    ASSERT_TRUE(
        SaveGrant().addPreference(SavedKeys::Game_JinBiNum, 5000).addData(SavedKeys::Game_HongBaoNum, 3).commit());
    EXPECT_EQ(coins(), 2147483647);
    // The count was 10 before: the grant above added 0 and this one adds 3.
    EXPECT_EQ(stored(SavedKeys::Game_HongBaoNum), 13);
}

}  // namespace

namespace {

// Rows of the grant record as raw SQL values (text, NULL, numbers).
void recordRaw(const std::string& file, const std::string& rows) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    // The caller writes the rows as SQL, so a value can be text or NULL, which the int of
    // recordGrant cannot express.
    std::string sql = std::string(ToskConnection::kGrantTableSql) + "; insert into toskGrant values " + rows;
    EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(db);
}

using savetest::SaveTest;
class SaveGrantRecordTest : public SaveTest {};

TEST_F(SaveGrantRecordTest, ARecordValueThatIsNotANumberIsLeftOutNotAppliedAsZero) {
    useFolder("damaged-record");
    prepareDayThree();
    engine::UserDefault* preferences = engine::UserDefault::getInstance();
    preferences->setIntegerForKey(SavedKeys::GrantApplied, 4);
    // The starting values are neither 0 nor equal to each other, so a damaged value taken as 0 or
    // written under another key would show.
    preferences->setIntegerForKey(SavedKeys::Game_ZuanShiNum, 12);
    preferences->setIntegerForKey(SavedKeys::Game_HuDunNum, 2);
    preferences->setIntegerForKey(SavedKeys::Game_DaZhao1Num, 3);
    preferences->setIntegerForKey(SavedKeys::Game_DaZhao2Num, 4);
    restartStores();
    // Only '40' is a whole number within the int range. The others are letters, an empty text, a
    // number above 2147483647, NULL, a row without a key, and digits followed by a letter.
    ASSERT_NO_FATAL_FAILURE(recordRaw(folder() + "toskData.tz",
                                      "(5, 'Game_JinBiNum', 'abc'), (5, 'Game_ZuanShiNum', '40'), "
                                      "(5, 'Game_HuDunNum', ''), (5, 'Game_DaZhao1Num', '99999999999'), "
                                      "(5, 'Game_DaZhao2Num', NULL), (5, NULL, '7'), (5, 'Game_DaZhao3Num', '12x')"));
    boot();
    preferences = engine::UserDefault::getInstance();
    EXPECT_EQ(coins(), savetest::kCoinsBefore) << "not set to 0";
    EXPECT_EQ(preferences->getIntegerForKey(SavedKeys::Game_ZuanShiNum), 40) << "the sound rows still apply";
    EXPECT_EQ(preferences->getIntegerForKey(SavedKeys::Game_HuDunNum), 2);
    EXPECT_EQ(preferences->getIntegerForKey(SavedKeys::Game_DaZhao1Num), 3);
    EXPECT_EQ(preferences->getIntegerForKey(SavedKeys::Game_DaZhao2Num), 4);
    // The grant counts as applied although some of its rows were left out.
    EXPECT_EQ(preferences->getIntegerForKey(SavedKeys::GrantApplied), 5);
    EXPECT_TRUE(fixture.logged("holds \"abc\", not a number; left out"));
    EXPECT_TRUE(fixture.logged("holds \"12x\", not a number; left out"));
}

TEST_F(SaveGrantRecordTest, GrantNumbersAtTheIntLimitStartAgainWithoutTakingAnOldRecordForANewGrant) {
    useFolder("limit");
    prepareDayThree();
    engine::UserDefault* preferences = engine::UserDefault::getInstance();
    // One below the int limit: the next grant takes 2147483647, and the one after it has no higher
    // number left and starts again at 1.
    preferences->setIntegerForKey(SavedKeys::GrantApplied, 2147483646);
    SaveGrant next;
    ASSERT_TRUE(next.addPreference(SavedKeys::Game_JinBiNum, 1).addData(SavedKeys::Game_HongBaoNum, 1).commit());
    EXPECT_EQ(preferences->getIntegerForKey(SavedKeys::GrantApplied), 2147483647);
    SaveGrant last;
    ASSERT_TRUE(last.addPreference(SavedKeys::Game_JinBiNum, 1).addData(SavedKeys::Game_HongBaoNum, 1).commit());
    EXPECT_EQ(preferences->getIntegerForKey(SavedKeys::GrantApplied), 1);
    EXPECT_TRUE(fixture.logged("grant numbers at their end"));
    preferences->setIntegerForKey(SavedKeys::Game_JinBiNum, 50);  // spent since
    boot();
    // With the number back at 1, an old record with a high number would look new. The balance
    // staying at 50 shows that none was left to apply.
    EXPECT_EQ(coins(), 50) << "no record is applied again";
    EXPECT_EQ(stored(SavedKeys::Game_HongBaoNum), 12);

    // A record numbered beyond the int range (an edited file) is applied once.
    restartStores();
    // 4294967296 is 2 to the power of 32, which would become 0 if cut to 32 bits and so pass for
    // an old grant. It is applied instead, and GrantApplied stops at the int limit.
    ASSERT_NO_FATAL_FAILURE(recordRaw(folder() + "toskData.tz", "(4294967296, 'Game_JinBiNum', '80')"));
    boot();
    EXPECT_EQ(coins(), 80);
    EXPECT_EQ(engine::UserDefault::getInstance()->getIntegerForKey(SavedKeys::GrantApplied), 2147483647);
    // A changed balance that outlasts another start shows that the record was used once.
    engine::UserDefault::getInstance()->setIntegerForKey(SavedKeys::Game_JinBiNum, 60);
    boot();
    EXPECT_EQ(coins(), 60);
}

}  // namespace
