#include "PX_uiLayer/SaveGrant.h"

#include <sqlite3.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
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

// A record's value as it was written: a decimal int, nothing else.
bool recordedNumber(const unsigned char* text, int* value) {
    if (!text) return false;
    const char* start = reinterpret_cast<const char*>(text);
    char* end = nullptr;
    errno = 0;
    const long long number = std::strtoll(start, &end, 10);
    if (end == start || *end != '\0' || errno == ERANGE || number < INT_MIN || number > INT_MAX) return false;
    *value = static_cast<int>(number);
    return true;
}

// At most this much of a stored text goes into a log line.
std::string shortened(const unsigned char* text) {
    if (!text) return "NULL";
    std::string value(reinterpret_cast<const char*>(text));
    return value.size() > 40 ? value.substr(0, 40) + "..." : value;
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

// Whether the record holds a grant numbered above `done`.
bool recordedAfter(sqlite3* db, long long done) {
    sqlite3_stmt* statement = nullptr;
    bool found = false;
    if (sqlite3_prepare_v2(db, "select 1 from toskGrant where id > ?1 limit 1", -1, &statement, nullptr) == SQLITE_OK) {
        sqlite3_bind_int64(statement, 1, done);
        found = sqlite3_step(statement) == SQLITE_ROW;
    }
    sqlite3_finalize(statement);
    return found;
}

void dropRecorded(sqlite3* db, long long upTo) {
    sqlite3_stmt* statement = nullptr;
    int rc = sqlite3_prepare_v2(db, "delete from toskGrant where id <= ?1", -1, &statement, nullptr);
    if (rc == SQLITE_OK) {
        sqlite3_bind_int64(statement, 1, upTo);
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

std::vector<std::pair<std::string, std::string>> SaveGrant::newPreferences() const {
    // In the order of the changes, from the stored values.
    engine::UserDefault* preferences = engine::UserDefault::getInstance();
    std::map<std::string, int> newValues;
    for (const Change& change : _preferences) {
        auto known = newValues.find(change.key);
        int current = known != newValues.end() ? known->second : preferences->getIntegerForKey(change.key.c_str(), 0);
        newValues[change.key] = change.add ? saturatingAdd(current, change.value) : change.value;
    }
    Values values;
    for (const auto& [key, value] : newValues) values.emplace_back(key, std::to_string(value));
    return values;
}

// Kept whole: the order of its file steps is what makes the grant whole.
bool SaveGrant::commit() {
    Global* global = Global::getInstance();
    engine::UserDefault* preferences = engine::UserDefault::getInstance();
    global->openToskSql();
    const bool tableThere = global->isExistTableByName("toskData");  // first: it may open the file anew
    sqlite3* db = global->db;
    // A grant of one store is whole in that store's one write (a transaction,
    // or one file write of the preferences); only a grant of both keeps a
    // record of its preferences in the transaction.
    const bool prefsOnly = _data.empty();
    const bool record = !_preferences.empty() && !prefsOnly;
    bool ok = prefsOnly || (db && tableThere);

    // A grant stored earlier whose preferences could not be written yet: this
    // one is computed from its values, so they are written first.
    if (ok && db && !_preferences.empty() && recordedAfter(db, applied(preferences))) {
        completePending();
        ok = !recordedAfter(db, applied(preferences));
    }
    if (ok && prefsOnly) {
        ok = _preferences.empty() || preferences->setValuesForKeys(newPreferences());
        if (!ok)
            engine::logMessage(engine::LogLevel::Error,
                               "toskGrant: the preferences could not be written; nothing was given");
        global->closeToskSql();
        return ok;
    }
    // The numbers stay within the int range: a count at its end (an edited
    // store; no game makes that many grants) starts again from 0.
    if (ok && record && applied(preferences) == INT_MAX) {
        engine::logMessage(engine::LogLevel::Warning, "toskGrant: grant numbers at their end; numbering again from 1");
        // Every record is written by now; none may be taken for a later grant.
        ok = !grantTableExists(db) || exec(db, "delete from toskGrant");
        ok = ok && preferences->setValuesForKeys({{SavedKeys::GrantApplied, "0"}});
    }
    const int number = ok ? std::max(applied(preferences), 0) + 1 : 0;
    ok = ok && global->beginToskTransaction();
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

    const Values written = newPreferences();
    // The record replaces the earlier grants' (all written by now), in the
    // same transaction: one write transaction per grant.
    if (ok && record) ok = exec(db, ToskConnection::kGrantTableSql) && exec(db, "delete from toskGrant");
    if (ok && record) {
        sqlite3_stmt* insert = nullptr;
        ok = sqlite3_prepare_v2(db, "insert into toskGrant values(?1, ?2, ?3)", -1, &insert, nullptr) == SQLITE_OK;
        for (auto it = written.begin(); ok && it != written.end(); ++it) {
            sqlite3_reset(insert);
            sqlite3_bind_int(insert, 1, number);
            sqlite3_bind_text(insert, 2, it->first.c_str(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_text(insert, 3, it->second.c_str(), -1, SQLITE_TRANSIENT);
            ok = sqlite3_step(insert) == SQLITE_DONE;
        }
        if (!ok) engine::logMessage(engine::LogLevel::Error, "toskGrant: record failed: %s", sqlite3_errmsg(db));
        sqlite3_finalize(insert);
    }
    if (ok) {
        ok = global->commitToskTransaction();
    } else if (began) {
        global->rollbackToskTransaction();
    }
    if (!ok) {
        engine::logMessage(engine::LogLevel::Error, "toskGrant: the grant could not be stored; nothing was given");
        global->closeToskSql();
        return false;
    }

    // The record stays until the next grant or start drops it: once the
    // preferences carry its number it is never applied again.
    Values withNumber = written;
    withNumber.emplace_back(SavedKeys::GrantApplied, std::to_string(number));
    if (record && !preferences->setValuesForKeys(withNumber)) {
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
    const long long done = applied(preferences);

    // Later grants were computed from the values of earlier ones: applied in
    // order, the last value of each key wins. A row that is not what a grant
    // writes (no key, a value that is not a number) is left out.
    std::map<std::string, std::string> values;
    long long highest = 0;
    bool any = false;
    sqlite3_stmt* rows = nullptr;
    if (sqlite3_prepare_v2(db, "select id, key, value from toskGrant order by id, rowid", -1, &rows, nullptr) ==
        SQLITE_OK) {
        while (sqlite3_step(rows) == SQLITE_ROW) {
            const long long number = sqlite3_column_int64(rows, 0);
            const unsigned char* key = sqlite3_column_text(rows, 1);
            const unsigned char* text = sqlite3_column_text(rows, 2);
            any = true;
            highest = std::max(highest, number);
            if (number <= done) continue;
            int value = 0;
            if (!key || !recordedNumber(text, &value)) {
                engine::logMessage(engine::LogLevel::Warning,
                                   "toskGrant: record of grant %lld for \"%s\" holds \"%s\", not a number; left out",
                                   number, shortened(key).c_str(), shortened(text).c_str());
                continue;
            }
            values[reinterpret_cast<const char*>(key)] = std::to_string(value);
        }
    }
    sqlite3_finalize(rows);
    if (!any) return;
    if (highest > done) {
        Values written(values.begin(), values.end());
        written.emplace_back(SavedKeys::GrantApplied, std::to_string(std::min<long long>(highest, INT_MAX)));
        if (!preferences->setValuesForKeys(written)) {
            engine::logMessage(engine::LogLevel::Error, "toskGrant: grants up to %lld still cannot be written",
                               highest);
            return;
        }
        engine::logMessage(engine::LogLevel::Warning,
                           "toskGrant: grants up to %lld were stored before the last stop; their preferences are "
                           "written now",
                           highest);
    }
    dropRecorded(db, std::max(highest, done));
}
