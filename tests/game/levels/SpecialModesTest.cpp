// The special modes' widgets: the combo box that rises with each raise and
// empties 120 frames after the last, the countdown (its start, the red hurry
// from 10 s with the tick sound, the end of time holding the script's frame
// at 0, the hundredths never below 0), and the balloon missiles' self-rearming
// timer with its waits by level, its volleys and its end with the level.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "BattleFixture.h"
#include "PX_uiLayer/CommonFile.h"
#include "armature/Armature.h"
#include "base/Random.h"
#include "battle/levels/KolEnemyManager.h"
#include "battle/scene/BattleGlobals.h"
#include "battle/scene/KolGameScene.h"
#include "battle/scene/KolGameUiLayer.h"
#include "battle/scene/KolPlayerLayer.h"
#include "battle/weapons/KolPropManager.h"
#include "battle/weapons/QOM_props.h"
#include "scene/Label.h"

namespace {

using Vantor::KolEnemyManager;

// The tests need different levels, one of them two in a row, so the battle is started by fight()
// in the test body rather than in SetUp.
class SpecialModesTest : public ::testing::Test {
protected:
    engine::test::Fixture fixture;
    KolEnemyManager* director = nullptr;

    // Can be called again within a test: it resets the globals, starts a new battle and fetches
    // the new director, so pointers taken from the battle before must not be used afterwards. A
    // failed assertion leaves only this method, which is why callers wrap it in
    // ASSERT_NO_FATAL_FAILURE.
    void fight(int level) {
        battletest::resetGlobal();
        Global::getInstance()->freeGiftPacks = false;
        battletest::BattleSetup setup;
        setup.level = level;
        battletest::startBattle(fixture, setup);
        ASSERT_TRUE(battletest::stepToFight(fixture));
        director = battletest::BattleLayers::director();
        director->setPlayerFire(false);
    }
    int soundsOf(const std::string& file) const {
        int n = 0;
        for (const std::string& sound : battletest::eventDetails(fixture, "sound"))
            if (sound.find(file) != std::string::npos) ++n;
        return n;
    }
    // The hero out of the missiles' way.
    void parkHero() {
        Vantor::KolPlayerLayer* hero = battletest::BattleLayers::hero();
        // The actions are stopped first, since a move still running would write its own position
        // over this one. The armature and heroPosition are set together, because aimed missiles
        // read their x from heroPosition.
        hero->heroArmature->stopAllActions();
        hero->heroArmature->setPosition(engine::Vec2(240, -2000));
        hero->heroPosition = engine::Vec2(240, -2000);
    }
};

TEST_F(SpecialModesTest, TheComboBoxRisesAndEmpties120FramesAfterTheLastRaise) {
    ASSERT_NO_FATAL_FAILURE(fight(7));
    battletest::holdLevelScript();
    ASSERT_NE(director->combo.comboBox, nullptr);
    EXPECT_EQ(director->combo.comboBox->getParent(), battletest::BattleLayers::hud());
    EXPECT_EQ(director->combo.comboBox->getPosition(), engine::Vec2(390, 640 - 75));  // under the banner advert
    // The box is there from the start, but at scale 0 it cannot be seen until the first raise.
    EXPECT_EQ(director->combo.comboBox->getScale(), 0.0f);

    // The test writes the count directly; the director notices the change on the next frame, sets
    // the timer to 120 and updates the label.
    director->combo.comboCount = 1;
    fixture.step();
    EXPECT_EQ(director->combo.comboTimer, 120);
    EXPECT_EQ(director->combo.comboLabel->getString(), "1");
    fixture.step(20);
    EXPECT_FLOAT_EQ(director->combo.comboBox->getScale(), 0.7f);

    // A raise within the window restarts it.
    fixture.step(60);
    // 80 of the 120 frames have passed here. Without a restart the count would empty 40 frames on,
    // well inside the 119 frames stepped below.
    director->combo.comboCount += 1;
    fixture.step();
    EXPECT_EQ(director->combo.comboTimer, 120);
    EXPECT_EQ(director->combo.comboLabel->getString(), "2");
    // 119 frames after the restart the count still stands, and the 120th clears it. The label
    // follows one frame later, hence the extra step before it is read.
    fixture.step(119);
    EXPECT_EQ(director->combo.comboCount, 2);
    fixture.step();
    EXPECT_EQ(director->combo.comboCount, 0);
    fixture.step();
    EXPECT_EQ(director->combo.comboLabel->getString(), "0");
    fixture.step(10);
    EXPECT_FLOAT_EQ(director->combo.comboBox->getScale(), 0.0f);

    // The next break starts from 1 again.
    director->combo.comboCount += 1;
    fixture.step();
    EXPECT_EQ(director->combo.comboLabel->getString(), "1");
    EXPECT_EQ(director->combo.comboTimer, 120);
}

TEST_F(SpecialModesTest, TheCountdownHurriesFromTenSecondsAndHoldsTheScriptWhenOut) {
    ASSERT_NO_FATAL_FAILURE(fight(11));
    // The clock alone: the level's carriers and missiles stay away.
    battletest::holdLevelScript();
    ASSERT_NE(director->countdown.countdownArmature, nullptr);
    EXPECT_EQ(director->countdown.countdownArmature->getPosition(), engine::Vec2(186, 700 - 75));
    EXPECT_EQ(director->countdown.minutesLabel->getString(), "01");
    EXPECT_EQ(director->countdown.secondsLabel->getString(), "00");
    const std::string tick = "qom_audio/Sfx/sfx_second.ogg";

    // The clock starts at 01:00, so 11 s left comes after about 49 s; the limit of 60 s of frames
    // leaves room to spare.
    fixture.stepUntil([&] { return director->countdown.secondsLeft == 11; }, 60 * 60);
    EXPECT_EQ(director->countdown.secondsLabel->getString(), "11");
    EXPECT_EQ(director->countdown.countdownArmature->getAnimation()->getCurrentMovementIndex(), 0);
    EXPECT_EQ(director->countdown.minutesLabel->getColor(), engine::Color3B(255, 255, 255));
    // No tick has sounded at 11 s, which fixes the start of the hurry at 10 s and lets the later
    // count be compared with a plain 10.
    const int ticksBefore = soundsOf(tick);
    EXPECT_EQ(ticksBefore, 0);

    // 70 frames are one second and a little slack, so this reaches just the next tick.
    fixture.stepUntil([&] { return director->countdown.secondsLeft == 10; }, 70);
    EXPECT_EQ(director->countdown.countdownArmature->getAnimation()->getCurrentMovementIndex(), 1);
    for (engine::Label* label :
         {director->countdown.minutesLabel, director->countdown.secondsLabel, director->countdown.hundredthsLabel})
        EXPECT_EQ(label->getColor(), engine::Color3B(255, 0, 0));

    // The hundredths run down each frame, from 100 at each tick, and stop at 0.
    RWMB_secondOfTongGuan = 1;
    // Two frames on from 1 would give -1 if the value had no floor at 0.
    fixture.step(2);
    EXPECT_EQ(RWMB_secondOfTongGuan, 0);
    EXPECT_EQ(director->countdown.hundredthsLabel->getString(), "00");
    int lowest = 100;
    int highest = 0;
    // The condition also takes the samples: it records the hundredths each time it is asked, then
    // tells whether time is out. lowest starts at 100 and highest at 0, so real values replace
    // them.
    fixture.stepUntil(
        [&] {
            lowest = std::min(lowest, RWMB_secondOfTongGuan);
            highest = std::max(highest, RWMB_secondOfTongGuan);
            return director->countdown.secondsLeft == 0;
        },
        11 * 60);
    EXPECT_GE(lowest, 0);
    // Not exactly 100, because a value set at a tick may already have run down a little when it is
    // sampled.
    EXPECT_GE(highest, 97);
    EXPECT_EQ(soundsOf(tick), 10);  // 10 s left down to 1 s left
    EXPECT_EQ(director->countdown.minutesLabel->getString(), "00");
    EXPECT_EQ(director->countdown.secondsLabel->getString(), "00");
    EXPECT_FALSE(director->countdown.countdownArmature->isVisible());
    EXPECT_EQ(director->scriptFrame, 0);

    // Every later tick sets the frame back to 0; the seconds go below 0.
    for (int tickCount = 1; tickCount <= 3; ++tickCount) {
        // 500 is written so that a 0 afterwards must come from the new tick and not be left over
        // from the last one. secondsLeft goes through -1, -2 and -3 here.
        director->scriptFrame = 500;
        fixture.stepUntil([&] { return director->countdown.secondsLeft == -tickCount; }, 70);
        EXPECT_EQ(director->scriptFrame, 0);
    }
    // The ticks below 0 s stay silent, so the count is still that of 10 s to 1 s.
    EXPECT_EQ(soundsOf(tick), 10);
}

TEST_F(SpecialModesTest, TheMissileTimerRearmsByLevelUntilTheLevelIsOver) {
    // The waits are in frames at 60 a second: 5 to 7 s at level 12, 3 to 5 s at level 20.
    struct Case {
        int level;
        int shortestFrames;
        int longestFrames;
    } cases[] = {{12, 5 * 60, 7 * 60}, {20, 3 * 60, 5 * 60}};
    // The same selector arms the timer and asks whether it is armed.
    const engine::SEL_SCHEDULE timer = schedule_selector(KolEnemyManager::balloonModeCreateMissile);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level);
        ASSERT_NO_FATAL_FAILURE(fight(c.level));
        battletest::holdLevelScript();
        parkHero();
        engine::seedRandom(7);
        // Armed by hand, as the script is held. From here on the timer has to rearm itself.
        director->scheduleOnce(timer, 2.0f);
        // Each firing is followed by a pause of 1 s and a wait of whole seconds.
        std::vector<int> waits;
        int pauseFrames = 0;
        int waitFrames = 0;
        bool waiting = true;
        // 90 s of frames. Even if every round took the longest 7 s wait and the 1 s pause, 88 s
        // after the first wait would hold 11 rounds, enough for the 10 waits asked for below.
        for (int frame = 0; frame < 60 * 90; ++frame) {
            fixture.step();
            const bool armed = director->isScheduled(timer);
            // The timer's state splits the frames into waits and pauses. When it becomes armed,
            // the pause just ended is checked to be about 60 frames; when it is no longer armed,
            // the wait just ended is stored.
            if (armed) {
                if (!waiting) {
                    EXPECT_NEAR(pauseFrames, 60, 1);
                    pauseFrames = 0;
                }
                ++waitFrames;
            } else {
                // waiting starts as true, so the check on waitFrames keeps an empty wait out of
                // the list if the timer is not armed on the very first frame.
                if (waiting && waitFrames > 0) {
                    waits.push_back(waitFrames);
                    waitFrames = 0;
                }
                ++pauseFrames;
            }
            waiting = armed;
        }
        ASSERT_GE(waits.size(), 10u);
        int shortest = 1 << 30;
        int longest = 0;
        for (size_t i = 1; i < waits.size(); ++i) {  // the first is the script's own 2 s
            shortest = std::min(shortest, waits[i]);
            longest = std::max(longest, waits[i]);
        }
        // Both ends must really occur in the run, not just bound it: at level 12 some wait has to
        // be close to 300 frames and another close to 420. The fixed seed makes that repeatable.
        EXPECT_NEAR(shortest, c.shortestFrames, 2);
        EXPECT_NEAR(longest, c.longestFrames, 2);

        // With the level over, the pending timer fires once more and stops.
        fixture.stepUntil([&] { return director->isScheduled(timer); }, 120);
        director->levelOver = true;
        // 8 s outlast the longest wait of 7 s, so the pending firing has happened. The action
        // count is checked as well, since a rearm still sitting in a delayed action would not show
        // up in isScheduled.
        fixture.step(8 * 60);
        EXPECT_FALSE(director->isScheduled(timer));
        EXPECT_EQ(director->getNumberOfRunningActions(), 0u);
    }
}

TEST_F(SpecialModesTest, MissileVolleysAreOneAimedOrPlacedMissileOrAPair) {
    ASSERT_NO_FATAL_FAILURE(fight(20));
    battletest::holdLevelScript();
    Vantor::KolPropManager* obstacles = Vantor::KolGameScene::getInstance()->obstaclePropManager;
    const std::string warning = "qom_audio/Sfx/sfx_daoDanTips.ogg";
    int volleys = 0;
    int pairs = 0;
    int aimed = 0;
    parkHero();
    // parkHero() left x at 240, which lies among the placed missiles' positions. 17 is below every
    // placed or paired x allowed here, the lowest being 140 - 80 = 60, so a missile at 17 must be
    // an aimed one.
    battletest::BattleLayers::hero()->heroPosition = engine::Vec2(17, -2000);
    // One firing for each seed, so the 200 draws differ from each other but come out the same in
    // every run.
    for (uint32_t seed = 1; seed <= 200; ++seed) {
        engine::seedRandom(seed);
        const size_t before = obstacles->props.size();
        const int warningsBefore = soundsOf(warning);
        director->balloonModeCreateMissile(0);
        // One warning sounds for each missile, so the warnings give the size of the volley, and
        // the props added must agree with it.
        const int missiles = soundsOf(warning) - warningsBefore;
        ASSERT_EQ(obstacles->props.size() - before, static_cast<size_t>(missiles));
        // Drops the actions this firing started on the director, so that 200 firings do not pile
        // them up.
        director->stopAllActions();
        if (missiles == 0) continue;
        ++volleys;
        std::vector<float> xs;
        for (size_t i = before; i < obstacles->props.size(); ++i)
            xs.push_back(dynamic_cast<Vantor::QOM_props*>(obstacles->props.at(i))->launchX);
        if (missiles == 2) {
            ++pairs;
            // The first missile of a pair is the right one, or the spread would be negative.
            // Launches at 300 and 180, for example, give a spread of 60 around a centre of 240.
            const float spread = (xs[0] - xs[1]) / 2;
            const float centre = (xs[0] + xs[1]) / 2;
            EXPECT_GE(spread, 50);
            EXPECT_LE(spread, 80);
            EXPECT_GE(centre, 140);
            EXPECT_LE(centre, 340);
        } else {
            ASSERT_EQ(missiles, 1);
            if (xs[0] == 17) {
                ++aimed;
            } else {
                EXPECT_GE(xs[0], 120);
                EXPECT_LE(xs[0], 360);
            }
        }
    }
    // Above level 19 one firing in two attacks.
    EXPECT_GT(volleys, 70);
    EXPECT_LT(volleys, 130);
    EXPECT_GT(pairs, 0);
    EXPECT_GT(aimed, 0);
}

}  // namespace
