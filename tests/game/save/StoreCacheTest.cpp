// The store's read cache: repeated reads touch no file, and every read gives
// what a fresh store reading the disk gives, after a write (of the key or of
// another key its pattern matches), a failed write, a failed commit, a grant,
// a failed grant, a salvage and a change of data folder.
#include <sqlite3.h>
#include <sys/stat.h>

#include <fstream>
#include <sstream>

#include "PX_uiLayer/SaveGrant.h"
#include "SaveTestSupport.h"

namespace {

using savetest::Fault;
using savetest::SaveTest;

class StoreCacheTest : public SaveTest {
protected:
    void SetUp() override {
        SaveTest::SetUp();
        useFolder("cache");
        boot();
    }
    // A batch around one read.
    static std::string read(const std::string& key) { return battletest::readStore(key); }
    // The value a store opened afresh reads from the disk.
    std::string onDisk(const std::string& key) {
        restartStores();
        return read(key);
    }
};

TEST_F(StoreCacheTest, RepeatedReadsTouchNoFileAndGiveWhatTheDiskHolds) {
    battletest::writeStore("TiLiXFen", "42");
    const char* keys[] = {"GameTiLi", "Game_CiTieNum", "LevelNum_", "levelnum3", "TiLi_Fen", "NoSuchKey", "%Guan49"};
    std::vector<std::string> first;
    for (const char* key : keys) first.push_back(read(key));
    savetest::takeFileAccesses();
    for (int frame = 0; frame < 100; ++frame) {
        Global* global = Global::getInstance();
        global->openToskSql();
        for (size_t k = 0; k < std::size(keys); ++k) EXPECT_EQ(global->searchDataFromTable(keys[k]), first[k]);
        EXPECT_EQ(global->dbResult, SQLITE_OK);
        global->closeToskSql();
    }
    EXPECT_EQ(savetest::takeFileAccesses(), 0) << "kept reads need no file";
    for (size_t k = 0; k < std::size(keys); ++k) EXPECT_EQ(onDisk(keys[k]), first[k]) << keys[k];
    EXPECT_EQ(first[0], "120");
    EXPECT_EQ(first[4], "42");
    EXPECT_EQ(first[5], "0");
}

TEST_F(StoreCacheTest, AWriteIsSeenByEveryReadItChanges) {
    EXPECT_EQ(read("TiLi_Fen"), "0");
    EXPECT_EQ(read("GameTiLi"), "120");
    battletest::writeStore("TiLiXFen", "42");  // a key the kept pattern matches
    EXPECT_EQ(read("TiLi_Fen"), "42");
    battletest::writeStore("GameTiLi", "77");
    EXPECT_EQ(read("GameTiLi"), "77");
    EXPECT_EQ(read("gametili"), "77");
    EXPECT_EQ(onDisk("GameTiLi"), "77");
}

TEST_F(StoreCacheTest, AFailedWriteOrCommitLeavesTheReadsAtWhatReachedTheDisk) {
    EXPECT_EQ(read("GameTiLi"), "120");
    // One write on a full disk.
    savetest::armFault(Fault::DiskFull, 1);
    battletest::writeStore("GameTiLi", "5");
    savetest::disarmFault();
    EXPECT_EQ(read("GameTiLi"), "120");
    EXPECT_EQ(onDisk("GameTiLi"), "120");

    // A transaction whose commit fails: its writes were read inside it.
    EXPECT_EQ(read("GameTiLi"), "120");
    Global* global = Global::getInstance();
    global->openToskSql();
    ASSERT_TRUE(global->beginToskTransaction());
    global->setDataValue("GameTiLi", "7");
    global->setDataValue("Game_CiTieNum", "9");
    EXPECT_EQ(global->searchDataFromTable("GameTiLi"), "7");
    EXPECT_EQ(global->searchDataFromTable("Game_CiTieNum"), "9");
    savetest::armFault(Fault::DiskFull, 1);
    EXPECT_FALSE(global->commitToskTransaction());
    savetest::disarmFault();
    EXPECT_EQ(global->searchDataFromTable("GameTiLi"), "120");
    global->closeToskSql();
    EXPECT_EQ(read("GameTiLi"), "120");
    EXPECT_EQ(read("Game_CiTieNum"), "1");
    EXPECT_EQ(onDisk("Game_CiTieNum"), "1");
}

TEST_F(StoreCacheTest, AGrantIsSeenAndAFailedOneIsNot) {
    EXPECT_EQ(read("Game_HongBaoNum"), "3");
    ASSERT_TRUE(SaveGrant().addData("Game_HongBaoNum", 2).setData("GameTiLi", 100).commit());
    EXPECT_EQ(read("Game_HongBaoNum"), "5");
    EXPECT_EQ(read("GameTiLi"), "100");
    savetest::armFault(Fault::DiskFull, 1);
    EXPECT_FALSE(SaveGrant().addData("Game_HongBaoNum", 2).setData("GameTiLi", 1).commit());
    savetest::disarmFault();
    EXPECT_EQ(read("Game_HongBaoNum"), "5");
    EXPECT_EQ(read("GameTiLi"), "100");
    EXPECT_EQ(onDisk("Game_HongBaoNum"), "5");
}

TEST_F(StoreCacheTest, ASalvageOrAnotherDataFolderIsReadAfresh) {
    battletest::writeStore("GameTiLi", "66");
    EXPECT_EQ(read("GameTiLi"), "66");
    // The file damaged between two runs: the next run reads its salvage.
    restartStores();
    const std::string file = folder() + "toskData.tz";
    std::string bytes;
    {
        std::ifstream in(file, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        bytes = text.str();
    }
    for (size_t i = 0; i < 100; ++i) bytes[i] = 'x';  // the file header
    {
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        out << bytes;
    }
    fixture.clearLogs();
    EXPECT_EQ(read("GameTiLi"), "66");
    EXPECT_TRUE(fixture.logged("kept as " + file + ".bad"));
    battletest::writeStore("GameTiLi", "65");
    EXPECT_EQ(read("GameTiLi"), "65");

    // Another data folder has another store, and the first one keeps its own.
    const std::string first = folder();
    const std::string other = first.substr(0, first.size() - 1) + "-other/";
    ASSERT_EQ(::mkdir(other.c_str(), 0700), 0);
    engine::FileUtils::getInstance()->setWritablePath(other);
    EXPECT_EQ(read("GameTiLi"), "0");
    battletest::writeStore("GameTiLi", "3");
    engine::FileUtils::getInstance()->setWritablePath(first);
    EXPECT_EQ(read("GameTiLi"), "65");
}

}  // namespace
