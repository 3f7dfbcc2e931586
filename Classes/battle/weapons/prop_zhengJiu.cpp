/*
 * Sinks a creature down the screen, fills or drains its ring by the hero's distance, and hands
 * over to a second armature on the HUD once the ring is full. Movement-end callbacks carry the
 * creature from its entry movement to its staying one, and remove the prop when the freeing
 * movement ends. The prop and the HUD armature can go in either order, so the prop retains that
 * armature and its destructor takes the callback off.
 */
#include "battle/weapons/prop_zhengJiu.h"

#include <new>
#include <string>

#include "KolTools.h"
#include "armature/Armature.h"
#include "battle/scene/BattleGlobals.h"
#include "battle/scene/KolGameScene.h"
#include "battle/scene/KolGameUiLayer.h"
#include "battle/scene/KolPlayerLayer.h"
#include "scene/ProgressTimer.h"
#include "scene/Sprite.h"

using namespace engine;

namespace Vantor {

namespace {

// Measured from the hero's position to the creature's, with exactly 180 still in range.
const float kRescueRange = 180.0f;
const int kRingTag = 1;

// Expects the prop to sit in a layer that is a direct child of the battle scene; gives null while
// the prop has no parent or the layer's parent is another kind of node.
KolGameScene* sceneOf(const Node* prop) {
    Node* layer = prop->getParent();
    return layer ? dynamic_cast<KolGameScene*>(layer->getParent()) : nullptr;
}

}  // namespace

prop_zhengJiu* prop_zhengJiu::create(int subtype, const Vec2& position) {
    auto* prop = new (std::nothrow) prop_zhengJiu();
    if (prop && prop->init(subtype, position)) {
        prop->autorelease();
        return prop;
    }
    delete prop;
    return nullptr;
}

// Reached with freedArmature set when the prop goes before the freeing movement ends. The callback
// holds a bare pointer to the prop, so it is cleared before the reference taken in rescue is given
// back.
prop_zhengJiu::~prop_zhengJiu() {
    if (freedArmature) {
        freedArmature->getAnimation()->setMovementEventCallFunc(nullptr);
        freedArmature->release();
    }
}

std::string prop_zhengJiu::movementName(int number) {
    return "vekrescue_0" + std::to_string(number);
}

bool prop_zhengJiu::init(int type, const Vec2& position) {
    if (!Node::init()) return false;
    if (type < 1 || type > 3) {
        ENGINE_LOG_WARN("prop_zhengJiu: no rescue creature of subtype %d (1 to 3), none created", type);
        return false;
    }
    kind = type;
    subtype = type;
    hitSize = Size(50, 50);
    rescued = false;
    heroInside = false;
    fillPercent = 0.0f;

    armature = Armature::create("vekrescue");
    // Each kind owns four movements in a row: waiting, entry, staying and freeing. Kind 2 has
    // indices 4, 5, 6 and 7, whose names end in 05 to 08.
    armature->getAnimation()->playWithIndex(4 * (kind - 1));
    armature->setPosition(Vec2(static_cast<float>(engine::random(120, 360)), position.y));
    addChild(armature);
    armature->getAnimation()->setMovementEventCallFunc(
        [this](Armature*, MovementEventType type, const std::string& movement) {
            if (type == MovementEventType::COMPLETE) onRescueMovementEvent(movement);
        });

    ringTimer = ProgressTimer::create(Sprite::create("vekrescue_01.png"));
    if (!ringTimer) return false;
    ringTimer->setType(ProgressTimer::Type::RADIAL);
    ringTimer->setMidpoint(Vec2(0.5f, 0.5f));
    ringTimer->setAnchorPoint(Vec2(0.5f, 0.5f));
    ringTimer->setPosition(armature->getPosition());
    addChild(ringTimer, 1, kRingTag);
    ringTimer->setPercentage(0.0f);

    scheduleUpdate();
    return true;
}

void prop_zhengJiu::onEnter() {
    KolPropBase::onEnter();
}

void prop_zhengJiu::update(float /*dt*/) {
    KolGameScene* scene = sceneOf(this);
    // Without a player layer the last known position stays in use.
    if (scene && scene->playerLayer) lastHeroPosition = scene->playerLayer->heroPosition;

    if (!rescued) {
        cachedPosition = armature->getPosition();
        armature->setPosition(cachedPosition + Vec2(0, -1));
        ringTimer->setPosition(armature->getPosition());
        ringTimer->setPercentage(fillPercent);

        // At half a point a frame an empty ring needs 200 frames in range. The frame that reaches
        // 100 only stores it; the next one comes here with 100 and calls rescue.
        if (fillPercent < 100.0f) {
            const bool inRange = KolTools::getDistanceOfTwoPoint(lastHeroPosition, cachedPosition) <= kRescueRange;
            // A dead hero counts as out of range, so the ring drains.
            if (inRange && playerHp > 0) {
                fillPercent += 0.5f;
                // heroInside limits the sound and the movement change to the frame of crossing;
                // without it the entry movement would restart on every frame.
                if (!heroInside) {
                    heroInside = true;
                    if (scene) scene->playEffectSound("qom_audio/Sfx/sfx_jieChuIng.ogg", false);
                    armature->getAnimation()->playWithIndex(4 * kind - 3);
                }
            } else if (fillPercent > 0.0f) {
                fillPercent -= 1.0f;
                if (heroInside) {
                    if (scene) scene->playEffectSound("qom_audio/Sfx/sfx_jieChuOut.ogg", false);
                    heroInside = false;
                    armature->getAnimation()->playWithIndex(4 * (kind - 1));
                }
            }
            ringTimer->setVisible(fillPercent > 0.0f);
        } else {
            rescue();
        }
    }

    // Once the creature is freed cachedPosition no longer changes, so the prop stays until the
    // freeing movement removes it.
    if (cachedPosition.x < -20.0f || cachedPosition.x > 500.0f || cachedPosition.y < -20.0f) thisRemove();
}

// The creature is hidden, not removed, because its position places the freeing armature. Setting
// rescued closes the main block of update, so a creature is counted once.
void prop_zhengJiu::rescue() {
    armature->setVisible(false);
    ringTimer->setVisible(false);
    ++RWMB_numOfCuiHun;
    fillPercent = 100.0f;
    rescued = true;

    KolGameScene* scene = sceneOf(this);
    if (!scene) return;
    scene->playEffectSound("qom_audio/Sfx/sfx_BigNpcDie.ogg", false);
    if (!scene->uiLayer) return;
    // Freed above every battle layer.
    freedArmature = Armature::create("vekrescue");
    // Keeps the armature valid for the destructor even if the HUD drops it first.
    freedArmature->retain();
    freedArmature->getAnimation()->playWithIndex(4 * kind - 1);
    freedArmature->setPosition(armature->getPosition());
    scene->uiLayer->addChild(freedArmature);
    freedArmature->getAnimation()->setMovementEventCallFunc(
        [this](Armature*, MovementEventType type, const std::string& movement) {
            if (type == MovementEventType::COMPLETE) onRescueDoneMovementEvent(movement);
        });
}

// For kind 1 the end of vekrescue_02, index 1, starts index 2. The end of the waiting movement
// matches neither name and changes nothing.
void prop_zhengJiu::onRescueMovementEvent(const std::string& movement) {
    if (movement == movementName(4 * kind - 2)) {
        // The entry has ended with the hero still near: stay.
        armature->getAnimation()->playWithIndex(4 * kind - 2);
    } else if (movement == movementName(4 * kind)) {
        thisRemove();
    }
}

void prop_zhengJiu::onRescueDoneMovementEvent(const std::string& movement) {
    if (movement != movementName(4 * kind)) return;
    // thisRemove can drop the last outside reference to the prop, so it is held until this method
    // returns.
    RefGuard keep(this);
    Armature* freed = freedArmature;
    // Emptied first, so that the destructor doesn't release the armature a second time.
    freedArmature = nullptr;
    freed->getAnimation()->setMovementEventCallFunc(nullptr);
    thisRemove();
    freed->removeFromParent(true);
    freed->release();
}

void prop_zhengJiu::thisRemove() {
    KolPropBase::thisRemove();
}

}  // namespace Vantor
