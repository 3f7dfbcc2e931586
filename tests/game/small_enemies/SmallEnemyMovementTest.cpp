// The small enemy's flight paths: the falls and their fire heights, the hop
// and dive, the visit to a target and the way back, the zig-zag cut at the
// side margins, the curves that end on their target, the jumpers' mirroring,
// the chest that never leaves and the fruit box that crosses the screen.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "SmallEnemyBattle.h"

namespace {

using engine::Vec2;
using smallenemytest::SmallEnemyBattle;
using Vantor::VEK_npcSmall;

// Asks the scheduler whether `fireNow` is registered, so it turns true in the frame the enemy arms
// its timer, before a bullet exists. Tests can therefore pin the height at which firing starts
// without waiting for the shot.
bool fireTimerRuns(VEK_npcSmall* enemy) {
    return enemy->isScheduled(schedule_selector(VEK_npcSmall::fireNow));
}

// Every frame's node position until the enemy leaves (or maxFrames pass).
std::vector<Vec2> track(engine::test::Fixture& fixture, SmallEnemyBattle& battle, VEK_npcSmall* enemy, int maxFrames) {
    std::vector<Vec2> path;
    // The extra reference keeps the enemy readable in the step that takes it off the director's
    // list; without it the `getPosition` after that step could touch a freed node.
    enemy->retain();
    // The list is checked before the step and the position stored after it. So `path[0]` is one
    // frame past the spawn point, `path.back()` is where the enemy stood when it left, and
    // `path.size()` is the number of frames it took.
    for (int i = 0; i < maxFrames && battle.listed(enemy); ++i) {
        fixture.step();
        path.push_back(enemy->getPosition());
    }
    // An enemy that has left may be freed here, so callers work from the recorded path and must
    // not dereference the pointer unless the enemy is still listed.
    enemy->release();
    return path;
}

// Follows a grunt frame by frame down its whole fall. From 850 it takes (850 - 680) / 2 = 85
// frames to arm the timer, 375 frames to reach 100, and then 160 / 4 = 40 more to reach the exit
// at -60.
TEST(SmallEnemyPath, KindOneFallsTwoThenFourBelowOneHundredAndFiresFromSixEighty) {
    engine::test::Fixture fixture;
    SmallEnemyBattle battle(fixture);
    ASSERT_NO_FATAL_FAILURE(battle.open());
    VEK_npcSmall* grunt = battle.small(1, 1, Vec2(200, 850), Vec2(), true);
    grunt->retain();
    float y = 850.0f;
    bool timerSeen = false;
    while (battle.listed(grunt)) {
        fixture.step();
        // The speed follows from the height before the move, and the comparison is strict: from
        // 102 it drops 2 to 100, and from exactly 100 it already drops 4 to 96.
        const float step = y > 100.0f ? 2.0f : 4.0f;
        ASSERT_NEAR(grunt->getPositionY(), y - step, 1e-3) << "from y " << y;
        y = grunt->getPositionY();
        // The flag latches, so the height is compared only in the first frame with a running
        // timer; in the frames before it the grunt must still be above 680.
        if (!timerSeen && fireTimerRuns(grunt)) {
            timerSeen = true;
            EXPECT_FLOAT_EQ(y, 680.0f);  // the first frame at or below 680
        }
        if (!timerSeen) {
            EXPECT_GT(y, 680.0f);
        }
    }
    EXPECT_TRUE(timerSeen);
    // The exit is tested after a step, so the last height may overshoot -60 by up to one step of
    // 4; the extra 0.1 absorbs float error.
    EXPECT_LE(y, -60.0f);
    EXPECT_GT(y, -64.1f);
    EXPECT_EQ(RWMB_numOfEnemyTaoPao, 1);
    grunt->release();
}

TEST(SmallEnemyPath, KindTwoStopsAtSixTwentyHopsAndDivesAtItsSpawnX) {
    engine::test::Fixture fixture;
    SmallEnemyBattle battle(fixture);
    ASSERT_NO_FATAL_FAILURE(battle.open());
    VEK_npcSmall* grunt = battle.small(3, 2, Vec2(150, 700));
    const std::vector<Vec2> path = track(fixture, battle, grunt, 600);
    ASSERT_FALSE(path.empty());
    // Falls to 620 (40 frames), rises 60 over 1 s, then dives in 3.5 s.
    const auto top = std::max_element(path.begin() + 40, path.end(), [](Vec2 a, Vec2 b) { return a.y < b.y; });
    // The search skips the first 40 entries because the fall begins near 700, higher than the
    // hop's top of 620 + 60 = 680, and would otherwise win.
    EXPECT_NEAR(top->y, 680.0f, 0.5f);
    EXPECT_NEAR(static_cast<float>(top - path.begin()), 40.0f + 60.0f, 2.0f);
    EXPECT_NEAR(path.back().y, -60.0f, 1e-3);
    // Fall, hop and dive add up to 310 frames; the slack of 3 covers the frames in which one phase
    // hands over to the next.
    EXPECT_NEAR(static_cast<float>(path.size()), 40.0f + 60.0f + 210.0f, 3.0f);
    for (const Vec2& p : path) EXPECT_FLOAT_EQ(p.x, 150.0f);
    EXPECT_EQ(RWMB_numOfEnemyTaoPao, 1);
}

// The path has four phases: one frame of plain falling, 1 s of flight to the target, a 1 s pause
// there, and a fall straight down. The timer must stay off in flight, which is why it is checked
// about halfway and again just after arrival.
TEST(SmallEnemyPath, KindThreeVisitsItsTargetFiresThereThenFallsOut) {
    engine::test::Fixture fixture;
    SmallEnemyBattle battle(fixture);
    ASSERT_NO_FATAL_FAILURE(battle.open());
    VEK_npcSmall* grunt = battle.small(2, 3, Vec2(100, 850), Vec2(300, 500), true);
    grunt->retain();
    fixture.step();
    EXPECT_FLOAT_EQ(grunt->getPositionY(), 848.0f);  // the step's one frame
    fixture.step(30);
    EXPECT_FALSE(fireTimerRuns(grunt));
    fixture.step(35);  // 1 s of flight has ended
    EXPECT_NEAR(grunt->getPositionX(), 300.0f, 1e-3);
    EXPECT_TRUE(fireTimerRuns(grunt));
    EXPECT_EQ(battle.enemyBullets()->bullets.size(), 1u);
    // After the 1 s pause the step takes over again at 2 a frame.
    ASSERT_TRUE(battle.stepUntilGone(grunt, 60 + 290));
    EXPECT_NEAR(grunt->getPositionX(), 300.0f, 1e-3);
    EXPECT_LE(grunt->getPositionY(), -60.0f);
    EXPECT_EQ(RWMB_numOfEnemyTaoPao, 1);
    grunt->release();
}

TEST(SmallEnemyPath, KindFourGoesBackToItsSpawnPointAndCountsAsEscapedThere) {
    engine::test::Fixture fixture;
    engine::seedRandom(8);
    SmallEnemyBattle battle(fixture);
    ASSERT_NO_FATAL_FAILURE(battle.open());
    VEK_npcSmall* grunt = battle.small(4, 4, Vec2(120, 600), Vec2(360, 400), true);
    grunt->retain();
    // The flight out takes 90 frames; the five more cover the start-up and still leave the grunt
    // resting at its target.
    fixture.step(95);  // 1.5 s out
    EXPECT_NEAR(grunt->getPositionX(), 360.0f, 1e-3);
    EXPECT_NEAR(grunt->getPositionY(), 400.0f, 1e-3);
    fixture.step(5);
    EXPECT_EQ(battle.enemyBullets()->bullets.size(), 1u);  // fired on arrival
    // 2.5 s stay and 1.5 s back: gone 330 frames after the start.
    Vec2 last = grunt->getPosition();
    // Of the 330 frames about 100 have passed, so roughly 230 remain and 240 is the limit. `last`
    // is refreshed only while the grunt has a parent; the retained grunt then gives the resting
    // position itself.
    ASSERT_TRUE(fixture.stepUntil(
        [&] {
            if (grunt->getParent()) last = grunt->getPosition();
            return !battle.listed(grunt);
        },
        240));
    EXPECT_NEAR(last.x, 120.0f, 1.0f);
    EXPECT_NEAR(last.y, 600.0f, 1.0f);
    EXPECT_NEAR(grunt->getPositionX(), 120.0f, 1e-3);
    EXPECT_NEAR(grunt->getPositionY(), 600.0f, 1e-3);
    EXPECT_EQ(RWMB_numOfEnemyTaoPao, 1);
    grunt->release();
}

TEST(SmallEnemyPath, KindSixZigzagIsCutAtTheSideMarginsAndNeverFires) {
    struct Case {
        float x;
    };
    // The targets sit close to one margin each, so each exercises one cut. From 90 the left leg
    // has only 30 units of room before 60; from 400 the right leg is limited to 20. Three seeds
    // vary the drawn leg length.
    for (float x : {90.0f, 400.0f}) {
        for (unsigned seed : {1u, 2u, 3u}) {
            SCOPED_TRACE(testing::Message() << "target x " << x << " seed " << seed);
            engine::test::Fixture fixture;
            engine::seedRandom(seed);
            SmallEnemyBattle battle(fixture);
            ASSERT_NO_FATAL_FAILURE(battle.open());
            VEK_npcSmall* enemy = battle.small(8, 6, Vec2(x, 850), Vec2(x, 700), true);
            enemy->retain();
            fixture.step(62);  // arrived (0.5 s) and waited (0.5 s)
            ASSERT_NEAR(enemy->getPositionX(), x, 1e-3);
            ASSERT_NEAR(enemy->getPositionY(), 700.0f, 1e-3);
            // One zig-zag: legs of at most 0.6 s and two pauses of 0.5 s.
            float minX = x, maxX = x;
            // The left leg takes at most 36 frames, so it is complete within this loop and `minX`
            // holds its end point.
            for (int i = 0; i < 60; ++i) {
                fixture.step();
                minX = std::min(minX, enemy->getPositionX());
                maxX = std::max(maxX, enemy->getPositionX());
            }
            if (x < 100.0f) {
                // The left leg stops at 60 whatever d was drawn.
                EXPECT_NEAR(minX, 60.0f, 1e-3);
            } else {
                // The right leg is cut to 420 - 400 = 20.
                EXPECT_GE(minX, 300.0f - 1e-3);
                // The bounds correspond to a drawn leg of 60 to 100 units from 400, which also
                // explains the other case: from 90, even the shortest leg would pass the margin at
                // 60.
                EXPECT_LE(minX, 340.0f + 1e-3);
                EXPECT_NEAR(maxX, x, 1e-3);
            }
            // The right leg ends 160 lower than the zig-zag began.
            ASSERT_TRUE(fixture.stepUntil([&] { return enemy->getPositionY() <= 540.001f; }, 120));
            EXPECT_NEAR(enemy->getPositionY(), 700.0f - 160.0f, 1e-3);
            if (x > 100.0f) {
                // The cut is worked out from the start of the zig-zag and not from the turning
                // point. With a left end at 320, the right leg stops at 340 and does not return to
                // 400.
                EXPECT_NEAR(enemy->getPositionX(), minX + 20.0f, 1e-3);
            }
            ASSERT_TRUE(battle.stepUntilGone(enemy, 1200));
            EXPECT_LE(enemy->getPositionY(), -60.0f);
            // The enemy was spawned with firing allowed, so an empty bullet layer shows that the
            // kind itself holds its fire.
            EXPECT_TRUE(battle.enemyBullets()->bullets.empty());
            EXPECT_EQ(RWMB_numOfEnemyTaoPao, 1);
            enemy->release();
        }
    }
}

TEST(SmallEnemyPath, SideStepsLeaveThroughTheirEdge) {
    struct Case {
        int look, move;
        Vec2 from;
        float dx;  // per frame
    };
    // The starting points lie near the edge each kind leaves by. Kind 7 has 70 units to cover from
    // x 10 to -60, 100 frames at 0.7; kind 13 has 40 from 500 to 540, about 24 frames at 1.7. All
    // fit in the 400 allowed.
    const std::vector<Case> cases = {
        {9, 7, {10, 500}, -0.7f},
        {9, 8, {470, 500}, 0.7f},
        {10, 13, {500, 600}, 1.7f},
        {10, 14, {-20, 600}, -1.7f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "kind " << c.move);
        engine::test::Fixture fixture;
        SmallEnemyBattle battle(fixture);
        ASSERT_NO_FATAL_FAILURE(battle.open());
        VEK_npcSmall* enemy = battle.small(c.look, c.move, c.from);
        const std::vector<Vec2> path = track(fixture, battle, enemy, 400);
        ASSERT_GE(path.size(), 2u);
        // Speed is the difference of two recorded frames, since the spawn point itself is not in
        // the path.
        EXPECT_NEAR(path[1].x - path[0].x, c.dx, 1e-3);
        EXPECT_FLOAT_EQ(path.back().y, c.from.y);
        if (c.dx < 0) {
            EXPECT_LE(path.back().x, -60.0f);
        } else {
            EXPECT_GE(path.back().x, 540.0f);
        }
        EXPECT_FALSE(battle.listed(enemy));
        EXPECT_EQ(RWMB_numOfEnemyTaoPao, 1);
    }
}

TEST(SmallEnemyPath, CurvesEndExactlyOnTheirTarget) {
    for (int move : {9, 10}) {
        SCOPED_TRACE(testing::Message() << "kind " << move);
        engine::test::Fixture fixture;
        SmallEnemyBattle battle(fixture);
        ASSERT_NO_FATAL_FAILURE(battle.open());
        // The two kinds fly the same rise from 300 to 600 in opposite directions, so one set of
        // checks serves both.
        const Vec2 from(move == 9 ? -50.0f : 530.0f, 300.0f);
        const Vec2 to(move == 9 ? 530.0f : -50.0f, 600.0f);
        VEK_npcSmall* duck = battle.small(10, move, from, to);
        const std::vector<Vec2> path = track(fixture, battle, duck, 400);
        // 3.5 s of flight is 210 frames, and one more passes before the enemy is gone.
        EXPECT_NEAR(static_cast<float>(path.size()), 211.0f, 2.0f);
        EXPECT_NEAR(path.back().x, to.x, 1e-3);
        EXPECT_NEAR(path.back().y, to.y, 1e-3);
        // The curve bows above the straight line towards its control points.
        const float midY = path[path.size() / 2].y;
        // A straight line would be at (300 + 600) / 2 = 450 halfway, so more than 500 can only
        // come from the bow.
        EXPECT_GT(midY, 500.0f);
        EXPECT_EQ(RWMB_numOfEnemyTaoPao, 1);
    }
}

TEST(SmallEnemyPath, JumpersAreMirroredOneWayOnly) {
    struct Case {
        int move;
        float firstX;
        bool mirroredOut;
    };
    for (const Case& c : std::vector<Case>{{11, 420.0f, true}, {12, 60.0f, false}}) {
        SCOPED_TRACE(testing::Message() << "kind " << c.move);
        engine::test::Fixture fixture;
        SmallEnemyBattle battle(fixture);
        ASSERT_NO_FATAL_FAILURE(battle.open());
        const Vec2 from(240, 400);
        VEK_npcSmall* jumper = battle.small(11, c.move, from);
        jumper->retain();
        fixture.step(2);
        EXPECT_EQ(jumper->armature->getScaleX() < 0, c.mirroredOut);
        // With the two frames above this makes 151, one past the 150 of the outward jumps. The
        // jumper stands on its turning point, 180 to the side of 240, and turns round in the next
        // frame.
        fixture.step(149);  // the first 2.5 s of jumps ends
        EXPECT_NEAR(jumper->getPositionX(), c.firstX, 1e-3);
        EXPECT_NEAR(jumper->getPositionY(), from.y, 1e-3);
        fixture.step(1);
        EXPECT_EQ(jumper->armature->getScaleX() < 0, !c.mirroredOut);
        ASSERT_TRUE(battle.stepUntilGone(jumper, 160));
        EXPECT_NEAR(jumper->getPositionX(), from.x, 1e-3);
        EXPECT_EQ(RWMB_numOfEnemyTaoPao, 1);
        jumper->release();
    }
}

TEST(SmallEnemyPath, TreasureChestSwaysForEverAndNeverLeaves) {
    engine::test::Fixture fixture;
    SmallEnemyBattle battle(fixture);
    ASSERT_NO_FATAL_FAILURE(battle.open());
    VEK_npcSmall* chest = battle.small(12, 15, Vec2(240, 900));
    fixture.step();
    EXPECT_FLOAT_EQ(chest->getPositionX(), 238.0f);  // one sway step first
    // Lets the chest come down from 900 into its band first; sampled from the start, the entry
    // would spoil `maxY`.
    fixture.step(160);
    float minX = 1e9f, maxX = -1e9f, minY = 1e9f, maxY = -1e9f;
    // Thirty seconds of samples show both that the sway stays within 110 either side of 240 and
    // that no timeout removes the chest.
    for (int i = 0; i < 60 * 30; ++i) {
        fixture.step();
        const Vec2 p = chest->getPosition();
        minX = std::min(minX, p.x);
        maxX = std::max(maxX, p.x);
        minY = std::min(minY, p.y);
        maxY = std::max(maxY, p.y);
    }
    EXPECT_TRUE(battle.listed(chest));
    EXPECT_NEAR(minX, 130.0f, 2.0f);
    EXPECT_NEAR(maxX, 350.0f, 2.0f);
    EXPECT_NEAR(minY, 520.0f, 1.0f);
    EXPECT_NEAR(maxY, 550.0f, 1.0f);
    EXPECT_EQ(RWMB_numOfEnemyTaoPao, 0);
}

TEST(SmallEnemyPath, FruitBoxCrossesFromTheSideItDrew) {
    bool seen[2] = {false, false};
    // The side is a random draw, so seeds are tried until both have come up; the check after the
    // loop fails if twelve seeds show only one side.
    for (unsigned seed = 1; seed <= 12 && !(seen[0] && seen[1]); ++seed) {
        engine::test::Fixture fixture;
        engine::seedRandom(seed);
        SmallEnemyBattle battle(fixture);
        ASSERT_NO_FATAL_FAILURE(battle.open());
        const Vec2 target(240, 500);
        VEK_npcSmall* box = battle.small(13, 17, Vec2(0, 500), target);
        box->retain();
        fixture.step();
        const bool fromRight = box->getPositionX() > 240.0f;
        SCOPED_TRACE(fromRight ? "from the right" : "from the left");
        // The spawn x of 0 is not used: the box is placed 60 outside the edge it drew, and only
        // the target decides where it stops.
        EXPECT_FLOAT_EQ(box->getPositionX(), fromRight ? 540.0f : -60.0f);
        seen[fromRight ? 1 : 0] = true;
        fixture.step(180 + 100);  // in, and into the 5 s wait
        EXPECT_NEAR(box->getPositionX(), target.x, 1e-3);
        float lastX = box->getPositionX();
        // About 200 frames of the wait and 180 of the flight out remain, 380 in all, so 420 is
        // enough.
        ASSERT_TRUE(fixture.stepUntil(
            [&] {
                if (box->getParent()) lastX = box->getPositionX();
                return !battle.listed(box);
            },
            420));
        // It leaves by the side opposite its entry: from the right it goes on to 240 - 480 = -240.
        EXPECT_NEAR(lastX, fromRight ? target.x - 480.0f : target.x + 480.0f, 0.5f);
        EXPECT_EQ(RWMB_numOfEnemyTaoPao, 0);  // not counted
        box->release();
    }
    EXPECT_TRUE(seen[0] && seen[1]);
}

TEST(SmallEnemyPath, AKillDoesNotStopAPathThatEndsDuringTheDeathPop) {
    // The hop-and-dive path of kind 2 ends at y -60 with an escape; a kill in
    // its last frames leaves as an escape with nothing dropped.
    engine::test::Fixture fixture;
    SmallEnemyBattle battle(fixture);
    ASSERT_NO_FATAL_FAILURE(battle.open());
    VEK_npcSmall* grunt = battle.small(3, 2, Vec2(150, 700));
    grunt->retain();
    // Stops three frames short of the 310 the path takes. The death pop needs 0.09 s, between five
    // and six frames, so the path's own ending comes first.
    fixture.step(40 + 60 + 210 - 3);
    ASSERT_TRUE(battle.listed(grunt));
    grunt->hp = 0.0f;
    ASSERT_TRUE(battle.stepUntilGone(grunt, 10));
    EXPECT_EQ(RWMB_numOfEnemyTaoPao, 1);
    EXPECT_TRUE(battle.props().empty());
    grunt->release();
}

}  // namespace
