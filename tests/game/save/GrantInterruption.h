// A grant run under every interruption its file steps allow: a kill just
// before and just after each step that changes a file (in a child process,
// as the login reward's test does), and a disk that fills from each step on.
// After the next start both stores must hold the values of before the grant
// or those of after it, never a mix; a grant that ran to its end holds those
// of after it.
#pragma once

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <string>
#include <vector>

#include "SaveTestSupport.h"

namespace savetest {

struct GrantCase {
    std::string name;
    // Writes the stores and builds the screen, in this process.
    std::function<void()> prepare;
    // Makes the grant (and runs the frames it needs).
    std::function<void()> act;
    // What the grant changes, in the key/value store and in the preferences.
    std::vector<std::string> dataKeys;
    std::vector<std::string> preferenceKeys;
};

class GrantInterruptionTest : public SaveTest {
protected:
    using Snapshot = std::vector<int>;

    Snapshot snapshot(const GrantCase& c) {
        Snapshot values;
        for (const std::string& key : c.dataKeys) values.push_back(stored(key.c_str()));
        engine::UserDefault* preferences = engine::UserDefault::getInstance();
        for (const std::string& key : c.preferenceKeys) values.push_back(preferences->getIntegerForKey(key.c_str(), 0));
        return values;
    }
    static std::string describe(const GrantCase& c, const Snapshot& values) {
        std::string text;
        size_t i = 0;
        for (const std::string& key : c.dataKeys) text += key + "=" + std::to_string(values[i++]) + " ";
        for (const std::string& key : c.preferenceKeys) text += key + "=" + std::to_string(values[i++]) + " ";
        return text;
    }
    void leaveScreen() {
        engine::Director::getInstance()->replaceScene(engine::Scene::create());
        fixture.step();
    }
    // A fresh folder with the case's stores and screen.
    void start(const GrantCase& c, const std::string& run) {
        useFolder(c.name + "-" + run);
        battletest::resetGlobal();
        engine::UserDefault::getInstance()->setBoolForKey(SavedKeys::InitProps, true);
        c.prepare();
        // The database exists before the grant, as after any first run.
        Global::getInstance()->openToskSql();
        Global::getInstance()->closeToskSql();
    }

    // The values before and after an uninterrupted run.
    void reference(const GrantCase& c, Snapshot* before, Snapshot* after) {
        start(c, "reference");
        boot();
        *before = snapshot(c);
        c.act();
        leaveScreen();
        boot();
        *after = snapshot(c);
    }

    // Runs the case under every kill and every full disk; true outcomes of
    // both kinds (given, not given) were met.
    void expectWholeAtEveryStep(const GrantCase& c) {
        SCOPED_TRACE(c.name);
        Snapshot before, after;
        ASSERT_NO_FATAL_FAILURE(reference(c, &before, &after));
        ASSERT_NE(before, after) << "the grant changes nothing: " << describe(c, before);
        int given = 0, notGiven = 0;
        auto check = [&](bool* paid) {
            const Snapshot found = snapshot(c);
            ASSERT_TRUE(found == before || found == after) << "a mix: " << describe(c, found) << "; before "
                                                           << describe(c, before) << "; after " << describe(c, after);
            *paid = found == after;
            ++(*paid ? given : notGiven);
        };

        for (Fault when : {Fault::KillBefore, Fault::KillAfter}) {
            for (int step = 1;; ++step) {
                SCOPED_TRACE(testing::Message()
                             << (when == Fault::KillBefore ? "kill before" : "kill after") << " step " << step);
                start(c, "kill" + std::to_string(static_cast<int>(when)) + "-" + std::to_string(step));
                // The child opens the database for itself, as a new process does.
                Global::getInstance()->releaseToskConnection();
                pid_t child = fork();
                ASSERT_GE(child, 0);
                if (child == 0) {
                    armFault(when, step);
                    c.act();
                    _exit(kFinished);
                }
                int status = 0;
                ASSERT_EQ(waitpid(child, &status, 0), child);
                ASSERT_TRUE(WIFEXITED(status)) << "the grant crashed";
                leaveScreen();
                boot();
                bool paid = false;
                ASSERT_NO_FATAL_FAILURE(check(&paid));
                if (WEXITSTATUS(status) == kFinished) {
                    EXPECT_TRUE(paid) << "a grant that ran to its end is given";
                    break;
                }
                ASSERT_EQ(WEXITSTATUS(status), 0);
                ASSERT_LT(step, 200) << "the grant never finished";
            }
        }

        for (int step = 1;; ++step) {
            SCOPED_TRACE(testing::Message() << "full from step " << step);
            start(c, "full-" + std::to_string(step));
            restartStores();
            // The preferences cannot be written either once the disk is full.
            const std::string blocker = folder() + "UserDefault.xml.tmp";
            ASSERT_EQ(::mkdir(blocker.c_str(), 0700), 0);
            armFault(Fault::DiskFull, step);
            c.act();
            const int seen = stepsSeen();
            disarmFault();
            ::rmdir(blocker.c_str());
            leaveScreen();
            boot();
            bool paid = false;
            ASSERT_NO_FATAL_FAILURE(check(&paid));
            if (step > seen) {
                // The database part is whole, and a record completes the
                // preferences at the start; a grant of the preferences alone
                // (no database step) failed with their write.
                EXPECT_EQ(paid, seen > 0) << "the disk filled after every step";
                RecordProperty(c.name + "-steps", seen);
                break;
            }
            ASSERT_LT(step, 200);
        }
        EXPECT_GT(given, 0);
        EXPECT_GT(notGiven, 0);
    }

    static constexpr int kFinished = 3;
};

}  // namespace savetest
