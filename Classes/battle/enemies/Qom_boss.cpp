// The boss's body: creation per kind, the entry, the sway and wander, the
// per-frame update with the hit reaction and the contact with the hero, and
// the death from the clearing of the battlefield to the removal.
#include "battle/enemies/Qom_boss.h"

#include <cmath>
#include <cstdio>
#include <new>

#include "KolTools.h"
#include "actions/Actions.h"
#include "armature/Armature.h"
#include "battle/enemies/KolEnemyBulletManager.h"
#include "battle/levels/KolEnemyManager.h"
#include "battle/scene/BattleGlobals.h"
#include "battle/scene/KolGameBackGroundPavement.h"
#include "battle/scene/KolGameBackground.h"
#include "battle/scene/KolGameScene.h"
#include "battle/scene/KolGameUiLayer.h"
#include "battle/scene/KolHaemalStrandLayer.h"
#include "battle/scene/KolPlayerLayer.h"
#include "battle/weapons/KolPropManager.h"
#include "scene/Sprite.h"

using namespace engine;

namespace Vantor {

namespace {

// Every kind's hit points before npcHpRate; kind 6 has half in level 6.
constexpr float kBossHp = 300.0f;
constexpr float kBossHpKind6Level6 = 150.0f;
// A position for the armature, not for the boss node: entry, sway, wander and exit all move the
// armature inside the node.
const Vec2 kStartPoint(240.0f, 900.0f);
// The action tag of kind 6's wander move (the fight's speech stops it).
constexpr int kWanderTag = 600;
// Only this share of the boss's box counts against the hero.

struct KindBody {
    const char* armature;
    // Size before bodyScale is applied; initHp multiplies it in.
    Size hitBox;
    // Relative to the armature, since the bar is its child and travels with it.
    Vec2 hpBarAt;
};

// Kinds 1 to 7.
const KindBody kBodies[7] = {
    {"vek_boss1", Size(250, 250), Vec2(0, -140)}, {"vek_boss2", Size(250, 250), Vec2(0, -140)},
    {"vek_boss3", Size(250, 250), Vec2(0, -140)}, {"vek_boss4", Size(100, 140), Vec2(0, -70)},
    {"vek_boss5", Size(200, 20), Vec2(0, -20)},   {"vektuq", Size(300, 300), Vec2(-20, 144)},
    {"vek_boss6", Size(220, 200), Vec2(0, 150)},
};

}  // namespace

// Refuses an unknown kind instead of replacing it, because kBodies is indexed with kind - 1 and
// has rows for 1 to 7 only. The result is autoreleased, or null if init fails.
Qom_boss* Qom_boss::create(int kind, int serial, int extra) {
    if (kind < 1 || kind > 7) {
        ENGINE_LOG_WARN("Qom_boss: no boss of kind %d; nothing created", kind);
        return nullptr;
    }
    auto* boss = new (std::nothrow) Qom_boss();
    if (boss && boss->init(kind, serial, extra)) {
        boss->autorelease();
        return boss;
    }
    delete boss;
    return nullptr;
}

Qom_boss::~Qom_boss() = default;

// Resets the fight's state, then builds the body and the hit points. The last argument is ignored.
bool Qom_boss::init(int kind_, int serial_, int) {
    if (!KolEnemyBase::init()) return false;
    serial = serial_;
    kind = kind_;
    entered = false;
    fireFrame = 0;
    isAlive = true;
    isHitPending = false;
    bulletParam = 1.0f;
    aimAngle = 0.0f;
    firePattern = 0;
    moveState = 0;
    hitAnimFrames = 0;
    bodyScale = 1.0f;
    trailFire = false;
    // Must come before initHp, which reads the armature's height for kind 5 and hangs the hp bar
    // on the armature.
    initArmature();
    initHp();
    return true;
}

void Qom_boss::initArmature() {
    const KindBody& body = kBodies[kind - 1];
    armature = Armature::create(body.armature);
    // Only kind 1 has a shadow. As a child of the armature with order -1 it is drawn behind the
    // body and follows it.
    if (kind == 1) {
        Sprite* shadow = Sprite::create("shadow.png");
        shadow->setPosition(Vec2(0.0f, -160.0f));
        armature->addChild(shadow, -1);
    }
    armature->getAnimation()->playWithIndex(0);
    armature->setScale(bodyScale);
    addChild(armature);
    armature->setPosition(kStartPoint);
    armature->getAnimation()->setMovementEventCallFunc(
        [this](Armature* a, MovementEventType type, const std::string& id) { onBossMovementEvent(a, type, id); });
    armature->getAnimation()->setFrameEventCallFunc(
        [this](Bone* bone, const std::string& name, int origin, int current) {
            onBossFrameEvent(bone, name, origin, current);
        });
}

void Qom_boss::initHp() {
    const KindBody& body = kBodies[kind - 1];
    hp = npcHpRate * kBossHp;
    fullHp = hp;
    hitSize = Size(body.hitBox.width * bodyScale, body.hitBox.height * bodyScale);
    if (kind == 4) {
        // The first box equals the 100 x 140 of the table, so hitSize and boss4State 0 agree at
        // the start.
        stateHitSizes = {Size(100, 140), Size(100, 144), Size(110, 140), Size(144, 140)};
        boss4State = 0;
    }
    if (kind == 5) {
        boss5StateFrames = 0;
        jumpCount = 0;
        facing = 1.0f;
        // Two strips 480 points apart, each widened by 2 in 100. They are children of the boss
        // node and not of the armature, so the armature's movements do not carry them along.
        const float xs[2] = {240.0f, -240.0f};
        for (float x : xs) {
            Sprite* strip = Sprite::create("vek_boss5_22.png");
            strip->setScaleX(1.02f);
            strip->setPosition(Vec2(x, armature->getPositionY()));
            addChild(strip, -1);
            groundStrips.push_back(strip);
        }
    }
    if (kind == 6 && currentLevelID == 6) hp = npcHpRate * kBossHpKind6Level6;
    // Created after the reduction for kind 6, so that the bar's full value is the hp the boss
    // really starts with: at rate 1 that is 150 in level 6 and 300 elsewhere.
    hpBar = KolHaemalStrandLayer::create(body.hpBarAt, hp, "blood_back.png", "blood.png", 2.0f);
    if (hpBar) armature->addChild(hpBar, 99);
}

void Qom_boss::onEnterTransitionDidFinish() {
    KolEnemyBase::onEnterTransitionDidFinish();
    scheduleUpdate();
    schedule(schedule_selector(Qom_boss::setMoveLocus));
    // Counted from the start of the entry. For kinds other than 6 the entry takes 3.5 seconds, so
    // this falls about 1.5 seconds into the fight.
    scheduleOnce(schedule_selector(Qom_boss::bossWow), 5.0f);
}

// Expects the scene two levels up, as the parent of the director that holds the boss, and
// otherwise takes the global instance. That covers a boss without a parent. The result can be
// null, so callers test it.
KolGameScene* Qom_boss::battle() const {
    Node* director = getParent();
    auto* scene = director ? dynamic_cast<KolGameScene*>(director->getParent()) : nullptr;
    return scene ? scene : KolGameScene::getInstance();
}

void Qom_boss::playMovement(int index) {
    armature->getAnimation()->playWithIndex(index);
}

void Qom_boss::playSound(const std::string& file) {
    if (KolGameScene* scene = battle()) scene->playEffectSound(file, false);
}

void Qom_boss::shake(float amplitude) {
    if (KolGameScene* scene = battle()) scene->screenShake(amplitude);
}

// ---------------------------------------------------------------- entry, movement

void Qom_boss::startFighting() {
    // Puts back the movement that the first call of setMoveLocus took off the schedule, and adds
    // the fire. The entry of each kind ends here.
    schedule(schedule_selector(Qom_boss::setMoveLocus));
    schedule(schedule_selector(Qom_boss::fireNow));
}

// The entrance of each boss kind, in one place: kept whole because each
// kind's steps run in the order written.
void Qom_boss::setMoveLocus(float) {
    if (!entered) {
        // Set and unscheduled at once, so the entry runs a single time and the sway below waits
        // for startFighting.
        entered = true;
        unschedule(schedule_selector(Qom_boss::setMoveLocus));
        if (kind == 5) {
            schedule(schedule_selector(Qom_boss::boss5Upstate));
            playMovement(3);
            // The sway of kind 5 runs only in states 0 and 1, so state 2 holds it still.
            boss5State = 2;
            armature->runAction(Sequence::create(MoveTo::create(2.5f, Vec2(240.0f, 580.0f)), DelayTime::create(1.0f),
                                                 CallFunc::create([this]() { startFighting(); })));
        } else if (kind == 6) {
            // Blocks the wander until the entry's last callback sets 0.
            moveState = -1;
            Armature* cloud = Armature::create("vekcloud");
            cloud->setPosition(Vec2(240.0f, 1300.0f));
            addChild(cloud);
            // The boss waits for the end of the cloud's movement and only then descends. This
            // handler belongs to the cloud, whose actions startDeath does not stop, hence the test
            // of isAlive.
            cloud->getAnimation()->setMovementEventCallFunc(
                [this, cloud](Armature*, MovementEventType type, const std::string&) {
                    // A boss that died under its cloud stays where the death
                    // move takes it: it never starts fighting.
                    if (type != MovementEventType::COMPLETE || !isAlive) return;
                    // Run on the armature, so a death during the descent cancels it through
                    // stopAllActions and startFighting is never reached.
                    armature->runAction(Sequence::create(MoveTo::create(2.5f, Vec2(240.0f, 500.0f)),
                                                         DelayTime::create(1.0f), CallFunc::create([this, cloud]() {
                                                             // The cloud is removed from an action of the
                                                             // armature, not from within the cloud's own event
                                                             // handler, which would be destroyed while it was
                                                             // still running.
                                                             cloud->removeFromParentAndCleanup(true);
                                                             startFighting();
                                                             moveState = 0;
                                                         })));
                });
            cloud->runAction(
                Sequence::create(MoveTo::create(2.0f, Vec2(240.0f, 400.0f)), CallFunc::create([this, cloud]() {
                                     // Looked up when the cloud arrives, two seconds after the
                                     // entry began, rather than captured earlier.
                                     KolGameScene* scene = battle();
                                     if (scene && scene->backgroundLayer) {
                                         auto* sky = KolGameBackGroundPavement::createBg("vek_bg3.jpg", 0.5f);
                                         if (sky) {
                                             sky->setPosition(Vec2(0.0f, 0.0f));
                                             scene->backgroundLayer->addChild(sky, 1);
                                         }
                                     }
                                     // Outside the tests on purpose of the entry: the end of this
                                     // movement is what brings the boss down, whether or not a new
                                     // sky could be laid.
                                     cloud->getAnimation()->playWithIndex(0);
                                 })));
        } else {
            if (kind == 3 || kind == 4) schedule(schedule_selector(Qom_boss::Hua), 0.5f);
            const float bob = kind == 7 ? 40.0f : 30.0f;
            // The bob is a pair of relative moves with sum zero, running for ever beside the
            // descent and later beside the sway, until startDeath stops the armature's actions.
            armature->runAction(
                RepeatForever::create(Sequence::create(EaseSineInOut::create(MoveBy::create(0.5f, Vec2(0.0f, bob))),
                                                       EaseSineInOut::create(MoveBy::create(0.5f, Vec2(0.0f, -bob))))));
            armature->runAction(Sequence::create(MoveTo::create(2.5f, Vec2(240.0f, 550.0f)), DelayTime::create(1.0f),
                                                 CallFunc::create([this]() { startFighting(); })));
        }
        return;
    }

    const float x = armature->getPositionX();
    if (kind == 6) {
        if (moveState != 0) return;
        // Held at -1 for the whole sequence, so one wander runs at a time. With 3 to 4.5 seconds
        // of flight and 3 of rest, a new target is drawn every 6 to 7.5 seconds.
        moveState = -1;
        playMovement(2);
        const float tx = static_cast<float>(engine::random(180, 300));
        const float ty = static_cast<float>(engine::random(500, 550));
        const float seconds = engine::random(3.0f, 4.5f);
        Action* wander = armature->runAction(
            Sequence::create(MoveTo::create(seconds, Vec2(tx, ty)), CallFunc::create([this]() { playMovement(0); }),
                             DelayTime::create(3.0f), CallFunc::create([this]() { moveState = 0; })));
        // If the move is stopped by this tag, its last step never runs and moveState stays -1.
        // leaveAfterDialogue sets it back to 0 for a living boss.
        if (wander) wander->setTag(kWanderTag);
        return;
    }
    float low = 120.0f, high = 360.0f, step = 1.0f;
    // Kind 4 sways faster with each state: 1 point a frame in state 0, 1.5 in state 1, 2 in state
    // 2.
    if (kind == 4) step = 1.0f + 0.5f * static_cast<float>(boss4State);
    if (kind == 5) {
        if (boss5State != 0 && boss5State != 1) return;
        // Kind 5 keeps to a lane of 130 points, which takes 260 frames at half a point each.
        low = 175.0f;
        high = 305.0f;
        step = 0.5f;
    }
    // 0 is left, 1 is right, and -1 stands still. The limit is tested before the step, so a step
    // may pass it by less than its own length: at 1.5 a frame, x 121 goes to 119.5, and the next
    // call turns.
    if (moveState == 0) {
        if (x > low)
            armature->setPositionX(x - step);
        else
            moveState = 1;
    } else if (moveState == 1) {
        if (x < high)
            armature->setPositionX(x + step);
        else
            moveState = 0;
    }
}

// ---------------------------------------------------------------- update, hit, contact

void Qom_boss::update(float) {
    // Taken from the armature, which is what moves. startDeath uses this value for the burst, so
    // it has to be current before hp is tested.
    cachedPosition = armature->getPosition();
    if (hp <= 0.0f) {
        moveState = -1;
        // isAlive lets startDeath run once. The return after it keeps a dying boss from flinching
        // or hurting the hero, since hits and contact are handled further down.
        if (isAlive) startDeath();
        return;
    }
    if (isHitPending) beHit();
    if (hitAnimFrames > 0) {
        --hitAnimFrames;
        if (hitAnimFrames == 1) {
            if (kind == 3) playMovement(0);
            // In kind 4 each state has a pair of movements, 2 * state at rest and 2 * state + 1
            // when hit: state 2 uses 4 and 5. The state is read now, so a change during the flinch
            // leads to the new state's rest movement.
            if (kind == 4) playMovement(2 * boss4State);
        }
    }
    if (hpBar) hpBar->updateHp(hp);
    Collision();
}

// Every kind is nudged 5 points up and back; only kinds 3 and 4 also have a hit movement. Relative
// moves are used because the sway and the bob act on the same armature.
void Qom_boss::beHit() {
    armature->runAction(Sequence::create(CallFunc::create([this]() {
                                             hitAnimFrames = 20;
                                             if (kind == 3) playMovement(1);
                                             if (kind == 4) playMovement(2 * boss4State + 1);
                                         }),
                                         MoveBy::create(0.01f, Vec2(0.0f, 5.0f)),
                                         MoveBy::create(0.01f, Vec2(0.0f, -5.0f)),
                                         CallFunc::create([this]() { isHitPending = false; })));
}

// Contact costs the hero a hit but leaves the boss unharmed and in place, and each update in which
// they touch reports it again.
bool Qom_boss::Collision() {
    KolGameScene* scene = battle();
    if (!scene || !scene->uiLayer || !touchesHero(scene)) return false;
    scene->uiLayer->playerBeiGongJi();
    return true;
}

// ---------------------------------------------------------------- death

void Qom_boss::startDeath() {
    // Comes first, so that bob, wander or an unfinished entry cannot pull against the death move
    // or still call startFighting afterwards.
    armature->stopAllActions();
    isAlive = false;
    if (hpBar) hpBar->setVisible(false);
    unschedule(schedule_selector(Qom_boss::fireNow));
    unschedule(schedule_selector(Qom_boss::setMoveLocus));
    // Clears the field and drops the awards where the boss was hit, before the death move carries
    // it to the centre.
    createProp(cachedPosition);
    if (!wuJin) {
        if (KolGameScene* scene = battle())
            if (scene->enemyManager) scene->enemyManager->setPlayerFire(false);
    }
    playDeathMove();
}

void Qom_boss::playDeathMove() {
    const Vec2 centre(240.0f, 500.0f);
    // Makes the callback that closes each death move. It runs seconds later and therefore captures
    // only this.
    auto talk = [this]() { return CallFunc::create([this]() { startDeathDialogue(); }); };
    // The reference to centre is good only while playDeathMove runs, which is enough: the helper
    // is called here and now, and MoveTo is built before the method returns.
    auto easedMove = [&centre](float seconds) { return EaseSineInOut::create(MoveTo::create(seconds, centre)); };
    switch (kind) {
        case 5:
            playMovement(0);
            // facing and the x scale are set back together, so that the value and the drawn
            // direction agree.
            facing = 1.0f;
            armature->setScaleX(1.0f);
            boss5State = 0;
            armature->runAction(Sequence::create(MoveTo::create(1.0f, centre), DelayTime::create(2.0f), talk()));
            return;
        case 6:
            playMovement(3);
            armature->runAction(
                Sequence::create(ScaleTo::create(0.1f, 1.0f), easedMove(2.0f), DelayTime::create(2.0f), talk()));
            return;
        default:
            break;
    }
    // Indexed by kind itself, so slot 0 is filler, and slots 5 and 6 are not reached because those
    // kinds returned above. Kind 1 plays movement 3, kind 4 movement 8.
    const int deathMovement[8] = {0, 3, 2, 0, 8, 0, 3, 2};
    playMovement(deathMovement[kind]);
    armature->runAction(Sequence::create(easedMove(1.0f), DelayTime::create(2.0f), talk()));
}

void Qom_boss::createProp(const Vec2& position) {
    playSound("qom_audio/Sfx/sfx_bossDie.ogg");
    KolGameScene* scene = battle();
    // The serial selects the boss's own bullets; those of the other enemies are not addressed
    // here.
    if (scene && scene->enemyBulletManager) scene->enemyBulletManager->markOwnerDead(serial);
    if (scene && scene->enemyManager) {
        // Only hp is written. Each enemy then dies in its own update, so the list does not change
        // while this loop walks it.
        for (KolEnemyBase* enemy : scene->enemyManager->enemies) enemy->hp = 0.0f;
    }
    hp = 0.0f;  // also when the boss is not (yet) listed
    shake(10.0f);
    KolPropManager* props = scene ? scene->propManager : nullptr;
    if (!props) return;
    props->createProp(kPropHazard, 12, position);
    if (engine::random(1, 100) > 30) props->createProp(kPropPowerUp, 11, position);
    // Four rings of 5, 8, 16 and 24 make 53 award items, on radii from 60 to 210.
    const int counts[4] = {5, 8, 16, 24};
    const float radii[4] = {60.0f, 110.0f, 160.0f, 210.0f};
    for (int ring = 0; ring < 4; ++ring) {
        // The steps are 72, 45, 22 and 15 degrees. In the ring of 16 the last item sits at 330
        // degrees, so the space before the first one is 30 instead of 22.
        const int step = 360 / counts[ring];  // whole degrees: 22 for the ring of 16
        for (int i = 0; i < counts[ring]; ++i) {
            const float a = static_cast<float>(step * i) * 0.017453292f;
            // As the cosine is negated, each ring starts at the left and runs clockwise; the first
            // item of the inner ring lies 60 points left of the centre.
            props->createProp(kPropAwardItem, 0,
                              position + Vec2(-std::cos(a) * radii[ring], std::sin(a) * radii[ring]));
        }
    }
}

void Qom_boss::startDeathDialogue() {
    switch (kind) {
        case 5: {
            playMovement(6);
            boss5State = 2;
            // 0 means no page. Level 1 takes page 1, level 3 page 3 and levels from 5 on page 5,
            // while levels 2 and 4 keep 0 and go straight to the exit.
            int page = 0;
            if (currentLevelID == 1)
                page = 1;
            else if (currentLevelID == 3)
                page = 3;
            else if (currentLevelID > 4)
                page = 5;
            if (!wuJin && page > 0) {
                addDialogue(5, page, 2);
            } else {
                // No last words here: the boss leaves at once, since a boss
                // left on screen would hold the level up for ever.
                leaveAfterDialogue();
            }
            return;
        }
        case 6:
            addDialogue(6, 4, 2);
            return;
        case 7:
            addDialogue(1, 1, 2);
            return;
        default:
            addDialogue(kind, 1, 2);
            return;
    }
}

// Sends the boss off along its kind's own way: down, left, right or up, keeping the other
// coordinate. Each exit ends in removeBoss, which runs only after the move is complete.
void Qom_boss::leaveAfterDialogue() {
    const float x = armature->getPositionX();
    const float y = armature->getPositionY();
    auto finish = [this]() { return CallFunc::create([this]() { removeBoss(); }); };
    switch (kind) {
        case 1:
            armature->runAction(Sequence::create(MoveTo::create(2.0f, Vec2(x, -200.0f)), finish()));
            break;
        case 2:
            armature->runAction(Sequence::create(MoveTo::create(2.0f, Vec2(-240.0f, y)), finish()));
            break;
        case 3:
            // Called every 0.1 seconds during an exit that lasts one second.
            schedule(schedule_selector(Qom_boss::huanYing), 0.1f);
            armature->runAction(Sequence::create(MoveTo::create(1.0f, Vec2(720.0f, y)), finish()));
            break;
        case 4:
            armature->runAction(Sequence::create(MoveTo::create(2.0f, Vec2(720.0f, y)), finish()));
            break;
        case 5:
            playMovement(0);
            facing = 1.0f;
            armature->setScaleX(1.0f);
            boss5State = 0;
            armature->runAction(Sequence::create(MoveTo::create(1.0f, Vec2(-200.0f, y)), finish()));
            break;
        case 6:
            // Kind 6 also comes here alive, after a speech in the fight. It must then return
            // before the exit is started, or a living boss would be removed.
            if (hp > 0.0f) {
                moveState = 0;  // a line spoken during the fight: wander on
                return;
            }
            armature->runAction(
                Sequence::create(DelayTime::create(0.5f), MoveTo::create(1.5f, Vec2(-200.0f, y)), finish()));
            break;
        case 7:
            armature->runAction(Sequence::create(MoveTo::create(2.0f, Vec2(x, 1000.0f)), finish()));
            break;
        default:
            break;
    }
}

void Qom_boss::removeBoss() {
    // A second call must not erase or release again.
    if (removed) return;
    removed = true;
    retain();  // the director's list may hold the last reference
    // Looked up while the boss still has its parent, since battle() starts from there.
    KolGameScene* scene = battle();
    if (scene && scene->enemyManager) scene->enemyManager->enemies.eraseObject(this);
    removeFromParentAndCleanup(true);
    // This may destroy the boss, so it has to stay the last statement.
    release();
}

}  // namespace Vantor
