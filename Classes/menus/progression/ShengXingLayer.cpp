#include "menus/progression/ShengXingLayer.h"

#include "PX_uiLayer/CommonFile.h"
#include "PX_uiLayer/ScreenGlobals.h"
#include "actions/Actions.h"
#include "menus/title/MainScene.h"
#include "menus/title/UpTiaoLayer.h"
#include "menus/title/XuanMurraLayer.h"

namespace {
// The screen takes input once its buttons have slid in (0.2 s wait, 0.6 s
// slide).
constexpr float kInputAfter = 0.8f;
}  // namespace

engine::Scene* ShengXingLayer::createScene() {
    engine::Scene* scene = engine::Scene::create();
    ShengXingLayer* layer = ShengXingLayer::create();
    if (!layer) return scene;
    scene->addChild(layer);
    up_tiao_type = 12;
    if (UpTiaoLayer* bar = UpTiaoLayer::create()) layer->addChild(bar, 4);
    return scene;
}

ShengXingLayer::~ShengXingLayer() {
    Global::unregisterScreen(Global::getInstance()->shengXingLayer, this);
}

bool ShengXingLayer::init() {
    if (!Layer::init()) return false;
    Global::registerScreen(Global::getInstance()->shengXingLayer, this);
    inputEnabled = false;

    engine::Sprite* background = engine::Sprite::create("MainUI/shengxingbj.jpg");
    background->setPosition(engine::Vec2(240, 400));
    addChild(background, 0);
    if (Global::getInstance()->bannerAdsEnabled) {
        engine::Sprite* frame = engine::Sprite::create("kuang.png");
        frame->setPosition(engine::Vec2(240, 762));
        addChild(frame, 2);
    }

    statPanel = engine::Sprite::create("MainUI/shengji/shengxingbj.png");
    statPanel->setPosition(engine::Vec2(245, -227));
    addChild(statPanel, 0);
    statPanel->runAction(engine::Sequence::create(
        engine::DelayTime::create(0.1f),
        engine::EaseElasticOut::create(engine::MoveBy::create(0.6f, engine::Vec2(0, 350)), 0.3f)));
    runAction(engine::Sequence::create(engine::DelayTime::create(kInputAfter),
                                       engine::CallFunc::create([this] { enableStarUpInput(); })));
    return true;
}

void ShengXingLayer::enableStarUpInput() {
    inputEnabled = true;
}

void ShengXingLayer::cloae_layer() {
    inputEnabled = false;
    UpTiaoLayer::slideAway();
    statPanel->stopAllActions();
    statPanel->runAction(engine::Sequence::create(engine::DelayTime::create(0.3f),
                                                  engine::MoveBy::create(0.3f, engine::Vec2(0, -350)),
                                                  engine::CallFunc::create([this] { leaveStarUpScreen(); })));
}

void ShengXingLayer::leaveStarUpScreen() {
    MainMenu_music_type = 0;
    FanHuiXuanMurra = 1;
    engine::Director::getInstance()->replaceScene(XuanMurraLayer::createScene());
}
