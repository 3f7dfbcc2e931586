/*
 * Builds the preview panel from a layout file, reads the hero's saved level and stars, and puts up
 * to two previews into the layout's scroll view. The panel and the header are separate children of
 * the layer, so each slide in or out is run on both. The close button starts the slide out, and
 * the end of the header's slide calls closePreviewPanel, which hands input back to hero select and
 * removes the layer.
 */
#include "menus/progression/NewDanMuZanShiLayer.h"

#include <algorithm>
#include <cstdlib>

#include "PX_uiLayer/CommonFile.h"
#include "PX_uiLayer/SavedKeys.h"
#include "PX_uiLayer/ScreenGlobals.h"
#include "PX_uiLayer/SoundIds.h"
#include "actions/Actions.h"
#include "battle/weapons/QOM_zhanShiLayer.h"
#include "menus/progression/HeroStatTables.h"
#include "menus/title/PopupLook.h"
#include "menus/title/XuanMurraLayer.h"
#include "scene/Menu.h"
#include "ui/LayoutLoader.h"

int NewDanMuZanShiLayer_type = 0;

namespace {

constexpr int kPreviewZ = 99999;
const engine::Vec2 kPreviewAt(-147, -266);
constexpr float kPreviewScale = 0.5f;
constexpr float kSlide = 280;

}  // namespace

bool NewDanMuZanShiLayer::init() {
    if (!Layer::init()) return false;
    // Another value is only logged; nothing further down in init depends on it.
    if (NewDanMuZanShiLayer_type != 1)
        ENGINE_LOG_WARN("NewDanMuZanShiLayer: content %d does not exist, showing the hero", NewDanMuZanShiLayer_type);
    engine::LayerColor* dim = engine::LayerColor::create(engine::Color4B(0, 0, 0, 200));
    dim->setPosition(engine::Vec2::ZERO);
    addChild(dim);
    popup_look::addTouchShield(this);

    panelNode = engine::CSLoader::createNode("MainUI/DanMuCaiQieLayer.csb");
    // Starts 280 to the right of its resting place; the move below brings it to x 0.
    panelNode->setPosition(engine::Vec2(kSlide, 0));
    addChild(panelNode);
    panelNode->runAction(engine::MoveBy::create(0.2f, engine::Vec2(-kSlide, 0)));

    headerSprite = engine::Sprite::create("MainUI/danmuzhanshi_01.png");
    // The slide takes the header from x 629 to 349.
    headerSprite->setPosition(engine::Vec2(629, 580));
    addChild(headerSprite, 99999);
    headerSprite->runAction(engine::MoveBy::create(0.2f, engine::Vec2(-kSlide, 0)));
    closeButton = engine::MenuItemSprite::create(engine::Sprite::create("MainUI/guanbianniu.png"),
                                                 engine::Sprite::create("MainUI/guanbianniu.png"),
                                                 [this](engine::Ref* sender) { menuSpriteCallback(sender); });
    engine::Menu* closeMenu = engine::Menu::create(closeButton);
    closeMenu->setPosition(engine::Vec2(-44, 283));
    closeMenu->setOpacity(0);
    closeMenu->setScale(0.7f, 1.3f);
    // As a child of the header the button travels with it and needs no move of its own.
    headerSprite->addChild(closeMenu, 6);

    // The clamped hero serves the saved keys as well as the previews, so both mean the same hero
    // when RenWu_ID is out of range.
    const int hero = HeroStats::clampHero(RenWu_ID);
    Global* g = Global::getInstance();
    // Both reads below have to stay between this call and closeToskSql.
    g->openToskSql();
    const int level = HeroStats::clampLevel(
        SavedKeys::storedInt(g->searchDataFromTable(SavedKeys::formatKey(SavedKeys::LevelNum, hero))));
    // A saved grade of 5 counts as 3 and one of -1 as 0.
    const int stars = std::min(3, HeroStats::readStarGrade(SavedKeys::storedInt(
                                      g->searchDataFromTable(SavedKeys::formatKey(SavedKeys::PlayerXingJi, hero)))));
    g->closeToskSql();

    engine::Node* scroll = g->backNodeForCSB("ScrollView_1", panelNode);
    if (!scroll) {
        ENGINE_LOG_WARN("NewDanMuZanShiLayer: the layout has no ScrollView_1; the previews go on the panel");
        scroll = panelNode;
    }
    heroPreview = Vantor::QOM_zhanShiLayer::createZhanShi(hero, level, 0);
    if (heroPreview) {
        heroPreview->setPosition(kPreviewAt);
        heroPreview->setScale(kPreviewScale);
        scroll->addChild(heroPreview, kPreviewZ);
    }
    // The ids run from 11 to 13: hero 5 has base type 2 and so asks for 12.
    sideWeaponPreview = Vantor::QOM_zhanShiLayer::createZhanShi(10 + HeroStats::baseType(hero), stars, -1);
    if (sideWeaponPreview) {
        sideWeaponPreview->setPosition(kPreviewAt);
        // Without a star the preview is still created, but scaled to nothing and hidden.
        sideWeaponPreview->setScale(stars >= 1 ? kPreviewScale : 0.0f);
        sideWeaponPreview->setVisible(stars >= 1);
        scroll->addChild(sideWeaponPreview, kPreviewZ);
    }
    return true;
}

void NewDanMuZanShiLayer::menuSpriteCallback(engine::Ref* sender) {
    // The button stays on screen while the panel slides out. Without the closing test a second tap
    // would add another 280 to the slide and call closePreviewPanel twice.
    if (sender != closeButton || closing) return;
    closing = true;
    Global::getInstance()->dealSoundEffect(kSoundClick, kPlay, false, 0);
    panelNode->runAction(engine::MoveBy::create(0.16f, engine::Vec2(kSlide, 0)));
    // The header's slide lasts as long as the panel's, so both are out when the callback runs.
    headerSprite->runAction(engine::Sequence::create(engine::MoveBy::create(0.16f, engine::Vec2(kSlide, 0)),
                                                     engine::CallFunc::create([this] { closePreviewPanel(); })));
}

void NewDanMuZanShiLayer::closePreviewPanel() {
    if (XuanMurraLayer* heroSelect = Global::getInstance()->xuanMurraLayer) {
        heroSelect->touchEnabled = true;
        heroSelect->slideDone = false;
    }
    // This method is called from an action of the header, so the removal is queued as an action of
    // the layer and does not tear the header down inside its own callback.
    runAction(engine::RemoveSelf::create());
}
