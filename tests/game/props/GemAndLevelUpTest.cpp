// The gem and the fire-level pickup: the gem's wait or throw before it homes
// at 20 points a frame, its 5 coins, its quiet end below the screen; the
// pickup's bounce, slowing, settling and drop, and the voice by the hero's
// fire level.
#include <gtest/gtest.h>

#include <string>

#include "PropsBattle.h"
#include "armature/Armature.h"
#include "battle/weapons/KolProp1.h"
#include "battle/weapons/QOM_prop_lvUp.h"

namespace {

using Vantor::KolProp1;
using Vantor::kPropGem;
using Vantor::QOM_prop_lvUp;

// Steps single gems and fire-level pickups through the battle frame by frame and checks their
// motion, their end and what they leave behind. The props sit in the prop layer and its list; a
// test sets the hero's place, the throw or the drift first, then steps the fixture and reads the
// prop's fields. The order matters, since the hero's position is what a homing gem flies to and
// what a pickup is tested against. The coin total, the sounds and the sparkles on the HUD show how
// a prop ended.
class GemAndLevelUpTest : public propstest::PropsBattle {
protected:
    // Builds the pickup without createProp, so it has to be put in both places by hand: the layer
    // as parent and the props list, which listed() reads.
    QOM_prop_lvUp* pickup(const engine::Vec2& at) {
        auto* p = QOM_prop_lvUp::create(1, at);
        EXPECT_NE(p, nullptr);
        props()->addChild(p);
        props()->props.pushBack(p);
        return p;
    }
    int sparkles() const {
        int n = 0;
        for (engine::Node* c : hud()->getChildren()) {
            auto* a = dynamic_cast<engine::Armature*>(c);
            // The comparison adds 1 or 0; the null test comes first because HUD children of other
            // types fail the cast.
            n += a && a->getArmatureName() == "SJbuling01";
        }
        return n;
    }
};

// The hero stands straight below the gem, so the whole 20-point homing step shows in y. From 700
// to 100 takes about 30 such frames, well inside the limit of 60.
TEST_F(GemAndLevelUpTest, WaitingGemStaysHalfASecondThenFliesAtTwentyAFrame) {
    hero()->heroPosition = engine::Vec2(240, 100);
    auto* gem = make<KolProp1>(kPropGem, 1, engine::Vec2(240, 700));
    ASSERT_NE(gem, nullptr);
    EXPECT_EQ(gem->hitSize, gem->sprite->getContentSize());
    fixture.stepSeconds(0.5);
    EXPECT_EQ(gem->getPosition(), engine::Vec2(240, 700));
    // Two frames take the gem past the end of its wait, so the next frame measures one full homing
    // step.
    fixture.step(2);
    const float y = gem->getPositionY();
    EXPECT_LT(y, 700.0f);
    fixture.step();
    EXPECT_NEAR(y - gem->getPositionY(), 20.0f, 1e-3);
    ASSERT_TRUE(fixture.stepUntil([&] { return !listed(gem); }, 60));
    EXPECT_EQ(currentGoldNum, 5);
}

TEST_F(GemAndLevelUpTest, ThrownGemTurnsToHomingInTheFrameItsRiseReachesMinusEight) {
    hero()->heroPosition = engine::Vec2(240, 100);
    auto* gem = make<KolProp1>(kPropGem, 2, engine::Vec2(200, 400));
    ASSERT_NE(gem, nullptr);
    // The throw's side is held in flightMode, not in the sign of stepX: mode 1 adds stepX each
    // frame and the other mode subtracts it. It is read before the first step, while the mode
    // still tells the side.
    const float dx = gem->flightMode == 1 ? gem->stepX : -gem->stepX;
    float expectedY = 400;
    float expectedX = 200;
    int frames = 0;
    while (gem->flightMode != 3 && frames < 100) {
        fixture.step();
        ++frames;
        // The rise is reduced before the gem moves: frame 1 adds 9.6, frame 25 adds 0 and frame 45
        // adds -8. The gem peaks at 520 and is at 436 when the loop ends.
        expectedY += 10.0f - 0.4f * frames;
        expectedX += dx;
        ASSERT_NEAR(gem->getPositionY(), expectedY, 1e-2) << frames;
        ASSERT_NEAR(gem->getPositionX(), expectedX, 1e-3);
    }
    // 10 - 0.4 n <= -8 first at n = 45.
    EXPECT_EQ(frames, 45);
    // Frame 45 still moved by the throw; the first homing step is the one after it. It may slant,
    // so its length is measured rather than its y.
    const engine::Vec2 before = gem->getPosition();
    fixture.step();
    EXPECT_NEAR(gem->getPosition().distance(before), 20.0f, 1e-3);
}

TEST_F(GemAndLevelUpTest, GemBelowTheScreenLeavesWithoutCoins) {
    // The hero far below, so the gem's homing takes it down too.
    hero()->heroPosition = engine::Vec2(100, -2000);
    auto* gem = make<KolProp1>(kPropGem, 2, engine::Vec2(100, -10));
    // Held because leaving the layer and the list gives up their references, and the position is
    // read afterwards.
    gem->retain();
    gem->stepY = -20;  // falling hard already
    ASSERT_TRUE(fixture.stepUntil([&] { return !listed(gem); }, 10));
    EXPECT_LE(gem->getPositionY(), -gem->hitSize.height);
    EXPECT_EQ(currentGoldNum, 0);
    gem->release();
}

// A subtype without a flight is still made and listed, but it has no sprite child, and its node
// stays at the origin instead of the requested (100, 300).
TEST_F(GemAndLevelUpTest, OtherGemSubtypesStayStillAndEmpty) {
    auto* gem = make<KolProp1>(kPropGem, 4, engine::Vec2(100, 300));
    ASSERT_NE(gem, nullptr);
    EXPECT_EQ(gem->getChildrenCount(), 0u);
    fixture.step(10);
    EXPECT_TRUE(listed(gem));
    EXPECT_EQ(gem->getPosition(), engine::Vec2(0, 0));
}

TEST_F(GemAndLevelUpTest, LevelUpVoiceByTheHerosFireLevel) {
    struct Case {
        int weaponLevel;
        const char* voice;
        int sparkles;
    };
    // Levels 3 and 4 are the two sides of the switch: up to 3 the pickup gives the level-up voice
    // and a sparkle, from 4 the other voice and no sparkle.
    const Case cases[] = {
        {1, "Voice/Sfx/qom_prop_lvUp.mp3", 1},
        {3, "Voice/Sfx/qom_prop_lvUp.mp3", 1},
        {4, "Voice/Sfx/qom_prop_baoZou.mp3", 0},
        {5, "Voice/Sfx/qom_prop_baoZou.mp3", 0},
    };
    hero()->heroPosition = engine::Vec2(240, 300);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.weaponLevel);
        hero()->weaponLevel = c.weaponLevel;
        // Moves the starting mark of the sound count to now, so a voice used by two cases still
        // counts 1 in each.
        soundsBefore = fixture.events("sound").size();
        // Sparkles of earlier cases may still be playing, so the difference is checked, not the
        // total.
        const int sparklesBefore = sparkles();
        QOM_prop_lvUp* p = pickup(engine::Vec2(240, 300));
        p->retain();
        // With no drift the pickup stays on the hero, and the single step below is enough for
        // contact.
        p->driftX = 0;
        p->driftY = 0;
        fixture.step();
        EXPECT_FALSE(listed(p));
        EXPECT_EQ(p->getParent(), nullptr);
        EXPECT_EQ(sounds(c.voice), 1);
        // The shared path matches both voices, so a count of 1 shows that the other one did not
        // play as well.
        EXPECT_EQ(sounds("Voice/Sfx/"), 1);
        EXPECT_EQ(sparkles() - sparklesBefore, c.sparkles);
        EXPECT_EQ(hero()->weaponLevel, c.weaponLevel);
        p->release();
    }
    // The sparkle goes when its movement ends.
    fixture.step(60);
    EXPECT_EQ(sparkles(), 0);
}

// Follows the states in order: free, slowing, settled, dropping. From y 30 at -2 a frame the
// bottom band at 11 is reached in about 10 frames; driftX then needs about 20 frames to go from 1
// to 0.
TEST_F(GemAndLevelUpTest, LevelUpBouncesSlowsSettlesAndDropsAway) {
    QOM_prop_lvUp* p = pickup(engine::Vec2(100, 30));
    p->retain();
    EXPECT_EQ(p->hitSize, engine::Size(50, 50));
    p->driftX = 1.0f;
    p->driftY = -2.0f;
    // Moving down: the first wall contact is the bottom band.
    ASSERT_TRUE(fixture.stepUntil([&] { return p->bounceState != QOM_prop_lvUp::kFree; }, 30));
    EXPECT_EQ(p->bounceState, QOM_prop_lvUp::kSlowing);
    EXPECT_FLOAT_EQ(p->armature->getPositionY(), 11.0f);
    EXPECT_FLOAT_EQ(p->driftY, 2.0f);
    // Slowing: driftX toward 0 by 0.05 a frame, then settled.
    ASSERT_TRUE(fixture.stepUntil([&] { return p->bounceState == QOM_prop_lvUp::kSettled; }, 40));
    EXPECT_FLOAT_EQ(p->driftX, 0.0f);
    EXPECT_LE(p->driftY, 2.0f);
    // The settling movement completes: it drops, turning, and leaves.
    ASSERT_TRUE(fixture.stepUntil([&] { return p->bounceState == QOM_prop_lvUp::kDropping; }, 120));
    const float turn = p->armature->getRotation();
    const float drift = p->driftY;
    // The turn uses the already reduced drift: a driftY of -3 becomes -3.3 and adds 0.66 degrees
    // in that frame.
    fixture.step();
    EXPECT_NEAR(p->driftY, drift - 0.3f, 1e-4);
    EXPECT_NEAR(p->armature->getRotation() - turn, -p->driftY / 5, 1e-3);
    ASSERT_TRUE(fixture.stepUntil([&] { return !listed(p); }, 600));
    EXPECT_EQ(p->getParent(), nullptr);
    p->release();
}

// Starts in the slowing state directly. A driftX of 3 needs 60 frames to run out, so the pickup is
// still slowing when it covers the 29 points to the bottom band, about 20 frames at 1.5. Its
// driftY loses 0.05 a frame only once it moves up.
TEST_F(GemAndLevelUpTest, LevelUpMovingDownWhileSlowingKeepsItsDriftUntilTheBottom) {
    QOM_prop_lvUp* p = pickup(engine::Vec2(200, 40));
    p->bounceState = QOM_prop_lvUp::kSlowing;
    p->driftX = 3.0f;
    p->driftY = -1.5f;
    fixture.step(10);
    EXPECT_FLOAT_EQ(p->driftY, -1.5f);
    ASSERT_TRUE(fixture.stepUntil([&] { return p->driftY > 0; }, 80));
    EXPECT_FLOAT_EQ(p->armature->getPositionY(), 11.0f);
    const float up = p->driftY;
    fixture.step();
    EXPECT_NEAR(p->driftY, up - 0.05f, 1e-4);
}

// One step takes 12 to 9 on both axes, past the limit of 11. Both coordinates are put back to 11,
// both drifts change sign, and the state is cornered instead of slowing.
TEST_F(GemAndLevelUpTest, LevelUpInTwoBandsAtOnceIsCornered) {
    QOM_prop_lvUp* p = pickup(engine::Vec2(12, 12));
    p->driftX = -3;
    p->driftY = -3;
    fixture.step();
    EXPECT_EQ(p->bounceState, QOM_prop_lvUp::kCornered);
    EXPECT_EQ(p->armature->getPosition(), engine::Vec2(11, 11));
    EXPECT_FLOAT_EQ(p->driftX, 3.0f);
    EXPECT_FLOAT_EQ(p->driftY, 3.0f);
}

}  // namespace
