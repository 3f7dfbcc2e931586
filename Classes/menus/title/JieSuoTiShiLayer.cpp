/*
 * Shows a one-button popup whose picture is picked by a global and which, on OK, hands control
 * back to hero select. init() reads JieSuoTiShiLayer_Type once while building, so it has to be set
 * before create(). The button's handler works on the hero select found in Global, then animates
 * the panel out and removes the layer.
 */
#include "menus/title/JieSuoTiShiLayer.h"

#include "PX_uiLayer/CommonFile.h"
#include "PX_uiLayer/SoundIds.h"
#include "PX_uiLayer/UiHelpers.h"
#include "menus/title/PopupLook.h"
#include "menus/title/XuanMurraLayer.h"

bool JieSuoTiShiLayer::init() {
    if (!Layer::init()) return false;
    popup_look::openPopup(this);

    tipPanel = engine::Sprite::create("MainUI/ts_gm_bj.png");
    tipPanel->setPosition(engine::Vec2(240, 430));
    addChild(tipPanel);
    engine::Sprite* condition = engine::Sprite::create();
    condition->setPosition(engine::Vec2(207.5f, 148));
    tipPanel->addChild(condition);
    engine::LabelAtlas* day = createIntAtlas(6, "MainUI/zhanqian_NO.png", 26, 31, 60, 15, 0.5f, 0.5f);
    condition->addChild(day);
    // The digit label is made in both cases and merely hidden for type 1.
    if (JieSuoTiShiLayer_Type == 1) {
        condition->setTexture(std::string("MainUI/2tt.png"));
        day->setVisible(false);
    } else {
        condition->setTexture(std::string("MainUI/7tt.png"));
    }
    okButton = popup_look::addButton(tipPanel, "MainUI/xinx_tanchu_qd.png", engine::Vec2(206.5f, 58),
                                     [this](engine::Ref* sender) { menuSpriteCallback(sender); });
    popup_look::popIn(tipPanel);
    return true;
}

void JieSuoTiShiLayer::menuSpriteCallback(engine::Ref* sender) {
    if (sender != okButton) return;
    Global* global = Global::getInstance();
    global->dealSoundEffect(kSoundPopupClose, kPlay, false, 0);
    // Without a registered hero select the popup still plays its sound and closes.
    if (XuanMurraLayer* heroSelect = global->xuanMurraLayer) {
        heroSelect->touchEnabled = true;
        heroSelect->slideDone = false;
        heroSelect->QieHuanDaoJiaoSe(XuanMurraLayer::highestUnlockedHero());
    }
    popup_look::popOutAndRemove(tipPanel, this);
}
