// The elite: its set-up, the entry to its station, the volleys of each kind
// and their timing, the speech bubble, the hit reaction, the death on and
// off screen with its drops, and ramming the hero.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <vector>

#include "SmallEnemyBattle.h"
#include "battle/enemies/KolEnemyBullet1.h"
#include "battle/scene/KolHaemalStrandLayer.h"
#include "scene/Sprite.h"

namespace {

using engine::Vec2;
using smallenemytest::SmallEnemyBattle;
using Vantor::KolEnemyBulletBase;
using Vantor::QOM_jingYing;

constexpr float kDegToRad = 0.017453292f;

// Turns the bullet's direction from radians into degrees and shifts it by 90, so that -90 degrees
// reads as 0 and -75 as 15. The expected angles below use this scale.
float angleOf(const KolEnemyBulletBase* bullet) {
    return bullet->direction / kDegToRad + 90.0f;
}

// Tells whether the volley timer is running, which is not the same as bullets being in flight: the
// first volley comes two frames after the timer starts.
bool firing(QOM_jingYing* elite) {
    return elite->isScheduled(schedule_selector(QOM_jingYing::fireNow));
}

TEST(EliteSetUp, BodyBoxHitPointsAndBarByKind) {
    engine::test::Fixture fixture;
    SmallEnemyBattle battle(fixture);
    ASSERT_NO_FATAL_FAILURE(battle.open(12));  // npcHpRate 3.4
    for (int kind = 1; kind <= 4; ++kind) {
        SCOPED_TRACE(testing::Message() << "kind " << kind);
        QOM_jingYing* elite = QOM_jingYing::create(kind, 7, 0);
        ASSERT_NE(elite, nullptr);
        EXPECT_EQ(elite->armature->getArmatureName(), "vek_jingying" + std::to_string(kind));
        EXPECT_EQ(elite->armature->getAnimation()->getCurrentMovementIndex(), 0);
        EXPECT_FLOAT_EQ(elite->hitSize.width, 136.0f);
        EXPECT_FLOAT_EQ(elite->hitSize.height, 140.0f);
        // Hit points are the level's rate times 100, here 340, and the bar's full value must match
        // them or it would show a wrong share.
        EXPECT_FLOAT_EQ(elite->hp, 3.4f * 100.0f);
        EXPECT_EQ(elite->serial, 7);
        EXPECT_EQ(elite->getPosition(), Vec2(240, 900));
        ASSERT_NE(elite->hpBar, nullptr);
        EXPECT_EQ(elite->hpBar->getParent(), elite->armature);
        EXPECT_EQ(elite->hpBar->getLocalZOrder(), 99);
        EXPECT_FLOAT_EQ(elite->hpBar->fullHp, elite->hp);
    }
    // A kind outside 1 to 4 still yields an elite: it falls back to kind 1 and leaves a log entry
    // with the number asked for.
    QOM_jingYing* odd = QOM_jingYing::create(9, 1, 0);
    ASSERT_NE(odd, nullptr);
    EXPECT_EQ(odd->kind, 1);
    EXPECT_TRUE(fixture.logged("kind 9"));
}

TEST(EliteEntry, ReachesItsStationThenFiresEveryHundredTwentyFrames) {
    for (int kind = 1; kind <= 4; ++kind) {
        SCOPED_TRACE(testing::Message() << "kind " << kind);
        engine::test::Fixture fixture;
        // A fixed seed per kind makes the random choices repeat from run to run.
        engine::seedRandom(kind);
        SmallEnemyBattle battle(fixture);
        ASSERT_NO_FATAL_FAILURE(battle.open());
        QOM_jingYing* elite = battle.elite(kind);
        int timerFrame = -1;
        std::vector<int> volleyFrames;
        int bubbleFrame = -1;
        size_t bullets = 0;
        for (int frame = 1; frame <= 400; ++frame) {
            fixture.step();
            if (frame == 61) {
                // Arrived at the station's row (the bob rides on it).
                EXPECT_NEAR(elite->getPositionY(), 550.0f, 31.0f);
            }
            if (timerFrame < 0 && firing(elite)) timerFrame = frame;
            // A volley shows as a list longer than on the frame before. The mark is renewed each
            // frame, also downwards, so bullets leaving the screen don't hide the next volley: 3,
            // then 1, then 4 counts on the last frame.
            if (battle.enemyBullets()->bullets.size() > bullets) volleyFrames.push_back(frame);
            bullets = battle.enemyBullets()->bullets.size();
            if (bubbleFrame < 0 && elite->dialogueBubble) bubbleFrame = frame;
        }
        // The fire begins 2 s after the entry began.
        EXPECT_NEAR(timerFrame, 121, 2);
        // With the timer on frame 121 the volleys fall on 123, 243 and 363, so 400 frames hold the
        // three needed here. The assert also guards the indexing below.
        ASSERT_GE(volleyFrames.size(), 3u);
        EXPECT_EQ(volleyFrames[0], timerFrame + 2);
        EXPECT_EQ(volleyFrames[1] - volleyFrames[0], 120);
        EXPECT_EQ(volleyFrames[2] - volleyFrames[1], 120);
        // The first volley also brings up the bubble, 8 frames later: frame 131 in the same
        // example.
        EXPECT_EQ(bubbleFrame, volleyFrames[0] + 8);
        EXPECT_TRUE(elite->entered);
        EXPECT_TRUE(elite->isAlive);
        EXPECT_TRUE(battle.listed(elite));
    }
}

TEST(EliteEntry, SwayersKeepToTheirLaneAndDashersStayOnTheirRow) {
    for (int kind = 1; kind <= 4; ++kind) {
        SCOPED_TRACE(testing::Message() << "kind " << kind);
        engine::test::Fixture fixture;
        engine::seedRandom(10 + kind);
        SmallEnemyBattle battle(fixture);
        ASSERT_NO_FATAL_FAILURE(battle.open());
        QOM_jingYing* elite = battle.elite(kind);
        // Skips the entry, so that the extremes below come from the movement at the station alone.
        fixture.step(130);
        float minX = 1e9f, maxX = -1e9f;
        for (int i = 0; i < 900; ++i) {
            fixture.step();
            minX = std::min(minX, elite->getPositionX());
            maxX = std::max(maxX, elite->getPositionX());
        }
        // Kinds 1 and 4 have to reach both ends of their sway, 120 to either side of x 240. The
        // other two move at random, so they are held to limits and a least spread instead of exact
        // ends.
        if (kind == 1 || kind == 4) {
            EXPECT_NEAR(minX, 120.0f, 1.01f);
            EXPECT_NEAR(maxX, 360.0f, 1.01f);
        } else {
            EXPECT_GE(minX, 100.0f - 1e-3);
            EXPECT_LE(maxX, 380.0f + 1e-3);
            EXPECT_GT(maxX - minX, 20.0f);  // it does dash about
        }
    }
}

TEST(EliteFire, VolleysOfEachKind) {
    struct Shot {
        float dx, angle;
    };
    struct Case {
        int kind;
        std::vector<Shot> shots;
    };
    // Kind 3 is left out because its wall has a random gap; the next test covers it.
    const std::vector<Case> cases = {
        {1, {{0, -15}, {0, 15}}},
        {2, {{-30, 25}, {0, 0}, {30, -25}}},
        {4, {{-30, 25}, {0, 0}, {30, -25}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "kind " << c.kind);
        engine::test::Fixture fixture;
        SmallEnemyBattle battle(fixture);
        ASSERT_NO_FATAL_FAILURE(battle.open());
        QOM_jingYing* elite = battle.elite(c.kind);
        // Stops on the first frame with a bullet in the list, so the positions checked below are
        // still the starting ones. The limit of 200 frames leaves room for the first volley at
        // about frame 123.
        ASSERT_TRUE(fixture.stepUntil([&] { return !battle.enemyBullets()->bullets.empty(); }, 200));
        const auto& bullets = battle.enemyBullets()->bullets;
        ASSERT_EQ(bullets.size(), c.shots.size());
        for (size_t i = 0; i < c.shots.size(); ++i) {
            SCOPED_TRACE(testing::Message() << "bullet " << i);
            KolEnemyBulletBase* b = bullets.at(i);
            // Bullets start 33 below the cached position, shifted sideways by dx. For kind 2 at
            // (240, 550) that gives (210, 517), (240, 517) and (270, 517).
            EXPECT_NEAR(b->getPositionX(), elite->cachedPosition.x + c.shots[i].dx, 1e-3);
            EXPECT_NEAR(b->getPositionY(), elite->cachedPosition.y - 33.0f, 1e-3);
            EXPECT_NEAR(angleOf(b), c.shots[i].angle, 1e-3);
            EXPECT_EQ(b->ownerSerial, elite->serial);
            EXPECT_FLOAT_EQ(b->speedNow, 3.0f);
            EXPECT_FLOAT_EQ(b->speedTarget, 3.0f);
        }
    }
}

TEST(EliteFire, KindThreeWallSkipsOneOfFourLanesFromMinus60To300) {
    std::set<float> gaps;
    for (unsigned seed = 1; seed <= 10; ++seed) {
        SCOPED_TRACE(testing::Message() << "seed " << seed);
        engine::test::Fixture fixture;
        engine::seedRandom(seed);
        SmallEnemyBattle battle(fixture);
        ASSERT_NO_FATAL_FAILURE(battle.open());
        QOM_jingYing* elite = battle.elite(3);
        ASSERT_TRUE(fixture.stepUntil([&] { return !battle.enemyBullets()->bullets.empty(); }, 200));
        const auto& bullets = battle.enemyBullets()->bullets;
        ASSERT_EQ(bullets.size(), 3u);
        // The lanes are fixed screen positions 120 apart, not offsets from the elite.
        std::set<float> lanes = {-60.0f, 60.0f, 180.0f, 300.0f};
        for (KolEnemyBulletBase* b : bullets) {
            // Erasing returns 1 only for a lane still in the set, so this catches both a bullet
            // off the lanes and two bullets in one lane. What remains after the loop is the gap.
            EXPECT_EQ(lanes.erase(b->getPositionX()), 1u) << "x " << b->getPositionX();
            EXPECT_NEAR(b->getPositionY(), elite->cachedPosition.y - 33.0f, 1e-3);
            EXPECT_NEAR(angleOf(b), 0.0f, 1e-3);
            EXPECT_EQ(b->ownerSerial, elite->serial);
        }
        ASSERT_EQ(lanes.size(), 1u);
        const float gap = *lanes.begin();
        gaps.insert(gap);
        // The lane at -60 lies off the screen: its bullet is gone at once, so
        // a wall that skips it is the only one with three bullets in flight.
        fixture.step(2);
        const auto& flying = battle.enemyBullets()->bullets;
        EXPECT_EQ(flying.size(), gap == -60.0f ? 3u : 2u);
        for (KolEnemyBulletBase* b : flying) {
            EXPECT_GT(b->getPositionX(), 0.0f);
            EXPECT_LT(b->getPositionX(), 360.0f);
        }
    }
    // Ten seeds have to show at least three different gaps, which rules out a wall that skips the
    // same lane each time.
    EXPECT_GE(gaps.size(), 3u);
}

TEST(EliteFire, SpeechBubbleOpensForOnePageAndTurnsItAfterShrinking) {
    engine::test::Fixture fixture;
    SmallEnemyBattle battle(fixture);
    ASSERT_NO_FATAL_FAILURE(battle.open());
    QOM_jingYing* elite = battle.elite(2);
    ASSERT_TRUE(fixture.stepUntil([&] { return elite->dialogueBubble != nullptr; }, 200));
    engine::Sprite* bubble = elite->dialogueBubble;
    EXPECT_EQ(bubble->getParent(), elite);
    EXPECT_EQ(elite->dialogueLine, 1);
    // The bubble is attached at scale 0 and grows from there, so having a bubble doesn't mean it
    // can be seen yet.
    EXPECT_FLOAT_EQ(bubble->getScale(), 0.0f);
    fixture.step(30);  // grown over 0.3 s
    EXPECT_EQ(battle.sounds("openBox.ogg"), 1);
    EXPECT_NEAR(bubble->getScale(), 0.6f, 1e-3);
    EXPECT_EQ(elite->dialogueLine, 1);
    // Growing, showing and shrinking take 0.3 + 2 + 0.3 s, or 156 frames at 60 a second. Together
    // with the 30 above, 170 have passed here, so the shrink is over and the line has moved from 1
    // to 2.
    fixture.step(120 + 20);  // the 2 s shown and the 0.3 s shrink
    EXPECT_NEAR(bubble->getScale(), 0.0f, 1e-3);
    EXPECT_EQ(elite->dialogueLine, 2);
    EXPECT_EQ(bubble->getParent(), elite);  // stays, shrunk
    // The sound belongs to the opening; the shrink adds none.
    EXPECT_EQ(battle.sounds("openBox.ogg"), 1);
}

TEST(EliteHit, HitReactionPlaysTheHitMovementAndReturnsToIdle) {
    engine::test::Fixture fixture;
    SmallEnemyBattle battle(fixture);
    ASSERT_NO_FATAL_FAILURE(battle.open());
    QOM_jingYing* elite = battle.elite(1);
    fixture.step(130);
    // Sets the flag without taking hit points, so the reaction is tested apart from damage and the
    // bar has no reason to show yet.
    elite->isHitPending = true;
    // Counted from the flag, the hit movement runs by frame 3, the scale is back to 1 by frame 5
    // and the idle movement has returned by frame 23.
    fixture.step(3);
    EXPECT_FALSE(elite->isHitPending);
    EXPECT_EQ(elite->armature->getAnimation()->getCurrentMovementIndex(), 1);
    fixture.step(2);
    EXPECT_FLOAT_EQ(elite->armature->getScale(), 1.0f);
    fixture.step(18);
    EXPECT_EQ(elite->armature->getAnimation()->getCurrentMovementIndex(), 0);
    // The bar shows once hit points are lost.
    EXPECT_FLOAT_EQ(elite->hp, npcHpRate * 100.0f);
    EXPECT_FALSE(elite->hpBar->frameSprite->isVisible());
    elite->hp -= 10.0f;
    fixture.step();
    EXPECT_TRUE(elite->hpBar->frameSprite->isVisible());
}

TEST(EliteDeath, OnScreenBurstsWithFullDropsOnce) {
    engine::test::Fixture fixture;
    engine::seedRandom(4);
    SmallEnemyBattle battle(fixture);
    ASSERT_NO_FATAL_FAILURE(battle.open());
    QOM_jingYing* elite = battle.elite(2);
    // Long enough for the elite to be on screen with its first volley in flight, both of which the
    // checks below rely on.
    fixture.step(200);
    ASSERT_FALSE(battle.enemyBullets()->bullets.empty());
    // The elite leaves its parent when it dies, and the test reads it afterwards. This reference
    // keeps it valid until the matching release at the end.
    elite->retain();
    elite->hp = 0.0f;  // exactly 0 starts the death
    fixture.step();
    EXPECT_FALSE(elite->isAlive);
    EXPECT_FALSE(elite->hpBar->isVisible());
    EXPECT_FALSE(firing(elite));
    // Read after the death has begun, to compare with the place of the blast.
    const Vec2 at = elite->cachedPosition;
    ASSERT_TRUE(battle.stepUntilGone(elite, 10));
    EXPECT_EQ(elite->getParent(), nullptr);
    EXPECT_EQ(battle.sounds("sfx_npcJingYingDie.ogg"), 1);
    EXPECT_EQ(battle.propsOfSubtype(12), 1);
    EXPECT_EQ(battle.propsOfSubtype(0), 13);
    // The envelope is a matter of chance, so none or one is right; its rate has a test of its own
    // below.
    EXPECT_LE(battle.propsOfSubtype(11), 1);
    EXPECT_GT(battle.scene()->getNumberOfRunningActions(), 0u);  // the shake
    // The big blast sits 100 above the body.
    for (Vantor::KolPropBase* p : battle.props()) {
        if (p->subtype != 12) continue;
        const Vec2 drop = smallenemytest::propPoint(p);
        EXPECT_NEAR(drop.x, at.x, 12.0f);
        EXPECT_NEAR(drop.y, at.y + 100.0f, 12.0f);
    }
    // Its bullets vanished with it.
    EXPECT_TRUE(battle.enemyBullets()->bullets.empty());
    // Runs on after the elite is gone to show that the death, and with it the sound, doesn't
    // happen a second time.
    fixture.step(30);
    EXPECT_EQ(battle.sounds("sfx_npcJingYingDie.ogg"), 1);
    elite->release();
}

TEST(EliteDeath, OffScreenLeavesWithoutDropsButTakesItsBullets) {
    engine::test::Fixture fixture;
    SmallEnemyBattle battle(fixture);
    ASSERT_NO_FATAL_FAILURE(battle.open());
    // No step is taken before the hit points drop, so the entry can't bring the elite on screen
    // first.
    QOM_jingYing* elite = battle.elite(4);
    // Still above the top edge; a bullet of its own already in flight.
    battle.enemyBullets()->createEnemyBullet(
        battletest::enemyShot("bt_snowBall.png", Vec2(240, 600), 0, 1, 1, elite->serial, false, true));
    // Below zero counts as dead just as exactly 0 does in the test above.
    elite->hp = -5.0f;
    ASSERT_TRUE(battle.stepUntilGone(elite, 10));
    EXPECT_TRUE(battle.props().empty());
    EXPECT_EQ(battle.sounds("sfx_npcJingYingDie.ogg"), 0);
    fixture.step();
    EXPECT_TRUE(battle.enemyBullets()->bullets.empty());
}

TEST(EliteDeath, RedEnvelopeWithSeventyInAHundredDeaths) {
    engine::test::Fixture fixture;
    engine::seedRandom(12);
    SmallEnemyBattle battle(fixture);
    ASSERT_NO_FATAL_FAILURE(battle.open());
    QOM_jingYing* elite = battle.elite(1);
    const int deaths = 200;
    // Calls the drop routine directly on one living elite, so 200 samples need no 200 battles.
    for (int i = 0; i < deaths; ++i) elite->createProp(Vec2(240, 500));
    const int envelopes = battle.propsOfSubtype(11);
    EXPECT_EQ(battle.propsOfSubtype(0), 13 * deaths);
    // At 70 in 100, about 140 envelopes are expected; the limits accept 121 to 159. That is
    // roughly three standard deviations (about 6.5 each) to either side, and the fixed seed keeps
    // the result the same.
    EXPECT_GT(envelopes, deaths * 60 / 100);
    EXPECT_LT(envelopes, deaths * 80 / 100);
}

TEST(EliteRam, FlyingIntoTheEliteCostsAHitAndKillsItWithItsDrops) {
    engine::test::Fixture fixture;
    engine::seedRandom(6);
    SmallEnemyBattle battle(fixture);
    ASSERT_NO_FATAL_FAILURE(battle.open());
    QOM_jingYing* elite = battle.elite(3);
    elite->retain();
    // The elite has to be on screen by now, since a death above the top edge would leave no drops.
    fixture.step(130);
    const float hpBefore = playerHp;
    // The hero must survive the loss of one point, or the checks after the ram would run on a lost
    // battle.
    ASSERT_GT(hpBefore, 1.0f);
    const Vec2 at = elite->getPosition();
    // 60 below the elite is less than half its hit height of 140, so the two touch on the very
    // next step.
    battle.placeHero(at + Vec2(0, -60));
    fixture.step();
    EXPECT_FLOAT_EQ(playerHp, hpBefore - 1.0f);
    // A ram leaves isAlive set; the small blast marks the contact.
    EXPECT_TRUE(elite->isAlive);
    EXPECT_EQ(battle.propsOfSubtype(10), 1);
    ASSERT_TRUE(battle.stepUntilGone(elite, 10));
    // One blast, one death burst, whatever the frames of contact.
    EXPECT_EQ(battle.propsOfSubtype(10), 1);
    EXPECT_EQ(battle.propsOfSubtype(12), 1);
    EXPECT_EQ(battle.propsOfSubtype(0), 13);
    EXPECT_EQ(battle.sounds("sfx_npcJingYingDie.ogg"), 1);
    // The contact may last several frames, but it costs one point in all.
    EXPECT_FLOAT_EQ(playerHp, hpBefore - 1.0f);
    elite->release();
}

}  // namespace
