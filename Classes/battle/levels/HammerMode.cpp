// The hammer mode of levels 3, 10, 18, 25 and 28, and the hammer boss's
// lines. A boss that cannot be shot stands in the upper half of the screen;
// every hammer enemy shot down on screen sends a token that adds a tenth to
// the energy bar, and a full bar starts hammer time: the game slows to 0.2
// once the boss has come down, the hero is hidden and each tap on the hammer
// button swings the hammer at the boss (award items, or a hit point off the
// two bosses that have them). The bar then drains by scaled time. The mode
// ends at the countdown's end, or earlier when a boss with hit points is
// beaten; the boss then speaks and leaves (or, at time-up, flees) and the
// level-end test runs.
//
// Every path that ends hammer time or the mode puts the engine's time scale
// back to 1, and so does the director's destructor (a battle quit mid-way).
#include <algorithm>
#include <cstdio>
#include <string>

#include "actions/Actions.h"
#include "armature/Armature.h"
#include "base/Random.h"
#include "battle/levels/KolEnemyManager.h"
#include "battle/scene/BattleGlobals.h"
#include "battle/scene/KolGameBackground.h"
#include "battle/scene/KolGameScene.h"
#include "battle/scene/KolGameUiLayer.h"
#include "battle/scene/KolHaemalStrandLayer.h"
#include "battle/scene/KolPlayerLayer.h"
#include "battle/weapons/KolEffectManager.h"
#include "battle/weapons/KolPropManager.h"
#include "scene/Label.h"
#include "scene/ProgressTimer.h"
#include "scene/Sprite.h"
#include "ui/Button.h"

namespace Vantor {

namespace {

using engine::Vec2;

// What tells the five hammer bosses apart.
struct HammerBossLook {
    HammerBossKind kind;
    const char* armature;
    Vec2 entry;
    int entryPose;
    // 25 hit points with a bar, beaten by strikes; the others only drop
    // award items and end by the countdown.
    bool hasHitPoints;
    int enemyLook;
    int wanderPose;  // -1: the boss keeps its pose
    int timeUpPose;
    int beatenPose;  // bosses with hit points
    int dialogueSet;
    int firstPage;
    int exitPose;
    int countdown;
};

const HammerBossLook kHammerBosses[] = {
    {kHammerBoss5, "vek_boss5", {720, 500}, 0, false, 1, 2, 6, 0, 5, 3, 0, 75},
    {kHammerTuq, "vektuq", {720, -300}, 2, true, 2, 2, 3, 3, 3, 1, 3, 70},
    {kHammerBoss2, "vek_boss2", {720, 500}, 0, false, 1, 0, 2, 0, 2, 1, 2, 70},
    {kHammerBoss1, "vek_boss1", {720, 500}, 0, false, 2, -1, 3, 0, 6, 4, 3, 70},
    {kHammerBoss6, "vek_boss6", {720, 500}, 0, true, 1, -1, 1, 2, 3, 1, 2, 70},
};

const HammerBossLook& hammerBossOf(int kind) {
    for (const HammerBossLook& boss : kHammerBosses)
        if (boss.kind == kind) return boss;
    static bool reported = false;
    if (!reported) {
        reported = true;
        ENGINE_LOG_WARN("KolEnemyManager: no hammer boss of kind %d; the boss of level 3 stands in", kind);
    }
    return kHammerBosses[0];
}

constexpr int kEnergyFull = 10;
constexpr float kBossHitPoints = 25.0f;
const Vec2 kBossStand(240.0f, 500.0f);
const Vec2 kBossStrikePlace(240.0f, 400.0f);
constexpr float kHammerTimeScale = 0.2f;
// A tap's strike brings the slow motion back this many times a battle.
constexpr int kSlowStrikes = 2;
constexpr int kSpawnEvery = 80;
constexpr int kWanderEvery = 200;
constexpr int kWanderFrame = 59;
constexpr int kPoseFrames = 80;
constexpr int kMidOfferScore = 2500;
constexpr int kStrikeAwardItems = 20;
constexpr int kBossZ = 99;
constexpr int kBeltZ = 98;
constexpr int kButtonZ = 999;
constexpr int kStrikeZ = 6999;
constexpr int kEnergyBarZ = 8;
constexpr float kHammerScale = 0.7f;
constexpr int kStrikeMovement = 2;
constexpr const char* kStrikeMovementName = "Animation3";
constexpr int kDialogueBoxZ = 99;
constexpr float kDialogueShow = 0.3f;
constexpr float kDialogueHold = 2.0f;

KolGameScene* battle() {
    return KolGameScene::getInstance();
}

void setTimeScale(float scale) {
    engine::Director::getInstance()->setTimeScale(scale);
}

void show(engine::Node* node, bool visible) {
    if (node) node->setVisible(visible);
}

// The hero and the effect layer go while the hammer swings.
void showHeroSide(bool visible) {
    if (KolGameScene* scene = battle()) {
        show(scene->playerLayer, visible);
        show(scene->effectManager, visible);
    }
}

engine::RepeatForever* bob(float height, float seconds) {
    using namespace engine;
    return RepeatForever::create(Sequence::create(EaseSineInOut::create(MoveBy::create(seconds, Vec2(0, height))),
                                                  EaseSineInOut::create(MoveBy::create(seconds, Vec2(0, -height))),
                                                  nullptr));
}

Vec2 randomPoint(int x0, int x1, int y0, int y1) {
    const float x = static_cast<float>(engine::random(x0, x1));
    const float y = static_cast<float>(engine::random(y0, y1));
    return Vec2(x, y);
}

// Pages 1 to 9: one digit after the "0".
std::string dialoguePageImage(int set, int page) {
    char name[48];
    std::snprintf(name, sizeof name, "vekdialogue_%d_0%d.png", set, page);
    return name;
}

}  // namespace

void KolEnemyManager::updateHammer(float dt) {
    if (!hammerSetUpDone) {
        if (scriptFrame == 1) initHammer();
    } else if (hammerBoss) {
        if (!hammerTimeActive) {
            comboCount = 0;
            comboTimer = 0;
            if (comboLabel) comboLabel->setString("0");
            if (hammerEnergy >= 0) {
                energyShown = static_cast<float>(hammerEnergy);
                if (energyBar) energyBar->setPercentage(energyShown * 10.0f);
            }
            if (hammerEnergy >= kEnergyFull) {
                startHammerTime();
            } else if (hammerEnergy >= 0) {
                if (!levelMidOfferShown && currentScoreNum >= kMidOfferScore) {
                    levelMidOfferShown = true;
                    showLiBao_LevelMid(currentLevelID);
                }
                show(hammerButton, false);
                show(hammerStrike, false);
                show(comboBox, false);
                show(comboLabel, false);
                if (scriptFrame % kSpawnEvery == 1) {
                    const int x = engine::random(80, 400);
                    QOM_createNpc(kEnemyHammer, hammerBossOf(hammerBossKind).enemyLook, 0,
                                  Vec2(static_cast<float>(x), 860.0f), Vec2(0, 0), false, 0);
                }
                if (bossWandering == 0 && scriptFrame % kWanderEvery == kWanderFrame) wanderHammerBoss();
            }
        } else {
            if (energyBar) energyBar->setPercentage(std::min(100.0f, energyShown * 10.0f));
            energyShown -= dt;
            if (energyShown <= 0.0f) endHammerTime();
        }
    }
    if (bossPoseFrames >= 1) {
        --bossPoseFrames;
        if (bossPoseFrames == 1) playBossPose(0);
    }
}

void KolEnemyManager::initHammer() {
    hammerSetUpDone = true;
    hammerEnergy = -1;
    hammerHits = 0;
    hammerBossHp = 1.0f;
    bossWandering = 0;
    bossPoseFrames = 0;
    hammerTimeActive = false;
    KolGameScene* scene = battle();
    if (!scene || !scene->backgroundLayer || !scene->uiLayer) {
        ENGINE_LOG_WARN("KolEnemyManager: no battle layers for the hammer boss; the mode does not start");
        return;
    }
    using namespace engine;
    const HammerBossLook& kind = hammerBossOf(hammerBossKind);

    hammerBoss = Armature::create(kind.armature);
    hammerBoss->getAnimation()->playWithIndex(kind.entryPose);
    hammerBoss->setPosition(kind.entry);
    scene->backgroundLayer->addChild(hammerBoss, kBossZ);
    hammerBoss->runAction(
        Sequence::create(MoveTo::create(2.0f, kBossStand), CallFunc::create([this] { hammerBossEntered(); }), nullptr));
    beltSprites.clear();
    if (kind.kind == 1) {
        for (float x : {240.0f, -240.0f}) {
            Sprite* belt = Sprite::create("vek_boss5_22.png");
            belt->setScaleX(1.02f);
            scene->backgroundLayer->addChild(belt, kBeltZ);
            belt->setPosition(Vec2(x, hammerBoss->getPositionY()));
            beltSprites.push_back(belt);
        }
        schedule(schedule_selector(KolEnemyManager::boss5_xingXing));
    }
    if (kind.hasHitPoints) {
        hammerBossHp = kBossHitPoints;
        hammerBossHpBar =
            KolHaemalStrandLayer::create(Vec2(-20.0f, 144.0f), kBossHitPoints, "blood_back.png", "blood.png", 2.0f);
        if (hammerBossHpBar) hammerBoss->addChild(hammerBossHpBar, 99);
    }
    if (kind.kind == 4) {
        Sprite* shadow = Sprite::create("shadow.png");
        shadow->setPosition(Vec2(0.0f, -110.0f));
        hammerBoss->addChild(shadow, -1);
        shadow->runAction(
            RepeatForever::create(Sequence::create(ScaleTo::create(0.5f, 0.7f), ScaleTo::create(0.5f, 0.8f), nullptr)));
    }
    if (kind.kind == 5) hammerBoss->runAction(bob(25.0f, 0.5f));

    hammerButton = ui::Button::create("butt_chuzi_hit_1.png");
    addChild(hammerButton, kButtonZ);
    hammerButton->setPosition(randomPoint(90, 390, 150, 650));
    hammerButton->setVisible(false);
    hammerButton->runAction(
        RepeatForever::create(Sequence::create(ScaleTo::create(0.1f, 0.9f), ScaleTo::create(0.2f, 1.0f), nullptr)));
    hammerButton->addClickEventListener([this](Ref*) { onHammerTap(); });
    hammerButtonIcon = Armature::create("chuizi");
    hammerButtonIcon->setScale(kHammerScale);
    const Size& face = hammerButton->getContentSize();
    hammerButtonIcon->setPosition(Vec2(face.width / 2.0f, face.height / 2.0f));
    hammerButton->addChild(hammerButtonIcon);
    hammerStrike = Armature::create("chuizi");
    hammerStrike->setScale(kHammerScale);
    addChild(hammerStrike, kStrikeZ);
    hammerStrike->setPosition(hammerButton->getPosition());
    hammerStrike->setVisible(false);
    hammerStrike->getAnimation()->setMovementEventCallFunc(
        [this](Armature*, MovementEventType type, const std::string& movement) {
            if (type == MovementEventType::COMPLETE && movement == kStrikeMovementName) onStrikeEnd();
        });
    hammerStrike->getAnimation()->setFrameEventCallFunc([this](Bone*, const std::string& event, int, int) {
        if (event == "hitNow") onStrikeHit();
    });

    energyBarFrame = Sprite::create("jindutiao01.png");
    energyBarFrame->setPosition(Vec2(500.0f, 430.0f));
    scene->uiLayer->addChild(energyBarFrame, kEnergyBarZ);
    energyBarFrame->runAction(MoveBy::create(0.5f, Vec2(-60.0f, 0.0f)));
    energyBar = ProgressTimer::create(Sprite::create("jindutiao02.png"));
    energyBar->setType(ProgressTimer::Type::BAR);
    energyBar->setMidpoint(Vec2(1.0f, 1.0f));
    energyBar->setBarChangeRate(Vec2(0.0f, 1.0f));
    energyBar->setPosition(Vec2(12.0f, 107.5f));
    energyBar->setPercentage(0.0f);
    energyBarFrame->addChild(energyBar, 0);
    energyBarCover = Sprite::create("jindutiao03.png");
    energyBarCover->setPosition(Vec2(12.0f, 223.0f));
    energyBarFrame->addChild(energyBarCover, 1);
    energyFullFlash = Sprite::create("jindutiao04.png");
    energyFullFlash->setPosition(Vec2(12.5f, 123.0f));
    energyFullFlash->setVisible(false);
    energyBarFrame->addChild(energyFullFlash, 2);
    energyShown = 0.0f;

    setBgSpeed(6);
}

void KolEnemyManager::hammerBossEntered() {
    hammerEnergy = 0;
    playBossPose(0);
    const HammerBossLook& kind = hammerBossOf(hammerBossKind);
    initJiShiQi(kind.countdown);
    if (kind.hasHitPoints) {
        KolGameScene* scene = battle();
        if (scene && scene->playerLayer) show(scene->playerLayer->taskProgressLabel, true);
    }
    schedule(schedule_selector(KolEnemyManager::checkHammerWinOrNot));
}

void KolEnemyManager::startHammerTime() {
    using namespace engine;
    if (KolGameScene* scene = battle()) scene->playEffectSound("qom_audio/Sfx/sfx_slowDownMoment.mp3");
    hammerTimeActive = true;
    if (energyFullFlash) {
        // One blink at a time, however many hammer times the battle has.
        energyFullFlash->stopAllActions();
        energyFullFlash->setOpacity(255);
        energyFullFlash->setVisible(true);
        energyFullFlash->runAction(
            RepeatForever::create(Sequence::create(FadeOut::create(0.2f), FadeIn::create(0.4f), nullptr)));
    }
    hammerBoss->stopAllActions();
    hammerBoss->runAction(Sequence::create(MoveTo::create(0.8f, kBossStrikePlace),
                                           CallFunc::create([this] { hammerBossArrived(); }), nullptr));
    // Each dies by its own rules; the energy is full, so none sends a token.
    for (KolEnemyBase* enemy : enemies) enemy->hp = 0.0f;
    setBgBlack(true);
    setPlayerFire(false);
    showHeroSide(false);
}

void KolEnemyManager::hammerBossArrived() {
    // The mode may have ended while the boss came down.
    if (!hammerTimeActive) return;
    setTimeScale(kHammerTimeScale);
    bobHammerBoss(30.0f, 1.2f);
    show(hammerButton, true);
    if (hammerButtonIcon) hammerButtonIcon->getAnimation()->playWithIndex(0);
    show(hammerStrike, true);
    if (hammerStrike) hammerStrike->getAnimation()->playWithIndex(1);
}

void KolEnemyManager::endHammerTime() {
    show(energyFullFlash, false);
    hammerEnergy = 0;
    hammerTimeActive = false;
    bossWandering = 0;
    show(hammerButton, false);
    show(hammerStrike, false);
    // The bob of the arrival goes on: from now on two bobs add up.
    bobHammerBoss(30.0f, 1.2f);
    setTimeScale(1.0f);
    setBgBlack(false);
    setPlayerFire(true);
    showHeroSide(true);
}

void KolEnemyManager::wanderHammerBoss() {
    using namespace engine;
    const int pose = hammerBossOf(hammerBossKind).wanderPose;
    if (pose >= 0) playBossPose(pose);
    bossWandering = -1;
    const Vec2 to = randomPoint(180, 300, 300, 600);
    const float seconds = engine::random(1.0f, 1.5f);
    hammerBoss->runAction(Sequence::create(MoveTo::create(seconds, to), CallFunc::create([this] {
                                               bossWandering = 0;
                                               playBossPose(0);
                                           }),
                                           nullptr));
}

void KolEnemyManager::onHammerTap() {
    if (KolGameScene* scene = battle()) scene->screenShake(10.0f);
    setTimeScale(1.0f);
    show(hammerButton, false);
    if (hammerStrike) hammerStrike->getAnimation()->playWithIndex(kStrikeMovement);
    ++hammerHits;
    ++comboCount;
}

void KolEnemyManager::onStrikeHit() {
    using namespace engine;
    KolGameScene* scene = battle();
    if (scene) scene->playEffectSound("qom_audio/Sfx/sfx_hammerHitNormal.mp3");
    if (hammerBoss) {
        hammerBoss->runAction(Sequence::create(ScaleTo::create(0.05f, 1.5f), ScaleTo::create(0.1f, 1.0f), nullptr));
    }
    if (!hammerBossOf(hammerBossKind).hasHitPoints) {
        if (!scene || !scene->propManager || !hammerStrike) return;
        for (int i = 0; i < kStrikeAwardItems; ++i) {
            const Vec2 offset = randomPoint(-60, 60, -60, 60);
            scene->propManager->createProp(kPropAwardItem, 3, hammerStrike->getPosition() + offset);
        }
        return;
    }
    hammerBossHp -= 1.0f;
    if (hammerBossHp > 0.0f) {
        if (hammerBossHpBar) hammerBossHpBar->updateHp(hammerBossHp);
    } else {
        show(hammerButton, false);
        show(hammerStrike, false);
    }
}

void KolEnemyManager::onStrikeEnd() {
    // A strike that ends after hammer time (drained, or the mode over)
    // neither shows the button again nor slows the game down again.
    if (hammerTimeActive && hammerBossHp > 0.0f && secondsLeft > 0) show(hammerButton, true);
    if (hammerButtonIcon) hammerButtonIcon->getAnimation()->playWithIndex(0);
    if (hammerButton) hammerButton->setPosition(randomPoint(120, 360, 250, 550));
    // Once the mode is over the boss keeps the pose its end gave it.
    if (isScheduled(schedule_selector(KolEnemyManager::updateHammer))) {
        bossPoseFrames = kPoseFrames;
        playBossPose(hammerBossHp > 0.0f ? 1 : hammerBossOf(hammerBossKind).beatenPose);
    }
    if (hammerStrike) {
        hammerStrike->getAnimation()->playWithIndex(1);
        if (hammerButton) hammerStrike->setPosition(hammerButton->getPosition());
    }
    if (hammerHits <= kSlowStrikes) {
        if (hammerTimeActive) setTimeScale(kHammerTimeScale);
        return;
    }
    const float speed = static_cast<float>(hammerHits) * 0.1f + 2.0f;
    if (hammerButtonIcon) hammerButtonIcon->getAnimation()->setSpeedScale(speed);
    if (hammerStrike) hammerStrike->getAnimation()->setSpeedScale(speed);
}

void KolEnemyManager::playBossPose(int pose) {
    if (hammerBoss) hammerBoss->getAnimation()->playWithIndex(pose);
}

void KolEnemyManager::bobHammerBoss(float height, float seconds) {
    if (hammerBoss) hammerBoss->runAction(bob(height, seconds));
}

void KolEnemyManager::boss5_xingXing(float) {
    if (!hammerBoss) return;
    const std::string& movement = hammerBoss->getAnimation()->getCurrentMovementID();
    const bool running = movement == "daiji1_zou" || movement == "daiji1_tiao";
    for (engine::Sprite* belt : beltSprites) {
        belt->setPositionY(hammerBoss->getPositionY() - 35.0f);
        if (!running) continue;
        belt->setPositionX(belt->getPositionX() + 3.0f);
        if (belt->getPositionX() >= 720.0f) belt->setPositionX(-240.0f);
    }
}

void KolEnemyManager::removeAllEnemies(bool markDead) {
    // The list is emptied first and its enemies walked from a copy that
    // holds them: whatever an enemy does as it leaves, the walk stays sound,
    // and an enemy that erases itself later simply finds itself gone.
    engine::Vector<KolEnemyBase*> leaving;
    leaving.swap(enemies);
    for (KolEnemyBase* enemy : leaving) {
        if (markDead) {
            enemy->hp = 0.0f;
            enemy->isAlive = false;
        }
        enemy->removeFromParent(true);
    }
}

void KolEnemyManager::checkHammerWinOrNot(float) {
    if (secondsLeft > 0) {
        if (hammerBossOf(hammerBossKind).hasHitPoints && hammerBossHp <= 0.0f) hammerBossBeaten();
        return;
    }
    hammerTimeUp();
}

void KolEnemyManager::endHammerMode() {
    show(energyFullFlash, false);
    hammerEnergy = 0;
    hammerTimeActive = false;
    bossWandering = 0;
    for (engine::Node* node : {static_cast<engine::Node*>(hammerButton), static_cast<engine::Node*>(hammerStrike),
                               static_cast<engine::Node*>(comboBox), static_cast<engine::Node*>(energyBar),
                               static_cast<engine::Node*>(energyBarCover), static_cast<engine::Node*>(energyBarFrame),
                               static_cast<engine::Node*>(countdownArmature), static_cast<engine::Node*>(minutesLabel),
                               static_cast<engine::Node*>(secondsLabel)}) {
        show(node, false);
    }
    setTimeScale(1.0f);
    setBgBlack(false);
    setPlayerFire(false);
    showHeroSide(true);
    unschedule(schedule_selector(KolEnemyManager::jiShiQi));
}

void KolEnemyManager::hammerBossBeaten() {
    using namespace engine;
    show(hammerBossHpBar, false);
    endHammerMode();
    setBgSpeed(5);
    removeAllEnemies(true);
    unschedule(schedule_selector(KolEnemyManager::updateHammer));
    unschedule(schedule_selector(KolEnemyManager::checkHammerWinOrNot));
    if (!hammerBoss) return;
    playBossPose(hammerBossOf(hammerBossKind).beatenPose);
    hammerBoss->runAction(Sequence::create(MoveTo::create(1.0f, kBossStand), CallFunc::create([this] {
                                               removeAllEnemies(false);
                                               addBossDialogue(3, 1, 2);
                                           }),
                                           nullptr));
}

void KolEnemyManager::hammerTimeUp() {
    using namespace engine;
    removeAllEnemies(false);
    unschedule(schedule_selector(KolEnemyManager::updateHammer));
    unschedule(schedule_selector(KolEnemyManager::checkHammerWinOrNot));
    const HammerBossLook& kind = hammerBossOf(hammerBossKind);
    if (hammerBoss && !kind.hasHitPoints) {
        hammerBoss->stopAllActions();
        setBgSpeed(0.0f);
        playBossPose(kind.timeUpPose);
        hammerBoss->runAction(Sequence::create(MoveTo::create(1.0f, kBossStand), CallFunc::create([this] {
                                                   const HammerBossLook& boss = hammerBossOf(hammerBossKind);
                                                   if (boss.kind == 1) {
                                                       unschedule(schedule_selector(KolEnemyManager::boss5_xingXing));
                                                   }
                                                   removeAllEnemies(false);
                                                   addBossDialogue(boss.dialogueSet, boss.firstPage, 2);
                                                   setBgSpeed(5);
                                               }),
                                               nullptr));
    } else if (hammerBoss) {
        playBossPose(kind.timeUpPose);
        hammerBoss->runAction(Sequence::create(MoveTo::create(1.5f, Vec2(830.0f, hammerBoss->getPositionY())),
                                               CallFunc::create([this] {
                                                   removeAllEnemies(false);
                                                   hammerBoss->removeFromParent(true);
                                                   hammerBoss = nullptr;
                                                   hammerBossHpBar = nullptr;  // went with the boss
                                                   checkWin();
                                               }),
                                               nullptr));
    } else {
        checkWin();
    }
    endHammerMode();
}

void KolEnemyManager::addBossDialogue(int set, int firstPage, int pageCount) {
    using namespace engine;
    removeAllEnemies(false);
    dialoguePage = firstPage;
    if (!hammerBoss) {
        ENGINE_LOG_WARN("KolEnemyManager: no hammer boss to speak; the level ends at once");
        checkWin();
        return;
    }
    Sprite* box = Sprite::create("dialogueBox.png");
    box->setAnchorPoint(Vec2(0.5f, 0.0f));
    box->setPosition(Vec2(-60.0f, 100.0f));
    box->setScale(0.0f);
    hammerBoss->addChild(box, kDialogueBoxZ);
    Sprite* page = Sprite::create(dialoguePageImage(set, firstPage));
    page->setAnchorPoint(Vec2(0.0f, 0.0f));
    page->setPosition(Vec2(0.0f, 0.0f));
    box->addChild(page);
    const int lastPage = firstPage + std::max(1, pageCount) - 1;
    auto* onePage =
        Sequence::create(CallFunc::create([] {
                             if (KolGameScene* scene = battle()) scene->playEffectSound("qom_audio/Sfx/openBox.ogg");
                         }),
                         ScaleTo::create(kDialogueShow, 1.0f), DelayTime::create(kDialogueHold),
                         ScaleTo::create(kDialogueShow, 0.0f), CallFunc::create([this, page, set, lastPage] {
                             ++dialoguePage;
                             // The picture after the last page is never seen: not loaded.
                             if (dialoguePage <= lastPage) page->setTexture(dialoguePageImage(set, dialoguePage));
                         }),
                         nullptr);
    box->runAction(Sequence::create(Repeat::create(onePage, static_cast<unsigned int>(std::max(1, pageCount))),
                                    CallFunc::create([this] { leaveAfterBossDialogue(); }), nullptr));
}

void KolEnemyManager::leaveAfterBossDialogue() {
    using namespace engine;
    if (!hammerBoss) return;
    playBossPose(hammerBossOf(hammerBossKind).exitPose);
    hammerBoss->setScaleX(1.0f);
    hammerBoss->runAction(Sequence::create(
        MoveTo::create(1.0f, Vec2(-200.0f, hammerBoss->getPositionY())), CallFunc::create([this] {
            hammerBoss->removeFromParent(true);
            hammerBoss = nullptr;
            hammerBossHpBar = nullptr;  // went with the boss
            checkWin();
            for (Sprite* belt : beltSprites) {
                belt->runAction(Sequence::create(MoveTo::create(1.0f, Vec2(belt->getPositionX(), -50.0f)),
                                                 RemoveSelf::create(true), nullptr));
            }
            beltSprites.clear();
        }),
        nullptr));
}

}  // namespace Vantor
