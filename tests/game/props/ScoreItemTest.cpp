// The score items and award items: the throw and the fall, homing from 200
// points on and after the hero's death, collection only once falling, one
// sound for items taken in the same frame, the per-image counts, the praise
// called with the score before or after the item, the award ring's end below
// the screen, and the items that fly straight to the score counter.
#include <gtest/gtest.h>

#include <numeric>
#include <string>
#include <vector>

#include "PropsBattle.h"
#include "battle/weapons/QOM_prop_fen.h"
#include "battle/weapons/QOM_prop_fen_award.h"
#include "scene/Label.h"
#include "scene/Sprite.h"

namespace {

using Vantor::kPropAwardItem;
using Vantor::kPropScoreItem;
using Vantor::QOM_prop_fen;
using Vantor::QOM_prop_fen_award;

const char* const kScoreSound = "qom_audio/Sfx/sfx_score2.mp3";

class ScoreItemTest : public propstest::PropsBattle {
protected:
    QOM_prop_fen* thrown(const engine::Vec2& at) {
        auto* p = make<QOM_prop_fen>(kPropScoreItem, 1, at);
        EXPECT_NE(p, nullptr);
        return p;
    }
    // A score item already falling at `at` with the given speed.
    QOM_prop_fen* falling(const engine::Vec2& at, float speed = 0.0f) {
        QOM_prop_fen* p = thrown(at);
        p->state = QOM_prop_fen::kFalling;
        p->speed = speed;
        return p;
    }
    int counted() const {
        const auto& c = scene()->collectedItemCounts;
        return std::accumulate(c.begin(), c.end(), 0);
    }
};

TEST_F(ScoreItemTest, AThrowStraightUpSlowsByAFifthAndFallsOnceSpent) {
    QOM_prop_fen* p = thrown(engine::Vec2(100, 300));
    EXPECT_GE(p->throwAngle, 150.0f);
    EXPECT_LE(p->throwAngle, 210.0f);
    EXPECT_GE(p->speed, 5.0f);
    EXPECT_LE(p->speed, 7.0f);
    EXPECT_GE(p->imageIndex, 1);
    EXPECT_LE(p->imageIndex, 6);
    p->throwAngle = 180;
    p->speed = 5;
    std::vector<float> rises;
    int frames = 0;
    while (p->state == QOM_prop_fen::kThrown && frames < 100) {
        const float y = p->sprite->getPositionY();
        fixture.step();
        ++frames;
        rises.push_back(p->sprite->getPositionY() - y);
    }
    ASSERT_GE(rises.size(), 3u);
    EXPECT_NEAR(rises[0], 5.0f, 1e-4);
    EXPECT_NEAR(rises[1], 4.8f, 1e-4);
    EXPECT_NEAR(rises[2], 4.6f, 1e-4);
    EXPECT_NEAR(p->sprite->getPositionX(), 100.0f, 1e-3);
    // 5 / 0.2 = 25 rising frames, then the frame that finds the speed spent
    // (float steps may leave a sliver above 0 for one frame more).
    EXPECT_GE(frames, 26);
    EXPECT_LE(frames, 27);
    EXPECT_EQ(p->state, QOM_prop_fen::kFalling);
    EXPECT_FLOAT_EQ(p->speed, 0.0f);
}

TEST_F(ScoreItemTest, CaughtOnlyOnceFalling) {
    hero()->heroPosition = engine::Vec2(240, 320);
    QOM_prop_fen* p = thrown(engine::Vec2(240, 300));
    p->throwAngle = 180;
    p->speed = 5;
    fixture.step(10);  // rising through the hero's box
    EXPECT_FALSE(p->removePending);
    EXPECT_EQ(currentScoreNum, 0);
    ASSERT_TRUE(fixture.stepUntil([&] { return p->state != QOM_prop_fen::kThrown; }, 40));
    // It then falls (and homes) back onto the hero and is caught.
    ASSERT_TRUE(fixture.stepUntil([&] { return p->removePending; }, 60));
    EXPECT_GE(currentScoreNum, 5);
    EXPECT_LE(currentScoreNum, 15);
    EXPECT_FALSE(p->sprite->isVisible());
    EXPECT_EQ(counted(), 1);
    EXPECT_EQ(scene()->collectedItemCounts[p->imageIndex - 1], 1);
}

TEST_F(ScoreItemTest, HomesFromExactly200AndKeepsHomingAfterTheHeroDies) {
    hero()->heroPosition = engine::Vec2(100, 100);
    QOM_prop_fen* near = falling(engine::Vec2(220, 260));  // 120, 160: 200 away
    QOM_prop_fen* far = falling(engine::Vec2(400, 100.5f + 200));
    fixture.step();
    EXPECT_EQ(near->state, QOM_prop_fen::kHoming);
    EXPECT_EQ(far->state, QOM_prop_fen::kFalling);
    playerHp = 0;
    const engine::Vec2 before = near->sprite->getPosition();
    fixture.step();
    EXPECT_EQ(near->state, QOM_prop_fen::kHoming);
    const engine::Vec2 moved = near->sprite->getPosition() - before;
    // Toward the hero: left and down along (-0.6, -0.8).
    EXPECT_LT(moved.x, 0.0f);
    EXPECT_NEAR(moved.y / moved.x, 0.8f / 0.6f, 0.05f);
    // A dead hero's box still collects it.
    ASSERT_TRUE(fixture.stepUntil([&] { return near->removePending; }, 120));
    EXPECT_GT(currentScoreNum, 0);
}

TEST_F(ScoreItemTest, TwoInOneFramePlayOneSoundAndShowTwoNumbers) {
    hero()->heroPosition = engine::Vec2(240, 300);
    const int numbersBefore = hudChildren<engine::Label>();
    falling(engine::Vec2(230, 310));
    falling(engine::Vec2(250, 310));
    fixture.step();
    EXPECT_EQ(sounds(kScoreSound), 1);
    EXPECT_EQ(scene()->effectSoundCooldown, 8);
    EXPECT_EQ(counted(), 2);
    EXPECT_GE(currentScoreNum, 10);
    EXPECT_LE(currentScoreNum, 30);
    EXPECT_EQ(hudChildren<engine::Label>(), numbersBefore + 2);
    // The numbers pop and leave the HUD by themselves.
    fixture.stepSeconds(0.6);
    EXPECT_EQ(hudChildren<engine::Label>(), numbersBefore);
}

TEST_F(ScoreItemTest, ACaughtItemLeavesOneSecondLater) {
    hero()->heroPosition = engine::Vec2(240, 300);
    QOM_prop_fen* p = falling(engine::Vec2(240, 310));
    p->retain();
    fixture.step();
    ASSERT_TRUE(p->removePending);
    fixture.stepSeconds(0.9);
    EXPECT_TRUE(listed(p));
    fixture.stepSeconds(0.2);
    EXPECT_FALSE(listed(p));
    EXPECT_EQ(p->getParent(), nullptr);
    EXPECT_EQ(counted(), 1);  // counted once, though it stayed a second
    p->release();
}

TEST_F(ScoreItemTest, AFallenItemLeavesBelowTheScreen) {
    QOM_prop_fen* p = falling(engine::Vec2(100, -45), 6);
    p->retain();
    fixture.step();
    EXPECT_TRUE(p->removePending);
    fixture.stepSeconds(1.1);
    EXPECT_FALSE(listed(p));
    EXPECT_EQ(currentScoreNum, 0);
    p->release();
}

TEST_F(ScoreItemTest, PraiseSeesTheScoreAfterAScoreItemAndBeforeAnAwardItem) {
    hero()->heroPosition = engine::Vec2(240, 300);
    // From 195 a score item (5-15) lifts the score the praise sees to
    // 200-210: it shows for every worth but 5. An award item calls it first,
    // with 195: never.
    for (int round = 0; round < 6; ++round) {
        SCOPED_TRACE(round);
        director()->tipCooldown = 0;
        currentScoreNum = 195;
        QOM_prop_fen* p = falling(engine::Vec2(240, 305));
        fixture.step();
        ASSERT_TRUE(p->removePending);
        EXPECT_EQ(director()->tipCooldown > 0, currentScoreNum - 195 > 5);

        director()->tipCooldown = 0;
        currentScoreNum = 195;
        auto* a = make<QOM_prop_fen_award>(kPropAwardItem, 0, engine::Vec2(240, 305));
        fixture.step();
        ASSERT_TRUE(a->removePending);
        EXPECT_GT(currentScoreNum, 195);
        EXPECT_EQ(director()->tipCooldown, 0);
    }
}

TEST_F(ScoreItemTest, AwardRingItemFlaggedBelowMinus30AfterFiftyOneFrames) {
    auto* p = make<QOM_prop_fen_award>(kPropAwardItem, 0, engine::Vec2(100, 120));
    ASSERT_NE(p, nullptr);
    p->retain();
    EXPECT_FLOAT_EQ(p->speed, 3.0f);
    EXPECT_EQ(p->hitSize, p->sprite->getContentSize());
    fixture.step(50);
    EXPECT_FALSE(p->removePending);  // y -30 is not below -30
    fixture.step();
    EXPECT_TRUE(p->removePending);
    EXPECT_TRUE(listed(p));
    fixture.step();
    EXPECT_FALSE(listed(p));
    p->release();
}

TEST_F(ScoreItemTest, AwardRainFallsFastAndIsCaughtInTheEnlargedBox) {
    auto* p = make<QOM_prop_fen_award>(kPropAwardItem, 1, engine::Vec2(240, 500));
    ASSERT_NE(p, nullptr);
    EXPECT_FLOAT_EQ(p->speed, 10.0f);
    const float halfItem = p->hitSize.width / 2;
    // Just inside the hero's box grown to 90 x 150, beside the hero.
    hero()->heroPosition = engine::Vec2(240 - 45 - halfItem + 0.5f, 500);
    p->retain();
    fixture.step();
    EXPECT_TRUE(p->removePending);
    EXPECT_EQ(counted(), 1);
    EXPECT_EQ(sounds(kScoreSound), 1);
    // It leaves its layer once its burst has played.
    fixture.stepSeconds(1.1);
    EXPECT_FALSE(listed(p));
    EXPECT_EQ(counted(), 1);
    p->release();
}

TEST_F(ScoreItemTest, CounterItemsFlyToTheCounterForTenWithoutCountingOrSound) {
    hero()->heroPosition = engine::Vec2(240, 300);
    std::vector<QOM_prop_fen_award*> items;
    for (int i = 0; i < 20; ++i) items.push_back(make<QOM_prop_fen_award>(kPropAwardItem, 3, engine::Vec2(240, 300)));
    for (auto* p : items) p->retain();
    fixture.stepSeconds(0.65);
    EXPECT_EQ(currentScoreNum, 0);
    fixture.stepSeconds(0.45);
    EXPECT_EQ(currentScoreNum, 200);
    for (auto* p : items) {
        EXPECT_FALSE(listed(p));
        EXPECT_EQ(p->getParent(), nullptr);
        EXPECT_NEAR(p->sprite->getPositionX(), 362.0f, 1e-3);
        EXPECT_NEAR(p->sprite->getPositionY(), 767.0f, 1e-3);
        p->release();
    }
    EXPECT_EQ(counted(), 0);
    EXPECT_EQ(sounds(kScoreSound), 0);
}

TEST_F(ScoreItemTest, CountsGrowPerImage) {
    hero()->heroPosition = engine::Vec2(240, 300);
    std::vector<int> expected(6, 0);
    for (int i = 0; i < 12; ++i) {
        QOM_prop_fen* p = falling(engine::Vec2(240, 305));
        auto* a = make<QOM_prop_fen_award>(kPropAwardItem, 0, engine::Vec2(240, 305));
        expected[p->imageIndex - 1] += 1;
        expected[a->imageIndex - 1] += 1;
        fixture.step();
    }
    EXPECT_EQ(scene()->collectedItemCounts, expected);
}

TEST_F(ScoreItemTest, GemsAreWorthFiveCoins) {
    hero()->heroPosition = engine::Vec2(240, 300);
    auto* gem = make<QOM_prop_fen>(kPropScoreItem, 100, engine::Vec2(240, 400));
    ASSERT_NE(gem, nullptr);
    EXPECT_EQ(gem->state, QOM_prop_fen::kFalling);
    ASSERT_TRUE(fixture.stepUntil([&] { return gem->removePending; }, 60));
    EXPECT_EQ(currentGoldNum, 5);
    EXPECT_EQ(currentScoreNum, 0);
    EXPECT_EQ(counted(), 0);
}

TEST_F(ScoreItemTest, RedEnvelopeItemFliesToItsCounter) {
    hud()->redEnvelopeLabel->setString("0");
    auto* p = make<QOM_prop_fen>(kPropScoreItem, 1000, engine::Vec2(300, 500));
    ASSERT_NE(p, nullptr);
    p->retain();
    ASSERT_TRUE(fixture.stepUntil([&] { return p->removePending; }, 600));
    EXPECT_EQ(currentHongBaoNum, 1);
    EXPECT_EQ(hud()->redEnvelopeLabel->getString(), "1");
    fixture.step();
    EXPECT_FALSE(listed(p));  // at once, without the delay
    p->release();
}

}  // namespace
