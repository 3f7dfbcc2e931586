/*
 * Builds a notice popup whose pictures and buttons depend on a type chosen before creation, and
 * carries out that notice's follow-up once it has closed. init settles the type and the art
 * variant and lays out the board. A press reaches menuSpriteCallback, which only starts the
 * pop-out; closeNotice or confirmNotice runs when that ends. GongGao_TianShu links both ends: init
 * reads it from the preferences, and confirmNotice writes its opposite back.
 */
#include "menus/title/GongGaoLayer.h"

#include "PX_uiLayer/CommonFile.h"
#include "PX_uiLayer/SavedKeys.h"
#include "PX_uiLayer/ScreenGlobals.h"
#include "PX_uiLayer/SoundIds.h"
#include "actions/Actions.h"
#include "menus/rewards/NewJianZaoLayer.h"
#include "menus/title/PopupLook.h"
#include "menus/title/XiangQingLayer.h"
#include "storage/UserDefault.h"

int GongGao_type = 0;
int GongGao_TianShu = 0;

namespace {

constexpr int kBuildingNotice = 1;
constexpr int kToyNotice = 2;
constexpr int kToyClaimNotice = 3;
constexpr int kDetailsZ = 996;
const engine::Vec2 kBoardPosition(240, 394);
const engine::Vec2 kActionPosition(219, 50);

// Twice a quick squeeze and swell, then a rest; for ever.
engine::Action* pulse() {
    // One round takes 1.79 s. The 0.66 s at its end runs into the 0.68 s at its start, so 1.34 s
    // pass between two double beats.
    return engine::RepeatForever::create(engine::Sequence::create(
        engine::DelayTime::create(0.68f), engine::ScaleTo::create(0.08f, 0.9f), engine::ScaleTo::create(0.08f, 1.1f),
        engine::ScaleTo::create(0.06f, 1), engine::DelayTime::create(0.01f), engine::ScaleTo::create(0.08f, 0.9f),
        engine::ScaleTo::create(0.08f, 1.1f), engine::ScaleTo::create(0.06f, 1), engine::DelayTime::create(0.66f)));
}

}  // namespace

bool GongGaoLayer::init() {
    if (!Layer::init()) return false;
    popup_look::openPopup(this);

    noticeBoard = engine::Sprite::create();
    noticeBoard->setPosition(kBoardPosition);
    addChild(noticeBoard);
    GongGao_TianShu = engine::UserDefault::getInstance()->getIntegerForKey(SavedKeys::Genghuan, 0);

    // A copy for this popup's lifetime: confirmNotice acts on the type that was shown even if the
    // global changes meanwhile, and an unknown value can fall back to 2 without touching the
    // global.
    type = GongGao_type;
    if (type != kBuildingNotice && type != kToyNotice && type != kToyClaimNotice) {
        ENGINE_LOG_WARN("GongGaoLayer: notice type %d unknown; showing the toy notice", type);
        type = kToyNotice;
    }
    auto callback = [this](engine::Ref* sender) { menuSpriteCallback(sender); };
    if (type == kBuildingNotice) {
        noticeBoard->setTexture("MainUI/gonggao/gonggao_001.png");
        actionItem = popup_look::addButton(noticeBoard, "MainUI/gonggao/gonggao_btn2.png", kActionPosition, callback);
        actionItem->runAction(pulse());
        closeItem = popup_look::addButton(noticeBoard, "MainUI/closeBtn.png", engine::Vec2(418, 664), callback);
    } else {
        noticeBoard->setTexture("MainUI/gonggao/gonggao_002.png");
        const bool altArt = GongGao_TianShu != 0;
        const char* toy = type == kToyNotice
                              ? (altArt ? "MainUI/gonggao/gonggao_lip_001.png" : "MainUI/gonggao/gonggao_lip_003.png")
                              : (altArt ? "MainUI/gonggao/gonggao_lip_002.png" : "MainUI/gonggao/gonggao_lip_004.png");
        engine::Sprite* toyPicture = engine::Sprite::create(toy);
        toyPicture->setPosition(kBoardPosition);
        addChild(toyPicture);
        popup_look::popIn(toyPicture);
        actionItem = popup_look::addButton(
            noticeBoard, type == kToyNotice ? "MainUI/gonggao/gonggao_btn.png" : "MainUI/gonggao/gonggao_lqbtn.png",
            kActionPosition, callback);
    }
    popup_look::popIn(noticeBoard);
    return true;
}

void GongGaoLayer::menuSpriteCallback(engine::Ref* sender) {
    // closeItem stays null for types 2 and 3, so the null test keeps an empty sender from matching
    // it.
    if (leaving || !sender || (sender != closeItem && sender != actionItem)) return;
    leaving = true;
    Global::getInstance()->dealSoundEffect(kSoundPopupClose, kPlay, false, 0);
    const bool confirm = sender == actionItem;
    noticeBoard->stopAllActions();
    popup_look::popOut(noticeBoard, [this, confirm] {
        if (confirm) {
            confirmNotice();
        } else {
            closeNotice();
        }
    });
}

void GongGaoLayer::closeNotice() {
    removeFromParent(true);
}

void GongGaoLayer::confirmNotice() {
    // Leaving the parent may drop the last reference to this layer, yet type is still read below;
    // the guard keeps the layer alive until the function returns.
    engine::RefGuard guard(this);
    removeFromParent(true);
    // Type 2 matches neither branch: its button only closes the popup.
    if (type == kBuildingNotice) {
        MainMenu_music_type = 1;
        engine::Director::getInstance()->replaceScene(NewJianZaoLayer::createScene());
    } else if (type == kToyClaimNotice) {
        engine::UserDefault* prefs = engine::UserDefault::getInstance();
        // 0 becomes 1 and any other value becomes 0: a claim made on gonggao_lip_004 brings up the
        // other variant next time.
        prefs->setIntegerForKey(SavedKeys::Genghuan, GongGao_TianShu == 0 ? 1 : 0);
        prefs->setIntegerForKey(SavedKeys::Diertian, 0);
        if (engine::Scene* scene = engine::Director::getInstance()->getRunningScene())
            scene->addChild(XiangQingLayer::create(), kDetailsZ);
    }
}
