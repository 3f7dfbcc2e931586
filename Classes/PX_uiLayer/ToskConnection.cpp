#include "PX_uiLayer/ToskConnection.h"

#include <errno.h>
#include <fcntl.h>
#include <sqlite3.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>

#include "PX_uiLayer/ToskSalvage.h"
#include "base/Log.h"

namespace {

const char* const kDataTableSql = "create table toskData(\"key\" text , \"value\" text )";
const char* const kSideFiles[] = {"-journal", "-wal", "-shm"};
// Reads kept at most; more (a run of distinct LIKE patterns) start the cache afresh.
constexpr size_t kMostCachedReads = 4096;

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

bool syncFile(const std::string& path) {
    int file = ::open(path.c_str(), O_RDONLY);
    if (file < 0) return false;
    bool ok = ::fsync(file) == 0;
    ::close(file);
    return ok;
}

// The file's bytes, mapped for reading; empty when it cannot be read.
class MappedFile {
public:
    explicit MappedFile(const std::string& path) {
        int file = ::open(path.c_str(), O_RDONLY);
        if (file < 0) return;
        struct stat info;
        if (fstat(file, &info) == 0 && info.st_size > 0) {
            void* bytes = mmap(nullptr, static_cast<size_t>(info.st_size), PROT_READ, MAP_PRIVATE, file, 0);
            if (bytes != MAP_FAILED) {
                _bytes = static_cast<const unsigned char*>(bytes);
                _size = static_cast<size_t>(info.st_size);
            }
        }
        ::close(file);
    }
    ~MappedFile() {
        if (_bytes) munmap(const_cast<unsigned char*>(_bytes), _size);
    }
    MappedFile(const MappedFile&) = delete;
    MappedFile& operator=(const MappedFile&) = delete;
    const unsigned char* bytes() const { return _bytes; }
    size_t size() const { return _size; }

private:
    const unsigned char* _bytes = nullptr;
    size_t _size = 0;
};

// A name beside `path` for keeping it as it is: "<path>.bad", or the first
// free "<path>.N.bad". One that is already this very file (a salvage stopped
// after setting it aside) is taken again. Empty when none is free.
std::string asideName(const std::string& path, bool* already) {
    struct stat file;
    const bool known = stat(path.c_str(), &file) == 0;
    *already = false;
    for (int n = 0; n < 1000; ++n) {
        std::string aside = n == 0 ? path + ".bad" : path + "." + std::to_string(n) + ".bad";
        struct stat info;
        if (stat(aside.c_str(), &info) != 0) return aside;
        if (known && info.st_dev == file.st_dev && info.st_ino == file.st_ino) {
            *already = true;
            return aside;
        }
    }
    return std::string();
}

// Keeps the file's bytes under `aside` while it stays at `path`: a second
// link to it, or a synced copy where links cannot be made.
bool keepAside(const std::string& path, const std::string& aside, const MappedFile& bytes) {
    if (::link(path.c_str(), aside.c_str()) == 0) return true;
    if (errno == EEXIST) return false;
    int copy = ::open(aside.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0600);
    if (copy < 0) return false;
    bool ok = true;
    for (size_t done = 0; ok && done < bytes.size();) {
        ssize_t n = ::write(copy, bytes.bytes() + done, bytes.size() - done);
        ok = n > 0;
        if (ok) done += static_cast<size_t>(n);
    }
    ok = ::fsync(copy) == 0 && ok;
    ok = ::close(copy) == 0 && ok;
    if (!ok) ::unlink(aside.c_str());
    return ok;
}

bool bindValue(sqlite3_stmt* statement, int index, const ToskSalvage::Value& value) {
    using Kind = ToskSalvage::Value::Kind;
    const int size = static_cast<int>(value.bytes.size());
    switch (value.kind) {
        case Kind::Integer:
            return sqlite3_bind_int64(statement, index, value.integer) == SQLITE_OK;
        case Kind::Real:
            return sqlite3_bind_double(statement, index, value.real) == SQLITE_OK;
        case Kind::Text:
            return sqlite3_bind_text(statement, index, value.bytes.data(), size, SQLITE_STATIC) == SQLITE_OK;
        case Kind::Blob:
            return sqlite3_bind_blob(statement, index, value.bytes.data(), size, SQLITE_STATIC) == SQLITE_OK;
        case Kind::Null:
            break;
    }
    return sqlite3_bind_null(statement, index) == SQLITE_OK;
}

bool insertRows(sqlite3* db, const char* create, const char* insertSql, const std::vector<ToskSalvage::Row>& rows) {
    bool ok = sqlite3_exec(db, create, nullptr, nullptr, nullptr) == SQLITE_OK;
    sqlite3_stmt* insert = nullptr;
    ok = ok && sqlite3_prepare_v2(db, insertSql, -1, &insert, nullptr) == SQLITE_OK;
    for (size_t r = 0; ok && r < rows.size(); ++r) {
        const ToskSalvage::Row& row = rows[r];
        sqlite3_reset(insert);
        ok = sqlite3_bind_int64(insert, 1, row.rowid) == SQLITE_OK;
        for (size_t c = 0; ok && c < row.cells.size(); ++c)
            ok = bindValue(insert, static_cast<int>(c) + 2, row.cells[c]);
        ok = ok && sqlite3_step(insert) == SQLITE_DONE;
    }
    sqlite3_finalize(insert);
    return ok;
}

// Writes the rows into a new database file at `path` and syncs it; false on
// any failure. The file is of no use until it is complete, so it is written
// without a journal.
bool writeFresh(const std::string& path, const ToskSalvage::Rows& rows) {
    sqlite3* db = nullptr;
    bool ok = sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) == SQLITE_OK;
    ok = ok && sqlite3_exec(db, "pragma journal_mode = off; pragma synchronous = off", nullptr, nullptr, nullptr) ==
                   SQLITE_OK;
    ok = ok && sqlite3_exec(db, "begin transaction", nullptr, nullptr, nullptr) == SQLITE_OK;
    ok = ok && insertRows(db, kDataTableSql, "insert into toskData(rowid, key, value) values(?1, ?2, ?3)", rows.data);
    // The grant table only with rows to hold.
    if (!rows.grants.empty())
        ok = ok && insertRows(db, ToskConnection::kGrantTableSql,
                              "insert into toskGrant(rowid, id, key, value) values(?1, ?2, ?3, ?4)", rows.grants);
    ok = ok && sqlite3_exec(db, "commit transaction", nullptr, nullptr, nullptr) == SQLITE_OK;
    ok = sqlite3_close(db) == SQLITE_OK && ok;
    return ok && syncFile(path);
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

bool ToskConnection::lost(const std::string& path) {
    struct stat info;
    if (stat(path.c_str(), &info) != 0) {
        if (errno != ENOENT) return false;
        engine::logMessage(engine::LogLevel::Error,
                           "toskData: %s is missing beside existing preferences; the store starts anew with its "
                           "start values",
                           path.c_str());
        return true;
    }
    if (info.st_size != 0 || !S_ISREG(info.st_mode)) return false;
    bool already = false;
    const std::string aside = asideName(path, &already);
    if (!aside.empty() && !already && std::rename(path.c_str(), aside.c_str()) == 0) {
        syncFolder(path);
        engine::logMessage(engine::LogLevel::Error,
                           "toskData: %s is empty beside existing preferences; kept as %s, the store starts anew with "
                           "its start values",
                           path.c_str(), aside.c_str());
    } else {
        engine::logMessage(engine::LogLevel::Error,
                           "toskData: %s is empty beside existing preferences; the store starts anew with its start "
                           "values",
                           path.c_str());
    }
    return true;
}

int ToskConnection::open(const std::string& path, bool storeExpected, std::string* error) {
    if (isSameFile(path)) return SQLITE_OK;
    close();
    const bool startsAnew = storeExpected && lost(path);
    if (startsAnew && _onLoss) _onLoss();
    int rc = openHandle(path, error);
    if (rc != SQLITE_OK) return rc;
    std::string found = damage();
    if (!found.empty()) {
        close();
        _repaired = repair(path, found) || _repaired;
        rc = openHandle(path, error);
        if (rc != SQLITE_OK) return rc;
    }
    if (startsAnew) _repaired = true;
    _freshOpen = true;
    return SQLITE_OK;
}

std::string ToskConnection::damage() {
    // Header fields SQLite takes without reporting damage: file format
    // versions that make the file read-only or unreadable, a text encoding
    // other than the store's UTF-8, an unknown schema format.
    unsigned char header[100];
    int file = ::open(_path.c_str(), O_RDONLY);
    const bool whole = file >= 0 && ::pread(file, header, sizeof header, 0) == static_cast<ssize_t>(sizeof header);
    if (file >= 0) ::close(file);
    if (whole) {
        if (header[18] < 1 || header[18] > 2 || header[19] < 1 || header[19] > 2)
            return "the file header names an unknown file format version";
        const unsigned encoding = header[59];
        const unsigned format = header[47];
        if (header[56] || header[57] || header[58] || encoding > 1)
            return "the file header names another text encoding";
        if (header[44] || header[45] || header[46] || format > 4)
            return "the file header names an unknown schema format";
    }

    std::string found;
    sqlite3_stmt* check = nullptr;
    int rc = sqlite3_prepare_v2(_db, "pragma integrity_check", -1, &check, nullptr);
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
    // One line for the log.
    for (char& c : found)
        if (c == '\n') c = ' ';
    if (found.size() > 200) found = found.substr(0, 200) + "...";
    return found;
}

bool ToskConnection::repair(const std::string& path, const std::string& damage) {
    MappedFile damaged(path);
    const ToskSalvage::Rows rows = ToskSalvage::readRows(damaged.bytes(), damaged.size());
    const size_t kept = rows.data.size() + rows.grants.size();

    // The salvage is written and synced beside the damaged file first; only
    // a whole one is put in its place.
    const std::string fresh = path + ".new";
    for (const char* suffix : {"", "-journal"}) ::unlink((fresh + suffix).c_str());
    if (!writeFresh(fresh, rows)) {
        engine::logMessage(engine::LogLevel::Error, "toskData: %s is damaged (%s) and no fresh file could be written",
                           path.c_str(), damage.c_str());
        ::unlink(fresh.c_str());
        return false;
    }
    bool already = false;
    const std::string aside = asideName(path, &already);
    if (aside.empty() || (!already && !keepAside(path, aside, damaged))) {
        engine::logMessage(engine::LogLevel::Error, "toskData: %s is damaged (%s) and cannot be kept aside",
                           path.c_str(), damage.c_str());
        ::unlink(fresh.c_str());
        return false;
    }
    // A journal left beside the damaged file belongs to it, not to the fresh
    // one: it goes before the fresh file takes the name.
    for (const char* suffix : kSideFiles) {
        if (fileExists(path + suffix)) std::rename((path + suffix).c_str(), (aside + suffix).c_str());
    }
    syncFolder(path);
    // Rows the damage took need their start values again, even if this run
    // stops right after the salvage.
    if (_onLoss) _onLoss();
    if (std::rename(fresh.c_str(), path.c_str()) != 0) {
        engine::logMessage(engine::LogLevel::Error, "toskData: the salvage of %s cannot be put in place", path.c_str());
        ::unlink(fresh.c_str());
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
    _reads.clear();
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

const std::string* ToskConnection::cachedRead(const std::string& key) const {
    auto found = _reads.find(key);
    return found == _reads.end() ? nullptr : &found->second;
}

void ToskConnection::rememberRead(const std::string& key, const std::string& value) {
    if (_reads.size() >= kMostCachedReads) _reads.clear();
    _reads[key] = value;
}
