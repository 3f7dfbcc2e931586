// The battle-effect layer's factory, the debris burst and the free-standing
// streak, flash and spark effects.
#include "battle/weapons/KolEffectManager.h"

#include <cmath>
#include <cstdio>

#include "KolTools.h"
#include "actions/Actions.h"
#include "scene/Sprite.h"

using engine::CallFunc;
using engine::DelayTime;
using engine::FadeOut;
using engine::MoveBy;
using engine::RepeatForever;
using engine::RotateBy;
using engine::Sequence;
using engine::Sprite;
using engine::Vec2;

namespace Vantor {

namespace {

constexpr float kDegToRad = 0.017453292f;

// Takes an effect off its layer's list (when it is there) and out of the
// scene graph. The list may hold the last reference, so the effect keeps one
// of its own until it is detached.
void removeEffect(EffectBase* effect) {
    effect->retain();
    // The layer is found through the parent, so this has to come before the detaching, after which
    // getParent gives null. An effect under another kind of node skips the list.
    if (auto* layer = dynamic_cast<KolEffectManager*>(effect->getParent())) layer->effects.eraseObject(effect);
    effect->removeFromParentAndCleanup(true);
    effect->release();
}

}  // namespace

void KolEffectManager::createEffcet(int kind, int unused, const Vec2& position) {
    (void)unused;
    if (kind != kEffectDebris) return;
    Qom_Effect_zhuanKuai* burst = Qom_Effect_zhuanKuai::create(position);
    if (!burst) return;
    addChild(burst);
    // The burst arrives autoreleased; from here both the child list and `effects` hold a
    // reference, and the burst's own removal gives both up.
    effects.pushBack(burst);
}

// ---------------------------------------------------------------- debris

Qom_Effect_zhuanKuai* Qom_Effect_zhuanKuai::create(const Vec2& position) {
    auto* effect = new (std::nothrow) Qom_Effect_zhuanKuai();
    if (effect && effect->init(position)) {
        effect->autorelease();
        return effect;
    }
    delete effect;
    return nullptr;
}

// Fills four lists in parallel, one entry per piece at the same index, which update relies on.
// Each piece draws a direction in whole degrees, a speed of 5 to 10 points a frame and a spin of
// one turn in 0.3 to 1.0 seconds.
bool Qom_Effect_zhuanKuai::init(const Vec2& position) {
    if (!EffectBase::init()) return false;
    fadedCount = 0;
    extraFall = 0.0f;
    pieceAngles.reserve(kPieceCount);
    pieceSpeeds.reserve(kPieceCount);
    pieceStopped.reserve(kPieceCount);
    for (int i = 1; i <= kPieceCount; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "xiaoguai5_%d.png", i);
        Sprite* piece = Sprite::create(name);
        if (!piece) piece = Sprite::create();  // keeps the ten lists in step
        addChild(piece);
        piece->setPosition(position);
        pieces.pushBack(piece);
        pieceAngles.push_back(static_cast<float>(engine::random(0, 360)));
        pieceSpeeds.push_back(static_cast<float>(engine::random(5, 10)));
        piece->runAction(RepeatForever::create(RotateBy::create(engine::random(0.3f, 1.0f), 360.0f)));
        pieceStopped.push_back(false);
    }
    scheduleUpdate();
    return true;
}

void Qom_Effect_zhuanKuai::onEnter() {
    EffectBase::onEnter();
}

// Moves each piece outward, slows it by 0.3 a frame and starts its fade once the speed is no
// longer above zero. A piece starting at 5 has 0.2 left after 16 frames, makes its 17th move with
// that and falls to -0.1; in the 18th frame it is stopped and begins to fade.
void Qom_Effect_zhuanKuai::update(float) {
    for (int i = 0; i < kPieceCount && i < static_cast<int>(pieces.size()); ++i) {
        Sprite* piece = pieces.at(i);
        float rad = pieceAngles[i] * kDegToRad;
        Vec2 p = piece->getPosition();
        // The minus on the cosine mirrors the angles: 0 flies left, 90 up, 180 right and 270 down.
        piece->setPosition(Vec2(p.x - std::cos(rad) * pieceSpeeds[i], p.y + std::sin(rad) * pieceSpeeds[i]));
        if (pieceSpeeds[i] > 0.0f) {
            pieceSpeeds[i] -= 0.3f;
        } else if (!pieceStopped[i]) {
            pieceStopped[i] = true;
            pieceSpeeds[i] = 0.0f;
            piece->runAction(Sequence::create(FadeOut::create(0.2f), CallFunc::create([this] { onPieceFaded(); })));
        } else {
            // Each stopped piece adds to the one shared value, so with three stopped it grows by
            // 0.9 a frame and pulls the still flying pieces down as well.
            extraFall += 0.3f;
        }
        piece->setPositionY(piece->getPositionY() - (2.0f + extraFall));
    }
}

void Qom_Effect_zhuanKuai::onPieceFaded() {
    ++fadedCount;
    // True at the tenth fade, so the burst lasts until its slowest piece is gone.
    if (fadedCount > kPieceCount - 1) thisRemove();
}

void Qom_Effect_zhuanKuai::thisRemove() {
    if (removed_) return;
    removed_ = true;
    removeEffect(this);
}

// ---------------------------------------------------------------- KolEffect

KolEffect* KolEffect::create(int kind, const Vec2& position, bool additive) {
    auto* effect = new (std::nothrow) KolEffect();
    if (effect && effect->init(kind, position, additive)) {
        effect->autorelease();
        return effect;
    }
    delete effect;
    return nullptr;
}

// Rotation and travel are given separately and have to agree: 0 goes with travel to the right, -90
// with travel up.
void KolEffect::addStreak(float rotation, const Vec2& travel, bool endsEffect) {
    Sprite* streak = Sprite::create("KolEffect/Kol_Tx_1_0.png");
    if (!streak) {
        // Without the picture there is no move to end the effect, so a timer of the same length,
        // 0.05 plus 0.5 seconds, does it.
        if (endsEffect) removeAfter(0.55f);
        return;
    }
    addChild(streak);
    streak->setPosition(position);
    streak->setRotation(rotation);
    KolTools::createSpriteAnimation(streak, "KolEffect/Kol_Tx_1_0.png", 4, -1, 0.1f);
    if (endsEffect) {
        streak->runAction(Sequence::create(DelayTime::create(0.05f), MoveBy::create(0.5f, travel),
                                           CallFunc::create([this] { thisRemove(); })));
    } else {
        streak->runAction(Sequence::create(DelayTime::create(0.05f), MoveBy::create(0.5f, travel)));
    }
}

void KolEffect::removeAfter(float seconds) {
    // Runs on the effect itself rather than on the sprite, so the effect ends on time even if its
    // picture failed to load.
    runAction(Sequence::create(DelayTime::create(seconds), CallFunc::create([this] { thisRemove(); })));
}

bool KolEffect::init(int kind_, const Vec2& position_, bool additive_) {
    if (!EffectBase::init()) return false;
    kind = kind_;
    position = position_;
    additive = additive_;
    blend = engine::BlendFunc::ADDITIVE;

    // The first streak of kinds 1-3 ends the effect when its move ends.
    switch (kind) {
        case 1:
            addStreak(-90.0f, Vec2(0, 700), true);
            addStreak(90.0f, Vec2(0, -700), false);
            break;
        case 2:
            addStreak(0.0f, Vec2(700, 0), true);
            addStreak(180.0f, Vec2(-700, 0), false);
            break;
        case 3:
            addStreak(0.0f, Vec2(700, 0), true);
            addStreak(180.0f, Vec2(-700, 0), false);
            addStreak(-90.0f, Vec2(0, 700), false);
            addStreak(90.0f, Vec2(0, -700), false);
            break;
        case 4:
            sprite = Sprite::create("KolEffect/Kol_Tx_3_0.png");
            if (sprite) {
                addChild(sprite);
                sprite->setPosition(position);
                KolTools::createSpriteAnimation(sprite, "KolEffect/Kol_Tx_3_0.png", 5, -1, 0.05f);
            }
            // One pass of the animation: 5 frames of 0.05 seconds. Kinds 5 and 101 follow the same
            // rule, with 6 times 0.1 and 6 times 0.02.
            removeAfter(0.25f);
            break;
        case 5:
            sprite = Sprite::create("KolEffect/Kol_Tx_2_0.png");
            if (sprite) {
                addChild(sprite);
                sprite->setPosition(position);
                sprite->setScale(1.5f);
                KolTools::createSpriteAnimation(sprite, "KolEffect/Kol_Tx_2_0.png", 6, -1, 0.1f);
            }
            removeAfter(0.6f);
            break;
        case 101: {
            sprite = Sprite::create("KolEffect/Hit00.png");
            if (sprite) {
                addChild(sprite);
                float s = engine::random(0.6f, 0.8f);
                sprite->setScale(s);
                // About half of the sparks are mirrored by the negative scale, which together with
                // the shift of up to 5 points makes repeated hits look different.
                if (engine::random(1, 2) == 1) sprite->setScaleX(-s);
                sprite->setPosition(position + Vec2(0, static_cast<float>(engine::random(-5, 5))));
                KolTools::createSpriteAnimation(sprite, "KolEffect/Hit00.png", 6, 1, 0.02f);
            }
            removeAfter(0.12f);
            break;
        }
        default:
            break;
    }
    return true;
}

void KolEffect::onEnter() {
    EffectBase::onEnter();
    scheduleUpdate();
}

// Without additive blending the first call unschedules itself. With it the blend is set again each
// frame; `sprite` stays null for kinds 1 to 3, so the streaks are not affected.
void KolEffect::update(float) {
    if (!additive) {
        unscheduleUpdate();
        return;
    }
    if (sprite) sprite->setBlendFunc(blend);
}

void KolEffect::thisRemove() {
    if (removed_) return;
    removed_ = true;
    removeEffect(this);
}

}  // namespace Vantor
