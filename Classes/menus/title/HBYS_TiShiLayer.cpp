/*
 * Shows a shortage panel with a way to the level select, and hooks the tutorial into it.
 * HBYS_TiShiLayer_type picks the picture in init and, when the go button is pressed, how the level
 * select is entered. The tutorial check waits for the panel's pop-in to finish, so it runs once
 * per popup.
 */
#include "menus/title/HBYS_TiShiLayer.h"

#include <cstdlib>

#include "PX_uiLayer/CommonFile.h"
#include "PX_uiLayer/SaveGrant.h"
#include "PX_uiLayer/SavedKeys.h"
#include "PX_uiLayer/ScreenGlobals.h"
#include "PX_uiLayer/SoundIds.h"
#include "menus/levelflow/XuanGuanLayer.h"
#include "menus/title/JiaoXueLayer.h"
#include "menus/title/PopupLook.h"

int HBYS_TiShiLayer_type = 0;

namespace {
// The tutorial progress at which the keys-shortage tip is the next step,
// and the step type of its overlay.
constexpr int kTutorialAtKeysTip = 2;
constexpr int kKeysTipStep = 4;
}  // namespace

bool HBYS_TiShiLayer::init() {
    if (!Layer::init()) return false;
    popup_look::openPopup(this);

    tipPanel = engine::Sprite::create("MainUI/ts_gm_bj.png");
    tipPanel->setPosition(engine::Vec2(240, 430));
    addChild(tipPanel);
    engine::Sprite* picture = engine::Sprite::create();
    picture->setTexture(HBYS_TiShiLayer_type == 1 ? "MainUI/hongbao_ts_bz.png" : "MainUI/yaoshi_buzu.png");
    picture->setPosition(engine::Vec2(207.5f, 148));
    tipPanel->addChild(picture);
    auto callback = [this](engine::Ref* sender) { menuSpriteCallback(sender); };
    goButton = popup_look::addButton(tipPanel, "MainUI/xinx_tanchu_qcg.png", engine::Vec2(206.5f, 58), callback);
    closeButton = popup_look::addButton(tipPanel, "MainUI/closeBtn.png", engine::Vec2(390, 236), callback);
    popup_look::popIn(tipPanel, [this] { openTutorialStep(); });
    return true;
}

// Opens the overlay only at saved progress 2. A tap on its target enters the level select from
// JiaoXueLayer itself, not through goButton.
void HBYS_TiShiLayer::openTutorialStep() {
    Global* global = Global::getInstance();
    global->openToskSql();
    const bool due = SavedKeys::storedInt(global->searchDataFromTable(SavedKeys::GameZhiYin)) == kTutorialAtKeysTip;
    global->closeToskSql();
    if (!due) return;
    // Must be set before create(), because the overlay's init copies it.
    JiaoXueLayer_type = kKeysTipStep;
    addChild(JiaoXueLayer::create(), 999999);
    // Progress goes from 2 to 3 as the overlay opens, not when it is tapped, so a later popup
    // finds 3 and skips it. If the save fails, the overlay stays open all the same.
    if (!SaveGrant().setData(SavedKeys::GameZhiYin, kTutorialAtKeysTip + 1).commit())
        ENGINE_LOG_WARN("HBYS_TiShiLayer: the tutorial step was not saved");
}

void HBYS_TiShiLayer::menuSpriteCallback(engine::Ref* sender) {
    Global* global = Global::getInstance();
    if (sender == closeButton) {
        global->dealSoundEffect(kSoundPopupClose, kPlay, false, 0);
        global->dealSoundEffect(kSoundClick, kPlay, false, 0);
        popup_look::popOutAndRemove(tipPanel, this);
    } else if (sender == goButton) {
        global->dealSoundEffect(kSoundClick, kPlay, false, 0);
        // From the building screen the level select enters under its cloud
        // with its music; otherwise plainly.
        const int flag = HBYS_TiShiLayer_type == 2 ? 1 : 0;
        // Type 2 sets both globals to 1, any other type sets both to 0; this comes before the
        // level select is created.
        MainMenu_music_type = flag;
        XuanGuan_Type = flag;
        engine::Director::getInstance()->replaceScene(XuanGuanLayer::createScene());
    }
}
