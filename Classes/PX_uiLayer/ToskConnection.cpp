#include "PX_uiLayer/ToskConnection.h"

#include <sqlite3.h>
#include <sys/stat.h>

ToskConnection::~ToskConnection() {
    close();
}

bool ToskConnection::isSameFile(const std::string& path) const {
    if (!_db || path != _path) return false;
    struct stat info;
    if (stat(path.c_str(), &info) != 0) return false;
    return info.st_dev == _device && info.st_ino == _inode;
}

int ToskConnection::open(const std::string& path, std::string* error) {
    if (isSameFile(path)) return SQLITE_OK;
    close();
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
