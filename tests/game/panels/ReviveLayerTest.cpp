// The revive offer over the paused battle: what it shows by the free revives
// already used ("ReviveTimes"), what a revive does to the count and to the
// battle, taps during its animations, the revive voice by hero kind, and a
// refusal that ends in exactly one defeat overlay while the battle stays
// paused under it, also when the director's own actions are frozen.
#include "PX_uiLayer/SavedKeys.h"
#include "PanelBattle.h"
#include "TestActions.h"
#include "armature/Armature.h"
#include "battle/scene/ReviveLayer.h"
#include "menus/levelflow/NewShiBaiLayer.h"
#include "scene/Sprite.h"
#include "ui/Button.h"

namespace {

using Vantor::ReviveLayer;

const char* const kClick = "play qom_audio/Sfx/sfx_button.ogg";

class ReviveLayerTest : public panelstest::PanelTest {
protected:
    // The hero has died: as the HUD does, the battle is paused first and the
    // offer added above every HUD node.
    ReviveLayer* openOffer() {
        playerHp = 0.0f;
        scene()->setPauseState(true);
        ReviveLayer* offer = ReviveLayer::create();
        hud()->addChild(offer);
        return offer;
    }
    ReviveLayer* offerOnHud() const { return fixture.findByType<ReviveLayer>(hud()); }
    bool stepUntilAnswerable(ReviveLayer* offer) {
        return fixture.stepUntil([offer] { return offer->answerEnabled; }, 120);
    }
    std::vector<NewShiBaiLayer*> defeatOverlays() const { return fixture.findAllByType<NewShiBaiLayer>(hud()); }
};

TEST_F(ReviveLayerTest, FreeRevivesShowTheMarkerOnlyAndAreCountedLaterOnesOfferTheCloseButtonAndCostNothing) {
    const struct {
        const char* stored;  // nullptr: the key has never been written
        bool free;
        const char* after;
    } cases[] = {
        {nullptr, true, "1"},
        {"0", true, "1"},
        {"2", true, "3"},
        {"3", false, "3"},
        {"7", false, "7"},
        // A count below 0 (an edited save) reads as none used, not as more free revives.
        {"-5", true, "1"},
        {"-2147483648", true, "1"},
        {"abc", true, "1"},
        {"2147483647", false, "2147483647"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored ? c.stored : "missing");
        engine::Director::reset();
        if (c.stored) writeStore(SavedKeys::ReviveTimes, c.stored);
        ASSERT_NO_FATAL_FAILURE(openBattle({1, 5, 3}));  // hero 5 at level 3: three hit points
        ASSERT_EQ(hud()->initialHp, 3);
        ReviveLayer* offer = openOffer();
        EXPECT_EQ(offer->reviveChoice, -1);
        EXPECT_FALSE(offer->answerEnabled);
        fixture.stepSeconds(0.2);

        engine::Node* marker = offer->getChildByTag(ReviveLayer::kTagFreeMarker);
        EXPECT_EQ(marker != nullptr, c.free);
        if (marker) {
            EXPECT_EQ(marker->getScale(), 1.0f);
        }
        EXPECT_EQ(offer->closeButton->getScale(), c.free ? 0.0f : 1.0f);
        EXPECT_EQ(offer->reviveButton->getPosition(), engine::Vec2(240, 200));
        EXPECT_EQ(offer->closeButton->getPosition(), engine::Vec2(450, 750));
        EXPECT_NE(offer->reviveButton->getActionByTag(ReviveLayer::kPulseActionTag), nullptr);

        ASSERT_TRUE(stepUntilAnswerable(offer));
        tapNode(offer->reviveButton);
        EXPECT_EQ(offer->reviveChoice, 0);
        EXPECT_EQ(offer->reviveButton->getActionByTag(ReviveLayer::kPulseActionTag), nullptr);
        EXPECT_EQ(offer->getChildByTag(ReviveLayer::kTagFinger), nullptr);
        if (marker) {
            EXPECT_FALSE(marker->isVisible());
        }
        ASSERT_TRUE(fixture.stepUntil([this] { return offerOnHud() == nullptr; }, 120));

        EXPECT_EQ(readStore(SavedKeys::ReviveTimes), c.after);
        EXPECT_EQ(playerHp, 3.0f) << "back with the hit points the battle started with";
        EXPECT_FALSE(battlePaused());
        EXPECT_TRUE(defeatOverlays().empty());
    }
}

TEST_F(ReviveLayerTest, TheReviveVoiceFollowsTheHeroKind) {
    const struct {
        int hero;
        const char* voice;
    } cases[] = {
        {1, "sfx_kaQor_revive.ogg"},  {4, "sfx_kaQor_revive.ogg"},   {2, "sfx_kaZeth_revive.ogg"},
        {5, "sfx_kaZeth_revive.ogg"}, {3, "sfx_branNoc_revive.ogg"}, {6, "sfx_branNoc_revive.ogg"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.hero);
        engine::Director::reset();
        ASSERT_NO_FATAL_FAILURE(openBattle({1, c.hero, 1}));
        ReviveLayer* offer = openOffer();
        ASSERT_TRUE(stepUntilAnswerable(offer));
        engine::Recorder::instance().clear();
        tapNode(offer->reviveButton);
        ASSERT_TRUE(fixture.stepUntil([this] { return offerOnHud() == nullptr; }, 120));
        EXPECT_EQ(countOf("sound", std::string("play qom_audio/Sfx/") + c.voice), 1);
    }
}

TEST_F(ReviveLayerTest, TapsBeforeTheBoxHasComeInAndSecondTapsAreIgnored) {
    writeStore(SavedKeys::ReviveTimes, "3");
    ASSERT_NO_FATAL_FAILURE(openBattle());
    ReviveLayer* offer = openOffer();
    engine::Node* finger = offer->getChildByTag(ReviveLayer::kTagFinger);
    ASSERT_NE(finger, nullptr);
    fixture.stepSeconds(0.2);
    engine::Recorder::instance().clear();

    // The buttons have grown in, but the box is still coming in.
    tapNode(offer->reviveButton);
    tapNode(offer->closeButton);
    EXPECT_EQ(offer->reviveChoice, -1);
    EXPECT_EQ(countOf("sound", kClick), 0);
    EXPECT_FALSE(finger->isVisible()) << "the finger waits for the box";

    ASSERT_TRUE(stepUntilAnswerable(offer));
    EXPECT_TRUE(finger->isVisible());
    // The first answer counts; the close tap that follows during the
    // shrink finds the answer taken.
    tapNode(offer->reviveButton);
    tapNode(offer->closeButton);
    tapNode(offer->reviveButton);
    EXPECT_EQ(offer->reviveChoice, 0);
    EXPECT_EQ(countOf("sound", kClick), 1);
    ASSERT_TRUE(fixture.stepUntil([this] { return offerOnHud() == nullptr; }, 120));
    EXPECT_TRUE(defeatOverlays().empty()) << "a revive, not a refusal";
    EXPECT_EQ(playerHp, static_cast<float>(hud()->initialHp));
}

TEST_F(ReviveLayerTest, DecliningBringsUpOneDefeatOverlayOverTheStillPausedBattle) {
    writeStore(SavedKeys::ReviveTimes, "3");
    ASSERT_NO_FATAL_FAILURE(openBattle());
    // The director is busy when the battle is paused: whatever it is given
    // afterwards waits behind its frozen action.
    director()->runAction(engine::test::HoldAction::create(100.0f));
    ReviveLayer* offer = openOffer();
    ASSERT_TRUE(stepUntilAnswerable(offer));
    engine::Recorder::instance().clear();
    tapNode(offer->closeButton);
    EXPECT_EQ(offer->reviveChoice, 1);
    const long tapped = engine::Director::currentFrame();

    // The offer leaves when its box has gone; the quit animation plays over
    // its own dimming on the HUD.
    ASSERT_TRUE(fixture.stepUntil([this] { return offerOnHud() == nullptr; }, 120));
    engine::Armature* quit = nullptr;
    for (engine::Armature* a : fixture.findAllByType<engine::Armature>(hud()))
        if (a->getArmatureName() == "quell_tuichu") quit = a;
    ASSERT_NE(quit, nullptr);
    EXPECT_EQ(quit->getPosition(), engine::Vec2(240, 400));
    EXPECT_TRUE(defeatOverlays().empty());

    ASSERT_TRUE(fixture.stepUntil([this] { return !defeatOverlays().empty(); }, 600));
    // The box's exit, then 0.2 s grow, 0.5 s wait, the quit movement (1 s)
    // and 0.4 s swell and shrink.
    EXPECT_GE(engine::Director::currentFrame() - tapped, 150);
    EXPECT_EQ(defeatOverlays().front()->getParent(), hud());
    EXPECT_EQ(defeatOverlays().front()->getLocalZOrder(), 999999);
    EXPECT_EQ(countOf("sound", "stopAll"), 1);
    for (engine::Armature* a : fixture.findAllByType<engine::Armature>(hud()))
        EXPECT_NE(a->getArmatureName(), "quell_tuichu") << "the quit animation has gone";

    // A second call adds nothing more.
    director()->showFailScene();
    fixture.step(5);
    EXPECT_EQ(defeatOverlays().size(), 1u);
    EXPECT_TRUE(battlePaused()) << "the battle stays paused under the defeat";
    EXPECT_EQ(screen(), "KolGameScene");
}

}  // namespace
