// What follows a level's end: the stars of the extra missions by level, the
// bonus stage's award frames and its end, the victory that saves the result
// and opens the victory screen, and the defeat that saves nothing.
#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "BattleFixture.h"
#include "battle/levels/KolEnemyManager.h"
#include "battle/levels/MissionStars.h"
#include "battle/scene/BattleGlobals.h"
#include "battle/scene/KolGameScene.h"
#include "battle/scene/KolPlayerLayer.h"
#include "battle/weapons/KolPropManager.h"
#include "battle/weapons/QOM_prop_fen_award.h"
#include "menus/levelflow/NewShengLiLayer.h"
#include "menus/levelflow/NewShiBaiLayer.h"
#include "menus/title/UpTiaoLayer.h"
#include "storage/UserDefault.h"

namespace {

using Vantor::MissionTally;

// The two values without defaults are the ones most rules look at; a row adds score, balloons or
// seconds when its level is judged by them, and passes zeros for those that come before the one it
// needs.
MissionTally tally(bool hurt, int escaped, int score = 0, int balloons = 0, int seconds = 0) {
    MissionTally t;
    t.hurt = hurt;
    t.escaped = escaped;
    t.score = score;
    t.balloons = balloons;
    t.secondsLeft = seconds;
    return t;
}

TEST(MissionStars, EachLevelsRuleAtItsBoundaries) {
    struct Case {
        int level;
        // Where a level is judged by time or balloons, the winning rows carry a hurt hero and 99
        // escaped, and the one-star rows an unhurt hero and none escaped. A rule that looked at
        // the wrong values would then give another number of stars.
        MissionTally tally;
        // The total, with the star for the level's goal included, so it runs from 1 to 3.
        int stars;
    } cases[] = {
        // Not hurt, and at most 5 escaped.
        {1, tally(false, 5), 3},
        {1, tally(false, 6), 2},
        {1, tally(true, 5), 2},
        {1, tally(true, 6), 1},
        {9, tally(false, 0), 3},
        {12, tally(true, 5), 2},
        {19, tally(false, 6), 2},
        // Score above 6000, above 7000.
        {3, tally(true, 99, 6000), 1},
        {3, tally(true, 99, 6001), 2},
        {3, tally(true, 99, 7000), 2},
        {3, tally(true, 99, 7001), 3},
        // No escape: 3; one or two: 2.
        {7, tally(true, 0), 3},
        {7, tally(true, 1), 2},
        {7, tally(true, 2), 2},
        {7, tally(false, 3), 1},
        {13, tally(true, 0), 3},
        {13, tally(false, 3), 1},
        // Seconds left above 19: 3; above 14: 2.
        {10, tally(true, 99, 0, 0, 20), 3},
        {10, tally(true, 99, 0, 0, 19), 2},
        {10, tally(true, 99, 0, 0, 15), 2},
        {10, tally(false, 0, 0, 0, 14), 1},
        // Balloons above 39: 3; above 34: 2.
        {11, tally(true, 99, 0, 40), 3},
        {11, tally(true, 99, 0, 39), 2},
        {11, tally(true, 99, 0, 35), 2},
        {11, tally(false, 0, 0, 34), 1},
        // Score above 7500, above 9000.
        {18, tally(true, 99, 7500), 1},
        {18, tally(true, 99, 7501), 2},
        {18, tally(true, 99, 9001), 3},
        {28, tally(true, 99, 9000), 2},
        // Not hurt, and at most 3 escaped.
        {20, tally(false, 3), 3},
        {20, tally(false, 4), 2},
        {20, tally(true, 3), 2},
        // No escape, and not hurt.
        {21, tally(false, 0), 3},
        {21, tally(false, 1), 2},
        {21, tally(true, 0), 2},
        {22, tally(false, 0), 3},
        {22, tally(false, 1), 2},
        {30, tally(true, 0), 2},
        {27, tally(true, 1), 1},
        // Seconds left above 24: 3; above 19: 2.
        {25, tally(true, 99, 0, 0, 25), 3},
        {25, tally(true, 99, 0, 0, 24), 2},
        {25, tally(true, 99, 0, 0, 20), 2},
        {25, tally(false, 0, 0, 0, 19), 1},
        // Balloons above 59: 3; above 49: 2.
        {26, tally(true, 99, 0, 60), 3},
        {26, tally(true, 99, 0, 59), 2},
        {26, tally(true, 99, 0, 50), 2},
        {26, tally(false, 0, 0, 49), 1},
        // The tutorial always gives 3; an unknown level keeps the goal's star.
        {99, tally(true, 99), 3},
        {31, tally(false, 0, 99999, 99, 70), 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "level " << c.level << " hurt " << c.tally.hurt << " escaped "
                                        << c.tally.escaped << " score " << c.tally.score << " balloons "
                                        << c.tally.balloons << " seconds " << c.tally.secondsLeft);
        // The 1 passed in is the goal's star, to which the extra missions add. Level 3 with a
        // score of 6001 passes the first mark but not the second: 1 + 1 = 2.
        EXPECT_EQ(Vantor::starsWithExtraMissions(c.level, 1, c.tally), c.stars);
    }
}

class LevelEndTest : public ::testing::Test {
protected:
    engine::test::Fixture fixture;
    // Belongs to the battle started last. It is set by open() and must not be used once that
    // battle's scene has gone.
    Vantor::KolEnemyManager* director = nullptr;

    // Starts a battle at the level and steps it until the fight begins. An ASSERT in here leaves
    // only this helper, so callers wrap the call in ASSERT_NO_FATAL_FAILURE to stop the test
    // itself.
    void open(int level) {
        battletest::BattleSetup setup;
        setup.level = level;
        battletest::startBattle(fixture, setup);
        ASSERT_TRUE(battletest::stepToFight(fixture));
        director = battletest::BattleLayers::director();
        ASSERT_NE(director, nullptr);
        // The script stays out of the way: the tests end the level themselves.
        battletest::holdLevelScript();
    }
    // The award items made by one call of the bonus stage.
    std::vector<engine::Vec2> awardCall() {
        // New items are told from old ones by position: whatever lies beyond the former size was
        // added by this call. That holds as long as nothing is taken out of the list during the
        // call.
        Vantor::KolPropManager* props = battletest::BattleLayers::scene()->propManager;
        const size_t before = props->props.size();
        // One call is one frame of the bonus stage. Calling it directly advances the stage without
        // advancing the engine's time.
        director->Award(0);
        std::vector<engine::Vec2> made;
        for (size_t i = before; i < props->props.size(); ++i) {
            // The list holds props of more than one kind, so others are passed over, as is an
            // award item without a sprite, which has no position to report.
            auto* item = dynamic_cast<Vantor::QOM_prop_fen_award*>(props->props.at(i));
            if (item && item->sprite) made.push_back(item->sprite->getPosition());
        }
        return made;
    }
};

// Positions come from float arithmetic, so a hundredth of a unit of difference on either axis is
// allowed.
bool near(const engine::Vec2& a, const engine::Vec2& b) {
    return std::fabs(a.x - b.x) < 0.01f && std::fabs(a.y - b.y) < 0.01f;
}

TEST_F(LevelEndTest, BonusStageDropsItsPatternsByParityAndEndsOnItsLastFrame) {
    struct Pattern {
        int frame;
        // May be shorter than count: {{70, 850}} with a count of 5 checks the position of the
        // first item and the number of all five. The lane shows in these values: the item at 170
        // with the lane at -100 stands at 370 with it at +100, which is 200 further right.
        std::vector<engine::Vec2> first;  // the first items made on that frame
        size_t count;
    };
    struct Case {
        int level;
        int lastFrame;
        size_t total;
        std::vector<Pattern> patterns;
    } cases[] = {
        {2,
         920,
         216,
         {{154, {{70, 850}, {155, 850}, {240, 850}, {325, 850}, {410, 850}}, 5},
          {249, {}, 0},
          {256, {{170, 850}, {110, 850}}, 2},  // the lane moved to -100 on frame 250
          {305, {{370, 850}, {310, 850}}, 2},  // and to +100 on frame 301
          {650, {{90, 1200}, {140, 1250}, {190, 1200}, {140, 1150}, {20, 1200}}, 12},
          {680, {{290, 1200}}, 12}}},
        {1,
         930,
         172,
         {{229, {{70, 850}}, 5},
          {255, {{280, 1200}, {330, 1250}, {380, 1200}, {330, 1150}}, 4},
          {270, {{100, 1200}, {150, 1250}, {200, 1200}, {150, 1150}}, 4},
          {484, {{70, 850}}, 5},
          {550, {{60, 1200}, {60, 1280}, {60, 1360}, {140, 1200}}, 9},
          {580, {{260, 1200}}, 9},
          {829, {{70, 850}}, 5}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "level " << c.level);
        ASSERT_NO_FATAL_FAILURE(open(c.level));
        stars_now = 1;
        // An ultimate with 5 s left, so that the first call has something to cut short.
        timeOfDaZhao = 5.0f;
        size_t total = 0;
        // Runs well past both last frames, 920 and 930, to show that the stage makes nothing more
        // although its counter goes on. The fixture is not stepped inside the loop, so timers
        // started by the stage stand still until the loop is over.
        for (int frame = 1; frame <= 1100; ++frame) {
            const std::vector<engine::Vec2> made = awardCall();
            ASSERT_EQ(director->bonus.awardFrame, frame);
            if (frame == 1) {
                // A running ultimate ends at its next tick.
                EXPECT_FLOAT_EQ(timeOfDaZhao, 0.1f);
            }
            total += made.size();
            if (frame > c.lastFrame) {
                EXPECT_TRUE(made.empty()) << "frame " << frame;
            }
            if (frame == c.lastFrame - 1) {
                EXPECT_FLOAT_EQ(director->targetBgSpeed, 3.0f);
            }
            if (frame == c.lastFrame) {
                EXPECT_FLOAT_EQ(director->targetBgSpeed, 0.5f);
            }
            for (const Pattern& p : c.patterns) {
                // Frames without an entry are not looked at one by one; the total after the loop
                // catches items that are missing or too many there.
                if (p.frame != frame) continue;
                SCOPED_TRACE(testing::Message() << "frame " << frame);
                // Has to end the test on a mismatch, because the loop below reads made[i] without
                // a check of its own.
                ASSERT_EQ(made.size(), p.count);
                for (size_t i = 0; i < p.first.size(); ++i)
                    EXPECT_TRUE(near(made[i], p.first[i])) << i << ": " << made[i].x << ", " << made[i].y;
            }
        }
        // An even level and an odd one run different patterns, so each has its own sum: 216 items
        // for level 2 and 172 for level 1.
        EXPECT_EQ(total, c.total);
        // The hero is let go 2 s after the last frame.
        EXPECT_FALSE(director->bonus.awardFinished);
        // At 60 steps a second the 2 s are 120 steps. After 118 the flag must still be down, and
        // it has to rise within the next 5, which leaves a little room for rounding.
        fixture.step(118);
        EXPECT_FALSE(director->bonus.awardFinished);
        EXPECT_TRUE(fixture.stepUntil([&] { return director->bonus.awardFinished; }, 5));
        EXPECT_FALSE(isPlayerMove);
    }
}

// The stage's frame counter stands still while a hint is on show. The first call brings the hint
// up and leaves the counter at 2, ten more calls do not move it, and clearing the hint lets the
// next call go on to 3.
TEST_F(LevelEndTest, TutorialBonusStageHoldsWhileItsHintIsUp) {
    ASSERT_NO_FATAL_FAILURE(open(99));
    stars_now = 1;
    awardCall();
    // The magnet hint is up.
    EXPECT_EQ(director->tutorialHint, 14);
    EXPECT_EQ(director->bonus.awardFrame, 2);
    for (int i = 0; i < 10; ++i) awardCall();
    EXPECT_EQ(director->bonus.awardFrame, 2);
    director->tutorialHint = 0;
    awardCall();
    EXPECT_EQ(director->bonus.awardFrame, 3);
}

TEST_F(LevelEndTest, WonLevelRunsTheBonusStageThenSavesAndOpensTheVictoryScreen) {
    // A one-star win; the level's best stars are never lowered by it.
    struct Case {
        int level;
        int unlockBefore;
        // The higher of the old value and the level after the one won: winning level 1 from 0
        // gives 2, winning level 2 from 2 gives 3, and a 9 stays 9.
        const char* unlockAfter;
        const char* bestBefore;
        const char* bestAfter;
    } cases[] = {{1, 0, "2", "0", "1"}, {1, 2, "2", "3", "3"}, {2, 9, "9", "2", "2"}, {2, 2, "3", "1", "1"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "level " << c.level << " unlocked " << c.unlockBefore << " best "
                                        << c.bestBefore);
        // All four values are written before the battle opens, and anew for each case, since the
        // case before has saved its own result over them.
        battletest::writeStore("LevelUnlock", std::to_string(c.unlockBefore));
        battletest::writeStore("Game_HongBaoNum", "4");
        battletest::writeStore("XingUnlock" + std::to_string(c.level), c.bestBefore);
        engine::UserDefault::getInstance()->setIntegerForKey("Game_JinBiNum", 500);
        ASSERT_NO_FATAL_FAILURE(open(c.level));
        // Set after the battle has been opened, so that starting it cannot overwrite them. For
        // level 1 a hurt hero and 9 escaped, above the 5 allowed, miss both extra missions, so the
        // win stays at one star.
        currentHongBaoNum = 3;
        RWMB_playerHadBeHurt = true;
        RWMB_numOfEnemyTaoPao = 9;
        stars_now = 1;
        director->checkWin();
        // 5 s after the level's end the stage begins.
        fixture.step(5 * 60 - 3);
        EXPECT_EQ(director->bonus.awardFrame, 0);
        // The stage is due 300 steps after the end. At 297 it has not begun, and it must begin
        // within the next 6.
        ASSERT_TRUE(fixture.stepUntil([&] { return director->bonus.awardFrame > 0; }, 6));
        const int last = c.level % 2 == 0 ? 920 : 930;
        // This time the battle runs the stage itself, one frame for each step, so the limit is the
        // number of the last frame and a few steps more.
        ASSERT_TRUE(fixture.stepUntil([&] { return director->bonus.awardFrame == last; }, last + 5));
        EXPECT_EQ(battletest::readStore("Game_HongBaoNum"), "4");  // nothing saved before the end
        // The background slows from 3 to 0.5 and its speed lines hide.
        ASSERT_TRUE(fixture.stepUntil([&] { return director->bonus.awardFinished; }, 2 * 60 + 5));
        EXPECT_FLOAT_EQ(BeiJingSpeed, 0.5f);
        EXPECT_FALSE(director->speedLineA->isVisible());
        ASSERT_TRUE(fixture.stepUntil([&] { return battletest::screenName(fixture) == "NewShengLiLayer"; }, 8 * 60));
        EXPECT_EQ(battletest::readStore("LevelUnlock"), c.unlockAfter);
        // The 4 in the store and the 3 picked up in the battle.
        EXPECT_EQ(battletest::readStore("Game_HongBaoNum"), "7");
        EXPECT_EQ(battletest::readStore("XingUnlock" + std::to_string(c.level)), c.bestAfter);
        // The 500 written before the battle and 80 more.
        EXPECT_EQ(engine::UserDefault::getInstance()->getIntegerForKey("Game_JinBiNum"), 580)
            << "the victory's coins come with the result";
        engine::Scene* scene = fixture.runningScene();
        auto* victory = fixture.findByType<NewShengLiLayer>(scene);
        auto* bar = fixture.findByType<UpTiaoLayer>(scene);
        ASSERT_NE(victory, nullptr);
        ASSERT_NE(bar, nullptr);
        EXPECT_EQ(victory->getParent(), scene);
        EXPECT_EQ(victory->getLocalZOrder(), 0);
        EXPECT_EQ(bar->getParent(), scene);
        // Both hang directly on the scene, and the higher z-order draws the bar over the victory
        // screen at 0.
        EXPECT_EQ(bar->getLocalZOrder(), 88);
        EXPECT_EQ(up_tiao_type, 17);
        EXPECT_FALSE(victory->inputEnabled);
        // The battle is gone by now, and director with it. The next case gets a new one from
        // open().
        EXPECT_EQ(Vantor::KolGameScene::getInstance(), nullptr);
    }
}

TEST_F(LevelEndTest, LostLevelOpensTheDefeatAndSavesNothing) {
    battletest::writeStore("LevelUnlock", "1");
    battletest::writeStore("Game_HongBaoNum", "4");
    battletest::writeStore("XingUnlock1", "0");
    ASSERT_NO_FATAL_FAILURE(open(1));
    // Picked up in the battle and lost with it: the store must still hold 4 at the end, not 7.
    currentHongBaoNum = 3;
    stars_now = 0;
    battletest::BattleLayers::hero()->taskDone = true;  // the goal was judged and missed
    director->checkWin();
    ASSERT_TRUE(fixture.stepUntil([&] { return fixture.findByType<NewShiBaiLayer>() != nullptr; }, 10 * 60));
    // Far beyond the 300 steps after which a won level starts its bonus stage, so a stage or a
    // save that came late would show in the checks below.
    fixture.step(20 * 60);
    EXPECT_EQ(director->bonus.awardFrame, 0);
    EXPECT_FALSE(director->bonus.awardFinished);
    // The defeat lies over the battle instead of replacing its scene, which is why director can
    // still be read here.
    EXPECT_EQ(battletest::screenName(fixture), "KolGameScene");
    EXPECT_EQ(battletest::readStore("LevelUnlock"), "1");
    EXPECT_EQ(battletest::readStore("Game_HongBaoNum"), "4");
    EXPECT_EQ(battletest::readStore("XingUnlock1"), "0");
}

}  // namespace
