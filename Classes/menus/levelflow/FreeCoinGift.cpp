/*
 * Draws the gift with its labels and turns taps into flying coins. The gift count and the
 * countdown live in Global: the count rises when a coin starts, but the money is added when the
 * coin lands or leaves with its screen. So the count can stand at 10 with the countdown still at
 * 0:00; then a payment or another tap starts the countdown and sets the count back to 0. Neither a
 * tap nor a payment redraws the labels; _initShuju does.
 */
#include "menus/levelflow/FreeCoinGift.h"

#include <cstdlib>
#include <new>

#include "PX_uiLayer/CommonFile.h"
#include "PX_uiLayer/SaveGrant.h"
#include "PX_uiLayer/SavedKeys.h"
#include "PX_uiLayer/SoundIds.h"
#include "PX_uiLayer/UiHelpers.h"
#include "actions/Actions.h"
#include "armature/Armature.h"
#include "storage/UserDefault.h"

namespace {

constexpr int kGiftsPerCycle = 10;
constexpr int kCountdownMinutes = 10;
constexpr int kCoinZ = 99999;
constexpr int kBurstZ = 10;

const char* const kDigits = "MainUI/xuanguan/daojishi_hongb_NO.png";
const engine::Vec2 kStart(431, 604);

// The gift's coin. It pays when its flight ends; a coin whose screen is left
// before that pays as it goes, so that no gift is lost.
class GiftCoin : public engine::Sprite {
public:
    // Gives null when the picture can't be loaded.
    static GiftCoin* create() {
        auto* coin = new (std::nothrow) GiftCoin();
        if (coin && coin->initWithFile("MainUI/uptiao/jinbi.png")) {
            coin->autorelease();
            return coin;
        }
        delete coin;
        return nullptr;
    }
    // False when the gift has been paid already.
    bool takePayment() {
        // Both the landing and onExit ask here, and only the first gets true, so a gift is paid
        // once.
        if (_paid) return false;
        _paid = true;
        return true;
    }
    // Also runs when RemoveSelf takes a landed coin away; the payment has been taken by then, so
    // nothing is added.
    void onExit() override {
        if (takePayment()) FreeCoinGift::payGift();
        Sprite::onExit();
    }

private:
    bool _paid = false;
};

}  // namespace

bool FreeCoinGift::init() {
    if (!Node::init()) return false;
    engine::Armature* gift = engine::Armature::create("daojishi_lingjinbi");
    gift->setPosition(engine::Vec2(431, 600));
    gift->setScale(0.9f);
    gift->getAnimation()->playWithIndex(0);
    addChild(gift);

    giftMinutesLabel = createIntAtlas(0, kDigits, 17, 22, -23, -46, 0.5f, 0.5f);
    giftSecondsLabel = createIntAtlas(0, kDigits, 17, 22, 19, -46, 0.5f, 0.5f);
    giftColon = engine::Sprite::create("MainUI/xuanguan/mao.png");
    giftColon->setPosition(engine::Vec2(-2, -46.5f));
    // Sits where the countdown's labels are, so _initShuju shows one or the other.
    giftsLeftLabel = createIntAtlas(kGiftsPerCycle, kDigits, 17, 22, -1, -46, 0.5f, 0.5f);
    gift->addChild(giftMinutesLabel, 999);
    gift->addChild(giftSecondsLabel, 999);
    gift->addChild(giftColon, 999);
    gift->addChild(giftsLeftLabel, 999);
    _initShuju();
    return true;
}

bool FreeCoinGift::giftReady() {
    const Global* global = Global::getInstance();
    return global->coinGiftMinutes == 0 && global->coinGiftSeconds == 0;
}

void FreeCoinGift::onGiftTapped() {
    if (!giftReady()) return;
    Global* global = Global::getInstance();
    // The count includes coins in flight, so quick taps can't start an eleventh.
    if (global->coinGiftCount < kGiftsPerCycle) {
        if (popupOpen) *popupOpen = true;
        Create_jinBi();
        return;
    }
    // The tenth coin is still flying: the countdown starts now.
    global->coinGiftMinutes = kCountdownMinutes;
    global->coinGiftSeconds = 0;
    global->coinGiftCount = 0;
}

void FreeCoinGift::Create_jinBi() {
    Global* global = Global::getInstance();
    global->dealSoundEffect(kSoundGiftShown, kPlay, false, 0);
    ++global->coinGiftCount;
    // The coin flies to a point 64 lower when banner ads are enabled.
    const engine::Vec2 target = global->bannerAdsEnabled ? engine::Vec2(125, 707) : engine::Vec2(125, 771);
    // On the screen itself, above everything of it.
    engine::Node* screen = getParent() ? getParent() : this;

    engine::Armature* burst = engine::Armature::create("xianshi_libao");
    burst->setPosition(kStart + engine::Vec2(5, -45));
    burst->getAnimation()->play("dianjilingqu_star");
    screen->addChild(burst, kBurstZ);

    GiftCoin* coin = GiftCoin::create();
    if (!coin) return;
    coin->setPosition(kStart);
    coin->setScale(0.1f);
    screen->addChild(coin, kCoinZ);
    // The pointer is copied so that the callback below doesn't need this node.
    bool* flag = popupOpen;
    // The coin grows for 0.5 s, flies for 0.2 s and fades for 0.16 s, so it is paid about 0.86 s
    // after the tap.
    coin->runAction(engine::Sequence::create(
        engine::EaseBounceOut::create(engine::ScaleTo::create(0.5f, 1.0f)), engine::MoveTo::create(0.2f, target),
        engine::Spawn::create(engine::ScaleTo::create(0.16f, 1.88f), engine::FadeTo::create(0.16f, 0), nullptr),
        engine::CallFunc::create([coin, burst, flag] {
            if (coin->takePayment()) payGift();
            if (flag) *flag = false;
            burst->removeFromParent(true);
            Global::getInstance()->dealSoundEffect(kSoundCoinCredited, kPlay, false, 0);
        }),
        engine::RemoveSelf::create()));
}

// Static and based on Global alone, so a coin can still pay while its screen is being taken down.
void FreeCoinGift::payGift() {
    // A grant: the add saturates at the int range.
    if (!SaveGrant().addPreference(SavedKeys::Game_JinBiNum, 10 + std::rand() % 10).commit())
        ENGINE_LOG_WARN("FreeCoinGift: the coins were not given");
    Global* global = Global::getInstance();
    // If a tap has already started the countdown, the count is 0 here and a late coin leaves the
    // running countdown alone.
    if (global->coinGiftCount >= kGiftsPerCycle) {
        global->coinGiftMinutes = kCountdownMinutes;
        global->coinGiftSeconds = 0;
        global->coinGiftCount = 0;
    }
}

void FreeCoinGift::_initShuju() {
    const Global* global = Global::getInstance();
    const bool ready = giftReady();
    giftMinutesLabel->setVisible(!ready);
    giftSecondsLabel->setVisible(!ready);
    giftColon->setVisible(!ready);
    giftsLeftLabel->setVisible(ready);
    // After three gifts this shows 7.
    if (ready) setIntString(giftsLeftLabel, kGiftsPerCycle - global->coinGiftCount, 0);
    setIntString(giftMinutesLabel, global->coinGiftMinutes, 1);
    setIntString(giftSecondsLabel, global->coinGiftSeconds, 1);
}
