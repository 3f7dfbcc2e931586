/*
 * Runs the hero through a whole battle: fly-in, dragging, shooting, the level goal, death, revive
 * and exit. The battle opens as a chain of callbacks, where the wind animation starts initPlayer,
 * which shows banner and goal panel, and the docked panel calls startFight. Two clocks then run
 * side by side: update watches hit points, goal and exit, while playerFire counts fire frames. Hit
 * points, score and goal counters are globals shared with the rest of the battle. Death stops both
 * clocks and revivePlayer has to start them again. Rules per weapon and per level sit in tables at
 * the top.
 */
#include "battle/scene/KolPlayerLayer.h"

#include <cstdio>

#include "KolTools.h"
#include "PX_uiLayer/CommonFile.h"
#include "actions/Actions.h"
#include "armature/Armature.h"
#include "battle/levels/KolEnemyManager.h"
#include "battle/scene/BattleGlobals.h"
#include "battle/scene/KolGameScene.h"
#include "battle/scene/KolGameUiLayer.h"
#include "battle/weapons/KolPlayerBulletManager.h"
#include "battle/weapons/KolPropManager.h"
#include "scene/Label.h"
#include "scene/Sprite.h"

using namespace engine;

namespace Vantor {

namespace {

// Both overloads build short asset names and cut the text at 63 characters, so a longer pattern
// would yield a wrong name rather than overrun the buffer. The pattern must take exactly as many
// ints as are passed.
std::string format(const char* pattern, int a) {
    char text[64];
    std::snprintf(text, sizeof text, pattern, a);
    return text;
}

std::string format(const char* pattern, int a, int b) {
    char text[64];
    std::snprintf(text, sizeof text, pattern, a, b);
    return text;
}

// ---- the fly-in -------------------------------------------------------------

// The wingman's subtype by equipped pet (1 to 4); 0: no wingman.
int wingmanSubtype(int petId) {
    // Entry 0 is a filler so that the pet id can index directly: pet 1 gives subtype 2, pet 3
    // gives subtype 1.
    static const int kSubtypes[] = {0, 2, 3, 1, 4};
    return petId >= 1 && petId <= 4 ? kSubtypes[petId] : 0;
}

// Heroes 1 and 4, 2 and 5, 3 and 6 share a voice; any other hero has none.
const char* heroVoice(int heroId) {
    static const char* const kVoices[] = {"qom_audio/Sfx/sfx_toskBig.ogg", "qom_audio/Sfx/sfx_toskSecond.ogg",
                                          "qom_audio/Sfx/sfx_toskBRN.ogg"};
    // The range check has to come first, because a hero id below 1 would make the remainder
    // negative or pick a wrong voice. Hero 5 gives (5 - 1) % 3 = 1, the second file, the same as
    // hero 2.
    return heroId >= 1 && heroId <= 6 ? kVoices[(heroId - 1) % 3] : nullptr;
}

// ---- side weapons -------------------------------------------------------------

struct SideShot {
    // Angles lie in mirrored pairs around 180: 210 and 150 are the 30 degree pair, 220 and 140 the
    // 40 degree pair.
    float angle;
    float speed;
};

// One weapon at one star rank, found by FWQFire through kind and star together. The first
// shotCount entries of shots are real and the rest are zero, so the two numbers must be kept in
// step. The damage applies to each shot, not to the volley.
struct SideWeaponRow {
    int kind;
    int star;
    const char* image;
    int shotCount;
    SideShot shots[4];
    float damage;
};

// Rows as the weapons were balanced; the two-shot rows of kinds 1 and 3 do
// not follow one pattern (kind 1 throws its pair at 30 degrees at both ranks,
// kind 3 at 40 degrees at rank 2 but 30 at rank 1).
const SideWeaponRow kSideWeapons[] = {
    {1, 3, "fwq1_3", 4, {{220, 12}, {140, 12}, {210, 10}, {150, 10}}, 13},
    {1, 2, "fwq1_2", 2, {{210, 10}, {150, 10}}, 12},
    {1, 1, "fwq1_1", 2, {{210, 10}, {150, 10}}, 8},
    {2, 3, "fwq2_3", 4, {{220, 12}, {140, 12}, {210, 10}, {150, 10}}, 13},
    {2, 2, "fwq2_2", 2, {{220, 12}, {140, 12}}, 12},
    {2, 1, "fwq2_1", 2, {{220, 12}, {140, 12}}, 10},
    {3, 3, "fwq3_3", 4, {{220, 12}, {140, 12}, {210, 10}, {150, 10}}, 13},
    {3, 2, "fwq3_2", 2, {{220, 12}, {140, 12}}, 12},
    {3, 1, "fwq3_1", 2, {{210, 10}, {150, 10}}, 8},
};

// When each kind fires: fireFrame mod period == phase.
bool sideWeaponFiresAt(int kind, int frame) {
    // With the counter starting at 1, kind 1 fires at frames 1, 151, 301, kind 2 at 1, 201, 401
    // and kind 3 at 5, 305, 605.
    struct Timing {
        int period;
        int phase;
    };
    static const Timing kTimings[] = {{150, 1}, {200, 1}, {300, 5}};
    // Guards the table index below; the kind is -1 when the layer was made outside a battle.
    if (kind < 1 || kind > 3) return false;
    return frame % kTimings[kind - 1].period == kTimings[kind - 1].phase;
}

// ---- level goals ---------------------------------------------------------------

struct PanelRow {
    // How the goal panel looks for one level. The label positions are relative to the panel, while
    // dock and mark are positions in the HUD before the banner offset is taken off. A position
    // beside a null text is not read.
    int level;
    const char* picture;
    const char* target;  // null: the target label is hidden
    Vec2 targetAt;
    const char* progress;  // null: the progress label is hidden
    Vec2 progressAt;
    Vec2 dock;
    Vec2 mark;
    int rescueMovement;  // -1: no rescue armature
};

// The texts here are display only; the values that decide the goal stand in kGoals, so a changed
// target has to be changed in both tables. The two need not be equal: level 7 shows 5 but passes
// with at most 4 escapes, so the fifth one fails it.
const PanelRow kPanels[] = {
    {1, "tipsMuBiao_1.png", nullptr, {}, nullptr, {}, {300, 735}, {372, 738}, -1},
    {2, "tipsMuBiao_4.png", "2", {205, 28}, "0", {133, 28}, {276, 735}, {402, 738}, -1},
    {3, "tipsMuBiao_5.png", "4000", {277, 28}, nullptr, {}, {260, 735}, {377, 738}, -1},
    {4, "tipsMuBiao_3.png", "4", {205, 28}, "0", {133, 28}, {276, 735}, {387, 738}, 0},
    {5, "tipsMuBiao_13.png", nullptr, {}, nullptr, {}, {290, 735}, {372, 738}, -1},
    {6, "tipsMuBiao_1.png", nullptr, {}, nullptr, {}, {300, 735}, {372, 738}, -1},
    {7, "tipsMuBiao_14.png", "5", {399, 28}, "0", {327, 28}, {276, 735}, {398, 738}, -1},
    {8, "tipsMuBiao_3.png", "4", {205, 28}, "0", {133, 28}, {276, 735}, {387, 738}, 4},
    {9, "tipsMuBiao_4.png", "2", {205, 28}, "0", {133, 28}, {276, 735}, {402, 738}, -1},
    {10, "tipsMuBiao_7.png", nullptr, {}, "70", {-37, 28}, {290, 735}, {402, 738}, -1},
    {11, "tipsMuBiao_6.png", "30", {236, 30}, "0", {145, 30}, {276, 735}, {402, 738}, -1},
    {12, "tipsMuBiao_1.png", nullptr, {}, nullptr, {}, {300, 735}, {372, 738}, -1},
    {13, "tipsMuBiao_14.png", "5", {399, 28}, "0", {327, 28}, {276, 735}, {398, 738}, -1},
    {14, "tipsMuBiao_3.png", "4", {205, 28}, "0", {133, 28}, {276, 735}, {387, 738}, 8},
    {15, "tipsMuBiao_12.png", nullptr, {}, nullptr, {}, {276, 735}, {386, 738}, -1},
    {16, "tipsMuBiao_1.png", nullptr, {}, nullptr, {}, {300, 735}, {372, 738}, -1},
    {17, "tipsMuBiao_4.png", "2", {205, 28}, "0", {133, 28}, {276, 735}, {402, 738}, -1},
    {18, "tipsMuBiao_5.png", "6500", {277, 28}, nullptr, {}, {260, 735}, {377, 738}, -1},
    {19, "tipsMuBiao_3.png", "4", {205, 28}, "0", {133, 28}, {276, 735}, {387, 738}, 0},
    {20, "tipsMuBiao_11.png", nullptr, {}, nullptr, {}, {290, 735}, {372, 738}, -1},
    {21, "tipsMuBiao_14.png", "3", {399, 28}, "0", {327, 28}, {276, 735}, {398, 738}, -1},
    {22, "tipsMuBiao_3.png", "4", {205, 28}, "0", {133, 28}, {276, 735}, {387, 738}, 4},
    {23, "tipsMuBiao_1.png", nullptr, {}, nullptr, {}, {300, 735}, {372, 738}, -1},
    {24, "tipsMuBiao_4.png", "3", {205, 28}, "0", {133, 28}, {276, 735}, {402, 738}, -1},
    {25, "tipsMuBiao_10.png", nullptr, {}, "70", {-37, 28}, {290, 735}, {402, 738}, -1},
    {26, "tipsMuBiao_6.png", "40", {236, 30}, "0", {145, 30}, {276, 735}, {402, 738}, -1},
    {27, "tipsMuBiao_1.png", nullptr, {}, nullptr, {}, {300, 735}, {372, 738}, -1},
    {28, "tipsMuBiao_5.png", "6500", {277, 28}, nullptr, {}, {260, 735}, {377, 738}, -1},
    {29, "tipsMuBiao_3.png", "5", {205, 28}, "0", {133, 28}, {276, 735}, {387, 738}, 8},
    {30, "tipsMuBiao_9.png", nullptr, {}, nullptr, {}, {290, 735}, {372, 738}, -1},
    {99, "tipsMuBiao_1.png", nullptr, {}, nullptr, {}, {300, 735}, {372, 738}, -1},
};

// What the progress label shows, and what the goal compares.
enum class Counter { None, Captives, Score, Rings, Escapes, Balloons, SecondsLeft };
// LevelOver asks for nothing beyond the level having ended. HammerBeaten looks at the hammer
// boss's hit points and ignores the row's counter and target.
enum class Goal { LevelOver, Equals, AtLeast, AtMost, HammerBeaten };

// The counter does double duty: its value is written to the progress label while the battle runs
// and compared with the target once the level is over.
struct GoalRow {
    int level;
    Counter counter;
    Goal goal;
    int target;  // for Equals, AtLeast and AtMost, compared with the counter
};

// Equals is exact, so on level 2 a third captive would miss the target of 2 just as one would.
const GoalRow kGoals[] = {
    {1, Counter::None, Goal::LevelOver, 0},
    {2, Counter::Captives, Goal::Equals, 2},
    {3, Counter::Score, Goal::AtLeast, 4000},
    {4, Counter::Rings, Goal::Equals, 4},
    {5, Counter::None, Goal::LevelOver, 0},
    {6, Counter::Score, Goal::LevelOver, 0},
    {7, Counter::Escapes, Goal::AtMost, 4},
    {8, Counter::Rings, Goal::Equals, 4},
    {9, Counter::Captives, Goal::Equals, 2},
    {10, Counter::SecondsLeft, Goal::HammerBeaten, 0},
    {11, Counter::Balloons, Goal::AtLeast, 30},
    {12, Counter::None, Goal::LevelOver, 0},
    {13, Counter::Escapes, Goal::AtMost, 4},
    {14, Counter::Rings, Goal::Equals, 4},
    {15, Counter::None, Goal::LevelOver, 0},
    {16, Counter::None, Goal::LevelOver, 0},
    {17, Counter::Captives, Goal::Equals, 2},
    {18, Counter::Score, Goal::AtLeast, 6500},
    {19, Counter::Rings, Goal::Equals, 4},
    {20, Counter::None, Goal::LevelOver, 0},
    {21, Counter::Escapes, Goal::AtMost, 2},
    {22, Counter::Rings, Goal::Equals, 4},
    {23, Counter::None, Goal::LevelOver, 0},
    {24, Counter::Captives, Goal::Equals, 3},
    {25, Counter::SecondsLeft, Goal::HammerBeaten, 0},
    {26, Counter::Balloons, Goal::AtLeast, 40},
    {27, Counter::None, Goal::LevelOver, 0},
    {28, Counter::Score, Goal::AtLeast, 6500},
    {29, Counter::Rings, Goal::Equals, 5},
    {30, Counter::None, Goal::LevelOver, 0},
    {99, Counter::None, Goal::LevelOver, 0},
};

// Returns a pointer into the table itself, or null for a level without a row. Both callers handle
// null: showTaskPanel keeps its default picture and positions, and checkTask judges nothing.
template <class Row, size_t N>
const Row* rowOfLevel(const Row (&rows)[N], int level) {
    for (const Row& row : rows)
        if (row.level == level) return &row;
    return nullptr;
}

// The counter's value now; false when the level has no counter (or the
// director that holds it is missing).
bool counterValue(Counter counter, const KolEnemyManager* director, int* value) {
    // On false the output is left untouched, so callers must test the result before they use the
    // value.
    switch (counter) {
        case Counter::None:
            return false;
        case Counter::Captives:
            *value = RWMB_numOfHelp;
            return true;
        case Counter::Score:
            *value = currentScoreNum;
            return true;
        case Counter::Rings:
            *value = RWMB_numOfCuiHun;
            return true;
        case Counter::Escapes:
            *value = RWMB_numOfEnemyTaoPao;
            return true;
        case Counter::Balloons:
            *value = RWMB_numOfShouJi;
            return true;
        case Counter::SecondsLeft:
            if (!director) return false;
            *value = director->countdown.secondsLeft;
            return true;
    }
    return false;
}

// The comparisons rely on the order around &&: counterValue fills value first, and a counter that
// cannot be read makes the goal fail instead of comparing the initial 0. Without that, an AtMost
// goal would pass on a missing counter.
bool goalHolds(const GoalRow& row, const KolEnemyManager* director) {
    int value = 0;
    switch (row.goal) {
        case Goal::LevelOver:
            return true;
        case Goal::Equals:
            return counterValue(row.counter, director, &value) && value == row.target;
        case Goal::AtLeast:
            return counterValue(row.counter, director, &value) && value >= row.target;
        case Goal::AtMost:
            return counterValue(row.counter, director, &value) && value <= row.target;
        case Goal::HammerBeaten:
            return director && director->hammer.hammerBossHp <= 0.0f;
    }
    return false;
}

}  // namespace

// ---- set-up ----------------------------------------------------------------------

KolPlayerLayer::~KolPlayerLayer() = default;

// Multiplies a hero factor (1.1 for hero 1, 0.4 more per id) by a weapon factor (1.0 plus 0.3 per
// level). Hero 3 at level 5 gets 1.9 * 2.5 = 4.75. The level is cast to float before the division,
// since whole-number division by 5 would drop levels 1 to 4 to nothing.
float KolPlayerLayer::attackPowerFor(int heroId, int level) {
    float hero = static_cast<float>(heroId - 1) * 0.4f + 1.1f;
    float weapon = static_cast<float>(level) / 5.0f * 1.5f + 1.0f;
    return hero * weapon;
}

// Casting a null parent also gives null, so a layer not yet added falls through to the current
// instance. The result can still be null, which is why callers test it.
KolGameScene* KolPlayerLayer::battle() const {
    // The hero layer's parent once it is in place; during its own set-up the
    // battle being built.
    if (auto* scene = dynamic_cast<KolGameScene*>(getParent())) return scene;
    return KolGameScene::getInstance();
}

// Banner, goal panel and done mark are added here so that they draw with the HUD. Without a HUD
// they land on this layer, and the const_cast is needed because callers add children to the
// result.
Node* KolPlayerLayer::hudNode() const {
    KolGameScene* scene = battle();
    if (scene && scene->uiLayer) return scene->uiLayer;
    return const_cast<KolPlayerLayer*>(this);
}

void KolPlayerLayer::trace(const char* what, const Vec2& at) const {
    char text[96];
    std::snprintf(text, sizeof text, "%s %.1f,%.1f", what, static_cast<double>(at.x), static_cast<double>(at.y));
    Recorder::instance().record("hero", text);
}

bool KolPlayerLayer::init() {
    if (!Layer::init()) return false;

    touchListener = EventListenerTouchOneByOne::create();
    touchListener->onTouchBegan = [this](Touch* t, Event* e) { return onTouchBegan(t, e); };
    touchListener->onTouchMoved = [this](Touch* t, Event* e) { onTouchMoved(t, e); };
    touchListener->onTouchEnded = [this](Touch* t, Event* e) { onTouchEnded(t, e); };
    // A touch the system takes away ends like a lifted finger; otherwise the
    // hero would refuse every later touch.
    touchListener->onTouchCancelled = [this](Touch* t, Event* e) { onTouchEnded(t, e); };
    Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(touchListener, this);

    // The layer has no parent yet at this point, so this is the battle being built. Without one
    // the kind of -1 keeps the side weapon silent and level 0 gives the weapon factor 1.0.
    KolGameScene* scene = battle();
    if (!scene) ENGINE_LOG_WARN("KolPlayerLayer: made outside a battle; no hero data, no wingman");
    sideWeaponKind = scene ? scene->heroBaseType : -1;
    weaponLevel = scene ? scene->heroLevel : 0;

    shieldActive = false;
    isPlayerMove = false;
    deathHandled = false;
    fireFrame = 0;
    taskDone = false;
    beamHitTimer = 0;
    touchActive = false;
    attackPower = attackPowerFor(currentPlayerID, weaponLevel);
    fireEnabled = false;
    exitStarted = false;

    heroArmature = Armature::create(format("Role_%d", currentPlayerID));
    // A starred hero shows its rank's movement; a rank the armature has no
    // movement for (a damaged store) shows the plain one.
    int rank = scene ? scene->starRank : 0;
    int movement = 0;
    if (rank >= 1) {
        // Movement indexes run from 0 to count - 1, so rank 3 needs at least four movements.
        if (rank < heroArmature->getAnimation()->getMovementCount()) {
            movement = rank;
        } else {
            ENGINE_LOG_WARN("KolPlayerLayer: star rank %d has no movement in \"%s\", showing movement 0", rank,
                            heroArmature->getArmatureName().c_str());
        }
    }
    heroArmature->getAnimation()->playWithIndex(movement);
    // The hero waits below the screen, centred on the 480 wide field, until initPlayer moves it
    // up.
    heroArmature->setPosition(Vec2(240, -200));
    addChild(heroArmature);

    dashFlame = Armature::create("Daoju_1");
    dashFlame->getAnimation()->playWithIndex(2);
    dashFlame->setRotation(-90.0f);
    heroArmature->addChild(dashFlame, 100);
    dashFlame->setPosition(Vec2::ZERO);

    heroArmature->getAnimation()->setMovementEventCallFunc(
        [this](Armature*, MovementEventType type, const std::string& movementID) {
            // The top rank's movement plays once; it is started again by hand.
            if (type == MovementEventType::COMPLETE && movementID == "Animation3")
                heroArmature->getAnimation()->playWithIndex(3);
        });

    hitBoxSize = Size(60, 100);
    invincibleTimer = 0;
    return true;
}

// ---- fly-in ------------------------------------------------------------------------

void KolPlayerLayer::onEnterTransitionDidFinish() {
    Layer::onEnterTransitionDidFinish();
    Armature* wind = Armature::create("vekwind");
    wind->setPosition(Vec2(240, 0));
    addChild(wind, 99);
    wind->getAnimation()->playWithIndex(0);
    // The whole battle start hangs on this frame event. If the animation no longer sent it, the
    // hero would stay below the screen and neither update nor the fire clock would begin.
    wind->getAnimation()->setFrameEventCallFunc([this](Bone*, const std::string& event, int, int) {
        if (event == "moveNowNew") initPlayer();
    });
    wind->getAnimation()->setMovementEventCallFunc([](Armature* armature, MovementEventType type, const std::string&) {
        if (type == MovementEventType::COMPLETE) armature->removeFromParent(true);
    });
}

void KolPlayerLayer::initPlayer() {
    // The banner offset is only handed on here; showTaskPanel takes it off the dock and mark once
    // it has settled them. The two positions below are the defaults for a level without a panel
    // row.
    const float yOffset = Global::getInstance()->bannerAdsEnabled ? 75.0f : 0.0f;
    taskPanelDock = Vec2(384, 735);
    taskDoneMarkPos = Vec2(372, 738);

    KolGameScene* scene = battle();
    if (scene) scene->playEffectSound("qom_audio/Sfx/sfx_RWKS.mp3", false);
    trace("rise", heroArmature->getPosition());

    KolEnemyManager* director = scene ? scene->enemyManager : nullptr;
    // The hero rises in 0.2 s, the flame fades and the wingman enters from the left, the banner
    // follows at 0.7 s and the goal panel at 1.2 s. The fight does not start at the end of this
    // sequence but when the panel has docked.
    heroArmature->runAction(Sequence::create(
        EaseSineInOut::create(MoveTo::create(0.2f, Vec2(240, 300))),
        CallFunc::create([this] { showChongCiEffect(false); }), CallFunc::create([this] {
            KolGameScene* s = battle();
            int subtype = s ? wingmanSubtype(s->equippedPetId) : 0;
            if (subtype > 0 && s->propManager) s->propManager->createProp(kPropWingman, subtype, Vec2(-50, 300));
        }),
        DelayTime::create(0.5f), CallFunc::create([this] { showLevelBanner(); }), DelayTime::create(0.5f),
        CallFunc::create([this, yOffset, director] { showTaskPanel(Vec2(240, 500), yOffset, director); }),
        CallFunc::create([this] {
            // Frame updates begin this late so that hit points, goal and exit are not checked
            // while the hero flies in, and so that the progress label already exists when
            // checkTask first writes to it.
            scheduleUpdate();
            const char* voice = heroVoice(currentPlayerID);
            KolGameScene* s = battle();
            if (voice && s) s->playEffectSound(voice, false);
        })));
}

void KolPlayerLayer::showChongCiEffect(bool show) {
    if (!dashFlame) return;
    if (show) {
        dashFlame->runAction(FadeIn::create(0.5f));
        if (KolGameScene* scene = battle()) scene->playEffectSound("qom_audio/Sfx/sfx_roleFly.mp3", false);
    } else {
        dashFlame->runAction(FadeOut::create(0.5f));
    }
}

// Opens the buttons, the drag and the fire together, then lets the director go last, so the hero
// can act by the time the director is called. The fire flag stays set through a death; there the
// unscheduled clock is what stops the shots.
void KolPlayerLayer::startFight(KolEnemyManager* director) {
    btnDown = true;
    isPlayerMove = true;
    fireEnabled = true;
    schedule(schedule_selector(KolPlayerLayer::playerFire));
    trace("fight", heroArmature->getPosition());
    if (director) director->externalCall();
}

// ---- every frame ---------------------------------------------------------------

void KolPlayerLayer::update(float /*dt*/) {
    // Death is tested before anything else, so a hero that falls in the same frame the level ends
    // is not credited with the goal in that frame.
    if (playerHp <= 0.0f) {
        startDeath();
        return;
    }
    checkTask();
    // Re-arms the guard in afterDeathFall, so the next death can lead to an offer again.
    deathHandled = false;
    heroPosition = heroArmature->getPosition();
    if (beamHitTimer > 0) --beamHitTimer;
    if (timeOfDaZhao > 0.0f) daZhaoIng();

    // The timer works as a state: 100 asks for the blink, 99 means it is running and 0 means the
    // hero can be hit. Moving to 99 at once keeps the next frame from starting a second blink. Six
    // pairs of 0.1 s each way last 1.2 s.
    if (invincibleTimer == 100) {
        // Six fade-out and fade-in pairs; hittable again when the last ends.
        invincibleTimer = 99;
        Vector<FiniteTimeAction*> blink;
        for (int i = 0; i < 6; ++i) {
            blink.pushBack(FadeOut::create(0.1f));
            blink.pushBack(FadeIn::create(0.1f));
        }
        blink.pushBack(CallFunc::create([this] { invincibleTimer = 0; }));
        heroArmature->runAction(Sequence::create(blink));
    }

    KolGameScene* scene = battle();
    KolEnemyManager* director = scene ? scene->enemyManager : nullptr;
    // The award flag can stay true for many frames, so exitStarted keeps the exit from being
    // started again in each of them.
    if (director && director->bonus.awardFinished && !exitStarted) startExit(director);
}

void KolPlayerLayer::startExit(KolEnemyManager* director) {
    btnDown = false;
    exitStarted = true;
    isPlayerMove = false;
    heroArmature->getAnimation()->playWithIndex(0);
    // MoveTo needs an absolute target, so the current x is kept to make the climb go straight up.
    const float x = heroArmature->getPositionX();
    heroArmature->runAction(
        Sequence::create(EaseSineOut::create(MoveBy::create(0.5f, Vec2(0, -60))), CallFunc::create([this] {
                             if (KolGameScene* scene = battle())
                                 scene->playEffectSound("qom_audio/Sfx/qom_fly.mp3", false);
                         }),
                         EaseSineInOut::create(MoveTo::create(1.0f, Vec2(x, 900))), DelayTime::create(0.8f),
                         CallFunc::create([director] { director->showWinScene(); })));
}

void KolPlayerLayer::startDeath() {
    // The shared position stays at zero until update runs again after a revive, since update is
    // what refreshes it.
    heroPosition = Vec2::ZERO;
    unschedule(schedule_selector(KolPlayerLayer::playerFire));
    isPlayerMove = false;
    // The fall takes 0.1 + 0.2 + 0.4 = 0.7 s and leaves the hero transparent, at scale 0.2, turned
    // by 280 degrees and 160 lower. Whatever is changed here has to be undone in revivePlayer.
    heroArmature->runAction(Sequence::create(
        Spawn::create(MoveBy::create(0.1f, Vec2(0, -40)), ScaleTo::create(0.1f, 1.5f)), RotateBy::create(0.2f, 100.0f),
        Spawn::create(FadeOut::create(0.4f), ScaleTo::create(0.4f, 0.2f), RotateBy::create(0.4f, 180.0f),
                      MoveBy::create(0.4f, Vec2(0, -120))),
        CallFunc::create([this] { afterDeathFall(); })));
    // The hit points stay at zero after death, so a running update would start another fall in the
    // next frame.
    unscheduleUpdate();
}

// Lets one fall open one offer. The extra second runs on the layer rather than on the hero, so the
// offer comes about 1.7 s after the death.
void KolPlayerLayer::afterDeathFall() {
    if (deathHandled) return;
    deathHandled = true;
    runAction(Sequence::create(DelayTime::create(1.0f), CallFunc::create([this] {
                                   KolGameScene* scene = battle();
                                   if (scene && scene->uiLayer) scene->uiLayer->showReviveScene();
                               })));
}

// Restores the hit points first, then flies the hero in and gives control back at the end. The
// shield is up for the one second rise, so a contact on the way in breaks it instead of costing a
// heart.
void KolPlayerLayer::revivePlayer() {
    RWMB_playerHadBeHurt = false;
    shieldActive = true;

    KolGameScene* scene = battle();
    KolGameUiLayer* hud = scene ? scene->uiLayer : nullptr;
    if (hud) {
        playerHp = static_cast<float>(hud->initialHp);
        // The starting hit points are used as heart indexes and so must not exceed the five
        // hearts. With 3 of them, hearts 0 to 2 pass the test against 3 - 1 = 2 and are shown.
        for (int i = 0; i < hud->initialHp; ++i) {
            Sprite* heart = hud->heartSprites.at(static_cast<size_t>(i));
            if (!heart) continue;
            heart->setVisible(false);
            if (static_cast<float>(i) <= playerHp - 1.0f) heart->setVisible(true);
        }
    } else {
        ENGINE_LOG_WARN("KolPlayerLayer: revive without a HUD, the hero comes back with 1 hit point");
        playerHp = 1.0f;
    }

    heroArmature->setOpacity(255);
    heroArmature->setScale(0.9f);
    heroArmature->setRotation(0.0f);
    heroArmature->setPosition(Vec2(240, -200));
    // Rises from -200 to y 200. Drag, fire and update come back together at the end; update would
    // begin a new death here if the hit points had not been refilled above.
    heroArmature->runAction(Sequence::create(MoveBy::create(1.0f, Vec2(0, 400)), CallFunc::create([this] {
                                                 isPlayerMove = true;
                                                 schedule(schedule_selector(KolPlayerLayer::playerFire));
                                                 deathHandled = false;
                                                 scheduleUpdate();
                                                 shieldActive = false;
                                             })));
}

// ---- dragging ----------------------------------------------------------------------

bool KolPlayerLayer::onTouchBegan(Touch* touch, Event* /*event*/) {
    // One finger steers at a time: a second touch is refused until the first has ended or been
    // cancelled.
    if (touchActive) return false;
    touchActive = true;
    // The touch is claimed even when it cannot move the hero, so it ends
    // normally; only a usable one becomes the drag's reference point.
    if (isPlayerMove && playerHp > 0.0f) {
        lastTouch = touch->getLocation();
        trace("touch", heroArmature->getPosition());
    }
    return true;
}

void KolPlayerLayer::onTouchMoved(Touch* touch, Event* /*event*/) {
    if (!isPlayerMove || playerHp <= 0.0f) return;
    // A zero reference means no drag has begun, so moves are ignored until a usable touch sets
    // one.
    if (!(lastTouch.x > 0.0f && lastTouch.y > 0.0f)) return;
    // The hero follows the finger's movement, not its position.
    Vec2 location = touch->getLocation();
    // With the hero at (240, 300), a finger going from (100, 100) to (110, 95) moves it to (250,
    // 295).
    Vec2 p = heroArmature->getPosition() + (location - lastTouch);
    // The reference advances even when the hero is stopped at an edge, so it turns back as soon as
    // the finger does. From x 470 a move of 30 stops at 480, and 10 back gives 470.
    lastTouch = location;
    if (p.x >= 480.0f) p.x = 480.0f;
    if (p.x < 0.0f) p.x = 0.0f;
    if (p.y >= 800.0f) p.y = 800.0f;
    if (p.y < 0.0f) p.y = 0.0f;
    heroArmature->setPosition(p);
}

void KolPlayerLayer::onTouchEnded(Touch* /*touch*/, Event* /*event*/) {
    touchActive = false;
    if (isPlayerMove) trace("release", heroArmature->getPosition());
}

// ---- fire ----------------------------------------------------------------------------

void KolPlayerLayer::playerFire(float /*dt*/) {
    if (!fireEnabled) return;
    // Counting before firing makes the first frame 1, which is the phase the main shots wait for.
    // The count also runs on during the ultimate, so the side weapon keeps its rhythm.
    ++fireFrame;
    FWQFire();
    // The ultimate's beam replaces the main shots; the side weapons go on.
    if (timeOfDaZhao > 0.0f) return;
    fireMainShots(heroArmature->getPosition());
}

void KolPlayerLayer::fireMainShots(const Vec2& at) {
    KolGameScene* scene = battle();
    KolPlayerBulletManager* bullets = scene ? scene->playerBulletManager : nullptr;
    if (!bullets) return;
    // Ordinary shots come at frames 1, 7, 13 and heavy ones at 1, 61, 121. As 60 is a multiple of
    // 6, a heavy frame is also an ordinary one and both shots leave together.
    const bool ordinary = fireFrame % 6 == 1;
    const bool heavy = fireFrame % 60 == 1;
    if (!ordinary && !heavy) return;

    // Double fire splits the shot into two, 35 to either side of the hero, and each carries the
    // full damage, so the total doubles.
    const bool doubled = timeOfDoubleFire > 0.0f;
    const Vec2 single[] = {at};
    const Vec2 pair[] = {at + Vec2(-35, 0), at + Vec2(35, 0)};
    const Vec2* from = doubled ? pair : single;
    const int count = doubled ? 2 : 1;

    auto fireStraight = [&](const std::string& image, float speed, float damage) {
        PlayerShot shot;
        shot.image = image;
        shot.speed = shot.speedTarget = speed;
        shot.damage = damage;
        for (int i = 0; i < count; ++i) {
            shot.position = from[i];
            bullets->createPlayerBullet(shot);
        }
    };
    if (ordinary) fireStraight(format("danmu%d_%d.png", currentPlayerID, weaponLevel), 20.0f, attackPower);
    // The heavy picture depends on the hero alone, not on the weapon level, and hits three times
    // as hard: an attack power of 4.75 gives 14.25.
    if (heavy) fireStraight(format("danmu%d_6.png", currentPlayerID), 15.0f, attackPower * 3.0f);
    if (!firstShotTraced) {
        firstShotTraced = true;
        trace("fire", at);
    }
}

void KolPlayerLayer::FWQFire() {
    if (!sideWeaponFiresAt(sideWeaponKind, fireFrame)) return;
    KolGameScene* scene = battle();
    KolPlayerBulletManager* bullets = scene ? scene->playerBulletManager : nullptr;
    if (!bullets) return;
    for (const SideWeaponRow& row : kSideWeapons) {
        // The star rank must match as well as the kind, so a hero of rank 0 finds no row and fires
        // no side weapon. The scene needs no test here because the bullet manager was taken from
        // it.
        if (row.kind != sideWeaponKind || row.star != scene->starRank) continue;
        PlayerShot shot;
        shot.type = kPlayerBulletSide;
        shot.image = row.image;
        shot.position = heroArmature->getPosition();
        shot.damage = row.damage;
        for (int i = 0; i < row.shotCount; ++i) {
            shot.angle = row.shots[i].angle;
            shot.speed = row.shots[i].speed;
            bullets->createPlayerBullet(shot);
        }
        return;
    }
}

// ---- level goals -------------------------------------------------------------------

void KolPlayerLayer::showLevelBanner() {
    // Drops in from above the field and removes itself after 0.3 + 1.2 + 0.5 = 2.0 s, so it is
    // still on screen when the goal panel appears half a second after it.
    Sprite* banner = Sprite::create("tips_benGuanRenWu.png");
    hudNode()->addChild(banner);
    banner->setPosition(Vec2(240, 950));
    banner->runAction(Sequence::create(EaseSineInOut::create(MoveTo::create(0.3f, Vec2(240, 550))),
                                       DelayTime::create(1.2f), FadeOut::create(0.5f), RemoveSelf::create(true)));
}

// Builds the panel with a default picture and both labels, then fits it to the level's row. The
// fight depends on it, since the frame animation started at the end is what leads to startFight.
void KolPlayerLayer::showTaskPanel(const Vec2& centre, float yOffset, KolEnemyManager* director) {
    Node* hud = hudNode();
    Sprite* panel = Sprite::create("tipsMuBiao_1.png");
    panel->setPosition(centre);
    hud->addChild(panel);

    taskTargetLabel = KolTools::createLabelNum("num_tips_target.png", Vec2(209, 15), Size(31, 40));
    panel->addChild(taskTargetLabel, 3);
    taskProgressLabel = KolTools::createLabelNum("num_tips_now.png", Vec2(137, 15), Size(29, 40));
    panel->addChild(taskProgressLabel, 3);

    if (const PanelRow* row = rowOfLevel(kPanels, currentLevelID)) {
        panel->setTexture(row->picture);
        if (row->target) {
            taskTargetLabel->setString(row->target);
            taskTargetLabel->setPosition(row->targetAt);
        } else {
            taskTargetLabel->setVisible(false);
        }
        if (row->progress) {
            taskProgressLabel->setString(row->progress);
            taskProgressLabel->setPosition(row->progressAt);
        } else {
            taskProgressLabel->setVisible(false);
        }
        if (row->rescueMovement >= 0) {
            Armature* rescue = Armature::create("vekrescue");
            rescue->getAnimation()->playWithIndex(row->rescueMovement);
            rescue->setScale(0.8f);
            panel->addChild(rescue, 3);
            rescue->setPosition(Vec2(325, 28));
        }
        taskPanelDock = row->dock;
        taskDoneMarkPos = row->mark;
        // Sets the countdown to the same 70 the label starts with; from then on checkTask shows
        // the director's seconds.
        if ((currentLevelID == 10 || currentLevelID == 25) && director) director->countdown.secondsLeft = 70;
    }
    // Must follow the row lookup, which overwrites both positions. With banner adverts a dock at y
    // 735 becomes 660.
    taskPanelDock.y -= yOffset;
    taskDoneMarkPos.y -= yOffset;

    Sprite* backing = Sprite::create("tipsMuBiao_di.png");
    const Size& size = panel->getContentSize();
    backing->setPosition(Vec2(size.width / 2, size.height / 2));
    panel->addChild(backing, -2);

    Armature* frame = Armature::create("renwutishi");
    frame->getAnimation()->playWithIndex(0);
    frame->setPosition(centre);
    frame->setScale(2.0f);
    hud->addChild(frame);
    frame->getAnimation()->setMovementEventCallFunc(
        [this, panel, backing, director](Armature* armature, MovementEventType type, const std::string& movement) {
            dockTaskPanel(armature, type, movement, panel, backing, director);
        });
}

void KolPlayerLayer::dockTaskPanel(Armature* frame, MovementEventType type, const std::string& /*movement*/,
                                   Sprite* panel, Sprite* backing, KolEnemyManager* director) {
    if (type != MovementEventType::COMPLETE) return;
    // Removing the frame may destroy the callback this runs in, so the steps below use the
    // method's own pointer parameters and not that callback's captures.
    frame->removeFromParent(true);
    // The panel can be read for 1.5 s, then loses its backing and shrinks to half size on its way
    // to the dock, so the fight starts 2.0 s after the frame animation ends.
    panel->runAction(Sequence::create(DelayTime::create(1.5f),
                                      CallFunc::create([backing] { backing->removeFromParent(true); }),
                                      Spawn::create(MoveTo::create(0.5f, taskPanelDock), ScaleTo::create(0.5f, 0.5f)),
                                      CallFunc::create([this, director] { startFight(director); })));
}

// Runs each frame while the hero lives. The label is refreshed before the early returns, so it
// goes on counting after the goal is met, and a level without a row has neither label updates nor
// a goal.
void KolPlayerLayer::checkTask() {
    const GoalRow* row = rowOfLevel(kGoals, currentLevelID);
    if (!row) return;
    KolGameScene* scene = battle();
    KolEnemyManager* director = scene ? scene->enemyManager : nullptr;

    int value = 0;
    if (taskProgressLabel && counterValue(row->counter, director, &value))
        taskProgressLabel->setString(std::to_string(value));

    if (taskDone) return;
    // No goal is judged before the director has ended the level.
    if (!director || !director->levelOver) return;
    if (!goalHolds(*row, director)) return;

    stars_now = 1;
    // Keeps the mark from being added again in later frames. A goal that does not hold yet leaves
    // this false and is tested again in the next frame.
    taskDone = true;
    Armature* mark = Armature::create("successbuling");
    mark->getAnimation()->playWithIndex(0);
    hudNode()->addChild(mark);
    // The banner offset is already in this position: a mark at (402, 738) sits at (402, 663) with
    // adverts.
    mark->setPosition(taskDoneMarkPos);
}

}  // namespace Vantor
