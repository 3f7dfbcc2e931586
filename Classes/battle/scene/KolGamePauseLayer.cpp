#include "battle/scene/KolGamePauseLayer.h"

#include "GameAndroidManager.h"
#include "LoadingResourceLists.h"
#include "PX_uiLayer/ScreenGlobals.h"
#include "actions/Actions.h"
#include "audio/AudioEngine.h"
#include "audio/SimpleAudioEngine.h"
#include "battle/scene/BattleGlobals.h"
#include "battle/scene/KolGameScene.h"
#include "battle/scene/KolGameUiLayer.h"
#include "menus/levelflow/XuanGuanLayer.h"
#include "menus/title/MainScene.h"
#include "scene/Sprite.h"
#include "ui/Button.h"

namespace Vantor {

namespace {

constexpr int kTagStay = 0;  // continue / do not quit
constexpr int kTagQuit = 1;
constexpr int kCoverZ = 999999;
// The level analytics' state for a pause.
constexpr int kAnalyticsPause = 1;
// Information-feed advert places: the panel opening, and a button press.
constexpr int kAdvertOnOpen = 1;
constexpr int kAdvertOnButton = 2;

const char* const kClickSound = "qom_audio/Sfx/sfx_button.ogg";

void playBattleSound(const std::string& file) {
    if (KolGameScene* scene = KolGameScene::getInstance()) scene->playEffectSound(file, false);
}

void setBattlePaused(bool pause) {
    if (KolGameScene* scene = KolGameScene::getInstance()) scene->setPauseState(pause);
}

// The endless breathing of the button that keeps the player in the battle.
engine::Action* buttonPulse() {
    return engine::RepeatForever::create(
        engine::Sequence::create(engine::EaseSineInOut::create(engine::ScaleTo::create(0.5f, 0.9f)),
                                 engine::EaseSineInOut::create(engine::ScaleTo::create(0.5f, 1.0f))));
}

// The two buttons of a panel, children of the panel image (its own
// coordinates), both reporting to `onClick`.
template <class Panel>
void addPanelButtons(Panel* panel, engine::Sprite* panelSprite) {
    struct ButtonRow {
        int tag;
        const char* image;
        engine::Vec2 position;
        bool pulses;
    };
    static const ButtonRow rows[] = {
        {kTagStay, "pauseLayer_btn_no.png", engine::Vec2(281, 60), true},
        {kTagQuit, "pauseLayer_btn_yes.png", engine::Vec2(110, 60), false},
    };
    for (const ButtonRow& row : rows) {
        engine::ui::Button* button = engine::ui::Button::create(row.image);
        button->setTag(row.tag);
        button->setPosition(row.position);
        button->addClickEventListener([panel](engine::Ref* sender) { panel->buttonCallBack(sender); });
        panelSprite->addChild(button);
        if (row.pulses) button->runAction(buttonPulse());
    }
}

void popIn(engine::Sprite* panelSprite) {
    panelSprite->setScale(0.0f);
    panelSprite->runAction(engine::EaseElasticOut::create(engine::ScaleTo::create(0.5f, 1.0f)));
}

// The stay button's close: the panel image shrinks away, then, once however
// often it was pressed, the battle resumes and `remove` takes the panel down.
template <class Remove>
void shrinkThenResume(engine::Sprite* panelSprite, bool* closed, Remove remove) {
    panelSprite->runAction(
        engine::Sequence::create(engine::ScaleTo::create(0.2f, 0.0f), engine::CallFunc::create([closed, remove] {
                                     if (*closed) return;
                                     *closed = true;
                                     setBattlePaused(false);
                                     remove();
                                 })));
}

int tagOf(engine::Ref* sender) {
    auto* node = dynamic_cast<engine::Node*>(sender);
    return node ? node->getTag() : -1;
}

}  // namespace

// ---------------------------------------------------------------- pause panel

void KolGamePauseLayer::onEnterTransitionDidFinish() {
    Layer::onEnterTransitionDidFinish();
}

void KolGamePauseLayer::update(float) {}

bool KolGamePauseLayer::init() {
    if (!Layer::init()) return false;

    GameAndroidManager::UmengLevel(currentLevelID == kTutorialLevel ? 0 : currentLevelID, kAnalyticsPause);
    GameAndroidManager::GuangGaoTanChu_XinXiLiu(kAdvertOnOpen);

    // The dimming stays while the confirmation is up: it has none of its own.
    engine::LayerColor* dim = engine::LayerColor::create(engine::Color4B(0, 0, 0, 200));
    dim->setPosition(engine::Vec2::ZERO);
    addChild(dim);

    const engine::Size win = engine::Director::getInstance()->getWinSize();
    panelSprite = engine::Sprite::create();
    panelSprite->setTexture("pauseLayer_bottom.png");
    panelSprite->setPosition(engine::Vec2(win.width / 2, win.height / 2 + 2));
    addChild(panelSprite);

    addPanelButtons(this, panelSprite);
    popIn(panelSprite);
    return true;
}

void KolGamePauseLayer::buttonCallBack(engine::Ref* sender) {
    switch (tagOf(sender)) {
        case kTagStay:
            playBattleSound(kClickSound);
            // A press during the shrink plays its click and runs its own
            // shrink, but the battle is resumed and the panel removed once.
            shrinkThenResume(panelSprite, &closed, [this] { removeFromParent(true); });
            GameAndroidManager::GuangGaoTanChu_XinXiLiu(kAdvertOnButton);
            break;
        case kTagQuit:
            playBattleSound(kClickSound);
            addChild(KolGamePauseAffirmLayer::create());
            // Hidden, its buttons take no touch; the dimming serves the
            // confirmation.
            panelSprite->setVisible(false);
            GameAndroidManager::GuangGaoTanChu_XinXiLiu(kAdvertOnButton);
            break;
        default:
            break;
    }
}

// ----------------------------------------------------------- quit confirmation

void KolGamePauseAffirmLayer::onEnterTransitionDidFinish() {
    Layer::onEnterTransitionDidFinish();
}

void KolGamePauseAffirmLayer::update(float) {}

bool KolGamePauseAffirmLayer::init() {
    if (!Layer::init()) return false;
    panelSprite = engine::Sprite::create("PauseAffirmLayer_bottom.png");
    panelSprite->setPosition(engine::Vec2(240, 400));
    addChild(panelSprite);
    addPanelButtons(this, panelSprite);
    popIn(panelSprite);
    return true;
}

void KolGamePauseAffirmLayer::buttonCallBack(engine::Ref* sender) {
    switch (tagOf(sender)) {
        case kTagStay:
            playBattleSound(kClickSound);
            // Straight back to the battle: the pause panel goes with the
            // confirmation, since it is the confirmation's parent.
            shrinkThenResume(panelSprite, &closed, [this] {
                if (engine::Node* pauseLayer = getParent()) pauseLayer->removeFromParent(true);
            });
            break;
        case kTagQuit: {
            if (quitting) break;
            quitting = true;
            // From here on the host's pause and resume leave the battle alone.
            isInLevel = false;
            playBattleSound(kClickSound);
            runAction(engine::Sequence::create(engine::DelayTime::create(0.5f), engine::CallFunc::create([] {
                                                   playBattleSound("qom_audio/Sfx/sfx_hpDisappear.ogg");
                                               })));
            panelSprite->setVisible(false);

            engine::Armature* exitArmature = engine::Armature::create("quell_tuichu");
            exitArmature->setScale(0.0f);
            exitArmature->setPosition(engine::Vec2(240, 400));
            addChild(exitArmature);
            exitArmature->runAction(engine::Sequence::create(
                engine::ScaleTo::create(0.2f, 1.0f), engine::DelayTime::create(0.5f),
                engine::CallFunc::create([exitArmature] { exitArmature->getAnimation()->playWithIndex(0); })));
            exitArmature->getAnimation()->setMovementEventCallFunc(
                [this](engine::Armature* armature, engine::MovementEventType type, const std::string& name) {
                    onExitMovement(armature, type, name);
                });
            break;
        }
        default:
            break;
    }
}

void KolGamePauseAffirmLayer::onExitMovement(engine::Armature* armature, engine::MovementEventType type,
                                             const std::string&) {
    if (type != engine::MovementEventType::COMPLETE) return;
    armature->runAction(
        engine::Sequence::create(engine::ScaleTo::create(0.2f, 1.5f), engine::ScaleTo::create(0.2f, 0.0f),
                                 engine::CallFunc::create([this, armature] { coverWithCloud(armature); })));
}

void KolGamePauseAffirmLayer::coverWithCloud(engine::Armature* exitArmature) {
    exitArmature->removeFromParent(true);

    // Shown in its first pose, never played.
    engine::Armature* cloud = engine::Armature::create("vekcloud");
    cloud->setPosition(engine::Vec2(240, 1300));
    KolGameScene* scene = KolGameScene::getInstance();
    engine::Node* cover = scene && scene->uiLayer ? static_cast<engine::Node*>(scene->uiLayer) : this;
    cover->addChild(cloud, kCoverZ);
    cloud->runAction(engine::Sequence::create(engine::MoveTo::create(1.0f, engine::Vec2(240, 400)),
                                              engine::CallFunc::create([this] { leaveBattle(); })));
}

void KolGamePauseAffirmLayer::leaveBattle() {
    engine::SimpleAudioEngine::getInstance()->stopBackgroundMusic(true);
    engine::AudioEngine::stopAll();
    ClearGuGe();
    MainMenu_music_type = 1;
    // At once, without a transition; nothing of the battle is saved.
    engine::Director* director = engine::Director::getInstance();
    if (Game_GuanKa == kTutorialLevel) {
        director->replaceScene(MainScene::createScene());
    } else {
        XuanGuan_Type = 1;
        director->replaceScene(XuanGuanLayer::createScene());
    }
}

void KolGamePauseAffirmLayer::ClearGuGe() {
    LoadingResourceLists::releaseBattleArmatures();
}

}  // namespace Vantor
