// The hero's ultimate, on the hero layer: the big form that stands in for the
// hero from the HUD's transformation to its change back, and the beam, which
// every frame stops at the nearest enemy above the hero in its column and
// wears that enemy down. The HUD times all of it.
#include <cmath>
#include <cstdio>
#include <string>

#include "KolTools.h"
#include "actions/Actions.h"
#include "armature/Armature.h"
#include "battle/enemies/KolEnemyBase.h"
#include "battle/levels/KolEnemyManager.h"
#include "battle/scene/BattleGlobals.h"
#include "battle/scene/KolGameScene.h"
#include "battle/scene/KolPlayerLayer.h"
#include "scene/Sprite.h"

using namespace engine;

namespace Vantor {

namespace {

constexpr const char* kBigForm = "_changeBigArmature";
constexpr const char* kBeam = "_jiGuang";
constexpr const char* kShootEffect = "_shootEffect";

// The beam picture is drawn for this full length.
constexpr float kBeamLength = 800.0f;
// Added to an enemy's box width to give the beam's column.
constexpr float kBeamWidth = 83.0f;
// Frames between two hit sparks while the beam hits something.
constexpr int kSparkInterval = 10;
constexpr float kSparkLife = 0.2f;

// Heroes 1 and 4 share kind 1, 2 and 5 kind 2, 3 and 6 kind 3: the id mod
// 3 with 0 read as 3, as the HUD's transformation picks it, so an id outside
// 1 to 6 (a damaged store) still names animations and frames that exist.
int ultimateKind() {
    const int kind = ((currentPlayerID % 3) + 3) % 3;
    return kind == 0 ? 3 : kind;
}

std::string numbered(const char* pattern, int n) {
    char name[64];
    std::snprintf(name, sizeof name, pattern, n);
    return name;
}

void removeAllNamed(Node* parent, const char* name) {
    while (Node* child = parent->getChildByName(name)) child->removeFromParent(true);
}

}  // namespace

void KolPlayerLayer::changePlayerTexture() {
    const int k = ultimateKind();
    // The hero's children (dash flame, shield and magnet marks) hide with it.
    if (heroArmature) heroArmature->setVisible(false);

    Armature* bigForm = Armature::create(numbered("Role_%d", k + 3));
    addChild(bigForm, 0);
    bigForm->getAnimation()->playWithIndex(0);
    bigForm->setName(kBigForm);

    const std::string beamImage = numbered("dazho%d_0.png", k);
    Sprite* beam = Sprite::create(beamImage);
    KolTools::createSpriteAnimation(beam, beamImage, 3, -1, 0.05f);
    // It grows upward from the hero.
    beam->setAnchorPoint(Vec2(0.5f, 0.0f));
    addChild(beam, -100);
    beam->setName(kBeam);

    Armature* shootEffect = Armature::create("Dazhao_texture");
    addChild(shootEffect, -1);
    shootEffect->setScale(0.8f);
    shootEffect->getAnimation()->playWithIndex(k);
    shootEffect->setName(kShootEffect);

    bigForm->setPosition(heroPosition);
    beam->setPosition(heroPosition);
    shootEffect->setPosition(heroPosition + Vec2(0.0f, 50.0f));
}

void KolPlayerLayer::daZhaoIng() {
    // The big form follows the hidden hero, which the finger still drags.
    if (Node* bigForm = getChildByName(kBigForm)) bigForm->setPosition(heroPosition);
    Node* beamNode = getChildByName(kBeam);
    if (beamNode) beamNode->setPosition(heroPosition);
    if (Node* shootEffect = getChildByName(kShootEffect)) shootEffect->setPosition(heroPosition + Vec2(0.0f, 50.0f));

    float beam = kBeamLength;
    KolGameScene* scene = battle();
    KolEnemyManager* director = scene ? scene->enemyManager : nullptr;
    if (director) {
        // In list order: a farther enemy met first shortens the beam and is
        // hit, then a nearer one shortens it further and is hit too.
        for (KolEnemyBase* enemy : director->enemies) {
            const Vec2& at = enemy->cachedPosition;
            if (!(at.y > heroPosition.y)) continue;
            if (!(std::fabs(at.x - heroPosition.x) < (enemy->hitSize.width + kBeamWidth) / 2.0f)) continue;
            if (!(enemy->hp > 0.0f)) continue;
            // From the hero to the lower edge of the enemy's box.
            const float d = std::fabs(at.y - heroPosition.y - enemy->hitSize.height / 2.0f);
            if (d < beam) {
                beam = d;
                enemy->hp -= npcHpRate;
                if (beamHitTimer <= 0) beamHitTimer = kSparkInterval;
            }
        }
    }

    if (beamHitTimer == kSparkInterval) {
        const std::string sparkImage = numbered("dazhao%d_hit_0.png", ultimateKind());
        Sprite* spark = Sprite::create(sparkImage);
        KolTools::createSpriteAnimation(spark, sparkImage, 4, -1, 0.05f);
        spark->setPosition(heroPosition + Vec2(0.0f, beam));
        addChild(spark, -100);
        runAction(Sequence::create(DelayTime::create(kSparkLife),
                                   CallFunc::create([spark] { spark->removeFromParent(true); })));
    }

    if (beamNode) beamNode->setScaleY(beam / kBeamLength);
}

void KolPlayerLayer::removeDaZhao() {
    if (heroArmature) heroArmature->setVisible(true);
    removeAllNamed(this, kBigForm);
    removeAllNamed(this, kBeam);
    removeAllNamed(this, kShootEffect);
}

}  // namespace Vantor
