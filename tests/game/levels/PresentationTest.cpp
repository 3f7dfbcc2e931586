// The director's staging: the background-speed ramp and its speed lines, the
// dark background and the boss warning that holds the script's frame count.
#include <gtest/gtest.h>

#include "BattleFixture.h"
#include "armature/Armature.h"
#include "battle/levels/KolEnemyManager.h"
#include "battle/scene/BattleGlobals.h"
#include "battle/scene/KolGameBackground.h"
#include "battle/scene/KolGameScene.h"
#include "battle/scene/KolGameUiLayer.h"
#include "battle/scene/KolPlayerLayer.h"

namespace {

// Drives the director's staging calls directly on a level 1 battle and steps frame by frame to
// watch their effect. The speed ramp is read from the global BeiJingSpeed, the dark overlay from
// the background layer, and the warning from the HUD's children and the recorded sounds. The
// frame-by-frame loops carry a limit, so an effect that never ends fails a check instead of
// hanging the test.
class PresentationTest : public ::testing::Test {
protected:
    engine::test::Fixture fixture;
    Vantor::KolGameScene* battle = nullptr;
    Vantor::KolEnemyManager* director = nullptr;

    void SetUp() override {
        battletest::BattleSetup setup;
        setup.level = 1;
        battletest::startBattle(fixture, setup);
        ASSERT_TRUE(battletest::stepToFight(fixture));
        battle = Vantor::KolGameScene::getInstance();
        director = battle->enemyManager;
    }
    // Stays true while at least one warning is on the HUD, so with two overlapping ones it turns
    // false only when both are gone.
    bool warningOnHud() const {
        for (engine::Node* child : battle->uiLayer->getChildren()) {
            auto* armature = dynamic_cast<engine::Armature*>(child);
            if (armature && armature->getArmatureName() == "warning") return true;
        }
        return false;
    }
    // Counts over the whole record, so a test that shows several warnings compares with a count
    // taken beforehand.
    int soundsWith(const std::string& fragment) const {
        int n = 0;
        for (const std::string& s : battletest::eventDetails(fixture, "sound"))
            if (s.find(fragment) != std::string::npos) ++n;
        return n;
    }
};

TEST_F(PresentationTest, RampTo3ShowsTheLinesAndASecondCallOnlyMovesTheTarget) {
    // Speed and target both start at 1, so the way to 3 is 2.0, or 40 frames at 0.05. The jump
    // from within 0.1 can save a frame and rounding can cost one, hence 39 to 41 below.
    BeiJingSpeed = 1.0f;
    director->targetBgSpeed = 1.0f;
    director->setBgSpeed(3);
    // 0.05 a frame and, once within 0.1 of the target, onto it exactly
    // (however the single-precision sum has fallen short on the way).
    int frames = 0;
    float before = BeiJingSpeed;
    // Comparing floats for equality works here because the last step sets the target itself and
    // does not add up to it.
    while (BeiJingSpeed != 3.0f && frames < 100) {
        fixture.step();
        ++frames;
        if (BeiJingSpeed != 3.0f) {
            EXPECT_NEAR(BeiJingSpeed - before, 0.05f, 1e-4f) << "frame " << frames;
        } else {
            EXPECT_GE(before, 2.9f - 1e-4f) << "the last step starts within 0.1";
        }
        before = BeiJingSpeed;
    }
    EXPECT_EQ(BeiJingSpeed, 3.0f);
    EXPECT_GE(frames, 39);
    EXPECT_LE(frames, 41);
    // A second call while the ramp runs only moves the target.
    director->setBgSpeed(1);
    director->setBgSpeed(2);
    const float start = BeiJingSpeed;
    fixture.step();
    // Two calls were made, yet the speed falls by 0.05 and not 0.10, so they did not start two
    // ramps side by side.
    EXPECT_NEAR(start - BeiJingSpeed, 0.05f, 1e-4f);
    EXPECT_TRUE(director->speedLineA->isVisible());  // 2 shows the lines too
    director->setBgSpeed(1);
    fixture.step();
    EXPECT_FALSE(director->speedLineA->isVisible());  // hidden on the first ramp frame
    EXPECT_TRUE(fixture.stepUntil([] { return BeiJingSpeed == 1.0f; }, 100));
}

TEST_F(PresentationTest, DarkBackgroundFadesInAndOut) {
    engine::Sprite* overlay = battle->backgroundLayer->darkOverlay;
    ASSERT_NE(overlay, nullptr);
    director->setBgBlack(true);
    // The fade takes about a second; 62 frames leave a little room for it to reach its end value
    // exactly.
    fixture.step(62);
    EXPECT_EQ(overlay->getOpacity(), 255);
    director->setBgBlack(false);
    fixture.step(62);
    EXPECT_EQ(overlay->getOpacity(), 0);
}

TEST_F(PresentationTest, WarningHoldsTheScriptFramesUntilItHasPlayed) {
    director->scriptFrame = 50;
    director->showWarning();
    EXPECT_EQ(soundsWith("sfx_warning.ogg"), 1);
    EXPECT_TRUE(warningOnHud());
    int frames = 0;
    while (warningOnHud() && frames < 600) {
        fixture.step();
        ++frames;
        // Asked again after the step, because the count may move on once the warning has gone.
        if (warningOnHud()) {
            EXPECT_EQ(director->scriptFrame, 50);
        }
    }
    EXPECT_FALSE(warningOnHud());
    // A warning that vanished at once would make the check in the loop pass without having tested
    // much.
    EXPECT_GT(frames, 6);
    fixture.step(3);
    // Three frames after the warning has gone the count is 50 + 3, so the held frames are neither
    // counted nor made up later.
    EXPECT_EQ(director->scriptFrame, 53);  // going on where it stopped
}

TEST_F(PresentationTest, OverlappingWarningsEachTakeTheirAnimationAway) {
    director->showWarning();
    fixture.step(10);
    // The second warning starts ten frames into the first. Besides both animations going, the
    // driver must be scheduled again at the end, or the script would stand still.
    director->showWarning();
    EXPECT_TRUE(fixture.stepUntil([&] { return !warningOnHud(); }, 600));
    EXPECT_TRUE(director->isScheduled(schedule_selector(Vantor::KolEnemyManager::QOM_guanKa)));
}

TEST_F(PresentationTest, HeroesShareTheirWarningVoiceInThrees) {
    // Heroes three apart share a voice: 1 and 4, 2 and 5, 3 and 6.
    struct Case {
        int hero;
        const char* voice;
    } cases[] = {{1, "sfx_kaQor_warning.ogg"}, {4, "sfx_kaQor_warning.ogg"},  {2, "sfx_kaZeth_waring.ogg"},
                 {5, "sfx_kaZeth_waring.ogg"}, {3, "sfx_branNoc_waring.ogg"}, {6, "sfx_branNoc_waring.ogg"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.hero);
        currentPlayerID = c.hero;
        // Heroes 1 and 4 use the same file and the record is not cleared, so each case counts from
        // its own starting value.
        const int before = soundsWith(c.voice);
        director->showWarning();
        ASSERT_TRUE(fixture.stepUntil([&] { return !warningOnHud(); }, 600));
        // At 60 frames a second the voice is due 30 frames after the warning has gone: not yet
        // after 25, but heard by 35.
        fixture.step(25);
        EXPECT_EQ(soundsWith(c.voice), before);  // half a second after
        fixture.step(10);
        EXPECT_EQ(soundsWith(c.voice), before + 1);
    }
}

}  // namespace
