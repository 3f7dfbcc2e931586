/*
 * Puts up one picture with one button over the screen and, when the button is pressed, closes the
 * board and sets the plain toy notice in its place. The day is stored while the popup is being
 * built, so opening it is enough to record the claim, however the player goes on.
 */
#include "menus/title/XiangQingLayer.h"

#include "PX_uiLayer/CommonFile.h"
#include "PX_uiLayer/SavedKeys.h"
#include "PX_uiLayer/SoundIds.h"
#include "menus/title/GongGaoLayer.h"
#include "menus/title/PopupLook.h"
#include "storage/UserDefault.h"

namespace {

constexpr int kToyNotice = 2;
// Above everything a menu screen may show.
constexpr int kToyNoticeZ = 1410065407;

}  // namespace

bool XiangQingLayer::init() {
    if (!Layer::init()) return false;
    // The day of the last claim, which a later boot compares with its own day.
    engine::UserDefault::getInstance()->setIntegerForKey(SavedKeys::WanJu_Ri, engine::Clock::localTime().tm_mday);
    popup_look::openPopup(this);

    noticeBoard = engine::Sprite::create("MainUI/ts_gm_bj.png");
    noticeBoard->setPosition(engine::Vec2(240, 400));
    addChild(noticeBoard);
    engine::Sprite* picture = engine::Sprite::create("MainUI/gonggao/gonggao_tanchu.png");
    picture->setPosition(engine::Vec2(207.5f, 148));
    noticeBoard->addChild(picture);
    detailsItem = popup_look::addButton(noticeBoard, "MainUI/gonggao/gonggao_btn_ljxq.png", engine::Vec2(206.5f, 58),
                                        [this](engine::Ref* sender) { menuSpriteCallback(sender); });
    return true;
}

void XiangQingLayer::menuSpriteCallback(engine::Ref* sender) {
    // Without the flag a second press while the board is closing would start a second close and
    // reopen the notice twice.
    if (leaving || sender != detailsItem) return;
    leaving = true;
    Global::getInstance()->dealSoundEffect(kSoundPopupClose, kPlay, false, 0);
    popup_look::popOut(noticeBoard, [this] { reopenToyNotice(); });
}

void XiangQingLayer::reopenToyNotice() {
    // The parent may hold the last reference to this layer, so the guard keeps it alive until the
    // method has ended.
    engine::RefGuard guard(this);
    removeFromParent(true);
    GongGao_type = kToyNotice;
    if (engine::Scene* scene = engine::Director::getInstance()->getRunningScene())
        scene->addChild(GongGaoLayer::create(), kToyNoticeZ);
}
