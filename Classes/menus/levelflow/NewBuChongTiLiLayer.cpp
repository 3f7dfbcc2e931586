/*
 * Sells stamina for coins or diamonds. A press reaches menuSpriteCallback, which tells the buttons
 * apart by comparing the sender with the item pointers kept in init, and the two purchase methods
 * differ only in the arguments they hand to buyStamina. Stamina is read from the data table and
 * the purse from the preferences, but both changes go out through one SaveGrant. The layer enters
 * itself in Global's screen registry in init and takes itself out in the destructor.
 */
#include "menus/levelflow/NewBuChongTiLiLayer.h"

#include <algorithm>
#include <string>

#include "GameAndroidManager.h"
#include "PX_uiLayer/CommonFile.h"
#include "PX_uiLayer/SaveGrant.h"
#include "PX_uiLayer/SavedKeys.h"
#include "PX_uiLayer/SoundIds.h"
#include "menus/title/PopupLook.h"
#include "scene/Menu.h"
#include "scene/Sprite.h"
#include "storage/UserDefault.h"

namespace {

// Serves as the cap and also as the gain of the diamond purchase: 35 + 120 is cut to 120, so
// diamonds fill up from any level.
constexpr int kFullStamina = 120;
constexpr int kCoinPrice = 600;
constexpr int kCoinStamina = 6;
constexpr int kDiamondPrice = 50;

// The table is open just for this one read and is closed again before buyStamina starts its grant.
int readStamina() {
    Global* global = Global::getInstance();
    global->openToskSql();
    const int stamina = SavedKeys::storedInt(global->searchDataFromTable(SavedKeys::GameTiLi), 0, kFullStamina);
    global->closeToskSql();
    return stamina;
}

// The price and the refilled stamina in one grant, both computed from the
// balance and the stamina as they are now; nothing happens when the balance
// is short or the stamina full.
bool buyStamina(const char* purse, int price, int gain, int currency) {
    const int stamina = readStamina();
    const int balance = engine::UserDefault::getInstance()->getIntegerForKey(purse, 0);
    // A balance equal to the price is enough and leaves 0. Near the cap the full price still
    // applies: 117 + 6 would be 123 and is stored as 120.
    if (stamina >= kFullStamina || balance < price) return false;
    SaveGrant grant;
    grant.setPreference(purse, balance - price).setData(SavedKeys::GameTiLi, std::min(stamina + gain, kFullStamina));
    if (!grant.commit()) return false;
    // Reported after the commit, so a purchase that was not saved never reaches the statistics.
    // The currency is 0 for coins and 1 for diamonds.
    GameAndroidManager::UmengPropsStatistics(currency, price);
    return true;
}

// An item whose normal and selected pictures are the same image, alone in a
// menu at `position` on `parent`, z 6.
engine::MenuItemSprite* addItem(engine::Node* parent, const char* image, const engine::Vec2& position,
                                const engine::MenuCallback& callback) {
    engine::MenuItemSprite* item =
        engine::MenuItemSprite::create(engine::Sprite::create(image), engine::Sprite::create(image), callback);
    item->setPosition(position);
    engine::Menu* menu = engine::Menu::create(item);
    // With the menu at the parent's origin, the item's position counts directly in the parent's
    // space; the negative coordinates used in init are offsets from the panel's origin.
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
    global->dealSoundEffect(kSoundPopupOpen, kPlay, false, 0);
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

    // The three items share one callback, so the item pointers must be stored for
    // menuSpriteCallback to know which was pressed.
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
        global->dealSoundEffect(kSoundPopupClose, kPlay, false, 0);
        close();
    } else if (sender == coinItem) {
        global->dealSoundEffect(kSoundClick, kPlay, false, 0);
        buyWithCoins();
    } else if (sender == diamondItem) {
        global->dealSoundEffect(kSoundClick, kPlay, false, 0);
        buyWithDiamonds();
    }
}

void NewBuChongTiLiLayer::buyWithCoins() {
    // False covers a short balance, full stamina and a failed save alike; the popup then stays
    // open.
    if (buyStamina(SavedKeys::Game_JinBiNum, kCoinPrice, kCoinStamina, 0)) close();
}

void NewBuChongTiLiLayer::buyWithDiamonds() {
    if (buyStamina(SavedKeys::Game_ZuanShiNum, kDiamondPrice, kFullStamina, 1)) close();
}
