/*
 * Floats a balloon upward and settles how it ends: counted for the mission or popped on an enemy.
 * Creation builds the swaying sprite and its hit box; after that an update stores the position,
 * moves the sprite, compares the director's script step with the two phases and then tests the
 * enemies. Being counted only sets a flag, which the next update turns into removal, while a pop
 * removes the balloon at once. Director, enemies, sounds and effect layer are reached through the
 * scene two parents up.
 */
#include "battle/weapons/Balloons.h"

#include <new>
#include <string>

#include "KolTools.h"
#include "actions/Actions.h"
#include "battle/enemies/KolEnemyBase.h"
#include "battle/levels/KolEnemyManager.h"
#include "battle/scene/BattleGlobals.h"
#include "battle/scene/KolGameScene.h"
#include "battle/weapons/KolEffectManager.h"
#include "scene/Sprite.h"

using namespace engine;

namespace Vantor {

namespace {

// The director's script step while the balloon phase runs, and once it has
// ended.
const int kBalloonPhase = 1;
const int kPhaseOver = 2;
const float kTopOfScreen = 820.0f;

// Null while the prop has no parent or when its grandparent is another kind of node; the balloon
// then still rises, but is neither counted nor popped.
KolGameScene* sceneOf(const Node* prop) {
    Node* layer = prop->getParent();
    return layer ? dynamic_cast<KolGameScene*>(layer->getParent()) : nullptr;
}

}  // namespace

Balloons* Balloons::create(int subtype, const Vec2& position) {
    auto* balloon = new (std::nothrow) Balloons();
    if (balloon && balloon->init(subtype, position)) {
        balloon->autorelease();
        return balloon;
    }
    delete balloon;
    return nullptr;
}

Balloons::~Balloons() = default;

bool Balloons::init(int type, const Vec2& position) {
    if (!Node::init()) return false;
    removePending = false;
    subtype = type;
    cachedPosition = position;
    riseSpeed = engine::random(1.0f, 3.0f);

    sprite = Sprite::create("vekballoon_0" + std::to_string(subtype) + ".png");
    if (!sprite) return false;
    addChild(sprite);
    sprite->setPosition(position);
    sprite->setAnchorPoint(Vec2(0.5f, 0.6f));
    sprite->setScale(0.4f);

    const float swayLeft = engine::random(0.25f, 0.45f);
    const float swayRight = engine::random(0.25f, 0.45f);
    const float tilt = static_cast<float>(engine::random(8, 15));
    // RotateTo takes absolute angles, so the sway stays between -tilt and tilt, 8 to 15 degrees
    // each way, however long it repeats.
    sprite->runAction(
        RepeatForever::create(Sequence::create(EaseSineInOut::create(RotateTo::create(swayLeft, -tilt)),
                                               EaseSineInOut::create(RotateTo::create(swayRight, tilt)))));

    // A scale of 0.7 gives a box of 49 by 70 points, although the sprite takes 0.3 seconds to grow
    // from 0.4.
    const float scale = engine::random(0.6f, 0.8f);
    sprite->runAction(ScaleTo::create(0.3f, scale));
    // The box of the grown balloon from the start.
    hitSize = Size(70.0f * scale, 100.0f * scale);
    scheduleUpdate();
    return true;
}

void Balloons::onEnter() {
    KolPropBase::onEnter();
}

void Balloons::update(float /*dt*/) {
    // Returning here keeps a flagged balloon from being counted a second time.
    if (removePending) {
        thisRemove();
        return;
    }
    // Stored before the move, so the contact test below runs one step behind the sprite, by 1 to 3
    // points.
    cachedPosition = sprite->getPosition();
    sprite->setPositionY(sprite->getPositionY() + riseSpeed);

    KolGameScene* scene = sceneOf(this);
    KolEnemyManager* director = scene ? scene->enemyManager : nullptr;
    if (director) {
        if (director->scriptStep == kBalloonPhase && sprite->getPositionY() >= kTopOfScreen) {
            removePending = true;
            ++RWMB_numOfShouJi;
            const int pick = engine::random(1, 3);
            scene->playEffectSound("qom_audio/Sfx/acquireBalloon" + std::to_string(pick) + ".ogg", false);
        } else if (director->scriptStep == kPhaseOver) {
            // The phase has ended: every balloon still in the air counts.
            removePending = true;
            ++RWMB_numOfShouJi;
        }
    }
    // A balloon counted in this frame may still pop; it keeps its count.
    Collision();
}

bool Balloons::Collision() {
    if (playerHp <= 0) return false;
    KolGameScene* scene = sceneOf(this);
    if (!scene || !scene->enemyManager) return false;
    for (KolEnemyBase* enemy : scene->enemyManager->enemies) {
        // Dying or not: the balloon pops on whatever it touches.
        if (!KolTools::isCollsionWithRect(cachedPosition, hitSize, enemy->cachedPosition, enemy->hitSize)) continue;
        // Half of the full points, not of the remaining ones: with maxHp 200, an enemy at 150
        // drops to 50 and one at 80 to -20.
        enemy->hp -= enemy->maxHp / 2.0f;

        if (scene->effectManager) {
            Sprite* pop = Sprite::create("vek_boss4_effect_0.png");
            if (pop) {
                pop->setScale(engine::random(0.7f, 1.0f));
                pop->setPosition(cachedPosition);
                scene->effectManager->addChild(pop, 999);
                KolTools::createSpriteAnimation(pop, "vek_boss4_effect_0.png", 6, 1, 0.05f);
                pop->runAction(Sequence::create(DelayTime::create(0.3f),
                                                CallFuncN::create([](Node* n) { n->removeFromParent(true); })));
            }
        }
        scene->playEffectSound("qom_audio/Sfx/ballonBomb.ogg", false);
        // The removal may drop the last reference, so no member is touched after it.
        thisRemove();
        return true;
    }
    return false;
}

void Balloons::thisRemove() {
    KolPropBase::thisRemove();
}

}  // namespace Vantor
