// The level director, the battle's enemy layer: every enemy is its child and
// is listed in `enemies`, which every hit test walks. When the hero's intro
// has ended, externalCall starts the level: the director's driver then runs
// once a frame. The director also stages the battle: the background's speed
// ramp with its speed lines, the dark background and the hero's fire switch.
//
// This is the first part of the director: the level scripts, the spawn
// functions, the special modes, the level end with the bonus stage and the
// result screens come with the level director itself.
#pragma once

#include "battle/enemies/KolEnemyBase.h"
#include "engine.h"
#include "scene/Sprite.h"

namespace Vantor {

class KolEnemyManager : public engine::Layer {
public:
    ENGINE_CREATE_FUNC(KolEnemyManager)
    ~KolEnemyManager() override = default;
    bool init() override;

    // Starts the level (once, when the goal panel has docked): secondsLeft =
    // 70, the driver QOM_guanKa every frame, the hammer boss kind of the
    // hammer levels.
    void externalCall();
    // The driver: counts the script frame and the tip cool-down.
    void QOM_guanKa(float dt);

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

    // Spawns an ordinary enemy: adds 1 to serialCounter (its new value is the
    // enemy's serial), creates the enemy of the category (1 small enemy, 3
    // hammer enemy, 4 collectable or carrier enemy) with the given look and
    // movement from `from` toward `to`, adds it to this layer at z and lists
    // it. Until a category's class joins the spawn table, a request for it
    // creates nothing and is reported once.
    void QOM_createNpc(int category, int look, int move, const engine::Vec2& from, const engine::Vec2& to,
                       bool fires, int z);

    // Spawns a captive cage of the kind (0 bird cage, 1-4 caged creatures):
    // adds 1 to serialCounter, adds the cage at z 0 and lists it.
    void QOM_createNiaoLong(int kind);
    // The score tip: one of five pictures with its voice as the score passes a
    // multiple of 200 (the score pickups call it on every collection).
    void QOM_tips();

    // The victory, once the hero has flown off after the bonus stage: adds
    // the stars of the level's two extra missions to stars_now, pauses the
    // battle and saves the red envelopes, the best stars, the tutorial step
    // and the unlocked level. (The victory screen it then opens comes with
    // the result screens.)
    void showWinScene();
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
    // The bonus stage after a won level has ended: the hero flies off.
    bool awardFinished = false;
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
    // The tutorial's hint on screen in level 99 (0 none; 12 shield, 13
    // ultimate, 14 magnet) and the dark layer behind the hints (a HUD child).
    int tutorialHint = 0;
    engine::LayerColor* tutorialDimLayer = nullptr;
    // Hammer levels: the boss kind (levels 3, 10, 18, 25, 28 give 1, 2, 3, 5,
    // 4; 0 elsewhere), the energy collected and the boss's hit points.
    int hammerBossKind = 0;
    int hammerEnergy = 0;
    float hammerBossHp = 0.0f;
    // Combo levels: the combo count.
    int comboCount = 0;
    // The level countdown in seconds.
    int secondsLeft = 70;
    // x steps per frame of the balloon carriers moving right and left.
    float carrierSpeedRight = 1.5f;
    float carrierSpeedLeft = 0.5f;
};

}  // namespace Vantor
