// The menu screens' number and bar helpers: leading zeros only for 0 to 9,
// the digit label's set-up, the two bar directions, and the centred texture
// rectangle used by the touch tests.
#include <gtest/gtest.h>

#include <climits>

#include "Fixture.h"
#include "PX_uiLayer/UiHelpers.h"

namespace {

using engine::Rect;
using engine::Vec2;

class UiHelpersTest : public ::testing::Test {
protected:
    // Objects made without stepping a frame would wait in the pool for the
    // next test's director.
    void TearDown() override { engine::AutoreleasePool::instance().drain(); }

    engine::test::Fixture fixture;
};

TEST_F(UiHelpersTest, LeadingZeroOnlyForSingleDigitsWithFlagOne) {
    engine::LabelAtlas* label = createIntAtlas(7, "MainUI/uptiao/shuzi.png", 10, 15, 0, 0, 0.5f, 0.5f);
    ASSERT_NE(label, nullptr);
    struct Case {
        int value;
        int flag;
        const char* text;
    };
    const Case cases[] = {
        {5, 1, "05"},
        {0, 1, "00"},
        {9, 1, "09"},
        {10, 1, "10"},
        {59, 1, "59"},
        {5, 0, "5"},
        {5, 2, "5"},
        {0, 0, "0"},
        {5, -1, "5"},
        // Negative numbers are never padded: "-5", not "0-5".
        {-5, 1, "-5"},
        {-1, 1, "-1"},
        {-10, 1, "-10"},
        {-5, 0, "-5"},
        {INT_MIN, 1, "-2147483648"},
        {INT_MAX, 1, "2147483647"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.value << " flag " << c.flag);
        setIntString(label, c.value, c.flag);
        EXPECT_EQ(label->getString(), c.text);
    }
    fixture.clearLogs();
    setIntString(nullptr, 5, 1);  // logged, nothing else
    EXPECT_FALSE(fixture.logs().empty());
}

TEST_F(UiHelpersTest, IntAtlasShowsTheValueWithTagOneAtItsPlaceAndAnchor) {
    engine::LabelAtlas* zero = createIntAtlas(0, "MainUI/zhanqian_NO.png", 26, 31, 240, 400, 0.5f, 0.5f);
    ASSERT_NE(zero, nullptr);
    EXPECT_EQ(zero->getString(), "0");
    EXPECT_EQ(zero->getTag(), 1);
    EXPECT_EQ(zero->getItemWidth(), 26);
    EXPECT_EQ(zero->getItemHeight(), 31);
    EXPECT_EQ(zero->getStartChar(), '0');
    EXPECT_EQ(zero->getPosition(), Vec2(240, 400));
    EXPECT_EQ(zero->getAnchorPoint(), Vec2(0.5f, 0.5f));
    EXPECT_EQ(zero->getParent(), nullptr);

    engine::LabelAtlas* right = createIntAtlas(1234, "MainUI/uptiao/shuzi.png", 10, 15, 80, 20, 1.0f, 0.5f);
    EXPECT_EQ(right->getString(), "1234");
    EXPECT_EQ(right->getAnchorPoint(), Vec2(1.0f, 0.5f));
    EXPECT_EQ(createIntAtlas(-30, "MainUI/uptiao/shuzi.png", 10, 15, 0, 0, 0, 0.5f)->getString(), "-30");
}

TEST_F(UiHelpersTest, BarTimersStartEmptyAndGrowFromTheLeftOrTheBottom) {
    engine::ProgressTimer* across = createBarTimer("MainUI/shengji/bar.png", 100, 200, 1);
    engine::ProgressTimer* upward = createBarTimer("MainUI/XingJiDuiHuan/bar.png", 30, 40, 2);
    engine::ProgressTimer* other = createBarTimer("MainUI/XingJiDuiHuan/bar.png", 30, 40, 0);
    for (engine::ProgressTimer* bar : {across, upward, other}) {
        ASSERT_NE(bar, nullptr);
        EXPECT_EQ(bar->getType(), engine::ProgressTimer::Type::BAR);
        EXPECT_EQ(bar->getMidpoint(), Vec2(0, 0));
        EXPECT_EQ(bar->getPercentage(), 0.0f);
        EXPECT_EQ(bar->getParent(), nullptr);
    }
    EXPECT_EQ(across->getBarChangeRate(), Vec2(1, 0));
    EXPECT_EQ(upward->getBarChangeRate(), Vec2(0, 1));
    EXPECT_EQ(other->getBarChangeRate(), Vec2(0, 1));
    EXPECT_EQ(across->getPosition(), Vec2(100, 200));

    setTimerPercent(across, 50.0f);
    EXPECT_EQ(across->getPercentage(), 50.0f);
    // The engine keeps it within 0 to 100.
    setTimerPercent(across, 150.0f);
    EXPECT_EQ(across->getPercentage(), 100.0f);
    setTimerPercent(across, -3.0f);
    EXPECT_EQ(across->getPercentage(), 0.0f);
    setTimerPercent(nullptr, 50.0f);  // logged, nothing else
}

TEST_F(UiHelpersTest, CentredTextureRectIsTheSpritesSizeAroundTheOrigin) {
    engine::Sprite* sprite = engine::Sprite::create();
    sprite->setTextureRect(Rect(30, 10, 100, 40));
    EXPECT_EQ(centredTextureRect(sprite), Rect(-50, -20, 100, 40));
    // It ignores the sprite's scale and position: touches are converted into
    // the sprite's own space first.
    sprite->setScale(2.0f);
    sprite->setPosition(300, 300);
    EXPECT_EQ(centredTextureRect(sprite), Rect(-50, -20, 100, 40));
    EXPECT_EQ(centredTextureRect(nullptr), Rect());
}

}  // namespace
