#include "battle/scene/KolGameUiLayer.h"

#include <cstdlib>

#include "PX_uiLayer/CommonFile.h"
#include "PX_uiLayer/SavedKeys.h"
#include "actions/Actions.h"
#include "battle/scene/BattleGlobals.h"
#include "battle/scene/KolGameScene.h"
#include "battle/scene/KolPlayerLayer.h"
#include "scene/Sprite.h"
#include "storage/UserDefault.h"

namespace Vantor {

namespace {

constexpr int kHeartCount = 5;
// With banner adverts the top of the HUD moves down to make room.
constexpr float kBannerDrop = 75.0f;

// Starting hit points of heroes 1 to 4 at levels 1 to 5. (Hero 3 at level 5
// follows hero 2 and hero 4: 4.)
constexpr int kHpTable[4][5] = {
    {1, 2, 2, 3, 3},
    {1, 2, 2, 3, 4},
    {1, 2, 2, 3, 4},
    {1, 1, 2, 3, 4},
};

}  // namespace

KolGameUiLayer::~KolGameUiLayer() = default;

const char* KolGameUiLayer::ultimateKeyFor(int heroId) {
    switch (heroId) {
        case 2:
        case 5:
            return SavedKeys::Game_DaZhao2Num;
        case 3:
        case 6:
            return SavedKeys::Game_DaZhao3Num;
        default:
            return SavedKeys::Game_DaZhao1Num;
    }
}

int KolGameUiLayer::startingHp(int heroId, int heroLevel) {
    // A level below 1 (a missing or damaged key) must not leave the hero
    // without hit points.
    const int level = heroLevel < 1 ? 1 : heroLevel;
    if (heroId == 5 || heroId == 6) return level;
    if (heroId >= 1 && heroId <= 4) return level <= 5 ? kHpTable[heroId - 1][level - 1] : 1;
    return 1;
}

bool KolGameUiLayer::init() {
    if (!Layer::init()) return false;

    KolGameScene* battle = KolGameScene::getInstance();
    initialHp = startingHp(currentPlayerID, battle ? battle->heroLevel : 1);
    playerHp = static_cast<float>(initialHp);

    Global* global = Global::getInstance();
    global->openToskSql();
    magnetCount = std::atoi(global->searchDataFromTable(SavedKeys::Game_CiTieNum).c_str());
    global->closeToskSql();
    engine::UserDefault* preferences = engine::UserDefault::getInstance();
    shieldCount = preferences->getIntegerForKey(SavedKeys::Game_HuDunNum, 0);
    ultimateCount = preferences->getIntegerForKey(ultimateKeyFor(currentPlayerID), 0);

    const bool banner = global->bannerAdsEnabled;
    const float drop = banner ? kBannerDrop : 0.0f;
    heartPanel = engine::Sprite::create("vek_ui_heart_di.png");
    heartPanel->setPosition(engine::Vec2(75.0f, 772.0f - drop));
    addChild(heartPanel);
    for (int i = 0; i < kHeartCount; ++i) {
        engine::Sprite* heart = engine::Sprite::create("vek_ui_heart.png");
        heart->setPosition(engine::Vec2(19.0f + 25.0f * static_cast<float>(i), 17.0f));
        heart->setVisible(false);
        heartPanel->addChild(heart);
        heartSprites.pushBack(heart);
    }
    refreshHearts();

    // Every battle starts from here.
    shownScore = 0;
    ultimateActive = false;
    currentGoldNum = 0;
    currentScoreNum = 0;
    currentHongBaoNum = 0;
    RWMB_secondOfTongGuan = 0;
    stars_now = 0;
    RWMB_playerHadBeHurt = false;
    RWMB_numOfEnemyTaoPao = 0;
    RWMB_numOfHelp = 0;
    RWMB_numOfCuiHun = 0;
    RWMB_numOfShouJi = 0;
    BeiJingSpeed = 1.0f;
    // The buttons stay dead until the hero layer starts the fight.
    btnDown = false;
    return true;
}

void KolGameUiLayer::refreshHearts() {
    for (size_t i = 0; i < heartSprites.size(); ++i) {
        engine::Sprite* heart = heartSprites.at(i);
        heart->setVisible(false);
        if (static_cast<float>(i) < playerHp) heart->setVisible(true);
    }
}

void KolGameUiLayer::showReviveScene() {
    KolGameScene* battle = KolGameScene::getInstance();
    if (!battle) return;
    battle->setPauseState(true);
    battle->playEffectSound("qom_audio/Sfx/sfx_reviveBoxOut.mp3", false);
    // This wait runs on the HUD, which has just been paused with no actions
    // of its own, so it still runs (a paused node without frozen actions
    // takes new ones at once).
    runAction(engine::Sequence::create(engine::DelayTime::create(0.8f), engine::CallFunc::create([]() {
                                           if (KolGameScene* running = KolGameScene::getInstance()) {
                                               running->playEffectSound("qom_audio/Sfx/sfx_reviveViewOut.ogg", false);
                                           }
                                       })));
}

void KolGameUiLayer::revivePlayer() {
    KolGameScene* battle = KolGameScene::getInstance();
    if (!battle) return;
    if (battle->playerLayer) battle->playerLayer->revivePlayer();
    battle->setPauseState(false);
    isPlayerMove = true;
    if (battle->playerLayer) battle->playerLayer->touchActive = false;
}

}  // namespace Vantor
