// The firing-pattern preview panel opened from hero select: the hero at its
// saved level over a background and its side weapon at the saved star rank
// (hidden at star 0), by hero; hero select's input held until the panel has
// slid out, and the close tap taken once.
#include <gtest/gtest.h>

#include <string>

#include "BattleFixture.h"
#include "Fixture.h"
#include "PX_uiLayer/CommonFile.h"
#include "PX_uiLayer/ScreenGlobals.h"
#include "ScreenFixture.h"
#include "StoreHelpers.h"
#include "battle/weapons/QOM_zhanShiLayer.h"
#include "menus/progression/NewDanMuZanShiLayer.h"
#include "menus/title/UpTiaoLayer.h"
#include "menus/title/XuanMurraLayer.h"
#include "storage/UserDefault.h"

namespace {

using Vantor::QOM_zhanShiLayer;

using storetest::setStore;

// Opens hero select for a chosen hero, taps the preview button and checks the panel that appears
// on the running scene. The saved level and stars go into the store first, and openHeroSelect
// waits until the screen takes touches before a test taps. One test compares both previews for six
// heroes; the other follows hero select's touchEnabled through the close taps and the slide-out.
// Store and globals are shared between tests, so they are reset before and after each one.
const engine::Vec2 kPreviewButton(420, 590);
// The close tap area over the panel's header once it has slid in.
const engine::Vec2 kClose(246, 643);

class PreviewPanelTest : public ::testing::Test {
protected:
    void SetUp() override {
        screentest::resetToLaunch();
        Global* g = Global::getInstance();
        g->bannerAdsEnabled = false;
        g->toyClaimShown = false;
        engine::Clock::setLocal(2026, 3, 10, 12, 0, 0);
    }
    void TearDown() override {
        screentest::resetToLaunch();
        engine::AutoreleasePool::instance().drain();
    }
    // RenWu_ID picks the hero and is set before the scene is built. Gives null when no layer is
    // found; if touch is still closed at the limit, the layer is returned all the same.
    XuanMurraLayer* openHeroSelect(int hero) {
        RenWu_ID = hero;
        fixture.runScene(XuanMurraLayer::createScene());
        fixture.step();
        XuanMurraLayer* layer = fixture.findByType<XuanMurraLayer>();
        if (layer) fixture.stepUntil([layer] { return layer->touchEnabled; }, 120);
        return layer;
    }
    engine::test::Fixture fixture;
};

TEST_F(PreviewPanelTest, ShowsTheHeroAtItsLevelAndItsSideWeaponAtItsRank) {
    // Side weapon kinds repeat every three heroes: 11 for 1 and 4, 12 for 2 and 5, 13 for 3 and 6.
    // Heroes 1 and 5 have no star, the case of the hidden side weapon.
    const struct {
        int hero, level, stars, sideKind;
    } cases[] = {{1, 1, 0, 11}, {2, 3, 1, 12}, {3, 5, 3, 13}, {4, 2, 2, 11}, {5, 4, 0, 12}, {6, 5, 1, 13}};
    for (const auto& c : cases) {
        SCOPED_TRACE("hero " + std::to_string(c.hero) + " level " + std::to_string(c.level) + " stars " +
                     std::to_string(c.stars));
        setStore("LevelNum" + std::to_string(c.hero), c.level);
        setStore("PlayerXingJi" + std::to_string(c.hero), c.stars);
        XuanMurraLayer* heroSelect = openHeroSelect(c.hero);
        ASSERT_NE(heroSelect, nullptr);
        fixture.tap(kPreviewButton);
        fixture.step();
        NewDanMuZanShiLayer* panel = fixture.findByType<NewDanMuZanShiLayer>();
        ASSERT_NE(panel, nullptr);
        EXPECT_EQ(panel->getParent(), fixture.runningScene());
        EXPECT_EQ(panel->getLocalZOrder(), 99999);
        EXPECT_EQ(NewDanMuZanShiLayer_type, 1);
        EXPECT_FALSE(heroSelect->touchEnabled);

        QOM_zhanShiLayer* hero = panel->heroPreview;
        QOM_zhanShiLayer* side = panel->sideWeaponPreview;
        ASSERT_NE(hero, nullptr);
        ASSERT_NE(side, nullptr);
        engine::Node* scroll = Global::getInstance()->backNodeForCSB("ScrollView_1", panel->panelNode);
        ASSERT_NE(scroll, nullptr);
        for (QOM_zhanShiLayer* preview : {hero, side}) {
            bool inScroll = false;
            // Climbs through all the parents and keeps a match once found, so the depth inside the
            // scroll view does not matter.
            for (engine::Node* n = preview->getParent(); n; n = n->getParent()) inScroll |= n == scroll;
            EXPECT_TRUE(inScroll);
            EXPECT_EQ(preview->getPosition(), engine::Vec2(-147, -266));
            EXPECT_EQ(preview->getLocalZOrder(), 99999);
        }
        EXPECT_EQ(hero->previewKind, c.hero);
        EXPECT_EQ(hero->previewLevel, c.level);
        EXPECT_NE(hero->backgroundLayer, nullptr);
        EXPECT_EQ(hero->getScale(), 0.5f);
        EXPECT_EQ(side->previewKind, c.sideKind);
        EXPECT_EQ(side->previewLevel, c.stars);
        EXPECT_EQ(side->backgroundLayer, nullptr);
        EXPECT_EQ(side->isVisible(), c.stars >= 1);
        // Without a star the side preview still exists, but is both invisible and scaled to 0.
        EXPECT_EQ(side->getScale(), c.stars >= 1 ? 0.5f : 0.0f);
        fixture.runScene(engine::Scene::create());
        fixture.step();
    }
}

TEST_F(PreviewPanelTest, HeroSelectWaitsForTheSlideOutAndADoubleCloseClosesOnce) {
    XuanMurraLayer* heroSelect = openHeroSelect(2);
    ASSERT_NE(heroSelect, nullptr);
    fixture.tap(kPreviewButton);
    fixture.stepSeconds(0.3);
    NewDanMuZanShiLayer* panel = fixture.findByType<NewDanMuZanShiLayer>();
    ASSERT_NE(panel, nullptr);
    EXPECT_FLOAT_EQ(panel->headerSprite->getPositionX(), 349);
    EXPECT_FLOAT_EQ(panel->panelNode->getPositionX(), 0);

    // The panel takes every touch: no slide of the strip behind it.
    fixture.touchDown(engine::Vec2(300, 400));
    fixture.touchMove(engine::Vec2(200, 400));
    fixture.touchUp(engine::Vec2(200, 400));
    fixture.step();
    EXPECT_EQ(RenWu_ID, 2);

    // Set by hand so that the false expected after the close is a real change.
    heroSelect->slideDone = true;
    const int clicks = static_cast<int>(fixture.events("sound").size());
    fixture.tap(kClose);
    fixture.tap(kClose);
    fixture.step();
    EXPECT_EQ(static_cast<int>(fixture.events("sound").size()), clicks + 1) << "one click";
    // The slide-out is still running after this 0.1 s and over after the next, which brackets its
    // length.
    fixture.stepSeconds(0.1);
    EXPECT_FALSE(heroSelect->touchEnabled) << "still sliding out";
    fixture.stepSeconds(0.1);
    EXPECT_EQ(fixture.findByType<NewDanMuZanShiLayer>(), nullptr);
    EXPECT_TRUE(heroSelect->touchEnabled);
    EXPECT_FALSE(heroSelect->slideDone);
    // The same slide to the left that changed nothing under the panel now moves the choice from
    // hero 2 to 3, so the input really works again.
    fixture.touchDown(engine::Vec2(300, 400));
    fixture.touchMove(engine::Vec2(200, 400));
    fixture.touchUp(engine::Vec2(200, 400));
    fixture.step();
    EXPECT_EQ(RenWu_ID, 3);
}

}  // namespace
