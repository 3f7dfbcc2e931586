// The physical SQLite connection behind the key/value save store. The store
// opens and closes a "batch" many times a second (the stamina clock, some
// screens every frame); keeping one connection and its prepared statements
// alive between batches makes a batch cost a few statement steps instead of a
// file open and a schema read. The connection is reopened whenever the data
// folder changes or the file at that path is not the one that was opened
// (deleted or replaced: the store checks when a batch first needs SQLite).
//
// Each time the file is opened anew it is checked (its header, then PRAGMA
// integrity_check: quick_check misses damage that only a write meets, such
// as a broken index). A damaged file is replaced by a fresh one holding
// every row that can still be read from its pages (ToskSalvage.h), and kept
// beside it as "toskData.tz.bad"; a file of which nothing can be read is set
// aside the same way and the store starts empty. The fresh file is written and synced
// under another name and then renamed over the damaged one, so a stop at any
// moment leaves either the damaged file (salvaged again at the next start)
// or the whole salvage. When the store is expected to exist (the first run is
// done), an empty file counts as damage and is set aside the same way, and a
// missing one is reported; both start a store that gets its start values.
//
// The connection also keeps the results of the store's reads (the store
// layer's read cache, SaveStore.cpp): the store's every write forgets them, and
// they go with the connection when it closes or opens another file.
#pragma once

#include <sys/types.h>

#include <functional>
#include <string>
#include <unordered_map>

struct sqlite3;
struct sqlite3_stmt;

class ToskConnection {
public:
    // The table of grants recorded but not yet written to the preferences
    // (SaveGrant.h); a salvage keeps its rows too.
    static constexpr const char* kGrantTableSql =
        "create table if not exists toskGrant(id integer, key text, value text)";

    ToskConnection() = default;
    ~ToskConnection();
    ToskConnection(const ToskConnection&) = delete;
    ToskConnection& operator=(const ToskConnection&) = delete;

    // Opens the database at `path` (creating the file when missing), or keeps
    // the connection already open on that very file. `storeExpected`: the
    // file should be there with the store in it (see above). Returns the
    // SQLite result code; on failure `error` gets the connection's message
    // and the handle has been closed again.
    int open(const std::string& path, bool storeExpected, std::string* error);
    // Whether the connection is open on `path` (no look at the file).
    bool isOpenOn(const std::string& path) const { return _db && path == _path; }
    // Whether the connection is open on `path` and the file there is still
    // the one it opened (not deleted or replaced since).
    bool isSameFile(const std::string& path) const;
    // Finalizes the statements and closes the handle.
    void close();
    // Whether open() has opened the file anew (not kept the connection) since
    // the last call; cleared by the call.
    bool takeFreshOpen();
    // Whether an open has replaced a damaged file since the last call;
    // cleared by the call.
    bool takeRepaired();
    sqlite3* handle() const { return _db; }
    // Called when rows are lost: before a salvage takes the damaged file's
    // name, and when an expected store is empty or missing.
    void setLossHandler(std::function<void()> handler) { _onLoss = std::move(handler); }
    // Whether the lookup index has been made sure of on this connection.
    bool hasKeyIndex() const { return _hasKeyIndex; }
    void setHasKeyIndex(bool made) { _hasKeyIndex = made; }

    // The statement for `sql`, prepared once per connection, reset and with
    // its bindings cleared. Null on failure, with the code in `rc` and the
    // message in `error`.
    sqlite3_stmt* prepared(const char* sql, int* rc, std::string* error);

    // The read cache: the value a read of `key` gave, while nothing has been
    // written since.
    const std::string* cachedRead(const std::string& key) const;
    void rememberRead(const std::string& key, const std::string& value);
    void forgetReads() { _reads.clear(); }

private:
    int openHandle(const std::string& path, std::string* error);
    // An empty or missing file where the store is expected: reported, an
    // empty one set aside. True when it was so.
    bool lost(const std::string& path);
    // What integrity_check finds wrong with the open file; empty when it is sound
    // (or cannot be read for a reason that is not damage, such as a lock).
    std::string damage();
    // Replaces the damaged file at `path` by its salvage; false when that
    // could not be done (the damaged file then stays in use).
    bool repair(const std::string& path, const std::string& damage);

    sqlite3* _db = nullptr;
    std::string _path;
    dev_t _device = 0;
    ino_t _inode = 0;
    bool _hasKeyIndex = false;
    bool _freshOpen = false;
    bool _repaired = false;
    std::unordered_map<std::string, sqlite3_stmt*> _statements;
    std::unordered_map<std::string, std::string> _reads;
    std::function<void()> _onLoss;
};
