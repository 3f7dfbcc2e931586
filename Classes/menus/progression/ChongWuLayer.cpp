#include "menus/progression/ChongWuLayer.h"

#include "PX_uiLayer/CommonFile.h"
#include "PX_uiLayer/ScreenGlobals.h"
#include "actions/Actions.h"
#include "menus/levelflow/XuanGuanLayer.h"
#include "menus/title/MainScene.h"
#include "menus/title/UpTiaoLayer.h"
#include "menus/title/XuanMurraLayer.h"
#include "scene/Menu.h"

namespace {
constexpr int kPlay = 1;
constexpr int kSoundClick = 3;
// The screen takes input once it has come in.
constexpr float kInputAfter = 0.3f;
}  // namespace

engine::Scene* ChongWuLayer::createScene() {
    engine::Scene* scene = engine::Scene::create();
    ChongWuLayer* layer = ChongWuLayer::create();
    if (!layer) return scene;
    scene->addChild(layer);
    up_tiao_type = 13;
    if (UpTiaoLayer* bar = UpTiaoLayer::create()) layer->addChild(bar);
    return scene;
}

ChongWuLayer::~ChongWuLayer() {
    Global::unregisterScreen(Global::getInstance()->chongWuLayer, this);
}

bool ChongWuLayer::init() {
    if (!Layer::init()) return false;
    Global::registerScreen(Global::getInstance()->chongWuLayer, this);
    inputEnabled = false;

    engine::Sprite* background = engine::Sprite::create("MainUI/shengxingbj.jpg");
    background->setPosition(engine::Vec2(240, 400));
    addChild(background);
    engine::Sprite* pedestal = engine::Sprite::create("MainUI/taizi.png");
    pedestal->setPosition(engine::Vec2(240, 373));
    addChild(pedestal);
    if (Global::getInstance()->bannerAdsEnabled) {
        engine::Sprite* frame = engine::Sprite::create("kuang.png");
        frame->setPosition(engine::Vec2(240, 762));
        addChild(frame, 2);
    }

    // The start button: the animation shows, the invisible item takes the tap.
    engine::Sprite* pressed = engine::Sprite::create("MainUI/vek_x_btn_05.png");
    pressed->setColor(engine::Color3B(166, 166, 166));
    pressed->setScale(0.98f);
    startItem = engine::MenuItemSprite::create(engine::Sprite::create("MainUI/vek_x_btn_05.png"), pressed,
                                               [this](engine::Ref* sender) { menuSpriteCallback(sender); });
    startItem->setOpacity(0);
    engine::Menu* menu = engine::Menu::create(startItem);
    menu->setPosition(engine::Vec2(240, 80));
    addChild(menu);
    startArmature = engine::Armature::create("Kaishiyouxi_anniu");
    startArmature->setPosition(engine::Vec2(240, 80));
    startArmature->getAnimation()->play("Animation1");
    addChild(startArmature);

    runAction(engine::Sequence::create(engine::DelayTime::create(kInputAfter),
                                       engine::CallFunc::create([this] { inputEnabled = true; })));
    return true;
}

void ChongWuLayer::menuSpriteCallback(engine::Ref* sender) {
    if (!inputEnabled || sender != startItem) return;
    ENGINE_LOG_INFO("KaiShiYouXi");
    Global::getInstance()->dealSoundEffect(kSoundClick, kPlay, false, 0);
    MainMenu_music_type = 0;
    XuanGuan_Type = 0;
    engine::Director::getInstance()->replaceScene(XuanGuanLayer::createScene());
}

void ChongWuLayer::cloae_layer() {
    inputEnabled = false;
    UpTiaoLayer::slideAway();
    MainMenu_music_type = 0;
    FanHuiXuanMurra = 1;
    engine::Director::getInstance()->replaceScene(XuanMurraLayer::createScene());
    inputEnabled = true;
}
