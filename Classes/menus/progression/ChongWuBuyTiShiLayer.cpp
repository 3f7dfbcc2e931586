#include "menus/progression/ChongWuBuyTiShiLayer.h"

#include <string>

#include "PX_uiLayer/CommonFile.h"
#include "PX_uiLayer/ScreenGlobals.h"
#include "actions/Actions.h"
#include "menus/levelflow/XuanGuanLayer.h"
#include "menus/progression/ChongWuLayer.h"
#include "menus/title/PopupLook.h"

int ChongWuBuyTiShiLayer_type = 1;

namespace {

constexpr int kPlay = 1;
constexpr int kCloseSound = 25;

const char* const kPetPictures[4] = {
    "MainUI/ChongWu/goumai_cw1.png",
    "MainUI/ChongWu/goumai_cw2.png",
    "MainUI/ChongWu/goumai_cw3.png",
    "MainUI/ChongWu/goumai_cw4.png",
};

}  // namespace

bool ChongWuBuyTiShiLayer::init() {
    if (!Layer::init()) return false;
    popup_look::openPopup(this);

    popupPanel = engine::Sprite::create("MainUI/jifeitc_bjk.png");
    popupPanel->setPosition(engine::Vec2(260, 98));
    addChild(popupPanel);
    engine::Sprite* picture = engine::Sprite::create();
    picture->setPosition(engine::Vec2(161, 122));
    popupPanel->addChild(picture);
    if (ChongWuBuyTiShiLayer_type >= 1 && ChongWuBuyTiShiLayer_type <= 4) {
        picture->setTexture(std::string(kPetPictures[ChongWuBuyTiShiLayer_type - 1]));
    } else {
        ENGINE_LOG_WARN("ChongWuBuyTiShiLayer: pet %d does not exist", ChongWuBuyTiShiLayer_type);
    }

    auto callback = [this](engine::Ref* sender) { menuSpriteCallback(sender); };
    cancelItem = popup_look::addButton(popupPanel, "MainUI/jifeitc_btn_qx.png", engine::Vec2(167, 48), callback);
    buyItem = popup_look::addButton(popupPanel, "MainUI/jifeitc_btn_gm.png", engine::Vec2(317, 48), callback);
    auto beat = [] {
        return engine::Sequence::create(engine::ScaleTo::create(0.08f, 0.9f), engine::ScaleTo::create(0.08f, 1.1f),
                                        engine::ScaleTo::create(0.06f, 1.0f));
    };
    buyItem->runAction(engine::RepeatForever::create(engine::Sequence::create(engine::DelayTime::create(0.68f), beat(),
                                                                              engine::DelayTime::create(0.01f), beat(),
                                                                              engine::DelayTime::create(0.66f))));
    popup_look::popIn(popupPanel);
    return true;
}

void ChongWuBuyTiShiLayer::menuSpriteCallback(engine::Ref* sender) {
    if (closing || (sender != buyItem && sender != cancelItem)) return;
    closing = true;
    ChongWuLayer* petScreen = Global::getInstance()->chongWuLayer;
    if (sender == cancelItem) {
        Global::getInstance()->dealSoundEffect(kCloseSound, kPlay, false, 0);
        if (petScreen) petScreen->inputEnabled = true;
        MainMenu_music_type = 0;
        XuanGuan_Type = 0;
        engine::Director::getInstance()->replaceScene(XuanGuanLayer::createScene());
        popup_look::popOutAndRemove(popupPanel, this);
        return;
    }
    popup_look::popOutAndRemove(popupPanel, this);
    if (petScreen) petScreen->GouMaiCW2();
}
