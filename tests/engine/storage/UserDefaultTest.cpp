// The preferences store: values survive a restart, damaged files are kept
// aside and reported, writes are atomic, any key round-trips.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <tinyxml2.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "Fixture.h"
#include "base/Log.h"
#include "storage/UserDefault.h"

namespace {

using engine::UserDefault;

// Checks the preferences store by writing through UserDefault, dropping the singleton and opening
// it again, so that what is read back came from the file and not from memory. The fixture's data
// directory holds the store, and reopen() forces the reload. Between a write and a reopen the
// tests also change the files by hand: the store itself, the .tmp of an unfinished write, and the
// .bad copies of damaged stores. Then they look at the values, the disk and the fixture's log. A
// directory in the place of the .tmp file makes a write fail.
bool exists(const std::string& path) {
    struct stat st;
    return ::stat(path.c_str(), &st) == 0;
}

// Binary mode keeps carriage returns and zero bytes as they are, so results can be compared byte
// for byte. A file that cannot be opened reads as an empty string.
std::string readAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// The stream closes on return, so the bytes are in the file before the next reopen(). The data
// goes out by its length, zero bytes included.
void writeAll(const std::string& path, const std::string& data) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << data;
}

class UserDefaultTest : public ::testing::Test {
protected:
    // The singleton outlives a test, so it is dropped on both sides. The fixture member is built
    // before SetUp() runs, and the first getInstance() of a test then opens the store in that
    // fixture's directory.
    void SetUp() override { UserDefault::reset(); }
    void TearDown() override { UserDefault::reset(); }

    std::string store() const { return _fixture.dataDir() + "/UserDefault.xml"; }
    // Stands for a restart of the program. Go on with the returned pointer, not with one taken
    // before the call.
    UserDefault* reopen() {
        UserDefault::reset();
        return UserDefault::getInstance();
    }
    bool warned(const std::string& fragment) const { return _fixture.logged(fragment); }
    // Looks through everything logged since the last clearLogs(), so one line that names
    // UserDefault makes it false for the rest of the test.
    bool quiet() const { return !_fixture.logged("UserDefault"); }
    void clearLogs() { _fixture.clearLogs(); }
    void removeFiles() {
        // The empty suffix is the store itself. Names that do not exist are skipped, as the result
        // of unlink is ignored. A directory is not removed this way, which is why the tests that
        // make one call rmdir.
        for (const char* suffix : {"", ".tmp", ".bad", ".1.bad"}) ::unlink((store() + suffix).c_str());
    }

    engine::test::Fixture _fixture;
};

TEST_F(UserDefaultTest, ValuesSurviveRestartInThePlainXmlFormat) {
    UserDefault* ud = UserDefault::getInstance();
    EXPECT_EQ(ud->getFilePath(), store());
    ud->setIntegerForKey("gold", 1250);
    ud->setIntegerForKey("debt", -7);
    ud->setBoolForKey("musicOn", true);
    ud->setBoolForKey("firstRun", false);
    ud->setFloatForKey("volume", 0.35f);
    ud->setStringForKey("name", "Li <Wei> & \"co\"");
    ud->setIntegerForKey("gold", 1300);  // overwrite

    ud = reopen();
    EXPECT_EQ(ud->getIntegerForKey("gold"), 1300);
    EXPECT_EQ(ud->getIntegerForKey("debt"), -7);
    EXPECT_TRUE(ud->getBoolForKey("musicOn"));
    // The default is the opposite of the stored value, so false can only have come from the file.
    EXPECT_FALSE(ud->getBoolForKey("firstRun", true));
    // An exact comparison: the text in the file must carry enough digits to give back the same
    // float.
    EXPECT_EQ(ud->getFloatForKey("volume"), 0.35f);
    EXPECT_EQ(ud->getStringForKey("name"), "Li <Wei> & \"co\"");

    // One element per key under the root, the value as its text.
    tinyxml2::XMLDocument doc;
    ASSERT_EQ(doc.LoadFile(store().c_str()), tinyxml2::XML_SUCCESS);
    ASSERT_NE(doc.RootElement(), nullptr);
    const tinyxml2::XMLElement* gold = doc.RootElement()->FirstChildElement("gold");
    ASSERT_NE(gold, nullptr);
    EXPECT_STREQ(gold->GetText(), "1300");
    EXPECT_STREQ(doc.RootElement()->FirstChildElement("musicOn")->GetText(), "true");
    int elements = 0;
    for (auto* e = doc.RootElement()->FirstChildElement(); e; e = e->NextSiblingElement()) ++elements;
    // Seven writes but six keys, as gold was set twice; a seventh element would mean that an
    // overwrite adds an entry.
    EXPECT_EQ(elements, 6);

    // A file written by hand (or by an older build) in the same format reads too.
    writeAll(store(),
             "<?xml version=\"1.0\"?>\n<userDefaultRoot><gem>42</gem><sound>false</sound>"
             "<vip>1</vip></userDefaultRoot>");
    ud = reopen();
    EXPECT_EQ(ud->getIntegerForKey("gem"), 42);
    EXPECT_FALSE(ud->getBoolForKey("sound", true));
    // Besides the word true, which the store writes itself, 1 is read as true.
    EXPECT_TRUE(ud->getBoolForKey("vip"));
    EXPECT_TRUE(quiet());
}

TEST_F(UserDefaultTest, MissingKeysAndUnreadableValuesGiveTheDefault) {
    UserDefault* ud = UserDefault::getInstance();
    EXPECT_EQ(ud->getIntegerForKey("never"), 0);
    EXPECT_FALSE(ud->getBoolForKey("never"));
    EXPECT_EQ(ud->getFloatForKey("never"), 0.0f);
    EXPECT_EQ(ud->getStringForKey("never"), "");
    EXPECT_EQ(ud->getIntegerForKey("never", 17), 17);
    EXPECT_TRUE(ud->getBoolForKey("never", true));
    EXPECT_FALSE(ud->hasKey("never"));
    EXPECT_FALSE(exists(store()));  // reading creates nothing
    EXPECT_TRUE(quiet());

    // Text that is not a value of the asked kind: the default and one line.
    ud->setStringForKey("gold", "lots");
    EXPECT_EQ(ud->getIntegerForKey("gold", 5), 5);
    EXPECT_TRUE(warned("gold"));
    ud->setStringForKey("flag", "maybe");
    EXPECT_TRUE(ud->getBoolForKey("flag", true));
    // Above 2147483647, the largest 32-bit int, so the number is refused as a whole and the
    // default 3 comes back, not a wrapped or clamped value.
    ud->setStringForKey("huge", "99999999999");
    EXPECT_EQ(ud->getIntegerForKey("huge", 3), 3);

    // A store shared with code that wrote an int as a float still reads.
    ud->setFloatForKey("level", 12.0f);
    EXPECT_EQ(ud->getIntegerForKey("level"), 12);

    ud->deleteValueForKey("gold");
    // Asked after a reopen, so the key must be gone from the file too and not only from memory.
    EXPECT_FALSE(reopen()->hasKey("gold"));
    EXPECT_TRUE(UserDefault::getInstance()->hasKey("level"));
}

// One way to damage a store and what must be rescued from it; an empty kept list expects no value.
struct DamageCase {
    const char* what;
    std::string content;
    std::vector<std::pair<std::string, int>> kept;  // values still read
};

TEST_F(UserDefaultTest, DamagedFileIsSetAsideReportedAndNeverOverwritten) {
    // The garbage has its length of 11 spelled out because it holds zero bytes; as a plain literal
    // it would end at the first of them, after 8 bytes.
    const std::vector<DamageCase> cases = {
        {"truncated write",
         "<?xml version=\"1.0\"?>\n<userDefaultRoot><gold>100</gold><gem>5</gem><lev",
         {{"gold", 100}, {"gem", 5}}},
        {"garbage", std::string("\x89PNG\r\n\x1a\n\0\0\xff", 11), {}},
        {"empty file", "", {}},
        {"two roots", "<a><gold>3</gold></a><b/>", {{"gold", 3}}},
        {"nested entry", "<userDefaultRoot><gold>8</gold><box><x>1</x></box></userDefaultRoot>", {{"gold", 8}}},
    };
    for (const DamageCase& c : cases) {
        SCOPED_TRACE(c.what);
        // Without this the .bad file of the case before would still be there, and the new copy
        // would go to .1.bad instead.
        removeFiles();
        // Each case uses the same path, so an older warning would otherwise satisfy the check
        // below.
        clearLogs();
        writeAll(store(), c.content);

        UserDefault* ud = reopen();
        EXPECT_TRUE(warned(store())) << "the damage is reported with the file's path";
        ASSERT_TRUE(exists(store() + ".bad"));
        EXPECT_EQ(readAll(store() + ".bad"), c.content) << "the damaged bytes are kept as they were";
        for (const auto& kv : c.kept) EXPECT_EQ(ud->getIntegerForKey(kv.first.c_str()), kv.second) << kv.first;

        // The store goes on working and keeps what it could read.
        ud->setIntegerForKey("after", 1);
        // This second reopen reads the rewritten store, so the rescued values must have been
        // written out along with the new one.
        ud = reopen();
        EXPECT_EQ(ud->getIntegerForKey("after"), 1);
        for (const auto& kv : c.kept) EXPECT_EQ(ud->getIntegerForKey(kv.first.c_str()), kv.second) << kv.first;
        EXPECT_EQ(readAll(store() + ".bad"), c.content);
    }

    // A second damaged file does not replace the first one set aside.
    writeAll(store(), "<broken");
    reopen();
    // The .bad file is still that of the last case in the list, since removeFiles() runs only at
    // the start of a round.
    EXPECT_EQ(readAll(store() + ".bad"), cases.back().content);
    EXPECT_EQ(readAll(store() + ".1.bad"), "<broken");
}

TEST_F(UserDefaultTest, WritesAreAtomicAndALeftoverTemporaryNeverWins) {
    UserDefault* ud = UserDefault::getInstance();
    ud->setIntegerForKey("gold", 1);
    EXPECT_FALSE(exists(store() + ".tmp")) << "a finished write leaves no temporary file";

    // A crash after the temporary was written but before the rename.
    writeAll(store() + ".tmp", "<userDefaultRoot><gold>999</gold></userDefaultRoot>");
    ud = reopen();
    EXPECT_EQ(ud->getIntegerForKey("gold"), 1);
    EXPECT_FALSE(exists(store() + ".tmp"));
    ud->setIntegerForKey("gem", 2);
    ud = reopen();
    EXPECT_EQ(ud->getIntegerForKey("gold"), 1);
    EXPECT_EQ(ud->getIntegerForKey("gem"), 2);

    // Also when the crash came before the first store was ever renamed into place.
    removeFiles();
    writeAll(store() + ".tmp", "<userDefaultRoot><gold>999</gold></userDefaultRoot>");
    // With no store at all the answer is the default 0, not 999: a temporary is not promoted even
    // when nothing else is there.
    EXPECT_EQ(reopen()->getIntegerForKey("gold"), 0);

    // A write that cannot finish leaves the previous store whole on disk.
    ud = UserDefault::getInstance();
    ud->setIntegerForKey("gold", 10);
    std::string before = readAll(store());
    ASSERT_EQ(::mkdir((store() + ".tmp").c_str(), 0700), 0);  // the temporary cannot be created
    clearLogs();
    // The setter returns nothing, so a failed write shows only in the log; the disk still says 10.
    ud->setIntegerForKey("gold", 20);
    EXPECT_TRUE(warned("UserDefault"));
    EXPECT_EQ(readAll(store()), before);
    ::rmdir((store() + ".tmp").c_str());
    ud->setIntegerForKey("gold", 20);  // same value again: written now
    EXPECT_EQ(reopen()->getIntegerForKey("gold"), 20);
}

TEST_F(UserDefaultTest, KeysWithOddCharactersRoundTrip) {
    // Names that XML does not allow for an element, next to legal ones that look like an escape
    // sequence, such as _x41_, which must not be mistaken for one.
    const std::vector<std::string> keys = {
        "plain",           "with space", "1st", "-dash", ".dot", "a<b>&\"'",        "x:y",  "tab\there", "_",
        "_x41_",           "__x__",      "a_x", "ключ",  "金币", "slash/and\\back", "%s%n", "_xZZ_",     "end_",
        "UPPER_lower-9.0",
    };
    UserDefault* ud = UserDefault::getInstance();
    // Each key gets its own number, 100 to 118, so two keys that ended up under the same element
    // name would show as a wrong value.
    for (size_t i = 0; i < keys.size(); ++i) ud->setIntegerForKey(keys[i].c_str(), static_cast<int>(i) + 100);

    tinyxml2::XMLDocument doc;
    // Read with the plain parser as well: the escaped names must form a document that loads
    // without the store's help.
    ASSERT_EQ(doc.LoadFile(store().c_str()), tinyxml2::XML_SUCCESS) << readAll(store());

    ud = reopen();
    for (size_t i = 0; i < keys.size(); ++i)
        EXPECT_EQ(ud->getIntegerForKey(keys[i].c_str(), -1), static_cast<int>(i) + 100) << keys[i];
    EXPECT_EQ(ud->getIntegerForKey("A", -1), -1) << "\"_x41_\" must not decode to \"A\"";
    EXPECT_TRUE(quiet());

    // An empty key is refused with a line, not written as a nameless element.
    ud->setIntegerForKey("", 5);
    // Means something only because the log was still quiet just above.
    EXPECT_FALSE(quiet());
    EXPECT_EQ(reopen()->getIntegerForKey("", -1), -1);
}

TEST_F(UserDefaultTest, EveryValueRoundTripsAndTheFileStaysWellFormed) {
    // Text that XML would change or reject: blanks alone, carriage returns that a parser turns
    // into line feeds, control characters, invalid UTF-8, and strings that look like escapes. The
    // length 11 of the zero-byte value takes in the literal's closing zero, so that value also
    // ends in one.
    const std::vector<std::string> values = {
        "",
        "100",
        "   ",
        "\n",
        "\t",
        " 12 ",
        "line\r\nbreak",
        "only\rcr",
        "a\r",
        std::string("nul\0inside", 11),
        "\x01\x1f control",
        "\xff\xfe not utf-8",
        "cut \xe4\xb8",
        "\xc0\xaf overlong",
        "\xed\xa0\x80 surrogate",
        "\xef\xbf\xbe",
        "金币 and ключ",
        "_x41_",
        " _x41_",
        "a<b>&\"'",
    };
    UserDefault* ud = UserDefault::getInstance();
    // The keys are v0 to v19 by position; v1 is the plain 100 that is looked for in the raw file
    // below.
    for (size_t i = 0; i < values.size(); ++i) ud->setStringForKey(("v" + std::to_string(i)).c_str(), values[i]);
    EXPECT_TRUE(quiet());

    tinyxml2::XMLDocument doc;
    ASSERT_EQ(doc.LoadFile(store().c_str()), tinyxml2::XML_SUCCESS) << readAll(store());
    EXPECT_NE(readAll(store()).find("<v1>100</v1>"), std::string::npos) << "plain values are written as they are";

    ud = reopen();
    // The fallback text tells a lost key from the stored empty string of v0.
    for (size_t i = 0; i < values.size(); ++i)
        EXPECT_EQ(ud->getStringForKey(("v" + std::to_string(i)).c_str(), "<absent>"), values[i]) << "value " << i;
    EXPECT_TRUE(quiet());

    // The escaped values are also kept by the salvage of a damaged file.
    std::string text = readAll(store());
    // Only the closing root tag is cut off: every entry is complete, but the document is no longer
    // well-formed, so reading has to go through the rescue path.
    writeAll(store(), text.substr(0, text.rfind("</userDefaultRoot>")));
    ud = reopen();
    EXPECT_TRUE(warned("damaged"));
    for (size_t i = 0; i < values.size(); ++i)
        EXPECT_EQ(ud->getStringForKey(("v" + std::to_string(i)).c_str(), "<absent>"), values[i]) << "value " << i;
}

TEST_F(UserDefaultTest, SeveralValuesReachTheDiskTogetherOrNotAtAll) {
    UserDefault* ud = UserDefault::getInstance();
    ud->setIntegerForKey("gold", 1);
    // The values are given as text and read back as integers. The result tells whether the write
    // reached the disk.
    EXPECT_TRUE(ud->setValuesForKeys({{"gold", "5"}, {"gem", "7"}}));
    ud = reopen();
    EXPECT_EQ(ud->getIntegerForKey("gold"), 5);
    EXPECT_EQ(ud->getIntegerForKey("gem"), 7);

    std::string before = readAll(store());
    ASSERT_EQ(::mkdir((store() + ".tmp").c_str(), 0700), 0);  // the write cannot be made
    // False speaks of the disk only. Memory has taken 6 and 8 all the same, so a caller must not
    // read it as nothing having changed.
    EXPECT_FALSE(ud->setValuesForKeys({{"gold", "6"}, {"gem", "8"}}));
    EXPECT_EQ(readAll(store()), before) << "neither value is on disk";
    EXPECT_EQ(ud->getIntegerForKey("gold"), 6) << "the store holds them for its next write";
    ::rmdir((store() + ".tmp").c_str());
    EXPECT_TRUE(ud->setValuesForKeys({{"gem", "8"}}));  // unchanged, but the earlier write is still owed
    ud = reopen();
    // Only gem was passed to the last call, so gold can be 6 here only if the values held back by
    // the failed write went out with it.
    EXPECT_EQ(ud->getIntegerForKey("gold"), 6);
    EXPECT_EQ(ud->getIntegerForKey("gem"), 8);
}

}  // namespace
