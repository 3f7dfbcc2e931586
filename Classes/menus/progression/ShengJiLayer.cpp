#include "menus/progression/ShengJiLayer.h"

#include "PX_uiLayer/CommonFile.h"
#include "PX_uiLayer/ScreenGlobals.h"
#include "actions/Actions.h"
#include "menus/levelflow/XuanGuanLayer.h"
#include "menus/title/MainScene.h"
#include "menus/title/UpTiaoLayer.h"
#include "menus/title/XuanMurraLayer.h"

namespace {
constexpr int kMenuMusic = 78;
constexpr int kPlay = 1;
}  // namespace

engine::Scene* ShengJiLayer::createScene() {
    engine::Scene* scene = engine::Scene::create();
    ShengJiLayer* layer = ShengJiLayer::create();
    if (!layer) return scene;
    scene->addChild(layer);
    up_tiao_type = 9;
    if (UpTiaoLayer* bar = UpTiaoLayer::create()) layer->addChild(bar, 0);
    return scene;
}

ShengJiLayer::~ShengJiLayer() {
    Global::unregisterScreen(Global::getInstance()->shengJiLayer, this);
}

bool ShengJiLayer::init() {
    if (!Layer::init()) return false;
    Global::registerScreen(Global::getInstance()->shengJiLayer, this);
    inputEnabled = false;
    if (MainMenu_music_type == 1) RandMusic();

    engine::Sprite* background = engine::Sprite::create("MainUI/shengxingbj.jpg");
    background->setPosition(engine::Vec2(240, 400));
    addChild(background, 0);
    engine::Sprite* pedestal = engine::Sprite::create("MainUI/taizi.png");
    pedestal->setPosition(engine::Vec2(240, 356));
    addChild(pedestal, 0);

    statPanel = engine::Sprite::create("MainUI/shengji/shengjiJinJiebj.png");
    statPanel->setPosition(engine::Vec2(243, -233));
    addChild(statPanel, 0);
    statPanel->runAction(engine::Sequence::create(
        engine::DelayTime::create(0.1f),
        engine::EaseElasticOut::create(engine::MoveBy::create(0.6f, engine::Vec2(0, 350)), 0.3f),
        engine::CallFunc::create([this] { onLevelUpScreenReady(); })));
    return true;
}

void ShengJiLayer::RandMusic() {
    Global::getInstance()->dealSoundMusic(kMenuMusic, kPlay, true);
}

void ShengJiLayer::onLevelUpScreenReady() {
    inputEnabled = true;
}

void ShengJiLayer::cloae_layer() {
    inputEnabled = false;
    UpTiaoLayer::slideAway();
    statPanel->stopAllActions();
    statPanel->runAction(engine::Sequence::create(engine::DelayTime::create(0.3f),
                                                  engine::MoveBy::create(0.3f, engine::Vec2(0, -350)),
                                                  engine::CallFunc::create([this] { leaveLevelUpScreen(); })));
}

void ShengJiLayer::leaveLevelUpScreen() {
    MainMenu_music_type = 0;
    if (ShengJiLayer_type == 2) {
        XuanGuan_Type = 0;
        engine::Director::getInstance()->replaceScene(XuanGuanLayer::createScene());
        return;
    }
    if (ShengJiLayer_type != 1)
        ENGINE_LOG_WARN("ShengJiLayer: unknown return screen %d, going back to hero select", ShengJiLayer_type);
    FanHuiXuanMurra = 1;
    engine::Director::getInstance()->replaceScene(XuanMurraLayer::createScene());
}
