// Sprite sheets: frames read from XML plists, placeholders for what is missing.
#include <gtest/gtest.h>

#include "AssetFiles.h"
#include "assets/SpriteFrameCache.h"
#include "assets/Texture2D.h"
#include "assets/TextureCache.h"

namespace engine {
namespace {

using test::ResourceTest;
using test::writeTextFile;

// Each test writes small sheets into a scratch asset folder, loads them through the
// SpriteFrameCache singleton and checks the frames that come out. A sheet yields SpriteFrame
// objects which share one texture, and a name that no sheet supplies is answered by a loose image
// file or a placeholder. Problems are reported through the log, so the tests count the captured
// lines holding a fragment to show that something was reported exactly once. The singleton and the
// log are shared state within a test, so the order of adding, asking and removing matters.
int countLogs(const test::Fixture& f, const std::string& fragment) {
    int n = 0;
    for (const std::string& line : f.logs()) n += line.find(fragment) != std::string::npos;
    return n;
}

// Shared by several tests: one plain frame, one rotated frame, and one whose rectangle has a
// single pair instead of two. The texture name differs from any sheet name used here, so a test
// can tell whether the metadata or the sheet's own name chose the texture.
const char* kSheetFormat2 = R"(<?xml version="1.0" encoding="UTF-8"?>
<!DOCTYPE plist PUBLIC "-//Apple//DTD PLIST 1.0//EN" "http://www.apple.com/DTDs/PropertyList-1.0.dtd">
<plist version="1.0">
<dict>
    <key>frames</key>
    <dict>
        <key>xx_x_dzan.png</key>
        <dict>
            <key>frame</key><string>{{2,4},{50,30}}</string>
            <key>offset</key><string>{1,-2}</string>
            <key>rotated</key><false/>
            <key>sourceColorRect</key><string>{{6,7},{50,30}}</string>
            <key>sourceSize</key><string>{60,40}</string>
        </dict>
        <key>turned.png</key>
        <dict>
            <key>frame</key><string>{{60,0},{20,10}}</string>
            <key>offset</key><string>{0,0}</string>
            <key>rotated</key><true/>
            <key>sourceSize</key><string>{20,10}</string>
        </dict>
        <key>bad.png</key>
        <dict>
            <key>frame</key><string>{{1,2}}</string>
        </dict>
    </dict>
    <key>metadata</key>
    <dict>
        <key>format</key><integer>2</integer>
        <key>textureFileName</key><string>sheet_art.png</string>
        <key>size</key><string>{128,64}</string>
    </dict>
</dict>
</plist>
)";

class SpriteFrameCacheTest : public ResourceTest {};

// The image is written before the sheet is added so that the frames get a real texture; without it
// the placeholder check below would fail.
TEST_F(SpriteFrameCacheTest, ReadsFramesOfASheet) {
    writeTextFile(asset("ui/sheet.plist"), kSheetFormat2);
    ASSERT_TRUE(test::writePng(asset("ui/sheet_art.png"), 128, 64));
    SpriteFrameCache* cache = SpriteFrameCache::getInstance();
    cache->addSpriteFramesWithFile("ui/sheet.plist");
    EXPECT_TRUE(cache->isSpriteFramesWithFileLoaded("ui/sheet.plist"));
    EXPECT_TRUE(cache->hasSpriteFrame("xx_x_dzan.png"));
    EXPECT_TRUE(cache->hasSpriteFrame("turned.png"));
    EXPECT_FALSE(cache->hasSpriteFrame("bad.png"));  // damaged entry skipped
    // One damaged entry costs one log line and does not stop its neighbours from loading.
    EXPECT_EQ(countLogs(fixture, "damaged frame"), 1);

    SpriteFrame* f = cache->getSpriteFrameByName("xx_x_dzan.png");
    EXPECT_EQ(f->getRect(), Rect(2, 4, 50, 30));
    EXPECT_EQ(f->getOffset(), Vec2(1, -2));
    EXPECT_EQ(f->getOriginalSize(), Size(60, 40));
    EXPECT_FALSE(f->isRotated());
    ASSERT_NE(f->getTexture(), nullptr);
    EXPECT_FALSE(f->getTexture()->isPlaceholder());
    EXPECT_EQ(f->getTexture()->getPath(), asset("ui/sheet_art.png"));  // beside the sheet

    SpriteFrame* turned = cache->getSpriteFrameByName("turned.png");
    EXPECT_TRUE(turned->isRotated());
    // The rectangle keeps the width and height as written, 20 by 10; rotation is reported by the
    // flag alone and does not swap them.
    EXPECT_EQ(turned->getRect(), Rect(60, 0, 20, 10));
    // Pointer equality: both frames refer to one texture object, not to two loads of the same
    // image.
    EXPECT_EQ(f->getTexture(), turned->getTexture());
}

// A format number far outside the int range is clamped before it is used
// (the sanitizer build catches an unchecked cast): such a sheet reads by its
// entries' keys, like one of an unknown format.
TEST_F(SpriteFrameCacheTest, AFormatOutsideTheIntRangeIsClamped) {
    int n = 0;
    for (const char* format : {"2e31", "-2e31", "1e300"}) {
        SCOPED_TRACE(format);
        std::string sheet = kSheetFormat2;
        // The search text must stay identical to the format entry in the shared sheet. If it is
        // not found, find gives npos and replace throws std::out_of_range.
        sheet.replace(sheet.find("<integer>2</integer>"), std::string("<integer>2</integer>").size(),
                      std::string("<real>") + format + "</real>");
        // A new name for each pass, ui/huge0.plist to ui/huge2.plist, so no pass asks for a sheet
        // that was added before.
        std::string name = "ui/huge" + std::to_string(n++) + ".plist";
        writeTextFile(asset(name), sheet);
        SpriteFrameCache* cache = SpriteFrameCache::getInstance();
        cache->addSpriteFramesWithFile(name);
        ASSERT_TRUE(cache->hasSpriteFrame("xx_x_dzan.png"));
        EXPECT_EQ(cache->getSpriteFrameByName("xx_x_dzan.png")->getRect(), Rect(2, 4, 50, 30));
        // The three sheets define the same frame names. Without this removal, a frame left from
        // one pass could satisfy the checks of the next.
        cache->removeSpriteFramesFromFile(name);
    }
}

// Format 3 uses other keys for the same facts: textureRect in place of frame, textureRotated in
// place of rotated. The rectangle check shows that these keys are read.
TEST_F(SpriteFrameCacheTest, FormatThreeWithAliases) {
    writeTextFile(asset("s3.plist"), R"(<?xml version="1.0"?>
<plist version="1.0"><dict>
  <key>frames</key><dict>
    <key>a.png</key><dict>
      <key>aliases</key><array><string>alias_a.png</string></array>
      <key>spriteOffset</key><string>{0,0}</string>
      <key>spriteSize</key><string>{10,12}</string>
      <key>spriteSourceSize</key><string>{10,12}</string>
      <key>textureRect</key><string>{{3,5},{10,12}}</string>
      <key>textureRotated</key><false/>
    </dict>
  </dict>
  <key>metadata</key><dict><key>format</key><integer>3</integer></dict>
</dict></plist>)");
    SpriteFrameCache* cache = SpriteFrameCache::getInstance();
    cache->addSpriteFramesWithFile("s3.plist");
    EXPECT_EQ(cache->getSpriteFrameByName("a.png")->getRect(), Rect(3, 5, 10, 12));
    // An alias leads to the very same SpriteFrame object, not to an equal copy.
    EXPECT_EQ(cache->getSpriteFrameByName("alias_a.png"), cache->getSpriteFrameByName("a.png"));
    // No texture named: the sheet's own name with ".png", here missing.
    EXPECT_TRUE(cache->getSpriteFrameByName("a.png")->getTexture()->isPlaceholder());
    EXPECT_EQ(cache->getSpriteFrameByName("a.png")->getTexture()->getName(), "s3.png");
}

// The size table is written before the first request, and its pattern covers the name through the
// star, which stands for 001 here.
TEST_F(SpriteFrameCacheTest, MissingFrameIsALoggedPlaceholderOfTableSize) {
    writeTextFile(asset("placeholder_sizes.txt"), "kaihongbao_*.png 120 90\n");
    SpriteFrameCache* cache = SpriteFrameCache::getInstance();
    SpriteFrame* f = cache->getSpriteFrameByName("kaihongbao_001.png");
    ASSERT_NE(f, nullptr);
    EXPECT_TRUE(f->isPlaceholder());
    EXPECT_EQ(f->getOriginalSize(), Size(120, 90));
    EXPECT_EQ(f->getRect(), Rect(0, 0, 120, 90));
    // The second request returns the same object, and the count on the next line shows it adds no
    // second log line.
    EXPECT_EQ(cache->getSpriteFrameByName("kaihongbao_001.png"), f);
    EXPECT_EQ(countLogs(fixture, "kaihongbao_001.png"), 1);
    // Handing out a placeholder does not make the name count as a present frame, so callers can
    // still tell that it is missing.
    EXPECT_FALSE(cache->hasSpriteFrame("kaihongbao_001.png"));

    // A loose image file of the frame's name is used when no sheet has it.
    ASSERT_TRUE(test::writePng(asset("loose.png"), 7, 9));
    SpriteFrame* loose = cache->getSpriteFrameByName("loose.png");
    EXPECT_FALSE(loose->isPlaceholder());
    EXPECT_EQ(loose->getOriginalSize(), Size(7, 9));
}

// Three ways to fail: no file, text cut short, and well-formed text without frames. Each leaves
// one line in the log, and the first two are asked twice to show that the failure is remembered.
TEST_F(SpriteFrameCacheTest, MissingOrDamagedSheetLogsOneLine) {
    SpriteFrameCache* cache = SpriteFrameCache::getInstance();
    cache->addSpriteFramesWithFile("nowhere.plist");
    cache->addSpriteFramesWithFile("nowhere.plist");
    EXPECT_EQ(countLogs(fixture, "nowhere.plist"), 1);
    EXPECT_EQ(cache->getSpriteFrameCount(), 0u);

    std::string damaged(kSheetFormat2);
    // Half of the text leaves the outer elements unclosed. The frame count of zero below shows
    // that nothing from the readable start is kept.
    writeTextFile(asset("damaged.plist"), damaged.substr(0, damaged.size() / 2));
    cache->addSpriteFramesWithFile("damaged.plist");
    cache->addSpriteFramesWithFile("damaged.plist");
    EXPECT_EQ(countLogs(fixture, "damaged.plist"), 1);
    EXPECT_EQ(cache->getSpriteFrameCount(), 0u);

    writeTextFile(asset("notasheet.plist"), "<plist><dict><key>x</key><string>y</string></dict></plist>");
    cache->addSpriteFramesWithFile("notasheet.plist");
    EXPECT_EQ(countLogs(fixture, "notasheet.plist"), 1);
}

TEST_F(SpriteFrameCacheTest, RemovingASheetRemovesOnlyItsFrames) {
    writeTextFile(asset("one.plist"), kSheetFormat2);
    // This sheet has no metadata and gives only a frame rectangle, yet it loads; its one name does
    // not occur in the other sheet.
    writeTextFile(asset("two.plist"), R"(<plist><dict><key>frames</key><dict>
      <key>other.png</key><dict><key>frame</key><string>{{0,0},{4,4}}</string></dict>
    </dict></dict></plist>)");
    SpriteFrameCache* cache = SpriteFrameCache::getInstance();
    cache->addSpriteFramesWithFile("one.plist");
    cache->addSpriteFramesWithFile("two.plist");
    SpriteFrame* held = cache->getSpriteFrameByName("turned.png");
    // The test takes its own reference before the sheet goes, so the frame outlives the cache's
    // hold on it. The release further down balances this call.
    held->retain();
    cache->removeSpriteFramesFromFile("one.plist");
    EXPECT_FALSE(cache->hasSpriteFrame("turned.png"));
    EXPECT_FALSE(cache->isSpriteFramesWithFileLoaded("one.plist"));
    EXPECT_TRUE(cache->hasSpriteFrame("other.png"));
    EXPECT_EQ(held->getRect(), Rect(60, 0, 20, 10));  // a frame still in use stays valid
    held->release();
    // It can be read again.
    cache->addSpriteFramesWithFile("one.plist");
    // Loading works again because removal also cleared the sheet's loaded mark, as checked above.
    EXPECT_TRUE(cache->hasSpriteFrame("turned.png"));
}

}  // namespace
}  // namespace engine
