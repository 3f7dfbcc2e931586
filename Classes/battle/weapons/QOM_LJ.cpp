/*
 * Drives a companion through a small state machine: it flies in, alternates drifting near the hero
 * with timed volleys, and settles beside the hero once the level is over. update advances the
 * state each frame, while callbacks at the end of armature actions report the arrival and each
 * finished drift. The prop node itself is not moved; the armature carries the position, which is
 * also where shots start. Bullets are handed to the battle's player-bullet layer.
 */
#include "battle/weapons/QOM_LJ.h"

#include <new>
#include <string>

#include "KolTools.h"
#include "actions/Actions.h"
#include "armature/Armature.h"
#include "battle/enemies/KolEnemyBase.h"
#include "battle/levels/KolEnemyManager.h"
#include "battle/scene/BattleGlobals.h"
#include "battle/scene/KolGameScene.h"
#include "battle/scene/KolPlayerLayer.h"
#include "battle/weapons/KolPlayerBulletManager.h"

using namespace engine;

namespace Vantor {

namespace {

// The armature waits below the screen until its fly-in.
const Vec2 kStartPoint(150, -50);
const Vec2 kArrivalPoint(150, 200);
const int kVolleyFrames = 60;
// Drift moves between two volleys (the count runs 0, 1, 2 while drifting).
const int kLastDrift = 2;

// Unlike battleScene, this never falls back to the live battle, so update does nothing until the
// prop sits in a battle's layer.
KolGameScene* sceneOf(const Node* prop) {
    Node* layer = prop->getParent();
    return layer ? dynamic_cast<KolGameScene*>(layer->getParent()) : nullptr;
}

}  // namespace

QOM_LJ* QOM_LJ::create(int subtype, const Vec2& position) {
    auto* wingman = new (std::nothrow) QOM_LJ();
    if (wingman && wingman->init(subtype, position)) {
        wingman->autorelease();
        return wingman;
    }
    delete wingman;
    return nullptr;
}

QOM_LJ::~QOM_LJ() = default;

bool QOM_LJ::init(int type, const Vec2& /*position*/) {
    if (!Node::init()) return false;
    if (type < 1 || type > 4) {
        ENGINE_LOG_WARN("QOM_LJ: no wingman of subtype %d (1 to 4), none created", type);
        return false;
    }
    subtype = type;
    armature = Armature::create("xiaohuoban");
    armature->getAnimation()->playWithIndex(subtype - 1);
    // Every wingman enters from this fixed point, whatever position createProp was given.
    armature->setPosition(kStartPoint);
    addChild(armature);
    scheduleUpdate();
    fireFrame = 0;
    wanderCount = 0;
    wingmanState = 0;
    wanderReady = true;
    targetPoint = Vec2::ZERO;
    return true;
}

void QOM_LJ::onEnter() {
    KolPropBase::onEnter();
}

void QOM_LJ::update(float /*dt*/) {
    KolGameScene* scene = sceneOf(this);
    if (!scene || !scene->playerLayer) return;
    const Vec2 hero = scene->playerLayer->heroPosition;
    const Vec2 at = armature->getPosition();

    switch (wingmanState) {
        case 0:
            // No case acts on -1, so the fly-in starts once and update idles until
            // onWingmanArrived sets 1, after 1 s of flight and 2.5 s of waiting.
            wingmanState = -1;
            targetPoint = kArrivalPoint;
            armature->runAction(Sequence::create(EaseSineInOut::create(MoveTo::create(1.0f, kArrivalPoint)),
                                                 DelayTime::create(2.5f),
                                                 CallFunc::create([this] { onWingmanArrived(); })));
            break;
        case 1:
            if (wanderCount <= kLastDrift) {
                if (wanderReady) {
                    // Stays false until the move ends; otherwise each frame would start another
                    // move on the armature.
                    wanderReady = false;
                    const int dx = engine::random(-100, 100);
                    const int dy = engine::random(-60, -10);
                    targetPoint = hero + Vec2(static_cast<float>(dx), static_cast<float>(dy));
                    armature->runAction(Sequence::create(EaseSineInOut::create(MoveTo::create(1.0f, targetPoint)),
                                                         CallFunc::create([this] { onWanderStepDone(); })));
                }
            } else if (scene->playerLayer->fireEnabled && playerHp > 0) {
                // Counting before the call makes volley see frames 1 to 60; frame 60 fires nothing
                // and sets up the next drift.
                ++fireFrame;
                volley(at);
                if (fireFrame == kVolleyFrames) {
                    wanderCount = 0;
                    wanderReady = true;
                    fireFrame = 0;
                }
            } else {
                // The hero cannot fire: drift again; the volley resumes
                // where it stopped.
                wanderCount = 0;
            }
            // Checked in state 1 only, so a level that ends during the fly-in takes effect after
            // the arrival. No case leaves state 2.
            if (scene->enemyManager && scene->enemyManager->levelOver) wingmanState = 2;
            break;
        case 2:
            // A tenth of the way to the hero's right side each frame.
            armature->setPosition(at + (hero + Vec2(100, 0) - at) / 10.0f);
            break;
        default:
            break;  // flying in
    }
}

// Each subtype reads its timetable from fireFrame, so skipping a number would lose the shots due
// on it. The first enemy is the front of the list, with no test of distance.
void QOM_LJ::volley(const Vec2& from) {
    KolGameScene* scene = sceneOf(this);
    KolEnemyBase* first = nullptr;
    if (scene && scene->enemyManager && !scene->enemyManager->enemies.empty())
        first = scene->enemyManager->enemies.front();
    const int f = fireFrame;
    switch (subtype) {
        case 1:
            if (f == 1) {
                // Lines up under the first enemy, or under its last move's end.
                if (first) targetPoint = first->cachedPosition;
                armature->runAction(EaseSineInOut::create(MoveTo::create(0.3f, Vec2(targetPoint.x, from.y))));
            }
            // Fires on frames 26, 31, 36, 41, 46, 51 and 56: seven shots straight up.
            if (f >= 25 && f <= 59 && f % 5 == 1) shoot(from, 0.0f, 15, 15, 6);
            break;
        case 2:
            // Fires on frames 1, 11, 21, 31, 41 and 51, aiming afresh each time, or straight up
            // with no enemy.
            if (f <= 59 && f % 10 == 1) {
                const float angle = first ? KolTools::getAngle(first->cachedPosition, from) + 90.0f : 0.0f;
                shoot(from, angle, 15, 15, 5);
            }
            break;
        case 3:
            // Four shots at -30, -10, 10 and 30 degrees, twice a volley, each slowing from 15 to
            // 8.
            if (f == 30 || f == 45)
                for (int i = 0; i < 4; ++i) shoot(from, 20.0f * (static_cast<float>(i) - 1.5f), 15, 8, 5);
            break;
        case 4:
            // Five shots from -30 to 30 degrees in steps of 15, twice a volley.
            if (f == 30 || f == 45)
                for (int i = 0; i < 5; ++i) shoot(from, 15.0f * static_cast<float>(i) - 30.0f, 15, 8, 6);
            break;
        default:
            break;
    }
}

void QOM_LJ::shoot(const Vec2& from, float angle, float speed, float speedTarget, float factor) {
    KolGameScene* scene = sceneOf(this);
    if (!scene || !scene->playerBulletManager) return;
    const std::string image = "huobandanmu_" + std::to_string(subtype) + ".png";
    // The partner's damage grows with the level as the enemies' hit points do.
    PlayerShot shot;
    shot.image = image;
    shot.position = from;
    shot.angle = angle;
    shot.speed = speed;
    shot.speedTarget = speedTarget;
    // With a rate of 2, factor 6 gives 12 hit points a shot.
    shot.damage = npcHpRate * factor;
    scene->playerBulletManager->createPlayerBullet(shot);
}

void QOM_LJ::onWingmanArrived() {
    wingmanState = 1;
}

// The third finished drift raises the count to 3, past kLastDrift, which opens the volley branch.
void QOM_LJ::onWanderStepDone() {
    ++wanderCount;
    wanderReady = true;
}

void QOM_LJ::thisRemove() {
    KolPropBase::thisRemove();
}

}  // namespace Vantor
