/*
 * Builds the shop panel in init() and then works from one tap callback. Each purchase packs its
 * item into a SaveGrant, and buy() adds the reduced balance, commits both together and calls
 * updateValue(), which reads the stores again and passes the numbers to the labels here and to the
 * HUD. The acceptsTaps flag gates the callback: a shortage clears it and the end of the tip's
 * animation sets it again. The close button shrinks the panel first, and only then does close()
 * let the battle run on and remove the layer.
 */
#include "battle/scene/QOM_PropShop.h"

#include <climits>
#include <cstdio>

#include "GameAndroidManager.h"
#include "KolTools.h"
#include "PX_uiLayer/CommonFile.h"
#include "PX_uiLayer/SaveGrant.h"
#include "PX_uiLayer/SavedKeys.h"
#include "actions/Actions.h"
#include "battle/scene/BattleGlobals.h"
#include "battle/scene/KolGameScene.h"
#include "battle/scene/KolGameUiLayer.h"
#include "battle/scene/KolPlayerLayer.h"
#include "scene/Label.h"
#include "scene/Sprite.h"
#include "storage/UserDefault.h"
#include "ui/Button.h"

namespace Vantor {

namespace {

// Coins, diamonds and shields are integers in the preferences. buy() also uses the address of the
// coin key to tell the two currencies apart.
const char* const kCoinsKey = SavedKeys::Game_JinBiNum;
const char* const kDiamondsKey = SavedKeys::Game_ZuanShiNum;
const char* const kShieldsKey = SavedKeys::Game_HuDunNum;
// The magnets live in the key/value store, as decimal text.
const char* const kMagnetsKey = SavedKeys::Game_CiTieNum;
const char* const kClickSound = "qom_audio/Sfx/sfx_button.ogg";
constexpr int kTipDiamonds = 0;
constexpr int kTipCoins = 1;

// Without a running battle scene the shop stays silent instead of failing.
void playBattleSound(const std::string& file) {
    if (KolGameScene* scene = KolGameScene::getInstance()) scene->playEffectSound(file, false);
}

engine::UserDefault* prefs() {
    return engine::UserDefault::getInstance();
}

// 16 bytes are enough for a 32-bit int: the longest text, -2147483648, takes 11 characters and the
// terminator.
std::string decimal(int value) {
    char text[16];
    std::snprintf(text, sizeof text, "%d", value);
    return text;
}

// Opens the key/value store for this one read and closes it before returning, so the caller needs
// no open store.
int readMagnets() {
    Global* global = Global::getInstance();
    global->openToskSql();
    const int magnets = SavedKeys::storedInt(global->searchDataFromTable(kMagnetsKey), 0, INT_MAX);
    global->closeToskSql();
    return magnets;
}

// A sender that is no node gives -1, which matches no button tag and ends in the default case of
// buttonCallBack().
int tagOf(engine::Ref* sender) {
    auto* node = dynamic_cast<engine::Node*>(sender);
    return node ? node->getTag() : -1;
}

}  // namespace

// The added 3 makes a negative remainder positive: -1 % 3 is -1 in C++, plus 3 is 2. Id 4 gives 1,
// and id 6 gives 0, which becomes 3.
int QOM_PropShop::ultimateKind(int heroId) {
    const int kind = ((heroId % 3) + 3) % 3;
    return kind == 0 ? 3 : kind;
}

// Heroes three ids apart share one stock: ids 2 and 5 both lead to the key of kind 2.
std::string QOM_PropShop::ultimateKey(int heroId) {
    return SavedKeys::formatKey(SavedKeys::Game_DaZhao, ultimateKind(heroId));
}

void QOM_PropShop::onEnterTransitionDidFinish() {
    Layer::onEnterTransitionDidFinish();
}

void QOM_PropShop::update(float) {}

// addCounts() has to come before updateValue(), which writes to the five labels without a null
// check. Everything but the dimming and the tips hangs on the panel, so it scales along with it.
bool QOM_PropShop::init() {
    if (!Layer::init()) return false;
    playBattleSound("qom_audio/Sfx/sfx_showBuyPropShopLayer.mp3");

    addChild(engine::LayerColor::create(engine::Color4B(0, 0, 0, 200)));
    engine::Sprite* panel = engine::Sprite::create("propShop_bg.png");
    // The close button finds the panel again by this tag.
    panel->setTag(kTagPanel);
    // With banner ads on, the panel sits 75 units lower, at y 355 instead of 430.
    panel->setPosition(Global::getInstance()->bannerAdsEnabled ? engine::Vec2(240, 355) : engine::Vec2(240, 430));
    addChild(panel);
    panel->setScale(0.0f);
    panel->runAction(engine::EaseElasticOut::create(engine::ScaleTo::create(0.6f, 1.0f), 0.3f));

    // Set while the panel is still springing in, so a tap counts before the 0.6 s are over.
    acceptsTaps = true;
    addButtons(panel);
    addCounts(panel);
    addUltimatePicture(panel);
    updateValue();
    addCounterBackgrounds(panel);
    return true;
}

// The three purchases and the close button.
void QOM_PropShop::addButtons(engine::Node* panel) {
    struct ButtonRow {
        int tag;
        const char* image;
        engine::Vec2 position;
    };
    // Positions are in the panel's coordinates. The tag ties each row to its case in
    // buttonCallBack().
    static const ButtonRow buttons[] = {
        {kTagBuyUltimate, "propShop_btn_10diamond.png", engine::Vec2(326, 241)},
        {kTagBuyShield, "propShop_btn_2000coin.png", engine::Vec2(326, 75)},
        {kTagBuyMagnet, "propShop_btn_2500coin.png", engine::Vec2(326, 159)},
        {kTagClose, "MainUI/back.png", engine::Vec2(10, 666)},
    };
    for (const ButtonRow& row : buttons) {
        engine::ui::Button* button = engine::ui::Button::create(row.image);
        button->setTag(row.tag);
        button->setPosition(row.position);
        button->addClickEventListener([this](engine::Ref* sender) { buttonCallBack(sender); });
        panel->addChild(button);
    }
}

// The currency digits draw over their counter backgrounds, which are added
// after them (addCounterBackgrounds).
void QOM_PropShop::addCounts(engine::Node* panel) {
    const engine::Size currencyCell(10, 15);
    coinLabel = KolTools::createLabelNum("MainUI/uptiao/shuzi.png", engine::Vec2(145, 666), currencyCell);
    // Order 11 beats the default order of the backgrounds; at equal order the child added later
    // would cover the digits.
    panel->addChild(coinLabel, 11);
    diamondLabel = KolTools::createLabelNum("MainUI/uptiao/shuzi.png", engine::Vec2(324, 666), currencyCell);
    panel->addChild(diamondLabel, 11);
    const engine::Size itemCell(13, 19);
    struct CountRow {
        engine::Label** label;
        engine::Vec2 position;
    };
    // Not static, unlike the other tables: the rows point at this object's own fields, and a
    // static table would keep the addresses of the first shop.
    const CountRow counts[] = {
        {&ultimatesLabel, engine::Vec2(160, 224)},
        {&shieldsLabel, engine::Vec2(160, 59)},
        {&magnetsLabel, engine::Vec2(160, 142)},
    };
    // The anchor at the left edge keeps the first digit at x 160, so a longer number extends to
    // the right.
    for (const CountRow& row : counts) {
        *row.label = KolTools::createLabelNum("propShop_num_propsa.png", row.position, itemCell);
        (*row.label)->setAnchorPoint(engine::Vec2(0.0f, 0.5f));
        panel->addChild(*row.label);
    }
}

// The hero's ultimate: its icon and its name.
void QOM_PropShop::addUltimatePicture(engine::Node* panel) {
    // The kind is 1 to 3 for whatever id is stored, so hero 5, for example, shows the two pictures
    // numbered 2.
    const int kind = ultimateKind(currentPlayerID);
    char image[64];
    std::snprintf(image, sizeof image, "propShop_icon_daZhao%d.png", kind);
    engine::Sprite* icon = engine::Sprite::create(image);
    icon->setPosition(engine::Vec2(69, 245));
    panel->addChild(icon);
    std::snprintf(image, sizeof image, "propShop_name_daZhao%d.png", kind);
    engine::Sprite* name = engine::Sprite::create(image);
    name->setPosition(engine::Vec2(157, 267));
    panel->addChild(name);
}

void QOM_PropShop::addCounterBackgrounds(engine::Node* panel) {
    struct PictureRow {
        const char* image;
        engine::Vec2 position;
    };
    static const PictureRow pictures[] = {
        {"MainUI/uptiao/xuanmurra_01.png", engine::Vec2(148.5f, 666)},
        {"MainUI/uptiao/xuanmurra_01.png", engine::Vec2(329.5f, 666)},
        {"MainUI/uptiao/jinbi.png", engine::Vec2(88, 666)},
        {"MainUI/uptiao/zuanshi.png", engine::Vec2(272.5f, 666)},
    };
    for (const PictureRow& row : pictures) {
        engine::Sprite* picture = engine::Sprite::create(row.image);
        picture->setPosition(row.position);
        panel->addChild(picture);
    }
}

// The gate covers the close button too, so the shop can't be left while a tip is showing.
void QOM_PropShop::buttonCallBack(engine::Ref* sender) {
    playBattleSound(kClickSound);
    if (!acceptsTaps) return;
    switch (tagOf(sender)) {
        case kTagBuyUltimate:
            buyUltimate();
            break;
        case kTagBuyShield:
            buyShield();
            break;
        case kTagBuyMagnet:
            buyMagnet();
            break;
        case kTagClose:
            // The battle stays paused through the 0.2 s shrink, because close() runs only at the
            // end of the sequence.
            if (engine::Node* panel = getChildByTag(kTagPanel))
                panel->runAction(engine::Sequence::create(engine::ScaleTo::create(0.2f, 0.0f),
                                                          engine::CallFunc::create([this] { close(); })));
            break;
        default:
            break;
    }
}

void QOM_PropShop::buyUltimate() {
    SaveGrant item;
    item.addPreference(ultimateKey(currentPlayerID), 1);
    buy(kDiamondsKey, kUltimatePrice, item);
}

void QOM_PropShop::buyShield() {
    SaveGrant item;
    item.addPreference(kShieldsKey, 1);
    buy(kCoinsKey, kShieldPrice, item);
}

// Uses addData() where the other two use addPreference(), because readMagnets() looks for the
// count in the key/value store.
void QOM_PropShop::buyMagnet() {
    SaveGrant item;
    item.addData(kMagnetsKey, 1);
    buy(kCoinsKey, kMagnetPrice, item);
}

// Expects `item` to hold the bought piece already and adds the payment to it. With 2300 coins a
// shield leaves 300, while a magnet at 2500 writes nothing and shows the tip. A balance equal to
// the price is enough.
void QOM_PropShop::buy(const char* purse, int price, SaveGrant& item) {
    // Compares addresses, not text, so callers must pass the constants of this file; the same text
    // at another address would count as diamonds.
    const bool inCoins = purse == kCoinsKey;
    const int balance = prefs()->getIntegerForKey(purse, 0);
    if (balance < price) {
        // showTips() only sets the flag again at its end, so it has to be cleared here, before the
        // tip starts.
        acceptsTaps = false;
        showTips(inCoins ? kTipCoins : kTipDiamonds);
        return;
    }
    // The price and the item in one grant (the magnets live in the other
    // store): both or neither. The stocks' adds saturate.
    item.setPreference(purse, balance - price);
    // Only a committed purchase is reported. Here 0 means coins and 1 diamonds, the reverse of the
    // tip constants.
    if (item.commit()) GameAndroidManager::UmengPropsStatistics(inCoins ? 0 : 1, price);
    // Runs after a failed commit as well, so the labels show what the stores really hold.
    updateValue();
}

void QOM_PropShop::close() {
    if (closed) return;
    closed = true;
    if (KolGameScene* scene = KolGameScene::getInstance()) {
        // The touch that closed the shop must not count as a drag.
        if (scene->playerLayer) scene->playerLayer->touchActive = false;
        scene->setPauseState(false);
    }
    // Comes last because the removal may free this layer; no member may be used after it.
    removeFromParent(true);
}

// The tip hangs on the layer rather than on the panel. It starts with the diamond picture and
// swaps it for coins. The fade stops at opacity 36, so it is the final removal that clears the tip
// from the screen.
void QOM_PropShop::showTips(int kind) {
    engine::Sprite* tip = engine::Sprite::create("MainUI/xinx_tanchu_05.png");
    if (kind == kTipCoins) tip->setTexture("MainUI/xinx_tanchu_04.png");
    tip->setPosition(engine::Vec2(240, 400));
    tip->setScale(0.0f);
    addChild(tip);
    // 0.15 + 0.2 + 0.8 s: taps come back when the tip has risen and faded.
    tip->runAction(engine::Sequence::create(
        engine::EaseElasticOut::create(engine::ScaleTo::create(0.15f, 1.0f), 0.3f), engine::DelayTime::create(0.2f),
        engine::Spawn::create(engine::MoveBy::create(0.8f, engine::Vec2(0, 260)), engine::FadeTo::create(0.8f, 36)),
        engine::CallFunc::create([this] { acceptsTaps = true; }), engine::RemoveSelf::create(true)));
}

void QOM_PropShop::updateValue() {
    coinsHeld = prefs()->getIntegerForKey(kCoinsKey, 0);
    diamondsHeld = prefs()->getIntegerForKey(kDiamondsKey, 0);
    // With an id outside 1 to 6 the count keeps its previous value, 0 in a new shop.
    if (currentPlayerID >= 1 && currentPlayerID <= 6)
        ultimatesHeld = prefs()->getIntegerForKey(ultimateKey(currentPlayerID).c_str(), 0);
    shieldsHeld = prefs()->getIntegerForKey(kShieldsKey, 0);
    magnetsHeld = readMagnets();

    coinLabel->setString(decimal(coinsHeld));
    diamondLabel->setString(decimal(diamondsHeld));
    ultimatesLabel->setString(decimal(ultimatesHeld));
    shieldsLabel->setString(decimal(shieldsHeld));
    magnetsLabel->setString(decimal(magnetsHeld));

    // The HUD holds what was bought at once.
    KolGameScene* scene = KolGameScene::getInstance();
    // Without a HUD the work ends here, with the shop's own labels already up to date.
    KolGameUiLayer* hud = scene ? scene->uiLayer : nullptr;
    if (!hud) return;
    hud->ultimateCount = ultimatesHeld;
    hud->shieldCount = shieldsHeld;
    hud->magnetCount = magnetsHeld;
    if (hud->ultimateCountLabel) hud->ultimateCountLabel->setString(decimal(ultimatesHeld));
    if (hud->shieldCountLabel) hud->shieldCountLabel->setString(decimal(shieldsHeld));
    if (hud->magnetCountLabel) hud->magnetCountLabel->setString(decimal(magnetsHeld));
}

}  // namespace Vantor
