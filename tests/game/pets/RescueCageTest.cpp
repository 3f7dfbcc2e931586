// The rescue ring: set-up at a random x, the 180-point range and its edge,
// fill and drain (also below zero), no fill while the hero is dead, the
// rescue the frame after the fill is full with its count, sound and freeing
// animation on the HUD, and the silent removal when the creature sinks off
// the screen.
#include <gtest/gtest.h>

#include "PetsBattle.h"
#include "armature/Armature.h"
#include "battle/scene/KolGameUiLayer.h"
#include "battle/weapons/prop_zhengJiu.h"
#include "scene/ProgressTimer.h"

namespace {

using engine::Vec2;
using Vantor::kPropRescueRing;
using Vantor::prop_zhengJiu;

class RescueCageTest : public petstest::PetsBattle {
protected:
    void SetUp() override {
        PetsBattle::SetUp();
        RWMB_numOfCuiHun = 0;
    }
    prop_zhengJiu* cage(int kind = 1, float y = 850) {
        auto* c = dynamic_cast<prop_zhengJiu*>(props()->createProp(kPropRescueRing, kind, Vec2(10, y)));
        EXPECT_NE(c, nullptr);
        return c;
    }
    // Places the hero `offset` from where the creature's next update caches it.
    void heroAt(prop_zhengJiu* c, const Vec2& offset) { hero()->heroPosition = c->armature->getPosition() + offset; }
    void stepWithHero(prop_zhengJiu* c, const Vec2& offset, int frames) {
        for (int i = 0; i < frames; ++i) {
            heroAt(c, offset);
            fixture.step();
        }
    }
    bool listed(prop_zhengJiu* c) const { return props()->props.contains(c); }
    const std::string& movement(prop_zhengJiu* c) const { return c->armature->getAnimation()->getCurrentMovementID(); }
};

TEST_F(RescueCageTest, SetUpUsesOnlyTheYAndARandomX) {
    for (int kind = 1; kind <= 3; ++kind) {
        prop_zhengJiu* c = cage(kind, 850);
        const Vec2 at = c->armature->getPosition();
        EXPECT_EQ(at.y, 850.0f);
        EXPECT_GE(at.x, 120.0f);
        EXPECT_LE(at.x, 360.0f);
        EXPECT_EQ(at.x, std::floor(at.x));
        EXPECT_EQ(c->hitSize, engine::Size(50, 50));
        EXPECT_EQ(movement(c), "vekrescue_0" + std::to_string(4 * (kind - 1) + 1));
        ASSERT_EQ(c->getChildByTag(1), c->ringTimer);
        EXPECT_EQ(c->ringTimer->getLocalZOrder(), 1);
        EXPECT_FLOAT_EQ(c->ringTimer->getPercentage(), 0.0f);
    }
    EXPECT_EQ(props()->createProp(kPropRescueRing, 4, Vec2(0, 850)), nullptr);
}

TEST_F(RescueCageTest, RangeEdgeIs180PointsInclusive) {
    struct Case {
        Vec2 offset;
        bool fills;
    };
    const Case cases[] = {{{180, 0}, true}, {{0, -180}, true}, {{180.01f, 0}, false}, {{108, 144}, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "offset (" << c.offset.x << "," << c.offset.y << ")");
        prop_zhengJiu* p = cage(2, 600);
        stepWithHero(p, c.offset, 1);
        EXPECT_FLOAT_EQ(p->fillPercent, c.fills ? 0.5f : 0.0f);
        EXPECT_EQ(p->heroInside, c.fills);
        p->thisRemove();
    }
}

TEST_F(RescueCageTest, FillsAndDrainsAndShowsTheRingOnlyAboveZero) {
    prop_zhengJiu* c = cage(1, 800);
    const float startY = c->armature->getPositionY();
    stepWithHero(c, Vec2(0, 50), 101);
    EXPECT_FLOAT_EQ(c->fillPercent, 50.5f);
    EXPECT_EQ(sounds("sfx_jieChuIng.ogg"), 1);
    EXPECT_EQ(movement(c), "vekrescue_03");  // the entry has given way to the stay
    EXPECT_TRUE(c->ringTimer->isVisible());
    // The ring shows the value from before the frame's change.
    EXPECT_FLOAT_EQ(c->ringTimer->getPercentage(), 50.0f);
    EXPECT_FLOAT_EQ(c->armature->getPositionY(), startY - 101);

    stepWithHero(c, Vec2(300, 0), 1);
    EXPECT_FLOAT_EQ(c->fillPercent, 49.5f);
    EXPECT_EQ(sounds("sfx_jieChuOut.ogg"), 1);
    EXPECT_FALSE(c->heroInside);
    EXPECT_EQ(movement(c), "vekrescue_01");
    stepWithHero(c, Vec2(300, 0), 49);
    EXPECT_FLOAT_EQ(c->fillPercent, 0.5f);
    // A fill of 0.5 drained by 1 stays at -0.5, hidden; back in range: 0, still hidden.
    stepWithHero(c, Vec2(300, 0), 1);
    EXPECT_FLOAT_EQ(c->fillPercent, -0.5f);
    EXPECT_FALSE(c->ringTimer->isVisible());
    stepWithHero(c, Vec2(300, 0), 5);
    EXPECT_FLOAT_EQ(c->fillPercent, -0.5f);
    stepWithHero(c, Vec2(0, 0), 1);
    EXPECT_FLOAT_EQ(c->fillPercent, 0.0f);
    EXPECT_FALSE(c->ringTimer->isVisible());
    EXPECT_EQ(sounds("sfx_jieChuOut.ogg"), 1);
    EXPECT_EQ(sounds("sfx_jieChuIng.ogg"), 2);
}

TEST_F(RescueCageTest, EntryMovementGivesWayToStay) {
    prop_zhengJiu* c = cage(2, 800);
    stepWithHero(c, Vec2(0, 0), 1);
    EXPECT_EQ(movement(c), "vekrescue_06");
    stepWithHero(c, Vec2(0, 0), 60);
    EXPECT_EQ(movement(c), "vekrescue_07");
}

TEST_F(RescueCageTest, DrainsWhileTheHeroIsDead) {
    prop_zhengJiu* c = cage(1, 800);
    stepWithHero(c, Vec2(0, 0), 40);
    playerHp = 0;
    stepWithHero(c, Vec2(0, 0), 10);
    EXPECT_FLOAT_EQ(c->fillPercent, 10.0f);
}

TEST_F(RescueCageTest, FreedTheFrameAfterTheFillIsFull) {
    prop_zhengJiu* c = cage(1, 850);
    c->retain();
    stepWithHero(c, Vec2(0, 0), 200);
    EXPECT_FLOAT_EQ(c->fillPercent, 100.0f);
    EXPECT_FALSE(c->rescued);
    EXPECT_EQ(RWMB_numOfCuiHun, 0);
    // The rescue frame still sinks the creature once.
    const Vec2 at = c->armature->getPosition() - Vec2(0, 1);
    stepWithHero(c, Vec2(0, 0), 1);
    EXPECT_TRUE(c->rescued);
    EXPECT_EQ(RWMB_numOfCuiHun, 1);
    EXPECT_EQ(sounds("sfx_BigNpcDie.ogg"), 1);
    EXPECT_FALSE(c->armature->isVisible());
    EXPECT_FALSE(c->ringTimer->isVisible());
    // No more sinking or draining.
    EXPECT_EQ(c->armature->getPosition(), at);
    ASSERT_NE(c->freedArmature, nullptr);
    EXPECT_EQ(c->freedArmature->getParent(), hud());
    EXPECT_EQ(c->freedArmature->getPosition(), at);
    EXPECT_EQ(c->freedArmature->getAnimation()->getCurrentMovementID(), "vekrescue_04");
    engine::Armature* freed = c->freedArmature;
    freed->retain();
    stepWithHero(c, Vec2(300, 0), 10);
    EXPECT_FLOAT_EQ(c->fillPercent, 100.0f);
    EXPECT_EQ(RWMB_numOfCuiHun, 1);
    // The freeing movement ends: both go.
    fixture.stepUntil([&] { return !listed(c); }, 120);
    EXPECT_FALSE(listed(c));
    EXPECT_EQ(c->getParent(), nullptr);
    EXPECT_EQ(freed->getParent(), nullptr);
    EXPECT_EQ(RWMB_numOfCuiHun, 1);
    freed->release();
    c->release();
}

TEST_F(RescueCageTest, SinkingOffTheScreenGoesWithoutACount) {
    prop_zhengJiu* c = cage(3, 850);
    c->retain();
    hero()->heroPosition = Vec2(-500, -500);
    fixture.step(870);
    EXPECT_TRUE(listed(c));
    fixture.step(2);
    EXPECT_FALSE(listed(c));
    EXPECT_EQ(RWMB_numOfCuiHun, 0);
    EXPECT_EQ(sounds("sfx_BigNpcDie.ogg"), 0);
    c->release();
}

}  // namespace
