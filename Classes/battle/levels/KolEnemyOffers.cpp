// The director's hooks to the host at the start and in the middle of a
// level: the battle marked as running, the analytics report, the advert
// requests and the free gift packs of the first levels and the tutorial.
#include "GameAndroidManager.h"
#include "PX_uiLayer/CommonFile.h"
#include "base/Log.h"
#include "battle/levels/KolEnemyManager.h"
#include "battle/scene/BattleGlobals.h"

namespace Vantor {

void KolEnemyManager::showLiBao_LevelBegin(int level) {
    engine::log("levelNowBegin = : %d", level);
    isInLevel = true;
    GameAndroidManager::UmengLevel(level == kTutorialLevel ? 0 : level, 0);
    GameAndroidManager::GuangGaoTanChu(0);
}

void KolEnemyManager::showLiBao_LevelMid(int level) {
    engine::log("levelNowEnd = : %d", level);
    GameAndroidManager::GuangGaoTanChu(1);
}

}  // namespace Vantor
