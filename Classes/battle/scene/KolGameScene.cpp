#include "battle/scene/KolGameScene.h"

#include <cstdlib>

#include "KolTools.h"
#include "PX_uiLayer/CommonFile.h"
#include "PX_uiLayer/SavedKeys.h"
#include "actions/Actions.h"
#include "armature/Armature.h"
#include "audio/AudioEngine.h"
#include "battle/enemies/KolEnemyBulletManager.h"
#include "battle/levels/KolEnemyManager.h"
#include "battle/scene/KolGameBackground.h"
#include "battle/scene/KolGameUiLayer.h"
#include "battle/scene/KolPlayerLayer.h"
#include "battle/weapons/KolEffectManager.h"
#include "battle/weapons/KolPlayerBulletBase.h"
#include "battle/weapons/KolPlayerBulletManager.h"
#include "battle/weapons/KolPropManager.h"

namespace Vantor {

namespace {

// The opening cloud draws above every battle layer.
constexpr int kCloudZOrder = 999999;
constexpr float kClockInterval = 0.1f;
constexpr float kShakeStep = 0.015f;

// Reads a numbered key of the key/value store as an integer (a missing key
// reads "0").
int readNumberedKey(Global* global, const char* pattern, int number) {
    return SavedKeys::storedInt(global->searchDataFromTable(SavedKeys::formatKey(pattern, number)));
}

}  // namespace

KolGameScene* KolGameScene::mInstance = nullptr;

engine::Scene* KolGameScene::createScene() {
    engine::Scene* scene = engine::Scene::create();
    if (!scene) return nullptr;
    if (KolGameScene* layer = KolGameScene::create()) scene->addChild(layer);
    return scene;
}

KolGameScene::~KolGameScene() {
    if (mInstance == this) mInstance = nullptr;
}

void KolGameScene::onEnterTransitionDidFinish() {
    Layer::onEnterTransitionDidFinish();
}

bool KolGameScene::init() {
    engine::log("KolGameScene::init");
    if (!Layer::init()) return false;

    // The music follows the level the previous battle left behind (3 before
    // the first battle of a launch, 100 or -1 after the firing preview).
    if (currentLevelID % 2 != 0 && currentLevelID > 0) {
        playMusic("qom_audio/Bgm/BGM1.mp3");
    } else {
        playMusic("qom_audio/Bgm/BGM2.mp3");
    }

    mInstance = this;

    currentLevelID = Game_GuanKa;
    npcHpRate = static_cast<float>(Game_GuanKa) * 0.2f + 1.0f;
    currentPlayerID = RenWu_ID;

    readHeroData();

    timeOfMagnet = 0.0f;
    timeOfDoubleFire = 0.0f;
    timeOfDaZhao = 0.0f;
    collectedItemCounts.assign(6, 0);

    // The tutorial is always flown by hero 1 against plain enemies; the hero
    // data read above stay those of RenWu_ID.
    if (currentLevelID == kTutorialLevel) {
        currentPlayerID = 1;
        npcHpRate = 1.0f;
    }

    isPlayerMove = true;
    zhanShiNow = false;

    addLayers();

    effectSoundCooldown = 0;
    scheduleUpdate();

    holdUnderOpeningCloud();
    return true;
}

// The hero's level, pet, star rank and base type, read from the store.
void KolGameScene::readHeroData() {
    Global* global = Global::getInstance();
    global->openToskSql();
    heroLevel = readNumberedKey(global, SavedKeys::LevelNum, RenWu_ID);
    equippedPetId = readNumberedKey(global, SavedKeys::CW_ZhuangBei, ChongWu_ID) > 0 ? ChongWu_ID : -1;
    starRank = readNumberedKey(global, SavedKeys::PlayerXingJi, RenWu_ID);
    if (starRank > 0) {
        const int kind = RenWu_ID % 3;
        heroBaseType = kind == 0 ? 3 : kind;
    } else {
        heroBaseType = -1;
    }
    global->closeToskSql();
}

// The nine layers, in drawing order. Each one's set-up runs inside its create
// and may find the earlier ones through getInstance().
void KolGameScene::addLayers() {
    backgroundLayer = KolGameBackground::create();
    if (backgroundLayer) addChild(backgroundLayer);
    obstaclePropManager = KolPropManager::create();
    if (obstaclePropManager) addChild(obstaclePropManager);
    enemyManager = KolEnemyManager::create();
    if (enemyManager) addChild(enemyManager);
    playerBulletManager = KolPlayerBulletManager::create();
    if (playerBulletManager) addChild(playerBulletManager);
    playerLayer = KolPlayerLayer::create();
    if (playerLayer) addChild(playerLayer);
    propManager = KolPropManager::create();
    if (propManager) addChild(propManager);
    effectManager = KolEffectManager::create();
    if (effectManager) addChild(effectManager);
    enemyBulletManager = KolEnemyBulletManager::create();
    if (enemyBulletManager) addChild(enemyBulletManager);
    uiLayer = KolGameUiLayer::create();
    if (uiLayer) addChild(uiLayer);
}

// Hold the battle under the opening cloud, the background excepted. (The
// layer is not on stage yet: entering the scene resumes every node, so in
// practice the hero's rise starts at once; the cloud's end resumes all once
// more.)
void KolGameScene::holdUnderOpeningCloud() {
    setPauseState(true);
    KolTools::pauseOrResumeNode(backgroundLayer, false);

    engine::Armature* cloud = engine::Armature::create("vekcloud");
    cloud->setPosition(engine::Vec2(240.0f, 400.0f));
    addChild(cloud, kCloudZOrder);
    cloud->runAction(engine::Sequence::create(engine::DelayTime::create(0.2f), engine::CallFunc::create([cloud]() {
                                                  cloud->getAnimation()->playWithIndex(0);
                                              })));
    cloud->getAnimation()->setSpeedScale(2.0f);
    cloud->getAnimation()->setMovementEventCallFunc(
        [this](engine::Armature* armature, engine::MovementEventType type, const std::string&) {
            if (type != engine::MovementEventType::COMPLETE) return;
            setPauseState(false);
            armature->removeFromParentAndCleanup(true);
        });
}

void KolGameScene::update(float) {
    if (effectSoundCooldown > 0) --effectSoundCooldown;
}

void KolGameScene::screenShake(float amplitude) {
    const float a = amplitude;
    engine::Vector<engine::FiniteTimeAction*> moves;
    for (int round = 0; round < 3; ++round) {
        moves.pushBack(engine::MoveBy::create(kShakeStep, engine::Vec2(0.0f, a)));
        moves.pushBack(engine::MoveBy::create(kShakeStep, engine::Vec2(a, 0.0f)));
        moves.pushBack(engine::MoveBy::create(kShakeStep, engine::Vec2(0.0f, -a)));
        moves.pushBack(engine::MoveBy::create(kShakeStep, engine::Vec2(-a, 0.0f)));
    }
    runAction(engine::Sequence::create(moves));
}

void KolGameScene::playMusic(const std::string& file) {
    if (!ShengYin) return;
    engine::AudioEngine::stopAll();
    engine::AudioEngine::play2d(file, true, 1.0f);
}

void KolGameScene::playEffectSound(const std::string& file, bool) {
    if (!ShengYin) return;
    engine::AudioEngine::play2d(file, false, 1.0f);
}

void KolGameScene::setPauseState(bool pause) {
    KolTools::pauseOrResumeNode(this, pause);
}

void KolGameScene::cutDown(int which) {
    if (which == 0) {
        schedule(schedule_selector(KolGameScene::doubleFireUpdate), kClockInterval);
    } else if (which == 1) {
        schedule(schedule_selector(KolGameScene::magnetUpdate), kClockInterval);
    }
}

void KolGameScene::doubleFireUpdate(float) {
    if (timeOfDoubleFire > 0.0f) {
        timeOfDoubleFire -= 0.1f;
        return;
    }
    unschedule(schedule_selector(KolGameScene::doubleFireUpdate));
}

void KolGameScene::magnetUpdate(float) {
    if (timeOfMagnet > 0.0f) {
        timeOfMagnet -= 0.1f;
        return;
    }
    engine::Node* hero = playerLayer ? playerLayer->heroArmature : nullptr;
    if (hero) {
        if (engine::Node* mark = hero->getChildByName("ciTie")) mark->removeFromParentAndCleanup(true);
    }
    unschedule(schedule_selector(KolGameScene::magnetUpdate));
}

KolGameScene* battleSceneOfLayerChild(const engine::Node* object) {
    engine::Node* layer = object ? object->getParent() : nullptr;
    auto* scene = layer ? dynamic_cast<KolGameScene*>(layer->getParent()) : nullptr;
    return scene ? scene : KolGameScene::getInstance();
}

}  // namespace Vantor
