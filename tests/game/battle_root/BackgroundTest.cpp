// The battle backgrounds: the kind by level, each kind's columns, weather and
// dark overlay, and the tile column's scroll with its strict recycling, one
// tile a frame, per frame whatever the time scale.
#include <gtest/gtest.h>

#include <string>

#include "BattleRootSupport.h"
#include "armature/Armature.h"
#include "battle/levels/KolEnemyManager.h"
#include "battle/scene/KolGameBackGroundPavement.h"
#include "battle/scene/KolGameBackground.h"
#include "battle/scene/KolGameUiLayer.h"
#include "scene/Sprite.h"

namespace {

using battleroot::BattleSetup;
using battleroot::openBattle;
using Vantor::KolGameBackground;
using Vantor::KolGameBackGroundPavement;
using Vantor::KolGameScene;

// Exercises the battle backgrounds at three depths: single tile columns on a bare scene, whole
// backgrounds created without a battle, and full battles opened for the weather on the HUD. Time
// is stepped frame by frame through the fixture, and results are read from the objects' fields,
// their child nodes and the recorded sounds. The tests share two globals with the code they check:
// currentLevelID, which must be set before a background is created, and BeiJingSpeed, which
// multiplies a column's scroll speed. The scroll tests start from runColumn and check the tiles
// with expectTileInvariant.
class BackgroundTest : public ::testing::Test {
protected:
    // Tests set this global to 0, 2.5 and 5000, so it is put back to 1 on both sides of each test;
    // a leftover value would change every distance expected below.
    void SetUp() override { BeiJingSpeed = 1.0f; }
    void TearDown() override {
        BeiJingSpeed = 1.0f;
        // Several tests create backgrounds and columns that never get a parent. Draining the pool
        // here releases them while the fixture member still exists.
        engine::AutoreleasePool::instance().drain();
    }

    // A column on its own running scene, scrolling from the next frame.
    KolGameBackGroundPavement* runColumn(const std::string& image, float speed) {
        KolGameBackGroundPavement* column = KolGameBackGroundPavement::createBg(image, speed);
        fixture.runScene()->addChild(column);
        // The scene and the column enter during this frame. The column may already move in it, so
        // its height is set back to 0 afterwards and later frame counts start from an exact
        // position.
        fixture.step();
        column->setPositionY(0.0f);
        return column;
    }

    engine::test::Fixture fixture;
};

// The tiles of a column from bottom to top hold the tags recycleCount, +1, +2
// and the tile tagged k lies at k x tileHeight.
void expectTileInvariant(const KolGameBackGroundPavement* column) {
    // A failed ASSERT leaves only this helper, not the test that called it, so callers wrap the
    // call in ASSERT_NO_FATAL_FAILURE.
    ASSERT_EQ(column->getChildren().size(), 3u);
    for (int k = column->recycleCount; k < column->recycleCount + 3; ++k) {
        SCOPED_TRACE(k);
        engine::Node* tile = column->getChildByTag(k);
        ASSERT_NE(tile, nullptr);
        // Positions are relative to the column, so its own scroll does not matter. With tiles 800
        // high and recycleCount 2, tags 2, 3 and 4 must lie at 1600, 2400 and 3200.
        EXPECT_EQ(tile->getPosition(), engine::Vec2(0.0f, static_cast<float>(k * column->tileHeight)));
        EXPECT_EQ(tile->getAnchorPoint(), engine::Vec2(0.0f, 0.0f));
    }
}

TEST_F(BackgroundTest, KindAndTileImageByLevel) {
    struct Case {
        int level;
        int kind;
        const char* tile;
    };
    // The rows sit on the edges of each level band: 5 is still kind 1 and 6 is kind 2, while 10 is
    // a kind of its own. From 31 on the kind is 2 again, except for 99 and 100. Kinds 2 and 99
    // share one tile image, so the kind has to be checked apart from the image.
    const Case cases[] = {
        {-7, 1, "newbg02.jpg"},       {0, 1, "newbg02.jpg"},        {1, 1, "newbg02.jpg"},
        {5, 1, "newbg02.jpg"},        {6, 2, "vekbg04.jpg"},        {9, 2, "vekbg04.jpg"},
        {10, 10, "vek_bg3.jpg"},      {11, 3, "beijing_shamo.jpg"}, {15, 3, "beijing_shamo.jpg"},
        {16, 4, "beijing_xuedi.jpg"}, {20, 4, "beijing_xuedi.jpg"}, {21, 5, "beijing_caodi.png"},
        {25, 5, "beijing_caodi.png"}, {26, 6, "vekBg_6.jpg"},       {30, 6, "vekBg_6.jpg"},
        {31, 2, "vekbg04.jpg"},       {98, 2, "vekbg04.jpg"},       {99, 99, "vekbg04.jpg"},
        {100, 99, "vekbg04.jpg"},     {101, 2, "vekbg04.jpg"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level);
        EXPECT_EQ(KolGameBackground::kindForLevel(c.level), c.kind);
        // create() takes no level and reads this global, unlike kindForLevel, which gets the level
        // as an argument.
        currentLevelID = c.level;
        KolGameBackground* background = KolGameBackground::create();
        ASSERT_NE(background, nullptr);
        EXPECT_EQ(background->backgroundKind, c.kind);
        ASSERT_NE(background->pavementLayer, nullptr);
        EXPECT_EQ(background->pavementLayer->tileImage, c.tile);
        EXPECT_FLOAT_EQ(background->pavementLayer->scrollSpeed, 0.5f);
        EXPECT_EQ(background->pavementLayer->getPosition(), engine::Vec2::ZERO);
        // This holds for levels 16 to 20 as well: creating a snow background does not yet create
        // the snow.
        EXPECT_EQ(background->snowArmature, nullptr);
    }
}

TEST_F(BackgroundTest, DarkOverlayCoversOnlyTheColumnsAndStartsInvisible) {
    // Level 12 is in the desert band of 11 to 15, where a second column has to fit between the
    // ground and the overlay.
    currentLevelID = 12;
    KolGameBackground* background = KolGameBackground::create();
    ASSERT_NE(background, nullptr);
    engine::Sprite* overlay = background->darkOverlay;
    ASSERT_NE(overlay, nullptr);
    EXPECT_EQ(overlay->getOpacity(), 0);
    EXPECT_EQ(overlay->getLocalZOrder(), 2);
    EXPECT_FLOAT_EQ(overlay->getScale(), 10.0f);
    EXPECT_EQ(overlay->getPosition(), engine::Vec2(240.0f, 400.0f));
    // Desert: the sand, then the faster clouds above it, then the overlay.
    const auto& children = background->getChildren();
    ASSERT_EQ(children.size(), 3u);
    EXPECT_EQ(children.at(0), background->pavementLayer);
    // pavementLayer refers to the sand column, so the cloud column is reached through the child
    // list. The cast also proves that it is a scrolling column and not a plain sprite.
    auto* clouds = dynamic_cast<KolGameBackGroundPavement*>(children.at(1));
    ASSERT_NE(clouds, nullptr);
    EXPECT_EQ(clouds->tileImage, "beijing_yun.png");
    EXPECT_FLOAT_EQ(clouds->scrollSpeed, 1.2f);
    EXPECT_EQ(children.at(2), overlay);
}

TEST_F(BackgroundTest, TileAnimationsByImage) {
    struct Case {
        const char* image;
        const char* animation;
    };
    // The animation name cannot be derived from the image name: newbg02.jpg carries vekbg02. The
    // last two images have no animation, and their tiles must have no children at all.
    const Case cases[] = {
        {"vekbg04.jpg", "vekbg04"}, {"vek_bg3.jpg", "vekbg03"}, {"beijing_shamo.jpg", "beijing_shamo"},
        {"newbg02.jpg", "vekbg02"}, {"beijing_xuedi.jpg", ""},  {"vekBg_6.jpg", ""}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.image);
        KolGameBackGroundPavement* column = KolGameBackGroundPavement::createBg(c.image, 0.5f);
        ASSERT_NE(column, nullptr);
        for (engine::Node* tile : column->getChildren()) {
            if (std::string(c.animation).empty()) {
                EXPECT_TRUE(tile->getChildren().empty());
                continue;
            }
            ASSERT_EQ(tile->getChildren().size(), 1u);
            auto* animation = dynamic_cast<engine::Armature*>(tile->getChildren().at(0));
            ASSERT_NE(animation, nullptr);
            EXPECT_EQ(animation->getArmatureName(), c.animation);
            EXPECT_EQ(animation->getPosition(), engine::Vec2(240.0f, 400.0f));
        }
    }
}

TEST_F(BackgroundTest, ColumnRecyclesOnlyStrictlyBelowTheNextTileEdge) {
    // A speed of 0.5 is exact in binary, so the positions below can be compared with EXPECT_EQ
    // even after thousands of additions.
    KolGameBackGroundPavement* column = runColumn("vekbg04.jpg", 0.5f);
    ASSERT_EQ(column->tileHeight, 800);
    ASSERT_NO_FATAL_FAILURE(expectTileInvariant(column));
    // 0.5 a frame: after 1600 frames the column stands exactly at -800.
    fixture.step(1600);
    EXPECT_EQ(column->getPositionY(), -800.0f);
    EXPECT_EQ(column->recycleCount, 0);
    // One more frame brings the column to -800.5, strictly below the edge, and only then does the
    // lowest tile move to the top.
    fixture.step();
    EXPECT_EQ(column->recycleCount, 1);
    ASSERT_NO_FATAL_FAILURE(expectTileInvariant(column));
    // The next edge is -1600.
    fixture.step(1599);
    // 1601 + 1599 = 3200 frames at 0.5 give exactly -1600, where the count must again wait for the
    // next frame.
    EXPECT_EQ(column->getPositionY(), -1600.0f);
    EXPECT_EQ(column->recycleCount, 1);
    fixture.step();
    EXPECT_EQ(column->recycleCount, 2);
    ASSERT_NO_FATAL_FAILURE(expectTileInvariant(column));
}

TEST_F(BackgroundTest, AFallOfSeveralTilesMovesOneTileAFrame) {
    KolGameBackGroundPavement* column = runColumn("newbg02.jpg", 0.5f);
    BeiJingSpeed = 5000.0f;  // 2500 points in one frame: past three edges
    fixture.step();
    EXPECT_EQ(column->recycleCount, 1);
    // With speed 0 the column stays at -2500 but still catches up by one tile a frame. It has
    // passed the edges at -800, -1600 and -2400, so the count stops at 3; the next edge, -3200, is
    // not reached.
    BeiJingSpeed = 0.0f;
    fixture.step();
    EXPECT_EQ(column->recycleCount, 2);
    fixture.step();
    EXPECT_EQ(column->recycleCount, 3);
    fixture.step();
    EXPECT_EQ(column->recycleCount, 3);
    ASSERT_NO_FATAL_FAILURE(expectTileInvariant(column));
    // The same three sprites, reused.
    EXPECT_EQ(column->getChildren().size(), 3u);
}

TEST_F(BackgroundTest, ScrollCountsFramesWhateverTheTimeScaleAndStopsAtZeroSpeed) {
    KolGameBackGroundPavement* column = runColumn("vekbg04.jpg", 1.2f);
    // If the scroll used scaled time, ten frames at 0.2 would cover only 2.4 points. The full 10 x
    // 1.2 = 12 shows that it counts frames.
    engine::Director::getInstance()->setTimeScale(0.2f);
    fixture.step(10);
    EXPECT_FLOAT_EQ(column->getPositionY(), -12.0f);
    engine::Director::getInstance()->setTimeScale(1.0f);
    BeiJingSpeed = 2.5f;
    // 4 frames x 1.2 x 2.5 = 12 more points, from -12 to -24.
    fixture.step(4);
    EXPECT_FLOAT_EQ(column->getPositionY(), -24.0f);
    BeiJingSpeed = 0.0f;
    fixture.step(100);
    EXPECT_FLOAT_EQ(column->getPositionY(), -24.0f);
    EXPECT_EQ(column->recycleCount, 0);
}

TEST_F(BackgroundTest, ColumnWaitsForItsEntryToFinish) {
    KolGameBackGroundPavement* column = KolGameBackGroundPavement::createBg("vekbg04.jpg", 0.5f);
    // Without a parent the column would be freed with the autorelease pool during the frames
    // below. The test holds its own reference until the scene has taken one.
    column->retain();
    fixture.runScene();
    fixture.step(10);
    EXPECT_EQ(column->getPositionY(), 0.0f);
    // A column added to a running layer (the boss's) starts at once.
    fixture.runningScene()->addChild(column);
    column->release();
    fixture.step();
    // Drops whatever the entry frame added, so that the next two frames give exactly 2 x 0.5 = 1
    // point.
    column->setPositionY(0.0f);
    fixture.step(2);
    EXPECT_FLOAT_EQ(column->getPositionY(), -1.0f);
}

TEST_F(BackgroundTest, DesertGustEveryFifteenSecondsOnTheHud) {
    BattleSetup setup;
    setup.level = 13;
    KolGameScene* scene = openBattle(fixture, setup);
    ASSERT_NE(scene, nullptr);
    // Searches the HUD's tree anew at each call, so a gust that has removed itself is no longer
    // counted.
    auto gusts = [&] {
        return fixture
            .findAll(
                [](engine::Node* n) {
                    auto* armature = dynamic_cast<engine::Armature*>(n);
                    return armature && armature->getArmatureName() == "vekbg05_wind";
                },
                scene->uiLayer)
            .size();
    };
    fixture.stepSeconds(14.9);
    EXPECT_EQ(gusts(), 0u);
    EXPECT_EQ(battleroot::countSound(fixture, "play qom_audio/Sfx/sfx_wind.ogg"), 0);
    fixture.stepSeconds(0.2);
    // Has to be an ASSERT because the search below takes element 0 of its result.
    ASSERT_EQ(gusts(), 1u);
    engine::Node* gust = fixture.findAll(
        [](engine::Node* n) {
            auto* armature = dynamic_cast<engine::Armature*>(n);
            return armature && armature->getArmatureName() == "vekbg05_wind";
        },
        scene->uiLayer)[0];
    EXPECT_EQ(gust->getParent(), scene->uiLayer);
    // Below 0, so the gust is drawn behind HUD children that have the default order.
    EXPECT_EQ(gust->getLocalZOrder(), -1);
    EXPECT_EQ(battleroot::countSound(fixture, "play qom_audio/Sfx/sfx_wind.ogg"), 1);
    // Its three movements of one second each; the third one's end removes it,
    // and the second sound comes with the third movement.
    fixture.stepSeconds(3.2);
    EXPECT_EQ(gusts(), 0u);
    EXPECT_EQ(battleroot::countSound(fixture, "play qom_audio/Sfx/sfx_wind.ogg"), 2);
    // 14.9 + 0.2 + 3.2 + 12.0 = 30.3 seconds, just past the second gust at 30. The interval
    // therefore runs from one gust's start to the next, not from the end of the last.
    fixture.stepSeconds(12.0);
    EXPECT_EQ(gusts(), 1u);
}

TEST_F(BackgroundTest, SnowOnceOnTheFirstTickAndTheDirectorTurnsItUp) {
    BattleSetup setup;
    setup.level = 18;
    KolGameScene* scene = openBattle(fixture, setup);
    ASSERT_NE(scene, nullptr);
    // The snow comes with the background's first tick, so a few frames must pass before the field
    // is read.
    fixture.step(2);
    KolGameBackground* background = scene->backgroundLayer;
    ASSERT_NE(background->snowArmature, nullptr);
    EXPECT_EQ(background->snowArmature->getParent(), scene->uiLayer);
    EXPECT_EQ(background->snowArmature->getLocalZOrder(), -1);
    EXPECT_EQ(background->snowArmature->getAnimation()->getCurrentMovementIndex(), 0);
    // Five seconds give later ticks time to add a second snow by mistake. The count goes by name
    // because the HUD may hold other armatures.
    fixture.stepSeconds(5.0);
    size_t snows = 0;
    for (engine::Armature* armature : fixture.findAllByType<engine::Armature>(scene->uiLayer)) {
        snows += armature->getArmatureName() == "snow" ? 1 : 0;
    }
    EXPECT_EQ(snows, 1u);
    // Background speed 3 switches the snow to movement 1, and speed 1 takes it back to movement 0.
    scene->enemyManager->setBgSpeed(3);
    EXPECT_EQ(background->snowArmature->getAnimation()->getCurrentMovementIndex(), 1);
    scene->enemyManager->setBgSpeed(1);
    EXPECT_EQ(background->snowArmature->getAnimation()->getCurrentMovementIndex(), 0);
}

TEST_F(BackgroundTest, WeatherWithoutABattleDoesNothing) {
    // The firing preview's background, or any made outside a battle, has no
    // HUD to put weather on.
    for (int level : {12, 17}) {
        SCOPED_TRACE(level);
        currentLevelID = level;
        KolGameBackground* background = KolGameBackground::create();
        ASSERT_NE(background, nullptr);
        // The background is in no running scene, so nothing ticks it and the weather step is
        // called by hand. Level 12 would bring the gust and 17 the snow; both must return without
        // a HUD.
        background->createBgLingJian(0.0f);
        EXPECT_EQ(background->snowArmature, nullptr);
    }
}

}  // namespace
