/*
 * Shows the popup that stands between choosing a level and fighting it, with the level's missions,
 * best stars, recommended power and the stamina a battle costs. Game_GuanKa must hold the chosen
 * level before init() runs, because the missions, stars, number and power are looked up from it.
 * The mission pictures are gathered first, and then showConditionTextSpr() steps through them and
 * ends with the power comparison. A start goes through GuanKaJianJie_GoToGame(), _TiLiXiaoHao()
 * and consumeStaminaAndStartBattle(): stamina is checked on the tap but spent only after the
 * battery animation. The level-up, start, plus and close controls all obey inputEnabled, which is
 * off during that animation.
 */
#include "menus/levelflow/ZhanQianLayer.h"

#include <algorithm>
#include <string>

#include "LoadingScene.h"
#include "PX_uiLayer/CommonFile.h"
#include "PX_uiLayer/SaveGrant.h"
#include "PX_uiLayer/SavedKeys.h"
#include "PX_uiLayer/ScreenGlobals.h"
#include "PX_uiLayer/SoundIds.h"
#include "PX_uiLayer/UiHelpers.h"
#include "actions/Actions.h"
#include "menus/levelflow/LevelMissions.h"
#include "menus/levelflow/NewBuChongTiLiLayer.h"
#include "menus/levelflow/XuanGuanLayer.h"
#include "menus/progression/HeroStatTables.h"
#include "menus/progression/ShengJiLayer.h"
#include "menus/title/JiaoXueLayer.h"
#include "menus/title/PopupLook.h"
#include "scene/Menu.h"
#include "storage/UserDefault.h"

// clang-format off
const int RecommendFighting[50] = {
    1200, 1410, 1620, 1830, 2040, 2250, 2460, 2670, 2720, 2830,
    2940, 3050, 3160, 3270, 3380, 3490, 3600, 3670, 3745, 3820,
    3895, 3970, 4045, 4120, 4195, 4280, 4374, 4468, 4562, 4656,
    4750, 4844, 4938, 5108, 5258, 5408, 5558, 5708, 5858, 6008,
    6157, 6282, 6407, 6532, 6657, 6782, 6907, 7032, 7157, 7282,
};
// clang-format on

namespace {

// Used both for the check on the start tap and for the later deduction, so the two cannot
// disagree.
constexpr int kBattleCost = 6;
constexpr int kLastChapter = 10;
constexpr int kLevelsPerChapter = 5;
constexpr int kLevelsWithPower = 50;
constexpr int kCloseTag = 1;

// The three tables below are in popupPanel's own coordinates, so their entries move and scale with
// the panel as it pops in.
const char* const kDropsFolder = "MainUI/zhanqian_shengli_shibai/";
const engine::Vec2 kStarPositions[3] = {{-83, 211}, {13, 236}, {107, 208}};
const float kStarRotations[3] = {-13, 0, 13};
const float kMissionLineY[kMissionsPerLevel] = {14, -21, -54};

// The tutorial steps this popup hosts: the saved progress at which the step
// is next, the overlay's step type, and the progress written.
struct TutorialStep {
    int progress;
    int overlayType;
    int next;
};
// No two rows share a progress value, so at most one step can match. With a saved progress of 12,
// overlay type 14 is shown and 13 is written.
const TutorialStep kTutorialSteps[] = {{4, 6, 5}, {12, 14, 13}, {16, 17, 17}};

// Opens and closes the store around a single read, so callers need no setup. A caller that holds
// the store open itself would find it closed after this returns.
int readStoreInt(const std::string& key) {
    Global* global = Global::getInstance();
    global->openToskSql();
    const int value = SavedKeys::storedInt(global->searchDataFromTable(key));
    global->closeToskSql();
    return value;
}

std::string dropsImage(const char* name) {
    return std::string(kDropsFolder) + name;
}

// The level select's flag that keeps its own touches off under the popup.
void clearLevelSelectPopupFlag() {
    // The popup can be up without a registered level select, in which case there is no flag to
    // clear.
    if (XuanGuanLayer* levelSelect = Global::getInstance()->xuanGuanLayer) levelSelect->popupOpen = false;
}

// Five levels to a chapter; everything above level 45 is the last chapter.
int chapterOfLevel(int level) {
    // Level 45 gives 44 / 5 + 1 = 9 and level 46 gives 45 / 5 + 1 = 10. The inner max turns a
    // stored 0 or negative level into chapter 1, and the outer min keeps level 51, which would
    // give 11, at 10.
    return std::min((std::max(level, 1) - 1) / kLevelsPerChapter + 1, kLastChapter);
}

// Left edge of the mission pictures in the panel. A few levels are shifted individually: level 10
// starts at -37 and level 11 at -62, while level 12 takes the usual -60.
float missionLineX(int level) {
    switch (level) {
        case 10:
        case 25:
            return -37;
        case 11:
        case 13:
        case 26:
            return -62;
        default:
            return -60;
    }
}

}  // namespace

// Undoes the registration made in init(), so the registry is not left pointing at a destroyed
// popup. It also runs when init() failed before registering.
ZhanQianLayer::~ZhanQianLayer() {
    Global::unregisterScreen(Global::getInstance()->zhanQianLayer, this);
}

// Registration comes right after the base init, before any child is built. The order of the steps
// further down matters, since later ones use the panel, labels and lists that earlier ones create.
bool ZhanQianLayer::init() {
    if (!Layer::init()) return false;
    Global* global = Global::getInstance();
    Global::registerScreen(global->zhanQianLayer, this);
    global->dealSoundEffect(kSoundPopupOpen, kPlay, false, 0);

    // The chapter follows the highest unlocked level, not the level being opened. With level 12
    // unlocked, opening level 3 still sets Game_ZhangJie to 11 / 5 + 1 = 3.
    Game_ZhangJie = chapterOfLevel(readStoreInt(SavedKeys::LevelUnlock));

    // Has to come first: the stamina, missions, stars, level number and close button are all added
    // to the popupPanel it creates.
    addPanel();
    addStamina();
    // The reveal index and the picture list belong together: both are reset before
    // addMissionLines() fills the list, and showBtn() then starts the reveal from index 0.
    revealIndex = 0;
    missionSprites.clear();
    addMissionLines();
    addStars();
    showBtn();
    addDropsPlate();
    popup_look::listenToTouches(this, true, &ZhanQianLayer::onTouchBegan);
    schedule(schedule_selector(ZhanQianLayer::update_tili));

    // Set last, so the controls respond only once everything they touch exists.
    inputEnabled = true;
    return true;
}

// The dim layer, the power warning and the popping panel with its level-up
// and start buttons.
void ZhanQianLayer::addPanel() {
    engine::LayerColor* dim = engine::LayerColor::create(engine::Color4B(0, 0, 0, 200));
    dim->setPosition(engine::Vec2::ZERO);
    addChild(dim, 0);

    // Made before anything can look at it: for a level without missions the
    // power comparison runs inside this init.
    powerWarning = engine::Armature::create("zhanlibuzu_tishi");
    powerWarning->setPosition(engine::Vec2(240, 750));
    powerWarning->getAnimation()->playWithIndex(0);
    powerWarning->setVisible(false);
    addChild(powerWarning, 0);

    popupPanel = engine::Armature::create("zhanqian_shengli_shibai0");
    popupPanel->setPosition(engine::Vec2(230, 425));
    popupPanel->getAnimation()->play("kaishi_01");
    addChild(popupPanel, 1);
    // Starts at scale 0 and springs to full size in 0.6 s. The tutorial check hangs on the end of
    // this sequence, so an overlay is added only after the panel has settled.
    popupPanel->setScale(0.0f);
    popupPanel->runAction(
        engine::Sequence::create(engine::EaseElasticOut::create(engine::ScaleTo::create(0.6f, 1.0f), 0.3f),
                                 engine::CallFunc::create([this] { advanceTutorialBeforeBattle(); })));

    // This and the start button are plain sprites, not menu items; onTouchBegan() tests their
    // rectangles itself.
    levelUpButton = engine::Sprite::create(dropsImage("zhanqian_guankadiaoluo_04.png"));
    levelUpButton->setPosition(engine::Vec2(-102, -233));
    popupPanel->addChild(levelUpButton, 999);
    startButton = engine::Sprite::create(dropsImage("zhanqian_guankadiaoluo_03.png"));
    startButton->setPosition(engine::Vec2(114, -232));
    popupPanel->addChild(startButton, 999);
}

// The stamina's plus button, count and refill countdown.
void ZhanQianLayer::addStamina() {
    const char* plusImage = "MainUI/TiLi/nengyuan_jiahao.png";
    engine::Sprite* plusPressed = engine::Sprite::create(plusImage);
    plusPressed->setScale(0.98f);
    staminaPlusItem = engine::MenuItemSprite::create(engine::Sprite::create(plusImage), plusPressed,
                                                     engine::Sprite::create(plusImage),
                                                     [this](engine::Ref* sender) { menuCloseCallback(sender); });
    staminaPlusItem->setPosition(engine::Vec2::ZERO);
    engine::Menu* plusMenu = engine::Menu::create(staminaPlusItem);
    plusMenu->setPosition(engine::Vec2(75, 137));
    popupPanel->addChild(plusMenu, 9);

    // Stamina at or above this counts as full: the countdown is hidden and the plus button shows a
    // tip instead of the refill popup.
    staminaCap = 120;
    stamina = readStoreInt(SavedKeys::GameTiLi);
    staminaLabel = createIntAtlas(stamina, "MainUI/TiLi/zhanqian_NO_001.png", 14, 17, -12, 137, 0.5f, 0.5f);
    // The 5 and the 12 are only starting text; the _TiLiGengXin() call at the end of this method
    // overwrites them before the popup is shown.
    minutesLabel = createIntAtlas(5, "MainUI/TiLi/daojishi_NO.png", 10, 12, 20, 137, 0.5f, 0.5f);
    secondsLabel = createIntAtlas(12, "MainUI/TiLi/daojishi_NO.png", 10, 12, 45, 137, 0.5f, 0.5f);
    countdownColon = engine::Sprite::create("MainUI/TiLi/daojishi_NO001.png");
    countdownColon->setPosition(engine::Vec2(30.5f, 137));
    popupPanel->addChild(staminaLabel, 999);
    popupPanel->addChild(minutesLabel, 999);
    popupPanel->addChild(secondsLabel, 999);
    popupPanel->addChild(countdownColon, 999);

    // Must stay after the three labels and the colon are created, because it uses all four without
    // a null check.
    _TiLiGengXin();
}

// The level's best stars, shown when the stored count is 1 to 3.
void ZhanQianLayer::addStars() {
    for (int i = 0; i < 3; ++i) {
        starSprites[i] = engine::Sprite::create("MainUI/xxxx.png");
        starSprites[i]->setPosition(kStarPositions[i]);
        starSprites[i]->setRotation(kStarRotations[i]);
        starSprites[i]->setVisible(false);
        popupPanel->addChild(starSprites[i], 999);
    }
    // The count is saved per level under a key built from the level number. A stored 2 shows the
    // left and middle stars; 0, or anything above 3, leaves all three hidden.
    const int stars = readStoreInt(SavedKeys::formatKey(SavedKeys::XingUnlock, Game_GuanKa));
    if (stars >= 1 && stars <= 3) {
        for (int i = 0; i < stars; ++i) starSprites[i]->setVisible(true);
    }
}

// The plate of the level's drops, rising in after 0.3 s with its light
// flickering.
void ZhanQianLayer::addDropsPlate() {
    // Starts at y -242 and ends at 58 after the 300 rise. At z 0 it stays behind the panel, which
    // is at z 1.
    engine::Sprite* plate = engine::Sprite::create(dropsImage("zhanqian_guankadiaoluo_01.png"));
    plate->setPosition(engine::Vec2(240, -242));
    addChild(plate, 0);
    engine::Sprite* plateLight = engine::Sprite::create(dropsImage("zhanqian_guankadiaoluo_02.png"));
    plateLight->setPosition(engine::Vec2(189, 58));
    plate->addChild(plateLight);
    plateLight->runAction(engine::RepeatForever::create(
        engine::Sequence::create(engine::FadeOut::create(0.001f), engine::DelayTime::create(0.05f),
                                 engine::FadeIn::create(0.001f), engine::DelayTime::create(0.2f))));
    plate->runAction(engine::Sequence::create(
        engine::DelayTime::create(0.3f),
        engine::EaseElasticOut::create(engine::MoveBy::create(0.6f, engine::Vec2(0, 300)), 0.3f)));
}

// Adds one picture per mission and records it in missionSprites for the reveal. A level without
// missions leaves the list empty, so the reveal goes straight to the power comparison.
void ZhanQianLayer::addMissionLines() {
    const MissionLine* lines = LevelMissions::forLevel(Game_GuanKa);
    if (!lines) return;
    const float x = missionLineX(Game_GuanKa);
    for (int i = 0; i < kMissionsPerLevel; ++i) {
        const MissionLine& line = lines[i];
        engine::Sprite* picture = engine::Sprite::create(LevelMissions::pictureFor(line.missionKind));
        missionSprites.push_back(picture);
        // Anchored at the middle of the left edge, so pictures of different widths line up on the
        // same x.
        picture->setAnchorPoint(engine::Vec2(0, 0.5f));
        picture->setPosition(engine::Vec2(x, kMissionLineY[i]));
        popupPanel->addChild(picture, static_cast<int>(popupPanel->getChildrenCount()) + 1);
        // The number is a child of its picture, placed in the picture's coordinates: x depends on
        // the mission kind and the picture's width, y is half its height. A mission whose number
        // is 0 or less shows the picture alone.
        if (line.number > 0) {
            const engine::Size size = picture->getContentSize();
            engine::LabelAtlas* number =
                createIntAtlas(line.number, "MainUI/zanqianrenwu_NO.png", 12, 16,
                               static_cast<int>(LevelMissions::numberX(line.missionKind, size.width)),
                               static_cast<int>(size.height / 2), 0.0f, 0.5f);
            picture->addChild(number);
        }
    }
}

void ZhanQianLayer::update_tili(float) {
    _TiLiGengXin();
}

// Brings the stamina display in line with the store and with the countdown held in Global. It is
// scheduled without an interval as well as called directly, so stamina changed elsewhere, such as
// by a refill, shows up without the popup being told.
void ZhanQianLayer::_TiLiGengXin() {
    Global* global = Global::getInstance();
    setIntString(minutesLabel, global->staminaMinutes, 0);
    setIntString(secondsLabel, global->staminaSeconds, 1);
    stamina = readStoreInt(SavedKeys::GameTiLi);
    // The label is set before the clamp below, so it shows the stored amount: with 130 saved it
    // reads 130 while the member becomes 120.
    setIntString(staminaLabel, stamina, 0);
    const bool counting = stamina < staminaCap;
    if (!counting) stamina = staminaCap;
    minutesLabel->setVisible(counting);
    secondsLabel->setVisible(counting);
    countdownColon->setVisible(counting);
    // With the countdown hidden, the count moves from x -12 to 13 to sit in the middle of the
    // freed space.
    staminaLabel->setPosition(counting ? engine::Vec2(-12, 137) : engine::Vec2(13, 137));
}

// Starts the mission reveal, then adds the level number and the close button.
void ZhanQianLayer::showBtn() {
    showConditionTextSpr();

    char text[16];
    std::snprintf(text, sizeof text, "%d", Game_GuanKa);
    levelLabel = engine::LabelAtlas::create(text, "MainUI/xuanguanka_shuzi_NO.png", 33, 43, '0');
    levelLabel->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    // One digit is drawn at full size; longer numbers are scaled to 0.68 to fit the same spot.
    // Level 7 sits at x 12, level 15 at 9 and level 20 at 11.
    if (Game_GuanKa < 10) {
        levelLabel->setPosition(engine::Vec2(12, 71));
    } else {
        levelLabel->setPosition(Game_GuanKa < 20 ? engine::Vec2(9, 73) : engine::Vec2(11, 73));
        levelLabel->setScale(0.68f);
    }
    popupPanel->addChild(levelLabel, 28);

    const char* closeImage = "MainUI/closeBtn.png";
    engine::Sprite* closePressed = engine::Sprite::create(closeImage);
    closePressed->setColor(popup_look::kPressedGrey);
    closePressed->setScale(0.98f);
    closeItem = engine::MenuItemSprite::create(engine::Sprite::create(closeImage), closePressed,
                                               engine::Sprite::create(closeImage),
                                               [this](engine::Ref* sender) { buttonTouchCallBack(sender); });
    // buttonTouchCallBack() recognises the close button by this tag and ignores any sender without
    // it.
    closeItem->setTag(kCloseTag);
    closeItem->setPosition(engine::Vec2(184, 176));
    engine::Menu* closeMenu = engine::Menu::create(closeItem);
    closeMenu->setPosition(engine::Vec2::ZERO);
    popupPanel->addChild(closeMenu, static_cast<int>(popupPanel->getChildrenCount()) + 1);
}

// Calls itself once per mission picture through the action's callback, then does the power part on
// the call after the last one. With three pictures, calls one to three advance revealIndex from 0
// to 3 and the fourth adds the power label.
void ZhanQianLayer::showConditionTextSpr() {
    if (revealIndex < static_cast<int>(missionSprites.size())) {
        // The pictures are opaque already: this only waits a frame per line.
        missionSprites[revealIndex]->runAction(engine::Sequence::create(
            engine::FadeIn::create(1e-25f), engine::CallFunc::create([this] { showConditionTextSpr(); })));
        ++revealIndex;
        return;
    }

    // Only levels 1 to 50 have a recommended power; any other level shows
    // neither the power nor the warning.
    if (Game_GuanKa < 1 || Game_GuanKa > kLevelsWithPower) return;
    // Power is computed for the selected character, RenWu_ID, from the level saved under that
    // character's own key.
    const int heroPower = HeroStats::combatPower(
        RenWu_ID, HeroStats::readLevel(readStoreInt(SavedKeys::formatKey(SavedKeys::LevelNum, RenWu_ID))));
    // The table is 0-based, so level 12 reads entry 11, which is 3050. A hero at 3100 then gets a
    // green figure, one at 3000 a red figure plus the warning, and one at exactly 3050 a white
    // figure.
    const int recommended = RecommendFighting[Game_GuanKa - 1];

    powerLabel = createIntAtlas(recommended, "MainUI/fenshu_zhanli_NO.png", 24, 31, 0, 0, 0.5f, 0.5f);
    powerLabel->setPosition(engine::Vec2(60, -102.8f));
    popupPanel->addChild(powerLabel, static_cast<int>(popupPanel->getChildrenCount()) + 1);
    powerLabel->runAction(engine::RepeatForever::create(engine::Sequence::create(
        engine::ScaleTo::create(0.25f, 1.0f), engine::ScaleTo::create(0.25f, 0.88f),
        engine::ScaleTo::create(0.25f, 1.0f), engine::ScaleTo::create(0.25f, 0.88f), engine::DelayTime::create(0.3f))));

    if (heroPower > recommended) {
        powerLabel->setColor(engine::Color3B(0, 255, 0));
        powerWarning->setVisible(false);
        ENGINE_LOG_INFO("____________________ZhanLi_______ChongZu");
    } else if (heroPower < recommended) {
        powerLabel->setColor(engine::Color3B(255, 0, 0));
        powerWarning->setVisible(true);
        ENGINE_LOG_INFO("____________________ZhanLi_______BuZu");
    } else {
        powerLabel->setColor(engine::Color3B(255, 255, 255));
        powerWarning->setVisible(false);
        ENGINE_LOG_INFO("____________________ZhanLi_______ChabuDuo");
    }
}

// Runs once, when the panel has finished popping in. The next progress is written as soon as the
// overlay is added, not when the player completes the step.
void ZhanQianLayer::advanceTutorialBeforeBattle() {
    const int progress = readStoreInt(SavedKeys::GameZhiYin);
    for (const TutorialStep& step : kTutorialSteps) {
        if (step.progress != progress) continue;
        // The type is a global, set before create() so that it is in place while the overlay is
        // being built.
        JiaoXueLayer_type = step.overlayType;
        addChild(JiaoXueLayer::create(), 999999);
        if (!SaveGrant().setData(SavedKeys::GameZhiYin, step.next).commit())
            ENGINE_LOG_WARN("ZhanQianLayer: the tutorial step was not saved");
        break;
    }
}

// Both tests use a point relative to the button's anchor, against a rectangle centred on it. The
// method returns true for every touch, including those that hit neither button.
bool ZhanQianLayer::onTouchBegan(engine::Touch* touch, engine::Event*) {
    Global* global = Global::getInstance();
    if (inputEnabled &&
        centredTextureRect(levelUpButton).containsPoint(levelUpButton->convertTouchToNodeSpaceAR(touch))) {
        global->dealSoundEffect(kSoundClick, kPlay, false, 0);
        // Level-up stays locked while this flag is 0, which is also the default when it was never
        // saved; the tap then only shows a tip.
        if (engine::UserDefault::getInstance()->getIntegerForKey(SavedKeys::ShengJiGongNengJieSuo, 0) != 0) {
            // The level-up screen returns to the level select.
            MainMenu_music_type = 0;
            ShengJiLayer_type = 2;
            engine::Director::getInstance()->replaceScene(ShengJiLayer::createScene());
        } else {
            showDriftingTip("MainUI/dierguanjiesuo.png", 9999, 0.2f, 0.8f);
        }
    }
    if (inputEnabled && centredTextureRect(startButton).containsPoint(startButton->convertTouchToNodeSpaceAR(touch))) {
        global->dealSoundEffect(kSoundClick, kPlay, false, 0);
        GuanKaJianJie_GoToGame();
    }
    return true;
}

// Decides between battle and refill from a fresh read of the store. Nothing is deducted here.
void ZhanQianLayer::GuanKaJianJie_GoToGame() {
    ENGINE_LOG_INFO("GoToGame");
    clearLevelSelectPopupFlag();
    stamina = readStoreInt(SavedKeys::GameTiLi);
    // Exactly 6 is enough to start; 5 opens the refill popup.
    if (stamina > kBattleCost - 1) {
        _TiLiXiaoHao();
    } else {
        openRefill();
    }
}

void ZhanQianLayer::_TiLiXiaoHao() {
    // Blocks input for the roughly 0.95 s of the animation. Otherwise a second tap could start a
    // second spend, or the close button could remove the popup before the final callback runs.
    inputEnabled = false;
    Global::getInstance()->dealSoundEffect(kSoundDiamondFlies, kPlay, false, 0);
    engine::Sprite* battery = engine::Sprite::create("MainUI/zhanqiaqndianchi.png");
    battery->setPosition(engine::Vec2(175, 568));
    battery->setScale(0.0f);
    addChild(battery, 999999999);
    battery->runAction(engine::Sequence::create(
        engine::EaseElasticOut::create(engine::ScaleTo::create(0.3f, 1.0f), 0.15f),
        engine::MoveTo::create(0.35f, engine::Vec2(284, 204.5f)), engine::CallFunc::create([] {
            Global::getInstance()->dealSoundEffect(kSoundDiamondCredited, kPlay, false, 0);
        }),
        engine::Spawn::create(engine::ScaleTo::create(0.3f, 3.0f), engine::FadeTo::create(0.3f, 0)),
        engine::CallFunc::create([this] { consumeStaminaAndStartBattle(); })));
}

// The last step of the battery animation. Stamina is read again because time has passed since the
// check on the tap: 8 leaves 2, and a value that has meanwhile dropped to 4 leaves 0.
void ZhanQianLayer::consumeStaminaAndStartBattle() {
    Global* global = Global::getInstance();
    // The spend, from the stamina as it is now, never below 0.
    const int held = std::max(readStoreInt(SavedKeys::GameTiLi), 0);
    if (!SaveGrant().setData(SavedKeys::GameTiLi, std::max(held - kBattleCost, 0)).commit())
        ENGINE_LOG_WARN("ZhanQianLayer: the stamina spent was not saved");
    _TiLiGengXin();
    // Set before the loading scene is created, so that the scene finds it in place.
    global->loadForBattle = 1;
    engine::Director::getInstance()->replaceScene(LoadingScene::createScene());
    inputEnabled = true;
}

// Despite its name, this serves the stamina plus button and ignores every other sender.
void ZhanQianLayer::menuCloseCallback(engine::Ref* sender) {
    if (sender != staminaPlusItem || !inputEnabled) return;
    Global::getInstance()->dealSoundEffect(kSoundStaminaPlus, kPlay, false, 0);
    stamina = readStoreInt(SavedKeys::GameTiLi);
    if (stamina < staminaCap) {
        openRefill();
    } else {
        showDriftingTip("MainUI/TiLi/tips_tiliman.png", 99999999, 0.66f, 1.6f);
    }
}

void ZhanQianLayer::buttonTouchCallBack(engine::Ref* sender) {
    engine::Node* node = dynamic_cast<engine::Node*>(sender);
    if (!node || node->getTag() != kCloseTag || !inputEnabled) return;
    Global::getInstance()->dealSoundEffect(kSoundPopupClose, kPlay, false, 0);
    // The panel swells briefly and shrinks to nothing in 0.14 s, and only then is the whole layer
    // removed. The level select's flag is cleared right away, without waiting for that.
    popupPanel->runAction(engine::Sequence::create(engine::ScaleTo::create(0.08f, 1.2f),
                                                   engine::ScaleTo::create(0.06f, 0.0f),
                                                   engine::CallFunc::create([this] { removeFromParent(true); })));
    clearLevelSelectPopupFlag();
}

// If the refill popup cannot be created, nothing is added and this popup carries on as before.
void ZhanQianLayer::openRefill() {
    if (NewBuChongTiLiLayer* refill = NewBuChongTiLiLayer::create()) addChild(refill, 99999);
}

// The tip pops in within 0.15 s, holds for `pause`, then climbs 260 while fading over `rise` and
// removes itself, so no caller has to keep or free it. The locked level-up tip, with 0.2 and 0.8,
// lasts 1.15 s in all.
void ZhanQianLayer::showDriftingTip(const char* image, int z, float pause, float rise) {
    engine::Sprite* tip = engine::Sprite::create(image);
    tip->setPosition(engine::Vec2(240, 400));
    tip->setScale(0.0f);
    addChild(tip, z);
    tip->runAction(engine::Sequence::create(
        engine::EaseElasticOut::create(engine::ScaleTo::create(0.15f, 1.0f), 0.3f), engine::DelayTime::create(pause),
        engine::Spawn::create(engine::MoveBy::create(rise, engine::Vec2(0, 260)), engine::FadeTo::create(rise, 36)),
        engine::RemoveSelf::create(true)));
}
