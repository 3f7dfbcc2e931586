// The director's hooks to the host at the start and in the middle of a
// level: the battle marked as running, the analytics report, the advert
// requests and the free gift packs of the first levels and the tutorial.
#include "GameAndroidManager.h"
#include "PX_uiLayer/CommonFile.h"
#include "base/Log.h"
#include "battle/levels/KolEnemyManager.h"
#include "battle/scene/BattleGlobals.h"
#include "battle/scene/KolGameScene.h"
#include "menus/rewards/LiBaoJiHeLayer.h"

namespace Vantor {

namespace {

// The gift packs: at a level's start with its switch on, in its middle with
// the mid-level switch on, and the plain pack otherwise.
constexpr int kStartPack = 9;
constexpr int kMidPack = 10;
constexpr int kPlainPack = 11;
// Above everything of the battle.
constexpr int kGiftPackZ = 99999999;

bool hasGiftPacks(int level) {
    return (level >= 1 && level <= 4) || level == kTutorialLevel;
}

}  // namespace

void KolEnemyManager::showLiBao_LevelBegin(int level) {
    engine::log("levelNowBegin = : %d", level);
    isInLevel = true;
    GameAndroidManager::UmengLevel(level == kTutorialLevel ? 0 : level, 0);
    GameAndroidManager::GuangGaoTanChu(0);
    if (!hasGiftPacks(level)) return;
    const Global* global = Global::getInstance();
    const bool packSwitch = level <= 2 ? global->dropPackA : level <= 4 ? global->dropPackB : global->dropPackC;
    if (global->freeGiftPacks) openGiftPack(packSwitch ? kStartPack : kPlainPack);
}

void KolEnemyManager::showLiBao_LevelMid(int level) {
    engine::log("levelNowEnd = : %d", level);
    const Global* global = Global::getInstance();
    if (hasGiftPacks(level) && global->freeGiftPacks) openGiftPack(global->dropPackE ? kMidPack : kPlainPack);
    GameAndroidManager::GuangGaoTanChu(1);
}

void KolEnemyManager::openGiftPack(int type) {
    KolGameScene* battle = KolGameScene::getInstance();
    engine::Scene* running = engine::Director::getInstance()->getRunningScene();
    if (!battle || !running) {
        ENGINE_LOG_WARN("KolEnemyManager: no running battle for the gift pack; none opens");
        return;
    }
    LiBaoJiHeLayer_Type = type;
    // The battle pauses only under a popup that can resume it.
    LiBaoJiHeLayer* popup = LiBaoJiHeLayer::create();
    if (!popup) {
        ENGINE_LOG_WARN("KolEnemyManager: the gift pack of type %d could not be made; the battle goes on", type);
        return;
    }
    battle->setPauseState(true);
    running->addChild(popup, kGiftPackZ);
}

}  // namespace Vantor
