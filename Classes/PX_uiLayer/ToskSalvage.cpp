#include "PX_uiLayer/ToskSalvage.h"

#include <algorithm>
#include <cstring>
#include <map>

namespace ToskSalvage {
namespace {

// Page kinds (the first byte of a b-tree page's header).
constexpr unsigned char kTableInterior = 0x05;
constexpr unsigned char kTableLeaf = 0x0D;
constexpr size_t kFileHeader = 100;
// More columns than any table of the store (or the schema) has.
constexpr size_t kMostColumns = 8;
const char kMagic[] = "SQLite format 3";

uint32_t be16(const unsigned char* p) {
    return static_cast<uint32_t>(p[0]) << 8 | p[1];
}
uint32_t be32(const unsigned char* p) {
    return static_cast<uint32_t>(p[0]) << 24 | static_cast<uint32_t>(p[1]) << 16 | static_cast<uint32_t>(p[2]) << 8 |
           p[3];
}

// A varint of the file format: 1 to 9 bytes, big-endian, seven bits a byte
// with the high bit set on all but the last, the ninth byte whole. False when
// it runs past `end`.
bool varint(const unsigned char** at, const unsigned char* end, uint64_t* value) {
    const unsigned char* p = *at;
    uint64_t v = 0;
    for (int i = 0; i < 9; ++i) {
        if (p >= end) return false;
        unsigned char byte = *p++;
        if (i == 8) {
            v = (v << 8) | byte;
            break;
        }
        v = (v << 7) | (byte & 0x7F);
        if (!(byte & 0x80)) break;
    }
    *at = p;
    *value = v;
    return true;
}

// The bytes of a record column of serial type `type`; -1 for the reserved types.
int64_t columnBytes(uint64_t type) {
    static const int kFixed[] = {0, 1, 2, 3, 4, 6, 8, 8, 0, 0, -1, -1};
    if (type < 12) return kFixed[type];
    return static_cast<int64_t>((type - 12) / 2);
}

bool decodeRecord(const std::string& payload, Row* row) {
    const unsigned char* begin = reinterpret_cast<const unsigned char*>(payload.data());
    const unsigned char* end = begin + payload.size();
    const unsigned char* p = begin;
    uint64_t headerSize = 0;
    if (!varint(&p, end, &headerSize) || headerSize < static_cast<uint64_t>(p - begin) || headerSize > payload.size())
        return false;
    const unsigned char* headerEnd = begin + headerSize;
    std::vector<uint64_t> types;
    uint64_t body = 0;
    while (p < headerEnd) {
        uint64_t type = 0;
        if (!varint(&p, headerEnd, &type) || types.size() >= kMostColumns) return false;
        int64_t bytes = columnBytes(type);
        if (bytes < 0) return false;
        body += static_cast<uint64_t>(bytes);
        if (body > payload.size()) return false;
        types.push_back(type);
    }
    if (p != headerEnd || headerSize + body != payload.size()) return false;

    row->cells.clear();
    const unsigned char* data = headerEnd;
    for (uint64_t type : types) {
        Value value;
        const size_t bytes = static_cast<size_t>(columnBytes(type));
        if (type >= 1 && type <= 6) {
            // Big-endian two's complement of 1, 2, 3, 4, 6 or 8 bytes.
            uint64_t bits = (data[0] & 0x80) ? ~uint64_t{0} : 0;
            for (size_t i = 0; i < bytes; ++i) bits = (bits << 8) | data[i];
            value.kind = Value::Kind::Integer;
            value.integer = static_cast<int64_t>(bits);
        } else if (type == 7) {
            uint64_t bits = 0;
            for (size_t i = 0; i < 8; ++i) bits = (bits << 8) | data[i];
            value.kind = Value::Kind::Real;
            std::memcpy(&value.real, &bits, sizeof bits);
        } else if (type == 8 || type == 9) {
            value.kind = Value::Kind::Integer;
            value.integer = type == 9 ? 1 : 0;
        } else if (type >= 12) {
            value.kind = (type & 1) ? Value::Kind::Text : Value::Kind::Blob;
            value.bytes.assign(reinterpret_cast<const char*>(data), bytes);
            // A zero byte in a text is what a cut or zeroed page leaves.
            if (value.kind == Value::Kind::Text && std::memchr(data, 0, bytes)) return false;
        }
        data += bytes;
        row->cells.push_back(std::move(value));
    }
    return true;
}

bool isText(const Value& v) {
    return v.kind == Value::Kind::Text;
}

// The shapes of the store's rows, for rows found outside their table's b-tree.
bool isDataRow(const Row& row) {
    return row.cells.size() == 2 && isText(row.cells[0]);
}
bool isGrantRow(const Row& row) {
    return row.cells.size() == 3 && row.cells[0].kind == Value::Kind::Integer && isText(row.cells[1]) &&
           (row.cells[2].kind == Value::Kind::Integer || isText(row.cells[2]));
}

class Reader {
public:
    Reader(const unsigned char* file, size_t size) : _file(file), _size(size) {}

    Rows read() {
        Rows rows;
        choosePageSize();
        rows.pages = _pageCount;
        if (_pageCount == 0) return rows;
        _state.assign(_pageCount + 1, kUnseen);
        _overflowUsed.assign(_pageCount + 1, false);
        // The page holding the byte at 1 GiB is never used by SQLite.
        const uint64_t lockPage = (uint64_t{1} << 30) / _pageSize + 1;
        if (lockPage <= _pageCount) _state[lockPage] = kFree;

        std::vector<Row> schema;
        walkTree(1, [&](std::vector<Row>& found, bool) {
            for (Row& row : found) schema.push_back(std::move(row));
        });
        uint32_t dataRoot = 0, grantRoot = 0;
        for (const Row& entry : schema) {
            if (entry.cells.size() != 5 || !isText(entry.cells[0]) || entry.cells[0].bytes != "table" ||
                !isText(entry.cells[1]) || entry.cells[3].kind != Value::Kind::Integer)
                continue;
            const int64_t root = entry.cells[3].integer;
            if (root < 2 || root > static_cast<int64_t>(_pageCount)) continue;
            if (entry.cells[1].bytes == "toskData") dataRoot = static_cast<uint32_t>(root);
            if (entry.cells[1].bytes == "toskGrant") grantRoot = static_cast<uint32_t>(root);
        }

        // A row found twice (a rowid garbled on a damaged page, a stale copy)
        // is taken from the better place: a sound page over a damaged one,
        // then its table's b-tree over the scan of the file.
        std::map<int64_t, std::pair<int, Row>> data, grants;
        auto keep = [](std::map<int64_t, std::pair<int, Row>>* table, Row& row, int rank) {
            auto found = table->find(row.rowid);
            if (found == table->end()) {
                table->emplace(row.rowid, std::make_pair(rank, std::move(row)));
            } else if (rank < found->second.first) {
                found->second = std::make_pair(rank, std::move(row));
            }
        };
        if (dataRoot) {
            walkTree(dataRoot, [&](std::vector<Row>& found, bool sound) {
                for (Row& row : found)
                    if (row.cells.size() == 2) keep(&data, row, sound ? 0 : 2);
            });
        }
        if (grantRoot) {
            walkTree(grantRoot, [&](std::vector<Row>& found, bool sound) {
                for (Row& row : found)
                    if (row.cells.size() == 3) keep(&grants, row, sound ? 0 : 2);
            });
        }
        if (_headerSound) markFreeList();
        // Leaves no sound b-tree reached: under a damaged interior page, or
        // of a table whose schema entry is lost.
        std::vector<Row> found;
        for (uint32_t page = 2; page <= _pageCount; ++page) {
            if (_state[page] != kUnseen) continue;
            found.clear();
            const int rank = readLeaf(page, &found) ? 1 : 3;
            for (Row& row : found) {
                if (isDataRow(row)) {
                    keep(&data, row, rank);
                } else if (isGrantRow(row)) {
                    keep(&grants, row, rank);
                }
            }
        }
        for (auto& entry : data) rows.data.push_back(std::move(entry.second.second));
        for (auto& entry : grants) rows.grants.push_back(std::move(entry.second.second));
        return rows;
    }

private:
    enum : unsigned char { kUnseen, kTree, kFree };

    const unsigned char* page(uint32_t number) const { return _file + static_cast<size_t>(number - 1) * _pageSize; }
    size_t headerOffset(uint32_t number) const { return number == 1 ? kFileHeader : 0; }

    // The page size from the header when it names one and no other size
    // finds more sound table pages in the file; otherwise the size that does.
    void choosePageSize() {
        uint32_t named = 0;
        unsigned reserved = 0;
        if (_size >= kFileHeader && std::memcmp(_file, kMagic, sizeof kMagic) == 0) {
            named = be16(_file + 16);
            if (named == 1) named = 65536;
            reserved = _file[20];
            if (named < 512 || named > 65536 || (named & (named - 1)) || named - reserved < 480) named = 0;
        }
        size_t best = named ? soundPages(named, reserved) : 0;
        _headerSound = named != 0;
        _pageSize = named;
        _usable = named - reserved;
        // Any size without reserved bytes (the store has none) that finds more.
        for (uint32_t size = 512; size <= 65536; size *= 2) {
            if (size == named && reserved == 0) continue;
            const size_t sound = soundPages(size, 0);
            if (sound > best) {
                best = sound;
                _pageSize = size;
                _usable = size;
                _headerSound = false;
            }
        }
        _pageCount = _pageSize ? static_cast<uint32_t>(std::min<size_t>(_size / _pageSize, UINT32_MAX - 1)) : 0;
    }

    // How many pages of the file read as sound table b-tree pages at this size.
    size_t soundPages(uint32_t size, unsigned reserved) const {
        size_t sound = 0;
        for (size_t offset = size; offset + size <= _size; offset += size)
            sound += looksLikeTablePage(_file + offset, 0, size - reserved);
        return sound;
    }

    // A table page (its b-tree header `header` bytes into it) whose cells and
    // free blocks fit the page and whose content area ends at the end of the
    // usable space, as SQLite lays it out.
    static bool looksLikeTablePage(const unsigned char* base, uint32_t header, uint32_t usable) {
        const unsigned char* p = base + header;
        const bool leaf = p[0] == kTableLeaf;
        if (!leaf && p[0] != kTableInterior) return false;
        const uint32_t cells = be16(p + 3);
        const uint32_t pointers = header + (leaf ? 8 : 12);
        const uint32_t arrayEnd = pointers + 2 * cells;
        uint32_t content = be16(p + 5);
        if (content == 0) content = 65536;
        if (arrayEnd > usable || content > usable || content < arrayEnd || p[7] > 60) return false;
        uint32_t last = content;  // the furthest end of a cell or free block
        for (uint32_t i = 0; i < cells; ++i) {
            const uint32_t offset = be16(base + pointers + 2 * i);
            if (offset < content || offset >= usable) return false;
            const unsigned char* at = base + offset;
            const unsigned char* end = base + usable;
            uint64_t size = 0, rowid = 0;
            uint64_t cellEnd = 0;
            if (leaf) {
                if (!varint(&at, end, &size) || !varint(&at, end, &rowid)) return false;
                const uint64_t local = localBytes(size, usable);
                cellEnd = static_cast<uint64_t>(at - base) + local + (local < size ? 4 : 0);
            } else {
                if (usable - offset < 4) return false;
                at += 4;
                if (!varint(&at, end, &rowid)) return false;
                cellEnd = static_cast<uint64_t>(at - base);
            }
            if (cellEnd > usable) return false;
            last = std::max(last, static_cast<uint32_t>(cellEnd));
        }
        for (uint32_t block = be16(p + 1), n = 0; block != 0; block = be16(base + block), ++n) {
            if (block < content || block + 4 > usable || n > usable / 4) return false;
            const uint32_t blockEnd = block + be16(base + block + 2);
            if (blockEnd > usable) return false;
            last = std::max(last, blockEnd);
        }
        return last + 3 >= usable;
    }

    // The bytes of a table leaf cell's payload of `size` bytes kept on its page.
    static uint64_t localBytes(uint64_t size, uint32_t usable) {
        const uint64_t most = usable - 35;
        if (size <= most) return size;
        const uint64_t least = (static_cast<uint64_t>(usable - 12) * 32 / 255) - 23;
        const uint64_t kept = least + (size - least) % (usable - 4);
        return kept <= most ? kept : least;
    }

    // The pages on the free list (they may hold stale copies of rows), when
    // the list reads whole: as many pages as the header counts, none of them
    // a page of a sound b-tree. A damaged list is not used at all.
    void markFreeList() {
        std::vector<uint32_t> free;
        const uint32_t count = be32(_file + 36);
        if (count == 0 || count >= _pageCount) return;
        std::vector<bool> listed(_pageCount + 1, false);
        auto add = [&](uint32_t number) {
            if (number < 2 || number > _pageCount || listed[number] || _state[number] != kUnseen) return false;
            listed[number] = true;
            free.push_back(number);
            return true;
        };
        for (uint32_t trunk = be32(_file + 32); trunk != 0;) {
            if (!add(trunk) || free.size() > count) return;
            const unsigned char* p = page(trunk);
            const uint32_t leaves = be32(p + 4);
            if (leaves > _usable / 4 - 2) return;
            for (uint32_t i = 0; i < leaves; ++i)
                if (!add(be32(p + 8 + 4 * i))) return;
            trunk = be32(p);
        }
        if (free.size() != count) return;
        for (uint32_t number : free) _state[number] = kFree;
    }

    // The rows of the table b-tree at `root`, leaf by leaf (with whether the
    // leaf read as sound), as far as its pages are table pages; every page
    // reached is marked as the tree's.
    template <class Take>
    void walkTree(uint32_t root, Take take) {
        std::vector<uint32_t> pending{root};
        std::vector<Row> found;
        while (!pending.empty()) {
            const uint32_t number = pending.back();
            pending.pop_back();
            if (number < 1 || number > _pageCount || _state[number] != kUnseen) continue;
            const unsigned char* base = page(number);
            const uint32_t header = headerOffset(number);
            // A page of the tree that is not one any more: its rows, or the
            // leaves under it, are looked for by the scan of the file.
            if (!looksLikeTablePage(base, header, _usable)) continue;
            _state[number] = kTree;
            const unsigned char* p = base + header;
            if (p[0] == kTableLeaf) {
                found.clear();
                const bool sound = readCells(number, &found);
                take(found, sound);
                continue;
            }
            const uint32_t cells = be16(p + 3);
            pending.push_back(be32(p + 8));
            for (uint32_t i = cells; i-- > 0;) pending.push_back(be32(base + be16(p + 12 + 2 * i)));
        }
    }

    // The rows of a table leaf page that no sound b-tree reached.
    bool readLeaf(uint32_t number, std::vector<Row>* rows) {
        const unsigned char* p = page(number);
        if (p[0] != kTableLeaf || 8 + 2 * be16(p + 3) > _usable) return false;
        return readCells(number, rows);
    }

    // The rows of the cells that decode whole; true when every cell did and
    // their rowids rise from cell to cell, as on a sound page.
    bool readCells(uint32_t number, std::vector<Row>* rows) {
        const unsigned char* base = page(number);
        const unsigned char* p = base + headerOffset(number);
        const unsigned char* end = base + _usable;
        const uint32_t cells = be16(p + 3);
        if (p + 8 + 2 * cells > end) return false;
        bool sound = true;
        for (uint32_t i = 0; i < cells; ++i) {
            const uint32_t offset = be16(p + 8 + 2 * i);
            Row row;
            if (offset < headerOffset(number) + 8 + 2 * cells || offset >= _usable ||
                !readCell(base + offset, end, &row)) {
                sound = false;
                continue;
            }
            if (!rows->empty() && row.rowid <= rows->back().rowid) sound = false;
            rows->push_back(std::move(row));
        }
        return sound;
    }

    bool readCell(const unsigned char* at, const unsigned char* end, Row* row) {
        uint64_t size = 0, rowid = 0;
        if (!varint(&at, end, &size) || !varint(&at, end, &rowid)) return false;
        // No payload is larger than the pages of the file can hold.
        if (size > static_cast<uint64_t>(_pageCount) * _usable) return false;
        const uint64_t local = localBytes(size, _usable);
        if (local > static_cast<uint64_t>(end - at) || (local < size && local + 4 > static_cast<uint64_t>(end - at)))
            return false;
        std::string payload(reinterpret_cast<const char*>(at), static_cast<size_t>(local));
        if (local < size) {
            // The rest in a chain of overflow pages, each used by one cell only.
            uint32_t next = be32(at + local);
            uint64_t left = size - local;
            while (left > 0) {
                if (next < 2 || next > _pageCount || _overflowUsed[next] || _state[next] != kUnseen) return false;
                _overflowUsed[next] = true;
                const unsigned char* overflow = page(next);
                const uint64_t take = std::min<uint64_t>(left, _usable - 4);
                payload.append(reinterpret_cast<const char*>(overflow + 4), static_cast<size_t>(take));
                left -= take;
                next = be32(overflow);
            }
        }
        row->rowid = static_cast<int64_t>(rowid);
        return decodeRecord(payload, row);
    }

    const unsigned char* _file;
    size_t _size;
    uint32_t _pageSize = 0;
    uint32_t _usable = 0;
    uint32_t _pageCount = 0;
    bool _headerSound = false;
    std::vector<unsigned char> _state;
    std::vector<bool> _overflowUsed;
};

}  // namespace

Rows readRows(const unsigned char* file, size_t size) {
    if (!file || size == 0) return Rows();
    return Reader(file, size).read();
}

}  // namespace ToskSalvage
