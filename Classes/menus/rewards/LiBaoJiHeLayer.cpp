/*
 * Shows an animated pack with one pulsing button and pays its coins after the first tap. The tap
 * passes from menuSpriteCallback to BuyPackJiHeChengGong, which sets taken and runs the shrink on
 * the pack; the last action of that sequence calls grantGiftPackContents. That step resumes the
 * battle if there is one, commits the coins, refreshes the HUD and removes the children. The layer
 * is registered with Global from init() until its destructor.
 */
#include "menus/rewards/LiBaoJiHeLayer.h"

#include "PX_uiLayer/CommonFile.h"
#include "PX_uiLayer/SaveGrant.h"
#include "PX_uiLayer/SavedKeys.h"
#include "PX_uiLayer/SoundIds.h"
#include "actions/Actions.h"
#include "armature/Armature.h"
#include "battle/scene/KolGameScene.h"
#include "battle/scene/KolGameUiLayer.h"
#include "battle/scene/KolPlayerLayer.h"
#include "menus/title/PopupLook.h"
#include "scene/Menu.h"
#include "scene/MenuItem.h"
#include "scene/Sprite.h"
#include "storage/UserDefault.h"

int LiBaoJiHeLayer_Type = 11;

namespace {

constexpr int kTakeTag = 1;
constexpr int kPackCoins = 100;
const char* const kTakeImage = "MainUI/buy/libao_menu2.png";

}  // namespace

LiBaoJiHeLayer::~LiBaoJiHeLayer() {
    Global::unregisterScreen(Global::getInstance()->liBaoJiHeLayer, this);
}

bool LiBaoJiHeLayer::init() {
    using namespace engine;
    if (!Layer::init()) return false;
    Global::registerScreen(Global::getInstance()->liBaoJiHeLayer, this);

    LayerColor* dark = LayerColor::create(Color4B(0, 0, 0, 100));
    dark->setPosition(Vec2::ZERO);
    addChild(dark);
    popup_look::addTouchShield(this);

    packArmature = Armature::create("libao_shenlinlihe");
    packArmature->setPosition(Vec2(251.0f, 410.0f));
    addChild(packArmature);
    packArmature->getAnimation()->playWithIndex(0);
    // Chains the two movements: when "mianfei_1" completes, movement 1 starts. The completion of
    // another movement starts nothing here.
    packArmature->getAnimation()->setMovementEventCallFunc(
        [](Armature* armature, MovementEventType type, const std::string& movement) {
            if (type == MovementEventType::COMPLETE && movement == "mianfei_1")
                armature->getAnimation()->playWithIndex(1);
        });

    Sprite* pressed = Sprite::create(kTakeImage);
    pressed->setColor(popup_look::kPressedGrey);
    pressed->setScale(0.98f);
    takeItem = MenuItemSprite::create(Sprite::create(kTakeImage), pressed, Sprite::create(kTakeImage),
                                      [this](Ref* sender) { menuSpriteCallback(sender); });
    takeItem->setTag(kTakeTag);
    takeItem->setPosition(Vec2(240.0f, 89.0f));
    Menu* menu = Menu::create(takeItem);
    menu->setPosition(Vec2::ZERO);
    addChild(menu, 99);

    // Built by a lambda because the sequence needs two separate pulse actions; one action object
    // cannot stand in it twice. A full round takes 0.68 + 0.22 + 0.01 + 0.22 + 0.66 = 1.79 s.
    auto pulse = [] {
        return Sequence::create(ScaleTo::create(0.08f, 0.9f), ScaleTo::create(0.08f, 1.1f),
                                ScaleTo::create(0.06f, 1.0f), nullptr);
    };
    takeItem->runAction(RepeatForever::create(Sequence::create(
        DelayTime::create(0.68f), pulse(), DelayTime::create(0.01f), pulse(), DelayTime::create(0.66f), nullptr)));
    return true;
}

void LiBaoJiHeLayer::menuSpriteCallback(engine::Ref* sender) {
    auto* node = dynamic_cast<engine::Node*>(sender);
    if (node && node->getTag() == kTakeTag) BuyPackJiHeChengGong();
}

void LiBaoJiHeLayer::BuyPackJiHeChengGong() {
    // The button stays live while the pack shrinks: only the first tap pays.
    if (taken) return;
    taken = true;
    Global::getInstance()->dealSoundEffect(kSoundUnlocked, kPlay, false, 0);
    using namespace engine;
    // The grant comes last in the sequence, 0.14 s after the tap (0.08 s growing, 0.06 s shrinking
    // to nothing).
    packArmature->runAction(Sequence::create(ScaleTo::create(0.08f, 1.2f), ScaleTo::create(0.06f, 0.0f),
                                             CallFunc::create([this] { grantGiftPackContents(); }), nullptr));
}

void LiBaoJiHeLayer::grantGiftPackContents() {
    Vantor::KolGameScene* battle = Vantor::KolGameScene::getInstance();
    // The battle and its layers are tested separately, so the pack also pays when no battle
    // exists.
    if (battle) {
        battle->setPauseState(false);
        if (battle->playerLayer) battle->playerLayer->touchActive = false;
    }
    // One grant (one transaction, one preferences write); the add saturates.
    if (!SaveGrant().addPreference(SavedKeys::Game_JinBiNum, kPackCoins).commit())
        ENGINE_LOG_WARN("LiBaoJiHeLayer: the pack's coins were not given");
    // Comes after the commit so that the HUD is refreshed once the coins are stored. This refresh
    // and the cleanup below also run when the commit has failed.
    if (battle && battle->uiLayer) battle->uiLayer->updateVelua();
    packArmature = nullptr;
    takeItem = nullptr;
    removeAllChildrenWithCleanup(true);
}
