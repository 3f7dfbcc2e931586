// Reads the rows that can still be read from a damaged SQLite file of the
// save store, straight from its pages (the documented SQLite file format),
// without SQLite: a damaged page loses only the rows stored on it, whichever
// page it is (the file header, the schema, an interior page of a table's
// b-tree or one of its leaves).
//
// The tables are walked from their root pages as far as the pages are sound.
// Every other table leaf page of the file that is not on the free list is
// read as well, and its rows are given to a table by their shape (two columns
// with a text key: "toskData"; three with an integer and a text key:
// "toskGrant"), so rows under a damaged interior page are still found. A row
// found twice (a rowid garbled on a damaged page, a stale copy) is taken from
// a sound page over a damaged one, then from its table's b-tree over the scan. A cell that does not decode as a whole
// (bad sizes, a broken overflow chain, a text holding a zero byte, which no value of the store has) is lost, not kept
// half.
//
// Every page is read at most a few times and every overflow page belongs to
// one cell at most, so the time is linear in the file's size.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace ToskSalvage {

struct Value {
    enum class Kind { Null, Integer, Real, Text, Blob };
    Kind kind = Kind::Null;
    int64_t integer = 0;
    double real = 0.0;
    std::string bytes;  // text or blob
};

struct Row {
    int64_t rowid = 0;
    std::vector<Value> cells;
};

struct Rows {
    std::vector<Row> data;    // toskData(key, value), by rowid
    std::vector<Row> grants;  // toskGrant(id, key, value), by rowid
    size_t pages = 0;         // the pages of the file, as the reader counted them
};

// The readable rows of the file's bytes.
Rows readRows(const unsigned char* file, size_t size);

}  // namespace ToskSalvage
