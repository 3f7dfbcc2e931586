// Shared pieces of the game tests that open a battle headless: Global put
// back as a launch has it, one-batch reads and writes of the key/value store,
// a battle opened the way the menus open one (the hero's and the pet's keys
// written, the hand-over globals set, the battle scene run or put in place of
// the running one), short ways to its layers, the step to the fight, and
// readers of what the engine recorded.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "Fixture.h"
#include "StoreHelpers.h"
#include "battle/enemies/KolEnemyBulletManager.h"
#include "battle/weapons/KolPlayerBulletManager.h"

namespace Vantor {
class KolGameScene;
class KolPlayerLayer;
class KolEnemyManager;
class KolGameUiLayer;
class KolPlayerBulletManager;
class KolEnemyBulletManager;
}  // namespace Vantor

namespace battletest {

// Puts back every plain member of the process-wide Global (the store state
// excepted) as a fresh launch has it, and closes any batch left open.
void resetGlobal();

// One store batch around a single write or read (StoreHelpers.h).
using storetest::readStore;
using storetest::writeStore;

struct BattleSetup {
    int level = 1;  // Game_GuanKa
    int hero = 1;   // RenWu_ID
    int heroLevel = 1;
    int starRank = 0;
    int pet = 1;  // ChongWu_ID
    bool petEquipped = false;
    // "LevelNum<hero>" and "PlayerXingJi<hero>"; false leaves them unwritten.
    bool writeHeroKeys = true;
    // "CW_ZhuangBei<pet>"; false leaves it unwritten.
    bool writePetKey = true;
    // currentLevelID as the previous battle left it; unset leaves it alone.
    std::optional<int> previousLevel = std::nullopt;
    bool sound = true;  // ShengYin
    // Global's freeGiftPacks: off unless a test asks for the gift packs, so
    // that the pack of levels 1-4 and 99 does not hold the battle paused.
    bool freeGiftPacks = false;
};

// Writes the keys, sets the menus' globals and runs the battle scene (in
// place of the running scene when there is one). No frame is stepped.
Vantor::KolGameScene* startBattle(engine::test::Fixture& fixture, const BattleSetup& setup);

// The running battle and its layers; null while no battle runs.
struct BattleLayers {
    static Vantor::KolGameScene* scene();
    static Vantor::KolPlayerLayer* hero();
    static Vantor::KolEnemyManager* director();
    static Vantor::KolGameUiLayer* hud();
    static Vantor::KolPlayerBulletManager* playerBullets();
    static Vantor::KolEnemyBulletManager* enemyBullets();
};

// Puts back the running battle's process-wide state (BattleGlobals) as a
// launch has it: the firing preview off, no level running, the background at
// its own speed, no power-up time left, the sound switch on.
void resetBattleGlobals();

// Runs the battle (startBattle) and checks that the scene and each of its
// layers exist; a fatal failure otherwise, so call it under
// ASSERT_NO_FATAL_FAILURE. No frame is stepped.
void openAndCheck(engine::test::Fixture& fixture, const BattleSetup& setup);

// openAndCheck, then steps to the fight; a fatal failure when the fight never
// starts.
void openToFight(engine::test::Fixture& fixture, const BattleSetup& setup);

// Puts the hero at a point (its armature and the position the battle reads).
void placeHero(const engine::Vec2& at);

// The battle a test opens: the battle globals put back as a launch has them
// when it is made and when it ends, the battle opened and stepped to the
// fight, and short ways to its layers. The test helpers of each area build
// on it.
class Battle : public BattleLayers {
public:
    explicit Battle(engine::test::Fixture& fixture) : fixture(fixture) { resetBattleGlobals(); }
    ~Battle() { resetBattleGlobals(); }
    Battle(const Battle&) = delete;
    Battle& operator=(const Battle&) = delete;

    void open(const BattleSetup& setup) { openAndCheck(fixture, setup); }
    void openFight(const BattleSetup& setup) { openToFight(fixture, setup); }
    bool stepToFight(int maxFrames = 900);
    // Only the test's own enemies and shots from here on: the level's waves
    // held and the hero's fire switched off.
    void quietFight();
    // The hero far below the screen, out of every enemy's way.
    static void parkHero() { placeHero(engine::Vec2(240.0f, -2000.0f)); }

    engine::test::Fixture& fixture;
};

// An enemy shot of the ordinary type and plain drawing (param 1, no frames).
Vantor::EnemyShot enemyShot(const std::string& image, const engine::Vec2& at, float angle, float speedStart,
                            float speedEnd, int ownerSerial, bool spin = false, bool pulse = false);

// A player shot of the plain drawing (no movement frames, no additive blend).
Vantor::PlayerShot playerShot(int type, const std::string& image, const engine::Vec2& at, float angle, float speed,
                              float speedTarget, float damage);

// Until the goal panel has docked and the fight has started: the hero fires
// and may be dragged, and the HUD's buttons answer.
bool stepToFight(engine::test::Fixture& fixture, int maxFrames = 900);

// Stops the director's driver: the level's own waves stay away from a test
// that places its enemies itself.
void holdLevelScript();

// Where a node's position lies on the screen.
engine::Vec2 onScreen(const engine::Node* node);

// The class of the running screen (the running scene's first child), "none"
// without one.
std::string screenName(const engine::test::Fixture& fixture);

// The details of every recorded event of a kind, in order, and how many of
// them are exactly `text`.
std::vector<std::string> eventDetails(const engine::test::Fixture& fixture, const std::string& kind);
int countEvents(const engine::test::Fixture& fixture, const std::string& kind, const std::string& text);

}  // namespace battletest
