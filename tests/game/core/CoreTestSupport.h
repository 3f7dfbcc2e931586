// Shared set-up of the core-services tests: a headless director with a fresh
// data folder, fresh stores, an empty recorder and Global's switches back at
// their start values.
#pragma once

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <map>
#include <string>
#include <vector>

#include "BattleFixture.h"
#include "Fixture.h"
#include "PX_uiLayer/CommonFile.h"
#include "assets/FileUtils.h"
#include "storage/UserDefault.h"

namespace coretest {

// Global back as a fresh launch has it (shared with the battle tests).
using battletest::resetGlobal;

class CoreTest : public ::testing::Test {
protected:
    CoreTest() {
        engine::UserDefault::reset();
        engine::Recorder::instance().clear();
        resetGlobal();
    }
    ~CoreTest() override {
        resetGlobal();
        engine::UserDefault::reset();
    }

    std::string dbFile() const { return engine::FileUtils::getInstance()->getWritablePath() + "toskData.tz"; }

    // Rows of the table as read by a connection of the test's own.
    std::vector<std::pair<std::string, std::string>> rows() const {
        std::vector<std::pair<std::string, std::string>> result;
        sqlite3* db = nullptr;
        if (sqlite3_open_v2(dbFile().c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
            sqlite3_stmt* statement = nullptr;
            if (sqlite3_prepare_v2(db, "select key, value from toskData", -1, &statement, nullptr) == SQLITE_OK) {
                while (sqlite3_step(statement) == SQLITE_ROW) {
                    auto text = [&](int column) {
                        const unsigned char* t = sqlite3_column_text(statement, column);
                        return t ? std::string(reinterpret_cast<const char*>(t)) : std::string("<null>");
                    };
                    result.emplace_back(text(0), text(1));
                }
            }
            sqlite3_finalize(statement);
        }
        sqlite3_close(db);
        return result;
    }
    std::map<std::string, std::string> rowMap() const {
        std::map<std::string, std::string> result;
        for (auto& row : rows()) result[row.first] = row.second;
        return result;
    }

    // Runs SQL on the database with a connection of the test's own.
    void execRaw(const std::string& sql) const {
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(dbFile().c_str(), &db), SQLITE_OK);
        char* error = nullptr;
        EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error), SQLITE_OK) << (error ? error : "");
        sqlite3_free(error);
        sqlite3_close(db);
    }

    // One batch around a read or a write.
    std::string read(const std::string& key) { return battletest::readStore(key); }
    void write(const std::string& key, const std::string& value) { battletest::writeStore(key, value); }

    // Index of the first log line containing `fragment` at or after `from`; -1 when none.
    int logIndex(const std::string& fragment, int from = 0) const {
        const auto& lines = fixture.logs();
        for (int i = from; i < static_cast<int>(lines.size()); ++i)
            if (lines[i].find(fragment) != std::string::npos) return i;
        return -1;
    }

    engine::test::Fixture fixture;
};

}  // namespace coretest
