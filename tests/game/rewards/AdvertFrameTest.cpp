// The rewarded-advert frame: it pops in over the running scene, tells the
// host of its opening and of its one close only while the switch is on, and
// empties itself when closed.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "BattleFixture.h"
#include "Fixture.h"
#include "PX_uiLayer/CommonFile.h"
#include "menus/rewards/JiLi_GuangGao_Layer.h"
#include "storage/UserDefault.h"

namespace {

// Opens the rewarded-advert frame over a running scene, closes it, and compares the recorded host
// calls and the saved preferences before and after. The helper keeps just the host calls that
// begin with the advert's name, in the order they were made, so other host traffic cannot disturb
// the exact lists in the test. The switch is set before the frame is created, because the opening
// is reported at once.
std::vector<std::string> advertCalls(const engine::test::Fixture& fixture) {
    std::vector<std::string> calls;
    for (const std::string& call : battletest::eventDetails(fixture, "host"))
        if (call.rfind("GuangGaoTanChu_JiLi", 0) == 0) calls.push_back(call);
    return calls;
}

// The preferences file as it stands on disk (empty when there is none).
std::string savedPreferences() {
    std::ifstream file(engine::UserDefault::getInstance()->getFilePath());
    std::stringstream text;
    // When no file exists nothing is inserted and the string stays empty, so two missing files
    // compare as equal.
    text << file.rdbuf();
    return text.str();
}

class AdvertFrameTest : public ::testing::Test {
protected:
    void SetUp() override {
        battletest::resetGlobal();
        fixture.runScene();
    }
    void TearDown() override {
        battletest::resetGlobal();
        engine::AutoreleasePool::instance().drain();
    }
    engine::test::Fixture fixture;
};

TEST_F(AdvertFrameTest, TheFrameOpensAndClosesAndTellsTheHostOnlyWithItsSwitchOn) {
    struct Case {
        bool rewardedAds;
        std::vector<std::string> afterOpening;
        std::vector<std::string> afterClosing;
    } cases[] = {{false, {}, {}},
                 {true, {"GuangGaoTanChu_JiLi(1)"}, {"GuangGaoTanChu_JiLi(1)", "GuangGaoTanChu_JiLi(2)"}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rewardedAds);
        // The expected lists are exact, so calls left from an earlier row would break them.
        engine::Recorder::instance().clear();
        Global::getInstance()->rewardedAdsEnabled = c.rewardedAds;
        const std::string savedBefore = savedPreferences();
        JiLi_GuangGao_Layer* frame = JiLi_GuangGao_Layer::create();
        ASSERT_NE(frame, nullptr);
        fixture.runningScene()->addChild(frame, 99999);
        // Checked before any step: the opening is told when the frame is added, not when its
        // pop-in ends.
        EXPECT_EQ(advertCalls(fixture), c.afterOpening);
        EXPECT_EQ(frame->frameSprite->getScale(), 0.0f);
        fixture.stepSeconds(0.7);
        EXPECT_FLOAT_EQ(frame->frameSprite->getScale(), 1.0f);

        const engine::Vec2 close = frame->closeItem->getParent()->convertToWorldSpace(frame->closeItem->getPosition());
        // The button must lie within the 480 by 800 design area, or the taps below could not reach
        // it.
        EXPECT_GT(close.x, 0);
        EXPECT_LT(close.x, 480);
        EXPECT_LT(close.y, 800);
        fixture.tap(close);
        // The second tap comes while the frame is closing and must not report another close.
        fixture.tap(close);
        EXPECT_EQ(advertCalls(fixture), c.afterClosing) << "one close, told once";
        fixture.stepSeconds(0.3);
        EXPECT_EQ(frame->getChildrenCount(), 0u);
        EXPECT_EQ(frame->getParent(), fixture.runningScene()) << "the emptied frame stays attached";
        EXPECT_EQ(frame->frameSprite, nullptr);
        EXPECT_EQ(savedPreferences(), savedBefore) << "nothing is granted";
        // Closing leaves the empty frame in the scene, so it is detached here before the next row
        // adds its own.
        frame->removeFromParent(true);
    }
}

}  // namespace
