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
    // Where initHammer places the boss before its two-second move to kBossStand. At y 500 the
    // entry is a level slide from the right; the one at y -300 rises diagonally from below the
    // screen.
    Vec2 entry;
    int entryPose;
    // 25 hit points with a bar, beaten by strikes; the others only drop
    // award items and end by the countdown.
    bool hasHitPoints;
    // The look passed to QOM_createNpc for the hammer enemies spawned while the energy bar
    // charges.
    int enemyLook;
    int wanderPose;  // -1: the boss keeps its pose
    int timeUpPose;
    // Read once the hit points are at 0. Bosses without hit points keep hammerBossHp at 1, so the
    // 0 in their rows is not played as a beaten pose.
    int beatenPose;  // bosses with hit points
    // Used with firstPage when a boss without hit points runs out of time. hammerBossBeaten passes
    // set 3, page 1 itself, so editing the rows of the two bosses with hit points does not change
    // what they say.
    int dialogueSet;
    int firstPage;
    int exitPose;
    // Seconds given to initJiShiQi when the boss reaches its stand, so the entry does not use up
    // play time.
    int countdown;
};

// The rows are positional and must follow the field order above. Lookup goes by kind, so their
// order matters for the first row alone, which is the fallback for an unknown kind.
const HammerBossLook kHammerBosses[] = {
    {kHammerBoss5, "vek_boss5", {720, 500}, 0, false, 1, 2, 6, 0, 5, 3, 0, 75},
    {kHammerTuq, "vektuq", {720, -300}, 2, true, 2, 2, 3, 3, 3, 1, 3, 70},
    {kHammerBoss2, "vek_boss2", {720, 500}, 0, false, 1, 0, 2, 0, 2, 1, 2, 70},
    {kHammerBoss1, "vek_boss1", {720, 500}, 0, false, 2, -1, 3, 0, 6, 4, 3, 70},
    {kHammerBoss6, "vek_boss6", {720, 500}, 0, true, 1, -1, 1, 2, 3, 1, 2, 70},
};

// The result refers to the static table, so callers may keep it for as long as they like.
// Callbacks look the boss up again from hammerBossKind instead of capturing it.
const HammerBossLook& hammerBossOf(int kind) {
    for (const HammerBossLook& boss : kHammerBosses)
        if (boss.kind == kind) return boss;
    // Limits the warning to one per program run; the lookup is repeated on many frames and would
    // otherwise flood the log.
    static bool reported = false;
    if (!reported) {
        reported = true;
        ENGINE_LOG_WARN("KolEnemyManager: no hammer boss of kind %d; the boss of level 3 stands in", kind);
    }
    return kHammerBosses[0];
}

// One energy unit is ten percent of the bar: energy 3 shows 30. It is also the drain time in
// scaled seconds, so a full bar at scale 0.2 lasts about 50 real seconds if nobody taps.
constexpr int kEnergyFull = 10;
// A strike takes 1.0, so the boss falls on the 25th hit.
constexpr float kBossHitPoints = 25.0f;
const Vec2 kBossStand(240.0f, 500.0f);
const Vec2 kBossStrikePlace(240.0f, 400.0f);
constexpr float kHammerTimeScale = 0.2f;
// A tap's strike brings the slow motion back this many times a battle.
constexpr int kSlowStrikes = 2;
// Matched against remainder 1 of the script frame: spawns fall on frames 81, 161, 241 and so on,
// provided the boss has finished its entry.
constexpr int kSpawnEvery = 80;
constexpr int kWanderEvery = 200;
// Remainder within kWanderEvery: the boss may set off on frames 59, 259, 459 and so on.
constexpr int kWanderFrame = 59;
// updateHammer returns the boss to pose 0 when the count falls to 1, which from 80 takes 79
// updates. The next update brings it to 0 and the pose is not restarted.
constexpr int kPoseFrames = 80;
constexpr int kMidOfferScore = 2500;
constexpr int kStrikeAwardItems = 20;
constexpr int kBossZ = 99;
// One below the boss on the same layer, so the belts are drawn behind it.
constexpr int kBeltZ = 98;
constexpr int kButtonZ = 999;
constexpr int kStrikeZ = 6999;
constexpr int kEnergyBarZ = 8;
constexpr float kHammerScale = 0.7f;
// Index and name must denote the same movement: onHammerTap plays by index, while the listener in
// initHammer recognises the end by name. If they drift apart, onStrikeEnd is not called and the
// button stays hidden.
constexpr int kStrikeMovement = 2;
constexpr const char* kStrikeMovementName = "Animation3";
constexpr int kDialogueBoxZ = 99;
// Used for both opening and closing, so a page takes 0.3 + 2.0 + 0.3 = 2.6 seconds and a two-page
// speech 5.2.
constexpr float kDialogueShow = 0.3f;
constexpr float kDialogueHold = 2.0f;

KolGameScene* battle() {
    return KolGameScene::getInstance();
}

// Acts on the whole engine, so actions and scheduled updates slow down together, including the
// boss's moves and the bar's drain.
void setTimeScale(float scale) {
    engine::Director::getInstance()->setTimeScale(scale);
}

// Accepts null because the hammer nodes do not exist when the set-up stopped early.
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

// The two moves cancel out, so a cycle ends at the height it began. The action has no end of its
// own: it lasts until stopAllActions or the removal of its node.
engine::RepeatForever* bob(float height, float seconds) {
    using namespace engine;
    return RepeatForever::create(Sequence::create(EaseSineInOut::create(MoveBy::create(seconds, Vec2(0, height))),
                                                  EaseSineInOut::create(MoveBy::create(seconds, Vec2(0, -height))),
                                                  nullptr));
}

// The draws go into named locals because C++ leaves the evaluation order of function arguments
// open; this way x is drawn before y and a seeded battle replays.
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

// Runs the mode as a small state machine on hammerEnergy: -1 while the boss enters, 0 to 9 while
// charging, 10 or more starts hammer time. While hammerTimeActive is set, energyShown drains
// instead and hammerEnergy is left alone until endHammerTime clears it.
void KolEnemyManager::updateHammer(float dt) {
    if (!hammerSetUpDone) {
        if (scriptFrame == 1) initHammer();
    } else if (hammer.hammerBoss) {
        if (!hammer.hammerTimeActive) {
            // Cleared on each frame outside hammer time, so the combo counts strikes of the
            // current hammer time and starts again from 0 with the next.
            combo.comboCount = 0;
            combo.comboTimer = 0;
            if (combo.comboLabel) combo.comboLabel->setString("0");
            if (hammer.hammerEnergy >= 0) {
                hammer.energyShown = static_cast<float>(hammer.hammerEnergy);
                if (hammer.energyBar) hammer.energyBar->setPercentage(hammer.energyShown * 10.0f);
            }
            // The bar was filled just above, so energyShown starts the drain from the full value.
            // The drain itself begins with the next update.
            if (hammer.hammerEnergy >= kEnergyFull) {
                startHammerTime();
            } else if (hammer.hammerEnergy >= 0) {
                if (!hammer.levelMidOfferShown && currentScoreNum >= kMidOfferScore) {
                    hammer.levelMidOfferShown = true;
                    showLiBao_LevelMid(currentLevelID);
                }
                // Repeated on each charging frame, so a combo box or button shown by other code
                // disappears again until hammer time.
                show(hammer.hammerButton, false);
                show(hammer.hammerStrike, false);
                show(combo.comboBox, false);
                show(combo.comboLabel, false);
                if (scriptFrame % kSpawnEvery == 1) {
                    const int x = engine::random(80, 400);
                    QOM_createNpc(kEnemyHammer, hammerBossOf(hammer.hammerBossKind).enemyLook, 0,
                                  Vec2(static_cast<float>(x), 860.0f), Vec2(0, 0), false, 0);
                }
                // The bossWandering test keeps a second MoveTo from starting while the first still
                // pulls the boss elsewhere.
                if (hammer.bossWandering == 0 && scriptFrame % kWanderEvery == kWanderFrame) wanderHammerBoss();
            }
        } else {
            // Energy can pass ten when several tokens land together: 11 would give 110, so the bar
            // is held at 100 until energyShown drops below 10.
            if (hammer.energyBar) hammer.energyBar->setPercentage(std::min(100.0f, hammer.energyShown * 10.0f));
            hammer.energyShown -= dt;
            if (hammer.energyShown <= 0.0f) endHammerTime();
        }
    }
    // Stands outside the branches above because a strike's pose must run out whether hammer time
    // is still on or has just ended.
    if (hammer.bossPoseFrames >= 1) {
        --hammer.bossPoseFrames;
        if (hammer.bossPoseFrames == 1) playBossPose(0);
    }
}

// Kept whole: the set-up's steps run in the order written (the boss before
// its belts and bars, the button and strike before the energy bar).
void KolEnemyManager::initHammer() {
    // Set before the layer check, so a set-up that fails is not tried again on the next frame.
    hammerSetUpDone = true;
    // Negative means not charging yet: no spawns, no wandering and no bar updates until
    // hammerBossEntered sets it to 0.
    hammer.hammerEnergy = -1;
    hammer.hammerHits = 0;
    // Stays at 1 for bosses without hit points, so the tests for a positive value in onStrikeEnd
    // hold for them too.
    hammer.hammerBossHp = 1.0f;
    hammer.bossWandering = 0;
    hammer.bossPoseFrames = 0;
    hammer.hammerTimeActive = false;
    KolGameScene* scene = battle();
    if (!scene || !scene->backgroundLayer || !scene->uiLayer) {
        ENGINE_LOG_WARN("KolEnemyManager: no battle layers for the hammer boss; the mode does not start");
        return;
    }
    using namespace engine;
    const HammerBossLook& kind = hammerBossOf(hammer.hammerBossKind);

    hammer.hammerBoss = Armature::create(kind.armature);
    hammer.hammerBoss->getAnimation()->playWithIndex(kind.entryPose);
    hammer.hammerBoss->setPosition(kind.entry);
    scene->backgroundLayer->addChild(hammer.hammerBoss, kBossZ);
    // The countdown and the win test hang on this callback, so neither runs during the two-second
    // entry.
    hammer.hammerBoss->runAction(
        Sequence::create(MoveTo::create(2.0f, kBossStand), CallFunc::create([this] { hammerBossEntered(); }), nullptr));
    hammer.beltSprites.clear();
    if (kind.kind == 1) {
        // Two belts 480 apart. boss5_xingXing sends one back by 960, twice that distance, so the
        // pair keeps its spacing as it scrolls.
        for (float x : {240.0f, -240.0f}) {
            Sprite* belt = Sprite::create("vek_boss5_22.png");
            belt->setScaleX(1.02f);
            scene->backgroundLayer->addChild(belt, kBeltZ);
            belt->setPosition(Vec2(x, hammer.hammerBoss->getPositionY()));
            hammer.beltSprites.push_back(belt);
        }
        schedule(schedule_selector(KolEnemyManager::boss5_xingXing));
    }
    if (kind.hasHitPoints) {
        hammer.hammerBossHp = kBossHitPoints;
        // A child of the boss, so it follows the boss's moves and is removed with it; the places
        // that remove the boss therefore clear this pointer as well.
        hammer.hammerBossHpBar =
            KolHaemalStrandLayer::create(Vec2(-20.0f, 144.0f), kBossHitPoints, "blood_back.png", "blood.png", 2.0f);
        if (hammer.hammerBossHpBar) hammer.hammerBoss->addChild(hammer.hammerBossHpBar, 99);
    }
    if (kind.kind == 4) {
        Sprite* shadow = Sprite::create("shadow.png");
        shadow->setPosition(Vec2(0.0f, -110.0f));
        hammer.hammerBoss->addChild(shadow, -1);
        shadow->runAction(
            RepeatForever::create(Sequence::create(ScaleTo::create(0.5f, 0.7f), ScaleTo::create(0.5f, 0.8f), nullptr)));
    }
    // Runs beside the entry move and ends at the first hammer time, where startHammerTime stops
    // the boss's actions.
    if (kind.kind == 5) hammer.hammerBoss->runAction(bob(25.0f, 0.5f));

    hammer.hammerButton = ui::Button::create("butt_chuzi_hit_1.png");
    addChild(hammer.hammerButton, kButtonZ);
    // Starts with a random place that onStrikeEnd redraws after each strike. These draws are part
    // of the battle's random sequence, so moving them shifts later ones.
    hammer.hammerButton->setPosition(randomPoint(90, 390, 150, 650));
    hammer.hammerButton->setVisible(false);
    hammer.hammerButton->runAction(
        RepeatForever::create(Sequence::create(ScaleTo::create(0.1f, 0.9f), ScaleTo::create(0.2f, 1.0f), nullptr)));
    hammer.hammerButton->addClickEventListener([this](Ref*) { onHammerTap(); });
    hammer.hammerButtonIcon = Armature::create("chuizi");
    hammer.hammerButtonIcon->setScale(kHammerScale);
    const Size& face = hammer.hammerButton->getContentSize();
    hammer.hammerButtonIcon->setPosition(Vec2(face.width / 2.0f, face.height / 2.0f));
    // As a child of the button the icon is hidden along with it, which is why the swinging hammer
    // below is a separate node: it must stay visible while the button is gone.
    hammer.hammerButton->addChild(hammer.hammerButtonIcon);
    hammer.hammerStrike = Armature::create("chuizi");
    hammer.hammerStrike->setScale(kHammerScale);
    addChild(hammer.hammerStrike, kStrikeZ);
    hammer.hammerStrike->setPosition(hammer.hammerButton->getPosition());
    hammer.hammerStrike->setVisible(false);
    // Filtered by name because the waiting movement at index 1 reports to the same listener and
    // must not count as a finished strike.
    hammer.hammerStrike->getAnimation()->setMovementEventCallFunc(
        [this](Armature*, MovementEventType type, const std::string& movement) {
            if (type == MovementEventType::COMPLETE && movement == kStrikeMovementName) onStrikeEnd();
        });
    // The hit lands on the animation's own "hitNow" frame and not at the tap, so damage and sound
    // keep step with the picture even when the strike is sped up.
    hammer.hammerStrike->getAnimation()->setFrameEventCallFunc([this](Bone*, const std::string& event, int, int) {
        if (event == "hitNow") onStrikeHit();
    });

    hammer.energyBarFrame = Sprite::create("jindutiao01.png");
    hammer.energyBarFrame->setPosition(Vec2(500.0f, 430.0f));
    scene->uiLayer->addChild(hammer.energyBarFrame, kEnergyBarZ);
    // Slides the frame in from x 500 to its resting place at x 440; the bar, cover and flash are
    // its children and come along.
    hammer.energyBarFrame->runAction(MoveBy::create(0.5f, Vec2(-60.0f, 0.0f)));
    hammer.energyBar = ProgressTimer::create(Sprite::create("jindutiao02.png"));
    hammer.energyBar->setType(ProgressTimer::Type::BAR);
    hammer.energyBar->setMidpoint(Vec2(1.0f, 1.0f));
    // Change rate 0 in x and 1 in y: the percentage alters the height of the bar while its width
    // stays full.
    hammer.energyBar->setBarChangeRate(Vec2(0.0f, 1.0f));
    hammer.energyBar->setPosition(Vec2(12.0f, 107.5f));
    hammer.energyBar->setPercentage(0.0f);
    hammer.energyBarFrame->addChild(hammer.energyBar, 0);
    hammer.energyBarCover = Sprite::create("jindutiao03.png");
    hammer.energyBarCover->setPosition(Vec2(12.0f, 223.0f));
    hammer.energyBarFrame->addChild(hammer.energyBarCover, 1);
    hammer.energyFullFlash = Sprite::create("jindutiao04.png");
    hammer.energyFullFlash->setPosition(Vec2(12.5f, 123.0f));
    hammer.energyFullFlash->setVisible(false);
    hammer.energyBarFrame->addChild(hammer.energyFullFlash, 2);
    hammer.energyShown = 0.0f;

    setBgSpeed(6);
}

// Opens the charging phase: with energy at 0, updateHammer begins to spawn hammer enemies and lets
// the boss wander.
void KolEnemyManager::hammerBossEntered() {
    hammer.hammerEnergy = 0;
    playBossPose(0);
    const HammerBossLook& kind = hammerBossOf(hammer.hammerBossKind);
    initJiShiQi(kind.countdown);
    if (kind.hasHitPoints) {
        KolGameScene* scene = battle();
        if (scene && scene->playerLayer) show(scene->playerLayer->taskProgressLabel, true);
    }
    // Scheduled after the countdown is set up, because checkHammerWinOrNot takes a secondsLeft of
    // 0 as the end of the mode.
    schedule(schedule_selector(KolEnemyManager::checkHammerWinOrNot));
}

// Switches from charging to striking in two stages: the field is cleared and the boss sent down at
// normal speed here, and hammerBossArrived then slows the game and shows the hammer. Without that
// split the 0.8-second descent would take 4 real seconds.
void KolEnemyManager::startHammerTime() {
    using namespace engine;
    if (KolGameScene* scene = battle()) scene->playEffectSound("qom_audio/Sfx/sfx_slowDownMoment.mp3");
    hammer.hammerTimeActive = true;
    if (hammer.energyFullFlash) {
        // One blink at a time, however many hammer times the battle has.
        hammer.energyFullFlash->stopAllActions();
        hammer.energyFullFlash->setOpacity(255);
        hammer.energyFullFlash->setVisible(true);
        hammer.energyFullFlash->runAction(
            RepeatForever::create(Sequence::create(FadeOut::create(0.2f), FadeIn::create(0.4f), nullptr)));
    }
    // Also cuts off a wander together with the callback that would clear bossWandering.
    // endHammerTime resets the flag for that reason; otherwise the boss would not wander again.
    hammer.hammerBoss->stopAllActions();
    hammer.hammerBoss->runAction(Sequence::create(MoveTo::create(0.8f, kBossStrikePlace),
                                                  CallFunc::create([this] { hammerBossArrived(); }), nullptr));
    // Each dies by its own rules; the energy is full, so none sends a token.
    for (KolEnemyBase* enemy : enemies) enemy->hp = 0.0f;
    setBgBlack(true);
    setPlayerFire(false);
    showHeroSide(false);
}

void KolEnemyManager::hammerBossArrived() {
    // The mode may have ended while the boss came down.
    if (!hammer.hammerTimeActive) return;
    // Set after the descent. From here the drain in updateHammer slows too, giving the player more
    // real time to tap.
    setTimeScale(kHammerTimeScale);
    bobHammerBoss(30.0f, 1.2f);
    show(hammer.hammerButton, true);
    if (hammer.hammerButtonIcon) hammer.hammerButtonIcon->getAnimation()->playWithIndex(0);
    show(hammer.hammerStrike, true);
    if (hammer.hammerStrike) hammer.hammerStrike->getAnimation()->playWithIndex(1);
}

// The natural end of hammer time, when the bar has drained. Charging starts over from 0 and the
// hero returns, while hammerHits is kept, so the slow strikes already used are not given back.
void KolEnemyManager::endHammerTime() {
    show(hammer.energyFullFlash, false);
    hammer.hammerEnergy = 0;
    hammer.hammerTimeActive = false;
    hammer.bossWandering = 0;
    show(hammer.hammerButton, false);
    show(hammer.hammerStrike, false);
    // The bob of the arrival goes on: from now on two bobs add up.
    bobHammerBoss(30.0f, 1.2f);
    setTimeScale(1.0f);
    setBgBlack(false);
    setPlayerFire(true);
    showHeroSide(true);
}

void KolEnemyManager::wanderHammerBoss() {
    using namespace engine;
    const int pose = hammerBossOf(hammer.hammerBossKind).wanderPose;
    // Bosses with wanderPose -1 glide in their current pose, but still go to pose 0 on arrival.
    if (pose >= 0) playBossPose(pose);
    // Any value other than 0 marks the boss as busy for updateHammer; the callback of the move
    // sets it back.
    hammer.bossWandering = -1;
    const Vec2 to = randomPoint(180, 300, 300, 600);
    const float seconds = engine::random(1.0f, 1.5f);
    hammer.hammerBoss->runAction(Sequence::create(MoveTo::create(seconds, to), CallFunc::create([this] {
                                                      hammer.bossWandering = 0;
                                                      playBossPose(0);
                                                  }),
                                                  nullptr));
}

// Starts a strike and leaves the rest to the animation: onStrikeHit applies the hit and
// onStrikeEnd brings the button back. Hiding the button in between limits the player to one tap
// per strike.
void KolEnemyManager::onHammerTap() {
    if (KolGameScene* scene = battle()) scene->screenShake(10.0f);
    // The strike itself plays at normal speed; onStrikeEnd decides whether the slow motion
    // returns.
    setTimeScale(1.0f);
    show(hammer.hammerButton, false);
    if (hammer.hammerStrike) hammer.hammerStrike->getAnimation()->playWithIndex(kStrikeMovement);
    // Counted at the tap, so onStrikeEnd already sees this strike: the first two taps give 1 and 2
    // and slow the game again, the third does not.
    ++hammer.hammerHits;
    ++combo.comboCount;
}

// Gives the strike its effect by boss type: award items scattered around the hammer, or one hit
// point off. It does not end the mode; a boss at 0 is noticed by checkHammerWinOrNot.
void KolEnemyManager::onStrikeHit() {
    using namespace engine;
    KolGameScene* scene = battle();
    if (scene) scene->playEffectSound("qom_audio/Sfx/sfx_hammerHitNormal.mp3");
    if (hammer.hammerBoss) {
        // A short pop to one and a half times the size that ends at scale 1, so repeated hits do
        // not add up.
        hammer.hammerBoss->runAction(
            Sequence::create(ScaleTo::create(0.05f, 1.5f), ScaleTo::create(0.1f, 1.0f), nullptr));
    }
    if (!hammerBossOf(hammer.hammerBossKind).hasHitPoints) {
        if (!scene || !scene->propManager || !hammer.hammerStrike) return;
        for (int i = 0; i < kStrikeAwardItems; ++i) {
            // Spreads the items up to 60 points from the hammer on both axes, so twenty of them do
            // not lie on one spot.
            const Vec2 offset = randomPoint(-60, 60, -60, 60);
            scene->propManager->createProp(kPropAwardItem, 3, hammer.hammerStrike->getPosition() + offset);
        }
        return;
    }
    hammer.hammerBossHp -= 1.0f;
    if (hammer.hammerBossHp > 0.0f) {
        if (hammer.hammerBossHpBar) hammer.hammerBossHpBar->updateHp(hammer.hammerBossHp);
    } else {
        // Hides the hammer at once, so no further tap can come before the win test runs.
        show(hammer.hammerButton, false);
        show(hammer.hammerStrike, false);
    }
}

// Prepares the next strike: button back at a new place, the boss's reaction pose, the waiting
// hammer moved to the button, and then either slow motion or a faster animation, depending on the
// strikes so far.
void KolEnemyManager::onStrikeEnd() {
    // A strike that ends after hammer time (drained, or the mode over)
    // neither shows the button again nor slows the game down again.
    if (hammer.hammerTimeActive && hammer.hammerBossHp > 0.0f && countdown.secondsLeft > 0)
        show(hammer.hammerButton, true);
    if (hammer.hammerButtonIcon) hammer.hammerButtonIcon->getAnimation()->playWithIndex(0);
    // Moved here and not at the tap, so the swing that has just ended played where the player
    // tapped.
    if (hammer.hammerButton) hammer.hammerButton->setPosition(randomPoint(120, 360, 250, 550));
    // Once the mode is over the boss keeps the pose its end gave it.
    if (isScheduled(schedule_selector(KolEnemyManager::updateHammer))) {
        hammer.bossPoseFrames = kPoseFrames;
        playBossPose(hammer.hammerBossHp > 0.0f ? 1 : hammerBossOf(hammer.hammerBossKind).beatenPose);
    }
    if (hammer.hammerStrike) {
        hammer.hammerStrike->getAnimation()->playWithIndex(1);
        // Follows the button's new position, because the hammer is a sibling and not a child of
        // it.
        if (hammer.hammerButton) hammer.hammerStrike->setPosition(hammer.hammerButton->getPosition());
    }
    // hammerHits runs through the whole battle, so a second hammer time may begin slowed by
    // hammerBossArrived but is no longer slowed after a strike.
    if (hammer.hammerHits <= kSlowStrikes) {
        if (hammer.hammerTimeActive) setTimeScale(kHammerTimeScale);
        return;
    }
    // The speed grows with the count and has no upper limit: strike 3 gives 2.3, strike 10 gives
    // 3.0, strike 20 gives 4.0.
    const float speed = static_cast<float>(hammer.hammerHits) * 0.1f + 2.0f;
    if (hammer.hammerButtonIcon) hammer.hammerButtonIcon->getAnimation()->setSpeedScale(speed);
    if (hammer.hammerStrike) hammer.hammerStrike->getAnimation()->setSpeedScale(speed);
}

void KolEnemyManager::playBossPose(int pose) {
    if (hammer.hammerBoss) hammer.hammerBoss->getAnimation()->playWithIndex(pose);
}

// Adds a new endless action at each call and leaves earlier ones running.
void KolEnemyManager::bobHammerBoss(float height, float seconds) {
    if (hammer.hammerBoss) hammer.hammerBoss->runAction(bob(height, seconds));
}

// Keeps the belts 35 points below the boss's position and scrolls them 3 points per update, but
// just while the boss plays one of its two running movements. In other poses they stand still and
// follow its height.
void KolEnemyManager::boss5_xingXing(float) {
    if (!hammer.hammerBoss) return;
    const std::string& movement = hammer.hammerBoss->getAnimation()->getCurrentMovementID();
    const bool running = movement == "daiji1_zou" || movement == "daiji1_tiao";
    for (engine::Sprite* belt : hammer.beltSprites) {
        belt->setPositionY(hammer.hammerBoss->getPositionY() - 35.0f);
        if (!running) continue;
        belt->setPositionX(belt->getPositionX() + 3.0f);
        // A belt starting at x 240 reaches 720 after 160 updates and jumps to -240, just as the
        // other arrives at 240.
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
        // Set when the boss is beaten, so that the enemies count as dead; the other callers take
        // them off the screen with their state unchanged.
        if (markDead) {
            enemy->hp = 0.0f;
            enemy->isAlive = false;
        }
        enemy->removeFromParent(true);
    }
}

// The countdown comes first: hit points at 0 count as a win while seconds remain, and at 0 seconds
// the time-up path is taken whatever the boss has left.
void KolEnemyManager::checkHammerWinOrNot(float) {
    if (countdown.secondsLeft > 0) {
        if (hammerBossOf(hammer.hammerBossKind).hasHitPoints && hammer.hammerBossHp <= 0.0f) hammerBossBeaten();
        return;
    }
    hammerTimeUp();
}

// The clean-up shared by both endings. It works whether or not hammer time is on, and leaves the
// boss alone because each ending moves it in its own way.
void KolEnemyManager::endHammerMode() {
    show(hammer.energyFullFlash, false);
    hammer.hammerEnergy = 0;
    hammer.hammerTimeActive = false;
    hammer.bossWandering = 0;
    // The casts give the list one element type; pointers to different node classes would not form
    // an initializer list.
    for (engine::Node* node :
         {static_cast<engine::Node*>(hammer.hammerButton), static_cast<engine::Node*>(hammer.hammerStrike),
          static_cast<engine::Node*>(combo.comboBox), static_cast<engine::Node*>(hammer.energyBar),
          static_cast<engine::Node*>(hammer.energyBarCover), static_cast<engine::Node*>(hammer.energyBarFrame),
          static_cast<engine::Node*>(countdown.countdownArmature), static_cast<engine::Node*>(countdown.minutesLabel),
          static_cast<engine::Node*>(countdown.secondsLabel)}) {
        show(node, false);
    }
    setTimeScale(1.0f);
    setBgBlack(false);
    // Fire stays off here, unlike in endHammerTime, because the fight is over and the ending scene
    // follows.
    setPlayerFire(false);
    showHeroSide(true);
    // Stops the countdown, so secondsLeft stays where it was while the boss speaks and leaves.
    unschedule(schedule_selector(KolEnemyManager::jiShiQi));
}

void KolEnemyManager::hammerBossBeaten() {
    using namespace engine;
    show(hammer.hammerBossHpBar, false);
    endHammerMode();
    setBgSpeed(5);
    removeAllEnemies(true);
    unschedule(schedule_selector(KolEnemyManager::updateHammer));
    // Without this the next tick would find the hit points still at 0 and start the ending a
    // second time.
    unschedule(schedule_selector(KolEnemyManager::checkHammerWinOrNot));
    if (!hammer.hammerBoss) return;
    playBossPose(hammerBossOf(hammer.hammerBossKind).beatenPose);
    hammer.hammerBoss->runAction(Sequence::create(MoveTo::create(1.0f, kBossStand), CallFunc::create([this] {
                                                      // Clears the field again for enemies that appeared
                                                      // during the one-second move.
                                                      removeAllEnemies(false);
                                                      addBossDialogue(3, 1, 2);
                                                  }),
                                                  nullptr));
}

// Has three endings: a boss without hit points returns to its stand and speaks, one with hit
// points flees to the right without a word, and with no boss the level-end test runs directly.
void KolEnemyManager::hammerTimeUp() {
    using namespace engine;
    removeAllEnemies(false);
    unschedule(schedule_selector(KolEnemyManager::updateHammer));
    unschedule(schedule_selector(KolEnemyManager::checkHammerWinOrNot));
    const HammerBossLook& kind = hammerBossOf(hammer.hammerBossKind);
    if (hammer.hammerBoss && !kind.hasHitPoints) {
        // Ends a wander, a descent or a bob still in progress, so none of them pulls against the
        // move to the stand.
        hammer.hammerBoss->stopAllActions();
        // The background halts while the boss returns and moves again at speed 5 when it starts to
        // speak.
        setBgSpeed(0.0f);
        playBossPose(kind.timeUpPose);
        hammer.hammerBoss->runAction(
            Sequence::create(MoveTo::create(1.0f, kBossStand), CallFunc::create([this] {
                                 const HammerBossLook& boss = hammerBossOf(hammer.hammerBossKind);
                                 if (boss.kind == 1) {
                                     unschedule(schedule_selector(KolEnemyManager::boss5_xingXing));
                                 }
                                 removeAllEnemies(false);
                                 addBossDialogue(boss.dialogueSet, boss.firstPage, 2);
                                 setBgSpeed(5);
                             }),
                             nullptr));
    } else if (hammer.hammerBoss) {
        playBossPose(kind.timeUpPose);
        hammer.hammerBoss->runAction(Sequence::create(
            MoveTo::create(1.5f, Vec2(830.0f, hammer.hammerBoss->getPositionY())), CallFunc::create([this] {
                removeAllEnemies(false);
                hammer.hammerBoss->removeFromParent(true);
                // Cleared right after the removal, because the other methods test this pointer
                // before they use the boss.
                hammer.hammerBoss = nullptr;
                hammer.hammerBossHpBar = nullptr;  // went with the boss
                checkWin();
            }),
            nullptr));
    } else {
        checkWin();
    }
    // Runs at once while the boss's move is still under way. It puts the time scale back to 1, so
    // a countdown that ends during slow motion does not stretch that move fivefold.
    endHammerMode();
}

// Shows the pages one after another in a box attached to the boss, then sends it off through
// leaveAfterBossDialogue. The box opens and closes by scaling, and the picture is changed while it
// is at scale 0, so the switch is not seen.
void KolEnemyManager::addBossDialogue(int set, int firstPage, int pageCount) {
    using namespace engine;
    removeAllEnemies(false);
    // Kept as a member because the repeated action below runs the same callback for each page and
    // needs a count that outlives one round.
    hammer.dialoguePage = firstPage;
    if (!hammer.hammerBoss) {
        ENGINE_LOG_WARN("KolEnemyManager: no hammer boss to speak; the level ends at once");
        checkWin();
        return;
    }
    Sprite* box = Sprite::create("dialogueBox.png");
    box->setAnchorPoint(Vec2(0.5f, 0.0f));
    box->setPosition(Vec2(-60.0f, 100.0f));
    box->setScale(0.0f);
    hammer.hammerBoss->addChild(box, kDialogueBoxZ);
    Sprite* page = Sprite::create(dialoguePageImage(set, firstPage));
    page->setAnchorPoint(Vec2(0.0f, 0.0f));
    page->setPosition(Vec2(0.0f, 0.0f));
    box->addChild(page);
    // First page 3 with two pages gives last page 4. A count below 1 is treated as 1, here and in
    // the repeat below.
    const int lastPage = firstPage + std::max(1, pageCount) - 1;
    auto* onePage =
        Sequence::create(CallFunc::create([] {
                             if (KolGameScene* scene = battle()) scene->playEffectSound("qom_audio/Sfx/openBox.ogg");
                         }),
                         ScaleTo::create(kDialogueShow, 1.0f), DelayTime::create(kDialogueHold),
                         ScaleTo::create(kDialogueShow, 0.0f), CallFunc::create([this, page, set, lastPage] {
                             ++hammer.dialoguePage;
                             // The picture after the last page is never seen: not loaded.
                             if (hammer.dialoguePage <= lastPage)
                                 page->setTexture(dialoguePageImage(set, hammer.dialoguePage));
                         }),
                         nullptr);
    box->runAction(Sequence::create(Repeat::create(onePage, static_cast<unsigned int>(std::max(1, pageCount))),
                                    CallFunc::create([this] { leaveAfterBossDialogue(); }), nullptr));
}

// Slides the boss out to the left in its exit pose and runs the level-end test once it is gone.
// The belts, if there are some, stay until then and sink below the screen afterwards.
void KolEnemyManager::leaveAfterBossDialogue() {
    using namespace engine;
    if (!hammer.hammerBoss) return;
    playBossPose(hammerBossOf(hammer.hammerBossKind).exitPose);
    hammer.hammerBoss->setScaleX(1.0f);
    hammer.hammerBoss->runAction(Sequence::create(
        MoveTo::create(1.0f, Vec2(-200.0f, hammer.hammerBoss->getPositionY())), CallFunc::create([this] {
            hammer.hammerBoss->removeFromParent(true);
            hammer.hammerBoss = nullptr;
            hammer.hammerBossHpBar = nullptr;  // went with the boss
            checkWin();
            for (Sprite* belt : hammer.beltSprites) {
                belt->runAction(Sequence::create(MoveTo::create(1.0f, Vec2(belt->getPositionX(), -50.0f)),
                                                 RemoveSelf::create(true), nullptr));
            }
            // The belts remove themselves after their one-second drop, so the list lets go of them
            // now.
            hammer.beltSprites.clear();
        }),
        nullptr));
}

}  // namespace Vantor
