// The physical SQLite connection behind the key/value save store. The store
// opens and closes a "batch" many times a second (the stamina clock, some
// screens every frame); keeping one connection and its prepared statements
// alive between batches makes a batch cost a few statement steps instead of a
// file open and a schema read. The connection is reopened whenever the data
// folder changes or the file at that path is not the one that was opened
// (deleted or replaced), so nothing of the store outlives its file.
#pragma once

#include <sys/types.h>

#include <string>
#include <unordered_map>

struct sqlite3;
struct sqlite3_stmt;

class ToskConnection {
public:
    ToskConnection() = default;
    ~ToskConnection();
    ToskConnection(const ToskConnection&) = delete;
    ToskConnection& operator=(const ToskConnection&) = delete;

    // Opens the database at `path` (creating the file when missing), or keeps
    // the connection already open on that very file. Returns the SQLite result
    // code; on failure `error` gets the connection's message and the handle
    // has been closed again.
    int open(const std::string& path, std::string* error);
    // Finalizes the statements and closes the handle.
    void close();
    sqlite3* handle() const { return _db; }
    // Whether the lookup index has been made sure of on this connection.
    bool hasKeyIndex() const { return _hasKeyIndex; }
    void setHasKeyIndex(bool made) { _hasKeyIndex = made; }

    // The statement for `sql`, prepared once per connection, reset and with
    // its bindings cleared. Null on failure, with the code in `rc` and the
    // message in `error`.
    sqlite3_stmt* prepared(const char* sql, int* rc, std::string* error);

private:
    bool isSameFile(const std::string& path) const;

    sqlite3* _db = nullptr;
    std::string _path;
    dev_t _device = 0;
    ino_t _inode = 0;
    bool _hasKeyIndex = false;
    std::unordered_map<std::string, sqlite3_stmt*> _statements;
};
