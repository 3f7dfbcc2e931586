// The captive cage: its entry and patrol, the break that stops the hero's
// fire, the thanks chain of movements, the captive's and the bird's way out
// with their score items, and the count and fire given back at removal.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "SpecialBattle.h"
#include "battle/enemies/qom_niaoLong.h"
#include "battle/scene/KolHaemalStrandLayer.h"
#include "battle/weapons/QOM_prop_fen.h"

namespace {

using engine::Vec2;
using specialtest::SpecialBattle;
using Vantor::qom_niaoLong;
using Vantor::QOM_prop_fen;

// Takes the newest entry of the director's list as the cage. The size check only reports, so a
// failed creation still reaches the cast; a newest entry of another type comes back as null. The
// pointer is borrowed from that list, so a test that reads the cage after its removal has to
// retain it first.
qom_niaoLong* spawnCage(SpecialBattle& battle, int kind) {
    const size_t before = battle.director()->enemies.size();
    battle.director()->QOM_createNiaoLong(kind);
    EXPECT_EQ(battle.director()->enemies.size(), before + 1);
    return dynamic_cast<qom_niaoLong*>(battle.director()->enemies.back());
}

// The side of entry varies with the random numbers, so several seeds are run, each in a fresh
// battle. The seed is set just before the spawn, so draws made while the battle opens cannot shift
// the result. The hit points scale with npcHpRate, which must be set before the spawn: 1.4 times
// 60 gives 84.
TEST(CaptiveCage, EntersFromASideAndPatrolsBetween100And380Forever) {
    for (unsigned seed : {1u, 2u, 3u, 4u}) {
        SCOPED_TRACE(testing::Message() << "seed " << seed);
        engine::test::Fixture fixture;
        SpecialBattle battle(fixture);
        ASSERT_NO_FATAL_FAILURE(battle.open());
        npcHpRate = 1.4f;
        engine::seedRandom(seed);
        const int serials = battle.director()->serialCounter;
        qom_niaoLong* cage = spawnCage(battle, 2);
        ASSERT_NE(cage, nullptr);
        EXPECT_EQ(battle.director()->serialCounter, serials + 1);
        EXPECT_EQ(cage->serial, 0);
        EXPECT_EQ(cage->armature->getArmatureName(), "vek_jiejiu2");
        EXPECT_FLOAT_EQ(cage->hp, 84.0f);
        EXPECT_FLOAT_EQ(cage->hitSize.width, 184.0f);
        EXPECT_FLOAT_EQ(cage->hitSize.height, 224.0f);
        const float startX = cage->armature->getPositionX();
        EXPECT_EQ(startX, cage->moveState == 0 ? 630.0f : -150.0f);
        EXPECT_FLOAT_EQ(cage->armature->getPositionY(), 600.0f);
        float lo = 1e9f, hi = -1e9f;
        for (int frame = 0; frame < 1800; ++frame) {
            fixture.step();
            // The first 801 frames are left out, because the entry from 630 or -150 would
            // otherwise count as part of the patrol's range.
            if (frame > 800) {
                lo = std::min(lo, cage->armature->getPositionX());
                hi = std::max(hi, cage->armature->getPositionX());
            }
            // The bob runs between 570 and 600, that is 585 plus or minus 15. A fatal check ends
            // the test at the first bad frame instead of reporting up to 1800 of them.
            ASSERT_LE(std::fabs(cage->armature->getPositionY() - 585.0f), 15.01f);
        }
        EXPECT_NEAR(lo, 99.0f, 1.01f);
        EXPECT_NEAR(hi, 381.0f, 1.01f);
        EXPECT_TRUE(battle.listed(cage));
        EXPECT_TRUE(cage->isAlive);
    }
}

TEST(CaptiveCage, NeverHurtsTheHero) {
    engine::test::Fixture fixture;
    SpecialBattle battle(fixture);
    ASSERT_NO_FATAL_FAILURE(battle.open());
    qom_niaoLong* cage = spawnCage(battle, 1);
    // With the timer still running, unchanged health could just mean that the hero cannot be hurt
    // at the moment.
    battle.hero()->invincibleTimer = 0;
    const float hp = playerHp;
    cage->armature->setPosition(battle.heroAt);
    fixture.step(60);
    EXPECT_FLOAT_EQ(playerHp, hp);
    EXPECT_TRUE(battle.listed(cage));
}

// The voice follows the kind modulo 3: kind 3 gives 0, and kind 4 wraps round to 1 again. The fire
// flag is set and the help count cleared for each case, so that every change seen comes from this
// cage.
TEST(CaptiveCage, ACaptiveThanksSinksWithScoreItemsAndIsCountedWhenItHasLeft) {
    struct Case {
        int kind;
        const char* voice;
    };
    for (const Case& c :
         std::vector<Case>{{1, "thanks_1.ogg"}, {2, "thanks_2.ogg"}, {3, "thanks_0.ogg"}, {4, "thanks_1.ogg"}}) {
        SCOPED_TRACE(testing::Message() << "kind " << c.kind);
        engine::test::Fixture fixture;
        SpecialBattle battle(fixture);
        ASSERT_NO_FATAL_FAILURE(battle.open());
        Vantor::KolPlayerLayer* hero = battle.hero();
        hero->fireEnabled = true;
        RWMB_numOfHelp = 0;
        qom_niaoLong* cage = spawnCage(battle, c.kind);
        // Keeps the cage readable after the battle has dropped it; the release at the end of the
        // case pairs with this.
        cage->retain();
        // Broken on screen at the top of its bob, before it has moved.
        cage->armature->setPositionX(240.0f);
        cage->hp = 0.0f;
        fixture.step();
        EXPECT_FALSE(cage->isAlive);
        EXPECT_FALSE(hero->fireEnabled);
        EXPECT_FALSE(cage->hpBar->isVisible());
        EXPECT_EQ(cage->armature->getAnimation()->getCurrentMovementIndex(), 1);
        const Vec2 cached = cage->cachedPosition;
        const Vec2 at = cage->armature->getPosition();
        EXPECT_NEAR(at.y, 600.0f, 0.05f);

        // The two checks bracket the release: not yet at 1.9 s after the break, done by 2.05 s.
        fixture.stepSeconds(1.9);
        EXPECT_FALSE(cage->released);
        EXPECT_EQ(cage->armature->getPosition(), at);  // the bob has stopped
        EXPECT_EQ(battle.sounds("sfx_boxOpen.ogg"), 1);
        EXPECT_EQ(battle.sounds(c.voice), 1);
        fixture.stepSeconds(0.15);
        EXPECT_TRUE(cage->released);
        // Movement chain: break, thanks, then the fall.
        EXPECT_EQ(cage->armature->getAnimation()->getCurrentMovementIndex(), 3);

        // Score items can be gone before the cage is, so they are gathered during the whole fall
        // and not counted once at the end.
        specialtest::PropWatch items;
        ASSERT_TRUE(fixture.stepUntil(
            [&] {
                items.look(battle.scene()->propManager);
                return !battle.listed(cage);
            },
            400));
        EXPECT_EQ(items.count<QOM_prop_fen>(1), 35);
        EXPECT_LT(cage->armature->getPositionY(), -50.0f);
        EXPECT_EQ(RWMB_numOfHelp, 1);
        EXPECT_TRUE(hero->fireEnabled);
        EXPECT_EQ(cage->cachedPosition, cached);  // not refreshed once broken
        EXPECT_EQ(cage->getParent(), nullptr);
        cage->release();
    }
}

// The height at the break decides how many items fall: 30 points lower than the top gives 32
// instead of 35, since the cage drops them while it sinks.
TEST(CaptiveCage, BrokenAtTheBottomOfItsBobItDrops32Items) {
    engine::test::Fixture fixture;
    SpecialBattle battle(fixture);
    ASSERT_NO_FATAL_FAILURE(battle.open());
    qom_niaoLong* cage = spawnCage(battle, 1);
    cage->armature->setPositionX(240.0f);
    fixture.step(59);  // the bob lands on its low point, y 570, in the next frame
    // Set before the 60th step, so that the bob's last move and the break share one frame and the
    // cage freezes at y 570.
    cage->hp = 0.0f;
    fixture.step();
    EXPECT_NEAR(cage->armature->getPositionY(), 570.0f, 0.05f);
    specialtest::PropWatch items;
    ASSERT_TRUE(fixture.stepUntil(
        [&] {
            items.look(battle.scene()->propManager);
            return !battle.listed(cage);
        },
        600));
    EXPECT_EQ(items.count<QOM_prop_fen>(1), 32);
}

TEST(CaptiveCage, TheBirdFliesOutLeftTurnsClimbsAndLeavesRightDroppingOnlyOnScreen) {
    engine::test::Fixture fixture;
    SpecialBattle battle(fixture);
    ASSERT_NO_FATAL_FAILURE(battle.open());
    RWMB_numOfHelp = 0;
    qom_niaoLong* cage = spawnCage(battle, 0);
    EXPECT_EQ(cage->armature->getArmatureName(), "longniao");
    cage->armature->setPosition(Vec2(240, 600));
    cage->retain();
    cage->hp = 0.0f;
    fixture.step();
    ASSERT_TRUE(fixture.stepUntil([&] { return cage->released; }, 130));
    EXPECT_EQ(battle.sounds("thanks_0.ogg"), 1);
    const float y = cage->armature->getPositionY();
    // The frame of the release already ran its first leaving step, from x 240.
    ASSERT_EQ(cage->releaseFrame, 1);
    // Starts at one because frame 1 is itself a dropping frame and began on screen, at x 240.
    int onScreenFrames = 1;
    int turns = 0;
    int lastState = cage->moveState;
    specialtest::PropWatch items;
    items.look(battle.scene()->propManager);
    while (battle.listed(cage) && cage->releaseFrame < 2000) {
        // The position is read before the step, as the drop is judged by where the bird stands
        // when the frame begins. Frames 1, 6, 11 and so on drop: 20 on the left leg, the last at x
        // 2.5 in frame 96, and 38 on the right leg, frames 181 to 366, so 58 in all.
        const float x = cage->armature->getPositionX();
        const int frame = cage->releaseFrame + 1;
        if (frame % 5 == 1 && x > 0.0f && x < 480.0f) ++onScreenFrames;
        fixture.step();
        items.look(battle.scene()->propManager);
        if (cage->moveState != lastState) {
            ++turns;
            lastState = cage->moveState;
            // Turned at the left edge, climbing; then turned again on leaving.
            EXPECT_FLOAT_EQ(cage->armature->getPositionY(), y + 50.0f * turns);
            EXPECT_FLOAT_EQ(cage->armature->getScaleX(), turns == 1 ? -1.0f : 1.0f);
            EXPECT_FLOAT_EQ(cage->armature->getRotation(), turns == 1 ? 30.0f : -30.0f);
            // The second turn happens in the very step that removes the bird, so it is still
            // listed after the first turn only.
            EXPECT_EQ(battle.listed(cage), turns == 1);
        }
    }
    EXPECT_FALSE(battle.listed(cage));
    EXPECT_EQ(turns, 2);
    // After 136 steps the bird is exactly at -100, which is not yet past it; step 137 takes it to
    // -102.5. From there 273 steps give 580 and the 274th gives 582.5, where it leaves.
    EXPECT_GT(cage->armature->getPositionX(), 580.0f);
    EXPECT_EQ(items.count<QOM_prop_fen>(1), onScreenFrames);
    // Left leg from 240 past -100 and right leg past 580 at 2.5 a frame.
    EXPECT_EQ(cage->releaseFrame, 137 + 274);
    EXPECT_EQ(RWMB_numOfHelp, 1);
    cage->release();
}

// The hero's fire is a plain flag and not a count of cages: the first removal sets it although the
// second cage is broken and still on its way out. The 60 frames between the breaks keep the two
// removals apart.
TEST(CaptiveCage, WithTwoLeavingTheFirstRemovalGivesTheFireBack) {
    engine::test::Fixture fixture;
    SpecialBattle battle(fixture);
    ASSERT_NO_FATAL_FAILURE(battle.open());
    Vantor::KolPlayerLayer* hero = battle.hero();
    qom_niaoLong* first = spawnCage(battle, 1);
    qom_niaoLong* second = spawnCage(battle, 2);
    first->hp = 0.0f;
    fixture.step(60);
    second->hp = 0.0f;
    fixture.step();
    EXPECT_FALSE(hero->fireEnabled);
    ASSERT_TRUE(fixture.stepUntil([&] { return !battle.listed(first); }, 600));
    EXPECT_TRUE(hero->fireEnabled);
    EXPECT_TRUE(battle.listed(second));
}

}  // namespace
