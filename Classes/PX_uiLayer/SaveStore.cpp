// The key/value save store of Global: one table "toskData" of text keys and
// decimal-integer text values in "toskData.tz" in the data folder. Every
// statement binds its arguments (no text is pasted into SQL), so a key or a
// value may hold any character; a read still matches its key as a LIKE
// pattern, as the game's callers expect. No operation reports an error to its
// caller: each logs and carries on, a failed read yields "0" and a failed
// write is dropped. A read creates no row: a key without one reads "0".
//
// Many screens read the store every frame. Reads are kept (ToskConnection's
// read cache) until the store's next write, so a repeated read costs no
// system call; every write, a failed one included, forgets them, and so does
// a commit that fails, so no kept value is one that did not reach the disk.
// A batch checks that its file is still the one open (a stat) only when it
// first needs SQLite, so a batch of kept reads touches no file; a file
// replaced by another program is noticed at the next write or new read.
#include <sqlite3.h>

#include "PX_uiLayer/CommonFile.h"
#include "PX_uiLayer/SaveGrant.h"
#include "PX_uiLayer/SavedKeys.h"
#include "PX_uiLayer/ToskConnection.h"
#include "assets/FileUtils.h"
#include "base/Log.h"
#include "storage/UserDefault.h"

namespace {

const char* const kTableName = "toskData";
const char* const kFileName = "toskData.tz";
const char* const kTableCheckSql = "select count(type) from sqlite_master where type = 'table' and name = ?";
const char* const kLookupSql = "select value from toskData where key like ?1";
const char* const kInsertSql = "insert into toskData values(? , ?)";
const char* const kUpdateSql = "update toskData set value = ?1 where key=?2";
// The same statements narrowed to the keys that can match: those whose
// case-folded start equals the pattern's literal start (?3 <= key < ?4 in
// NOCASE order, which the key index serves). "+key" keeps SQLite from
// re-planning the LIKE at every new pattern; "order by rowid" keeps the row
// order of a plain scan, so the last matching row is the same one.
const char* const kRangeLookupSql =
    "select value from toskData where key >= ?3 collate nocase and key < ?4 collate nocase and +key like ?1 "
    "order by rowid";
const char* const kRangeUpdateSql =
    "update toskData set value = ?1 where key >= ?3 collate nocase and key < ?4 collate nocase and key=?2";
const char* const kIndexSql = "create index if not exists toskData_key on toskData(key collate nocase)";
const char* const kNoDatabase = "no open database";

// Resets a cached statement when the step loop is left, so that no read lock
// is held between statements.
class StatementUse {
public:
    explicit StatementUse(sqlite3_stmt* statement) : _statement(statement) {}
    ~StatementUse() {
        if (_statement) sqlite3_reset(_statement);
    }
    StatementUse(const StatementUse&) = delete;
    StatementUse& operator=(const StatementUse&) = delete;

private:
    sqlite3_stmt* _statement;
};

void bindText(sqlite3_stmt* statement, int index, const std::string& text) {
    sqlite3_bind_text(statement, index, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
}

// A column name as an SQL identifier.
std::string quoteIdentifier(const std::string& name) {
    std::string quoted = "\"";
    for (char c : name) {
        if (c == '"') quoted += '"';
        quoted += c;
    }
    quoted += '"';
    return quoted;
}

// The NOCASE range [lower, upper) holding every key that starts with the
// case-folded `text` up to its first byte at which `stop` holds; empty when
// that start is empty (the statement then scans the whole table). Only ASCII
// is folded, as both LIKE and NOCASE do.
struct KeyRange {
    std::string lower, upper;
    bool bounded() const { return !lower.empty(); }
};

KeyRange keyRange(const std::string& text, bool stopAtWildcards) {
    KeyRange range;
    for (char c : text) {
        auto byte = static_cast<unsigned char>(c);
        if (byte >= 0x80 || (stopAtWildcards && (c == '_' || c == '%'))) break;
        range.lower += (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
    }
    if (range.bounded()) {
        range.upper = range.lower;
        range.upper.back() = static_cast<char>(range.upper.back() + 1);  // at most 0x80: still above the start
    }
    return range;
}

// The text of a failed step: the connection's message, or a plain reason
// when there is no connection.
std::string errorText(sqlite3* db) {
    return db ? sqlite3_errmsg(db) : kNoDatabase;
}

// The end of a step loop (or of a single step): SQLITE_OK when the statement
// ran to its end, otherwise its code with the connection's message in *error.
int doneOrError(sqlite3* db, int rc, std::string* error) {
    if (rc == SQLITE_DONE) return SQLITE_OK;
    *error = sqlite3_errmsg(db);
    return rc;
}

}  // namespace

void Global::openToskSql() {
    // A nested open joins the batch that is already open.
    if (dbBatchDepth++ > 0) return;

    engine::FileUtils* files = engine::FileUtils::getInstance();
    if (!dbConnection) {
        dbConnection = std::make_unique<ToskConnection>();
        // Lost rows get their start values from the next first-run step,
        // whichever boot that is: the mark of a finished first run goes first.
        dbConnection->setLossHandler([] {
            engine::UserDefault* preferences = engine::UserDefault::getInstance();
            if (preferences->getBoolForKey(SavedKeys::InitProps, false))
                preferences->setBoolForKey(SavedKeys::InitProps, false);
        });
    }
    if (dbConnection->isOpenOn(files->getWritablePathAsSet() + kFileName) && dbConnection->hasKeyIndex()) {
        // The file is checked when the batch first needs it.
        db = dbConnection->handle();
        dbResult = SQLITE_OK;
        dbFileChecked = false;
        return;
    }
    dbPath = files->getWritablePath() + kFileName;  // the folder made when missing
    openToskFile();
}

void Global::openToskFile() {
    dbFileChecked = true;
    std::string error;
    // Once the first run is done the store's file must be there.
    const bool expected = engine::UserDefault::getInstance()->getBoolForKey(SavedKeys::InitProps, false);
    dbResult = dbConnection->open(dbPath, expected, &error);
    if (dbResult != SQLITE_OK) {
        engine::logMessage(engine::LogLevel::Error, "open sql failed");
        engine::logMessage(engine::LogLevel::Error, "sqlite open error: %s", error.c_str());
        db = nullptr;
        return;
    }
    db = dbConnection->handle();
    const bool fresh = dbConnection->takeFreshOpen();
    // A file opened anew, or one whose table or index could not be made yet.
    if (fresh || !dbConnection->hasKeyIndex()) {
        if (!isExistTableByName(kTableName)) {
            tableCreate("key", "value");
            dbConnection->setHasKeyIndex(false);  // a new table has none
        }
        ensureKeyIndex();
    }
    if (dbConnection->takeRepaired()) dbRepaired = true;
    // The file opened anew (a start, or a file replaced under us): a grant
    // recorded before the last stop is completed before anything reads it.
    if (fresh) SaveGrant::completePending();
}

bool Global::checkToskFile() {
    if (dbBatchDepth > 0 && db && !dbFileChecked) {
        dbFileChecked = true;
        if (!dbConnection->isSameFile(dbPath)) openToskFile();
    }
    return db != nullptr;
}

void Global::releaseToskConnection() {
    if (dbBatchDepth > 0) {
        engine::logMessage(engine::LogLevel::Warning, "releaseToskConnection inside a batch; ignored");
        return;
    }
    if (dbConnection) dbConnection->close();
}

void Global::ensureKeyIndex() {
    // Once per connection, on a store whose table exists: an index for the
    // lookups (files written before it existed get it on their first batch).
    if (!db || dbConnection->hasKeyIndex() || !isExistTableByName(kTableName)) return;
    char* error = nullptr;
    if (sqlite3_exec(db, kIndexSql, nullptr, nullptr, &error) == SQLITE_OK) {
        dbConnection->setHasKeyIndex(true);
    } else {
        // Lookups still work without it, scanning the table.
        engine::logMessage(engine::LogLevel::Warning, "toskData: key index not made: %s", error ? error : "");
    }
    sqlite3_free(error);
}

void Global::closeToskSql() {
    if (dbBatchDepth == 0) {
        engine::logMessage(engine::LogLevel::Warning, "closeToskSql without an open batch; ignored");
        return;
    }
    if (--dbBatchDepth > 0) return;
    if (db && !sqlite3_get_autocommit(db)) {
        engine::logMessage(engine::LogLevel::Warning, "toskData: committing a transaction left open by the batch");
        commitToskTransaction();
    }
    dbInTransaction = false;
    db = nullptr;
}

int Global::isExistTableCallback(void* result, int columnCount, char** values, char** columnNames) {
    (void)columnNames;
    if (columnCount > 0 && values && values[0] && values[0][0] != '0') *static_cast<bool*>(result) = true;
    return 0;
}

bool Global::isExistTableByName(std::string name) {
    if (!checkToskFile()) return false;
    int rc = SQLITE_OK;
    std::string error;
    bool exists = false;
    sqlite3_stmt* statement = dbConnection->prepared(kTableCheckSql, &rc, &error);
    if (statement) {
        StatementUse use(statement);
        bindText(statement, 1, name);
        while ((rc = sqlite3_step(statement)) == SQLITE_ROW) {
            char* value = const_cast<char*>(reinterpret_cast<const char*>(sqlite3_column_text(statement, 0)));
            char* columnName = const_cast<char*>(sqlite3_column_name(statement, 0));
            isExistTableCallback(&exists, 1, &value, &columnName);
        }
        rc = doneOrError(db, rc, &error);
    }
    if (rc != SQLITE_OK) {
        engine::logMessage(engine::LogLevel::Error, "查询表是否存在失败，错误码:%d，错误原因:%s\n", rc, error.c_str());
        return false;
    }
    return exists;
}

void Global::tableCreate(std::string keyColumn, std::string valueColumn) {
    std::string sql = std::string("create table ") + kTableName + "(" + quoteIdentifier(keyColumn) + " text , " +
                      quoteIdentifier(valueColumn) + " text )";
    char* error = nullptr;
    if (dbConnection) dbConnection->forgetReads();
    dbResult = checkToskFile() ? sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error) : SQLITE_MISUSE;
    if (dbResult != SQLITE_OK) {
        engine::logMessage(engine::LogLevel::Error, "create tanle failed");
        engine::logMessage(engine::LogLevel::Error, "sqlite exec error: %s", error ? error : errorText(db).c_str());
    }
    sqlite3_free(error);
}

int Global::lookupValue(const std::string& key, bool* found, std::string* lastValue, std::string* error) {
    *found = false;
    if (!checkToskFile()) {
        *error = kNoDatabase;
        return SQLITE_MISUSE;
    }
    int rc = SQLITE_OK;
    KeyRange range = keyRange(key, true);
    sqlite3_stmt* statement = dbConnection->prepared(range.bounded() ? kRangeLookupSql : kLookupSql, &rc, error);
    if (!statement) return rc;
    StatementUse use(statement);
    bindText(statement, 1, key);
    if (range.bounded()) {
        bindText(statement, 3, range.lower);
        bindText(statement, 4, range.upper);
    }
    while ((rc = sqlite3_step(statement)) == SQLITE_ROW) {
        *found = true;
        // A NULL cell (written by something other than this store) reads as 0.
        const unsigned char* text = sqlite3_column_text(statement, 0);
        *lastValue = text ? std::string(reinterpret_cast<const char*>(text),
                                        static_cast<size_t>(sqlite3_column_bytes(statement, 0)))
                          : std::string("0");
    }
    rc = doneOrError(db, rc, error);
    if (rc != SQLITE_OK) *found = false;
    return rc;
}

void Global::insetDataToTable(std::string key, std::string value) {
    if (!isExistTableByName(kTableName)) {
        if (dbResult == SQLITE_OK) dbResult = SQLITE_ERROR;
        return;
    }
    dbConnection->forgetReads();
    bool found = false;
    std::string lastValue, error;
    int rc = lookupValue(key, &found, &lastValue, &error);
    if (rc == SQLITE_OK && found) {
        dbResult = SQLITE_OK;
        return;
    }
    sqlite3_stmt* statement = nullptr;
    // A key whose lookup failed is not inserted: it may have a row already.
    if (rc == SQLITE_OK) statement = dbConnection->prepared(kInsertSql, &rc, &error);
    if (statement) {
        StatementUse use(statement);
        bindText(statement, 1, key);
        bindText(statement, 2, value);
        rc = doneOrError(db, sqlite3_step(statement), &error);
    }
    dbResult = rc;
    if (rc != SQLITE_OK) {
        engine::logMessage(engine::LogLevel::Error, "insert into table failed");
        engine::logMessage(engine::LogLevel::Error, "sqlite exec into error : %s", error.c_str());
    }
}

std::string Global::searchDataFromTable(std::string key) {
    // A read the store has given since its last write gives the same again.
    if (db && dbBatchDepth > 0) {
        if (const std::string* kept = dbConnection->cachedRead(key)) {
            dbResult = SQLITE_OK;
            dbLastValue = *kept;
            return dbLastValue;
        }
    }
    bool found = false;
    std::string value, error;
    dbResult = lookupValue(key, &found, &value, &error);
    if (dbResult != SQLITE_OK) {
        engine::logMessage(engine::LogLevel::Error, "search table failed");
        engine::logMessage(engine::LogLevel::Error, "sqlite exec search error : %s", error.c_str());
        dbLastValue = "0";
        return dbLastValue;
    }
    // A key without a row reads "0" and gets none: a row made by a read would
    // keep the first-run step from giving the key its start value.
    dbLastValue = found ? value : "0";
    // Inside a transaction the read may see writes that are not on disk yet.
    if (sqlite3_get_autocommit(db)) dbConnection->rememberRead(key, dbLastValue);
    return dbLastValue;
}

void Global::setDataValue(std::string key, std::string value) {
    if (!isExistTableByName(kTableName)) {
        if (dbResult == SQLITE_OK) dbResult = SQLITE_ERROR;
        return;
    }
    dbConnection->forgetReads();
    int rc = SQLITE_OK;
    std::string error;
    KeyRange range = keyRange(key, false);
    sqlite3_stmt* statement = dbConnection->prepared(range.bounded() ? kRangeUpdateSql : kUpdateSql, &rc, &error);
    if (statement) {
        StatementUse use(statement);
        bindText(statement, 1, value);
        bindText(statement, 2, key);
        if (range.bounded()) {
            bindText(statement, 3, range.lower);
            bindText(statement, 4, range.upper);
        }
        rc = doneOrError(db, sqlite3_step(statement), &error);
    }
    dbResult = rc;
    if (rc != SQLITE_OK) {
        engine::logMessage(engine::LogLevel::Error, "search update failed");
        engine::logMessage(engine::LogLevel::Error, "sqlite exec update error : %s", error.c_str());
        return;
    }
    // A key that had no row (the update changed nothing) is inserted.
    insetDataToTable(key, value);
}

bool Global::beginToskTransaction() {
    char* error = nullptr;
    dbResult = checkToskFile() ? sqlite3_exec(db, "begin transaction", nullptr, nullptr, &error) : SQLITE_MISUSE;
    if (dbResult != SQLITE_OK)
        engine::logMessage(engine::LogLevel::Error, "toskData: begin transaction failed: %s",
                           error ? error : errorText(db).c_str());
    sqlite3_free(error);
    dbInTransaction = dbResult == SQLITE_OK;
    return dbResult == SQLITE_OK;
}

bool Global::commitToskTransaction() {
    if (!checkToskFile()) return false;
    const bool begun = dbInTransaction;
    dbInTransaction = false;
    if (sqlite3_get_autocommit(db)) {
        if (!begun) return true;  // nothing open
        // SQLite ends a transaction itself when some statements in it fail
        // (a full disk, an I/O error): none of its writes is stored, and the
        // writes after that one each went on their own.
        engine::logMessage(engine::LogLevel::Error, "toskData: the transaction was ended by a failed write");
        dbConnection->forgetReads();
        dbResult = SQLITE_ABORT;
        return false;
    }
    char* error = nullptr;
    dbResult = sqlite3_exec(db, "commit transaction", nullptr, nullptr, &error);
    if (dbResult != SQLITE_OK) {
        engine::logMessage(engine::LogLevel::Error, "toskData: commit failed: %s",
                           error ? error : errorText(db).c_str());
        sqlite3_free(error);
        // Leave no half transaction behind the next batch.
        rollbackToskTransaction();
        return false;
    }
    sqlite3_free(error);
    return true;
}

void Global::rollbackToskTransaction() {
    dbInTransaction = false;
    if (dbConnection) dbConnection->forgetReads();
    if (db && !sqlite3_get_autocommit(db)) sqlite3_exec(db, "rollback transaction", nullptr, nullptr, nullptr);
}
