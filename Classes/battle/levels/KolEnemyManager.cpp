/*
 * Runs a battle level from its start to the saved result. externalCall starts the frame timer
 * QOM_guanKa, which raises scriptFrame and hands control to the script chosen by currentLevelID.
 * The spawn methods fill the enemies list; once that list is empty, checkNow moves the script on
 * one step, and checkWin ends the level with a timed chain that leads to the award stage or the
 * defeat overlay. checkNow and showWarning stop the frame timer, so advanceScriptStep and
 * resumeAfterWarning have to start it again, or the script stands still.
 */
#include "battle/levels/KolEnemyManager.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <set>
#include <tuple>

#include "KolTools.h"
#include "PX_uiLayer/CommonFile.h"
#include "PX_uiLayer/SaveGrant.h"
#include "PX_uiLayer/SavedKeys.h"
#include "actions/Actions.h"
#include "armature/Armature.h"
#include "base/Recorder.h"
#include "battle/enemies/KolEnemyBase.h"
#include "battle/enemies/KolEnemyBulletManager.h"
#include "battle/enemies/QMO_NpcSmall_ShouJi.h"
#include "battle/enemies/QOM_hummar.h"
#include "battle/enemies/QOM_jingYing.h"
#include "battle/enemies/Qom_boss.h"
#include "battle/enemies/VEK_npcSmall.h"
#include "battle/enemies/qom_niaoLong.h"
#include "battle/levels/LevelScripts.h"
#include "battle/levels/MissionStars.h"
#include "battle/scene/BattleGlobals.h"
#include "battle/scene/KolGameBackground.h"
#include "battle/scene/KolGameScene.h"
#include "battle/scene/KolGameUiLayer.h"
#include "battle/scene/KolPlayerLayer.h"
#include "battle/weapons/KolPropManager.h"
#include "menus/levelflow/NewShengLiLayer.h"
#include "menus/levelflow/NewShiBaiLayer.h"
#include "scene/BlendFunc.h"
#include "scene/Sprite.h"

namespace Vantor {

namespace {

// Distance a speed line falls in one call of updateSpeedLine at background speed 1; at speed 2 it
// falls 20.
constexpr float kSpeedLineStep = 10.0f;
// checkNow never advances a step before this frame, whatever its threshold.
constexpr int kMinStepFrames = 100;
// Elites and bosses draw above the ordinary enemies.
constexpr int kBossZ = 1;
constexpr int kResultBannerZ = 100;
// The defeat overlay draws above everything on the HUD.
constexpr int kDefeatOverlayZ = 999999;

// The ramp overload as a timer selector.
engine::SEL_SCHEDULE bgSpeedRamp() {
    // setBgSpeed has an int and a float overload, so the inner cast is needed to name the float
    // one before the outer cast turns it into a selector. Starting and stopping the ramp both go
    // through this function, so they mean the same timer.
    return static_cast<engine::SEL_SCHEDULE>(
        static_cast<void (KolEnemyManager::*)(float)>(&KolEnemyManager::setBgSpeed));
}

void traceLevel(const std::string& details) {
    engine::Recorder::instance().record("level", details);
}

}  // namespace

KolEnemyManager::~KolEnemyManager() {
    // The director outlives this layer, so a time scale changed during the battle would carry over
    // into the next scene.
    engine::Director::getInstance()->setTimeScale(1.0f);
}

bool KolEnemyManager::init() {
    if (!Layer::init()) return false;
    // Steps count from 1; checkWin later uses -1 to mark a finished level.
    scriptStep = 1;
    scriptFrame = 0;
    serialCounter = 0;
    levelOver = false;
    bonus.awardFinished = false;
    tipIndex = 0;
    tipCooldown = 0;
    carrierSpeedLeft = 0.5f;
    carrierSpeedRight = 1.5f;
    targetBgSpeed = 1.0f;
    tapEnabled = false;
    bonus.awardFrame = 0;
    bonus.awardLaneX = 0.0f;
    hammer.levelMidOfferShown = false;

    speedLineA = engine::Sprite::create("coucou01.png");
    speedLineB = engine::Sprite::create("coucou02.png");
    addChild(speedLineA);
    addChild(speedLineB);
    // The second picture starts 800 above the first, the same distance that updateSpeedLine
    // restores whenever it wraps them.
    speedLineA->setPosition(engine::Vec2(240.0f, 400.0f));
    speedLineB->setPosition(engine::Vec2(240.0f, 1200.0f));
    speedLineA->setVisible(false);
    speedLineB->setVisible(false);

    // Only the tutorial listens for taps here; on other levels onTouchBegan is not registered by
    // this method.
    if (currentLevelID == kTutorialLevel) {
        engine::EventListenerTouchOneByOne* taps = engine::EventListenerTouchOneByOne::create();
        // Touches are passed on, so the tap that closes a hint can still reach the other listeners
        // below.
        taps->setSwallowTouches(false);
        taps->onTouchBegan = [this](engine::Touch* touch, engine::Event* event) { return onTouchBegan(touch, event); };
        engine::Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(taps, this);
    }
    return true;
}

bool KolEnemyManager::onTouchBegan(engine::Touch*, engine::Event*) {
    if (!tapEnabled) return true;
    // Cleared before the hint is checked, so one tap uses up the permission even when no hint
    // closes, and a second tap during the fade cannot start the closing twice.
    tapEnabled = false;
    if ((tutorialHint != 11 && tutorialHint != 15) || !tutorialDimLayer) return true;
    // Decided now and copied into the call-back, because the choice between the two ways of
    // closing is acted on 0.3 seconds later.
    const bool rescue = tutorialHint == 15;
    tutorialDimLayer->runAction(engine::Sequence::create(engine::FadeOut::create(0.3f),
                                                         engine::CallFunc::create([this, rescue] {
                                                             if (rescue) {
                                                                 closeRescueHint();
                                                             } else {
                                                                 closeFirstHint();
                                                             }
                                                         }),
                                                         nullptr));
    // The tips picture goes at once, while the dim layer is still fading.
    tutorialDimLayer->removeChildByName("spr_zhiYin_tips");
    return true;
}

void KolEnemyManager::closeFirstHint() {
    // Zero also lets the script frame run on again, since runLevelScript holds it back while this
    // is above zero.
    tutorialHint = 0;
    isPlayerMove = true;
    setPlayerFire(true);
}

// Does the same as closing the first hint and then also ends the hold on the battle.
void KolEnemyManager::closeRescueHint() {
    closeFirstHint();
    holdBattleForHint(false);
}

void KolEnemyManager::QOM_createNpc(int category, int look, int move, const engine::Vec2& from, const engine::Vec2& to,
                                    bool fires, int z) {
    // Raised before anything is built, so a spawn that fails still uses up a number: serials may
    // have gaps but do not repeat within a level.
    ++serialCounter;
    // Category 2 and any number outside the table spawn nothing.
    KolEnemyBase* enemy = nullptr;
    // Tells the two causes of a null enemy apart: a category without a class here, or a class
    // whose create gave nothing back.
    bool built = true;
    switch (category) {
        case kEnemySmall:
            enemy = VEK_npcSmall::create(look, move, from, to, fires, serialCounter, z);
            break;
        case kEnemyHammer:
            enemy = QOM_hummar::create(look, from, z);
            break;
        case kEnemyCollectable:
            enemy = QMO_NpcSmall_ShouJi::create(look, move, from, to, z);
            break;
        default:
            built = false;
            break;
    }
    if (!enemy) {
        // Said once for each cause: a category not built, or a built one
        // that could not make this look with this movement.
        static std::set<std::tuple<int, int, int>> reported;
        // The set is static, so a warning stays said for later battles too. A category that is not
        // built is stored with zeros, so asking for it with looks 1 and 5 gives one warning, while
        // a built category is reported for each failing pair of look and movement.
        if (!reported.insert(built ? std::make_tuple(category, look, move) : std::make_tuple(category, 0, 0)).second)
            return;
        if (built) {
            ENGINE_LOG_WARN(
                "KolEnemyManager: the enemy of category %d, look %d, movement %d could not be made; nothing spawned",
                category, look, move);
        } else {
            ENGINE_LOG_WARN("KolEnemyManager: no enemy of category %d in this build; nothing spawned", category);
        }
        return;
    }
    // The same z goes to create and to addChild. Being in enemies is what makes checkNow and
    // checkWin wait for this enemy.
    addChild(enemy, z);
    enemies.pushBack(enemy);
}

void KolEnemyManager::QOM_createBoss(int category, int kind, int tag) {
    ++serialCounter;
    KolEnemyBase* enemy = nullptr;
    if (category == kBossElite) {
        enemy = QOM_jingYing::create(kind, serialCounter, tag);
    } else if (category == kBossBoss) {
        // Every boss brings its music back, even a second boss of the level.
        if (KolGameScene* battle = KolGameScene::getInstance()) battle->playMusic("qom_audio/Bgm/BGM_boss.mp3");
        // The tag reaches elites only; a boss is made with a fixed 1 in its place.
        enemy = Qom_boss::create(kind, serialCounter, 1);
        if (enemy) enemy->setLocalZOrder(kBossZ);
    }
    if (!enemy) {
        ENGINE_LOG_WARN("KolEnemyManager: no elite or boss of category %d kind %d; nothing spawned", category, kind);
        return;
    }
    addChild(enemy, kBossZ);
    enemies.pushBack(enemy);
}

// The position matters for kinds 3 and 4 only; 1 and 2 are made at the origin. This method adds
// nothing to enemies, so what it makes is not counted there when checkNow or checkWin looks for
// remaining enemies.
void KolEnemyManager::QOM_ZhangAi(int kind, const engine::Vec2& position) {
    KolGameScene* battle = KolGameScene::getInstance();
    if (!battle) return;
    switch (kind) {
        case 1:
            if (battle->obstaclePropManager)
                battle->obstaclePropManager->createProp(kPropHazard, 1, engine::Vec2(0, 0));
            break;
        case 2:
            if (battle->propManager) battle->propManager->createProp(kPropHazard, 2, engine::Vec2(0, 0));
            break;
        case 3:
        case 4: {
            engine::Vec2 target = position;
            // Kind 4 aims at the place where the hero stands at this moment, and falls back on the
            // given position when there is no player layer.
            if (kind == 4) target = battle->playerLayer ? battle->playerLayer->heroPosition : position;
            battle->playEffectSound("qom_audio/Sfx/sfx_daoDanTips.ogg");
            // The fly sound is timed here, apart from the missile's own warning.
            runAction(engine::Sequence::create(engine::DelayTime::create(2.0f), engine::CallFunc::create([] {
                                                   if (KolGameScene* scene = KolGameScene::getInstance())
                                                       scene->playEffectSound("qom_audio/Sfx/sfx_daoDanFly.mp3");
                                               }),
                                               nullptr));
            // Kinds 3 and 4 make the same prop, number 4, and differ only in the target.
            if (battle->obstaclePropManager) battle->obstaclePropManager->createProp(kPropHazard, 4, target);
            break;
        }
        default:
            break;
    }
}

void KolEnemyManager::QOM_createNiaoLong(int kind) {
    // Counted like every spawn, though the cage carries no serial.
    ++serialCounter;
    qom_niaoLong* cage = qom_niaoLong::create(kind);
    if (!cage) {
        static bool reported = false;
        if (!reported) {
            reported = true;
            ENGINE_LOG_WARN("KolEnemyManager: no captive cage of kind %d; nothing spawned", kind);
        }
        return;
    }
    addChild(cage, 0);
    // The cage is listed with the enemies, so a step or the level cannot end until it has left the
    // list.
    enemies.pushBack(cage);
}

// Starts the level: the script timer for any level number, then the extra mode that some numbers
// have. Levels 3, 10, 18, 25 and 28 get updateHammer together with initLianJi, 7, 13 and 21 get
// initLianJi alone, and 11 and 26 get initJiShiQi.
void KolEnemyManager::externalCall() {
    traceLevel("start " + std::to_string(currentLevelID));
    // Set for levels without a timer as well, because showWinScene passes this value to the
    // mission tally. It comes before the modes are started, so they can still change it.
    countdown.secondsLeft = 70;
    schedule(schedule_selector(KolEnemyManager::QOM_guanKa));
    int hammerKind = 0;
    switch (currentLevelID) {
        case 3:
            hammerKind = kHammerBoss5;
            break;
        case 10:
            hammerKind = kHammerTuq;
            break;
        case 18:
            hammerKind = kHammerBoss2;
            break;
        case 25:
            hammerKind = kHammerBoss6;
            break;
        case 28:
            hammerKind = kHammerBoss1;
            break;
        case 7:
        case 13:
        case 21:
            initLianJi();
            break;
        case 11:
        case 26:
            initJiShiQi(60);
            break;
        default:
            break;
    }
    // Zero stands for no hammer mode, so each hammer constant used above has to be greater than
    // zero.
    if (hammerKind > 0) {
        initLianJi();
        schedule(schedule_selector(KolEnemyManager::updateHammer));
        // Setting the kind after scheduling is in time, as schedule does not call updateHammer at
        // once but leaves it to a later update.
        hammer.hammerBossKind = hammerKind;
    }
    showLiBao_LevelBegin(currentLevelID);
}

void KolEnemyManager::QOM_guanKa(float) {
    // Raised before the script runs, so the first frame a script sees in a step is 1, not 0.
    ++scriptFrame;
    runLevelScript();
    // The balloon levels change their step themselves.
    traceStep();
    // The pause between tips is counted in calls of this timer, so it stands still whenever the
    // script timer is stopped, for instance during a warning.
    if (tipCooldown > 0) --tipCooldown;
}

// One case per level: a table from level number to its script, kept whole.
void KolEnemyManager::runLevelScript() {
    switch (currentLevelID) {
        case 1:
            QOM_guan1_1();
            return;
        case 2:
            QOM_guan1_2();
            return;
        case 4:
            QOM_guan1_4();
            return;
        case 5:
            QOM_guan1_5();
            return;
        case 6:
            QOM_guan1_6();
            return;
        case 7:
            QOM_guan1_7();
            return;
        case 8:
            QOM_guan1_8();
            return;
        case 9:
            QOM_guan1_9();
            return;
        case 11:
            QOM_guan1_11();
            return;
        case 12:
            QOM_guan1_12();
            return;
        case 13:
            QOM_guan1_13();
            return;
        case 14:
            QOM_guan1_14();
            return;
        case 15:
            QOM_guan1_15();
            return;
        case 16:
            QOM_guan1_16();
            return;
        case 17:
            QOM_guan1_17();
            return;
        case kTutorialLevel:
            // While a hint is up the same frame is run again and again. If the hint appears at
            // frame 121, the frame is set back to 120, and the next call raises it to 121 and runs
            // the script for 121 once more, until the hint is closed.
            QOM_guan_zhiYin();
            // The tutorial holds its frame while a hint waits for the player.
            if (tutorialHint > 0) --scriptFrame;
            return;
        case 18:
            QOM_guan1_18();
            return;
        case 19:
            QOM_guan1_19();
            return;
        case 20:
            QOM_guan1_20();
            return;
        case 21:
            QOM_guan1_21();
            return;
        case 22:
            QOM_guan1_22();
            return;
        case 23:
            QOM_guan1_23();
            return;
        case 24:
            QOM_guan1_24();
            return;
        case 25:
            QOM_guan1_25();
            return;
        case 26:
            QOM_guan1_26();
            return;
        case 27:
            QOM_guan1_27();
            return;
        case 28:
            QOM_guan1_28();
            return;
        case 29:
            QOM_guan1_29();
            return;
        case 30:
            QOM_guan1_30();
            return;
        // The hammer levels are driven by their mode, levels 3 and 10 wholly.
        case 3:
        case 10:
            return;
        default:
            break;
    }
    // A level number of no level: the step machine stays idle and the level
    // can end only through a mode calling checkWin.
    if (!scriptMissingReported) {
        // This place is reached on each frame of such a level, so the flag keeps the log to one
        // warning per manager.
        scriptMissingReported = true;
        ENGINE_LOG_WARN("KolEnemyManager: no script for level %d; the level runs no waves", currentLevelID);
    }
}

// Runs one frame of a script. If scriptActions is set, it receives the script's actions; otherwise
// a DirectorScriptActions is built on the stack for this one call, so it keeps no state of its own
// from frame to frame and nothing may hold on to its address.
void KolEnemyManager::runScript(const LevelScript& script) {
    if (scriptActions) {
        runScriptFrame(script, *this, *scriptActions);
        return;
    }
    DirectorScriptActions own(*this);
    runScriptFrame(script, *this, own);
}

// The methods from here on tie a level number to its script table. A new level needs its own
// method here and a case in runLevelScript.
void KolEnemyManager::QOM_guan1_1() {
    runScript(kLevel1Script);
}
void KolEnemyManager::QOM_guan1_2() {
    runScript(kLevel2Script);
}
void KolEnemyManager::QOM_guan1_4() {
    runScript(kLevel4Script);
}
void KolEnemyManager::QOM_guan1_5() {
    runScript(kLevel5Script);
}
void KolEnemyManager::QOM_guan1_6() {
    runScript(kLevel6Script);
}
void KolEnemyManager::QOM_guan1_7() {
    runScript(kLevel7Script);
}
void KolEnemyManager::QOM_guan1_8() {
    runScript(kLevel8Script);
}
void KolEnemyManager::QOM_guan1_9() {
    runScript(kLevel9Script);
}
void KolEnemyManager::QOM_guan1_11() {
    runScript(kLevel11Script);
}
void KolEnemyManager::QOM_guan1_12() {
    runScript(kLevel12Script);
}
void KolEnemyManager::QOM_guan1_13() {
    runScript(kLevel13Script);
}
void KolEnemyManager::QOM_guan1_14() {
    runScript(kLevel14Script);
}
void KolEnemyManager::QOM_guan1_15() {
    runScript(kLevel15Script);
}
void KolEnemyManager::QOM_guan1_16() {
    runScript(kLevel16Script);
}
void KolEnemyManager::QOM_guan1_17() {
    runScript(kLevel17Script);
}
void KolEnemyManager::QOM_guan_zhiYin() {
    runScript(kTutorialScript);
}
// Empty, like those of levels 25 and 28: externalCall schedules updateHammer for these levels.
// Their cases in runLevelScript still matter, as without them the levels would be reported as
// having no script.
void KolEnemyManager::QOM_guan1_18() {}
void KolEnemyManager::QOM_guan1_19() {
    runScript(kLevel19Script);
}
void KolEnemyManager::QOM_guan1_20() {
    runScript(kLevel20Script);
}
void KolEnemyManager::QOM_guan1_21() {
    runScript(kLevel21Script);
}
void KolEnemyManager::QOM_guan1_22() {
    runScript(kLevel22Script);
}
void KolEnemyManager::QOM_guan1_23() {
    runScript(kLevel23Script);
}
void KolEnemyManager::QOM_guan1_24() {
    runScript(kLevel24Script);
}
void KolEnemyManager::QOM_guan1_25() {}
void KolEnemyManager::QOM_guan1_26() {
    runScript(kLevel26Script);
}
void KolEnemyManager::QOM_guan1_27() {
    runScript(kLevel27Script);
}
void KolEnemyManager::QOM_guan1_28() {}
void KolEnemyManager::QOM_guan1_29() {
    runScript(kLevel29Script);
}
void KolEnemyManager::QOM_guan1_30() {
    runScript(kLevel30Script);
}

// Ends the current step once it has run for more than 100 frames and no enemy is left. At frame
// 100 it still returns, at 101 it can go on. The minimum keeps a step from ending before its first
// enemies have had time to appear.
void KolEnemyManager::checkNow() {
    if (scriptFrame <= kMinStepFrames || !enemies.empty()) return;
    // With the timer stopped, the script cannot call this again during the one-second wait;
    // otherwise each frame would queue another advance and steps would be skipped.
    unschedule(schedule_selector(KolEnemyManager::QOM_guanKa));
    runAction(engine::Sequence::create(engine::DelayTime::create(1.0f),
                                       engine::CallFunc::create([this] { advanceScriptStep(); }), nullptr));
}

void KolEnemyManager::advanceScriptStep() {
    schedule(schedule_selector(KolEnemyManager::QOM_guanKa));
    ++scriptStep;
    // The new step counts its frames from the start, so the minimum length in checkNow applies to
    // it afresh.
    scriptFrame = 0;
    traceStep();
}

void KolEnemyManager::traceStep() {
    // Called on each script frame, so a step already recorded is dropped, and so is the -1 that
    // checkWin sets.
    if (scriptStep <= 0 || scriptStep == tracedStep) return;
    tracedStep = scriptStep;
    traceLevel("step " + std::to_string(scriptStep));
}

void KolEnemyManager::checkWin() {
    // checkWin may be called on many frames; levelOver lets the ending below start only once.
    if (!enemies.empty() || levelOver) return;
    KolGameScene* battle = KolGameScene::getInstance();
    if (battle && battle->backgroundLayer) {
        // This timer belongs to the background layer, so it has to be taken off there and not on
        // the manager.
        battle->backgroundLayer->unschedule(schedule_selector(KolGameBackground::createBgLingJian));
    }
    levelOver = true;
    // No step has this number, since steps count up from 1. The script timer itself is not stopped
    // here.
    scriptStep = -1;
    scriptFrame = 0;
    using namespace engine;
    // Counted from the last enemy's end, easeOutAfterLastWave runs after 1 second, the banner
    // comes after 2 and startAwardStage after 5.
    runAction(Sequence::create(DelayTime::create(1.0f), CallFunc::create([this] { easeOutAfterLastWave(); }),
                               DelayTime::create(1.0f), CallFunc::create([this] { showLevelResultBanner(); }),
                               DelayTime::create(3.0f), CallFunc::create([this] { startAwardStage(); }), nullptr));
}

void KolEnemyManager::easeOutAfterLastWave() {
    KolGameScene* battle = KolGameScene::getInstance();
    if (battle && battle->playerLayer) battle->playerLayer->fireEnabled = false;
    setBgSpeed(0.0f);
}

void KolEnemyManager::showLevelResultBanner() {
    KolGameScene* battle = KolGameScene::getInstance();
    if (!battle || !battle->uiLayer) return;
    engine::Armature* banner = engine::Armature::create("Quell_yxz_shenglishibai");
    if (!banner) return;
    battle->uiLayer->addChild(banner, kResultBannerZ);
    banner->setPosition(engine::Vec2(240.0f, 400.0f));
    // Clearing the enemies is not enough to win: with no stars left the level counts as lost. A
    // win goes on through startAwardStage, a loss through the end of its own animation.
    if (stars_now > 0) {
        battle->playEffectSound("qom_audio/Sfx/sfx_RWWC.ogg");
        banner->getAnimation()->playWithIndex(0);
    } else {
        banner->getAnimation()->playWithIndex(1);
        banner->getAnimation()->setMovementEventCallFunc(
            [this](engine::Armature*, engine::MovementEventType type, const std::string&) {
                // The call-back is told of other animation events too, such as the start, so the
                // defeat waits for the complete one.
                if (type == engine::MovementEventType::COMPLETE) showFailScene();
            });
    }
}

void KolEnemyManager::startAwardStage() {
    // With no stars nothing is scheduled, because the banner's call-back already leads to the
    // defeat.
    if (stars_now > 0) schedule(schedule_selector(KolEnemyManager::Award));
}

void KolEnemyManager::showWarning() {
    KolGameScene* battle = KolGameScene::getInstance();
    // Checked before the script timer is stopped; leaving after that point would give nobody the
    // task of starting it again.
    if (!battle || !battle->uiLayer) return;
    battle->playEffectSound("qom_audio/Sfx/sfx_warning.ogg");
    // scriptFrame stands still while the warning plays, so the wave behind it does not arrive
    // early.
    unschedule(schedule_selector(KolEnemyManager::QOM_guanKa));
    engine::Armature* warning = engine::Armature::create("warning");
    if (!warning) {
        // Without its animation the warning cannot end: let the script go on.
        resumeAfterWarning(nullptr);
        return;
    }
    battle->uiLayer->addChild(warning, 0);
    warning->setPosition(engine::Vec2(240.0f, 550.0f));
    // Each warning takes away its own animation, should two overlap.
    warning->getAnimation()->setMovementEventCallFunc(
        [this](engine::Armature* armature, engine::MovementEventType type, const std::string&) {
            if (type != engine::MovementEventType::COMPLETE) return;
            // Squeezes the picture flat in 0.1 seconds and removes it from an action afterwards,
            // not from inside its own animation call-back.
            armature->runAction(engine::Sequence::create(
                engine::ScaleTo::create(0.1f, 1.0f, 0.0f),
                engine::CallFunc::create([this, armature] { resumeAfterWarning(armature); }), nullptr));
        });
    warning->getAnimation()->playWithIndex(0);
}

void KolEnemyManager::resumeAfterWarning(engine::Node* warning) {
    // When two warnings overlap, the first one to end already restarts the script.
    schedule(schedule_selector(KolEnemyManager::QOM_guanKa));
    if (warning) warning->removeFromParent();
    // The delay runs on the manager, since the warning has just been removed and could not carry
    // an action any further.
    runAction(engine::Sequence::create(engine::DelayTime::create(0.5f),
                                       engine::CallFunc::create([this] { playHeroWarningVoice(); }), nullptr));
}

void KolEnemyManager::playHeroWarningVoice() {
    KolGameScene* battle = KolGameScene::getInstance();
    if (!battle) return;
    // Player numbers share three voices in turn: 1 and 4 use the first, 2 and 5 the second, 3 and
    // 6 the default.
    switch (currentPlayerID % 3) {
        case 1:
            battle->playEffectSound("qom_audio/Sfx/sfx_kaQor_warning.ogg");
            break;
        case 2:
            battle->playEffectSound("qom_audio/Sfx/sfx_kaZeth_waring.ogg");
            break;
        default:
            battle->playEffectSound("qom_audio/Sfx/sfx_branNoc_waring.ogg");
            break;
    }
}

// Sets a new target speed; the speed itself follows in small steps through the float overload,
// which runs as a timer.
void KolEnemyManager::setBgSpeed(int speed) {
    KolGameScene* battle = KolGameScene::getInstance();
    KolGameBackground* background = battle ? battle->backgroundLayer : nullptr;
    if (background && background->backgroundKind == 4 && background->snowArmature) {
        background->snowArmature->getAnimation()->playWithIndex(speed > 1 ? 1 : 0);
    }
    unschedule(schedule_selector(KolEnemyManager::updateSpeedLine));
    // Equality means the last ramp has finished and taken itself off, so a new one is started.
    // Otherwise the ramp still running picks up the new target by itself. The test has to come
    // before the target is overwritten, and exact comparison works because the ramp ends by
    // assigning the target.
    if (targetBgSpeed == BeiJingSpeed) schedule(bgSpeedRamp());
    targetBgSpeed = static_cast<float>(speed);
    // The lines move only for targets above 1. For lower ones their timer stays off, and the
    // ramp's next call hides them.
    if (speed > 1) schedule(schedule_selector(KolEnemyManager::updateSpeedLine));
}

// One ramp step, called by the timer until the target is reached; the float argument is not used.
void KolEnemyManager::setBgSpeed(float) {
    const bool lines = targetBgSpeed > 1.0f;
    speedLineA->setVisible(lines);
    speedLineB->setVisible(lines);
    // Steps of 0.05 with a margin of 0.1 on both sides keep the speed from swinging around the
    // target. From 1 to 3 it climbs in about 38 steps to roughly 2.9, and is then set to exactly
    // 3.
    if (BeiJingSpeed > targetBgSpeed + 0.1f) {
        BeiJingSpeed -= 0.05f;
    } else if (BeiJingSpeed < targetBgSpeed - 0.1f) {
        BeiJingSpeed += 0.05f;
    } else {
        BeiJingSpeed = targetBgSpeed;
        unschedule(bgSpeedRamp());
    }
}

// Moves both pictures down at the current speed, not the target, so they gain and lose pace along
// with the ramp.
void KolEnemyManager::updateSpeedLine(float) {
    const float step = BeiJingSpeed * kSpeedLineStep;
    speedLineA->setPositionY(speedLineA->getPositionY() - step);
    speedLineB->setPositionY(speedLineB->getPositionY() - step);
    // Both pictures are placed anew, which removes any overshoot. At speed 1.5 the step is 15, so
    // after 54 calls the first has gone from 400 to -410 and the second from 1200 to 390; they are
    // set to 1200 and 400, exactly 800 apart again.
    if (speedLineA->getPositionY() <= -400.0f) {
        speedLineA->setPositionY(1200.0f);
        speedLineB->setPositionY(400.0f);
    } else if (speedLineB->getPositionY() <= -400.0f) {
        speedLineB->setPositionY(1200.0f);
        speedLineA->setPositionY(400.0f);
    }
}

void KolEnemyManager::setBgBlack(bool dark) {
    KolGameScene* battle = KolGameScene::getInstance();
    KolGameBackground* background = battle ? battle->backgroundLayer : nullptr;
    if (!background || !background->darkOverlay) return;
    if (dark) {
        background->darkOverlay->runAction(engine::FadeIn::create(1.0f));
    } else {
        background->darkOverlay->runAction(engine::FadeOut::create(1.0f));
    }
}

void KolEnemyManager::setPlayerFire(bool enabled) {
    KolGameScene* battle = KolGameScene::getInstance();
    if (battle && battle->playerLayer) battle->playerLayer->fireEnabled = enabled;
}

void KolEnemyManager::showWinScene() {
    // Has to come first: the log, the saved stars and the coins below all use this final count.
    stars_now = starsWithExtraMissions(currentLevelID, stars_now, MissionTally::ofBattle(countdown.secondsLeft));
    engine::log("win  xingShu : %d", stars_now);
    traceLevel("end won " + std::to_string(stars_now));
    if (KolGameScene* battle = KolGameScene::getInstance()) battle->setPauseState(true);

    // Saved before the scene changes, so the win scene shows the coins that were really stored, or
    // 0 if saving failed.
    const int coins = saveLevelResult(currentLevelID, stars_now, currentHongBaoNum);
    engine::Director::getInstance()->replaceScene(NewShengLiLayer::createScene(coins));
}

// Stores what a won level brings and returns the coins granted. The old values are read first, the
// changes are gathered in one grant, and a single commit decides whether they count.
int KolEnemyManager::saveLevelResult(int level, int stars, int envelopes) {
    Global* global = Global::getInstance();
    const std::string starsKey = SavedKeys::formatKey(SavedKeys::XingUnlock, level);
    global->openToskSql();
    const int bestStars = SavedKeys::storedInt(global->searchDataFromTable(starsKey));
    // A stored value below 1 is taken as 1, so the first level is open on a new save.
    const int unlocked = std::max(SavedKeys::storedInt(global->searchDataFromTable(SavedKeys::LevelUnlock)), 1);
    global->closeToskSql();

    SaveGrant grant;
    if (envelopes > 0) grant.addData(SavedKeys::Game_HongBaoNum, envelopes);
    // Only a better result replaces the stored one: after 3 stars, a win with 2 leaves the 3 in
    // place.
    if (stars > bestStars) grant.setData(starsKey, stars);
    if (level == kTutorialLevel) {
        grant.setData(SavedKeys::GameZhiYin, 1);
    } else if (level >= unlocked && unlocked < INT_MAX) {
        // Opens one more level, and only after a win on the newest open one or beyond. With 5
        // unlocked, winning level 5 stores 6 and winning level 3 stores nothing. The INT_MAX test
        // in the condition keeps the addition from overflowing.
        grant.setData(SavedKeys::LevelUnlock, unlocked + 1);
    }
    // The reward is looked up for 1 to 3 stars, so 0 counts as 1 and 5 as 3.
    const int coins = NewShengLiLayer::coinReward(std::min(std::max(stars, 1), 3));
    grant.addPreference(SavedKeys::Game_JinBiNum, coins);
    if (!grant.commit()) {
        ENGINE_LOG_WARN("KolEnemyManager: the result of level %d was not saved", level);
        // Nothing was granted, so the caller must not be told of any coins.
        return 0;
    }
    return coins;
}

void KolEnemyManager::showFailScene() {
    // The defeat is asked for while the whole battle is paused (the revive
    // offer paused it), so it must not wait on the director's own actions,
    // which may be frozen: it runs at the start of the next frame, outside
    // the caller's animation call-back, whatever is paused. Once per battle.
    if (failSceneShown) return;
    // Set before the work is queued, so a second request made ahead of the next frame is dropped
    // as well.
    failSceneShown = true;
    traceLevel("end lost " + std::to_string(stars_now));
    // The call-back captures nothing and looks up the battle when it runs, so it does not depend
    // on this manager still existing.
    engine::Director::getInstance()->runOnEngineThread([]() {
        KolGameScene* battle = KolGameScene::getInstance();
        if (!battle || !battle->uiLayer) return;
        // The overlay stops every battle sound as it opens.
        battle->uiLayer->addChild(NewShiBaiLayer::create(), kDefeatOverlayZ);
    });
}

void KolEnemyManager::QOM_tips() {
    // Tips come in the first points after each multiple of 200, from 201 on: 201 to 214, 400 to
    // 414, 600 to 614. The window is 15 points wide because the score may jump past the exact
    // multiple.
    if (currentScoreNum < 201 || currentScoreNum % 200 > 14 || tipCooldown > 0) return;
    KolGameScene* scene = KolGameScene::getInstance();
    if (!scene || !scene->uiLayer) return;
    // The score can stay within the window for many frames; without this pause the tip would start
    // again on each call.
    tipCooldown = 50;
    // Goes round from 1 to 5. As init sets 0, the first tip is number 1, and after 5 the count
    // returns to 1.
    if (++tipIndex > 5) tipIndex = 1;
    char name[64];
    std::snprintf(name, sizeof(name), "qom_audio/Sfx/tips_%d.mp3", tipIndex);
    scene->playEffectSound(name, false);

    std::snprintf(name, sizeof(name), "tips_%d.png", tipIndex);
    engine::Sprite* picture = engine::Sprite::create(name);
    engine::Sprite* glow = engine::Sprite::create(name);
    if (!picture || !glow) return;
    float width = picture->getContentSize().width;
    // Starts wholly to the left of the screen. Later it moves from 240 to 720 plus its width,
    // which takes it out on the right before it is removed.
    picture->setPosition(-width, 550);
    scene->uiLayer->addChild(picture, -1);
    glow->setPosition(240, 550);
    glow->setBlendFunc(engine::BlendFunc::ADDITIVE);
    // The glow waits unseen where the picture will land, until the picture's sequence calls
    // showGlow after 0.8 seconds. It then doubles in size, fades within 0.4 seconds and removes
    // itself.
    glow->setVisible(false);
    scene->uiLayer->addChild(glow, 0);

    using namespace engine;
    auto showGlow = CallFunc::create([glow] {
        glow->setVisible(true);
        glow->runAction(Sequence::create(Spawn::create(FadeOut::create(0.4f), ScaleTo::create(0.4f, 2.0f), nullptr),
                                         RemoveSelf::create(), nullptr));
    });
    picture->runAction(Sequence::create(EaseElasticOut::create(MoveTo::create(0.8f, Vec2(240, 550))), showGlow,
                                        DelayTime::create(0.5f), MoveBy::create(0.3f, Vec2(480 + width, 0)),
                                        RemoveSelf::create(), nullptr));
}

}  // namespace Vantor
