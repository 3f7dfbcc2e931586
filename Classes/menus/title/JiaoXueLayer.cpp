#include "menus/title/JiaoXueLayer.h"

#include <cstdio>

#include "PX_uiLayer/CommonFile.h"
#include "PX_uiLayer/SaveGrant.h"
#include "PX_uiLayer/SavedKeys.h"
#include "PX_uiLayer/ScreenGlobals.h"
#include "PX_uiLayer/SoundIds.h"
#include "menus/levelflow/XuanGuanLayer.h"
#include "menus/levelflow/ZhanQianLayer.h"
#include "menus/progression/ShengJiLayer.h"
#include "menus/rewards/NewHongBaoLayer.h"
#include "menus/rewards/NewJianZaoLayer.h"
#include "storage/UserDefault.h"
#include "ui/Button.h"

int JiaoXueLayer_type = 0;

namespace {

// A feature the tutorial unlocks for good, saved as one grant.
void unlockFeature(const char* key) {
    if (!SaveGrant().setPreference(key, 1).commit()) ENGINE_LOG_WARN("JiaoXueLayer: \"%s\" was not saved", key);
}

constexpr float kDarkAlpha = 0.66f;
constexpr float kLightDarkAlpha = 0.28f;  // the red-envelope draws keep the prizes visible
const char* const kRedrawKey = "jiaoXueRedraw";

struct StepLook {
    const char* image;
    bool frame;  // a sprite-frame name rather than an image file
    float startScale;
    float scaleTime;
    float moveTime;
    engine::Vec2 position;
    engine::Vec2 bannerPosition;  // where the target sits with banner adverts on
    engine::Vec2 fingerOffset;
    bool hasText;
    engine::Vec2 textPosition;
    int textNumber;
};

const engine::Vec2 kFingerNear(15, -15);
const engine::Vec2 kFingerFar(25, -30);
// The top bar's back button, without and with the banner above the bar.
const engine::Vec2 kBackButton(35, 762);
const engine::Vec2 kBackButtonBanner(35, 698);

const char* const kDrop03 = "MainUI/zhanqian_shengli_shibai/zhanqian_guankadiaoluo_03.png";

// Indexed by step type; entry 0 is unused.
const StepLook kSteps[18] = {
    {"", false, 1, 0, 0, {240, 400}, {240, 400}, kFingerNear, false, {}, 0},
    {"xx_x_dzan.png", true, 10, 0.4f, 0.4f, {200, 56}, {200, 56}, kFingerNear, true, {240, 277}, 1},
    {"quell_jianzao_shengjiBTN1.png", true, 20, 0.4f, 0.4f, {227, 326}, {227, 326}, kFingerNear, true, {240, 538}, 2},
    {"quell_jianzao_shengjiBTN1.png", true, 20, 0.4f, 0.4f, {227, 326}, {227, 326}, kFingerNear, false, {}, 0},
    {"MainUI/xinx_tanchu_qcg.png", false, 10, 0.4f, 0.4f, {240, 355}, {240, 355}, kFingerNear, true, {240, 538}, 3},
    {"MainUI/xuanguan/anniu/MenuXuanGuan1.png",
     false,
     10,
     0.4f,
     0.4f,
     {242, 197},
     {242, 197},
     kFingerNear,
     false,
     {},
     0},
    {kDrop03, false, 10, 0.4f, 0.4f, {346, 198}, {346, 198}, kFingerNear, true, {240, 398}, 4},
    {"xx_x_dzan.png", true, 10, 0.4f, 0.4f, {64, 56}, {64, 56}, kFingerNear, true, {240, 277}, 5},
    {"qhb_dahb.png", true, 10, 0.2f, 0.2f, {351, 409}, {351, 409}, kFingerFar, true, {240, 191}, 6},
    {"kaihongbao_001.png", true, 10, 0.1f, 0.1f, {240, 217}, {240, 217}, kFingerFar, false, {}, 0},
    {"kaihongbao_001.png", true, 10, 0.1f, 0.1f, {240, 217}, {240, 217}, kFingerFar, false, {}, 0},
    {"kaihongbao_001.png", true, 10, 0.1f, 0.1f, {240, 217}, {240, 217}, kFingerFar, false, {}, 0},
    {"MainUI/back.png", false, 20, 0.1f, 0.1f, kBackButton, kBackButtonBanner, kFingerNear, false, {}, 0},
    {"MainUI/xuanguan/anniu/MenuXuanGuan2.png",
     false,
     10,
     0.4f,
     0.4f,
     {297, 292},
     {297, 292},
     kFingerNear,
     false,
     {},
     0},
    {"MainUI/zhanqian_shengli_shibai/zhanqian_guankadiaoluo_04.png",
     false,
     10,
     0.4f,
     0.4f,
     {128, 193},
     {128, 193},
     kFingerNear,
     true,
     {240, 400},
     7},
    {"MainUI/vek_x_btn_031.png", false, 20, 0.4f, 0.4f, {148, 235}, {148, 235}, kFingerNear, false, {}, 0},
    // At full size almost at once; it only slides to the back button.
    {"MainUI/back.png", false, 20, 0.0001f, 0.4f, kBackButton, kBackButtonBanner, kFingerNear, false, {}, 0},
    {kDrop03, false, 10, 0.4f, 0.4f, {346, 198}, {346, 198}, kFingerNear, true, {240, 398}, 8},
};

bool knownType(int type) {
    return type >= 1 && type <= 17;
}

const StepLook& lookFor(int type) {
    return kSteps[knownType(type) ? type : 0];
}

engine::Vec2 targetPositionFor(int type) {
    const StepLook& look = lookFor(type);
    return Global::getInstance()->bannerAdsEnabled ? look.bannerPosition : look.position;
}

void replaceWithLevelSelect(int musicType, int entryType) {
    MainMenu_music_type = musicType;
    XuanGuan_Type = entryType;
    engine::Director::getInstance()->replaceScene(XuanGuanLayer::createScene());
}

}  // namespace

JiaoXueLayer::~JiaoXueLayer() {
    Global::unregisterScreen(Global::getInstance()->jiaoXueLayer, this);
}

bool JiaoXueLayer::init() {
    if (!Layer::init()) return false;
    Global::registerScreen(Global::getInstance()->jiaoXueLayer, this);

    _type = JiaoXueLayer_type;
    if (!knownType(_type)) {
        // No opener asks for such a step; the overlay still blocks touches and
        // shows a centred hole, but no tap is ever taken.
        ENGINE_LOG_WARN("JiaoXueLayer: unknown tutorial step type %d, no tap will be accepted", _type);
    }
    const StepLook& look = lookFor(_type);

    // An invisible full-screen button under everything else of the overlay.
    engine::ui::Button* blocker = engine::ui::Button::create("MainUI/moreGame.png");
    blocker->setPosition(engine::Vec2(240, 400));
    blocker->setScale(100.0f);
    blocker->setOpacity(0);
    addChild(blocker);

    _darkAlpha = (_type >= 9 && _type <= 11) ? kLightDarkAlpha : kDarkAlpha;
    const engine::Size win = engine::Director::getInstance()->getWinSize();
    darkTexture = engine::RenderTexture::create(static_cast<int>(win.width), static_cast<int>(win.height));
    darkTexture->setPosition(engine::Vec2(win.width / 2, win.height / 2));
    darkTexture->clear(0, 0, 0, _darkAlpha);
    addChild(darkTexture, 0);

    finger = engine::Armature::create("Shouzhi");
    finger->getAnimation()->playWithIndex(0);
    finger->setVisible(false);
    addChild(finger, 2);

    textPanel = engine::Sprite::create("MainUI/JiaoXueZhiYin/tuvu_001.png");
    textPanel->setPosition(engine::Vec2(240, 400));
    addChild(textPanel, 2);
    textSprite = engine::Sprite::create();
    textSprite->setPosition(engine::Vec2(299, 87));
    textPanel->addChild(textSprite, 2);
    textPanel->setScale(0.0f);

    tapReady = false;

    target = look.frame ? engine::Sprite::createWithSpriteFrameName(look.image) : engine::Sprite::create(look.image);
    if (!target) {
        ENGINE_LOG_WARN("JiaoXueLayer: target image %s could not be made", look.image);
        target = engine::Sprite::create();
    }
    target->setScale(look.startScale);
    // Placed before its flight starts, so it flies in from the screen centre.
    target->setPosition(engine::Vec2(240, 400));
    target->runAction(
        engine::Sequence::create(engine::Spawn::create(engine::ScaleTo::create(look.scaleTime, 1.0f),
                                                       engine::MoveTo::create(look.moveTime, targetPositionFor(_type))),
                                 engine::CallFunc::create([this] { onTargetArrived(); })));
    // A child of the render texture: alive and moving, but only ever drawn
    // into the darkness.
    darkTexture->addChild(target);

    targetRect = target->getBoundingBox();
    target->setBlendFunc(blend);
    darkTexture->begin();
    darkTexture->drawNode(target);
    darkTexture->end();

    engine::EventListenerTouchOneByOne* listener = engine::EventListenerTouchOneByOne::create();
    listener->setSwallowTouches(true);
    listener->onTouchBegan = [this](engine::Touch* t, engine::Event* e) {
        return touchBeganEventListenerCallBack(t, e);
    };
    listener->onTouchEnded = [this](engine::Touch* t, engine::Event* e) { touchEndedEventListenerCallBack(t, e); };
    engine::Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener,
                                                                                                  darkTexture);

    schedule([this](float dt) { _update(dt); }, kRedrawKey);
    return true;
}

void JiaoXueLayer::onTargetArrived() {
    if (!knownType(_type)) return;
    const StepLook& look = lookFor(_type);
    tapReady = true;
    finger->setPosition(targetPositionFor(_type) + look.fingerOffset);
    finger->setVisible(true);
    if (look.hasText) {
        textPanel->setPosition(look.textPosition);
        textPanel->setScale(1.0f);
        char name[64];
        std::snprintf(name, sizeof name, "MainUI/JiaoXueZhiYin/zhiyin_font%d.png", look.textNumber);
        textSprite->setTexture(name);
    }
}

void JiaoXueLayer::_update(float) {
    targetRect = target->getBoundingBox();
    blend = engine::BlendFunc{engine::blend::ZERO, engine::blend::ONE_MINUS_SRC_ALPHA};
    target->setBlendFunc(blend);
    darkTexture->clear(0, 0, 0, _darkAlpha);
    darkTexture->begin();
    darkTexture->drawNode(target);
    darkTexture->end();
}

bool JiaoXueLayer::touchBeganEventListenerCallBack(engine::Touch* touch, engine::Event*) {
    const engine::Vec2 location = touch->getLocation();
    if (!tapReady || !knownType(_type) || !targetRect.containsPoint(location)) return true;

    tapReady = false;
    finger->setVisible(false);
    textPanel->setScale(0.0f);
    Global::getInstance()->dealSoundEffect(kSoundClick, kPlay, false, 0);
    target->stopAllActions();
    unschedule(kRedrawKey);

    const int type = _type;
    // The action may replace the scene; the overlay must outlive this call.
    engine::RefGuard keepAlive(this);
    runStepAction(type);
    // Type 16's scene is replaced and the overlay goes with it.
    if (type != 16) runAction(engine::RemoveSelf::create());
    return true;
}

void JiaoXueLayer::touchEndedEventListenerCallBack(engine::Touch*, engine::Event*) {}

void JiaoXueLayer::runStepAction(int type) {
    switch (type) {
        case 1:
            MainMenu_music_type = 1;
            engine::Director::getInstance()->replaceScene(NewJianZaoLayer::createScene());
            break;
        case 2:
        case 3:
            // The tutorial's field build, whatever the screen's input flag.
            if (NewJianZaoLayer* building = Global::getInstance()->newJianZaoLayer) building->TuDi_JianZao();
            break;
        case 4:
            replaceWithLevelSelect(1, 1);
            break;
        case 5:
        case 13:
            // The level select's start, whatever its input flags.
            if (XuanGuanLayer* levelSelect = Global::getInstance()->xuanGuanLayer) levelSelect->XuanGuan_KaiShi();
            break;
        case 6:
        case 17:
            // The start of the pre-battle popup, whatever its input flag.
            if (ZhanQianLayer* popup = Global::getInstance()->zhanQianLayer) popup->GuanKaJianJie_GoToGame();
            break;
        case 7:
            MainMenu_music_type = 1;
            engine::Director::getInstance()->replaceScene(NewHongBaoLayer::createScene());
            unlockFeature(SavedKeys::HongBaoGongNeng);
            break;
        case 8:
            // The envelope button, whatever the screen's input flag.
            if (NewHongBaoLayer* envelopes = Global::getInstance()->newHongBaoLayer) envelopes->ShouCiLingQu();
            break;
        case 9:
        case 10:
        case 11:
            if (NewHongBaoLayer* envelopes = Global::getInstance()->newHongBaoLayer) envelopes->ZaiCiLingQu();
            break;
        case 12:
            replaceWithLevelSelect(1, 0);
            break;
        case 14:
            // From the pre-battle popup: the level-up screen, which returns to
            // the level select, unlocked for good.
            MainMenu_music_type = 0;
            ShengJiLayer_type = 2;
            engine::Director::getInstance()->replaceScene(ShengJiLayer::createScene());
            unlockFeature(SavedKeys::ShengJiGongNengJieSuo);
            break;
        case 15:
            // The level-up on the level-up screen, whatever its input flag.
            if (ShengJiLayer* levelUp = Global::getInstance()->shengJiLayer) levelUp->JiaoSe_shengJi();
            break;
        case 16:
            replaceWithLevelSelect(0, 0);
            break;
        default:
            // No opener asks for another step type.
            ENGINE_LOG_WARN("JiaoXueLayer: tutorial step %d has no action", type);
            break;
    }
}
