#include "PX_uiLayer/SaveGrant.h"

#include <sqlite3.h>

#include <algorithm>
#include <climits>
#include <map>
#include <utility>

#include "PX_uiLayer/CommonFile.h"
#include "PX_uiLayer/SavedKeys.h"
#include "PX_uiLayer/ToskConnection.h"
#include "base/Log.h"
#include "storage/UserDefault.h"

namespace {

int saturatingAdd(int value, int amount) {
    long long sum = static_cast<long long>(value) + amount;
    return static_cast<int>(std::min<long long>(std::max<long long>(sum, INT_MIN), INT_MAX));
}

int applied(engine::UserDefault* preferences) {
    return preferences->getIntegerForKey(SavedKeys::GrantApplied, 0);
}

bool exec(sqlite3* db, const char* sql) {
    char* error = nullptr;
    int rc = sqlite3_exec(db, sql, nullptr, nullptr, &error);
    if (rc != SQLITE_OK)
        engine::logMessage(engine::LogLevel::Error, "toskGrant: %s failed: %s", sql,
                           error ? error : sqlite3_errstr(rc));
    sqlite3_free(error);
    return rc == SQLITE_OK;
}

bool grantTableExists(sqlite3* db) {
    sqlite3_stmt* statement = nullptr;
    bool exists = sqlite3_prepare_v2(db, "select 1 from sqlite_master where type = 'table' and name = 'toskGrant'", -1,
                                     &statement, nullptr) == SQLITE_OK &&
                  sqlite3_step(statement) == SQLITE_ROW;
    sqlite3_finalize(statement);
    return exists;
}

// The highest grant number in the record (0 without one).
int highestRecorded(sqlite3* db) {
    sqlite3_stmt* statement = nullptr;
    int highest = 0;
    if (sqlite3_prepare_v2(db, "select max(id) from toskGrant", -1, &statement, nullptr) == SQLITE_OK &&
        sqlite3_step(statement) == SQLITE_ROW)
        highest = sqlite3_column_int(statement, 0);
    sqlite3_finalize(statement);
    return highest;
}

void dropRecorded(sqlite3* db, int upTo) {
    sqlite3_stmt* statement = nullptr;
    int rc = sqlite3_prepare_v2(db, "delete from toskGrant where id <= ?1", -1, &statement, nullptr);
    if (rc == SQLITE_OK) {
        sqlite3_bind_int(statement, 1, upTo);
        rc = sqlite3_step(statement) == SQLITE_DONE ? SQLITE_OK : sqlite3_errcode(db);
    }
    sqlite3_finalize(statement);
    // Harmless when it fails: the preferences already carry the grant's number.
    if (rc != SQLITE_OK)
        engine::logMessage(engine::LogLevel::Warning, "toskGrant: written grants not dropped: %s", sqlite3_errmsg(db));
}

using Values = std::vector<std::pair<std::string, std::string>>;

}  // namespace

SaveGrant& SaveGrant::setData(const std::string& key, int value) {
    _data.push_back({key, value, false});
    return *this;
}

SaveGrant& SaveGrant::addData(const std::string& key, int amount) {
    _data.push_back({key, amount, true});
    return *this;
}

SaveGrant& SaveGrant::setPreference(const std::string& key, int value) {
    _preferences.push_back({key, value, false});
    return *this;
}

SaveGrant& SaveGrant::addPreference(const std::string& key, int amount) {
    _preferences.push_back({key, amount, true});
    return *this;
}

bool SaveGrant::commit() {
    Global* global = Global::getInstance();
    engine::UserDefault* preferences = engine::UserDefault::getInstance();
    global->openToskSql();
    sqlite3* db = global->db;
    bool ok = db && global->isExistTableByName("toskData") && global->beginToskTransaction();
    const bool began = ok;

    for (size_t i = 0; ok && i < _data.size(); ++i) {
        const Change& change = _data[i];
        int value = change.value;
        if (change.add) {
            value = saturatingAdd(SavedKeys::storedInt(global->searchDataFromTable(change.key)), change.value);
            ok = global->dbResult == SQLITE_OK;
        }
        if (ok) {
            global->setDataValue(change.key, std::to_string(value));
            ok = global->dbResult == SQLITE_OK;
        }
    }

    // The preferences' new values, in the order of the changes.
    std::map<std::string, int> newValues;
    Values written;
    for (const Change& change : _preferences) {
        auto known = newValues.find(change.key);
        int current = known != newValues.end() ? known->second : preferences->getIntegerForKey(change.key.c_str(), 0);
        newValues[change.key] = change.add ? saturatingAdd(current, change.value) : change.value;
    }
    int number = 0;
    if (ok) ok = exec(db, ToskConnection::kGrantTableSql);
    if (ok) {
        number = std::max(applied(preferences), highestRecorded(db)) + 1;
        sqlite3_stmt* insert = nullptr;
        ok = sqlite3_prepare_v2(db, "insert into toskGrant values(?1, ?2, ?3)", -1, &insert, nullptr) == SQLITE_OK;
        for (auto it = newValues.begin(); ok && it != newValues.end(); ++it) {
            written.emplace_back(it->first, std::to_string(it->second));
            sqlite3_reset(insert);
            sqlite3_bind_int(insert, 1, number);
            sqlite3_bind_text(insert, 2, it->first.c_str(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_int(insert, 3, it->second);
            ok = sqlite3_step(insert) == SQLITE_DONE;
        }
        if (!ok) engine::logMessage(engine::LogLevel::Error, "toskGrant: record failed: %s", sqlite3_errmsg(db));
        sqlite3_finalize(insert);
    }
    if (ok) {
        ok = global->commitToskTransaction();
    } else if (began) {
        exec(db, "rollback transaction");
    }
    if (!ok) {
        engine::logMessage(engine::LogLevel::Error, "toskGrant: the grant could not be stored; nothing was given");
        global->closeToskSql();
        return false;
    }

    written.emplace_back(SavedKeys::GrantApplied, std::to_string(number));
    if (preferences->setValuesForKeys(written)) {
        dropRecorded(db, number);
    } else {
        engine::logMessage(engine::LogLevel::Error,
                           "toskGrant: grant %d is stored but its preferences are not on disk; the next start "
                           "writes them",
                           number);
    }
    global->closeToskSql();
    return true;
}

void SaveGrant::completePending() {
    Global* global = Global::getInstance();
    sqlite3* db = global->db;
    if (!db || !grantTableExists(db)) return;
    engine::UserDefault* preferences = engine::UserDefault::getInstance();
    const int done = applied(preferences);

    // Later grants were computed from the values of earlier ones: applied in
    // order, the last value of each key wins.
    std::map<std::string, std::string> values;
    int highest = 0;
    sqlite3_stmt* rows = nullptr;
    if (sqlite3_prepare_v2(db, "select id, key, value from toskGrant order by id, rowid", -1, &rows, nullptr) ==
        SQLITE_OK) {
        while (sqlite3_step(rows) == SQLITE_ROW) {
            int number = sqlite3_column_int(rows, 0);
            highest = std::max(highest, number);
            const unsigned char* key = sqlite3_column_text(rows, 1);
            if (number <= done || !key) continue;
            values[reinterpret_cast<const char*>(key)] = std::to_string(sqlite3_column_int(rows, 2));
        }
    }
    sqlite3_finalize(rows);
    if (highest == 0) return;
    if (highest > done) {
        Values written(values.begin(), values.end());
        written.emplace_back(SavedKeys::GrantApplied, std::to_string(highest));
        if (!preferences->setValuesForKeys(written)) {
            engine::logMessage(engine::LogLevel::Error, "toskGrant: grants up to %d still cannot be written", highest);
            return;
        }
        engine::logMessage(engine::LogLevel::Warning,
                           "toskGrant: grants up to %d were stored before the last stop; their preferences are "
                           "written now",
                           highest);
    }
    dropRecorded(db, highest);
}
