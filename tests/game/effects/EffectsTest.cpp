// The battle-effect layer and its effects: only kind 1 makes anything; the
// debris burst's flight, slow-down, fall and fades, and its one removal that
// leaves the layer as it was; the free-standing effects' lifetimes, the hit
// spark's mirror and offset, and the additive blend.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "Fixture.h"
#include "battle/weapons/KolEffectManager.h"
#include "engine.h"
#include "scene/Sprite.h"

namespace {

using engine::Vec2;
using Vantor::kEffectDebris;
using Vantor::KolEffect;
using Vantor::KolEffectManager;
using Vantor::Qom_Effect_zhuanKuai;

KolEffectManager* bareLayer(engine::test::Fixture& fixture) {
    engine::Scene* scene = fixture.runScene();
    KolEffectManager* layer = KolEffectManager::create();
    scene->addChild(layer);
    return layer;
}

TEST(EffectLayer, OnlyTheDebrisKindMakesAnEffect) {
    engine::test::Fixture fixture;
    KolEffectManager* layer = bareLayer(fixture);
    for (int kind : {0, 2, 3, 101, -1}) {
        layer->createEffcet(kind, 1, Vec2(240, 400));
        EXPECT_EQ(layer->getChildrenCount(), 0u) << "kind " << kind;
        EXPECT_TRUE(layer->effects.empty()) << "kind " << kind;
    }
    // The second argument is not read.
    layer->createEffcet(kEffectDebris, 77, Vec2(120, 300));
    ASSERT_EQ(layer->effects.size(), 1u);
    ASSERT_EQ(layer->getChildrenCount(), 1u);
    auto* burst = dynamic_cast<Qom_Effect_zhuanKuai*>(layer->effects.at(0));
    ASSERT_NE(burst, nullptr);
    EXPECT_EQ(burst->getPosition(), Vec2::ZERO);
    ASSERT_EQ(burst->pieces.size(), 10u);
    for (int i = 0; i < 10; ++i) {
        EXPECT_EQ(burst->pieces.at(i)->getPosition(), Vec2(120, 300));
        EXPECT_GE(burst->pieceAngles[i], 0.0f);
        EXPECT_LE(burst->pieceAngles[i], 360.0f);
        EXPECT_GE(burst->pieceSpeeds[i], 5.0f);
        EXPECT_LE(burst->pieceSpeeds[i], 10.0f);
        EXPECT_FALSE(burst->pieceStopped[i]);
        EXPECT_EQ(burst->pieces.at(i)->getNumberOfRunningActions(), 1u);  // the spin
    }
}

// With every piece given the same heading and speed, each frame's move is
// known: outward by the speed, down by 2 plus the shared extra fall.
TEST(DebrisBurst, FlightOfAPiece) {
    struct Case {
        float angle;
        float dirX, dirY;  // outward direction
    };
    const Case cases[] = {{0.0f, -1.0f, 0.0f}, {90.0f, 0.0f, 1.0f}, {180.0f, 1.0f, 0.0f}, {270.0f, 0.0f, -1.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "angle " << c.angle);
        engine::test::Fixture fixture;
        KolEffectManager* layer = bareLayer(fixture);
        layer->createEffcet(kEffectDebris, 1, Vec2(240, 400));
        auto* burst = static_cast<Qom_Effect_zhuanKuai*>(layer->effects.at(0));
        for (int i = 0; i < 10; ++i) {
            burst->pieceAngles[i] = c.angle;
            burst->pieceSpeeds[i] = 5.0f;
        }
        engine::Sprite* piece = burst->pieces.at(3);
        Vec2 last = piece->getPosition();
        // Outward flight: 5, 4.7, ... about 0.2 on the 17th frame.
        for (int frame = 1; frame <= 17; ++frame) {
            fixture.step();
            const float speed = 5.0f - 0.3f * (frame - 1);
            Vec2 now = piece->getPosition();
            EXPECT_NEAR(now.x - last.x, c.dirX * speed, 1e-3) << "frame " << frame;
            EXPECT_NEAR(now.y - last.y, c.dirY * speed - 2.0f, 1e-3) << "frame " << frame;
            EXPECT_FALSE(burst->pieceStopped[3]) << "frame " << frame;
            last = now;
        }
        EXPECT_FLOAT_EQ(burst->extraFall, 0.0f);
        // Frame 18: one step back by about 0.1, then the piece stops and fades.
        fixture.step();
        Vec2 now = piece->getPosition();
        EXPECT_NEAR(now.x - last.x, c.dirX * -0.1f, 1e-3);
        EXPECT_NEAR(now.y - last.y, c.dirY * -0.1f - 2.0f, 1e-3);
        EXPECT_TRUE(burst->pieceStopped[3]);
        EXPECT_FLOAT_EQ(burst->pieceSpeeds[3], 0.0f);
        EXPECT_FLOAT_EQ(burst->extraFall, 0.0f);
        last = now;
        // Frame 19: all ten pieces are stopped, so the shared fall grows by
        // 0.3 per piece, and each piece sees the sum reached so far.
        fixture.step();
        EXPECT_NEAR(burst->extraFall, 3.0f, 1e-4);
        EXPECT_NEAR(piece->getPositionY() - last.y, -(2.0f + 4 * 0.3f), 1e-3);  // piece index 3: 4th increment
        EXPECT_NEAR(piece->getPositionX(), last.x, 1e-4);
    }
}

TEST(DebrisBurst, RemovesItselfOnceAfterTheTenthFade) {
    for (uint32_t seed : {1u, 7u, 2024u}) {
        SCOPED_TRACE(testing::Message() << "seed " << seed);
        engine::test::Fixture fixture;
        engine::seedRandom(seed);
        KolEffectManager* layer = bareLayer(fixture);
        // A plain sprite the layer also holds (as hit sparks are) stays.
        engine::Sprite* spark = engine::Sprite::create("qom_effect/hitEffect_0.png");
        layer->addChild(spark);
        layer->createEffcet(kEffectDebris, 1, Vec2(240, 400));
        auto* burst = static_cast<Qom_Effect_zhuanKuai*>(layer->effects.at(0));
        burst->retain();
        float fastest = 0.0f;
        for (float s : burst->pieceSpeeds) fastest = std::max(fastest, s);
        // Outward frames of the fastest piece, its stopping frame, then 0.2 s.
        const int outward = static_cast<int>(std::ceil(fastest / 0.3f - 1e-4));
        const int expectedGone = outward + 1 + 12;
        int goneAt = -1;
        int fadedSeen = 0;
        for (int frame = 1; frame <= 80 && goneAt < 0; ++frame) {
            fixture.step();
            if (burst->getParent() == nullptr) {
                goneAt = frame;
            } else {
                EXPECT_LT(burst->fadedCount, 10);
                EXPECT_GE(burst->fadedCount, fadedSeen);
                fadedSeen = burst->fadedCount;
            }
        }
        EXPECT_NEAR(goneAt, expectedGone, 1);
        EXPECT_EQ(burst->fadedCount, 10);
        EXPECT_TRUE(layer->effects.empty());
        EXPECT_EQ(layer->getChildrenCount(), 1u);
        EXPECT_EQ(spark->getParent(), layer);
        // Nothing of it runs any more.
        fixture.step(30);
        EXPECT_EQ(burst->fadedCount, 10);
        burst->release();
    }
}

TEST(DebrisBurst, TwoBurstsLeaveIndependently) {
    engine::test::Fixture fixture;
    KolEffectManager* layer = bareLayer(fixture);
    layer->createEffcet(kEffectDebris, 1, Vec2(100, 400));
    fixture.step(10);
    layer->createEffcet(kEffectDebris, 1, Vec2(300, 400));
    auto* second = layer->effects.at(1);
    fixture.stepUntil([&] { return layer->effects.size() < 2; }, 80);
    ASSERT_EQ(layer->effects.size(), 1u);
    EXPECT_EQ(layer->effects.at(0), second);
    fixture.stepUntil([&] { return layer->effects.empty(); }, 80);
    EXPECT_EQ(layer->getChildrenCount(), 0u);
}

TEST(FreeEffect, KindsAndLifetimes) {
    struct Case {
        int kind;
        size_t children;
        int lifeFrames;  // -1: stays
    };
    const Case cases[] = {{1, 2, 33}, {2, 2, 33},  {3, 4, 33}, {4, 1, 15},
                          {5, 1, 36}, {101, 1, 7}, {6, 0, -1}, {0, 0, -1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "kind " << c.kind);
        engine::test::Fixture fixture;
        KolEffectManager* layer = bareLayer(fixture);
        KolEffect* effect = KolEffect::create(c.kind, Vec2(200, 300), false);
        ASSERT_NE(effect, nullptr);
        layer->addChild(effect);
        EXPECT_EQ(effect->getChildrenCount(), c.children);
        if (c.lifeFrames < 0) {
            fixture.step(120);
            EXPECT_EQ(effect->getParent(), layer);
            continue;
        }
        fixture.step(c.lifeFrames - 1);
        EXPECT_EQ(effect->getParent(), layer);
        fixture.step(2);
        EXPECT_EQ(layer->getChildrenCount(), 0u);
    }
}

TEST(FreeEffect, StreaksFlyOutAlongTheirRotation) {
    engine::test::Fixture fixture;
    KolEffectManager* layer = bareLayer(fixture);
    const Vec2 from(200, 300);
    KolEffect* effect = KolEffect::create(3, from, false);
    layer->addChild(effect);
    std::vector<engine::Node*> streaks(effect->getChildren().begin(), effect->getChildren().end());
    ASSERT_EQ(streaks.size(), 4u);
    for (auto* s : streaks) s->retain();
    const Vec2 dirs[] = {Vec2(1, 0), Vec2(-1, 0), Vec2(0, 1), Vec2(0, -1)};
    const float rotations[] = {0, 180, -90, 90};
    // Still for the first 0.05 s.
    fixture.step(3);
    for (auto* s : streaks) EXPECT_EQ(s->getPosition(), from);
    fixture.step(29);
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_FLOAT_EQ(streaks[i]->getRotation(), rotations[i]);
        const Vec2 moved = streaks[i]->getPosition() - from;
        EXPECT_NEAR(moved.x, dirs[i].x * 700.0f * 29 / 30, 0.5f);
        EXPECT_NEAR(moved.y, dirs[i].y * 700.0f * 29 / 30, 0.5f);
    }
    // The rightward streak ends the effect on the last step of its move.
    fixture.step();
    EXPECT_EQ(layer->getChildrenCount(), 0u);
    EXPECT_NEAR(streaks[0]->getPositionX(), 900.0f, 1e-2);
    for (auto* s : streaks) s->release();
}

TEST(FreeEffect, HitSparkMirrorAndOffset) {
    int mirrored = 0;
    for (uint32_t seed = 1; seed <= 12; ++seed) {
        SCOPED_TRACE(testing::Message() << "seed " << seed);
        engine::test::Fixture fixture;
        KolEffectManager* layer = bareLayer(fixture);
        // The spark's draws, in its order: scale, mirror, height offset.
        engine::seedRandom(seed);
        const float s = engine::random(0.6f, 0.8f);
        const bool mirror = engine::random(1, 2) == 1;
        const int dy = engine::random(-5, 5);
        engine::seedRandom(seed);
        KolEffect* effect = KolEffect::create(101, Vec2(200, 300), false);
        layer->addChild(effect);
        ASSERT_NE(effect->sprite, nullptr);
        EXPECT_FLOAT_EQ(effect->sprite->getScaleY(), s);
        EXPECT_FLOAT_EQ(effect->sprite->getScaleX(), mirror ? -s : s);
        EXPECT_EQ(effect->sprite->getPosition(), Vec2(200, 300.0f + dy));
        mirrored += mirror;
    }
    EXPECT_GT(mirrored, 0);
    EXPECT_LT(mirrored, 12);
}

TEST(FreeEffect, AdditiveBlendOnlyWhenAsked) {
    for (bool additive : {true, false}) {
        engine::test::Fixture fixture;
        KolEffectManager* layer = bareLayer(fixture);
        KolEffect* effect = KolEffect::create(4, Vec2(200, 300), additive);
        layer->addChild(effect);
        fixture.step();
        EXPECT_EQ(effect->sprite->getBlendFunc() == engine::BlendFunc::ADDITIVE, additive);
        // A streak effect has no single sprite; asking for additive is harmless.
        KolEffect* streaks = KolEffect::create(1, Vec2(200, 300), additive);
        layer->addChild(streaks);
        fixture.step(3);
        EXPECT_EQ(streaks->getParent(), layer);
    }
}

}  // namespace
