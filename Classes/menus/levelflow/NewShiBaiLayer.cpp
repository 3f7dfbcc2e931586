/*
 * Builds the defeat overlay and handles the two ways out of it. init stops the battle's sound,
 * stacks a dim layer, a touch shield, a background and the animated panel, and opens input last.
 * Both buttons end in menuSpriteCallback, which closes input again before it changes the scene.
 * Going back releases the battle's animation data first; a retry leaves it loaded for the next
 * battle scene.
 */
#include "menus/levelflow/NewShiBaiLayer.h"

#include "GameAndroidManager.h"
#include "LoadingResourceLists.h"
#include "PX_uiLayer/CommonFile.h"
#include "PX_uiLayer/ScreenGlobals.h"
#include "PX_uiLayer/SoundIds.h"
#include "actions/Actions.h"
#include "audio/AudioEngine.h"
#include "audio/SimpleAudioEngine.h"
#include "battle/scene/BattleGlobals.h"
#include "battle/scene/KolGameScene.h"
#include "director/Transition.h"
#include "menus/levelflow/XuanGuanLayer.h"
#include "menus/title/PopupLook.h"
#include "scene/Menu.h"

namespace {

constexpr int kLostState = 3;
constexpr int kEndOfBattleAdvert = 2;
constexpr float kRetryFade = 1.0f;

engine::MenuItemSprite* addButton(NewShiBaiLayer* overlay, engine::Node* parent, const char* image,
                                  const engine::Vec2& position, int z) {
    // Both states show the same picture, so a press changes nothing on the button. The callback
    // keeps a plain pointer to the overlay; the item hangs below the overlay in the scene graph.
    engine::MenuItemSprite* item =
        engine::MenuItemSprite::create(engine::Sprite::create(image), engine::Sprite::create(image), nullptr,
                                       [overlay](engine::Ref* sender) { overlay->menuSpriteCallback(sender); });
    item->setPosition(engine::Vec2::ZERO);
    engine::Menu* menu = engine::Menu::create(item);
    menu->setPosition(position);
    parent->addChild(menu, z);
    return item;
}

}  // namespace

bool NewShiBaiLayer::init() {
    if (!Layer::init()) return false;
    // The tutorial level is reported as level 0, any other under its own number: level 7 is sent
    // as 7 with state 3.
    GameAndroidManager::UmengLevel(currentLevelID == kTutorialLevel ? 0 : currentLevelID, kLostState);
    engine::SimpleAudioEngine::getInstance()->stopBackgroundMusic(true);
    // Old effects stop before the defeat sound starts; in the other order this call could cut that
    // sound off.
    engine::AudioEngine::stopAll();
    Global::getInstance()->dealSoundEffect(kSoundDefeat, kPlay, false, 0);

    engine::LayerColor* dim = engine::LayerColor::create(engine::Color4B(0, 0, 0, 200));
    dim->setPosition(engine::Vec2::ZERO);
    addChild(dim);
    // Takes every touch the buttons do not, so the HUD underneath gets none.
    popup_look::addTouchShield(this);
    engine::Sprite* background = engine::Sprite::create("MainUI/zhanqian_shengli_shibai/sl_bjt.jpg");
    background->setPosition(engine::Vec2(240, 400));
    addChild(background);

    defeatPanel = engine::Armature::create("zhanqian_shengli_shibai0");
    defeatPanel->setPosition(engine::Vec2(240, 397));
    defeatPanel->getAnimation()->setMovementEventCallFunc(
        [](engine::Armature* armature, engine::MovementEventType type, const std::string& name) {
            // "shibai" once, then the panel's idle loop.
            if (type == engine::MovementEventType::COMPLETE && name == "shibai")
                armature->getAnimation()->playWithIndex(3);
        });
    // Started after the callback is set, so the end of the first movement is not missed.
    defeatPanel->getAnimation()->playWithIndex(2);
    addChild(defeatPanel);

    backItem = addButton(this, defeatPanel, "MainUI/closeBtn.png", engine::Vec2(169, 241), 66);
    retryItem = addButton(this, defeatPanel, "MainUI/zhanqian_shengli_shibai/shibai_zaishishi_btn.png",
                          engine::Vec2(10, -25), 6);
    retryItem->runAction(engine::RepeatForever::create(
        engine::Sequence::create(engine::ScaleTo::create(0.8f, 0.9f), engine::ScaleTo::create(0.8f, 1.1f))));

    isInLevel = false;
    GameAndroidManager::GuangGaoTanChu(kEndOfBattleAdvert);
    inputEnabled = true;
    return true;
}

void NewShiBaiLayer::menuSpriteCallback(engine::Ref* sender) {
    if (!inputEnabled || (sender != backItem && sender != retryItem)) return;
    // One press acts: a second tap before the scene changes finds input off.
    inputEnabled = false;
    Global::getInstance()->dealSoundEffect(kSoundClick, kPlay, false, 0);
    engine::Director* director = engine::Director::getInstance();
    if (sender == backItem) {
        ClearGuGe();
        // Set before createScene, because the level select reads both values while it is built: 1
        // starts the menu music there, and type 0 leaves out the entry cloud.
        MainMenu_music_type = 1;
        XuanGuan_Type = 0;
        director->replaceScene(XuanGuanLayer::createScene());
        return;
    }
    // The lost battle stays still under the fade; the new one uses the
    // animation data still loaded.
    if (Vantor::KolGameScene* battle = Vantor::KolGameScene::getInstance()) battle->setPauseState(true);
    // The new battle is built as an argument, before the fade begins, so the old and the new
    // battle exist side by side for a while.
    director->replaceScene(engine::TransitionFade::create(kRetryFade, Vantor::KolGameScene::createScene()));
}

void NewShiBaiLayer::ClearGuGe() {
    LoadingResourceLists::releaseBattleArmatures();
}
