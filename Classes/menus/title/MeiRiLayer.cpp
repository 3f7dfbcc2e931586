/*
 * Decides from the stored date of the last claim whether a daily reward is due, shows it over the
 * title and stores the prize when it is claimed. init() either dismisses itself or builds the
 * popup, which then locks the title on every frame. A claim stamps the day, grants the prize after
 * a short delay and only then brings out the close button, which unlocks the title. The streak
 * number ties it together: rewardDayAfter() turns it into the day on offer, and the claimed day is
 * stored as the new streak.
 */
#include "menus/title/MeiRiLayer.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "PX_uiLayer/CommonFile.h"
#include "PX_uiLayer/SaveGrant.h"
#include "PX_uiLayer/SavedKeys.h"
#include "PX_uiLayer/SoundIds.h"
#include "actions/Actions.h"
#include "armature/Armature.h"
#include "menus/title/MainScene.h"
#include "scene/Menu.h"
#include "scene/Sprite.h"

namespace {

constexpr int kLastRewardDay = 7;
constexpr int kStaminaRefill = 120;

// Indexed by day minus 1: two rows of three for days 1 to 6 and day 7 alone below. Day 5 takes
// index 4, {243, 375}.
const engine::Vec2 kStampPositions[kLastRewardDay] = {
    {128, 498}, {243, 498}, {360, 498}, {128, 375}, {243, 375}, {360, 375}, {240, 256},
};

// Expects the store to be open; the callers put openToskSql() and closeToskSql() around their
// reads.
int readStoreInt(const std::string& key) {
    return SavedKeys::storedInt(Global::getInstance()->searchDataFromTable(key));
}

// Saved progress of the key/value store, as one grant.
void writeStore(std::initializer_list<std::pair<const char*, int>> values) {
    SaveGrant grant;
    for (const auto& kv : values) grant.setData(kv.first, kv.second);
    // A failed write is only logged, and later reads of the streak go on from the value still
    // stored.
    if (!grant.commit()) ENGINE_LOG_WARN("MeiRiLayer: the streak was not saved");
}

void resetStreak() {
    writeStore({{"continue", 0}});
}

int readStreak() {
    Global* global = Global::getInstance();
    global->openToskSql();
    const int value = readStoreInt("continue");
    global->closeToskSql();
    return value;
}

// Whether the last claim fell on its month's last day, as the streak counts
// it: the 28th and the 29th both end February, in every year.
bool claimedOnMonthEnd(int month, int day) {
    switch (month) {
        case 2:
            return day > 27;
        case 4:
        case 6:
        case 9:
        case 11:
            return day > 29;
        default:
            return day > 30;
    }
}

engine::MenuItemSprite* makeItem(const std::string& file, const engine::MenuCallback& callback) {
    return engine::MenuItemSprite::create(engine::Sprite::create(file), engine::Sprite::create(file),
                                          engine::Sprite::create(file), callback);
}

}  // namespace

int MeiRiLayer::rewardDayAfter(int lastClaimed) {
    // Any stored streak, however large or negative, offers a day of the table.
    return std::min(std::max(lastClaimed, 0), kLastRewardDay - 1) + 1;
}

MeiRiLayer::~MeiRiLayer() = default;

bool MeiRiLayer::init() {
    if (!Layer::init()) return false;
    const std::tm now = engine::Clock::localTime();
    // tm_year counts from 1900 and tm_mon from 0, so both are shifted to calendar values before
    // they are compared and stored.
    const int year = now.tm_year + 1900;
    const int month = now.tm_mon + 1;
    const int day = now.tm_mday;

    Global* global = Global::getInstance();
    global->openToskSql();
    const int lastYear = readStoreInt("yearMr");
    const int lastMonth = readStoreInt("monthMr");
    const int lastDay = readStoreInt("dayMr");
    global->closeToskSql();

    // A zero in any part counts as no earlier claim: the date checks are skipped and the popup is
    // shown.
    if (lastYear != 0 && lastMonth != 0 && lastDay != 0) {
        // The stored date lies ahead of the clock. The streak goes back to 0 and no reward is
        // offered; the same holds for an earlier month or day below.
        if (year < lastYear) {
            resetStreak();
            dismiss();
            return true;
        }
        if (year > lastYear && month != 1 && day != 1) resetStreak();
        // Within one year, a later month keeps the streak if today is the 1st or the last claim
        // fell on a month's end. A claim on 20 March followed by a visit on 5 April starts again.
        if (year == lastYear && month > lastMonth && day != 1 && !claimedOnMonthEnd(lastMonth, lastDay)) resetStreak();
        if (year == lastYear && month < lastMonth) {
            resetStreak();
            dismiss();
            return true;
        }
        if (year == lastYear && month == lastMonth) {
            if (day < lastDay) {
                resetStreak();
                dismiss();
                return true;
            }
            // Already claimed today: the streak stays and no popup is built.
            if (day == lastDay) {
                dismiss();
                return true;
            }
            // With a last claim on the 10th, the 11th gives 10 > 10 and keeps the streak, while
            // the 12th gives 11 > 10 and resets it.
            if (day - 1 > lastDay) resetStreak();  // (no overflow for any stored day)
            writeStore({{"GameTiLi", kStaminaRefill}});
        }
    }

    // The streak is read here, after the checks, so that a reset above already counts.
    buildPopup(rewardDayAfter(readStreak()));
    global->dealSoundEffect(kSoundPopupOpen, kPlay, false, 0);
    return true;
}

// Unlocks the title and empties the layer but does not remove it. init() still returns true on
// these paths, so the layer stays on the title with nothing in it.
void MeiRiLayer::dismiss() {
    _setMainMenuTouchtrue();
    removeAllChildren();
}

// The day passed in is not used; menuSpriteCallback() works it out again from the streak at the
// moment of the claim.
void MeiRiLayer::buildPopup(int) {
    addChild(engine::LayerColor::create(engine::Color4B(0, 0, 0, 200)));

    engine::Sprite* background = engine::Sprite::create("MainUI/meiri/mrjl_bj.png");
    background->setPosition(engine::Vec2(242.5f, 430));
    addChild(background);

    engine::Armature* stars = engine::Armature::create("xx_mrjl_xint");
    stars->setPosition(engine::Vec2(244.5f, 391));
    stars->getAnimation()->playWithIndex(0);
    addChild(stars);

    auto callback = [this](engine::Ref* sender) { menuSpriteCallback(sender); };
    claimItem = makeItem("MainUI/meiri/mianfeilingqu_xx.png", callback);
    engine::Menu* claimMenu = engine::Menu::create(claimItem);
    claimMenu->setPosition(engine::Vec2(240, 100));
    addChild(claimMenu);

    closeItem = makeItem("MainUI/zhuanpanchoujiang_033.png", callback);
    // Present from the start but at scale 0, so it cannot be seen or hit until grantDailyReward()
    // grows it. Its menu's z of 1000 puts it over the congratulation at 999 and under the prize
    // picture.
    closeItem->setScale(0);
    engine::Menu* closeMenu = engine::Menu::create(closeItem);
    closeMenu->setPosition(engine::Vec2(240, 239));
    addChild(closeMenu, 1000);
    closeShown = false;

    // Two quick squeezes, then a rest, for as long as the popup lives.
    claimItem->runAction(engine::RepeatForever::create(engine::Sequence::create(
        engine::DelayTime::create(0.68f), engine::ScaleTo::create(0.08f, 0.9f), engine::ScaleTo::create(0.08f, 1.1f),
        engine::ScaleTo::create(0.06f, 1.0f), engine::DelayTime::create(0.01f), engine::ScaleTo::create(0.08f, 0.9f),
        engine::ScaleTo::create(0.08f, 1.1f), engine::ScaleTo::create(0.06f, 1.0f), engine::DelayTime::create(0.66f))));

    // The key must match the one in _setMainMenuTouchtrue(), or the lock would never be lifted.
    schedule([this](float dt) { _update(dt); }, "MeiRiLayer::_update");
}

// Runs on each frame, so a title that is switched on again while the popup is up is locked once
// more.
void MeiRiLayer::_update(float) {
    MainScene* title = Global::getInstance()->mainScene;
    if (!title) return;
    title->touchEnabled = false;
    if (title->startItem) title->startItem->setEnabled(false);
}

void MeiRiLayer::_setMainMenuTouchtrue() {
    // Has to come before the unlocking, or the next frame would lock the title again. It also runs
    // when no title is registered.
    unschedule("MeiRiLayer::_update");
    MainScene* title = Global::getInstance()->mainScene;
    if (!title) return;
    title->touchEnabled = true;
    if (title->startItem) title->startItem->setEnabled(true);
}

void MeiRiLayer::menuSpriteCallback(engine::Ref* sender) {
    Global* global = Global::getInstance();
    if (sender == claimItem && claimItem) {
        // One claim per popup: the item is disabled at the end of this branch, and closeShown
        // covers the time after the prize.
        if (closeShown || !claimItem->isEnabled()) return;
        global->dealSoundEffect(kSoundClick, kPlay, false, 0);
        // Fixed once and captured by the action, so the stamp and the prize are for the same day.
        // The result is always 1 to 7, which keeps the array index within bounds.
        const int day = rewardDayAfter(readStreak());
        engine::Sprite* stamp = engine::Sprite::create("MainUI/meiri/yilingqu_bz.png");
        stamp->setPosition(kStampPositions[day - 1]);
        stamp->setScale(3.68f);
        addChild(stamp);
        // The grant runs 0.168 + 0.6 = 0.768 seconds after the tap. Nothing is stored before that,
        // so a popup torn down earlier leaves the day unclaimed.
        stamp->runAction(engine::Sequence::create(engine::ScaleTo::create(0.168f, 1.0f),
                                                  engine::DelayTime::create(0.6f),
                                                  engine::CallFunc::create([this, day] { grantDailyReward(day); })));
        claimItem->setEnabled(false);
    } else if (sender == closeItem && closeItem) {
        global->dealSoundEffect(kSoundClick, kPlay, false, 0);
        // Removal drops the parent's reference, which may be the last one. The extra reference
        // keeps the layer alive for the calls below, and autorelease() gives it back later instead
        // of in the middle of this callback.
        retain();
        removeFromParent(true);
        global->dealSoundEffect(kSoundPopupClose, kPlay, false, 0);
        closeShown = false;
        _setMainMenuTouchtrue();
        autorelease();
    }
}

void MeiRiLayer::grantDailyReward(int day) {
    // Keeps the picture name and the prize choice within days 1 to 7 for any caller.
    day = std::min(std::max(day, 1), kLastRewardDay);
    Global* global = Global::getInstance();
    global->dealSoundEffect(kSoundRewardShown, kPlay, false, 0);
    // Added at the default z after the popup's own parts, so it darkens them while the pieces with
    // a higher z stay bright.
    addChild(engine::LayerColor::create(engine::Color4B(0, 0, 0, 200)));

    engine::Armature* congratulation = engine::Armature::create("gongxihuode_xin_01");
    congratulation->setPosition(engine::Vec2(240, 460));
    // The opening movement hands over to movement 1 when it completes. The name check keeps the
    // end of any other movement from starting it again.
    congratulation->getAnimation()->setMovementEventCallFunc(
        [](engine::Armature* armature, engine::MovementEventType type, const std::string& name) {
            if (type == engine::MovementEventType::COMPLETE && name == "Animation1")
                armature->getAnimation()->playWithIndex(1);
        });
    congratulation->getAnimation()->playWithIndex(0);
    addChild(congratulation, 999);

    char picture[64];
    // Day 3 gives the ending 03.png; the whole path is 39 characters and fits the buffer.
    std::snprintf(picture, sizeof picture, "MainUI/meiri/meirijiangli_tanchu_%02d.png", day);
    engine::Sprite* prize = engine::Sprite::create(picture);
    prize->setPosition(engine::Vec2(240, 430));
    prize->setScale(0);
    addChild(prize, 9999999);
    prize->runAction(engine::Sequence::create(
        engine::DelayTime::create(0.02f), engine::EaseElasticOut::create(engine::ScaleTo::create(0.2f, 0.88f), 0.1f)));

    // The close button is fully grown after 0.04 + 0.2 = 0.24 seconds, and closeShown turns true
    // only then.
    if (closeItem) {
        closeItem->runAction(engine::Sequence::create(
            engine::DelayTime::create(0.04f), engine::EaseElasticOut::create(engine::ScaleTo::create(0.2f, 1.0f), 0.1f),
            engine::CallFunc::create([this] { closeShown = true; })));
    }

    // The prize, the streak and the date of the claim in one grant: given
    // whole or not at all, whenever the game stops.
    SaveGrant grant;
    // The add calls raise an amount already held, while the set calls write a fixed 1 and can be
    // repeated without effect. When day 7 comes round again, the unlock stays 1 and each of the
    // three kinds gains another 5.
    switch (day) {
        case 1:
            grant.addData(SavedKeys::Game_HongBaoNum, 3);
            break;
        case 2:
            grant.setPreference(SavedKeys::formatKey(SavedKeys::JieSuo, 2), 1);
            break;
        case 3:
            grant.addPreference(SavedKeys::Game_JinBiNum, 5000);
            break;
        case 4:
            grant.addPreference(SavedKeys::Game_ZuanShiNum, 100);
            break;
        case 5:
            grant.addPreference(SavedKeys::Game_ZuanShiNum, 200);
            break;
        case 6:
            grant.setData(SavedKeys::formatKey(SavedKeys::CW_JieSuo, 2), 1);
            break;
        default:
            grant.setPreference(SavedKeys::formatKey(SavedKeys::JieSuo, 6), 1);
            for (int kind = 1; kind <= 3; ++kind)
                grant.addPreference(SavedKeys::formatKey(SavedKeys::Game_DaZhao, kind), 5);
            break;
    }
    // The clock is read again instead of reusing the date from init(), so a popup opened before
    // midnight and claimed after it is stored under the new day.
    const std::tm now = engine::Clock::localTime();
    grant.setData(SavedKeys::Continue, day)
        .setData(SavedKeys::YearMr, now.tm_year + 1900)
        .setData(SavedKeys::MonthMr, now.tm_mon + 1)
        .setData(SavedKeys::DayMr, now.tm_mday);
    // A grant that could not be stored has been logged; the next title offers
    // the same day again.
    grant.commit();
}
