// The key/value save store: read-with-default, update-or-insert, LIKE
// matching, duplicate rows, failure paths and the nesting of batches.
#include <sys/stat.h>

#include <fstream>

#include "CoreTestSupport.h"

namespace {

using coretest::CoreTest;

class SaveStoreTest : public CoreTest {};

TEST_F(SaveStoreTest, FirstOpenCreatesTheFileAndTheTable) {
    struct stat info;
    ASSERT_NE(stat(dbFile().c_str(), &info), 0);
    Global* g = Global::getInstance();
    g->openToskSql();
    EXPECT_NE(g->db, nullptr);
    EXPECT_EQ(g->dbPath, dbFile());
    EXPECT_TRUE(g->isExistTableByName("toskData"));
    EXPECT_FALSE(g->isExistTableByName("somethingElse"));
    g->closeToskSql();
    EXPECT_EQ(g->db, nullptr);
    EXPECT_EQ(stat(dbFile().c_str(), &info), 0);
    EXPECT_TRUE(rows().empty());
}

TEST_F(SaveStoreTest, MissingKeyReadsZeroAndAddsNoRow) {
    EXPECT_EQ(read("AggressivityNum4"), "0");
    EXPECT_EQ(Global::getInstance()->dbLastValue, "0");
    EXPECT_EQ(Global::getInstance()->dbResult, 0);
    EXPECT_TRUE(rows().empty()) << "a read makes no row that would hide the key's start value";
    EXPECT_EQ(read("AggressivityNum4"), "0");
    EXPECT_TRUE(rows().empty());
    // The first write inserts the key's one row.
    write("AggressivityNum4", "6");
    EXPECT_EQ(read("AggressivityNum4"), "6");
    using Rows = std::vector<std::pair<std::string, std::string>>;
    EXPECT_EQ(rows(), (Rows{{"AggressivityNum4", "6"}}));
}

TEST_F(SaveStoreTest, WriteInsertsOnceAndThenUpdatesThatRow) {
    write("GameTiLi", "114");
    EXPECT_EQ(read("GameTiLi"), "114");
    write("GameTiLi", "108");
    EXPECT_EQ(read("GameTiLi"), "108");
    using Rows = std::vector<std::pair<std::string, std::string>>;
    EXPECT_EQ(rows(), (Rows{{"GameTiLi", "108"}}));
}

TEST_F(SaveStoreTest, TwoRowsUnderOneKeyReadTheLastAndAreBothUpdated) {
    write("Other", "1");  // creates the file and the table
    ASSERT_NO_FATAL_FAILURE(
        execRaw("insert into toskData values('GameTiLi', '5'); insert into toskData values('GameTiLi', '7');"));
    EXPECT_EQ(read("GameTiLi"), "7");
    write("GameTiLi", "9");
    using Rows = std::vector<std::pair<std::string, std::string>>;
    EXPECT_EQ(rows(), (Rows{{"Other", "1"}, {"GameTiLi", "9"}, {"GameTiLi", "9"}}));
}

TEST_F(SaveStoreTest, ReadsMatchTheKeyAsALikePattern) {
    write("TiLiXFen", "42");
    // The read key is the pattern: its "_" matches any one character and
    // ASCII letters match in any case.
    EXPECT_EQ(read("TiLi_Fen"), "42");
    EXPECT_EQ(read("TILI_FEN"), "42");
    EXPECT_EQ(rows().size(), 1u);
    // The update matches exactly, so this write changes nothing, and its LIKE
    // lookup finds the row, so nothing is inserted either.
    write("TiLi_Fen", "1");
    EXPECT_EQ(read("TiLiXFen"), "42");
    EXPECT_EQ(rows().size(), 1u);
}

// The last value a plain LIKE scan in table order finds, by a connection of
// the test's own; "" when nothing matches.
std::string likeScan(const std::string& file, const std::string& pattern) {
    std::string last;
    sqlite3* db = nullptr;
    sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt* statement = nullptr;
    sqlite3_prepare_v2(db, "select value from toskData where key like ?1 order by rowid", -1, &statement, nullptr);
    sqlite3_bind_text(statement, 1, pattern.c_str(), -1, SQLITE_TRANSIENT);
    while (sqlite3_step(statement) == SQLITE_ROW)
        last = reinterpret_cast<const char*>(sqlite3_column_text(statement, 0));
    sqlite3_finalize(statement);
    sqlite3_close(db);
    return last;
}

TEST_F(SaveStoreTest, ReadsFindWhatAPlainLikeScanFinds) {
    // Stored in this order; the reads below must pick the same last row as a
    // scan of the whole table, whatever the store does to find it faster.
    const char* stored[] = {"TiLi_Fen", "TiLiXFen", "tili_fen", "Game@1",  "GameA1", "_x",
                            "Ax",       "clé",      "CLÉ",      "Key\x7f", "A",      "a_b%c"};
    read("seed");
    int value = 1;
    for (const char* key : stored)
        ASSERT_NO_FATAL_FAILURE(
            execRaw("insert into toskData values('" + std::string(key) + "', '" + std::to_string(value++) + "')"));
    const char* patterns[] = {"TiLi_Fen", "TILIXFEN", "tili?fen", "Game@1", "gamea1", "Game_1",
                              "_x",       "%x",       "ax",       "clé",    "CLé",    "cl_",
                              "Key\x7f",  "a",        "A%",       "a_b%c",  "a\\_b",  "none"};
    for (const char* pattern : patterns) {
        std::string expected = likeScan(dbFile(), pattern);
        if (expected.empty()) expected = "0";
        EXPECT_EQ(read(pattern), expected) << pattern;
    }
}

TEST_F(SaveStoreTest, QuotesAndSqlTextInKeysAndValuesAreJustText) {
    const std::string key = "it's'); drop table toskData; --";
    const std::string value = "a'b\"c";
    write(key, value);
    EXPECT_EQ(read(key), value);
    write("Plain", "3");
    EXPECT_EQ(read("Plain"), "3");
    EXPECT_EQ(rows().size(), 2u);
}

TEST_F(SaveStoreTest, NullCellReadsZero) {
    read("Other");
    ASSERT_NO_FATAL_FAILURE(execRaw("insert into toskData values('GameZhiYin', NULL);"));
    EXPECT_EQ(read("GameZhiYin"), "0");
}

TEST_F(SaveStoreTest, StoreThatCannotBeOpenedReadsZeroAndDropsWrites) {
    // A folder where the database file should be: SQLite cannot open it.
    ASSERT_EQ(mkdir(dbFile().c_str(), 0700), 0);
    fixture.clearLogs();
    Global* g = Global::getInstance();
    g->openToskSql();
    EXPECT_EQ(g->db, nullptr);
    EXPECT_NE(g->dbResult, 0);
    int openFailed = logIndex("open sql failed");
    ASSERT_GE(openFailed, 0);
    EXPECT_EQ(logIndex("sqlite open error: "), openFailed + 1);

    EXPECT_EQ(g->searchDataFromTable("GameTiLi"), "0");
    int searchFailed = logIndex("search table failed", openFailed);
    ASSERT_GT(searchFailed, openFailed);
    EXPECT_EQ(logIndex("sqlite exec search error : ", searchFailed), searchFailed + 1);

    g->setDataValue("GameTiLi", "50");
    EXPECT_EQ(g->searchDataFromTable("GameTiLi"), "0");
    g->closeToskSql();
    EXPECT_EQ(g->getToskBatchDepth(), 0);
}

TEST_F(SaveStoreTest, AFileThatIsNoDatabaseIsSetAsideAndTheStoreStartsAfresh) {
    {
        std::ofstream out(dbFile(), std::ios::binary);
        out << std::string(4096, 'x');
    }
    EXPECT_EQ(read("GameTiLi"), "0");
    write("GameTiLi", "50");
    EXPECT_EQ(read("GameTiLi"), "50");
    EXPECT_TRUE(fixture.logged("kept as " + dbFile() + ".bad"));
    std::ifstream aside(dbFile() + ".bad", std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(aside), {}), std::string(4096, 'x'));
}

TEST_F(SaveStoreTest, ReadOrWriteOutsideABatchActsAsAFailedOpen) {
    write("GameTiLi", "60");
    fixture.clearLogs();
    Global* g = Global::getInstance();
    EXPECT_EQ(g->db, nullptr);
    EXPECT_EQ(g->searchDataFromTable("GameTiLi"), "0");
    EXPECT_TRUE(fixture.logged("search table failed"));
    EXPECT_TRUE(fixture.logged("sqlite exec search error : "));
    g->setDataValue("GameTiLi", "10");
    EXPECT_EQ(read("GameTiLi"), "60");
    EXPECT_EQ(rows().size(), 1u);
}

TEST_F(SaveStoreTest, NestedBatchesCloseAtTheOutermostClose) {
    Global* g = Global::getInstance();
    g->openToskSql();
    g->setDataValue("Outer", "1");
    g->openToskSql();  // a helper opening its own batch inside the caller's
    g->setDataValue("Inner", "2");
    g->closeToskSql();
    // The caller's batch is still open.
    EXPECT_NE(g->db, nullptr);
    EXPECT_EQ(g->getToskBatchDepth(), 1);
    EXPECT_EQ(g->searchDataFromTable("Inner"), "2");
    g->closeToskSql();
    EXPECT_EQ(g->db, nullptr);
    EXPECT_EQ(g->getToskBatchDepth(), 0);

    // An unmatched close leaves the count at 0: the next batch opens and
    // closes normally, and nothing stays open after it.
    g->closeToskSql();
    g->closeToskSql();
    EXPECT_EQ(g->getToskBatchDepth(), 0);
    g->openToskSql();
    EXPECT_NE(g->db, nullptr);
    EXPECT_EQ(g->searchDataFromTable("Outer"), "1");
    g->closeToskSql();
    EXPECT_EQ(g->db, nullptr);
    EXPECT_EQ(g->searchDataFromTable("Outer"), "0");  // outside a batch
}

TEST_F(SaveStoreTest, FollowsTheDataFolderAndAFileReplacedBetweenBatches) {
    write("GameTiLi", "77");
    const std::string first = engine::FileUtils::getInstance()->getWritablePath();
    std::string other = engine::test::makeTempDir("tarvoquest-store-");
    engine::FileUtils::getInstance()->setWritablePath(other);
    EXPECT_EQ(read("GameTiLi"), "0");
    engine::FileUtils::getInstance()->setWritablePath(first);
    EXPECT_EQ(read("GameTiLi"), "77");
    engine::test::removeTree(other);

    // The file removed between batches by someone else: the next batch that
    // needs the file (a write, a read not given since the last write) starts
    // a new store.
    ASSERT_EQ(std::remove(dbFile().c_str()), 0);
    EXPECT_EQ(read("TiLi_Fen"), "0");
    struct stat info;
    EXPECT_EQ(stat(dbFile().c_str(), &info), 0);
    EXPECT_EQ(read("GameTiLi"), "0");
    write("Other", "2");
    EXPECT_EQ(rowMap(), (std::map<std::string, std::string>{{"Other", "2"}}));
}

TEST_F(SaveStoreTest, TransactionGroupsWritesAndIsCommittedByTheOutermostClose) {
    Global* g = Global::getInstance();
    g->openToskSql();
    EXPECT_TRUE(g->beginToskTransaction());
    g->setDataValue("A", "1");
    g->setDataValue("B", "2");
    // Not visible to another connection before the commit.
    g->openToskSql();
    g->closeToskSql();
    EXPECT_TRUE(rows().empty());
    g->closeToskSql();  // left open by the batch: committed here
    EXPECT_EQ(rowMap(), (std::map<std::string, std::string>{{"A", "1"}, {"B", "2"}}));
}

}  // namespace
