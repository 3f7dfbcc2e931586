// The enemy hit-point bar: hidden and full when made, shown from the first
// value below the full one, clamped to 0..100 %, never hidden again by
// itself, and empty (not a division by zero) for a full value of 0 or less.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "Fixture.h"
#include "battle/scene/KolHaemalStrandLayer.h"
#include "engine.h"
#include "scene/ProgressTimer.h"
#include "scene/Sprite.h"

namespace {

using engine::Vec2;
using Vantor::KolHaemalStrandLayer;

KolHaemalStrandLayer* makeBar(float full, float scale = 1.0f) {
    return KolHaemalStrandLayer::create(Vec2(0, -50), full, "blood_back.png", "blood.png", scale);
}

bool shown(const KolHaemalStrandLayer* bar) {
    return bar->frameSprite->isVisible() && bar->barTimer->isVisible();
}
bool hidden(const KolHaemalStrandLayer* bar) {
    return !bar->frameSprite->isVisible() && !bar->barTimer->isVisible();
}

TEST(HaemalStrand, MadeHiddenAndFullWithBarOverFrame) {
    engine::test::Fixture fixture;
    KolHaemalStrandLayer* bar = makeBar(300.0f, 2.0f);
    ASSERT_NE(bar, nullptr);
    EXPECT_TRUE(hidden(bar));
    // Only the parts hide: the owner hides the whole layer at its death.
    EXPECT_TRUE(bar->isVisible());
    EXPECT_FLOAT_EQ(bar->barTimer->getPercentage(), 100.0f);
    EXPECT_FLOAT_EQ(bar->fullHp, 300.0f);
    // Frame first, bar drawn over it; same place and scale; the bar grows
    // from its left edge.
    ASSERT_EQ(bar->getChildren().size(), 2u);
    EXPECT_EQ(bar->getChildren().at(0), bar->frameSprite);
    EXPECT_EQ(bar->getChildren().at(1), bar->barTimer);
    EXPECT_EQ(bar->frameSprite->getPosition(), Vec2(0, -50));
    EXPECT_EQ(bar->barTimer->getPosition(), Vec2(0, -50));
    EXPECT_FLOAT_EQ(bar->frameSprite->getScale(), 2.0f);
    EXPECT_FLOAT_EQ(bar->barTimer->getScale(), 2.0f);
    EXPECT_EQ(bar->barTimer->getType(), engine::ProgressTimer::Type::BAR);
    EXPECT_EQ(bar->barTimer->getMidpoint(), Vec2(0, 0));
    EXPECT_EQ(bar->barTimer->getBarChangeRate(), Vec2(1, 0));
}

TEST(HaemalStrand, ShownFromTheFirstDamageAndClamped) {
    engine::test::Fixture fixture;
    struct Step {
        float hp;
        float percent;
        bool visible;
    };
    // One bar through a whole life: hidden at (or above) full, shown from the
    // first damage, and it stays shown at full again.
    const std::vector<Step> steps = {
        {300.0f, 100.0f, false}, {450.0f, 100.0f, false}, {299.0f, 299.0f / 3.0f, true}, {150.0f, 50.0f, true},
        {0.0f, 0.0f, true},      {-20.0f, 0.0f, true},    {300.0f, 100.0f, true},        {900.0f, 100.0f, true},
    };
    KolHaemalStrandLayer* bar = makeBar(300.0f);
    for (const Step& s : steps) {
        SCOPED_TRACE(testing::Message() << "updateHp(" << s.hp << ")");
        bar->updateHp(s.hp);
        EXPECT_NEAR(bar->barTimer->getPercentage(), s.percent, 1e-3);
        EXPECT_EQ(shown(bar), s.visible);
        EXPECT_EQ(hidden(bar), !s.visible);
    }
    // Half the hit points show the left half of the bar.
    bar->updateHp(150.0f);
    const engine::Rect part = bar->barTimer->barUnitRect();
    EXPECT_FLOAT_EQ(part.origin.x, 0.0f);
    EXPECT_FLOAT_EQ(part.size.width, 0.5f);
}

TEST(HaemalStrand, AFullValueOfZeroOrLessShowsAnEmptyBar) {
    engine::test::Fixture fixture;
    struct Case {
        float full, hp;
        bool visible;
    };
    const std::vector<Case> cases = {
        {0.0f, 0.0f, false}, {0.0f, -1.0f, true}, {0.0f, 5.0f, false}, {-10.0f, -20.0f, true}, {-10.0f, 3.0f, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "full " << c.full << " hp " << c.hp);
        KolHaemalStrandLayer* bar = makeBar(c.full);
        bar->updateHp(c.hp);
        const float percent = bar->barTimer->getPercentage();
        EXPECT_FALSE(std::isnan(percent));
        EXPECT_FLOAT_EQ(percent, 0.0f);
        EXPECT_EQ(shown(bar), c.visible);
    }
}

}  // namespace
