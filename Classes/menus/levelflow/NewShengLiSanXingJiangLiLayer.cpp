/*
 * Pays the reward for a level's first three-star win and shows it flying off. Pressing the button
 * stores everything at once; AddType1_update then only animates, in five ticks, and
 * finishThreeStarReward hands over to the victory screen found through Global. That screen waits
 * with its input off until ShengLi_JieSuan is called from here, so each path after the press has
 * to end in the hand-over.
 */
#include "menus/levelflow/NewShengLiSanXingJiangLiLayer.h"

#include <cstdlib>
#include <string>

#include "PX_uiLayer/CommonFile.h"
#include "PX_uiLayer/SaveGrant.h"
#include "PX_uiLayer/SavedKeys.h"
#include "PX_uiLayer/SoundIds.h"
#include "actions/Actions.h"
#include "battle/scene/BattleGlobals.h"
#include "menus/levelflow/NewShengLiLayer.h"
#include "menus/title/PopupLook.h"
#include "menus/title/UpTiaoLayer.h"
#include "scene/Menu.h"

// Selects the variant of the popup and is read in init(), so it has to be set before create().
int ChengGong_xingXingJiangLiNum = 3;

namespace {

constexpr int kTicks = 5;
constexpr float kTickInterval = 0.12f;
// Over five ticks this makes 200 coins, and the diamonds below make 10. The grant uses the same
// products, so the icons and the stored amounts cannot drift apart.
constexpr int kCoinsPerTick = 40;
constexpr int kDiamondsPerTick = 2;
// A little longer than the key's 0.4 s flight, so the key has arrived before its badge blinks.
constexpr float kHandOverDelay = 0.43f;

const char* const kKeyPicture = "MainUI/shenglisanxing/sanxing_ys_1.png";
const engine::Vec2 kKeyPosition(0, -43);
// The victory screen's building button, in the body's space.
const engine::Vec2 kBuildingButton(-44, -342);

// Where the coin and the diamond of each tick (1 to 5) start.
const engine::Vec2 kCoinFrom[kTicks] = {{143, 375}, {162, 385}, {137, 390}, {143, 375}, {162, 385}};
// Both tables hold three different places; ticks 4 and 5 start where 1 and 2 did. Each table needs
// kTicks entries.
const engine::Vec2 kDiamondFrom[kTicks] = {{317, 364}, {345, 358}, {335, 379}, {317, 364}, {345, 358}};

engine::Sprite* addRewardPicture(engine::Node* body, const char* image, const engine::Vec2& position) {
    engine::Sprite* sprite = engine::Sprite::create(image);
    sprite->setPosition(position);
    sprite->setScale(0.8f);
    body->addChild(sprite, 66);
    return sprite;
}

}  // namespace

bool NewShengLiSanXingJiangLiLayer::init() {
    if (!Layer::init()) return false;
    engine::LayerColor* dim = engine::LayerColor::create(engine::Color4B(0, 0, 0, 200));
    dim->setPosition(engine::Vec2::ZERO);
    addChild(dim);
    popup_look::addTouchShield(this);

    rewardArmature = engine::Armature::create("3xingjiangli_xin_01");
    rewardArmature->setPosition(engine::Vec2(240, 400));
    // Movements count from 0, so variant 3 plays index 2.
    rewardArmature->getAnimation()->playWithIndex(ChengGong_xingXingJiangLiNum - 1);
    addChild(rewardArmature);
    popup_look::popIn(rewardArmature);

    // For any other variant these three pointers are not set here, which is why the later steps
    // test them before use.
    if (ChengGong_xingXingJiangLiNum == 3) {
        coinRewardSprite =
            addRewardPicture(rewardArmature, "MainUI/shenglisanxing/sanxing_jb_200.png", engine::Vec2(-88, -32));
        keyRewardSprite = addRewardPicture(rewardArmature, kKeyPicture, kKeyPosition);
        diamondRewardSprite =
            addRewardPicture(rewardArmature, "MainUI/shenglisanxing/sanxing_zs_10.png", engine::Vec2(88, -44));
    }

    const char* button = "MainUI/zhuanpanchoujiang_033.png";
    collectItem = engine::MenuItemSprite::create(engine::Sprite::create(button), engine::Sprite::create(button),
                                                 nullptr, [this](engine::Ref* sender) { menuSpriteCallback(sender); });
    collectItem->setPosition(engine::Vec2::ZERO);
    engine::Menu* menu = engine::Menu::create(collectItem);
    menu->setPosition(engine::Vec2(0, -210));
    rewardArmature->addChild(menu, 6);

    rewardTick = 0;
    inputEnabled = true;
    return true;
}

void NewShengLiSanXingJiangLiLayer::menuSpriteCallback(engine::Ref* sender) {
    if (!inputEnabled || sender != collectItem) return;
    Global::getInstance()->dealSoundEffect(kSoundClick, kPlay, false, 0);
    // Cleared before the grant, so a second press cannot pay the reward twice. It is not set again
    // in this code.
    inputEnabled = false;
    // Scheduled ahead of the grant so that the ticks also run when the save fails; the early
    // return below then skips only the bar, and the popup still reaches its hand-over.
    schedule(schedule_selector(NewShengLiSanXingJiangLiLayer::AddType1_update), kTickInterval);
    // The whole reward in one grant at the press: the level's paid flag, the
    // key, the coins and the diamonds. The icons that fly next only show them.
    SaveGrant grant;
    // The flag is set, while the key, coins and diamonds are added to what is there. This is the
    // key that the victory screen's addBadges reads, so once committed the level does not offer
    // the reward again.
    grant.setData(SavedKeys::formatKey(SavedKeys::Xing3Guan, currentLevelID), 1);
    grant.addData(SavedKeys::Game_YaoShi, 1);
    grant.addPreference(SavedKeys::Game_JinBiNum, kCoinsPerTick * kTicks);
    grant.addPreference(SavedKeys::Game_ZuanShiNum, kDiamondsPerTick * kTicks);
    rewardGranted = grant.commit();
    if (!rewardGranted) {
        ENGINE_LOG_WARN("NewShengLiSanXingJiangLiLayer: the reward of level %d was not saved", currentLevelID);
        return;
    }
    if (UpTiaoLayer* bar = Global::getInstance()->upTiaoLayer) {
        // Held back only after a successful commit. The five icons bring 40 coins and 2 diamonds
        // each, which add up to exactly these amounts.
        bar->holdBack(1, kCoinsPerTick * kTicks);
        bar->holdBack(2, kDiamondsPerTick * kTicks);
    }
}

void NewShengLiSanXingJiangLiLayer::AddType1_update(float) {
    ++rewardTick;
    // The tick has already been raised, so ticks 1 to 5 use the entries 0 to 4.
    const int index = (rewardTick - 1) % kTicks;
    UpTiaoLayer* bar = Global::getInstance()->upTiaoLayer;
    if (bar && rewardGranted) {
        bar->Create_CaiFu(1, kCoinFrom[index], engine::Vec2(125, 767), 0.7f, 0.4f, kCoinsPerTick, 0, 0);
        bar->Create_CaiFu(2, kDiamondFrom[index], engine::Vec2(308, 768), 0.83f, 0.83f, kDiamondsPerTick, 29, 0);
    }
    if (rewardTick < kTicks) return;

    rewardTick = 0;
    if (keyRewardSprite) keyRewardSprite->setVisible(false);
    // A second key sprite makes the flight while the one from init() is hidden; it removes itself
    // on arrival. After a failed save it stays invisible, but the timing is the same.
    engine::Sprite* key = addRewardPicture(rewardArmature, kKeyPicture, kKeyPosition);
    key->setVisible(rewardGranted);
    key->runAction(engine::Sequence::create(
        engine::Spawn::create(
            engine::Sequence::create(engine::ScaleTo::create(0.25f, 3.0f), engine::ScaleTo::create(0.15f, 1.0f)),
            engine::MoveTo::create(0.4f, kBuildingButton), nullptr),
        engine::RemoveSelf::create()));
    // The coin and diamond pictures vanish after 0.25 s, when the flying key is at its largest.
    runAction(engine::Sequence::create(engine::DelayTime::create(0.25f), engine::CallFunc::create([this] {
                                           if (coinRewardSprite) coinRewardSprite->setVisible(false);
                                           if (diamondRewardSprite) diamondRewardSprite->setVisible(false);
                                       })));
    runAction(engine::Sequence::create(engine::DelayTime::create(kHandOverDelay),
                                       engine::CallFunc::create([this] { finishThreeStarReward(); })));
    // Stops the ticks only; the delayed steps above are actions of the layer and go on running.
    unschedule(schedule_selector(NewShengLiSanXingJiangLiLayer::AddType1_update));
}

void NewShengLiSanXingJiangLiLayer::finishThreeStarReward() {
    Global* global = Global::getInstance();
    global->openToskSql();
    // Read from the store, so after a failed save the badge shows the old number of keys.
    const int keys = std::atoi(global->searchDataFromTable(SavedKeys::Game_YaoShi).c_str());
    global->closeToskSql();
    if (NewShengLiLayer* victory = global->newShengLiLayer) {
        NewShengLiLayer::blinkButtonWithBadge(victory->buildingButtonArmature, victory->keyBadge,
                                              victory->keyBadgeLabel, keys);
        // Starts the victory screen's coin count, and with it the path that unlocks its buttons.
        // If the screen is no longer registered, the popup just closes.
        victory->ShengLi_JieSuan();
    }
    // Kept last, because leaving the parent can release this layer and no member may be used after
    // that.
    removeFromParent(true);
}
