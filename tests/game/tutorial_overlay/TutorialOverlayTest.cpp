// The first-run tutorial overlay (the spotlighted button, its finger and hint,
// the tap that counts and the one that does not) and the shortage and help
// popups, the keys-shortage one opening the overlay's step 4.
#include <gtest/gtest.h>

#include "AssetFiles.h"
#include "BattleFixture.h"
#include "Fixture.h"
#include "PX_uiLayer/CommonFile.h"
#include "PX_uiLayer/SavedKeys.h"
#include "PX_uiLayer/ScreenGlobals.h"
#include "ScreenFixture.h"
#include "assets/Texture2D.h"
#include "menus/levelflow/XuanGuanLayer.h"
#include "menus/title/HBYS_TiShiLayer.h"
#include "menus/title/JiaoXueLayer.h"
#include "menus/title/XingXingBuZuTiShiLayer.h"
#include "menus/title/YaoShiAndHongBaoLayer.h"

namespace {

// Each case gets a bare scene with one empty layer, screen, to which the overlays and popups are
// added by hand. The scene holds screen as its child, so the pointer here is only a handle to it.
class TutorialOverlayTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The reset runs before the scene is built, and the music type is then set to 0 by hand,
        // so the 1 that a counted tap leaves behind can be told from the starting value.
        screentest::resetToLaunch();
        MainMenu_music_type = 0;
        screen = engine::Layer::create();
        engine::Scene* scene = engine::Scene::create();
        scene->addChild(screen);
        fixture.runScene(scene);
    }
    void TearDown() override {
        screentest::resetToLaunch();
        engine::AutoreleasePool::instance().drain();
    }
    // create() takes no argument: the step type travels through the global JiaoXueLayer_type,
    // which therefore has to be set before the overlay is made.
    JiaoXueLayer* openOverlay(int type) {
        JiaoXueLayer_type = type;
        JiaoXueLayer* overlay = JiaoXueLayer::create();
        screen->addChild(overlay, 999999);
        return overlay;
    }
    engine::test::Fixture fixture;
    engine::Layer* screen = nullptr;
};

// One step as it looks once the target has come to rest. The finger sits 15 right of and 15 below
// the target, except in steps 8 to 11, where it is 25 right and 30 below: step 8 has (351, 409)
// and (376, 379).
struct LookCase {
    int type;
    bool banner;
    float alpha;
    engine::Vec2 target;
    engine::Vec2 finger;
    int hint;  // the number of its hint picture "zhiyin_font<n>.png"; 0: none
};

// Every step type the openers ask for, 1 to 17 (12 and 16 with the banner
// adverts on and off).
TEST_F(TutorialOverlayTest, EachStepSpotlightsItsButtonWithTheFingerBesideIt) {
    // With the banner on, steps 12 and 16 sit 64 lower, 698 instead of 762. Steps 9 to 11 share
    // one spot and the lighter 0.28 darkness. Steps 6 and 17 point at the same place and differ
    // only in their hint picture, 4 and 8.
    const LookCase cases[] = {
        {1, false, 0.66f, {200, 56}, {215, 41}, 1},    {2, false, 0.66f, {227, 326}, {242, 311}, 2},
        {3, false, 0.66f, {227, 326}, {242, 311}, 0},  {4, false, 0.66f, {240, 355}, {255, 340}, 3},
        {5, false, 0.66f, {242, 197}, {257, 182}, 0},  {6, false, 0.66f, {346, 198}, {361, 183}, 4},
        {7, false, 0.66f, {64, 56}, {79, 41}, 5},      {8, false, 0.66f, {351, 409}, {376, 379}, 6},
        {9, false, 0.28f, {240, 217}, {265, 187}, 0},  {10, false, 0.28f, {240, 217}, {265, 187}, 0},
        {11, false, 0.28f, {240, 217}, {265, 187}, 0}, {12, false, 0.66f, {35, 762}, {50, 747}, 0},
        {12, true, 0.66f, {35, 698}, {50, 683}, 0},    {13, false, 0.66f, {297, 292}, {312, 277}, 0},
        {14, false, 0.66f, {128, 193}, {143, 178}, 7}, {15, false, 0.66f, {148, 235}, {163, 220}, 0},
        {16, true, 0.66f, {35, 698}, {50, 683}, 0},    {16, false, 0.66f, {35, 762}, {50, 747}, 0},
        {17, false, 0.66f, {346, 198}, {361, 183}, 8},
    };
    for (const LookCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "type " << c.type << " banner " << c.banner);
        // The flag goes in before the overlay is created, because it decides where steps 12 and 16
        // place their target.
        Global::getInstance()->bannerAdsEnabled = c.banner;
        JiaoXueLayer* overlay = openOverlay(c.type);
        EXPECT_EQ(Global::getInstance()->jiaoXueLayer, overlay);
        EXPECT_FLOAT_EQ(overlay->darkAlpha(), c.alpha);
        const engine::Color4B clear = overlay->darkTexture->getClearColor();
        // The tolerance of 1 covers the loss of the fraction when alpha is stored as a whole
        // number: 0.66 * 255 is 168.3 and 0.28 * 255 is 71.4.
        EXPECT_NEAR(clear.a, c.alpha * 255, 1.0) << "cleared to black at the step's alpha";
        // Colour channels cannot be negative, so a sum of 0 proves that red, green and blue are
        // each 0.
        EXPECT_EQ(clear.r + clear.g + clear.b, 0);
        EXPECT_EQ(overlay->target->getParent(), overlay->darkTexture) << "the target only shapes the hole";
        // No frame has run yet, so this is the state during the fly-in: taps do not count and the
        // finger stays hidden until the target arrives.
        EXPECT_FALSE(overlay->tapReady);
        EXPECT_FALSE(overlay->finger->isVisible());
        EXPECT_EQ(overlay->finger->getArmatureName(), "Shouzhi");
        EXPECT_TRUE(fixture.stepUntil([overlay] { return overlay->tapReady; }, 60));
        EXPECT_EQ(overlay->target->getPosition(), c.target);
        EXPECT_FLOAT_EQ(overlay->target->getScale(), 1.0f);
        EXPECT_TRUE(overlay->finger->isVisible());
        EXPECT_EQ(overlay->finger->getPosition(), c.finger);
        // A step without a hint keeps its text panel at scale 0, and its text sprite has no
        // texture at all.
        EXPECT_FLOAT_EQ(overlay->textPanel->getScale(), c.hint ? 1.0f : 0.0f);
        if (c.hint) {
            ASSERT_NE(overlay->textSprite->getTexture(), nullptr);
            EXPECT_EQ(overlay->textSprite->getTexture()->getName(),
                      "MainUI/JiaoXueZhiYin/zhiyin_font" + std::to_string(c.hint) + ".png");
        } else {
            EXPECT_EQ(overlay->textSprite->getTexture(), nullptr);
        }
        // One more frame gives targetRect time to catch up with the target's resting place before
        // it is compared.
        fixture.step();
        EXPECT_TRUE(overlay->targetRect.containsPoint(c.target)) << "the tap area follows the target";
        // All rows share one screen, so the overlay has to go before the next row opens its own
        // and the global slot is checked again.
        overlay->removeFromParent(true);
        fixture.step();
    }
}

// Step 4 travels from the centre at y 400 down to its button at y 355. After 6 frames it must be
// strictly between the two, with a tap area narrower than at the start but still wider than the
// picture itself.
TEST_F(TutorialOverlayTest, TheHoleShrinksWithTheTargetWhileItFliesIn) {
    JiaoXueLayer* overlay = openOverlay(4);
    // Read before any frame has run, so the tap area must already be set when the overlay is
    // created.
    const float startWidth = overlay->targetRect.size.width;
    EXPECT_TRUE(overlay->targetRect.containsPoint(engine::Vec2(240, 400))) << "it flies in from the centre";
    fixture.step(6);
    EXPECT_GT(overlay->target->getPositionY(), 355.0f);
    EXPECT_LT(overlay->target->getPositionY(), 400.0f);
    EXPECT_LT(overlay->targetRect.size.width, startWidth);
    EXPECT_GT(overlay->targetRect.size.width, overlay->target->getContentSize().width);

    // Type 16 is at full size at once and only slides.
    JiaoXueLayer* slide = openOverlay(16);
    // Two frames are too few for the slide to finish, so a full scale together with a position
    // short of the goal shows that only the place is animated.
    fixture.step(2);
    EXPECT_FLOAT_EQ(slide->target->getScale(), 1.0f);
    EXPECT_NE(slide->target->getPosition(), engine::Vec2(35, 762));
}

TEST_F(TutorialOverlayTest, OnlyATapOnTheArrivedTargetCountsAndItLeadsToTheLevelSelect) {
    JiaoXueLayer* overlay = openOverlay(4);
    // Sounds are compared with this count rather than with zero, so those recorded earlier do not
    // matter.
    const size_t soundsBefore = fixture.events("sound").size();
    fixture.step();
    // This is the spot where the button will come to rest. The same tap is accepted further down,
    // so what refuses it here is the missing tapReady.
    fixture.tap(engine::Vec2(240, 355));
    fixture.step();
    EXPECT_FALSE(overlay->tapReady);
    EXPECT_EQ(fixture.findByType<XuanGuanLayer>(), nullptr) << "a tap before the arrival is swallowed";

    ASSERT_TRUE(fixture.stepUntil([overlay] { return overlay->tapReady; }, 60));
    fixture.tap(engine::Vec2(20, 20));
    fixture.step();
    EXPECT_TRUE(overlay->tapReady) << "a tap outside the hole is swallowed";
    EXPECT_EQ(fixture.events("sound").size(), soundsBefore) << "without sound";
    EXPECT_EQ(fixture.findByType<XuanGuanLayer>(), nullptr);

    fixture.tap(engine::Vec2(240, 355));
    // The overlay's flags and the two globals change within the tap itself, so they are checked
    // before any frame runs. The level select and the cleared slot are looked for two frames
    // later.
    EXPECT_FALSE(overlay->tapReady);
    EXPECT_FALSE(overlay->finger->isVisible());
    EXPECT_GT(fixture.events("sound").size(), soundsBefore);
    EXPECT_EQ(XuanGuan_Type, 1);
    EXPECT_EQ(MainMenu_music_type, 1);
    fixture.step(2);
    EXPECT_NE(fixture.findByType<XuanGuanLayer>(), nullptr);
    EXPECT_EQ(Global::getInstance()->jiaoXueLayer, nullptr) << "the slot is cleared when the overlay goes";
}

TEST_F(TutorialOverlayTest, AnOpenerMayMakeTheTapCountDuringTheFlyIn) {
    // The red-envelope screen readies steps 9 to 12 at once: in the first
    // frames the huge target makes a tap far from the button count.
    JiaoXueLayer* overlay = openOverlay(12);
    overlay->tapReady = true;
    fixture.step();
    // Step 12 comes to rest at x 35, far from the tap at (240, 500). The assertion makes sure the
    // enlarged area really covers that point, otherwise the tap below would prove nothing.
    ASSERT_TRUE(overlay->targetRect.containsPoint(engine::Vec2(240, 500)));
    fixture.tap(engine::Vec2(240, 500));
    // Step 12 opens the level select with XuanGuan_Type 0, where step 4 ends with 1. The music
    // type is 1 in both.
    EXPECT_EQ(XuanGuan_Type, 0);
    EXPECT_EQ(MainMenu_music_type, 1);
    fixture.step(2);
    EXPECT_NE(fixture.findByType<XuanGuanLayer>(), nullptr);
}

TEST_F(TutorialOverlayTest, NothingBeneathTheOverlayReceivesTouches) {
    int below = 0;
    // The listener hangs on screen, the overlay's parent, and so ranks below the overlay in the
    // scene graph. It writes to a local counter by reference, so touches may be sent only while
    // this case is running.
    engine::EventListenerTouchOneByOne* listener = engine::EventListenerTouchOneByOne::create();
    listener->onTouchBegan = [&below](engine::Touch*, engine::Event*) {
        ++below;
        return true;
    };
    engine::Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, screen);
    openOverlay(5);
    fixture.step(60);
    // The first tap falls outside the hole of step 5 and the second on its target at (242, 197).
    // Neither a swallowed tap nor one on the button may reach the layer below.
    fixture.tap(engine::Vec2(400, 700));
    fixture.tap(engine::Vec2(242, 197));
    fixture.step();
    EXPECT_EQ(below, 0);
}

TEST_F(TutorialOverlayTest, KeysShortageOpensTheTutorialStepOnlyAtProgressTwo) {
    // Only a stored 2 opens the overlay, and it moves the progress on to 3. The neighbours 1 and 3
    // and the far value 17 must come back from the store unchanged.
    for (int progress : {0, 1, 2, 3, 17}) {
        SCOPED_TRACE(progress);
        battletest::writeStore(SavedKeys::GameZhiYin, std::to_string(progress));
        HBYS_TiShiLayer_type = 2;
        HBYS_TiShiLayer* popup = HBYS_TiShiLayer::create();
        screen->addChild(popup, 99999999);
        fixture.stepSeconds(1.2);
        // The search starts at the popup, so the overlay has to be somewhere beneath it. That is
        // why removing the popup at the end of the round clears the overlay too.
        JiaoXueLayer* overlay = fixture.findByType<JiaoXueLayer>(popup);
        EXPECT_EQ(overlay != nullptr, progress == 2);
        EXPECT_EQ(battletest::readStore(SavedKeys::GameZhiYin), std::to_string(progress == 2 ? 3 : progress));
        EXPECT_EQ(Global::getInstance()->getToskBatchDepth(), 0) << "the store is closed again";
        if (overlay) {
            EXPECT_EQ(overlay->getLocalZOrder(), 999999);
            // The 1.2 seconds also cover the fly-in, so the target is already at the resting place
            // of step 4.
            EXPECT_EQ(overlay->target->getPosition(), engine::Vec2(240, 355));
        }
        popup->removeFromParent(true);
        fixture.step();
    }
}

TEST_F(TutorialOverlayTest, ShortageGoButtonSetsTheLevelSelectEntryByType) {
    for (int type : {0, 1, 2}) {
        SCOPED_TRACE(type);
        // The go button leads to the level select, so each type starts again from a new scene and
        // reset globals.
        SetUp();
        HBYS_TiShiLayer_type = type;
        // Neither global ever ends at 5, so finding 0 or 1 afterwards proves that the button wrote
        // both of them.
        MainMenu_music_type = 5;
        XuanGuan_Type = 5;
        HBYS_TiShiLayer* popup = HBYS_TiShiLayer::create();
        screen->addChild(popup, 99999999);
        fixture.step();
        // The callback is called directly with the button as its sender, so the case need not wait
        // until the popup can be tapped.
        popup->menuSpriteCallback(popup->goButton);
        EXPECT_EQ(MainMenu_music_type, type == 2 ? 1 : 0);
        EXPECT_EQ(XuanGuan_Type, type == 2 ? 1 : 0);
        fixture.step(2);
        EXPECT_NE(fixture.findByType<XuanGuanLayer>(), nullptr);
    }
}

TEST_F(TutorialOverlayTest, PopupsCloseByPoppingOutAndIgnoreStrangeSenders) {
    YaoShiAndHongBaoLayer_type = 0;
    YaoShiAndHongBaoLayer* help = YaoShiAndHongBaoLayer::create();
    HBYS_TiShiLayer* shortage = HBYS_TiShiLayer::create();
    XingXingBuZuTiShiLayer* stars = XingXingBuZuTiShiLayer::create();
    screen->addChild(help, 99999);
    screen->addChild(shortage, 99999999);
    screen->addChild(stars, 999999999);
    // Long enough for the pop-in to end. The panel must rest at scale 1 first, or the swelling
    // checked later could not be told from the opening animation.
    fixture.stepSeconds(0.7);
    EXPECT_FLOAT_EQ(help->tipPanel->getScale(), 1.0f);

    help->menuSpriteCallback(screen);
    shortage->menuSpriteCallback(nullptr);
    // A real close is over within 3 frames and 0.2 seconds, as shown below, so a popup still
    // attached after 0.3 seconds has ignored its sender.
    fixture.stepSeconds(0.3);
    EXPECT_EQ(help->getParent(), screen) << "a sender that is none of the buttons is ignored";

    help->menuSpriteCallback(help->okButton);
    shortage->menuSpriteCallback(shortage->closeButton);
    stars->menuSpriteCallback(stars->okButton);
    fixture.step(3);
    EXPECT_GT(stars->tipPanel->getScale(), 1.0f) << "swells before it shrinks away";
    fixture.stepSeconds(0.2);
    EXPECT_TRUE(screen->getChildren().empty());
}

// With a real picture on disk the hole is cut by the target's own pixels.
class TutorialOverlayDrawTest : public engine::test::ResourceTest {
protected:
    // The screens are reset while the scratch folder and the caches still exist. The base class
    // then empties the caches and deletes the folder.
    void TearDown() override {
        screentest::resetToLaunch();
        engine::test::ResourceTest::TearDown();
    }
};

TEST_F(TutorialOverlayDrawTest, EachFrameClearsTheDarknessAndCutsTheTargetOutOfIt) {
    // The picture has to be on disk before the overlay loads it. Its size of 40 by 20 gives the
    // numbers expected below.
    ASSERT_TRUE(engine::test::writePng(asset("MainUI/xuanguan/anniu/MenuXuanGuan2.png"), 40, 20));
    // The base SetUp handles only caches and the asset folder, so the shared Global is reset here.
    battletest::resetGlobal();
    engine::Layer* screen = engine::Layer::create();
    engine::Scene* scene = engine::Scene::create();
    scene->addChild(screen);
    fixture.runScene(scene);
    JiaoXueLayer_type = 13;
    JiaoXueLayer* overlay = JiaoXueLayer::create();
    screen->addChild(overlay, 999999);
    ASSERT_TRUE(fixture.stepUntil([overlay] { return overlay->tapReady; }, 60));
    fixture.step();

    const engine::RecordingRenderer& canvas = overlay->darkTexture->getCanvas();
    ASSERT_EQ(canvas.commands().size(), 1u) << "one clear, then the target alone";
    const engine::DrawCommand& cut = canvas.commands().front();
    ASSERT_EQ(cut.kind, engine::DrawCommand::Kind::Texture);
    EXPECT_EQ(cut.blend, (engine::BlendFunc{0, 771}));
    // The middle of the 40 by 20 picture is (20, 10). Sent through the draw's transform it must
    // land on the target of step 13, (297, 292).
    const engine::Vec2 centre = cut.transform.apply(cut.rect.origin + engine::Vec2(20, 10));
    EXPECT_NEAR(centre.x, 297, 0.01);
    EXPECT_NEAR(centre.y, 292, 0.01);
    EXPECT_NEAR(overlay->darkTexture->getClearColor().a, 0.66 * 255, 1.0);
    // Half the picture's size is taken from the target's centre: 297 - 20 is 277 and 292 - 10 is
    // 282. The tap at (300, 290) below lies inside this area.
    EXPECT_EQ(overlay->targetRect, engine::Rect(277, 282, 40, 20));

    // The accepted tap stops the redraw and the target; the overlay leaves at
    // the next frame.
    fixture.tap(engine::Vec2(300, 290));
    EXPECT_FALSE(overlay->tapReady);
    EXPECT_EQ(overlay->target->getNumberOfRunningActions(), 0u);
    fixture.step(2);
    EXPECT_EQ(fixture.findByType<JiaoXueLayer>(), nullptr);
    EXPECT_EQ(Global::getInstance()->jiaoXueLayer, nullptr);
}

}  // namespace
