// Hazards and explosion blasts: placement, fall, throw, warning, the hero
// tests and the end of each kind.
#include "battle/weapons/QOM_props.h"

#include <cmath>
#include <new>

#include "KolTools.h"
#include "actions/ActionEase.h"
#include "actions/Actions.h"
#include "armature/Armature.h"
#include "battle/enemies/KolEnemyBulletManager.h"
#include "battle/scene/BattleGlobals.h"
#include "battle/scene/KolGameScene.h"
#include "battle/scene/KolGameUiLayer.h"
#include "battle/scene/KolPlayerLayer.h"
#include "scene/Sprite.h"

using engine::Armature;
using engine::CallFunc;
using engine::DelayTime;
using engine::FadeIn;
using engine::FadeOut;
using engine::MovementEventType;
using engine::RepeatForever;
using engine::RotateBy;
using engine::ScaleTo;
using engine::Sequence;
using engine::Size;
using engine::Sprite;
using engine::Vec2;

namespace Vantor {

namespace {

constexpr const char* kExplosionFrame0 = "KolEffect/Kol_Tx_3_0.png";

// Returns null for every subtype that is not a blast, so init and onHazardMovementEnd also use it
// as the test for one.
const char* blastArmature(int subtype) {
    switch (subtype) {
        case 10:
            return "baozha2";
        case 11:
            return "baozha3";
        case 12:
            return "baozha4";
        default:
            return nullptr;
    }
}

}  // namespace

QOM_props* QOM_props::create(int subtype, const Vec2& position) {
    auto* prop = new (std::nothrow) QOM_props();
    if (prop && prop->init(subtype, position)) {
        prop->autorelease();
        return prop;
    }
    delete prop;
    return nullptr;
}

// Only a blast is placed at the given position; the missile keeps just its x, and the obstacle and
// the bomb choose their own place. An unknown subtype is refused before anything is built, so the
// default case below has a real armature name.
bool QOM_props::init(int subtype_, const Vec2& position) {
    if (subtype_ != 1 && subtype_ != 2 && subtype_ != 4 && !blastArmature(subtype_)) {
        ENGINE_LOG_WARN("QOM_props: no hazard of subtype %d; nothing created", subtype_);
        return false;
    }
    if (!KolPropBase::init()) return false;
    removePending = false;
    subtype = subtype_;
    triggered = 0;
    launchX = position.x;

    switch (subtype) {
        case 1:
            crosswise = engine::random(0, 1);
            armature = Armature::create("daoju1");
            armature->getAnimation()->play("daoju1_1");
            // hitSize does not turn with the armature, so the turned obstacle gets width and
            // height swapped by hand. The start x lies in 140 to 340 across the screen and in 90
            // to 390 along it.
            if (crosswise == 0) {
                hitSize = Size(122, 56);
                armature->setPosition(Vec2(240.0f + engine::random(-100, 100), 850));
            } else {
                hitSize = Size(56, 122);
                armature->setRotation(90.0f);
                armature->setPosition(Vec2(240.0f + engine::random(-150, 150), 850));
            }
            break;
        case 2:
            // The bomb gets no position here: its target is the hero, who can be found only once
            // the prop has a parent, so the first update places it.
            shadowArmature = Armature::create("daoju2");
            shadowArmature->getAnimation()->play("daoju2_1");
            shadowArmature->setScale(2.0f);
            addChild(shadowArmature, -2);
            armature = Armature::create("daoju2");
            armature->getAnimation()->play("daoju2_2");
            armature->setScale(2.5f);
            armature->getAnimation()->setFrameEventCallFunc(
                [this](engine::Bone* bone, const std::string& name, int origin, int current) {
                    onBombFrameEvent(bone, name, origin, current);
                });
            break;
        case 4:
            warningLine = Sprite::create("daoDanLine.png");
            if (warningLine) {
                warningLine->setPosition(Vec2(launchX, 400));
                addChild(warningLine, -1);
                // One blink lasts 0.5 s (0.1 + 0.1 + 0.1 + 0.2), so four fit into the 2 s of
                // warning.
                warningLine->runAction(RepeatForever::create(Sequence::create(
                    FadeIn::create(0.1f), DelayTime::create(0.1f), FadeOut::create(0.1f), DelayTime::create(0.2f))));
            }
            runAction(Sequence::create(DelayTime::create(2.0f), CallFunc::create([this] { onMissileWarningEnd(); })));
            break;
        default:
            armature = Armature::create(blastArmature(subtype));
            armature->getAnimation()->playWithIndex(0);
            armature->setPosition(position);
            break;
    }
    scheduleUpdate();
    if (armature) {
        addChild(armature);
        armature->getAnimation()->setMovementEventCallFunc(
            [this](Armature* a, MovementEventType type, const std::string& id) { onHazardMovementEnd(a, type, id); });
    }
    return true;
}

void QOM_props::onEnter() {
    KolPropBase::onEnter();
}

// Climbs from the prop to its layer to the scene. The result is null before the prop is added to a
// layer or when the layer's parent is another kind of node, so callers must check it.
KolGameScene* QOM_props::layerScene() const {
    Node* layer = getParent();
    return layer ? dynamic_cast<KolGameScene*>(layer->getParent()) : nullptr;
}

void QOM_props::update(float) {
    // The flag is acted on at the start of a frame. Steps and call-backs only set it, so the prop
    // is not removed in the middle of its own action or animation event.
    if (removePending) {
        thisRemove();
        return;
    }
    // Taken before the switch moves anything, so the obstacle's contact test uses the spot before
    // this frame's step. The bomb needs the refresh too, as onBombDamage measures from it.
    if (subtype != 4 && armature) cachedPosition = armature->getPosition();

    KolGameScene* scene = layerScene();
    KolPlayerLayer* hero = scene ? scene->playerLayer : nullptr;
    // Outside a battle nothing is aimed at or hurt; the pieces still fall,
    // play and end.
    Vec2 heroAt = hero ? hero->heroPosition : Vec2(240, 400);

    switch (subtype) {
        case 1: {
            armature->setPositionY(armature->getPositionY() - 2.0f);
            float y = armature->getPositionY();
            // An opened obstacle standing along the screen reaches about 152 above its centre, so
            // it must sink to -150 before it is out of sight; an unopened one may go at -30.
            if (y <= (triggered ? -150.0f : -30.0f)) removePending = true;
            // The obstacle along the screen opens from further away, because its opened box
            // reaches about 152 up and down, against 28 for the one across.
            float reach = crosswise == 0 ? 40.0f : 150.0f;
            if (!triggered && hero && playerHp > 0 && std::fabs(y - heroAt.y) < reach) {
                armature->getAnimation()->play("daoju1_2");
                // Lets the obstacle open only once; onHazardMovementEnd takes over when daoju1_2
                // has played.
                triggered = 1;
            }
            Collision();
            break;
        }
        case 2: {
            // The first update sets the whole throw going; later ones only refresh cachedPosition.
            if (triggered) break;
            triggered = 1;
            shadowArmature->setPosition(heroAt);
            shadowArmature->runAction(ScaleTo::create(0.3f, 0.7f));
            // The aim is fixed here. The damage test comes 1.85 s later (0.8 wait, 0.8 flight,
            // 0.25 explosion), which gives the hero time to move away.
            Vec2 target = shadowArmature->getPosition();
            bool fromLeft = engine::random(1, 2) == 1;
            armature->setPosition(Vec2(fromLeft ? -200.0f : 640.0f, target.y));
            armature->runAction(
                Sequence::create(DelayTime::create(0.8f), RotateBy::create(0.8f, fromLeft ? 360.0f : -360.0f)));
            // Runs beside the spin above: both wait 0.8 s and then take 0.8 s, so the bomb
            // finishes one full turn as it lands. The call comes last in the sequence, so
            // onBombLanded finds the armature on the target.
            armature->runAction(Sequence::create(
                DelayTime::create(0.8f),
                engine::Spawn::create(engine::EaseSineInOut::create(engine::JumpTo::create(0.8f, target, 120.0f, 1)),
                                      ScaleTo::create(0.8f, 0.6f)),
                CallFunc::create([this] { onBombLanded(); })));
            break;
        }
        case 4:
            // Set by onMissileWarningEnd. Equal start and end speeds keep the missile at a steady
            // 8, and the prop ends even when there is no scene to fire in.
            if (triggered == 1) {
                if (scene && scene->enemyBulletManager) {
                    EnemyShot missile;
                    missile.image = "daoDan.png";
                    missile.position = Vec2(launchX, 799);
                    missile.speedStart = missile.speedEnd = 8.0f;
                    scene->enemyBulletManager->createEnemyBullet(missile);
                }
                removePending = true;
            }
            break;
        default:
            break;
    }
}

// Contact does not remove the obstacle, so it falls on and can hit again. A dead hero or a missing
// scene counts as no contact.
bool QOM_props::Collision() {
    KolGameScene* scene = layerScene();
    if (!scene || !scene->playerLayer || playerHp <= 0) return false;
    KolPlayerLayer* hero = scene->playerLayer;
    if (!KolTools::isCollsionWithRect(cachedPosition, hitSize, hero->heroPosition, hero->hitBoxSize)) return false;
    if (scene->uiLayer) scene->uiLayer->playerBeiGongJi();
    return true;
}

void QOM_props::onHazardMovementEnd(Armature*, MovementEventType type, const std::string& movementID) {
    if (subtype == 1) {
        if (type == MovementEventType::COMPLETE && movementID == "daoju1_2") {
            armature->getAnimation()->play("daoju1_3");
            // The box grows from 122 to 305 along the obstacle's length only when the opening
            // movement has finished, not when it starts.
            hitSize = crosswise == 0 ? Size(305, 56) : Size(56, 305);
        }
    } else if (blastArmature(subtype)) {
        // A blast plays once; should its movement loop, its first pass still
        // ends it, so a blast never stays on the field.
        if (type == MovementEventType::COMPLETE || type == MovementEventType::LOOP_COMPLETE) removePending = true;
    }
}

// The blast is a child of the prop, not of the armature, so it shows even after onBombLanded has
// hidden the armature. It goes when the prop goes, which is why both callers wait 0.25 s before
// the end.
void QOM_props::showExplosion() {
    Sprite* blast = Sprite::create(kExplosionFrame0);
    if (!blast) return;
    blast->setScale(0.6f);
    blast->setPosition(armature->getPosition());
    addChild(blast);
    KolTools::createSpriteAnimation(blast, kExplosionFrame0, 5, 1, 0.05f);
}

// Ends the bomb from its own animation and makes no damage test; that belongs to the path through
// onBombLanded.
void QOM_props::onBombFrameEvent(engine::Bone*, const std::string& eventName, int, int) {
    if (eventName != "bombNow") return;
    if (KolGameScene* scene = layerScene()) scene->screenShake(6);
    showExplosion();
    runAction(Sequence::create(DelayTime::create(0.25f), CallFunc::create([this] { onHazardRemove(); })));
}

void QOM_props::onHazardRemove() {
    removePending = true;
}

void QOM_props::onBombLanded() {
    shadowArmature->setVisible(false);
    armature->setVisible(false);
    if (KolGameScene* scene = layerScene()) scene->screenShake(6);
    showExplosion();
    runAction(Sequence::create(DelayTime::create(0.25f), CallFunc::create([this] { onBombDamage(); })));
}

void QOM_props::onBombDamage() {
    // Set first, so the bomb ends even when a check below returns early.
    removePending = true;
    KolGameScene* scene = layerScene();
    if (!scene || !scene->playerLayer || !scene->uiLayer || playerHp <= 0) return;
    // Measured from the landing spot to where the hero is now: an offset of (60, 50) is about 78
    // away and hurts, (60, 60) is about 85 away and does not.
    if (KolTools::getDistanceOfTwoPoint(scene->playerLayer->heroPosition, cachedPosition) < 80.0f) {
        scene->uiLayer->playerBeiGongJi();
    }
}

void QOM_props::onMissileWarningEnd() {
    if (warningLine) {
        // The blink repeats for ever, so it must stop first or it would go on changing the opacity
        // during the fade.
        warningLine->stopAllActions();
        warningLine->runAction(FadeOut::create(0.1f));
    }
    triggered = 1;
}

void QOM_props::thisRemove() {
    KolPropBase::thisRemove();
}

}  // namespace Vantor
