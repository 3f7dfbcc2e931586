#include "PX_uiLayer/ToskConnection.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <vector>

#include "base/Log.h"

namespace {

// The tables a salvage copies, with the columns it reads from each.
struct SalvagedTable {
    const char* name;
    const char* create;
    const char* probe;
    const char* insert;
    int columns;
};
const SalvagedTable kSalvagedTables[] = {
    {"toskData", "create table toskData(\"key\" text , \"value\" text )",
     "select key, value from toskData where rowid = ?1", "insert into toskData(rowid, key, value) values(?1, ?2, ?3)",
     2},
    {"toskGrant", ToskConnection::kGrantTableSql, "select id, key, value from toskGrant where rowid = ?1",
     "insert into toskGrant(rowid, id, key, value) values(?1, ?2, ?3, ?4)", 3},
};
// Rows are looked up one rowid at a time, so that a damaged page loses only
// the rows on it; the search ends this many rowids after the last row found
// (the store never deletes rows, so its rowids have no wide gaps) and never
// goes past kLastRowid.
constexpr sqlite3_int64 kRowidGap = 4096;
constexpr sqlite3_int64 kLastRowid = 1000000;
const char* const kSideFiles[] = {"-journal", "-wal", "-shm"};

bool fileExists(const std::string& path) {
    struct stat info;
    return stat(path.c_str(), &info) == 0;
}

std::string folderOf(const std::string& path) {
    size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
}

void syncFolder(const std::string& path) {
    int folder = ::open(folderOf(path).c_str(), O_RDONLY | O_DIRECTORY);
    if (folder < 0) return;
    ::fsync(folder);
    ::close(folder);
}

// One readable row: its rowid and its cells as SQLite values (copies).
struct Row {
    sqlite3_int64 rowid;
    std::vector<sqlite3_value*> cells;
};

void freeRows(std::vector<Row>* rows) {
    for (Row& row : *rows)
        for (sqlite3_value* cell : row.cells) sqlite3_value_free(cell);
    rows->clear();
}

// Every row of `table` that can still be read from the damaged database.
std::vector<Row> readableRows(sqlite3* db, const SalvagedTable& table) {
    std::vector<Row> rows;
    sqlite3_stmt* probe = nullptr;
    if (sqlite3_prepare_v2(db, table.probe, -1, &probe, nullptr) != SQLITE_OK) {
        sqlite3_finalize(probe);
        return rows;  // no readable table of that name
    }
    sqlite3_int64 last = 0;
    sqlite3_stmt* highest = nullptr;
    std::string sql = std::string("select max(rowid) from ") + table.name;
    if (sqlite3_prepare_v2(db, sql.c_str(), -1, &highest, nullptr) == SQLITE_OK && sqlite3_step(highest) == SQLITE_ROW)
        last = sqlite3_column_int64(highest, 0);
    sqlite3_finalize(highest);
    if (last > kLastRowid) last = kLastRowid;

    sqlite3_int64 lastFound = 0;
    for (sqlite3_int64 rowid = 1; rowid <= kLastRowid && (rowid <= last || rowid - lastFound <= kRowidGap); ++rowid) {
        sqlite3_reset(probe);
        sqlite3_bind_int64(probe, 1, rowid);
        if (sqlite3_step(probe) != SQLITE_ROW) continue;
        // A cell cut by the damage reads with zero bytes, which no value of
        // the store holds: such a row is lost, not kept half.
        bool whole = true;
        for (int column = 0; column < table.columns; ++column) {
            const char* text = reinterpret_cast<const char*>(sqlite3_column_text(probe, column));
            int bytes = sqlite3_column_bytes(probe, column);
            if (text && std::memchr(text, 0, static_cast<size_t>(bytes))) whole = false;
        }
        if (!whole) continue;
        Row row{rowid, {}};
        for (int column = 0; column < table.columns; ++column)
            row.cells.push_back(sqlite3_value_dup(sqlite3_column_value(probe, column)));
        rows.push_back(std::move(row));
        lastFound = rowid;
    }
    sqlite3_finalize(probe);
    return rows;
}

// Writes the rows into a new database file at `path`; false on any failure.
bool writeFresh(const std::string& path, const std::vector<std::vector<Row>>& tables) {
    sqlite3* db = nullptr;
    bool ok = sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) == SQLITE_OK;
    ok = ok && sqlite3_exec(db, "begin transaction", nullptr, nullptr, nullptr) == SQLITE_OK;
    for (size_t t = 0; ok && t < tables.size(); ++t) {
        // The store's own table always, the others only with rows to hold.
        if (t > 0 && tables[t].empty()) continue;
        const SalvagedTable& table = kSalvagedTables[t];
        ok = sqlite3_exec(db, table.create, nullptr, nullptr, nullptr) == SQLITE_OK;
        sqlite3_stmt* insert = nullptr;
        ok = ok && sqlite3_prepare_v2(db, table.insert, -1, &insert, nullptr) == SQLITE_OK;
        for (size_t r = 0; ok && r < tables[t].size(); ++r) {
            const Row& row = tables[t][r];
            sqlite3_reset(insert);
            sqlite3_bind_int64(insert, 1, row.rowid);
            for (size_t c = 0; c < row.cells.size(); ++c)
                sqlite3_bind_value(insert, static_cast<int>(c) + 2, row.cells[c]);
            ok = sqlite3_step(insert) == SQLITE_DONE;
        }
        sqlite3_finalize(insert);
    }
    ok = ok && sqlite3_exec(db, "commit transaction", nullptr, nullptr, nullptr) == SQLITE_OK;
    ok = sqlite3_close(db) == SQLITE_OK && ok;
    return ok;
}

}  // namespace

ToskConnection::~ToskConnection() {
    close();
}

bool ToskConnection::isSameFile(const std::string& path) const {
    if (!_db || path != _path) return false;
    struct stat info;
    if (stat(path.c_str(), &info) != 0) return false;
    return info.st_dev == _device && info.st_ino == _inode;
}

int ToskConnection::openHandle(const std::string& path, std::string* error) {
    sqlite3* db = nullptr;
    int rc = sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (rc != SQLITE_OK) {
        if (error) *error = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
        sqlite3_close(db);
        return rc;
    }
    struct stat info;
    if (stat(path.c_str(), &info) != 0) {
        // SQLite creates the file when it opens it; a file we cannot see is
        // a folder we cannot use.
        if (error) *error = "unable to open database file";
        sqlite3_close(db);
        return SQLITE_CANTOPEN;
    }
    // Plans stay as prepared: without this, a bound LIKE pattern makes SQLite
    // prepare the statement again whenever the pattern changes, which costs
    // more than the lookup itself.
    sqlite3_db_config(db, SQLITE_DBCONFIG_ENABLE_QPSG, 1, static_cast<int*>(nullptr));
    _db = db;
    _path = path;
    _device = info.st_dev;
    _inode = info.st_ino;
    return SQLITE_OK;
}

int ToskConnection::open(const std::string& path, std::string* error) {
    if (isSameFile(path)) return SQLITE_OK;
    close();
    int rc = openHandle(path, error);
    if (rc != SQLITE_OK) return rc;
    std::string found = damage();
    if (!found.empty()) {
        close();
        _repaired = repair(path, found) || _repaired;
        rc = openHandle(path, error);
        if (rc != SQLITE_OK) return rc;
    }
    _freshOpen = true;
    return SQLITE_OK;
}

std::string ToskConnection::damage() {
    std::string found;
    sqlite3_stmt* check = nullptr;
    int rc = sqlite3_prepare_v2(_db, "pragma quick_check", -1, &check, nullptr);
    while (rc == SQLITE_OK && (rc = sqlite3_step(check)) == SQLITE_ROW) {
        const unsigned char* text = sqlite3_column_text(check, 0);
        std::string line = text ? reinterpret_cast<const char*>(text) : "";
        if (line != "ok" && found.size() < 200) found += (found.empty() ? "" : "; ") + line;
    }
    if (rc != SQLITE_DONE && rc != SQLITE_OK) {
        // Only damage counts: a locked or unreadable file is left as it is.
        int primary = rc & 0xff;
        if (primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB) found = sqlite3_errmsg(_db);
    }
    sqlite3_finalize(check);
    return found;
}

bool ToskConnection::repair(const std::string& path, const std::string& damage) {
    std::vector<std::vector<Row>> tables;
    sqlite3* damaged = nullptr;
    if (sqlite3_open_v2(path.c_str(), &damaged, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK) {
        // Nothing is written through this connection; with this set, SQLite
        // reads a file shorter than its header says instead of refusing it.
        sqlite3_exec(damaged, "pragma writable_schema = on", nullptr, nullptr, nullptr);
        for (const SalvagedTable& table : kSalvagedTables) tables.push_back(readableRows(damaged, table));
    } else {
        tables.resize(sizeof kSalvagedTables / sizeof kSalvagedTables[0]);
    }
    sqlite3_close(damaged);

    size_t kept = 0;
    for (const auto& rows : tables) kept += rows.size();
    const std::string fresh = path + ".new";
    for (const char* suffix : {"", "-journal"}) ::unlink((fresh + suffix).c_str());
    bool ok = writeFresh(fresh, tables);
    for (auto& rows : tables) freeRows(&rows);
    if (!ok) {
        engine::logMessage(engine::LogLevel::Error, "toskData: %s is damaged (%s) and no fresh file could be written",
                           path.c_str(), damage.c_str());
        ::unlink(fresh.c_str());
        return false;
    }

    std::string aside = path + ".bad";
    for (int n = 1; fileExists(aside) && n < 1000; ++n) aside = path + "." + std::to_string(n) + ".bad";
    if (fileExists(aside) || std::rename(path.c_str(), aside.c_str()) != 0) {
        engine::logMessage(engine::LogLevel::Error, "toskData: %s is damaged (%s) and cannot be moved aside",
                           path.c_str(), damage.c_str());
        ::unlink(fresh.c_str());
        return false;
    }
    // A journal left beside the damaged file belongs to it, not to the fresh one.
    for (const char* suffix : kSideFiles) {
        if (fileExists(path + suffix)) std::rename((path + suffix).c_str(), (aside + suffix).c_str());
    }
    if (std::rename(fresh.c_str(), path.c_str()) != 0) {
        engine::logMessage(engine::LogLevel::Error, "toskData: the salvage of %s cannot be put in place", path.c_str());
        return false;
    }
    syncFolder(path);
    engine::logMessage(engine::LogLevel::Error,
                       "toskData: %s is damaged (%s); %zu readable rows kept in a fresh file, the damaged one kept "
                       "as %s",
                       path.c_str(), damage.c_str(), kept, aside.c_str());
    return true;
}

bool ToskConnection::takeFreshOpen() {
    bool fresh = _freshOpen;
    _freshOpen = false;
    return fresh;
}

bool ToskConnection::takeRepaired() {
    bool repaired = _repaired;
    _repaired = false;
    return repaired;
}

void ToskConnection::close() {
    for (auto& entry : _statements) sqlite3_finalize(entry.second);
    _statements.clear();
    if (_db) sqlite3_close(_db);
    _db = nullptr;
    _path.clear();
    _hasKeyIndex = false;
}

sqlite3_stmt* ToskConnection::prepared(const char* sql, int* rc, std::string* error) {
    if (!_db) {
        *rc = SQLITE_MISUSE;
        if (error) *error = "no open database";
        return nullptr;
    }
    auto found = _statements.find(sql);
    if (found != _statements.end()) {
        sqlite3_reset(found->second);
        sqlite3_clear_bindings(found->second);
        *rc = SQLITE_OK;
        return found->second;
    }
    sqlite3_stmt* statement = nullptr;
    *rc = sqlite3_prepare_v3(_db, sql, -1, SQLITE_PREPARE_PERSISTENT, &statement, nullptr);
    if (*rc != SQLITE_OK) {
        if (error) *error = sqlite3_errmsg(_db);
        sqlite3_finalize(statement);
        return nullptr;
    }
    _statements.emplace(sql, statement);
    return statement;
}
