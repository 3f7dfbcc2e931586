/*
 * Asks whether to buy the locked pet before play starts. init builds the shared purchase panel and
 * keeps its two buttons, and menuSpriteCallback tells them apart by pointer. Cancel goes on to the
 * level select, while buy hands the work to the pet screen's GouMaiCW2, which also turns that
 * screen's input back on.
 */
#include "menus/progression/ChongWuBuyTiShiLayer.h"

#include <string>

#include "LoadingResourceLists.h"
#include "PX_uiLayer/CommonFile.h"
#include "PX_uiLayer/ScreenGlobals.h"
#include "PX_uiLayer/SoundIds.h"
#include "actions/Actions.h"
#include "menus/levelflow/XuanGuanLayer.h"
#include "menus/progression/ChongWuLayer.h"
#include "menus/title/PopupLook.h"

int ChongWuBuyTiShiLayer_type = 1;

bool ChongWuBuyTiShiLayer::init() {
    if (!Layer::init()) return false;
    popup_look::openPopup(this);

    const popup_look::PurchasePanel made = popup_look::addPurchasePanel(
        this, engine::Vec2(161, 122), [this](engine::Ref* sender) { menuSpriteCallback(sender); });
    popupPanel = made.panel;
    cancelItem = made.cancel;
    buyItem = made.buy;
    // A number outside 1 to 4 has no picture to look up, so the panel's picture is left as it was
    // built.
    if (ChongWuBuyTiShiLayer_type >= 1 && ChongWuBuyTiShiLayer_type <= 4) {
        made.picture->setTexture(LoadingResourceLists::petPurchasePicture(ChongWuBuyTiShiLayer_type));
    } else {
        ENGINE_LOG_WARN("ChongWuBuyTiShiLayer: pet %d does not exist", ChongWuBuyTiShiLayer_type);
    }
    return true;
}

void ChongWuBuyTiShiLayer::menuSpriteCallback(engine::Ref* sender) {
    // An unknown sender returns before closing is set, so it cannot lock out the two real buttons.
    if (closing || (sender != buyItem && sender != cancelItem)) return;
    closing = true;
    ChongWuLayer* petScreen = Global::getInstance()->chongWuLayer;
    if (sender == cancelItem) {
        Global::getInstance()->dealSoundEffect(kSoundPopupClose, kPlay, false, 0);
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
