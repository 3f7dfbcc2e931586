// Frame animations: which frame shows when, loops, for ever, restoring.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>

#include "AssetFiles.h"
#include "actions/ActionInterval.h"
#include "assets/SpriteFrame.h"
#include "assets/Texture2D.h"
#include "scene/Animation.h"
#include "scene/Sprite.h"

namespace engine {
namespace {

// Gives every test a sprite in a running scene that already shows fx/Hit00.png. Which frame is
// showing is read back through the texture's name.
class AnimateTest : public test::ResourceTest {
protected:
    Sprite* sprite = nullptr;
    void SetUp() override {
        // The base class sets up first, since the lines below use its fixture and load a picture.
        ResourceTest::SetUp();
        Scene* scene = fixture.runScene();
        sprite = Sprite::create("fx/Hit00.png");
        scene->addChild(sprite);
    }
    // Three frames of one delay unit each, so a loop lasts three times delay.
    static Animation* hits(float delay, unsigned loops) {
        Animation* a = Animation::create();
        for (const char* f : {"fx/Hit00.png", "fx/Hit01.png", "fx/Hit02.png"}) a->addSpriteFrameWithFile(f);
        a->setDelayPerUnit(delay);
        a->setLoops(loops);
        return a;
    }
    std::string shown() const { return sprite->getTexture()->getName(); }
};

// A frame is 1/60 s, so a delay of 0.1 s lasts 6 frames: the picture changes on frames 6 and 12,
// and the action ends at 18. The rows sit on both sides of those changes, and 40 shows that the
// last picture stays.
TEST_F(AnimateTest, PlaysEachFrameForItsDelayAndStopsOnTheLast) {
    Animation* a = hits(0.1f, 1);
    EXPECT_FLOAT_EQ(a->getDuration(), 0.3f);
    sprite->runAction(Animate::create(a));
    struct Step {
        int frames;  // frames stepped so far
        const char* file;
    } table[] = {{1, "fx/Hit00.png"},  {5, "fx/Hit00.png"},  {6, "fx/Hit01.png"}, {11, "fx/Hit01.png"},
                 {12, "fx/Hit02.png"}, {18, "fx/Hit02.png"}, {40, "fx/Hit02.png"}};
    int stepped = 0;
    for (const Step& s : table) {
        // The table counts from the start, so only the difference is stepped.
        fixture.step(s.frames - stepped);
        stepped = s.frames;
        EXPECT_EQ(shown(), s.file) << "after " << s.frames << " frames";
    }
    EXPECT_EQ(sprite->getNumberOfRunningActions(), 0u);
}

TEST_F(AnimateTest, LoopCountOfAllOnesPlaysOnAndStaysInStep) {
    // The battle tools pass -1 as an unsigned count: 2^32 - 1 loops.
    sprite->runAction(Animate::create(hits(0.1f, UINT_MAX)));
    // Within a loop of 18 frames these fall on 1, 9, 17, 9, 15, 3 and 2. None lies on a picture
    // change at 0, 6 or 12, so a tiny rounding drift cannot alter the result.
    const int checks[] = {1, 9, 17, 6003, 6009, 6015, 36002};
    int stepped = 0;
    double elapsed = 0.0;
    for (int frames : checks) {
        fixture.step(frames - stepped);
        // Adds up the same float step in double precision, so the expected time does not lose
        // accuracy over 36002 frames.
        for (; stepped < frames; ++stepped) elapsed += static_cast<double>(1.0f / 60.0f);
        // Time within the loop divided by the delay gives the picture: frame 9 is 0.15 s, so index
        // 1.
        int expected = static_cast<int>(std::fmod(elapsed, 0.3) / 0.1);
        EXPECT_EQ(shown(), "fx/Hit0" + std::to_string(expected) + ".png") << "after " << frames << " frames";
    }
    EXPECT_EQ(sprite->getNumberOfRunningActions(), 1u);
}

// The single loop inside is over after 18 frames; only the wrapper starts it again.
TEST_F(AnimateTest, RepeatForeverCyclesThroughTheFrames) {
    sprite->runAction(RepeatForever::create(Animate::create(hits(0.1f, 1))));
    fixture.step(21);  // 0.35 s: second cycle, first frame
    EXPECT_EQ(shown(), "fx/Hit00.png");
    fixture.step(12);  // 0.55 s: second cycle, last frame
    EXPECT_EQ(shown(), "fx/Hit02.png");
    EXPECT_EQ(sprite->getNumberOfRunningActions(), 1u);
}

TEST_F(AnimateTest, RestoresTheOriginalFrameWhenAsked) {
    // A picture from outside the animation makes the restore visible; the member sprite's own
    // picture is also the first frame.
    Sprite* other = Sprite::create("orig.png");
    fixture.runningScene()->addChild(other);
    Animation* a = hits(0.05f, 2);
    a->setRestoreOriginalFrame(true);
    other->runAction(Animate::create(a));
    fixture.step(4);
    EXPECT_NE(other->getTexture()->getName(), "orig.png");
    // Two loops of 0.15 s are 18 frames, so 34 in total is well past the end.
    fixture.step(30);
    EXPECT_EQ(other->getTexture()->getName(), "orig.png");
}

// The action is given a plain Node. It must report that and leave the node as it is; 30 frames
// cover the whole 0.3 s.
TEST_F(AnimateTest, NonSpriteTargetIsLoggedAndLeftAlone) {
    Node* node = Node::create();
    fixture.runningScene()->addChild(node);
    node->runAction(Animate::create(hits(0.1f, 1)));
    fixture.step(30);
    EXPECT_TRUE(fixture.logged("not a sprite"));
}

// Units multiply the delay: (1 + 3) * 0.1 = 0.4 s. Seven frames are about 0.117 s, just past the
// first picture's 0.1 s.
TEST_F(AnimateTest, FramesWithMoreDelayUnitsShowLonger) {
    Vector<AnimationFrame*> frames;
    frames.pushBack(AnimationFrame::create(SpriteFrame::create("fx/Hit00.png"), 1.0f));
    frames.pushBack(AnimationFrame::create(SpriteFrame::create("fx/Hit01.png"), 3.0f));
    Animation* a = Animation::create(frames, 0.1f, 1);
    EXPECT_FLOAT_EQ(a->getDuration(), 0.4f);
    sprite->runAction(Animate::create(a));
    fixture.step(7);
    EXPECT_EQ(shown(), "fx/Hit01.png");
}

}  // namespace
}  // namespace engine
