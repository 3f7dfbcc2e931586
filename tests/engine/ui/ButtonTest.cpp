// Buttons: who may take a tap, the faces, and the click protocol.
#include <functional>

#include "UiTestSupport.h"

using namespace engine;
using uitest::UiTest;

namespace {

// Drives a button with simulated touches and compares the events it reports, in order, with the
// expected ones. SetUp registers the button under the name b, so its events land in log as
// b.began, b.moved, b.ended, b.canceled and b.click, while caught counts touches that got past it
// to what lies behind. Both keep growing until a test clears them, so a test with several rounds
// resets them before each one. The tests differ in what they do to the button or its holder before
// or during a touch.
class ButtonTest : public UiTest {
protected:
    // A 100 x 50 button centred on (240, 400), inside a holder node.
    ui::Button* button = nullptr;
    // The button's parent, there so that tests can hide, scale or move an ancestor and leave the
    // button's own settings alone.
    Node* holder = nullptr;

    void SetUp() override {
        UiTest::SetUp();
        holder = Node::create();
        scene->addChild(holder);
        button = ui::Button::create("test/ui_normal.png", "test/ui_pressed.png", "test/ui_disabled.png");
        // Switched off before the size is set, so that the button keeps the given 100 x 50 and not
        // the size of its image. With the centre at (240, 400) it covers x 190 to 290 and y 375 to
        // 425.
        button->ignoreContentAdaptWithSize(false);
        button->setContentSize(Size(100, 50));
        button->setPosition(240, 400);
        holder->addChild(button);
        watch(button, "b");
    }
};

TEST_F(ButtonTest, HiddenZeroScaleOrPausedTakesNoTapAndLetsItThrough) {
    // A named way to put the button, or the holder above it, out of action.
    struct Case {
        const char* what;
        std::function<void(ui::Button*, Node*)> apply;
    };
    const Case cases[] = {
        {"hidden", [](ui::Button* b, Node*) { b->setVisible(false); }},
        {"hidden parent", [](ui::Button*, Node* h) { h->setVisible(false); }},
        {"scale 0", [](ui::Button* b, Node*) { b->setScale(0.0f); }},
        {"x scale 0", [](ui::Button* b, Node*) { b->setScaleX(0.0f); }},
        {"parent at scale 0", [](ui::Button*, Node* h) { h->setScale(0.0f); }},
        {"paused", [](ui::Button* b, Node*) { b->pause(); }},
        {"disabled", [](ui::Button* b, Node*) { b->setEnabled(false); }},
        {"touch disabled", [](ui::Button* b, Node*) { b->setTouchEnabled(false); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        log.clear();
        caught = 0;
        c.apply(button, holder);
        fx.tap(Vec2(240, 400));
        fx.step();
        EXPECT_TRUE(log.empty());
        EXPECT_EQ(caught, 1);  // not swallowed either
        // Undo for the next case.
        button->setVisible(true);
        holder->setVisible(true);
        // All settings are put back whichever case ran, so a new case must add its own undo here.
        // The uniform scale also repairs the case that changed only x.
        button->setScale(1.0f);
        holder->setScale(1.0f);
        button->resume();
        button->setEnabled(true);
        button->setTouchEnabled(true);
    }
    // And the plain button does take it, swallowing it.
    log.clear();
    caught = 0;
    fx.tap(Vec2(240, 400));
    // The whole list is compared: a tap without movement reports no b.moved, and the click comes
    // after the end.
    EXPECT_EQ(log, (std::vector<std::string>{"b.began", "b.ended", "b.click"}));
    EXPECT_EQ(caught, 0);
}

TEST_F(ButtonTest, ClickFiresOnceOnReleaseInside) {
    fx.touchDown(Vec2(200, 410));
    fx.step();
    EXPECT_TRUE(button->isHighlighted());
    EXPECT_EQ(button->getShownFace(), ui::Button::Face::PRESSED);
    EXPECT_EQ(button->getShownFile(), "test/ui_pressed.png");
    fx.touchMove(Vec2(205, 412));
    fx.step();
    fx.touchUp(Vec2(205, 412));
    // Extra frames after the release, so a click that came late or twice would be in the log.
    fx.step(3);
    EXPECT_EQ(log, (std::vector<std::string>{"b.began", "b.moved", "b.ended", "b.click"}));
    EXPECT_EQ(button->getShownFace(), ui::Button::Face::NORMAL);
}

TEST_F(ButtonTest, ReleaseOutsideCancelsAndComingBackCounts) {
    fx.touchDown(Vec2(240, 400));
    // y 500 is 75 above the top edge at 425.
    fx.touchMove(Vec2(240, 500));  // out: normal face again
    EXPECT_FALSE(button->isHighlighted());
    // The release is outside, so the press ends as canceled and there is neither an ended nor a
    // click.
    fx.touchUp(Vec2(240, 500));
    EXPECT_EQ(log, (std::vector<std::string>{"b.began", "b.moved", "b.canceled"}));

    log.clear();
    fx.touchDown(Vec2(240, 400));
    fx.touchMove(Vec2(240, 500));
    fx.touchMove(Vec2(250, 405));  // back in
    // Leaving the box does not give the press up: the button goes on following the finger and
    // lights up again on its return.
    EXPECT_TRUE(button->isHighlighted());
    fx.touchUp(Vec2(250, 405));
    EXPECT_EQ(count("b.click"), 1);
    EXPECT_EQ(log.back(), "b.click");

    // An up at a point outside without a move in between is no click either.
    log.clear();
    fx.touchDown(Vec2(240, 400));
    // The point of the release decides, not the last known highlight; the button was still lit
    // when the finger went up at (10, 10).
    fx.touchUp(Vec2(10, 10));
    EXPECT_EQ(log, (std::vector<std::string>{"b.began", "b.canceled"}));

    // A cancelled touch never clicks.
    log.clear();
    fx.touchDown(Vec2(240, 400));
    fx.backend().touchCancel(Vec2(240, 400));
    EXPECT_EQ(log, (std::vector<std::string>{"b.began", "b.canceled"}));
    EXPECT_FALSE(button->isHighlighted());
}

TEST_F(ButtonTest, SecondFingerIsRefusedWhileOneIsDownAndStillSwallowed) {
    fx.touchDown(Vec2(230, 400), 0);
    fx.touchDown(Vec2(250, 400), 1);
    EXPECT_EQ(caught, 0);  // a full-screen shield leaks no second finger
    // The refused finger lifts first, inside the box. It must neither click nor end the press of
    // finger 0.
    fx.touchUp(Vec2(250, 400), 1);
    fx.touchUp(Vec2(230, 400), 0);
    EXPECT_EQ(count("b.click"), 1);
    EXPECT_EQ(count("b.began"), 1);
}

// The button is blocked just while the finger lifts, so the release does not reach it as usual.
// Once unblocked it must show its normal face and take a full new tap; a press still held as open
// would refuse that tap like a second finger.
TEST_F(ButtonTest, APressWhoseEndNeverArrivesLeavesTheButtonWaiting) {
    struct Case {
        const char* what;
        std::function<void(ui::Button*, Node*, bool)> block;  // true: block, false: undo
    };
    const Case cases[] = {
        {"hidden", [](ui::Button* b, Node*, bool on) { b->setVisible(!on); }},
        {"hidden parent", [](ui::Button*, Node* h, bool on) { h->setVisible(!on); }},
        {"paused", [](ui::Button* b, Node*, bool on) { on ? b->pause() : b->resume(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fx.touchDown(Vec2(240, 400));
        EXPECT_EQ(button->getShownFace(), ui::Button::Face::PRESSED);
        c.block(button, holder, true);
        fx.touchUp(Vec2(240, 400));
        c.block(button, holder, false);
        EXPECT_EQ(button->getShownFace(), ui::Button::Face::NORMAL);
        log.clear();
        caught = 0;
        fx.tap(Vec2(240, 400));
        EXPECT_EQ(log, (std::vector<std::string>{"b.began", "b.ended", "b.click"}));
        EXPECT_EQ(caught, 0);
    }
}

TEST_F(ButtonTest, DisabledShowsItsImageAndTakesNoTouchUntilEnabled) {
    button->setEnabled(false);
    EXPECT_EQ(button->getShownFace(), ui::Button::Face::DISABLED);
    EXPECT_EQ(button->getShownFile(), "test/ui_disabled.png");
    fx.tap(Vec2(240, 400));
    EXPECT_TRUE(log.empty());

    // Disabled while pressed: the release is no click.
    button->setEnabled(true);
    fx.touchDown(Vec2(240, 400));
    button->setEnabled(false);
    fx.touchUp(Vec2(240, 400));
    // Only the missing click is asserted; which other event the broken press reports is left open.
    EXPECT_EQ(count("b.click"), 0);

    button->setEnabled(true);
    EXPECT_EQ(button->getShownFace(), ui::Button::Face::NORMAL);
    fx.tap(Vec2(240, 400));
    EXPECT_EQ(count("b.click"), 1);

    // Without a disabled or pressed image the normal one stands in.
    auto* plain = ui::Button::create("test/ui_plain.png");
    scene->addChild(plain);
    plain->setEnabled(false);
    EXPECT_EQ(plain->getShownFace(), ui::Button::Face::NORMAL);
    EXPECT_EQ(plain->getShownFile(), "test/ui_plain.png");
}

TEST_F(ButtonTest, HitBoxIsTheContentBoxInWorldSpace) {
    // The holder moves and scales the button: its box is (140..340) x (250..350)
    // around world (240, 300) after a move of (0, -100) and a scale of 2.
    holder->setPosition(-240, -500);
    holder->setScale(2.0f);  // the button's centre: 2 * (240, 400) + (-240, -500)
    struct Probe {
        Vec2 at;
        bool hit;
    };
    // The probes lie a unit or two on either side of the box's edges, so a box that ignored the
    // holder's move or scale would fail. The edges themselves are not probed.
    const Probe probes[] = {{{240, 300}, true},  {{141, 251}, true},  {{339, 349}, true},
                            {{139, 300}, false}, {{240, 352}, false}, {{341, 300}, false}};
    for (const Probe& p : probes) {
        SCOPED_TRACE(testing::Message() << p.at.x << "," << p.at.y);
        log.clear();
        fx.tap(p.at);
        EXPECT_EQ(count("b.click"), p.hit ? 1 : 0);
    }
}

TEST_F(ButtonTest, ScaledUpInvisibleShieldTakesEveryTouch) {
    // The screens' full-screen touch shield: a button at scale 100 with opacity 0.
    auto* shield = ui::Button::create("MainUI/moreGame.png");
    // Scaling is about the centre, so reaching (1, 1) and (479, 799) from here takes 239 units
    // sideways and 399 up and down. At scale 100 an image of about 4.8 x 8 is enough.
    shield->setPosition(240, 400);
    shield->setScale(100.0f);
    shield->setOpacity(0);
    // The order 10 puts the shield in front of the holder and its button.
    scene->addChild(shield, 10);
    // An image without size would give an empty box at any scale, and the taps below would fail
    // for the wrong reason.
    ASSERT_GT(shield->getContentSize().width, 0.0f);
    fx.tap(Vec2(1, 1));
    fx.tap(Vec2(479, 799));
    fx.tap(Vec2(240, 400));
    EXPECT_EQ(caught, 0);
    EXPECT_TRUE(log.empty());  // the button under the shield saw nothing
}

TEST_F(ButtonTest, NoSwallowLetsTheTouchReachWhatIsBehind) {
    button->setSwallowTouches(false);
    fx.tap(Vec2(240, 400));
    EXPECT_EQ(count("b.click"), 1);
    // The same tap counts on both sides: the button clicks and the touch still travels on.
    EXPECT_EQ(caught, 1);
}

TEST_F(ButtonTest, ClickMayRemoveTheButtonOrReplaceItsHandler) {
    int clicks = 0;
    // The handler drops itself and takes the button out of the scene while it is still running, so
    // both must last until the touch has been dealt with. The button pointer is not used again
    // after this tap.
    button->addClickEventListener([&](Ref*) {
        ++clicks;
        button->addClickEventListener(nullptr);
        button->removeFromParent();
    });
    fx.tap(Vec2(240, 400));
    fx.step(2);  // the pool drains with the button gone
    fx.tap(Vec2(240, 400));
    EXPECT_EQ(clicks, 1);
    // The first tap was swallowed by the button, the second finds nothing there and falls through.
    EXPECT_EQ(caught, 1);
}

TEST_F(ButtonTest, TouchSwitchedOnWhilePausedStaysQuietUntilResumed) {
    button->pause();
    button->setTouchEnabled(false);
    // Switching touch off and on while paused must not wake the button: the pause has to hold for
    // the renewed listening too.
    button->setTouchEnabled(true);
    fx.tap(Vec2(240, 400));
    EXPECT_TRUE(log.empty());
    button->resume();
    fx.tap(Vec2(240, 400));
    EXPECT_EQ(count("b.click"), 1);
}

TEST_F(ButtonTest, ListenerFollowsTheSceneAndTouchFlag) {
    // Removal gives up the parent's reference, so the test holds its own until addChild() has
    // taken a new one; release() must not come earlier.
    button->retain();
    button->removeFromParent();
    fx.tap(Vec2(240, 400));
    EXPECT_TRUE(log.empty());
    holder->addChild(button);  // back in: listening again
    button->release();
    fx.tap(Vec2(240, 400));
    EXPECT_EQ(count("b.click"), 1);

    button->setTouchEnabled(false);
    button->setTouchEnabled(true);
    fx.tap(Vec2(240, 400));
    // The log was not cleared, so 2 is one click per tap. A listener left over from before the
    // switch would make it more.
    EXPECT_EQ(count("b.click"), 2);
}

}  // namespace
