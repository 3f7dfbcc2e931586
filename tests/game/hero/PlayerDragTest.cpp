// Dragging the hero: it moves by the finger's movement (not to the finger),
// is pinned on the screen's edges, answers one finger at a time, claims
// touches it cannot use, ignores touches that began before the fight, and is
// free again after the system cancels a touch.
#include <gtest/gtest.h>

#include "HeroBattle.h"

namespace {

using engine::Vec2;
using herotest::BattleSetup;
using herotest::HeroBattle;

class PlayerDragTest : public ::testing::Test {
protected:
    void SetUp() override {
        BattleSetup setup;
        setup.level = 1;
        ASSERT_NO_FATAL_FAILURE(battle.open(setup));
    }
    void toFight() { ASSERT_TRUE(battle.stepToFight()); }

    engine::test::Fixture fixture;
    HeroBattle battle{fixture};
};

TEST_F(PlayerDragTest, HeroMovesByTheFingersMovement) {
    ASSERT_NO_FATAL_FAILURE(toFight());
    const Vec2 start = battle.heroAt();
    // The finger goes down far from the hero: the hero does not jump to it.
    fixture.touchDown(Vec2(160, 220));
    EXPECT_EQ(battle.heroAt(), start);
    fixture.touchMove(Vec2(190, 200));
    EXPECT_EQ(battle.heroAt(), start + Vec2(30, -20));
    fixture.touchMove(Vec2(260, 250));
    EXPECT_EQ(battle.heroAt(), start + Vec2(100, 30));
    fixture.touchUp(Vec2(260, 250));
    EXPECT_FALSE(battle.hero()->touchActive);
    // The next frame's cache follows.
    fixture.step();
    EXPECT_EQ(battle.hero()->heroPosition, start + Vec2(100, 30));
}

TEST_F(PlayerDragTest, EdgesPinTheHero) {
    ASSERT_NO_FATAL_FAILURE(toFight());
    struct Case {
        Vec2 to;     // finger moves from (200, 300) to here
        Vec2 hero;   // hero placed here first
        Vec2 after;  // where it ends
    };
    const Case cases[] = {
        {{500, 300}, {400, 300}, {480, 300}},                                     // past the right edge
        {{280, 300}, {400, 300}, {480, 300}},                                     // exactly onto it
        {{279, 300}, {400, 300}, {479, 300}}, {{100, 300}, {50, 300}, {0, 300}},  // past the left edge
        {{200, 800}, {240, 600}, {240, 800}},                                     // past the top
        {{200, 100}, {240, 150}, {240, 0}},                                       // past the bottom
        {{199, 299}, {0.5f, 0.5f}, {0, 0}},                                       // both below zero
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "to (" << c.to.x << "," << c.to.y << ")");
        battle.hero()->heroArmature->setPosition(c.hero);
        fixture.touchDown(Vec2(200, 300));
        fixture.touchMove(c.to);
        EXPECT_EQ(battle.heroAt(), c.after);
        fixture.touchUp(c.to);
    }
}

TEST_F(PlayerDragTest, SecondFingerIsRefusedWhileOneIsDown) {
    ASSERT_NO_FATAL_FAILURE(toFight());
    const Vec2 start = battle.heroAt();
    fixture.touchDown(Vec2(100, 100), 0);
    fixture.touchDown(Vec2(300, 300), 1);
    fixture.touchMove(Vec2(350, 320), 1);
    EXPECT_EQ(battle.heroAt(), start);
    // The first finger still drags.
    fixture.touchMove(Vec2(110, 100), 0);
    EXPECT_EQ(battle.heroAt(), start + Vec2(10, 0));
    fixture.touchUp(Vec2(110, 100), 0);
    EXPECT_FALSE(battle.hero()->touchActive);
    // The refused finger stays refused; a new touch is usable.
    fixture.touchMove(Vec2(400, 400), 1);
    EXPECT_EQ(battle.heroAt(), start + Vec2(10, 0));
    fixture.touchUp(Vec2(400, 400), 1);
    fixture.touchDown(Vec2(200, 200), 2);
    fixture.touchMove(Vec2(200, 240), 2);
    EXPECT_EQ(battle.heroAt(), start + Vec2(10, 40));
}

TEST_F(PlayerDragTest, CancelledTouchFreesTheHero) {
    ASSERT_NO_FATAL_FAILURE(toFight());
    fixture.touchDown(Vec2(100, 100));
    EXPECT_TRUE(battle.hero()->touchActive);
    fixture.backend().touchCancel(Vec2(100, 100));
    EXPECT_FALSE(battle.hero()->touchActive);
    const Vec2 start = battle.heroAt();
    fixture.touchDown(Vec2(150, 150), 1);
    fixture.touchMove(Vec2(170, 140), 1);
    EXPECT_EQ(battle.heroAt(), start + Vec2(20, -10));
}

// A touch during the fly-in is claimed (it ends normally and blocks a second
// finger) but never becomes the drag's reference point, so it moves nothing
// even once dragging is allowed.
TEST_F(PlayerDragTest, TouchBegunBeforeTheFightMovesNothing) {
    ASSERT_TRUE(battle.stepToPanel());
    ASSERT_FALSE(isPlayerMove);
    fixture.touchDown(Vec2(200, 200));
    EXPECT_TRUE(battle.hero()->touchActive);
    EXPECT_EQ(battle.hero()->lastTouch, Vec2::ZERO);
    ASSERT_NO_FATAL_FAILURE(toFight());
    const Vec2 start = battle.heroAt();
    fixture.touchMove(Vec2(300, 260));
    EXPECT_EQ(battle.heroAt(), start);
    fixture.touchUp(Vec2(300, 260));
    EXPECT_FALSE(battle.hero()->touchActive);
    fixture.touchDown(Vec2(300, 260));
    fixture.touchMove(Vec2(310, 250));
    EXPECT_EQ(battle.heroAt(), start + Vec2(10, -10));
}

// With the hero dead the touch is still claimed and released, and moves nothing.
TEST_F(PlayerDragTest, DeadHeroClaimsButDoesNotMove) {
    ASSERT_NO_FATAL_FAILURE(toFight());
    playerHp = 0;
    const Vec2 start = battle.heroAt();
    fixture.touchDown(Vec2(100, 100));
    EXPECT_TRUE(battle.hero()->touchActive);
    fixture.touchMove(Vec2(150, 150));
    EXPECT_EQ(battle.heroAt(), start);
    fixture.touchUp(Vec2(150, 150));
    EXPECT_FALSE(battle.hero()->touchActive);
}

}  // namespace
