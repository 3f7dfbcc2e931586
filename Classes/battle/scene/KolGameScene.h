// The root layer of one battle: the hub through which every battle object
// reaches the battle's layers, and through which the whole battle is paused
// and resumed. One live battle layer at a time, found with getInstance().
//
// This is the start of the class: the battle's layers and its set-up are
// added with the battle itself.
#pragma once

#include "engine.h"

// True while a battle is running (set by the level director when a level
// starts, cleared by the result screens and by quitting); the host's pause
// and resume act only while it is set.
extern bool isInLevel;

namespace Vantor {

class KolGameBackground;
class KolPlayerLayer;
class KolPlayerBulletManager;
class KolEnemyManager;
class KolEnemyBulletManager;
class KolPropManager;
class KolEffectManager;
class KolGameUiLayer;

class KolGameScene : public engine::Layer {
public:
    static engine::Scene* createScene();
    ENGINE_CREATE_FUNC(KolGameScene)
    // The live battle layer; null when no battle layer exists.
    static KolGameScene* getInstance() { return mInstance; }

    ~KolGameScene() override;
    bool init() override;

    // Pauses (true) or resumes (false) every descendant of the battle layer,
    // depth first; the layer itself stays live.
    void setPauseState(bool pause);

    KolGameBackground* backgroundLayer = nullptr;
    KolPlayerLayer* playerLayer = nullptr;
    KolPlayerBulletManager* playerBulletManager = nullptr;
    KolEnemyManager* enemyManager = nullptr;
    KolEnemyBulletManager* enemyBulletManager = nullptr;
    KolPropManager* propManager = nullptr;
    KolPropManager* obstaclePropManager = nullptr;
    KolEffectManager* effectManager = nullptr;
    KolGameUiLayer* uiLayer = nullptr;

    static KolGameScene* mInstance;
};

}  // namespace Vantor
