/*
 * Builds a small modal popup whose help picture is picked by a global number, and closes it from
 * its one button. The opener sets that number first, because init() reads it once while building
 * the panel. The shared popup_look helpers do the opening, the pop-in and the removal.
 */
#include "menus/title/YaoShiAndHongBaoLayer.h"

#include "PX_uiLayer/CommonFile.h"
#include "PX_uiLayer/SoundIds.h"
#include "menus/title/PopupLook.h"

int YaoShiAndHongBaoLayer_type = 0;

bool YaoShiAndHongBaoLayer::init() {
    if (!Layer::init()) return false;
    popup_look::openPopup(this);

    tipPanel = engine::Sprite::create("MainUI/hongbaoyaositishi/xx_bangzhu.png");
    tipPanel->setPosition(engine::Vec2(240, 400));
    addChild(tipPanel);
    // Created without an image because the texture depends on the type; as a child of tipPanel it
    // is placed in the panel's own coordinates.
    engine::Sprite* picture = engine::Sprite::create();
    if (YaoShiAndHongBaoLayer_type == 1)
        picture->setTexture("MainUI/hongbaoyaositishi/xx_bangzhu02.png");
    else if (YaoShiAndHongBaoLayer_type == 2)
        picture->setTexture("MainUI/hongbaoyaositishi/xx_bangzhu01.png");
    picture->setPosition(engine::Vec2(194, 217));
    tipPanel->addChild(picture);
    okButton = popup_look::addButton(tipPanel, "MainUI/hongbaoyaositishi/xx_bangzhu03_btn.png", engine::Vec2(194, 50),
                                     [this](engine::Ref* sender) { menuSpriteCallback(sender); });
    popup_look::popIn(tipPanel);
    return true;
}

void YaoShiAndHongBaoLayer::menuSpriteCallback(engine::Ref* sender) {
    if (sender != okButton) return;
    Global::getInstance()->dealSoundEffect(kSoundPopupClose, kPlay, false, 0);
    popup_look::popOutAndRemove(tipPanel, this);
}
