#include "menus/levelflow/NewBuChongTiLiLayer.h"

#include <cstdlib>
#include <string>

#include "PX_uiLayer/CommonFile.h"
#include "PX_uiLayer/SavedKeys.h"
#include "menus/title/PopupLook.h"
#include "scene/Menu.h"
#include "scene/Sprite.h"
#include "storage/UserDefault.h"

namespace {

constexpr int kPlay = 1;
constexpr int kClickSound = 3;
constexpr int kOpenSound = 24;
constexpr int kCloseSound = 25;

constexpr int kFullStamina = 120;
constexpr int kCoinPrice = 600;
constexpr int kCoinStamina = 6;
constexpr int kDiamondPrice = 50;

int readStamina() {
    Global* global = Global::getInstance();
    global->openToskSql();
    const int stamina = std::atoi(global->searchDataFromTable(SavedKeys::GameTiLi).c_str());
    global->closeToskSql();
    return stamina;
}

void writeStamina(int stamina) {
    Global* global = Global::getInstance();
    global->openToskSql();
    global->setDataValue(SavedKeys::GameTiLi, std::to_string(stamina));
    global->closeToskSql();
}

// An item whose normal and selected pictures are the same image, alone in a
// menu at `position` on `parent`, z 6.
engine::MenuItemSprite* addItem(engine::Node* parent, const char* image, const engine::Vec2& position,
                                const engine::MenuCallback& callback) {
    engine::MenuItemSprite* item =
        engine::MenuItemSprite::create(engine::Sprite::create(image), engine::Sprite::create(image), callback);
    item->setPosition(position);
    engine::Menu* menu = engine::Menu::create(item);
    menu->setPosition(engine::Vec2::ZERO);
    parent->addChild(menu, 6);
    return item;
}

}  // namespace

NewBuChongTiLiLayer::~NewBuChongTiLiLayer() {
    Global::unregisterScreen(Global::getInstance()->newBuChongTiLiLayer, this);
}

bool NewBuChongTiLiLayer::init() {
    if (!Layer::init()) return false;
    Global* global = Global::getInstance();
    global->dealSoundEffect(kOpenSound, kPlay, false, 0);
    Global::registerScreen(global->newBuChongTiLiLayer, this);

    engine::LayerColor* dim = engine::LayerColor::create(engine::Color4B(0, 0, 0, 200));
    dim->setPosition(engine::Vec2::ZERO);
    addChild(dim);
    popup_look::addTouchShield(this);

    panelArmature = engine::Armature::create("yxz_bcdc");
    panelArmature->setPosition(engine::Vec2(238, 424));
    panelArmature->getAnimation()->playWithIndex(0);
    addChild(panelArmature);
    popup_look::popIn(panelArmature);

    auto callback = [this](engine::Ref* sender) { menuSpriteCallback(sender); };
    closeItem = addItem(panelArmature, "MainUI/closeBtn.png", engine::Vec2(172, 151), callback);
    coinItem = addItem(panelArmature, "MainUI/yxz_bcdc/yxz_nydc_04.png", engine::Vec2(-81, -133), callback);
    diamondItem = addItem(panelArmature, "MainUI/yxz_bcdc/yxz_nydc_03.png", engine::Vec2(86, -133), callback);

    if (global->bannerAdsEnabled) popup_look::addBannerFrame(this);
    inputEnabled = true;
    return true;
}

void NewBuChongTiLiLayer::close() {
    popup_look::popOutAndRemove(panelArmature, this);
}

void NewBuChongTiLiLayer::menuSpriteCallback(engine::Ref* sender) {
    if (!inputEnabled) return;
    Global* global = Global::getInstance();
    if (sender == closeItem) {
        global->dealSoundEffect(kCloseSound, kPlay, false, 0);
        close();
    } else if (sender == coinItem) {
        global->dealSoundEffect(kClickSound, kPlay, false, 0);
        buyWithCoins();
    } else if (sender == diamondItem) {
        global->dealSoundEffect(kClickSound, kPlay, false, 0);
        buyWithDiamonds();
    }
}

void NewBuChongTiLiLayer::buyWithCoins() {
    const int stamina = readStamina();
    engine::UserDefault* prefs = engine::UserDefault::getInstance();
    const int coins = prefs->getIntegerForKey(SavedKeys::Game_JinBiNum, 0);
    if (stamina >= kFullStamina || coins < kCoinPrice) return;
    prefs->setIntegerForKey(SavedKeys::Game_JinBiNum, coins - kCoinPrice);
    int refilled = stamina + kCoinStamina;
    if (refilled > kFullStamina) refilled = kFullStamina;
    writeStamina(refilled);
    close();
}

void NewBuChongTiLiLayer::buyWithDiamonds() {
    const int stamina = readStamina();
    engine::UserDefault* prefs = engine::UserDefault::getInstance();
    const int diamonds = prefs->getIntegerForKey(SavedKeys::Game_ZuanShiNum, 0);
    if (stamina >= kFullStamina || diamonds < kDiamondPrice) return;
    prefs->setIntegerForKey(SavedKeys::Game_ZuanShiNum, diamonds - kDiamondPrice);
    writeStamina(kFullStamina);
    close();
}
