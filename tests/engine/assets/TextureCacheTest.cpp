// Texture loading: real images give their size, missing or broken ones give
// placeholders sized by the table, and asynchronous loads complete once each.
#include <gtest/gtest.h>

#include <thread>

#include "AssetFiles.h"
#include "assets/FileUtils.h"
#include "assets/PlaceholderSizes.h"
#include "assets/TextureCache.h"

namespace engine {
namespace {

using test::ResourceTest;
using test::writeTextFile;

// Covers how an image name becomes a Texture2D. TextureCache looks for the file and keeps one
// texture per name; when the file is missing or unreadable it makes a placeholder, whose size
// PlaceholderSizes picks from a text table by exact name, then pattern, then default. Asynchronous
// requests end in the same kept textures, but their callbacks run only when the fixture steps the
// engine. The cache is a singleton, so the table and the pixel setting are put in place before the
// first image is requested.
class TextureCacheTest : public ResourceTest {};

// Counts matching lines, not occurrences: each comparison adds 0 or 1, so a line that holds the
// fragment twice still counts once.
int countLogs(const test::Fixture& f, const std::string& fragment) {
    int n = 0;
    for (const std::string& line : f.logs()) n += line.find(fragment) != std::string::npos;
    return n;
}

// Parses a table straight from text, then looks names up in it. The second argument of parse is
// only a label here, and it prefixes the messages about bad lines.
TEST(PlaceholderSizeTable, ExactNamesPatternsAndDefault) {
    test::Fixture fixture;  // takes the log
    PlaceholderSizes table;
    size_t entries = table.parse(
        "# comment line\n"
        "vekbg04.jpg 480 800      # base-name entry\n"
        "MainUI/back.png 70x50\n"
        "danmu*_*.png 24 48\n"
        "MainUI/icons/*.png 32 32\n"
        "*.jpg 400 400\n"
        "danmu1_1.png 10 10\n"  // exact beats the earlier pattern
        "broken line here\n"
        "neg.png -4 4\n",
        "sizes.txt");
    // Nine lines go in: one comment, two bad lines and six entries. The comment still counts for
    // numbering, which is why the bad lines are reported as 8 and 9.
    EXPECT_EQ(entries, 6u);
    EXPECT_TRUE(fixture.logged("sizes.txt:8:"));  // each bad line named by number
    EXPECT_TRUE(fixture.logged("sizes.txt:9:"));

    struct Case {
        const char* name;
        float w, h;
    } cases[] = {
        {"vekbg04.jpg", 480, 800},         // exact
        {"qom_bg/vekbg04.jpg", 480, 800},  // exact base name under a folder
        {"MainUI/back.png", 70, 50},       // exact whole name
        {"back.png", 64, 64},              // a whole-name entry does not cover the base name
        {"Other/MainUI/back.png", 64, 64},
        {"danmu3_2.png", 24, 48},  // pattern on the base name
        {"hero/danmu3_6.png", 24, 48},
        {"danmu1_1.png", 10, 10},             // exact wins over a pattern listed first
        {"danmu.png", 64, 64},                // the pattern needs its '_'
        {"MainUI/icons/coin.png", 32, 32},    // whole-name pattern
        {"MainUI/icons/x/coin.png", 32, 32},  // '*' also spans folders
        {"beijing.jpg", 400, 400},            // catch-all pattern
        {"neg.png", 64, 64},                  // its bad line was skipped
        {"unknown.png", PlaceholderSizes::DEFAULT_SIZE, PlaceholderSizes::DEFAULT_SIZE},
    };
    // Lookup order seen in the cases: for danmu1_1.png both danmu*_*.png (24 by 48) and the exact
    // entry (10 by 10) fit, and the exact one wins although it comes later. MainUI/back.png has a
    // folder in its entry, so Other/MainUI/back.png falls through to 64 by 64.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Size s = table.sizeFor(c.name);
        EXPECT_EQ(s.width, c.w);
        EXPECT_EQ(s.height, c.h);
    }
}

// A pattern must cover the whole name, and a star may stand for nothing. For a*b*c on a-b-b-c, the
// first star can take "-" and the second "-b-"; without the final c there is nothing left to match
// the pattern's end.
TEST(PlaceholderSizeTable, PatternMatching) {
    EXPECT_TRUE(PlaceholderSizes::matches("*", ""));
    EXPECT_TRUE(PlaceholderSizes::matches("a*b*c", "a-b-b-c"));
    EXPECT_FALSE(PlaceholderSizes::matches("a*b*c", "a-b-b-"));
    EXPECT_TRUE(PlaceholderSizes::matches("tips*.png", "tipsMuBiao_di.png"));
    EXPECT_FALSE(PlaceholderSizes::matches("tips*.png", "tipsMuBiao_di.jpg"));
    EXPECT_FALSE(PlaceholderSizes::matches("abc", "abcd"));
}

// The table holds a pattern and an exact name; other.png fits neither and so gets the default of
// 64 by 64.
TEST_F(TextureCacheTest, MissingFileGivesTableSizedPlaceholderLoggedOnce) {
    writeTextFile(asset("placeholder_sizes.txt"), "tile_*.jpg 480 800\nhero.png 60 100\n");
    TextureCache* cache = TextureCache::getInstance();

    Texture2D* tile = cache->addImage("bg/tile_3.jpg");
    ASSERT_NE(tile, nullptr);
    EXPECT_TRUE(tile->isPlaceholder());
    EXPECT_EQ(tile->getContentSize(), Size(480, 800));
    EXPECT_EQ(tile->getBaseName(), "tile_3.jpg");
    // An empty path marks a texture with no file behind it, while the base name is still filled in
    // from the request.
    EXPECT_EQ(tile->getPath(), "");

    EXPECT_EQ(cache->addImage("hero.png")->getContentSize(), Size(60, 100));
    EXPECT_EQ(cache->addImage("other.png")->getContentSize(), Size(64, 64));

    // Asking again gives the kept texture and no second log line.
    EXPECT_EQ(cache->addImage("bg/tile_3.jpg"), tile);
    EXPECT_EQ(countLogs(fixture, "tile_3.jpg"), 1);
}

// Both formats are read for their dimensions alone. The path is the full one under the asset root,
// not the short name that was requested.
TEST_F(TextureCacheTest, RealImagesGiveTheirSize) {
    ASSERT_TRUE(test::writePng(asset("ui/button.png"), 30, 20));
    ASSERT_TRUE(test::writeJpegHeader(asset("bg.jpg"), 300, 8));
    TextureCache* cache = TextureCache::getInstance();

    Texture2D* png = cache->addImage("ui/button.png");
    EXPECT_FALSE(png->isPlaceholder());
    EXPECT_EQ(png->getContentSize(), Size(30, 20));
    EXPECT_EQ(png->getPath(), asset("ui/button.png"));
    EXPECT_FALSE(png->hasPixels());  // headless: size only

    Texture2D* jpg = cache->addImage("bg.jpg");
    EXPECT_FALSE(jpg->isPlaceholder());
    EXPECT_EQ(jpg->getContentSize(), Size(300, 8));
}

// The file exists here, so the lookup succeeds and it is the reading that fails. The result is
// sized by the table just as for a missing file, but the log gives a different reason.
TEST_F(TextureCacheTest, BrokenFileGivesPlaceholderWithReason) {
    writeTextFile(asset("placeholder_sizes.txt"), "broken.png 12 34\n");
    writeTextFile(asset("broken.png"), "this is not an image");
    Texture2D* t = TextureCache::getInstance()->addImage("broken.png");
    EXPECT_TRUE(t->isPlaceholder());
    EXPECT_EQ(t->getContentSize(), Size(12, 34));
    EXPECT_EQ(countLogs(fixture, "cannot be read"), 1);
}

TEST_F(TextureCacheTest, PixelsWhenAskedFor) {
    // The callback gives 0 for columns 0 and 1 and 255 for columns 2 and 3, so the alpha checks
    // below can tell the left half from the right.
    ASSERT_TRUE(test::writePng(asset("half.png"), 4, 2, [](int x, int) { return x < 2 ? 0 : 255; }));
    // Set before the image is requested, because the cache keeps the texture it makes and by
    // default loads the size only.
    TextureCache::getInstance()->setLoadPixels(true);
    Texture2D* t = TextureCache::getInstance()->addImage("half.png");
    ASSERT_TRUE(t->hasPixels());
    // Four bytes per pixel: 4 by 2 pixels make 32 bytes.
    EXPECT_EQ(t->getPixels().size(), 4u * 2u * 4u);
    EXPECT_EQ(t->alphaAt(0, 0), 0);
    EXPECT_EQ(t->alphaAt(3, 1), 255);
    // Valid columns are 0 to 3, so x = 4 is the first one outside; it reads as transparent rather
    // than as the neighbouring row.
    EXPECT_EQ(t->alphaAt(4, 0), 0);  // outside
}

// Neither file exists, so this also shows that placeholders are stored under their names like real
// textures. The lookup by key never loads: after the removal it gives null instead of a new
// placeholder.
TEST_F(TextureCacheTest, RemovingTextures) {
    TextureCache* cache = TextureCache::getInstance();
    Texture2D* a = cache->addImage("a.png");
    cache->addImage("b.png");
    EXPECT_EQ(cache->getTextureForKey("a.png"), a);
    cache->removeTextureForKey("a.png");
    EXPECT_EQ(cache->getTextureForKey("a.png"), nullptr);
    EXPECT_NE(cache->getTextureForKey("b.png"), nullptr);
    cache->removeAllTextures();
    EXPECT_EQ(cache->getTextureCount(), 0u);
}

TEST_F(TextureCacheTest, AsyncLoadOfMissingFileCompletesOnceOnTheEngineThread) {
    fixture.runScene();
    TextureCache* cache = TextureCache::getInstance();
    int calls = 0;
    Texture2D* got = nullptr;
    std::thread::id engineThread = std::this_thread::get_id();
    bool onEngineThread = false;
    // The callback writes to locals by reference, so they must stay alive until the step that runs
    // it.
    cache->addImageAsync("nowhere/missing.png", [&](Texture2D* t) {
        ++calls;
        got = t;
        onEngineThread = std::this_thread::get_id() == engineThread;
    });
    EXPECT_EQ(calls, 0);  // never inside the call
    fixture.step();
    EXPECT_EQ(calls, 1);
    ASSERT_NE(got, nullptr);
    EXPECT_TRUE(got->isPlaceholder());
    EXPECT_TRUE(onEngineThread);
    // Thirty more steps give a repeated completion the chance to show itself.
    fixture.step(30);
    EXPECT_EQ(calls, 1);
    // The placeholder is kept: a later synchronous load gives the same one.
    EXPECT_EQ(cache->addImage("nowhere/missing.png"), got);
}

TEST_F(TextureCacheTest, EveryAsyncRequestCompletesOnceInOrder) {
    ASSERT_TRUE(test::writePng(asset("real.png"), 8, 8));
    fixture.runScene();
    TextureCache* cache = TextureCache::getInstance();
    std::vector<std::string> order;
    std::vector<Texture2D*> textures;
    const char* names[] = {"real.png", "gone.png", "real.png", "gone.png", "real.png"};
    for (int i = 0; i < 5; ++i) {
        // The index is captured by value because the callbacks run after the loop has ended; a
        // reference to it would then dangle.
        cache->addImageAsync(names[i], [&, i](Texture2D* t) {
            order.push_back(std::to_string(i));
            textures.push_back(t);
        });
    }
    // Already cached files complete through the same path.
    cache->addImage("cached.png");
    cache->addImageAsync("cached.png", [&](Texture2D*) { order.push_back("cached"); });

    // One step delivers all six completions in request order, with missing files and repeated
    // names keeping their places among the real ones.
    fixture.step();
    ASSERT_EQ(order, (std::vector<std::string>{"0", "1", "2", "3", "4", "cached"}));
    EXPECT_EQ(textures[0], textures[2]);  // one texture per file
    EXPECT_EQ(textures[0], textures[4]);
    EXPECT_FALSE(textures[0]->isPlaceholder());
    EXPECT_EQ(textures[0]->getContentSize(), Size(8, 8));
    EXPECT_EQ(textures[1], textures[3]);
    EXPECT_TRUE(textures[1]->isPlaceholder());
    fixture.step(10);
    EXPECT_EQ(order.size(), 6u);
}

// Loading must not depend on the running scene: a paused scene waiting for its images would
// otherwise never hear of them.
TEST_F(TextureCacheTest, AsyncCompletesWhileTheSceneIsPaused) {
    Scene* scene = fixture.runScene();
    scene->pause();
    int calls = 0;
    TextureCache::getInstance()->addImageAsync("x.png", [&](Texture2D*) { ++calls; });
    fixture.step();
    EXPECT_EQ(calls, 1);
}

// Runs against the table in the source tree instead of a scratch folder. It does not use the
// ResourceTest fixture, so it resets the cache itself, before to start fresh and after so that
// later tests do not inherit this table.
TEST(ShippedPlaceholderTable, CoversTheSizesLogicDependsOn) {
    test::Fixture fixture;
    TextureCache::reset();
    FileUtils::getInstance()->setAssetRoot(std::string(TARVOQUEST_SOURCE_DIR) + "/assets");
    TextureCache* cache = TextureCache::getInstance();
    cache->reloadPlaceholderSizes();
    // Bad lines are logged with the table's name and a colon, so finding no such text means that
    // every line parsed.
    for (const std::string& line : fixture.logs())
        EXPECT_EQ(line.find("placeholder_sizes.txt:"), std::string::npos) << line;

    struct Case {
        const char* name;
        float w, h;
    } cases[] = {
        {"qom_bg/vekbg04.jpg", 480, 800},
        {"beijing_caodi.png", 480, 800},
        {"heidi.png", 48, 80},
        {"dazho2_1.png", 100, 800},
        {"MainUI/loadingtieshi_08.jpg", 480, 800},
        {"num_props.png", 130, 16},
        {"fireball3.jpg", 40, 50},
        {"MainUI/anything.jpg", 480, 800},
        {"MainUI/uptiao/jinbi.png", 40, 40},
        {"unlisted.png", 64, 64},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(cache->placeholderSizeFor(c.name), Size(c.w, c.h));
    }
    // The heavy-use minimums of the contracts.
    Size moreGame = cache->placeholderSizeFor("MainUI/moreGame.png");
    // The size must reach 480 by 800 when enlarged a hundredfold, so at least 4.8 by 8: a width of
    // 5 passes with 500, a width of 4 fails with 400.
    EXPECT_GE(moreGame.width * 100, 480);
    EXPECT_GE(moreGame.height * 100, 800);
    TextureCache::reset();
}

}  // namespace
}  // namespace engine
