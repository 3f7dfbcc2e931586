/*
 * Runs a looping credits roll that a tap ends. init stacks the pictures and starts two independent
 * paths: the scheduled _update moves creditsSprite, and the touch listener leads to onTouchEnded,
 * which replaces the scene. The sprite's own position is the only scroll state.
 */
#include "menus/title/GuanYuLayer.h"

#include "PX_uiLayer/CommonFile.h"
#include "PX_uiLayer/ScreenGlobals.h"
#include "PX_uiLayer/SoundIds.h"
#include "input/EventListener.h"
#include "menus/title/MainScene.h"
#include "menus/title/PopupLook.h"

namespace {

constexpr float kCreditsStartY = -682;
constexpr float kCreditsEndY = 1500;
// The way from -682 to 1500 is 2182 units, so one pass takes 1679 frames, about 28 s at 60 frames
// per second.
constexpr float kCreditsStep = 1.3f;

}  // namespace

engine::Scene* GuanYuLayer::createScene() {
    engine::Scene* scene = engine::Scene::create();
    if (GuanYuLayer* layer = GuanYuLayer::create()) scene->addChild(layer);
    return scene;
}

GuanYuLayer::~GuanYuLayer() = default;

bool GuanYuLayer::init() {
    if (!Layer::init()) return false;
    engine::Sprite* background = engine::Sprite::create("MainUI/shoupingbjmh.jpg");
    background->setPosition(engine::Vec2(240, 400));
    addChild(background, 0);
    engine::Sprite* top = engine::Sprite::create("MainUI/shoupingbjmh1.png");
    top->setPosition(engine::Vec2(240, 636));
    addChild(top, 0);
    creditsSprite = engine::Sprite::create("MainUI/guanyu.png");
    creditsSprite->setPosition(engine::Vec2(240, kCreditsStartY));
    // All three pictures share z 0, so the order of adding puts the credits in front.
    addChild(creditsSprite, 0);

    schedule([this](float dt) { _update(dt); }, "GuanYuLayer::_update");
    popup_look::listenToTouches(this, false, &GuanYuLayer::onTouchBegan, &GuanYuLayer::onTouchEnded);
    return true;
}

void GuanYuLayer::_update(float) {
    float y = creditsSprite->getPositionY() + kCreditsStep;
    if (y >= kCreditsEndY) y = kCreditsStartY;
    creditsSprite->setPosition(engine::Vec2(240, y));
}

bool GuanYuLayer::onTouchBegan(engine::Touch*, engine::Event*) {
    // Claims the touch wherever it lands, so that its end is delivered to onTouchEnded.
    return true;
}

void GuanYuLayer::onTouchEnded(engine::Touch*, engine::Event*) {
    // Touches that end in the same frame build one title only.
    if (leaving) return;
    leaving = true;
    Global::getInstance()->dealSoundEffect(kSoundClick, kPlay, false, 0);
    // The title music goes on as it is.
    MainMenu_music_type = 0;
    engine::Director::getInstance()->replaceScene(MainScene::createScene());
}
