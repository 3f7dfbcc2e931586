/*
 * Shows a picture panel with one button and, on that button, plays the closing sound and hands
 * both panel and layer to the popup helper for removal. It reads and writes no saved data, so the
 * star count must be checked before the layer is created.
 */
#include "menus/title/XingXingBuZuTiShiLayer.h"

#include "PX_uiLayer/CommonFile.h"
#include "PX_uiLayer/SoundIds.h"
#include "menus/title/PopupLook.h"

bool XingXingBuZuTiShiLayer::init() {
    if (!Layer::init()) return false;
    popup_look::openPopup(this, 88);

    tipPanel = engine::Sprite::create("MainUI/ts_gm_bj.png");
    tipPanel->setPosition(engine::Vec2(240, 430));
    addChild(tipPanel);
    engine::Sprite* picture = engine::Sprite::create("MainUI/XingJiJiangLi/slbz.png");
    picture->setPosition(engine::Vec2(207.5f, 148));
    tipPanel->addChild(picture);
    okButton = popup_look::addButton(tipPanel, "MainUI/xinx_tanchu_qd.png", engine::Vec2(206.5f, 58),
                                     [this](engine::Ref* sender) { menuSpriteCallback(sender); });
    popup_look::popIn(tipPanel);
    return true;
}

void XingXingBuZuTiShiLayer::menuSpriteCallback(engine::Ref* sender) {
    if (sender != okButton) return;
    Global::getInstance()->dealSoundEffect(kSoundPopupClose, kPlay, false, 0);
    popup_look::popOutAndRemove(tipPanel, this);
}
