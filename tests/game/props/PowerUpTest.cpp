// The power-ups: the fall and its end below the screen, the magnet's reach,
// the pick-up of each kind (heart, magnet, double fire, shield, red
// envelope) with its clocks and marks, and a dead hero who picks up nothing.
#include <gtest/gtest.h>

#include <string>

#include "PropsBattle.h"
#include "armature/Armature.h"
#include "battle/weapons/VEK_props.h"
#include "scene/Label.h"
#include "scene/Sprite.h"

namespace {

using Vantor::kPropPowerUp;
using Vantor::VEK_props;

// Drops power-ups into a running battle and checks their fall, their pull toward the hero and what
// each pick-up changes. A pick-up flags the power-up in one frame and takes it out of the layer
// and the list in the next, so tests look at removePending before listed(). The effects live in
// shared globals (playerHp, timeOfMagnet, timeOfDoubleFire) and in named marks hung on the hero's
// armature. Tests write those globals directly to set up a state, then step the fixture and read
// them again.
class PowerUpTest : public propstest::PropsBattle {
protected:
    VEK_props* drop(int subtype, const engine::Vec2& at) {
        auto* p = make<VEK_props>(kPropPowerUp, subtype, at);
        EXPECT_NE(p, nullptr);
        return p;
    }
    // A power-up dropped onto the hero, picked up in the next frame.
    VEK_props* pickUp(int subtype) {
        hero()->heroPosition = engine::Vec2(240, 300);
        // Both 303, before the fall, and 300, after it, lie inside the hero's box, so one frame is
        // enough for the pick-up.
        VEK_props* p = drop(subtype, engine::Vec2(240, 303));
        fixture.step();
        EXPECT_TRUE(p->removePending);
        return p;
    }
    // Marks are found by name among the armature's direct children, so a doubled mark shows as 2
    // where a lookup by name would hide it.
    int namedMarks(const std::string& name) const {
        int n = 0;
        for (engine::Node* c : hero()->heroArmature->getChildren()) n += c->getName() == name;
        return n;
    }
};

// The sprite moves while the node itself stays at the origin, so positions are read from the
// sprite. From 100, 49 frames lead to -47 and the 50th to exactly -50, which already counts as
// out.
TEST_F(PowerUpTest, FallsThreePointsAFrameAndLeavesOnceAtMinus50) {
    VEK_props* p = drop(9, engine::Vec2(100, 100));
    p->retain();
    EXPECT_EQ(p->sprite->getParent(), p);
    EXPECT_EQ(p->getPosition(), engine::Vec2(0, 0));
    fixture.step();
    EXPECT_FLOAT_EQ(p->sprite->getPositionY(), 97.0f);
    EXPECT_FLOAT_EQ(p->sprite->getPositionX(), 100.0f);
    fixture.step(48);
    EXPECT_FALSE(p->removePending);
    fixture.step();  // y reaches -50
    EXPECT_FLOAT_EQ(p->sprite->getPositionY(), -50.0f);
    EXPECT_TRUE(p->removePending);
    EXPECT_TRUE(listed(p));
    fixture.step();
    EXPECT_FALSE(listed(p));
    EXPECT_EQ(p->getParent(), nullptr);
    p->release();
}

// The first frame moves both cases by 3, so only the speed tells them apart: homing raises it to
// 4. After the second frame the pulled one is at 393 and the falling one, from 400.5, at 394.5.
TEST_F(PowerUpTest, MagnetPullsFromExactly300ButNotFrom300AndAHalf) {
    timeOfMagnet = 10;
    hero()->heroPosition = engine::Vec2(240, 100);
    struct Case {
        float distance;
        bool homes;
    };
    for (const Case c : {Case{300.0f, true}, Case{300.5f, false}}) {
        SCOPED_TRACE(c.distance);
        VEK_props* p = drop(8, engine::Vec2(240, 100 + c.distance));
        fixture.step();
        // Homing steps 3 straight down toward the hero; a fall also steps 3.
        EXPECT_NEAR(p->sprite->getPositionY(), 100 + c.distance - 3, 1e-3);
        EXPECT_FLOAT_EQ(p->speed, c.homes ? 4.0f : 3.0f);
        fixture.step();
        EXPECT_NEAR(p->sprite->getPositionY(), 100 + c.distance - (c.homes ? 7 : 6), 1e-3);
        // Taken out by hand from both layer and list, so the next case starts with no other
        // power-up around.
        p->removeFromParent(true);
        props()->props.clear();
    }
}

// The hero is down and to the left at 45 degrees, so the 3-point step splits into about 2.12 on
// each axis and leads to about 197.88.
TEST_F(PowerUpTest, MagnetHomingSlantsTowardTheHeroAndStopsWhenTheHeroDies) {
    timeOfMagnet = 10;
    hero()->heroPosition = engine::Vec2(100, 100);
    VEK_props* p = drop(7, engine::Vec2(200, 200));
    fixture.step();
    EXPECT_NEAR(p->sprite->getPositionX(), 200 - 3 / std::sqrt(2.0f), 1e-3);
    EXPECT_NEAR(p->sprite->getPositionY(), 200 - 3 / std::sqrt(2.0f), 1e-3);
    EXPECT_NEAR(p->moveAngle, 135.0f, 1e-3);
    // The magnet's clock still runs; the hero's death alone ends the pull. The next step is a
    // plain fall of 3 with x unchanged, not the faster homing step.
    playerHp = 0;
    const float y = p->sprite->getPositionY();
    const float x = p->sprite->getPositionX();
    fixture.step();
    EXPECT_FLOAT_EQ(p->sprite->getPositionX(), x);
    EXPECT_FLOAT_EQ(p->sprite->getPositionY(), y - 3);
}

TEST_F(PowerUpTest, TheHeroBoxIsSixtyByAHundredAroundItsCentre) {
    hero()->heroPosition = engine::Vec2(240, 300);
    struct Case {
        engine::Vec2 at;  // where the power-up is tested (after its 3-point fall)
        bool taken;
    };
    // The half sizes are 30 and 50 and the edges are outside: 269.9 is taken and 270 is not, 349.9
    // is taken and 350 is not. The last case lies just inside on both axes at once.
    const Case cases[] = {
        {{269.9f, 300}, true}, {{270, 300}, false},      {{240, 349.9f}, true},
        {{240, 350}, false},   {{210.1f, 250.1f}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.at.x) + "," + std::to_string(c.at.y));
        // The test uses the position from before this frame's fall.
        VEK_props* p = drop(9, c.at);
        fixture.step();
        EXPECT_EQ(p->removePending, c.taken);
        p->removeFromParent(true);
        props()->props.clear();
        // A taken power-up of subtype 9 starts the double-fire clock; it is cleared so each case
        // begins without one.
        timeOfDoubleFire = 0;
    }
}

TEST_F(PowerUpTest, HeartGivesOneHitPointUpToFiveAndRedrawsTheHearts) {
    struct Case {
        float hp;
        float after;
        int hearts;
    };
    // Full health stays at 5 and 4.5 is capped at 5 instead of 5.5. Half a point shows as a whole
    // heart, so 1.5 lights two.
    for (const Case c : {Case{5, 5, 5}, Case{2, 3, 3}, Case{4.5f, 5, 5}, Case{0.5f, 1.5f, 2}}) {
        SCOPED_TRACE(c.hp);
        playerHp = c.hp;
        pickUp(7);
        EXPECT_FLOAT_EQ(playerHp, c.after);
        int shown = 0;
        for (int i = 0; i < 5; ++i) {
            const bool visible = hud()->heartSprites.at(i)->isVisible();
            EXPECT_EQ(visible, i < c.hearts) << "heart " << i;
            shown += visible;
        }
        EXPECT_EQ(shown, c.hearts);
    }
    // One sound for each of the four cases, also for the one at full health that gained nothing.
    EXPECT_EQ(sounds("qom_audio/Sfx/sfx_prop.mp3"), 4);
}

// The caption belongs to the HUD and not to the power-up, so it outlives it: the power-up is gone
// one frame after the pick-up, the caption only when its own movement is over.
TEST_F(PowerUpTest, PickUpShowsTheCaptionOnTheHudWhichLeavesWhenItsMovementEnds) {
    VEK_props* p = pickUp(9);
    engine::Armature* caption = nullptr;
    for (engine::Node* c : hud()->getChildren()) {
        auto* a = dynamic_cast<engine::Armature*>(c);
        if (a && a->getArmatureName() == "vek_daojutishi") caption = a;
    }
    ASSERT_NE(caption, nullptr);
    EXPECT_EQ(caption->getPosition(), engine::Vec2(240, 300));
    // Keeps the caption alive past its removal, so that its missing parent can be checked.
    caption->retain();
    fixture.step();
    EXPECT_FALSE(listed(p));
    fixture.step(120);
    EXPECT_EQ(caption->getParent(), nullptr);
    caption->release();
}

TEST_F(PowerUpTest, MagnetStartsItsClockAndMarkOnlyWhenNoneRuns) {
    pickUp(8);
    EXPECT_FLOAT_EQ(timeOfMagnet, 5.0f);
    EXPECT_EQ(namedMarks("ciTie"), 1);
    EXPECT_EQ(sounds("qom_audio/Sfx/sfx_ciTie.ogg"), 1);
    // The countdown runs and takes the mark away when it ends.
    fixture.stepSeconds(2.0);
    EXPECT_LT(timeOfMagnet, 3.2f);
    // A second magnet while the clock runs: 5 s again, no second mark.
    timeOfMagnet = 12;
    // The pick-up sets the clock rather than adding to it or keeping the longer time: 12 becomes
    // 5. The mark already hanging there is kept.
    pickUp(8);
    EXPECT_FLOAT_EQ(timeOfMagnet, 5.0f);
    EXPECT_EQ(namedMarks("ciTie"), 1);
    // Half a second more than the clock, which leaves room for the later tick that removes the
    // mark.
    fixture.stepSeconds(5.5);
    EXPECT_LE(timeOfMagnet, 0.0f);
    EXPECT_EQ(namedMarks("ciTie"), 0);
}

// Between those two ticks the clock says no magnet while the mark still hangs. A pick-up in that
// gap must restart the clock and reuse the mark, so the time left alone cannot decide whether to
// hang one.
TEST_F(PowerUpTest, MagnetPickedUpAfterTheClockRanOutButBeforeTheMarkWentHangsNoSecondMark) {
    pickUp(8);
    // The clock reaches 0 on one tick; the mark goes only on the next one.
    ASSERT_TRUE(fixture.stepUntil([] { return timeOfMagnet <= 0.0f; }, 6 * 60));
    ASSERT_EQ(namedMarks("ciTie"), 1);
    pickUp(8);
    EXPECT_FLOAT_EQ(timeOfMagnet, 5.0f);
    EXPECT_EQ(namedMarks("ciTie"), 1);
    // The countdown of the new clock takes the one mark away at its end.
    ASSERT_TRUE(fixture.stepUntil([this] { return namedMarks("ciTie") == 0; }, 6 * 60));
    // One more second shows that no mark comes back after the countdown has ended.
    fixture.stepSeconds(1.0);
    EXPECT_EQ(namedMarks("ciTie"), 0);
}

TEST_F(PowerUpTest, DoubleFireSetsFiveSecondsAndCountsDown) {
    pickUp(9);
    EXPECT_FLOAT_EQ(timeOfDoubleFire, 5.0f);
    EXPECT_EQ(sounds("qom_audio/Sfx/sfx_doubleFire.ogg"), 1);
    fixture.stepSeconds(1.0);
    // The clock goes down in ticks of 0.1, so the tolerance allows for one tick falling on either
    // side of the second.
    EXPECT_NEAR(timeOfDoubleFire, 4.0f, 0.15f);
    // The first countdown is still running here. If the pick-up started another beside it, the
    // clock would read about 3 after a second instead of 4.
    timeOfDoubleFire = 2;
    pickUp(9);
    EXPECT_FLOAT_EQ(timeOfDoubleFire, 5.0f);
    fixture.stepSeconds(1.0);
    // One countdown only: a second one would take 0.2 a tick.
    EXPECT_NEAR(timeOfDoubleFire, 4.0f, 0.15f);
}

// A second shield while one is up still plays its sound, hence the count of 2, but changes neither
// the flag nor the number of marks.
TEST_F(PowerUpTest, ShieldRaisesOneShieldMarkOnly) {
    hero()->shieldActive = false;
    pickUp(10);
    EXPECT_TRUE(hero()->shieldActive);
    EXPECT_EQ(namedMarks("huDunNow"), 1);
    EXPECT_EQ(hero()->heroArmature->getChildByName("huDunNow")->getLocalZOrder(), 100);
    pickUp(10);
    EXPECT_EQ(namedMarks("huDunNow"), 1);
    EXPECT_EQ(sounds("qom_audio/Sfx/sfx_shield.mp3"), 2);
}

// The flag and the mark can disagree: a break while isPlayerMove is false clears shieldActive but
// leaves the mark on the hero. The next shield has to take over that mark, or the following break
// would leave one behind.
TEST_F(PowerUpTest, AShieldBrokenWhileTheHeroCouldNotMoveLeavesOneMarkForTheNextShield) {
    hero()->shieldActive = false;
    pickUp(10);
    ASSERT_EQ(namedMarks("huDunNow"), 1);
    // A hint holds the hero: the shield breaks and its mark stays.
    isPlayerMove = false;
    hud()->playerBeiGongJi();
    isPlayerMove = true;
    ASSERT_FALSE(hero()->shieldActive);
    ASSERT_EQ(namedMarks("huDunNow"), 1);
    hero()->invincibleTimer = 0;
    pickUp(10);
    EXPECT_TRUE(hero()->shieldActive);
    EXPECT_EQ(namedMarks("huDunNow"), 1);
    // The next break bursts the one mark, and none is left on the hero.
    hud()->playerBeiGongJi();
    // The mark goes after a short delay, not in the call itself, so time passes before the count.
    fixture.stepSeconds(0.3);
    EXPECT_FALSE(hero()->shieldActive);
    EXPECT_EQ(namedMarks("huDunNow"), 0);
}

// The pick-up only sends an envelope sprite flying over the HUD; the count and its label change on
// landing. After 1.25 s the number is still 0, and by 1.35 s it is 1 and the sprite is gone.
TEST_F(PowerUpTest, RedEnvelopeCountsWhenItLandsOnItsCounter) {
    hud()->redEnvelopeLabel->setString("0");
    pickUp(11);
    EXPECT_EQ(sounds("qom_audio/Sfx/sfx_prop.mp3"), 0);
    engine::Sprite* envelope = nullptr;
    for (engine::Node* c : hud()->getChildren()) {
        auto* s = dynamic_cast<engine::Sprite*>(c);
        // The sprite is picked out by its start on the hero and its scale of 0.7.
        if (s && s->getPosition() == engine::Vec2(240, 300) && s->getScale() == 0.7f) envelope = s;
    }
    ASSERT_NE(envelope, nullptr);
    envelope->retain();
    fixture.stepSeconds(1.25);
    EXPECT_EQ(currentHongBaoNum, 0);
    fixture.stepSeconds(0.1);
    EXPECT_EQ(currentHongBaoNum, 1);
    EXPECT_EQ(hud()->redEnvelopeLabel->getString(), "1");
    EXPECT_EQ(envelope->getParent(), nullptr);
    envelope->release();
}

TEST_F(PowerUpTest, SubtypesOutsideSevenToElevenAreRefusedWithOneLogLine) {
    for (int subtype : {0, 6, 12, 107}) {
        SCOPED_TRACE(testing::Message() << "subtype " << subtype);
        // The log is emptied for each subtype, so the count below covers this request alone.
        fixture.clearLogs();
        // Calls createProp directly because drop() treats a null result as a failure.
        EXPECT_EQ(props()->createProp(kPropPowerUp, subtype, engine::Vec2(240, 500)), nullptr);
        EXPECT_TRUE(props()->props.empty());
        int lines = 0;
        for (const std::string& line : fixture.logs())
            lines += line.find("no power-up of subtype") != std::string::npos;
        EXPECT_EQ(lines, 1);
        EXPECT_TRUE(fixture.logged("subtype " + std::to_string(subtype)));
    }
    for (int subtype = 7; subtype <= 11; ++subtype) EXPECT_NE(drop(subtype, engine::Vec2(240, 500)), nullptr);
}

// In three frames the heart falls from 303 to 294 and stays inside the hero's box all the time, so
// only the missing health can keep it from being taken.
TEST_F(PowerUpTest, ADeadHeroPicksUpNothing) {
    playerHp = 0;
    hero()->heroPosition = engine::Vec2(240, 300);
    VEK_props* p = drop(7, engine::Vec2(240, 303));
    fixture.step(3);
    EXPECT_FALSE(p->removePending);
    EXPECT_FLOAT_EQ(playerHp, 0.0f);
    EXPECT_EQ(sounds("qom_audio/Sfx/sfx_prop.mp3"), 0);
}

}  // namespace
