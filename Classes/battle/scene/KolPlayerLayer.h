// The hero layer of a battle: the hero that the player drags and that fires
// on its own. It flies the hero in on the wind, brings the wingman, shows the
// level banner and the goal panel and starts the fight when the panel docks;
// every living frame it caches the hero's position and hit box for the whole
// battle's hit tests, checks the level goal, blinks the hero after a hit and
// flies it off after a won level; at 0 hit points it plays the fall that
// leads to the revive offer, and it brings the hero back on a revive.
#pragma once

#include <string>

#include "armature/ArmatureAnimation.h"
#include "engine.h"

namespace engine {
class Armature;
class Label;
class Sprite;
}  // namespace engine

namespace Vantor {

class KolEnemyManager;
class KolGameScene;

class KolPlayerLayer : public engine::Layer {
public:
    ENGINE_CREATE_FUNC(KolPlayerLayer)
    ~KolPlayerLayer() override;
    // The wind and the fly-in.
    void onEnterTransitionDidFinish() override;
    void update(float dt) override;
    bool init() override;
    // Dragging: one finger at a time moves the hero by the finger's movement.
    bool onTouchBegan(engine::Touch* touch, engine::Event* event);
    void onTouchMoved(engine::Touch* touch, engine::Event* event);
    void onTouchEnded(engine::Touch* touch, engine::Event* event);

    // The hero's rise into place and the intro: the wingman, the level
    // banner, the goal panel; called from the wind's "moveNowNew" event.
    void initPlayer();
    // Brings the dead hero back from below the screen, shielded while it flies.
    void revivePlayer();
    // Fades the dash flame under the hero in (with its sound) or out.
    void showChongCiEffect(bool show);

    // The automatic fire, scheduled every frame while the hero lives and
    // fights; it counts and shoots only while fireEnabled is set.
    void playerFire(float dt);
    // The side weapons of the hero's kind and star rank.
    void FWQFire();
    // Called when a fire-level pickup is taken; the fire picks up the new
    // level by itself, so there is nothing to reset.
    void resetPlayerFire() {}

    // The ultimate (KolPlayerUltimate.cpp). The big form comes at the
    // transformation's "changeNow" frame: the hero hides behind its big form,
    // the beam and the muzzle effect, all named children of this layer.
    void changePlayerTexture();
    // One frame of the beam, every living frame while timeOfDaZhao > 0: the
    // big form follows the hero, and the beam stops at the nearest enemy
    // above the hero in its column and wears it down by npcHpRate.
    void daZhaoIng();
    // The big form goes and the hero shows again.
    void removeDaZhao();

    // The level's goal: keeps the progress number current and grants the
    // first star once the director has ended the level and the goal holds.
    void checkTask();
    // The intro's banner and goal panel; the panel docks when its frame
    // armature's movement completes, and the fight starts when it lands.
    void showLevelBanner();
    void showTaskPanel(const engine::Vec2& centre, float yOffset, KolEnemyManager* director);
    void dockTaskPanel(engine::Armature* frame, engine::MovementEventType type, const std::string& movement,
                       engine::Sprite* panel, engine::Sprite* backing, KolEnemyManager* director);
    // HUD buttons, dragging and fire on, then the director starts the level.
    void startFight(KolEnemyManager* director);

    // The hero, "Role_%d" of currentPlayerID; the HUD and the pickups hang
    // the shield mark "huDunNow" and the magnet mark "ciTie" on it.
    engine::Armature* heroArmature = nullptr;
    // The dash flame, a child of the hero.
    engine::Armature* dashFlame = nullptr;
    // The automatic fire may shoot; the director and the HUD's tutorial
    // answers switch it, the wingman reads it.
    bool fireEnabled = false;
    // The death fall has been followed up.
    bool deathHandled = false;
    // The hero's position for every hit test and homing move of the battle:
    // refreshed at the start of every living frame, (0, 0) from the death
    // until the update runs again.
    engine::Vec2 heroPosition;
    // The hero's hit box, centred on heroPosition.
    engine::Size hitBoxSize;
    // Frames of enabled fire, never reset; the fire intervals count on it.
    int fireFrame = 0;
    // Damage of one main shot.
    float attackPower = 0.0f;
    // The hero's level (the scene's heroLevel): selects the main-shot image.
    int weaponLevel = 0;
    // The end-of-level fly-off has started.
    bool exitStarted = false;
    // 0 normally; a hit sets 100, which the update turns into the 1.2 s
    // blink, back to 0 at its end. Contacts are ignored while it is 1 or more.
    int invincibleTimer = 0;
    // The last touch point used for dragging; (0, 0) until the first usable touch.
    engine::Vec2 lastTouch;
    // Where the goal panel comes to rest and where the goal's success mark plays.
    engine::Vec2 taskPanelDock;
    engine::Vec2 taskDoneMarkPos;
    // The goal counter and the goal's target number on the goal panel.
    engine::Label* taskProgressLabel = nullptr;
    engine::Label* taskTargetLabel = nullptr;
    // The level goal has been met (at most once per battle).
    bool taskDone = false;
    // A shield is up (the HUD's button, the shield pickup, a revive's flight).
    bool shieldActive = false;
    // The scene's heroBaseType (1 to 3, or -1): which side weapons fire.
    int sideWeaponKind = -1;
    engine::EventListenerTouchOneByOne* touchListener = nullptr;
    // A touch is held; a second touch is refused while it is set. Cleared by
    // the touch's end or cancellation, the HUD's buttons, the shop's close
    // and the host's resume.
    bool touchActive = false;
    // Frames until the ultimate's beam may show its next hit spark.
    int beamHitTimer = 0;

    // Damage of one main shot for a hero (1 to 6) at a hero level.
    static float attackPowerFor(int heroId, int level);

private:
    KolGameScene* battle() const;
    // The layer the intro's banner and panel go on: the HUD, or this layer
    // when a battle runs without one.
    engine::Node* hudNode() const;
    void startDeath();
    void afterDeathFall();
    void startExit(KolEnemyManager* director);
    void fireMainShots(const engine::Vec2& at);
    // Records a short "hero" line for traces and tests.
    void trace(const char* what, const engine::Vec2& at) const;

    bool firstShotTraced = false;
};

}  // namespace Vantor
