/*
 * Builds the title screen and sends its button presses on to other scenes, the host platform or
 * the sound switches. init() registers the layer in Global, puts the art and buttons together in a
 * fixed order and then listens for keys and touches. Button items made by addButton() end in
 * menuCloseCallback(), which tells them apart by pointer, while the raw touch handlers only tint
 * and restore artwork. Two flags gate input: touchEnabled, which the daily reward switches from
 * outside, and leaving, which is raised once a scene change has begun.
 */
#include "menus/title/MainScene.h"

#include "GameAndroidManager.h"
#include "PX_uiLayer/CommonFile.h"
#include "PX_uiLayer/SavedKeys.h"
#include "PX_uiLayer/ScreenGlobals.h"
#include "PX_uiLayer/SoundIds.h"
#include "PX_uiLayer/UiHelpers.h"
#include "actions/Actions.h"
#include "battle/scene/BattleGlobals.h"
#include "input/EventListener.h"
#include "input/Touch.h"
#include "menus/title/GongGaoLayer.h"
#include "menus/title/GuanYuLayer.h"
#include "menus/title/JuQingLayer.h"
#include "menus/title/MeiRiLayer.h"
#include "menus/title/PX_TouSuScene.h"
#include "menus/title/PopupLook.h"
#include "menus/title/XuanMurraLayer.h"
#include "scene/Menu.h"
#include "storage/UserDefault.h"

bool SheZhi_visbale = false;
int FanHuiXuanMurra = 0;

namespace {

// With banner ads on, the top row moves down by this much: the exit button goes from y 762 to 698,
// the settings panel from 764 to 700.
constexpr float kBannerDrop = 64;
const char* const kMusicOn = "MainUI/yinyueanniu.png";
const char* const kMusicOff = "MainUI/guanboyinyueanniu.png";

void playClick(int id) {
    Global::getInstance()->dealSoundEffect(id, kPlay, false, 0);
}

}  // namespace

engine::Scene* MainScene::createScene() {
    engine::Scene* scene = engine::Scene::create();
    MainScene* layer = MainScene::create();
    // A title that fails to build gives an empty scene, without a reward.
    if (!layer) return scene;
    scene->addChild(layer, 0);
    // Built after the title so that the reward finds it in the registry.
    if (MeiRiLayer* reward = MeiRiLayer::create()) layer->addChild(reward, 666);
    return scene;
}

MainScene::~MainScene() {
    // Other screens reach the title through this slot, as the daily reward does on every frame, so
    // it must not go on pointing at a destroyed title.
    Global::unregisterScreen(Global::getInstance()->mainScene, this);
}

// Wraps one item in a menu of its own and places the menu, not the item, in the parent's
// coordinates; for the settings buttons that is the panel's space. Scale, opacity and enabling set
// later on the returned item leave the menu alone. pressedScale has an effect only together with
// pressedTint.
engine::MenuItemSprite* MainScene::addButton(engine::Node* parent, const std::string& file,
                                             const engine::Vec2& position, float pressedScale, bool pressedTint) {
    engine::Sprite* normal = engine::Sprite::create(file);
    engine::Sprite* pressed = engine::Sprite::create(file);
    if (pressedTint) {
        pressed->setColor(popup_look::kPressedGrey);
        pressed->setScale(pressedScale);
    }
    engine::MenuItemSprite* item =
        engine::MenuItemSprite::create(normal, pressed, [this](engine::Ref* sender) { menuCloseCallback(sender); });
    engine::Menu* menu = engine::Menu::create(item);
    menu->setPosition(position);
    parent->addChild(menu, 0);
    return item;
}

bool MainScene::init() {
    if (!Layer::init()) return false;
    Global* global = Global::getInstance();
    Global::registerScreen(global->mainScene, this);
    // Plays only while the music switch is on.
    if (MainMenu_music_type == 1) global->dealSoundMusic(kMusicTitle, kPlay, true);

    const bool banner = global->bannerAdsEnabled;
    // The pieces go in at z 0, so the order of these calls decides what lies on top. The start
    // area has to come first, or it would cover the other buttons.
    addTitleArt();
    addCornerButtons(banner ? kBannerDrop : 0);
    addComplaintEntry(banner);
    addSettingsButtons();

    touchEnabled = true;
    logoTapCount = 0;
    engine::EventListenerKeyboard* keys = engine::EventListenerKeyboard::create();
    keys->onKeyReleased = [this](engine::KeyCode code, engine::Event* event) { onKeyReleased(code, event); };
    engine::Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(keys, this);
    popup_look::listenToTouches(this, false, &MainScene::onTouchBegan, &MainScene::onTouchEnded);
    // The notice is added at z 888 and the reward later at 666, so the notice lies over the reward
    // when both are up.
    showToyNotice();
    return true;
}

// The whole-screen start area under the title picture, its footer (both in
// the edition's art) and the logo.
void MainScene::addTitleArt() {
    // The picture is hidden behind the title art and serves only as a touch area; scaling it 200
    // times around the centre makes it cover the screen.
    startItem = addButton(this, "MainUI/shezhianniu.png", engine::Vec2(240, 400), 1, false);
    startItem->setScale(200);

    engine::Sprite* title = engine::Sprite::create("MainUI/shouping.jpg");
    title->setPosition(engine::Vec2(240, 400));
    addChild(title, 0);

    engine::Sprite* footer = engine::Sprite::create("MainUI/xxjkyxzg.png");
    footer->setPosition(engine::Vec2(240, 51));
    footer->setScale(0.49f);
    addChild(footer, 0);

    engine::Armature* logo = engine::Armature::create("vek_xin_shoup_sz");
    logo->setPosition(engine::Vec2(240, 400));
    logo->getAnimation()->play("vek_xin_shoup");
    addChild(logo, 0);

    // Only the textures are swapped; position and scale stay as set above for either art.
    if (!Global::getInstance()->editionArt) {
        title->setTexture(std::string("MainUI/shouping2.jpg"));
        footer->setTexture(std::string("MainUI/mirnxinban.png"));
    }
}

// The logo's hidden tap area, the exit and more-games buttons and the
// settings button with its folding panel; the top ones lower by `drop`.
void MainScene::addCornerButtons(float drop) {
    // The picture only gives the area its size. Opacity 0 hides it but leaves it enabled, so it
    // still takes taps.
    logoTapItem = addButton(this, "MainUI/moreGame.png", engine::Vec2(97, 126), 1, false);
    logoTapItem->setOpacity(0);
    exitItem = addButton(this, "MainUI/guanbianniu.png", engine::Vec2(35, 762 - drop), 0.9f, true);
    moreGameItem = addButton(this, "MainUI/moreGame.png", engine::Vec2(440, 130), 0.96f, true);
    // The item is hidden and disabled rather than left out, so moreGameItem is a valid pointer
    // either way.
    if (!Global::getInstance()->moreGameShown) {
        moreGameItem->setScale(0);
        moreGameItem->setOpacity(0);
        moreGameItem->setVisible(false);
        moreGameItem->setEnabled(false);
    }

    settingsPanel = engine::Sprite::create("MainUI/shezhianniudikuang.png");
    // Anchored at the middle of its right edge, the panel grows to the left from x 435 when its
    // horizontal scale goes from 0 to 1.
    settingsPanel->setAnchorPoint(engine::Vec2(1, 0.5f));
    settingsPanel->setPosition(engine::Vec2(435, 764 - drop));
    if (SheZhi_visbale) {
        settingsPanel->setScale(1);
    } else {
        // Only the width is folded; the buttons inside are children of the panel and collapse with
        // it, so they cannot be hit while it is closed.
        settingsPanel->setScaleX(0);
    }
    addChild(settingsPanel, 0);

    // Added after the panel, so the button stays on top of the panel's right end.
    settingsItem = addButton(this, "MainUI/shezhianniu.png", engine::Vec2(445, 762 - drop), 0.9f, true);
}

// The complaint entry: an animation under an invisible item, both shown only
// where the host offers customer service.
void MainScene::addComplaintEntry(bool banner) {
    complaintAnimation = engine::Armature::create("tousujianyi1");
    // In both layouts the animation sits 0.5 left of and 5.5 above its item, so the two positions
    // must be moved together.
    complaintAnimation->setPosition(banner ? engine::Vec2(446.5f, 221.5f) : engine::Vec2(447.5f, 689.5f));
    complaintAnimation->getAnimation()->play("Animation1");
    addChild(complaintAnimation, 0);
    complaintItem =
        addButton(this, "MainUI/moreGame.png", banner ? engine::Vec2(447, 216) : engine::Vec2(448, 684), 1, false);
    complaintItem->setOpacity(0);
    // Scale 0 hides the pair and leaves nothing to tap, yet both objects exist for the touch code.
    const float complaintScale = Global::getInstance()->customerServiceShown ? 1.0f : 0.0f;
    complaintItem->setScale(complaintScale);
    complaintAnimation->setScale(complaintScale);
}

// The settings panel's buttons, with the tint overlays that show a press on
// them.
void MainScene::addSettingsButtons() {
    aboutOverlay = engine::Sprite::create("MainUI/guanyuanniu.png");
    aboutOverlay->setPosition(engine::Vec2(21.32f, 24));
    musicOverlay = engine::Sprite::create();
    musicOverlay->setPosition(engine::Vec2(60.32f, 24));
    storyOverlay = engine::Sprite::create("MainUI/yingpian.png");
    storyOverlay->setPosition(engine::Vec2(99.32f, 24));
    // The overlays use the places of the buttons below and go in first, under them. Scale 0 means
    // hidden: onTouchBegan() passes over such an overlay until a release has raised it to 0.98.
    for (engine::Sprite* overlay : {aboutOverlay, musicOverlay, storyOverlay}) {
        overlay->setScale(0);
        settingsPanel->addChild(overlay, 0);
    }
    storyItem = addButton(settingsPanel, "MainUI/yingpian.png", engine::Vec2(99.32f, 24), 1, false);
    aboutItem = addButton(settingsPanel, "MainUI/guanyuanniu.png", engine::Vec2(21.32f, 24), 1, false);
    // The picture follows the saved switch state here; toggleMusic() replaces it from then on.
    musicItem = addButton(settingsPanel, ShengYin ? kMusicOn : kMusicOff, engine::Vec2(60.32f, 24), 1, false);
}

// The toy notice, once per day after the tutorial.
void MainScene::showToyNotice() {
    Global* global = Global::getInstance();
    engine::UserDefault* prefs = engine::UserDefault::getInstance();
    // The preference is written only once the tutorial check has passed. With a progress of 0 it
    // stays 0, and the next title checks again.
    if (global->toyClaimShown && prefs->getIntegerForKey("WanJuLingMei", 0) == 0) {
        global->openToskSql();
        const int guided = SavedKeys::storedInt(global->searchDataFromTable("GameZhiYin"));
        global->closeToskSql();
        if (guided > 0) {
            // Set before create(), so the notice can read its type while it is being built.
            GongGao_type = prefs->getIntegerForKey("diertian", 0) != 0 ? 3 : 2;
            if (GongGaoLayer* notice = GongGaoLayer::create()) addChild(notice, 888);
            prefs->setIntegerForKey("WanJuLingMei", 1);
        }
    }
}

void MainScene::menuCloseCallback(engine::Ref* sender) {
    // Drops presses while the reward holds the title or a scene change is under way.
    if (!touchEnabled || leaving || !sender) return;
    if (sender == logoTapItem) {
        // The third tap opens the page: the count goes 1, 2, 3, and 3 is above 2. It then starts
        // again from 0, and taps on other buttons in between do not reset it.
        if (++logoTapCount > 2) {
            GameAndroidManager::VastelLoGo();
            logoTapCount = 0;
        }
    } else if (sender == moreGameItem) {
        GameAndroidManager::DaTing();
    } else if (sender == exitItem) {
        playClick(kSoundBack);
        GameAndroidManager::exitAppFunc();
    } else if (sender == aboutItem) {
        playClick(kSoundClick);
        leaving = true;
        engine::Director::getInstance()->replaceScene(GuanYuLayer::createScene());
    } else if (sender == musicItem) {
        playClick(kSoundClick);
        toggleMusic();
    } else if (sender == storyItem) {
        playClick(kSoundClick);
        leaving = true;
        engine::Director::getInstance()->replaceScene(JuQingLayer::createScene());
    } else if (sender == complaintItem) {
        playClick(kSoundClick);
        PX_TouSuScene_type = 1;
        if (PX_TouSuScene* form = PX_TouSuScene::create()) addChild(form, 999999);
    } else if (sender == startItem) {
        playClick(kSoundClick);
        // Both globals are set before createScene(), so they already hold while hero select is
        // being built.
        MainMenu_music_type = 1;
        FanHuiXuanMurra = 0;
        leaving = true;
        engine::Director::getInstance()->replaceScene(XuanMurraLayer::createScene());
    } else if (sender == settingsItem) {
        playClick(kSoundClick);
        toggleSettings();
    }
}

void MainScene::toggleMusic() {
    Global* global = Global::getInstance();
    ShengYin = !ShengYin;
    // The switch is set before the music call, because the title music plays only while it is on.
    // Music and effects share this one flag.
    global->setMusic(ShengYin);
    global->setSoundEffect(ShengYin);
    const char* file = ShengYin ? kMusicOn : kMusicOff;
    if (ShengYin) {
        global->dealSoundMusic(kMusicTitle, kPlay, true);
    } else {
        global->dealSoundMusic(kMusicTitle, kStop, false);
    }
    // Each state gets a sprite of its own, since a node can have only one parent.
    musicItem->setNormalImage(engine::Sprite::create(file));
    musicItem->setSelectedImage(engine::Sprite::create(file));
    musicItem->setDisabledImage(engine::Sprite::create(file));
}

void MainScene::toggleSettings() {
    SheZhi_visbale = !SheZhi_visbale;
    // A quick second tap would otherwise leave two scale actions pulling the panel in opposite
    // directions.
    settingsPanel->stopAllActions();
    if (SheZhi_visbale) {
        settingsPanel->runAction(engine::EaseElasticOut::create(engine::ScaleTo::create(0.3f, 1, 1), 0.15f));
    } else {
        // Anchored at its right edge, the panel folds toward the button.
        settingsPanel->setScale(0.46f, 1);
        settingsPanel->runAction(engine::EaseElasticOut::create(engine::ScaleTo::create(0.3f, 0, 1), 0.15f));
    }
}

bool MainScene::onTouchBegan(engine::Touch* touch, engine::Event*) {
    // Every path returns true, so the touch stays claimed and its release reaches onTouchEnded().
    if (!touchEnabled) return true;
    for (engine::Sprite* overlay : {aboutOverlay, musicOverlay, storyOverlay}) {
        // A node at scale 0 has no inverse transform, so the touch could not be converted into its
        // space.
        if (overlay->getScaleX() == 0 || overlay->getScaleY() == 0) continue;
        if (centredTextureRect(overlay).containsPoint(overlay->convertTouchToNodeSpaceAR(touch))) {
            overlay->setColor(popup_look::kPressedGrey);
            overlay->setScale(0.9f);
        }
    }
    return true;
}

void MainScene::onTouchEnded(engine::Touch*, engine::Event*) {
    if (!touchEnabled) return;
    // Restores all three without asking which was pressed, so a finger that slid off its button
    // leaves no tint behind.
    for (engine::Sprite* overlay : {aboutOverlay, musicOverlay, storyOverlay}) {
        overlay->setColor(engine::Color3B(255, 255, 255));
        overlay->setScale(0.98f);
    }
    // Without this check the release would scale the hidden complaint animation up to 1 and make
    // it appear.
    if (Global::getInstance()->customerServiceShown) {
        complaintAnimation->setColor(engine::Color3B(255, 255, 255));
        complaintAnimation->setScale(1);
    }
}

void MainScene::onKeyReleased(engine::KeyCode keyCode, engine::Event*) {
    // Back does what the exit button does and obeys the same two gates, so it cannot exit from
    // under an open reward.
    if (keyCode != engine::KeyCode::Back || !touchEnabled || leaving) return;
    ENGINE_LOG_INFO("TuiChuYouXi");
    playClick(kSoundBack);
    GameAndroidManager::exitAppFunc();
}
