// Eases: the curve at a few points against the textbook formulas, exact ends,
// and eased actions still landing on their targets.
#include <cmath>
#include <functional>

#include "ActionTestSupport.h"

using namespace engine;
using actiontest::ActionTest;

namespace {

// One row of the curve table: a factory that wraps an inner action in an ease, and the eased
// values expected at t = 0.25 and t = 0.5. The factory is a function because each row builds its
// ease twice, once around a delay to probe the curve directly and once around a move driven by
// frames.
struct EaseCase {
    const char* name;
    std::function<ActionEase*(ActionInterval*)> make;
    double atQuarter;
    double atHalf;
};

TEST_F(ActionTest, EaseCurvesMatchTheirFormulasAndEndExactly) {
    // The numbers are the formulas worked out: EaseInOut 2 at 0.25 is 0.5 * (2 * 0.25)^2 = 0.125,
    // and EaseExponentialIn at 0.5 is 2^-5 = 0.03125. Values may leave the range 0 to 1, as the
    // back and elastic rows do.
    const EaseCase cases[] = {
        {"EaseIn 2", [](ActionInterval* a) { return EaseIn::create(a, 2.0f); }, 0.0625, 0.25},
        {"EaseIn 3", [](ActionInterval* a) { return EaseIn::create(a, 3.0f); }, 0.015625, 0.125},
        {"EaseOut 2", [](ActionInterval* a) { return EaseOut::create(a, 2.0f); }, 0.5, 0.70710678},
        {"EaseInOut 2", [](ActionInterval* a) { return EaseInOut::create(a, 2.0f); }, 0.125, 0.5},
        {"EaseSineIn", [](ActionInterval* a) { return EaseSineIn::create(a); }, 0.07612047, 0.29289322},
        {"EaseSineOut", [](ActionInterval* a) { return EaseSineOut::create(a); }, 0.38268343, 0.70710678},
        {"EaseSineInOut", [](ActionInterval* a) { return EaseSineInOut::create(a); }, 0.14644661, 0.5},
        {"EaseExponentialIn", [](ActionInterval* a) { return EaseExponentialIn::create(a); }, 0.00552427, 0.03125},
        {"EaseExponentialOut", [](ActionInterval* a) { return EaseExponentialOut::create(a); }, 0.82322330, 0.96875},
        {"EaseExponentialInOut", [](ActionInterval* a) { return EaseExponentialInOut::create(a); }, 0.015625, 0.5},
        {"EaseBackIn", [](ActionInterval* a) { return EaseBackIn::create(a); }, -0.06413656, -0.0876975},
        {"EaseBackOut", [](ActionInterval* a) { return EaseBackOut::create(a); }, 0.81740969, 1.0876975},
        {"EaseBackInOut", [](ActionInterval* a) { return EaseBackInOut::create(a); }, -0.09968184, 0.5},
        {"EaseElasticIn", [](ActionInterval* a) { return EaseElasticIn::create(a); }, -0.00552427, -0.015625},
        {"EaseElasticOut", [](ActionInterval* a) { return EaseElasticOut::create(a); }, 0.91161165, 1.015625},
        {"EaseElasticInOut", [](ActionInterval* a) { return EaseElasticInOut::create(a); }, -0.0078125, 0.5},
        {"EaseBounceIn", [](ActionInterval* a) { return EaseBounceIn::create(a); }, 0.02734375, 0.234375},
        {"EaseBounceOut", [](ActionInterval* a) { return EaseBounceOut::create(a); }, 0.47265625, 0.765625},
        {"EaseBounceInOut", [](ActionInterval* a) { return EaseBounceInOut::create(a); }, 0.1171875, 0.5},
    };
    for (const EaseCase& c : cases) {
        SCOPED_TRACE(c.name);
        ActionEase* ease = c.make(DelayTime::create(1.0f));
        ASSERT_NE(ease, nullptr);
        // The ends are compared without a tolerance. The bare exponential-in formula gives 2^-10,
        // about 0.00098, at t = 0, so such an ease has to treat its ends apart from its formula.
        EXPECT_EQ(ease->easeTime(0.0f), 0.0f);
        EXPECT_EQ(ease->easeTime(1.0f), 1.0f);
        EXPECT_NEAR(ease->easeTime(0.25f), c.atQuarter, 1e-6);
        EXPECT_NEAR(ease->easeTime(0.5f), c.atHalf, 1e-6);
        // The clone and the reverse keep the curve's family.
        EXPECT_NEAR(static_cast<ActionEase*>(ease->clone())->easeTime(0.25f), c.atQuarter, 1e-6);
        ASSERT_NE(ease->reverse(), nullptr);

        // Driven by frames, the eased move follows the curve and lands exactly.
        Node* n = Node::create();
        // A fresh node starts at x = 0, so below its x is 100 times the eased time.
        scene->addChild(n);
        n->runAction(c.make(MoveTo::create(1.0f, Vec2(100.0f, 0.0f))));
        frames(30);
        // Frame 30 of 60 is t = 0.5. EaseBackIn stands at about -8.77 here, behind its start.
        EXPECT_NEAR(n->getPositionX(), 100.0 * c.atHalf, 1e-3);
        frames(30);
        EXPECT_EQ(n->getPositionX(), 100.0f);
        EXPECT_EQ(n->getNumberOfRunningActions(), 0u);
    }
}

TEST_F(ActionTest, ElasticPeriodShapesTheSwing) {
    auto* narrow = EaseElasticOut::create(DelayTime::create(1.0f), 0.1f);
    auto* standard = EaseElasticOut::create(DelayTime::create(1.0f));
    EXPECT_FLOAT_EQ(standard->getPeriod(), 0.3f);
    // 2^-10t sin((t - p/4) 2 pi / p) + 1 at t = 0.3
    EXPECT_NEAR(narrow->easeTime(0.3f), std::pow(2.0, -3.0) * std::sin((0.3 - 0.025) * 2.0 * M_PI / 0.1) + 1.0, 1e-6);
    // The shift p/4 is 0.075, so the phase is 0.225 / 0.3 = 0.75 of a turn, where the sine is -1:
    // 1 - 0.125 = 0.875.
    EXPECT_NEAR(standard->easeTime(0.3f), std::pow(2.0, -3.0) * std::sin((0.3 - 0.075) * 2.0 * M_PI / 0.3) + 1.0, 1e-6);
}

TEST_F(ActionTest, ElasticPopInEndsAtExactlyOne) {
    // A panel popping in from scale 0 overshoots and settles on exactly 1.
    node->setScale(0.0f);
    node->runAction(EaseElasticOut::create(ScaleTo::create(0.5f, 1.0f)));
    float largest = 0.0f;
    // These are 29 of the 30 frames in 0.5 s, so the overshoot has to show before the landing
    // frame. From 0 to 1 the scale equals the eased value.
    for (int i = 0; i < 29; ++i) {
        frames();
        largest = std::max(largest, node->getScale());
    }
    EXPECT_GT(largest, 1.0f);
    frames();
    EXPECT_EQ(node->getScaleX(), 1.0f);
    EXPECT_EQ(node->getScaleY(), 1.0f);
}

TEST_F(ActionTest, EasedSequenceKeepsItsCallbacks) {
    actiontest::CallLog log;
    // Sine in-out maps 0.5 to 0.5, so the callback between the two equal moves still falls on
    // frame 30. An ease without that symmetry would shift it.
    node->runAction(EaseSineInOut::create(Sequence::create(MoveBy::create(0.5f, Vec2(10, 0)), log.call("half"),
                                                           MoveBy::create(0.5f, Vec2(10, 0)), log.call("end"))));
    frames(60);
    EXPECT_EQ(log.lines, (std::vector<std::string>{"half@30", "end@60"}));
    EXPECT_EQ(node->getPosition(), Vec2(20, 0));
}

// EaseBackIn passes negative times to its inner ease early on, about -0.064 at a quarter, and a
// negative number raised to the power 2.5 is NaN.
TEST_F(ActionTest, OvershootingEaseOfARateEaseStaysANumber) {
    node->runAction(EaseBackIn::create(EaseIn::create(MoveTo::create(1.0f, Vec2(100, 0)), 2.5f)));
    for (int i = 0; i < 60; ++i) {
        frames();
        // Checked on each frame, because an exact landing at the end would hide a NaN on the way.
        ASSERT_FALSE(std::isnan(node->getPositionX())) << "frame " << i + 1;
    }
    EXPECT_EQ(node->getPositionX(), 100.0f);
}

}  // namespace
