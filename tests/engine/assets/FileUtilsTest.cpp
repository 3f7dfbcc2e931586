// File lookup order, reading, and the writable data folder.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "AssetFiles.h"
#include "assets/FileUtils.h"

namespace engine {
namespace {

using test::ResourceTest;
using test::writeTextFile;

class FileUtilsTest : public ResourceTest {};

TEST_F(FileUtilsTest, RootFirstThenAppendedPathsInOrder) {
    // The same names in several places; whichever is met first wins.
    writeTextFile(asset("a.png"), "root");
    writeTextFile(asset("first/a.png"), "first");
    writeTextFile(asset("first/b.png"), "first");
    writeTextFile(asset("second/b.png"), "second");
    writeTextFile(asset("second/c.png"), "second");
    writeTextFile(asset("second/sub/d.png"), "second-sub");
    writeTextFile(asset("sub/e.png"), "root-sub");
    std::string outside = test::makeScratchDir("outside");
    writeTextFile(outside + "f.png", "absolute");

    FileUtils* files = FileUtils::getInstance();
    files->addSearchPath("first");
    files->addSearchPath("second/");
    files->addSearchPath(outside);
    files->addSearchPath("first");  // already there: ignored
    ASSERT_EQ(files->getSearchPaths().size(), 3u);

    struct Case {
        const char* name;
        const char* content;  // nullptr: not found
    } cases[] = {
        {"a.png", "root"},            // root beats every search path
        {"b.png", "first"},           // first appended path beats the second
        {"c.png", "second"},          // only in the second
        {"sub/d.png", "second-sub"},  // a name with a folder, under a search path
        {"sub/e.png", "root-sub"},    // a name with a folder, under the root
        {"f.png", "absolute"},        // an absolute search path
        {"d.png", nullptr},           // only inside a folder: not found by base name
        {"missing.png", nullptr},    {"", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string full = files->fullPathForFilename(c.name);
        if (!c.content) {
            EXPECT_EQ(full, "");
            EXPECT_FALSE(files->isFileExist(c.name));
            EXPECT_EQ(files->getStringFromFile(c.name), "");
            continue;
        }
        EXPECT_FALSE(full.empty());
        EXPECT_TRUE(files->isFileExist(c.name));
        EXPECT_EQ(files->getStringFromFile(c.name), c.content);
    }
    // An absolute name is taken as it stands.
    EXPECT_EQ(files->fullPathForFilename(outside + "f.png"), outside + "f.png");

    // Replacing the list changes the order.
    files->setSearchPaths({"second", "first"});
    EXPECT_EQ(files->getStringFromFile("b.png"), "second");
    test::removeTree(outside);
}

TEST_F(FileUtilsTest, ReadsBytesExactly) {
    std::string bytes("\x00\x01\xff\n\r", 5);
    writeTextFile(asset("blob.bin"), bytes);
    std::vector<unsigned char> data = FileUtils::getInstance()->getDataFromFile("blob.bin");
    ASSERT_EQ(data.size(), 5u);
    EXPECT_EQ(data[0], 0x00);
    EXPECT_EQ(data[2], 0xff);
    EXPECT_TRUE(FileUtils::getInstance()->getDataFromFile("nope.bin").empty());
}

TEST_F(FileUtilsTest, WritablePathIsCreatedWithTrailingSlash) {
    std::string dir = root + "data/deeper";
    FileUtils::getInstance()->setWritablePath(dir);
    std::string path = FileUtils::getInstance()->getWritablePath();
    EXPECT_EQ(path, dir + "/");
    EXPECT_TRUE(std::filesystem::is_directory(path));
}

TEST_F(FileUtilsTest, DefaultsComeFromTheEnvironment) {
    const char* oldXdg = std::getenv("XDG_DATA_HOME");
    std::string savedXdg = oldXdg ? oldXdg : "";
    const char* oldAssets = std::getenv("TARVOQUEST_ASSETS");
    std::string savedAssets = oldAssets ? oldAssets : "";

    setenv("XDG_DATA_HOME", (root + "xdg").c_str(), 1);
    setenv("TARVOQUEST_ASSETS", (root + "art").c_str(), 1);
    FileUtils::reset();
    EXPECT_EQ(FileUtils::getInstance()->getWritablePath(), root + "xdg/tarvoquest/");
    EXPECT_TRUE(std::filesystem::is_directory(root + "xdg/tarvoquest"));
    EXPECT_EQ(FileUtils::getInstance()->getAssetRoot(), root + "art/");
    EXPECT_TRUE(FileUtils::getInstance()->getSearchPaths().empty());

    unsetenv("TARVOQUEST_ASSETS");
    FileUtils::reset();
    EXPECT_EQ(FileUtils::getInstance()->getAssetRoot(), std::string(TARVOQUEST_SOURCE_DIR) + "/assets/");

    if (oldXdg)
        setenv("XDG_DATA_HOME", savedXdg.c_str(), 1);
    else
        unsetenv("XDG_DATA_HOME");
    if (oldAssets) setenv("TARVOQUEST_ASSETS", savedAssets.c_str(), 1);
    FileUtils::reset();
    FileUtils::getInstance()->setAssetRoot(root);
}

TEST(FilePathText, BaseNameAndDirectory) {
    EXPECT_EQ(FileUtils::baseName("MainUI/uptiao/jinbi.png"), "jinbi.png");
    EXPECT_EQ(FileUtils::baseName("jinbi.png"), "jinbi.png");
    EXPECT_EQ(FileUtils::directoryOf("MainUI/uptiao/jinbi.png"), "MainUI/uptiao/");
    EXPECT_EQ(FileUtils::directoryOf("jinbi.png"), "");
}

}  // namespace
}  // namespace engine
