/*
 * Sells the one-click maximum star. init builds a panel with a buy and a close button, and
 * menuSpriteCallback handles both by their tag. A purchase runs through the star-up screen, which
 * receives the payment as a grant and reports whether it went through; without that screen nothing
 * is charged. Both buttons end in close(), which locks out further presses and plays the pop-out
 * before closeMaxStarPopup clears the layer.
 */
#include "menus/progression/BuyManXingLayer.h"

#include "GameAndroidManager.h"
#include "PX_uiLayer/CommonFile.h"
#include "PX_uiLayer/SaveGrant.h"
#include "PX_uiLayer/SavedKeys.h"
#include "PX_uiLayer/SoundIds.h"
#include "actions/Actions.h"
#include "menus/progression/ShengXingLayer.h"
#include "menus/title/PopupLook.h"
#include "scene/Menu.h"
#include "storage/UserDefault.h"

int BuyXingLayer_type = 0;

namespace {

constexpr int kBuyTag = 1;
constexpr int kCloseTag = 2;

// A node can have one parent, so the normal, pressed and disabled states each get a sprite of
// their own from the same picture.
engine::MenuItemSprite* makeItem(const char* picture, int tag, const engine::MenuCallback& callback) {
    engine::Sprite* pressed = engine::Sprite::create(picture);
    pressed->setColor(popup_look::kPressedGrey);
    engine::MenuItemSprite* item = engine::MenuItemSprite::create(engine::Sprite::create(picture), pressed,
                                                                  engine::Sprite::create(picture), callback);
    item->setTag(tag);
    return item;
}

void playSound(int id) {
    Global::getInstance()->dealSoundEffect(id, kPlay, false, 0);
}

}  // namespace

bool BuyManXingLayer::init() {
    if (!Layer::init()) return false;
    if (BuyXingLayer_type != 7)
        ENGINE_LOG_WARN("BuyManXingLayer: kind %d is not sold, offering the maximum star", BuyXingLayer_type);
    popup_look::openPopup(this);

    contentSprite = engine::Sprite::create("MainUI/buy/YiJianShengXing.png");
    contentSprite->setPosition(engine::Vec2(220, 400));
    addChild(contentSprite);
    engine::Sprite* price = engine::Sprite::create("MainUI/buy/zuanshi1500.png");
    price->setPosition(engine::Vec2(258, 350));
    contentSprite->addChild(price);

    auto callback = [this](engine::Ref* sender) { menuSpriteCallback(sender); };
    closeButton = makeItem("MainUI/closeBtn.png", kCloseTag, callback);
    closeButton->setPosition(engine::Vec2(436, 417));
    buyButton = makeItem("MainUI/buy/buyBtn1.png", kBuyTag, callback);
    buyButton->setPosition(engine::Vec2(317, 68));
    engine::Menu* menu = engine::Menu::create(closeButton, buyButton);
    menu->setIgnoreAnchorPointForPosition(false);
    menu->setAnchorPoint(engine::Vec2::ZERO);
    // With the menu's origin on the panel's lower left corner, the button positions above are
    // panel coordinates.
    menu->setPosition(engine::Vec2::ZERO);
    contentSprite->addChild(menu);

    popup_look::popIn(contentSprite);
    return true;
}

void BuyManXingLayer::menuSpriteCallback(engine::Ref* sender) {
    if (closing) return;
    auto* item = dynamic_cast<engine::Node*>(sender);
    if (!item) return;
    ShengXingLayer* starUp = Global::getInstance()->shengXingLayer;
    if (item->getTag() == kBuyTag) {
        if (starUp) starUp->inputEnabled = true;
        const int diamonds = engine::UserDefault::getInstance()->getIntegerForKey(SavedKeys::Game_ZuanShiNum, 0);
        // Exactly 150 diamonds are enough and leave 0; 149 bring the star-up screen's message and
        // no charge.
        if (diamonds < kPrice) {
            playSound(kSoundClick);
            if (starUp) starUp->ZuanShiBuZhuTiShi();
        } else if (starUp) {
            SaveGrant payment;
            payment.setPreference(SavedKeys::Game_ZuanShiNum, diamonds - kPrice);
            // payment holds the reduced balance and is not committed here. The star-up screen
            // takes it over, and the purchase is counted in the statistics only if that call
            // returns true.
            if (starUp->JiaoSe_ManXing_succer(payment)) GameAndroidManager::UmengPropsStatistics(1, kPrice);
        } else {
            ENGINE_LOG_WARN("BuyManXingLayer: no star-up screen to grant the maximum star; nothing is charged");
        }
        close();
    } else if (item->getTag() == kCloseTag) {
        playSound(kSoundPopupClose);
        if (starUp) starUp->inputEnabled = true;
        close();
    }
}

void BuyManXingLayer::close() {
    closing = true;
    popup_look::popOut(contentSprite, [this] { closeMaxStarPopup(); });
}

// The pointers are cleared because removing the children gives up the panel and its buttons; the
// layer itself stays with its parent.
void BuyManXingLayer::closeMaxStarPopup() {
    contentSprite = nullptr;
    buyButton = nullptr;
    closeButton = nullptr;
    removeAllChildrenWithCleanup(true);
}
