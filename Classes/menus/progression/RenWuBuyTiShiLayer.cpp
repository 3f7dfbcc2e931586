/*
 * Sells heroes from a small offer table. init picks the picture by RenWuBuyTiShiLayer_type, and
 * buy looks the offer up again for the price, so that global must not change while the popup is
 * open. Buy ends in a purchase, a refusal or a failed save; all three, like cancel, go through
 * giveInputBack before the popup closes.
 */
#include "menus/progression/RenWuBuyTiShiLayer.h"

#include <string>

#include "GameAndroidManager.h"
#include "PX_uiLayer/CommonFile.h"
#include "PX_uiLayer/SaveGrant.h"
#include "PX_uiLayer/SavedKeys.h"
#include "PX_uiLayer/SoundIds.h"
#include "actions/Actions.h"
#include "menus/title/PopupLook.h"
#include "menus/title/XuanMurraLayer.h"
#include "storage/UserDefault.h"

namespace {

struct HeroOffer {
    int hero;
    int diamonds;
    const char* picture;
};
// A row here gives a hero both its picture and its price; a hero without a row cannot be bought.
const HeroOffer kOffers[] = {
    {4, 179, "MainUI/jifeitc_kjkq.png"},
    {5, 399, "MainUI/jifeitc_kjkz.png"},
};

// The result points into the static table and stays valid for the whole run; it is null for a hero
// without an offer.
const HeroOffer* offerFor(int hero) {
    for (const HeroOffer& offer : kOffers)
        if (offer.hero == hero) return &offer;
    return nullptr;
}

void playSound(int id) {
    Global::getInstance()->dealSoundEffect(id, kPlay, false, 0);
}

// Hero select takes input again, in a new touch.
XuanMurraLayer* giveInputBack() {
    // The layer is returned so that callers can go on with it; it is null when no hero select is
    // registered.
    XuanMurraLayer* heroSelect = Global::getInstance()->xuanMurraLayer;
    if (heroSelect) {
        heroSelect->touchEnabled = true;
        heroSelect->slideDone = false;
    }
    return heroSelect;
}

}  // namespace

RenWuBuyTiShiLayer::~RenWuBuyTiShiLayer() {
    Global::unregisterScreen(Global::getInstance()->renWuBuyTiShiLayer, this);
}

bool RenWuBuyTiShiLayer::init() {
    if (!Layer::init()) return false;
    Global::registerScreen(Global::getInstance()->renWuBuyTiShiLayer, this);
    popup_look::openPopup(this);

    const popup_look::PurchasePanel made = popup_look::addPurchasePanel(
        this, engine::Vec2(148, 95), [this](engine::Ref* sender) { menuSpriteCallback(sender); });
    popupPanel = made.panel;
    cancelItem = made.cancel;
    buyItem = made.buy;
    // Without an offer the popup still opens with the picture it was made with, and buy then only
    // gives the input back and closes.
    if (const HeroOffer* offer = offerFor(RenWuBuyTiShiLayer_type)) {
        made.picture->setTexture(std::string(offer->picture));
    } else {
        ENGINE_LOG_WARN("RenWuBuyTiShiLayer: hero %d is not sold here", RenWuBuyTiShiLayer_type);
    }
    return true;
}

void RenWuBuyTiShiLayer::menuSpriteCallback(engine::Ref* sender) {
    if (closing) return;
    if (sender == buyItem) {
        playSound(kSoundClick);
        engine::UserDefault* prefs = engine::UserDefault::getInstance();
        const int diamonds = prefs->getIntegerForKey(SavedKeys::Game_ZuanShiNum, 0);
        const HeroOffer* offer = offerFor(RenWuBuyTiShiLayer_type);
        const std::string unlockKey = SavedKeys::formatKey(SavedKeys::JieSuo, RenWuBuyTiShiLayer_type);
        // A hero already unlocked is not paid for again.
        const bool owned = prefs->getIntegerForKey(unlockKey.c_str(), 0) == 1;
        if (offer && !owned && diamonds >= offer->diamonds) {
            // The diamonds and the hero in one grant: both or neither,
            // whenever the game stops.
            SaveGrant grant;
            // The price is subtracted, not written as a new total: for hero 4 a balance of 200
            // becomes 21, while 178 has already failed the test above.
            grant.addPreference(SavedKeys::Game_ZuanShiNum, -offer->diamonds).setPreference(unlockKey, 1);
            if (grant.commit()) {
                // Reported only after the commit, so a failed save counts as no purchase.
                GameAndroidManager::UmengPropsStatistics(1, offer->diamonds);
                GouMaiChengGong();
            } else {
                giveInputBack();
            }
        } else {
            // Nothing is paid; hero select keeps showing the locked hero.
            giveInputBack();
        }
        close();
    } else if (sender == cancelItem) {
        playSound(kSoundPopupClose);
        if (XuanMurraLayer* heroSelect = giveInputBack())
            heroSelect->QieHuanDaoJiaoSe(XuanMurraLayer::highestUnlockedHero());
        close();
    }
}

void RenWuBuyTiShiLayer::GouMaiChengGong() {
    // The input goes back here, which is why the successful branch of buy does not call
    // giveInputBack itself.
    if (XuanMurraLayer* heroSelect = giveInputBack()) heroSelect->GouMaiJiaoSe_Succer();
}

void RenWuBuyTiShiLayer::close() {
    // Set before the animation starts, so a tap during the pop out is dropped at the top of
    // menuSpriteCallback.
    closing = true;
    popup_look::popOutAndRemove(popupPanel, this);
}
