// The level director, the battle's enemy layer: every enemy is its child and
// is listed in `enemies`, which every hit test walks. When the hero's intro
// has ended, externalCall starts the level: the director's driver then runs
// once a frame. The director also stages the battle: the background's speed
// ramp with its speed lines, the dark background and the hero's fire switch.
//
// Each level's script is a machine of numbered steps (scriptStep) timed by
// driver frames (scriptFrame): a step ends when checkNow finds its wave
// cleared, the last step asks checkWin whether the level is over.
#pragma once

#include <vector>

#include "battle/enemies/KolEnemyBase.h"
#include "engine.h"
#include "scene/Sprite.h"

namespace engine {
class Armature;
class Label;
class ProgressTimer;
namespace ui {
class Button;
}
}  // namespace engine

namespace Vantor {

class KolHaemalStrandLayer;
class LevelScriptActions;
struct ScriptRow;

// The enemy categories of QOM_createNpc, by the game's numbers (2 has no
// enemy).
enum EnemyCategory : int {
    kEnemySmall = 1,        // VEK_npcSmall
    kEnemyHammer = 3,       // QOM_hummar
    kEnemyCollectable = 4,  // QMO_NpcSmall_ShouJi: collectables and carriers
};

// The categories of QOM_createBoss.
enum BossCategory : int {
    kBossElite = 1,  // QOM_jingYing
    kBossBoss = 2,   // Qom_boss
};

// The hammer bosses, by the game's numbers, named after the armature each
// wears; kinds 2 and 5 have hit points.
enum HammerBossKind : int {
    kHammerBoss5 = 1,  // "vek_boss5", level 3
    kHammerTuq = 2,    // "vektuq", level 10
    kHammerBoss2 = 3,  // "vek_boss2", level 18
    kHammerBoss1 = 4,  // "vek_boss1", level 28
    kHammerBoss6 = 5,  // "vek_boss6", level 25
};

// The hammer mode's state (HammerMode.cpp): the boss, its energy and hit
// points, the hammer button and strike, the energy bar and the boss's lines.
// Only the hammer levels 3, 10, 18, 25 and 28 use it.
struct HammerState {
    // The conveyor-belt pictures.
    std::vector<engine::Sprite*> beltSprites;
    // The boss dialogue's page.
    int dialoguePage = 0;
    // The boss kind (levels 3, 10, 18, 25, 28 give 1, 2, 3, 5, 4; 0
    // elsewhere), the energy collected and the boss's hit points.
    int hammerBossKind = 0;
    int hammerEnergy = 0;
    float hammerBossHp = 0.0f;
    // Hammer time runs (the hero hidden, the button up, the bar draining).
    bool hammerTimeActive = false;
    // The boss (a background child), the hammer button with its icon, and the
    // strike that swings at the button's place (both director children).
    engine::Armature* hammerBoss = nullptr;
    engine::ui::Button* hammerButton = nullptr;
    engine::Armature* hammerButtonIcon = nullptr;
    engine::Armature* hammerStrike = nullptr;
    // 0 when the boss may start a wander, -1 while one runs; frames until the
    // boss's pose after a strike ends; taps of the battle.
    int bossWandering = 0;
    int bossPoseFrames = 0;
    int hammerHits = 0;
    // The energy bar (in its frame on the HUD, under its cover, with the
    // flash that blinks in hammer time), the value it shows in tenths of the
    // bar, and the hit-point bar of the bosses that have hit points.
    engine::ProgressTimer* energyBar = nullptr;
    KolHaemalStrandLayer* hammerBossHpBar = nullptr;
    float energyShown = 0.0f;
    engine::Sprite* energyFullFlash = nullptr;
    engine::Sprite* energyBarFrame = nullptr;
    engine::Sprite* energyBarCover = nullptr;
    // The mid-level offer has been made.
    bool levelMidOfferShown = false;
};

// The combo counter of levels 7, 13 and 21 (KolEnemyModes.cpp): the box (a
// HUD child) with its flash and figure, the combo count, the frames before
// it ends and the count the box shows.
struct ComboState {
    engine::Sprite* comboBox = nullptr;
    engine::Sprite* comboFlash = nullptr;
    engine::Label* comboLabel = nullptr;
    int comboCount = 0;
    int comboTimer = 0;
    int shownComboCount = 0;
};

// The level countdown (KolEnemyModes.cpp, the countdown levels 11 and 26 and
// the hammer levels): the seconds left (below 0 once time is out), the clock
// face (a HUD child) and the clock's three figures.
struct CountdownState {
    int secondsLeft = 70;
    engine::Armature* countdownArmature = nullptr;
    engine::Label* minutesLabel = nullptr;
    engine::Label* secondsLabel = nullptr;
    engine::Label* hundredthsLabel = nullptr;
};

// The bonus stage after a won level (BonusStage.cpp): its frame counter, the
// lane offset of its falling items, and its end, on which the hero flies off.
struct BonusStage {
    int awardFrame = 0;
    float awardLaneX = 0.0f;
    bool awardFinished = false;
};

class KolEnemyManager : public engine::Layer {
public:
    ENGINE_CREATE_FUNC(KolEnemyManager)
    // Puts the engine's time scale back to 1: the menus never inherit a
    // slowed clock from a battle.
    ~KolEnemyManager() override;
    // In the tutorial level also listens for taps (onTouchBegan).
    bool init() override;

    // Starts the level (once, when the goal panel has docked): secondsLeft =
    // 70, the driver QOM_guanKa every frame, the level's special mode (combo
    // box, hammer mode, countdown) and then the level-start hook.
    void externalCall();
    // The driver, every frame: counts the script frame, runs the current
    // level's script and counts the tip cool-down down.
    void QOM_guanKa(float dt);
    // The level scripts (tables in LevelScripts.h), one frame each.
    void QOM_guan1_1();
    void QOM_guan1_2();
    void QOM_guan1_4();
    void QOM_guan1_5();
    void QOM_guan1_6();
    void QOM_guan1_7();
    void QOM_guan1_8();
    void QOM_guan1_9();
    void QOM_guan1_11();
    void QOM_guan1_12();
    void QOM_guan1_13();
    void QOM_guan1_14();
    void QOM_guan1_15();
    void QOM_guan1_16();
    void QOM_guan1_17();
    // The tutorial level 99 (TutorialScript.cpp), one frame; the driver then
    // holds its frame while a hint is up.
    void QOM_guan_zhiYin();
    // Shows tutorial hint 1 to 5 (TutorialHints.cpp): the hero can neither
    // move nor fire, the dim layer darkens, and the hint's picture comes up;
    // hints 2 to 4 show their HUD button with a finger on it, 1 and 5 wait
    // for a tap. Other numbers are logged and show nothing.
    void QOM_zhiYin(int hint);
    // Pauses (true) or resumes every enemy, enemy bullet and pickup while a
    // tutorial hint holds the battle; the layers themselves keep running.
    void holdBattleForHint(bool hold);
    // Levels 18, 25 and 28 are run by the hammer mode: their scripts do
    // nothing.
    void QOM_guan1_18();
    void QOM_guan1_19();
    void QOM_guan1_20();
    void QOM_guan1_21();
    void QOM_guan1_22();
    void QOM_guan1_23();
    void QOM_guan1_24();
    void QOM_guan1_25();
    void QOM_guan1_26();
    void QOM_guan1_27();
    void QOM_guan1_28();
    void QOM_guan1_29();
    void QOM_guan1_30();
    // The wave-clear advance, called every frame at the end of a step: once
    // past frame 100 with no enemy left, the driver stops for 1 s and the
    // next step starts at frame 1.
    void checkNow();
    // The level-end test of the last step: with no enemy left, ends the level
    // once (scriptStep -1), stops the hero's fire after 1 s, shows the result
    // banner 1 s later and, for a won level, starts the bonus stage 3 s later.
    void checkWin();
    // The boss warning: plays the warning sound and animation on the HUD and
    // holds the driver (so the script's frame count) until it has finished;
    // the hero's voice follows half a second later.
    void showWarning();

    // A new target for the background's scroll factor BeiJingSpeed, reached
    // by the ramp below in steps of 0.05 a frame; above 1 the speed lines
    // show and scroll. On the snow levels the snow follows (heavy above 1).
    void setBgSpeed(int speed);
    // The ramp, every frame while it runs; it ends itself on arrival.
    void setBgSpeed(float dt);
    // Scrolls the two speed lines, every frame while the target is above 1.
    void updateSpeedLine(float dt);
    // Fades the background's dark overlay in (true) or out (false) over 1 s.
    void setBgBlack(bool dark);
    // Writes the hero layer's fireEnabled.
    void setPlayerFire(bool enabled);

    // Spawns wave formation `group` (KolEnemyFormations.cpp): lines of small
    // enemies falling from the top (1-12, 32, 33), side entries that stop at
    // targets (13-24), fixed-look waves (25-28, 30, 31, 40, 666), timed
    // streams of one spawn every 0.5 s starting on the next frame (29, 34-39),
    // chest rows (100-111) and the ring with a bomb (112). `fires` is handed
    // on by 1-24, 28 and 29; `jitter` moves the spawns of 1-5, 7-11, 13-17,
    // 19-23, 28 and 29 by up to 20 points. Other numbers spawn nothing.
    void createGroup(int group, bool fires, bool jitter);

    // The combo box on the HUD (hidden at scale 0 until the first raise) and
    // its per-frame watch showLianJiBox; comboCount ends 120 frames after its
    // last raise.
    void initLianJi();
    void showLianJiBox(float dt);
    // Pops the box for a raised count, shrinks it away for 0.
    void changeLianJi();
    // A countdown of `seconds` on the HUD: jiShiQi every second (red with a
    // tick sound from 10 s on; once out of time it sets scriptFrame back to 0
    // at every tick), and the running hundredths figure updateGuanTime.
    void initJiShiQi(int seconds);
    void jiShiQi(float dt);
    void updateGuanTime(float dt);
    // The balloon levels' missiles: a one-shot timer that re-arms itself
    // (3-5 s above level 19, else 5-7 s, after a 1 s delay) and attacks one
    // time in two (above level 19) or three, until the level is over.
    void balloonModeCreateMissile(float dt);
    // The hammer mode of levels 3, 10, 18, 25 and 28 (HammerMode.cpp), every
    // frame: the set-up on the driver's first frame (once per battle), then
    // the charging (a hammer enemy every 80 frames, the boss's wander every
    // 200), hammer time once the energy reaches 10 (the game slowed to 0.2
    // from the boss's arrival until a tap, the bar draining by scaled time)
    // and the boss's pose count.
    void updateHammer(float dt);
    // The set-up: the boss of the kind entering to (240, 500), the hidden
    // hammer button and strike, the energy bar; the countdown starts when the
    // boss has entered.
    void initHammer();
    // Kind 1's belt strips follow the boss and run while it walks or jumps.
    void boss5_xingXing(float dt);
    // The end of the mode, every frame once the boss has entered: a beaten
    // boss of kind 2 or 5 says its lines; at time-up kinds 2 and 5 flee to
    // the level-end test, the others say their lines.
    void checkHammerWinOrNot(float dt);
    // The hammer boss's lines, one picture a page in a speech box on the boss
    // (2.6 s a page); then the boss leaves left and the level-end test runs.
    void addBossDialogue(int set, int firstPage, int pageCount);
    // Takes every enemy off the scene and out of the list; with markDead each
    // first gets hit points 0 and loses its alive flag.
    void removeAllEnemies(bool markDead);

    // The level-start hook: marks the battle as running (isInLevel), reports
    // the level to the host's analytics (the tutorial as 0), asks for an
    // advert and, in levels 1-4 and 99 while free gift packs are on, pauses
    // the battle under the gift-pack popup.
    void showLiBao_LevelBegin(int level);
    // The mid-level hook: the gift pack again in levels 1-4 and 99 while free
    // gift packs are on, and an advert request in every level.
    void showLiBao_LevelMid(int level);

    // The tutorial level's tap: closes the hint that waits for a tap (the
    // first hint and the rescue hint). Always true; touches are not swallowed.
    bool onTouchBegan(engine::Touch* touch, engine::Event* event);

    // Spawns an ordinary enemy: adds 1 to serialCounter (its new value is the
    // enemy's serial), creates the enemy of the category (EnemyCategory: 1
    // small enemy, 3 hammer enemy, 4 collectable or carrier enemy) with the
    // given look and movement from `from` toward `to`, adds it to this layer
    // at z and lists it. Any other category, or an enemy that cannot be
    // made, creates nothing; each cause is reported once.
    void QOM_createNpc(int category, int look, int move, const engine::Vec2& from, const engine::Vec2& to, bool fires,
                       int z);

    // Spawns an elite (kBossElite) or a boss (kBossBoss, which starts the
    // boss music again) of the kind: adds 1 to serialCounter (the enemy's
    // serial), adds it at z 1 and lists it. Other categories spawn nothing.
    void QOM_createBoss(int category, int kind, int tag);
    // A hazard: 1 a falling obstacle, 2 a thrown bomb, 3 a warned missile at
    // `position`, 4 a warned missile at the hero (position unused). Other
    // kinds do nothing.
    void QOM_ZhangAi(int kind, const engine::Vec2& position);

    // Spawns a captive cage of the kind (0 bird cage, 1-4 caged creatures):
    // adds 1 to serialCounter, adds the cage at z 0 and lists it.
    void QOM_createNiaoLong(int kind);
    // The score tip: one of five pictures with its voice as the score passes a
    // multiple of 200 (the score pickups call it on every collection).
    void QOM_tips();

    // The bonus stage, every frame from 5 s after a won level ended: award
    // items fall in patterns by the level's parity until frame 920 (even
    // levels) or 930 (odd), then the background slows and, 2 s later,
    // awardFinished lets the hero fly off. It is never unscheduled: past its
    // last frame it only counts.
    void Award(float dt);

    // The victory, once the hero has flown off after the bonus stage: adds
    // the stars of the level's two extra missions to stars_now, pauses the
    // battle, saves the level's result (saveLevelResult) and replaces the
    // battle by the victory screen.
    void showWinScene();
    // The result of a won level as one grant: the red envelopes collected,
    // the level's best stars (never lowered), the next level unlocked (for the
    // tutorial level its step on to the menus instead) and the victory's coins
    // (NewShengLiLayer::coinReward of the stars shown). The coins granted; 0
    // when nothing was given.
    static int saveLevelResult(int level, int stars, int envelopes);
    // The defeat: at the start of the next frame (also while the battle is
    // paused, as it is under the revive offer) stops every battle sound and
    // adds the defeat overlay NewShiBaiLayer to the HUD above all else.
    // Only the first call of a battle does anything.
    void showFailScene();

    // Every live enemy, in spawn order; each erases itself when it leaves.
    engine::Vector<KolEnemyBase*> enemies;
    // Frames since the current script step began, and the step (-1 once the
    // level has ended).
    int scriptFrame = 0;
    int scriptStep = 1;
    // Running count of spawns; its value becomes the serial of the next enemy.
    int serialCounter = 0;
    // The level has ended: contacts with the hero are ignored and the goal
    // check may grant the first star.
    bool levelOver = false;
    // showFailScene has run: the defeat comes once.
    bool failSceneShown = false;
    // Score tips: the last shown (1 to 5) and the frames before the next.
    int tipIndex = 0;
    int tipCooldown = 0;
    // The speed lines, hidden children at (240, 400) and (240, 1200).
    engine::Sprite* speedLineA = nullptr;
    engine::Sprite* speedLineB = nullptr;
    // The speed the background ramp approaches.
    float targetBgSpeed = 1.0f;
    // The tutorial waits for a tap.
    bool tapEnabled = false;
    // The bonus stage after a won level.
    BonusStage bonus;
    // The tutorial's hint in level 99 (0 none; 1 to 5 for the moment of the
    // request; 11 to 15 while hint 1 to 5 is up: 12 shield, 13 ultimate, 14
    // magnet; above 0 the script holds) and the dark layer behind the hints
    // (a HUD child made on the script's first frame).
    int tutorialHint = 0;
    engine::LayerColor* tutorialDimLayer = nullptr;
    // The hammer mode's state, untouched in the other levels.
    HammerState hammer;
    // The combo counter's state; the hammer mode counts its strikes in it
    // too.
    ComboState combo;
    // The level countdown's state; its seconds stay at 70 in the levels
    // without a countdown.
    CountdownState countdown;
    // x steps per frame of the balloon carriers moving right and left.
    float carrierSpeedRight = 1.5f;
    float carrierSpeedLeft = 0.5f;
    // What the level scripts act through: null for the director itself (a
    // test may put a recorder here).
    LevelScriptActions* scriptActions = nullptr;

private:
    // Runs the script of the current level (levels 3 and 10 have none: their
    // hammer mode drives them); a level number of no level runs nothing and
    // is reported once.
    void runLevelScript();
    void runScript(const std::vector<ScriptRow>& script);
    // Steps of checkNow's and checkWin's sequences.
    void advanceScriptStep();
    void easeOutAfterLastWave();
    void showLevelResultBanner();
    void startAwardStage();
    void openAwardStage();
    void dropEvenAwardItems();
    void dropOddAwardItems();
    void closeAwardStage();
    void resumeAfterWarning(engine::Node* warning);
    void playHeroWarningVoice();
    // The tutorial's two close steps after a tap.
    void closeFirstHint();
    void closeRescueHint();
    // Shows the countdown's minutes and seconds.
    void showCountdownTime();
    // Pauses the battle and opens the gift-pack popup of `type`.
    void openGiftPack(int type);
    // One of the timed formations' spawns (KolEnemyFormations.cpp).
    void spawnTimed(int group, bool fires, const engine::Vec2& jitter);
    // Writes "level step <k>" to the trace when the step has changed.
    void traceStep();

    // The hammer mode's steps (HammerMode.cpp).
    void hammerBossEntered();
    void startHammerTime();
    void hammerBossArrived();
    void endHammerTime();
    void wanderHammerBoss();
    void onHammerTap();
    void onStrikeHit();
    void onStrikeEnd();
    void playBossPose(int pose);
    void bobHammerBoss(float height, float seconds);
    void endHammerMode();
    void hammerBossBeaten();
    void hammerTimeUp();
    void leaveAfterBossDialogue();

    // What this battle lacks is reported once.
    bool scriptMissingReported = false;
    // The hammer set-up has run: the countdown's end sets the script frame
    // back to 0, and the set-up must not run again on its next frame 1.
    bool hammerSetUpDone = false;
    // The step last written to the trace.
    int tracedStep = 1;
};

}  // namespace Vantor
