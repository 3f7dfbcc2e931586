// The root layer of one battle: it copies the chosen level and hero into the
// battle globals, reads the hero's saved level, star rank and equipped pet,
// builds the nine battle layers in drawing order, starts the level music and
// the opening cloud, and then serves every battle object as a hub: layers are
// reached through its members, sounds are played through it, the whole
// battle is paused and resumed through it, the double-fire and magnet clocks
// tick on it and the screen shake runs on it. One live battle layer at a
// time, found with getInstance() (null when there is none: callers check).
#pragma once

#include <string>
#include <vector>

#include "battle/scene/BattleGlobals.h"
#include "engine.h"

namespace Vantor {

class KolGameBackground;
class KolPlayerLayer;
class KolPlayerBulletManager;
class KolEnemyManager;
class KolEnemyBulletManager;
class KolPropManager;
class KolEffectManager;
class KolGameUiLayer;
class KolGameScene;

// The battle whose layer holds this object (the object's parent's parent),
// else the live battle; null outside a battle.
KolGameScene* battleSceneOfLayerChild(const engine::Node* object);

class KolGameScene : public engine::Layer {
public:
    // A new scene holding a new battle layer for Game_GuanKa, RenWu_ID and,
    // when it is equipped, ChongWu_ID.
    static engine::Scene* createScene();
    ENGINE_CREATE_FUNC(KolGameScene)
    // The live battle layer; null when no battle layer exists.
    static KolGameScene* getInstance() { return mInstance; }

    ~KolGameScene() override;
    void onEnterTransitionDidFinish() override;
    // Per-frame: lowers effectSoundCooldown toward 0.
    void update(float dt) override;
    bool init() override;

    // Shakes the whole battle (HUD included): twelve relative moves of
    // 0.015 s by (0, a), (a, 0), (0, -a), (-a, 0), three times over; the
    // layer ends where it started, also when shakes overlap.
    void screenShake(float amplitude);
    // Battle music: stops every battle sound, then loops the file. Nothing
    // while ShengYin is off.
    void playMusic(const std::string& file);
    // One battle sound, once, at full volume. Nothing while ShengYin is off.
    // The flag has no effect.
    void playEffectSound(const std::string& file, bool flag = false);
    // Pauses (true) or resumes (false) every descendant of the battle layer,
    // depth first; the layer itself stays live.
    void setPauseState(bool pause);
    // Starts a power-up clock: 0 double fire, 1 magnet; other values do
    // nothing. Callers start it only when the clock's global is at 0 or below.
    void cutDown(int which);
    // The clock ticks, every 0.1 s while started; each ends itself on the
    // first tick that finds its global at 0 or below (the magnet's end also
    // removes the "ciTie" mark from the hero).
    void doubleFireUpdate(float dt);
    void magnetUpdate(float dt);

    // The nine layers, in drawing order: backgroundLayer, obstaclePropManager,
    // enemyManager, playerBulletManager, playerLayer, propManager,
    // effectManager, enemyBulletManager, uiLayer. All sit at the origin.
    KolGameBackground* backgroundLayer = nullptr;
    KolPlayerLayer* playerLayer = nullptr;
    KolPlayerBulletManager* playerBulletManager = nullptr;
    KolEnemyManager* enemyManager = nullptr;
    KolEnemyBulletManager* enemyBulletManager = nullptr;
    // The pickup layer above the hero (drops, award items, the wingman).
    KolPropManager* propManager = nullptr;
    // The prop layer right above the background (the director's hazards).
    KolPropManager* obstaclePropManager = nullptr;
    KolEffectManager* effectManager = nullptr;
    KolGameUiLayer* uiLayer = nullptr;

    // Frames until the next hit or score sound may play: such a sound plays
    // only while this is below 1 and then sets it to 8.
    int effectSoundCooldown = 0;
    // ChongWu_ID when that pet is equipped ("CW_ZhuangBei%d" above 0), else -1.
    int equippedPetId = -1;
    // "LevelNum%d" of RenWu_ID as stored (1 to 5; 0 when missing).
    int heroLevel = 0;
    // With a star rank above 0: RenWu_ID mod 3, 0 read as 3; else -1.
    int heroBaseType = -1;
    // "PlayerXingJi%d" of RenWu_ID exactly as stored (normally 0 to 3). It is
    // not clamped here: a damaged store can hold more, so whoever selects by
    // it must stay inside its own table.
    int starRank = 0;
    // Revives used; loaded and saved by the revive offer.
    int reviveTimes = 0;
    // One counter per score-item image 1 to 6 (entry n - 1 for image n).
    std::vector<int> collectedItemCounts;

    static KolGameScene* mInstance;

private:
    // The build steps of init(), in the order the battle is put together.
    void readHeroData();
    void addLayers();
    void holdUnderOpeningCloud();
};

}  // namespace Vantor
