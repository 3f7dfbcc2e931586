#include "LevelPilot.h"

#include <algorithm>

#include "PX_uiLayer/CommonFile.h"
#include "armature/Armature.h"
#include "battle/enemies/KolEnemyBase.h"
#include "battle/enemies/KolEnemyBulletManager.h"
#include "battle/enemies/QMO_NpcSmall_ShouJi.h"
#include "battle/levels/KolEnemyManager.h"
#include "battle/scene/BattleGlobals.h"
#include "battle/scene/KolGameScene.h"
#include "battle/scene/KolGameUiLayer.h"
#include "battle/scene/KolPlayerLayer.h"
#include "battle/weapons/KolPlayerBulletManager.h"
#include "battle/weapons/KolPropManager.h"
#include "battle/weapons/prop_zhengJiu.h"
#include "menus/rewards/LiBaoJiHeLayer.h"
#include "scene/MenuItem.h"
#include "ui/Button.h"

namespace battletest {

namespace {

// Where the hero waits and fires from.
constexpr float kFiringY = 110.0f;
// Below a rescue ring's creature, well inside its 180-point reach.
constexpr float kBelowRing = 120.0f;

// How far inside the screen a balloon carrier must be to be shot: one that
// dies off the screen lets no balloon go.
constexpr float kCarrierMargin = 90.0f;

bool onScreen(const engine::Vec2& p) {
    return p.x > 0.0f && p.x < 480.0f && p.y > 0.0f && p.y < 790.0f;
}

// Where to stand below an enemy: a walking balloon carrier is led by the
// distance it covers while the shots climb to its row.
constexpr float kShotClimb = 12.0f;  // points a frame, about

bool isCarrier(const Vantor::KolEnemyBase& enemy) {
    const auto* carrier = dynamic_cast<const Vantor::QMO_NpcSmall_ShouJi*>(&enemy);
    return carrier && (carrier->mode == 2 || carrier->mode == 3);
}

float aimX(const Vantor::KolEnemyBase& enemy) {
    const auto* carrier = dynamic_cast<const Vantor::QMO_NpcSmall_ShouJi*>(&enemy);
    const float x = enemy.cachedPosition.x;
    if (!carrier || (carrier->mode != 2 && carrier->mode != 3)) return x;
    const auto* director = dynamic_cast<const Vantor::KolEnemyManager*>(carrier->getParent());
    if (!director || director->scriptStep != 1) return x;
    const float frames = (enemy.cachedPosition.y - kFiringY) / kShotClimb;
    return carrier->mode == 2 ? x + director->carrierSpeedRight * frames : x - director->carrierSpeedLeft * frames;
}

// A balloon carrier the shots could not reach before it walks off.
bool carrierOutOfReach(const Vantor::KolEnemyBase& enemy) {
    const auto* carrier = dynamic_cast<const Vantor::QMO_NpcSmall_ShouJi*>(&enemy);
    if (!carrier || (carrier->mode != 2 && carrier->mode != 3)) return false;
    const float x = enemy.cachedPosition.x;
    return x < kCarrierMargin || x > 480.0f - kCarrierMargin;
}

// The unfinished rescue ring lowest on the screen.
Vantor::prop_zhengJiu* ringToKeep(Vantor::KolGameScene& battle) {
    Vantor::prop_zhengJiu* best = nullptr;
    if (!battle.propManager) return nullptr;
    for (Vantor::KolPropBase* prop : battle.propManager->props) {
        auto* ring = dynamic_cast<Vantor::prop_zhengJiu*>(prop);
        if (!ring || ring->rescued || !ring->armature) continue;
        const engine::Vec2 p = ring->convertToWorldSpace(ring->armature->getPosition());
        if (p.y > 780.0f) continue;
        if (!best || p.y < best->convertToWorldSpace(best->armature->getPosition()).y) best = ring;
    }
    return best;
}

// The live enemy lowest on the screen; an opened cage is left alone.
Vantor::KolEnemyBase* enemyToShoot(Vantor::KolGameScene& battle) {
    Vantor::KolEnemyBase* best = nullptr;
    for (Vantor::KolEnemyBase* enemy : battle.enemyManager->enemies) {
        if (!enemy->isAlive || enemy->hp <= 0.0f) continue;
        const engine::Vec2 p = enemy->cachedPosition;
        if (!onScreen(p) || p.y < kFiringY + 40.0f || carrierOutOfReach(*enemy)) continue;
        if (!best) {
            best = enemy;
        } else if (isCarrier(*enemy) && isCarrier(*best)) {
            // One carrier at a time: the most worn, so the fire stays on it.
            if (enemy->hp < best->hp) best = enemy;
        } else if (p.y < best->cachedPosition.y) {
            best = enemy;
        }
    }
    return best;
}

// The tutorial's hint on screen answered as a player would: a tap for the
// tap hints, the pointed-at button for the others, once: an answered hint's
// picture is gone at once.
void answerHint(Vantor::KolGameScene& battle) {
    Vantor::KolEnemyManager* director = battle.enemyManager;
    Vantor::KolGameUiLayer* hud = battle.uiLayer;
    if (currentLevelID != kTutorialLevel || !hud || !director->tutorialDimLayer) return;
    if (!director->tutorialDimLayer->getChildByName("spr_zhiYin_tips")) return;
    switch (director->tutorialHint) {
        case 11:
        case 15:
            director->onTouchBegan(nullptr, nullptr);
            break;
        case 12:
            hud->buttonCallBack(hud->shieldButton);
            break;
        case 13:
            hud->buttonCallBack(hud->ultimateButton);
            break;
        case 14:
            hud->buttonCallBack(hud->magnetButton);
            break;
        default:
            break;
    }
}

// The hammer button, up in hammer time, is tapped where it shows.
void tapHammerButton(const Vantor::KolEnemyManager& director) {
    const engine::ui::Button* button = director.hammer.hammerButton;
    if (!director.hammer.hammerTimeActive || !button || !button->isVisible() || !button->getParent()) return;
    const engine::Vec2 at = button->getParent()->convertToWorldSpace(button->getPosition());
    engine::EventDispatcher* dispatcher = engine::Director::getInstance()->getEventDispatcher();
    dispatcher->touchBegan(0, at);
    dispatcher->touchEnded(0, at);
}

// A gift pack on screen is taken, as a player must to go on: it has no
// other way out.
void takeGiftPack() {
    if (LiBaoJiHeLayer* pack = Global::getInstance()->liBaoJiHeLayer) pack->menuSpriteCallback(pack->takeItem);
}

}  // namespace

int battleLoad(const Vantor::KolGameScene& battle) {
    int load = 0;
    if (battle.enemyManager) load += static_cast<int>(battle.enemyManager->enemies.size());
    if (battle.enemyBulletManager) load += static_cast<int>(battle.enemyBulletManager->bullets.size());
    if (battle.playerBulletManager) load += static_cast<int>(battle.playerBulletManager->bullets.size());
    if (battle.propManager) load += static_cast<int>(battle.propManager->props.size());
    if (battle.obstaclePropManager) load += static_cast<int>(battle.obstaclePropManager->props.size());
    return load;
}

void LevelPilot::beforeFrame() {
    Vantor::KolGameScene* battle = Vantor::KolGameScene::getInstance();
    if (!battle || !battle->playerLayer || !battle->enemyManager) return;
    ++framesFlown;
    const int load = battleLoad(*battle);
    if (load > busiestLoad) {
        busiestLoad = load;
        busiestFrame = framesFlown;
    }

    Vantor::KolPlayerLayer* hero = battle->playerLayer;
    // Every hit finds the hero still blinking from the last one.
    hero->invincibleTimer = 99;
    takeGiftPack();
    answerHint(*battle);
    tapHammerButton(*battle->enemyManager);
    if (!isPlayerMove || battle->enemyManager->bonus.awardFinished || !hero->heroArmature) return;
    hero->heroArmature->setPosition(pilotTarget(*battle));
}

engine::Vec2 pilotTarget(Vantor::KolGameScene& battle) {
    engine::Vec2 to(240.0f, kFiringY);
    if (Vantor::prop_zhengJiu* ring = ringToKeep(battle)) {
        const engine::Vec2 p = ring->convertToWorldSpace(ring->armature->getPosition());
        to = engine::Vec2(p.x, std::max(kFiringY, p.y - kBelowRing));
    } else if (Vantor::KolEnemyBase* enemy = enemyToShoot(battle)) {
        to.x = aimX(*enemy);
    }
    return to;
}

}  // namespace battletest
