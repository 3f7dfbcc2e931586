/*
 * Prepares a special bullet for the init of its kind: initCommon fills the flight state and adds
 * the picture, growIn starts the opening animation on the node itself, and bulletLayer finds the
 * layer that holds the bullets.
 */
#include "battle/enemies/KolSpecialEnemyBullet.h"

#include <cmath>

#include "KolTools.h"
#include "actions/Actions.h"
#include "battle/enemies/KolEnemyBulletManager.h"
#include "battle/scene/BattleGlobals.h"
#include "battle/scene/KolGameScene.h"
#include "battle/scene/KolGameUiLayer.h"
#include "battle/scene/KolPlayerLayer.h"
#include "scene/Sprite.h"

using namespace engine;

namespace Vantor {

Sprite* KolSpecialEnemyBullet::initCommon(const std::string& image, const Vec2& position, float angle, float speedStart,
                                          float speedEnd, float param, bool animate, int frames, int ownerSerial) {
    isAlive = true;
    ownerDead = false;
    speedNow = speedStart;
    speedTarget = speedEnd;
    this->param = param;
    this->ownerSerial = ownerSerial;

    Sprite* sprite = Sprite::create(image);
    if (!sprite) {
        ENGINE_LOG_WARN("enemy bullet: no image \"%s\"", image.c_str());
        // The node is still unplaced and has no picture at this point; the null return is the
        // caller's sign to give up.
        return nullptr;
    }
    setPosition(position);
    setRotation(angle);
    addChild(sprite);
    hitSize = sprite->getContentSize();

    // From 2.0 to 6.5 the step is 4.5 / 45 = 0.1 per update; a bullet that slows down gets a
    // negative step.
    acceleration = (speedEnd - speedStart) / static_cast<float>(kRampFrames);
    frameCount = 0;
    if (animate) KolTools::createSpriteAnimation(sprite, image, frames, -1, 0.1f);
    return sprite;
}

void KolSpecialEnemyBullet::growIn(bool spin, bool pulse) {
    if (spin && !pulse) {
        runAction(RepeatForever::create(RotateBy::create(1.0f, -360.0f)));
        return;
    }
    setScale(0.5f);
    runAction(Sequence::create(ScaleTo::create(0.3f, 1.0f),
                               CallFunc::create([this, spin, pulse] { startSpinOrPulse(spin, pulse); })));
}

KolEnemyBulletManager* KolSpecialEnemyBullet::bulletLayer() const {
    // A bullet has no parent until it is added, so the scene's layer stands in then.
    if (auto* layer = dynamic_cast<KolEnemyBulletManager*>(getParent())) return layer;
    KolGameScene* scene = battleScene();
    return scene ? scene->enemyBulletManager : nullptr;
}

}  // namespace Vantor
