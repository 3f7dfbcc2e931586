/*
 * Runs the hero select screen: six heroes stand in a row, RenWu_ID names the one in front, and the
 * arrows or a swipe slide the row. init builds the nodes and records how far each one slides in;
 * startEntrance plays those moves, and close_Menu plays them backwards before
 * navigateAfterCloseMenu replaces the scene. _update reads the unlock, level and star grade again
 * every frame and sets the buttons to match, so a change to the stores or to RenWu_ID shows
 * without a call. Input is gated by touchEnabled, buttonCooldown, slideDone and leaving together.
 */
#include "menus/title/XuanMurraLayer.h"

#include <algorithm>
#include <cstdlib>

#include "GameAndroidManager.h"
#include "PX_uiLayer/CommonFile.h"
#include "PX_uiLayer/SaveGrant.h"
#include "PX_uiLayer/SavedKeys.h"
#include "PX_uiLayer/ScreenGlobals.h"
#include "PX_uiLayer/SoundIds.h"
#include "PX_uiLayer/UiHelpers.h"
#include "actions/Actions.h"
#include "audio/SimpleAudioEngine.h"
#include "input/EventListener.h"
#include "menus/progression/ChongWuLayer.h"
#include "menus/progression/HeroStatTables.h"
#include "menus/progression/NewDanMuZanShiLayer.h"
#include "menus/progression/RenWuBuyTiShiLayer.h"
#include "menus/progression/ShengJiLayer.h"
#include "menus/progression/ShengXingLayer.h"
#include "menus/title/JieSuoTiShiLayer.h"
#include "menus/title/MainScene.h"
#include "menus/title/PX_TouSuScene.h"
#include "menus/title/PopupLook.h"
#include "menus/title/UpTiaoLayer.h"
#include "storage/UserDefault.h"

// Chooses what the unlock hint shows. startOnLockedHero sets it just before it creates the popup:
// 1 for hero 2, 2 for hero 6.
int JieSuoTiShiLayer_Type = 1;
// The number of the hero on sale, 4 or 5, set by startOnLockedHero before it creates the purchase
// popup.
int RenWuBuyTiShiLayer_type = 4;

// Each hero's own offset from the middle of its page: x is added to 240, y is used as it stands.
// Hero 1 in front therefore stands at (200, 387).
const int JiaoSeX[6] = {-40, -10, 0, 30, 30, 40};
const int JiaoSeY[6] = {387, 300, 377, 333, 339, 342};

namespace {

constexpr int kPopupZ = 1410065407;
// Longer than the entrance, which takes 0.16 s of waiting and 0.3 s of movement, so that input
// starts only when everything is in place.
constexpr float kInputDelay = 0.66f;
constexpr float kCooldown = 0.66f;
// By this tag a new press finds the running cool-down and stops it.
constexpr int kCooldownTag = 6601;
// The distance between neighbouring heroes: when RenWu_ID changes by one, the row moves by this
// much.
constexpr float kPage = 800.0f;
// Must differ from every frontScale in kHeroes (1.0 and 0.95), because heroInFront knows the front
// hero by its scale alone. With equal values it would return the first hero of the row.
constexpr float kOtherScale = 0.99f;
// Where the selection mark rests after its entrance: it is built at -11.5 and rises by 160.
constexpr float kMarkY = 148.5f;
const engine::Color3B kWhite(255, 255, 255);

// Heroes 2, 4 and 5 are sold here: hero 2 for coins, 4 and 5 for diamonds.
constexpr int kHero2Coins = 14999;
constexpr int kHero4Diamonds = 179;
constexpr int kHero5Diamonds = 399;

// How one hero looks and sounds. A hero with a completedMovement starts with firstMovement and
// changes to thenMovement once the named movement is over; the others just play firstMovement.
struct HeroLook {
    const char* armature;
    int firstMovement;
    // After this movement completes the hero returns to `thenMovement`
    // (null: no reaction).
    const char* completedMovement;
    int thenMovement;
    float frontScale;
    int voices[2];
};

// Indexed by hero number minus 1, like the panels below and the position offsets, so a new hero
// needs an entry in each of them and in the loops that run to 6.
const HeroLook kHeroes[6] = {
    {"Zhan_kq", 0, nullptr, 0, 1.0f, {kSoundHeroVoice1, kSoundHeroVoice4}},
    {"Zhan_kz", 1, "Zhan_kz_shen", 2, 1.0f, {kSoundHeroVoice2, kSoundHeroVoice5}},
    {"Wex_zhanshi1", 0, nullptr, 0, 1.0f, {kSoundHeroVoice3, kSoundHeroVoice6}},
    {"Wex_zhanshi3", 1, "zhanshi3_dongzuo", 0, 0.95f, {kSoundHeroVoice1, kSoundHeroVoice4}},
    {"Wex_zhanshi4", 1, "zhanshi4_dongzuo", 0, 0.95f, {kSoundHeroVoice2, kSoundHeroVoice5}},
    {"Wex_zhanshi2", 0, nullptr, 0, 0.95f, {kSoundHeroVoice3, kSoundHeroVoice6}},
};

const char* const kPowerPanels[6] = {
    "MainUI/jiaoseLevel/juese_kq1.png",      "MainUI/jiaoseLevel/juese_kz1.png",
    "MainUI/jiaoseLevel/juese_brn1.png",     "MainUI/jiaoseLevel/juese_kaijiakq.png",
    "MainUI/jiaoseLevel/juese_kaijiakz.png", "MainUI/jiaoseLevel/juese_kaijiabrn.png",
};

void playSound(int id) {
    Global::getInstance()->dealSoundEffect(id, kPlay, false, 0);
}

// RenWu_ID as an index into the hero tables, whatever the global holds.
int frontHero() {
    return HeroStats::clampHero(RenWu_ID);
}

// Where a hero stands while `front` is in front: one page to the right for each number above it,
// one page to the left for each below. Hero 3 with hero 2 in front gets x = 240 + 0 + 800 * (2 -
// 1) = 1040.
engine::Vec2 layoutPosition(int hero, int front) {
    const int j = hero - 1;
    return engine::Vec2(240.0f + JiaoSeX[j] + kPage * (j - (front - 1)), static_cast<float>(JiaoSeY[j]));
}

// A key that was never written reads as 0, so a hero without an unlock entry counts as locked.
int prefsInt(const std::string& key) {
    return engine::UserDefault::getInstance()->getIntegerForKey(key.c_str(), 0);
}

int unlockFlag(int hero) {
    return prefsInt(SavedKeys::formatKey(SavedKeys::JieSuo, hero));
}

// The saved level (1 when below 1) and star grade (0 when below 0) of a hero.
void readProgress(int hero, int* level, int* stars) {
    // The table is open just for these two reads. This runs every frame through
    // GetJiaoSeJieSuoZhuangTai, so anything added here is paid for at that rate.
    Global* global = Global::getInstance();
    global->openToskSql();
    *level =
        std::max(1, SavedKeys::storedInt(global->searchDataFromTable(SavedKeys::formatKey(SavedKeys::LevelNum, hero))));
    *stars = std::max(
        0, SavedKeys::storedInt(global->searchDataFromTable(SavedKeys::formatKey(SavedKeys::PlayerXingJi, hero))));
    global->closeToskSql();
}

// Shows or hides a button, enabling it as asked; touched only on a change so
// that a button under the finger keeps its pressed look.
void setButtonState(engine::MenuItemSprite* item, bool shown, bool enabled) {
    if (!item) return;
    item->setVisible(shown);
    // The opacity matters beyond the button itself: GetJiaoSeJieSuoZhuangTai copies the buy
    // button's opacity to the free unlock hints, which makes them vanish together with it.
    item->setOpacity(shown ? 255 : 0);
    if (item->isEnabled() != enabled) item->setEnabled(enabled);
}

// Tests a touch against an invisible sprite. A scale of 0 means no hit: it has no usable inverse
// for the conversion to node space, and it is how addStartAndComplaint switches the complaint area
// off.
bool hitsTapArea(engine::Sprite* area, const engine::Vec2& worldPoint) {
    if (!area || area->getScaleX() == 0 || area->getScaleY() == 0) return false;
    return centredTextureRect(area).containsPoint(area->convertToNodeSpaceAR(worldPoint));
}

}  // namespace

engine::Scene* XuanMurraLayer::createScene() {
    engine::Scene* scene = engine::Scene::create();
    if (XuanMurraLayer* layer = XuanMurraLayer::create()) scene->addChild(layer);
    up_tiao_type = 1;
    if (UpTiaoLayer* bar = UpTiaoLayer::create()) scene->addChild(bar, 88);
    return scene;
}

XuanMurraLayer::~XuanMurraLayer() {
    // The next hero select may already hold the slot.
    Global::unregisterScreen(Global::getInstance()->xuanMurraLayer, this);
}

// Searches from 6 downwards and stops at the first unlocked hero, so gaps do not matter: with
// heroes 2 and 4 unlocked the result is 4. Hero 1 needs no flag and is the answer when no other is
// found.
int XuanMurraLayer::highestUnlockedHero() {
    for (int hero = 6; hero >= 2; --hero)
        if (unlockFlag(hero) == 1) return hero;
    return 1;
}

// Notes how far a node moves to reach its place. startEntrance adds the offset and close_Menu
// takes it away again, so a node noted here must stay in the scene graph as long as the screen
// does.
void XuanMurraLayer::addEntrance(engine::Node* node, const engine::Vec2& offset) {
    _entrances.push_back({node, offset});
}

// Gives each button a menu of its own. The menu does the sliding in and out, while the item inside
// it is free to pulse or be mirrored. The item is returned because menuSpriteCallback tells the
// buttons apart by comparing it with the sender.
engine::MenuItemSprite* XuanMurraLayer::addButton(const char* normal, const char* disabled,
                                                  const engine::Vec2& menuPosition, const engine::Vec2& entrance) {
    engine::Sprite* pressed = engine::Sprite::create(normal);
    pressed->setColor(popup_look::kPressedGrey);
    pressed->setScale(0.98f);
    engine::MenuItemSprite* item = engine::MenuItemSprite::create(
        engine::Sprite::create(normal), pressed, engine::Sprite::create(disabled ? disabled : normal),
        [this](engine::Ref* sender) { menuSpriteCallback(sender); });
    engine::Menu* menu = engine::Menu::create(item);
    menu->setPosition(menuPosition);
    addChild(menu, 0);
    addEntrance(menu, entrance);
    return item;
}

bool XuanMurraLayer::init() {
    if (!Layer::init()) return false;
    Global* global = Global::getInstance();
    if (MainMenu_music_type == 1) global->dealSoundMusic(kMusicMenu, kPlay, true);
    Global::registerScreen(global->xuanMurraLayer, this);
    touchEnabled = false;
    buttonCooldown = false;
    slideDone = false;
    // Has to come before buildHeroes and addPageDots, which use RenWu_ID as it is. With 7, for
    // instance, even hero 6 would stand a page left of the centre, the mark would lie beyond the
    // last dot, and no hero would get its front scale.
    if (RenWu_ID != frontHero()) {
        ENGINE_LOG_WARN("XuanMurraLayer: hero %d does not exist, showing hero %d", RenWu_ID, frontHero());
        RenWu_ID = frontHero();
    }
    const bool banner = global->bannerAdsEnabled;
    const bool complaintShown = global->customerServiceShown;
    addBackdrop(banner);
    buildHeroes();
    addPageDots();
    addInfoAndUnlockHints();
    addHeroButtons();
    addActivityButton(banner, complaintShown);
    if (banner) popup_look::addBannerFrame(this);
    addStartAndComplaint(banner, complaintShown);
    addPreviewAndFreeReward();

    // Needs all the nodes built above. Running the three once here gives the first picture the
    // right buttons, price and power instead of the values the nodes were created with.
    GetJiaoSeJieSuoZhuangTai();
    _updateJieSuoJiaGe();
    AnNiuZhuangTai();

    popup_look::listenToTouches(this, false, &XuanMurraLayer::onTouchBegan, &XuanMurraLayer::onTouchEnded,
                                &XuanMurraLayer::onTouchMoved);
    schedule(schedule_selector(XuanMurraLayer::_update));
    slideTime = 0.16f;
    startEntrance();

    if (FanHuiXuanMurra == 1) GameAndroidManager::GuangGaoTanChu(3);
    return true;
}

// The background, the power panel (hidden with banner adverts) and the
// pedestal.
void XuanMurraLayer::addBackdrop(bool banner) {
    engine::Sprite* background = engine::Sprite::create("MainUI/bj2.jpg");
    background->setPosition(engine::Vec2(240, 400));
    addChild(background, 0);

    // Hero 1's panel is only a start value; the first _update changes it to the front hero's.
    _powerPanelImage = kPowerPanels[0];
    powerPanel = engine::Sprite::create(_powerPanelImage);
    powerPanel->setPosition(engine::Vec2(561, 694));
    addChild(powerPanel, 0);
    addEntrance(powerPanel, engine::Vec2(-166, 0));
    if (banner) powerPanel->setVisible(false);
    // Level 1 is a start value as well: AnNiuZhuangTai puts in the power for the saved level
    // before init ends.
    powerLabel = createIntAtlas(HeroStats::combatPower(RenWu_ID, 1), "MainUI/jiaoseLevel/juesezhanli_NO.png", 16, 21,
                                82, 11, 0.0f, 0.5f);
    powerPanel->addChild(powerLabel);

    engine::Sprite* pedestal = engine::Sprite::create("MainUI/taizi.png");
    pedestal->setPosition(engine::Vec2(240, 320));
    addChild(pedestal, 0);
}

// One dot a hero and the beating mark on the front one.
void XuanMurraLayer::addPageDots() {
    for (int i = 0; i < 6; ++i) {
        pageDots[i] = engine::Sprite::create("MainUI/weixuan.png");
        pageDots[i]->setPosition(engine::Vec2(176.5f + 26 * i, -11.5f));
        addChild(pageDots[i], 0);
        addEntrance(pageDots[i], engine::Vec2(0, 160));
    }
    selectionMark = engine::Sprite::create("MainUI/xuanzhong.png");
    // Starts at the dots' height and rises with them by the same offset, so it stays on its dot
    // during the entrance. Hero 4's mark has x = 176.5 + 26 * 3 = 254.5.
    selectionMark->setPosition(engine::Vec2(176.5f + 26 * (RenWu_ID - 1), -11.5f));
    addChild(selectionMark, 0);
    addEntrance(selectionMark, engine::Vec2(0, 160));
    selectionMark->runAction(engine::RepeatForever::create(engine::Sequence::create(
        engine::ScaleTo::create(0.25f, 0.8f), engine::ScaleTo::create(0.25f, 1.0f), engine::DelayTime::create(0.5f))));
}

// The info picture, whose delay gives the screen its input, and the two free
// unlock hints.
void XuanMurraLayer::addInfoAndUnlockHints() {
    infoSprite = engine::Sprite::create("MainUI/murraxinxi.png");
    infoSprite->setPosition(engine::Vec2(112.5f, 659));
    infoSprite->setVisible(false);
    addChild(infoSprite, 0);
    // This timer is the one place where the entrance hands over to the player: init has set
    // touchEnabled to false. The picture is never seen, but without it the screen would stay deaf.
    infoSprite->runAction(engine::Sequence::create(engine::DelayTime::create(kInputDelay),
                                                   engine::CallFunc::create([this] { touchEnabled = true; })));

    // Both hints are the same armature at the same place and differ only in the movement they
    // play. GetJiaoSeJieSuoZhuangTai shows the first for hero 2, the second for hero 6 and neither
    // for the rest.
    freeUnlockHint2 = engine::Armature::create("JiesuoMianfei");
    freeUnlockHint6 = engine::Armature::create("JiesuoMianfei");
    for (engine::Armature* hint : {freeUnlockHint2, freeUnlockHint6}) {
        hint->setPosition(engine::Vec2(240, 254));
        hint->setScale(0.69f);
        addChild(hint, 0);
    }
    freeUnlockHint2->getAnimation()->playWithIndex(0);
    freeUnlockHint6->getAnimation()->playWithIndex(1);
    freeUnlockDayLabel = createIntAtlas(6, "MainUI/jiesuo_shuzi.png", 17, 20, -127, -3, 0.5f, 0.5f);
    freeUnlockHint6->addChild(freeUnlockDayLabel);
}

// The buy, level-up and star-up buttons and the arrows.
void XuanMurraLayer::addHeroButtons() {
    buyButton = addButton("MainUI/goumai.png", nullptr, engine::Vec2(240, -96), engine::Vec2(0, 300));
    buyButton->runAction(engine::RepeatForever::create(
        engine::Sequence::create(engine::ScaleTo::create(0.8f, 0.9f), engine::ScaleTo::create(0.8f, 1.1f))));
    // Empty until _updateJieSuoJiaGe gives it a picture. As a child of the buy button it pulses
    // along with it.
    priceBadge = engine::Sprite::create();
    priceBadge->setPosition(engine::Vec2(87, 33));
    buyButton->addChild(priceBadge, 9999);

    // Slides in to x = -169 + 300 = 131, and the star-up button below to 648 - 300 = 348, both at
    // height 204. The buy button ends between them at (240, 204), which works because it is never
    // shown together with the pair.
    levelUpButton =
        addButton("MainUI/shengjianniu.png", "MainUI/yijianmanji2.png", engine::Vec2(-169, 204), engine::Vec2(300, 0));
    levelUpBadge = engine::Sprite::create("MainUI/shengji.png");
    levelUpBadge->setPosition(engine::Vec2(125, 59));
    levelUpBadge->setScale(0);
    levelUpButton->addChild(levelUpBadge, 99999);
    // The beat changes only the scale; whether the badge shows at all is decided every frame by
    // its visibility.
    levelUpBadge->runAction(engine::RepeatForever::create(engine::Sequence::create(
        engine::ScaleTo::create(0.25f, 1.0f), engine::DelayTime::create(0.3f), engine::ScaleTo::create(0.25f, 0.88f))));

    starUpButton = addButton("MainUI/vek_x_btn_01.png", "MainUI/shengji/shengxingbutton22.png", engine::Vec2(648, 204),
                             engine::Vec2(-300, 0));
    engine::Sprite* starDecoration = engine::Sprite::create("MainUI/zf_tx.png");
    starDecoration->setPosition(engine::Vec2(67, 83.8f));
    starDecoration->setScale(0.69f);
    starUpButton->addChild(starDecoration);

    // The left arrow is the right one's picture mirrored. After the entrance they stand at x = 30
    // and x = 450.
    prevArrow = addButton("MainUI/jianTou.png", nullptr, engine::Vec2(-90, 344), engine::Vec2(120, 0));
    prevArrow->setScaleX(-1);
    nextArrow = addButton("MainUI/jianTou.png", nullptr, engine::Vec2(570, 344), engine::Vec2(-120, 0));
}

// The activity button: an animation under an invisible item.
void XuanMurraLayer::addActivityButton(bool banner, bool complaintShown) {
    // Positions before the entrance. Without a banner the button ends at x = -41 + 188 = 147, to
    // the right of the complaint entry at about 56; when that entry is absent it moves up to its
    // place, at about 50.
    const engine::Vec2 activityAt = banner           ? engine::Vec2(627, 127)
                                    : complaintShown ? engine::Vec2(-41, 676)
                                                     : engine::Vec2(-137.9f, 676);
    const engine::Vec2 activityEntrance = banner ? engine::Vec2(-188, 0) : engine::Vec2(188, 0);
    activityAnimation = engine::Armature::create("mirn_hd_btn");
    activityAnimation->getAnimation()->playWithIndex(0);
    activityAnimation->setPosition(activityAt);
    addChild(activityAnimation, 0);
    addEntrance(activityAnimation, activityEntrance);
    // The animation takes no presses, so this transparent item lies over it. Both need the same
    // position and the same entrance, or the pressable area would drift off the picture.
    activityTapItem = engine::MenuItemSprite::create(engine::Sprite::create("MainUI/danmuzhanshi_Btn.png"),
                                                     engine::Sprite::create("MainUI/danmuzhanshi_Btn.png"),
                                                     [this](engine::Ref* sender) { menuSpriteCallback(sender); });
    activityTapItem->setOpacity(0);
    engine::Menu* activityMenu = engine::Menu::create(activityTapItem);
    activityMenu->setPosition(activityAt);
    addChild(activityMenu, 0);
    addEntrance(activityMenu, activityEntrance);
    if (!Global::getInstance()->activityShown) {
        for (engine::Node* node :
             {static_cast<engine::Node*>(activityAnimation), static_cast<engine::Node*>(activityTapItem)}) {
            node->setScale(0);
            node->setVisible(false);
        }
        activityTapItem->setEnabled(false);
    }
}

// The start button and the complaint entry: animations with invisible tap
// areas over them.
void XuanMurraLayer::addStartAndComplaint(bool banner, bool complaintShown) {
    startAnimation = engine::Armature::create("Kaishiyouxi_anniu");
    startAnimation->getAnimation()->play("Animation1");
    startAnimation->setPosition(engine::Vec2(240, -82));
    addChild(startAnimation, 0);
    addEntrance(startAnimation, engine::Vec2(0, 160));
    // Touches reach this sprite through hitsTapArea in onTouchBegan, not through a menu. Its
    // entrance offset must never become zero: close_Menu hangs the change of scene on this node's
    // way out.
    startTapArea = engine::Sprite::create("MainUI/vek_x_btn_05.png");
    startTapArea->setOpacity(0);
    startTapArea->setPosition(engine::Vec2(240, -80));
    addChild(startTapArea, 99999);
    addEntrance(startTapArea, engine::Vec2(0, 160));

    // With scale 0 the entry is unseen and hitsTapArea refuses its area, so no further check is
    // needed when a touch begins.
    const float complaintScale = complaintShown ? 1.0f : 0.0f;
    complaintAnimation = engine::Armature::create("tousujianyi1");
    complaintAnimation->getAnimation()->play("Animation1");
    complaintAnimation->setPosition(banner ? engine::Vec2(-63.9f, 134) : engine::Vec2(-63.9f, 686));
    complaintAnimation->setScale(complaintScale);
    addChild(complaintAnimation, 0);
    addEntrance(complaintAnimation, engine::Vec2(120, 0));
    complaintTapArea = engine::Sprite::create("MainUI/moreGame.png");
    complaintTapArea->setOpacity(0);
    complaintTapArea->setPosition(banner ? engine::Vec2(-69.9f, 128) : engine::Vec2(-69.9f, 680));
    complaintTapArea->setScale(complaintScale);
    addChild(complaintTapArea, 0);
    addEntrance(complaintTapArea, engine::Vec2(120, 0));
}

// The firing-pattern preview: on the right under the power panel, clear of
// the heroes, the arrows and the top bar in both banner states; it slides in
// from the right like the power panel.
void XuanMurraLayer::addPreviewAndFreeReward() {
    previewButton = addButton("MainUI/danmuzhanshi_Btn.png", nullptr, engine::Vec2(540, 590), engine::Vec2(-120, 0));
    // The free-reward button is never offered.
    freeRewardButton = addButton("MainUI/mianfeijiangli.png", nullptr, engine::Vec2(420, 480), engine::Vec2(0, 0));
    freeRewardButton->setOpacity(0);
    freeRewardButton->setScale(0);
    freeRewardButton->setEnabled(false);
}

// Everything with an entrance slides in after 0.16 s; the level-up glow
// starts after a second.
void XuanMurraLayer::startEntrance() {
    for (const Entrance& e : _entrances) {
        // A zero offset marks a node that stays put, such as the free-reward button.
        if (e.offset == engine::Vec2::ZERO) continue;
        e.node->runAction(
            engine::Sequence::create(engine::DelayTime::create(0.16f),
                                     engine::EaseElasticOut::create(engine::MoveBy::create(0.3f, e.offset), 0.3f / 2)));
    }

    engine::Armature* levelUpGlow = engine::Armature::create("shengji");
    levelUpGlow->setPosition(engine::Vec2(234, 100));
    levelUpGlow->setScale(0);
    addChild(levelUpGlow, 999);
    // The glow is captured as a plain pointer. That holds because the action runs on the glow
    // itself and cannot outlive it.
    levelUpGlow->runAction(
        engine::Sequence::create(engine::DelayTime::create(1.0f), engine::CallFunc::create([levelUpGlow] {
                                     levelUpGlow->setScale(0.93f);
                                     levelUpGlow->getAnimation()->play("shengji_01");
                                 })));
}

// Places the row around RenWu_ID at half size, then lets each hero grow to kOtherScale; a last
// step gives the front one its own scale. Until that step, about 0.46 s in, heroInFront finds
// nobody and the row cannot be moved.
void XuanMurraLayer::buildHeroes() {
    for (int hero = 1; hero <= 6; ++hero) {
        const HeroLook& look = kHeroes[hero - 1];
        engine::Armature* armature = engine::Armature::create(look.armature);
        armature->getAnimation()->playWithIndex(look.firstMovement);
        heroArmatures[hero - 1] = armature;
        installHeroReaction(hero);
        addChild(armature, 0);
        armature->setScale(0.5f);
        armature->setPosition(layoutPosition(hero, RenWu_ID));
    }
    for (int hero = 1; hero <= 6; ++hero) {
        engine::Armature* armature = heroArmatures[hero - 1];
        armature->runAction(engine::Sequence::create(
            engine::DelayTime::create(0.16f),
            engine::EaseElasticOut::create(engine::ScaleTo::create(0.3f, kOtherScale), 0.3f / 2),
            engine::CallFunc::create([armature, hero] {
                // RenWu_ID is read when the growth ends, not when the action is built, so the hero
                // in front at that moment gets the scale.
                if (hero == RenWu_ID) armature->setScale(kHeroes[hero - 1].frontScale);
            })));
    }
}

// Heroes whose table entry names no movement to wait for get no callback and keep playing what
// they were given.
void XuanMurraLayer::installHeroReaction(int hero) {
    if (!kHeroes[hero - 1].completedMovement) return;
    heroArmatures[hero - 1]->getAnimation()->setMovementEventCallFunc(
        [this, hero](engine::Armature* armature, engine::MovementEventType type, const std::string& name) {
            onHeroMovement(hero, armature, type, name);
        });
}

// Waits for one named movement to complete and ignores all other events. Hero 2 plays movement 1,
// and when "Zhan_kz_shen" completes it goes on to movement 2; heroes 4 and 5 go from movement 1 to
// 0.
void XuanMurraLayer::onHeroMovement(int hero, engine::Armature* armature, engine::MovementEventType type,
                                    const std::string& name) {
    const HeroLook& look = kHeroes[hero - 1];
    if (type != engine::MovementEventType::COMPLETE || name != look.completedMovement) return;
    armature->getAnimation()->playWithIndex(look.thenMovement);
}

// The screen polls instead of being told about changes. A button state set anywhere else therefore
// lasts only until the next frame, unless the stores agree with it.
void XuanMurraLayer::_update(float) {
    AnNiuZhuangTai();
    GetJiaoSeJieSuoZhuangTai();
    _updateJieSuoJiaGe();
    const char* panel = kPowerPanels[frontHero() - 1];
    if (_powerPanelImage != panel) {
        _powerPanelImage = panel;
        powerPanel->setTexture(_powerPanelImage);
    }
}

// Touches no button: it writes the combat power of the front hero at its saved level into the
// power label.
void XuanMurraLayer::AnNiuZhuangTai() {
    Global* global = Global::getInstance();
    global->openToskSql();
    const int stored =
        SavedKeys::storedInt(global->searchDataFromTable(SavedKeys::formatKey(SavedKeys::LevelNum, frontHero())));
    global->closeToskSql();
    // A stored level beyond the table shows the highest entry.
    setIntString(powerLabel, HeroStats::combatPower(frontHero(), HeroStats::readLevel(stored)), 2);
}

// Sets the buttons for the front hero: the buy button alone while it is locked, level-up and
// star-up once it is unlocked. It also refreshes unlockState, which is why GouMaiJiaoSe and
// startOnLockedHero call it before they decide anything.
void XuanMurraLayer::GetJiaoSeJieSuoZhuangTai() {
    const int hero = frontHero();
    freeUnlockHint2->setVisible(hero == 2);
    freeUnlockHint6->setVisible(hero == 6);
    unlockState = unlockFlag(hero);
    int level = 1;
    int stars = 0;
    readProgress(hero, &level, &stars);
    if (hero == 1) {
        // Hero 1 is always playable; its flag is repaired only when wrong.
        if (unlockState != 1 && !SaveGrant().setPreference(SavedKeys::formatKey(SavedKeys::JieSuo, 1), 1).commit())
            ENGINE_LOG_WARN("XuanMurraLayer: hero 1's unlock was not repaired");
        // Set whether or not the repair was saved, so hero 1 stays playable. If the save failed,
        // the stored flag is still wrong and the next frame tries again.
        unlockState = 1;
    }
    if (unlockState >= 1) {
        setButtonState(buyButton, false, false);
        // Level 5 and star grade 3 are the tops. A hero that has reached one keeps the button in
        // sight, but disabled and with its second picture.
        setButtonState(levelUpButton, true, level < 5);
        setButtonState(starUpButton, true, stars < 3);
        levelUpBadge->setVisible(level < 5);
    } else {
        setButtonState(buyButton, true, true);
        setButtonState(levelUpButton, false, false);
        setButtonState(starUpButton, false, false);
        levelUpBadge->setVisible(false);
    }
    // The hints show only while the hero can still be unlocked: the opacity is 255 beside a
    // visible buy button and 0 otherwise.
    freeUnlockHint2->setOpacity(buyButton->getOpacity());
    freeUnlockHint6->setOpacity(buyButton->getOpacity());
}

// Only the three heroes on sale have a price picture. For heroes 1, 3 and 6 the badge is hidden
// and keeps its last texture. The texture is set only when the picture changes, since this runs
// every frame.
void XuanMurraLayer::_updateJieSuoJiaGe() {
    const char* badge = nullptr;
    switch (RenWu_ID) {
        case 2:
            badge = "MainUI/RWjiesuo2.png";
            break;
        case 4:
            badge = "MainUI/RWjiesuo4.png";
            break;
        case 5:
            badge = "MainUI/RWjiesuo5.png";
            break;
        default:
            break;
    }
    priceBadge->setVisible(badge != nullptr);
    if (badge && _priceBadgeImage != badge) {
        _priceBadgeImage = badge;
        priceBadge->setTexture(_priceBadgeImage);
    }
}

void XuanMurraLayer::GouMaiJiaoSe() {
    // Reads the flag afresh, so that a hero unlocked a moment ago is not paid for again.
    GetJiaoSeJieSuoZhuangTai();
    if (unlockState >= 1) return;
    const int hero = RenWu_ID;
    // Heroes 3 and 6 are not sold here: they come with the activity reward
    // and the seventh login day.
    if (hero != 2 && hero != 4 && hero != 5) return;
    engine::UserDefault* prefs = engine::UserDefault::getInstance();
    int coins = prefs->getIntegerForKey(SavedKeys::Game_JinBiNum, 0);
    int diamonds = prefs->getIntegerForKey(SavedKeys::Game_ZuanShiNum, 0);
    // Stays 0 when the money is short, which leads past the grant to the tip at the end. Hero 2
    // with 15000 coins gives paid = 14999 and leaves 1 coin; with 14998 nothing is taken.
    int paid = 0;
    if (hero == 2 && coins >= kHero2Coins) {
        coins -= kHero2Coins;
        paid = kHero2Coins;
    } else if (hero == 4 && diamonds >= kHero4Diamonds) {
        diamonds -= kHero4Diamonds;
        paid = kHero4Diamonds;
    } else if (hero == 5 && diamonds >= kHero5Diamonds) {
        diamonds -= kHero5Diamonds;
        paid = kHero5Diamonds;
    }
    if (paid > 0) {
        // The money and the hero in one grant: both or neither, whenever the
        // game stops.
        SaveGrant grant;
        // Both balances are written although only one has changed; the other goes back with the
        // value read above.
        grant.setPreference(SavedKeys::Game_JinBiNum, coins)
            .setPreference(SavedKeys::Game_ZuanShiNum, diamonds)
            .setPreference(SavedKeys::formatKey(SavedKeys::JieSuo, hero), 1);
        // A failed commit ends the purchase without the success tip and without counting it in the
        // statistics. The buy button stays, so the player can press it again.
        if (!grant.commit()) return;
        GameAndroidManager::UmengPropsStatistics(hero == 2 ? 0 : 1, paid);
        GouMaiJiaoSe_Succer();
        return;
    }
    playSound(kSoundClick);
    showToast(hero == 2 ? "MainUI/xinx_tanchu_04.png" : "MainUI/xinx_tanchu_05.png", 0, 0.2f, 0.8f, true);
}

// Switches the buttons at once for the tip. The next frame sets them again from the saved level
// and grade, which may disable one that is enabled here.
void XuanMurraLayer::GouMaiJiaoSe_Succer() {
    playSound(kSoundUnlocked);
    setButtonState(buyButton, false, false);
    setButtonState(levelUpButton, true, true);
    setButtonState(starUpButton, true, true);
    // The purchase's grant has saved the hero's unlock.
    showToast("MainUI/JSjiesuochenggong.png", 0, 0.66f, 1.6f, false);
}

// Shows a picture that drifts away. With holdInput the screen takes no input until the helper runs
// the callback, as for a purchase without enough money; otherwise the callback stays empty and
// input goes on.
void XuanMurraLayer::showToast(const char* image, int z, float wait, float rise, bool holdInput) {
    std::function<void()> then;
    if (holdInput) {
        touchEnabled = false;
        then = [this] { touchEnabled = true; };
    }
    popup_look::showDriftingTip(this, image, z, wait, rise, then);
}

// The one handler of all the menu buttons. The arrows need only free input and no swipe in
// progress; the others also need the cool-down to be over. A press that is refused is silent, yet
// it still restarts the cool-down at the end.
void XuanMurraLayer::menuSpriteCallback(engine::Ref* sender) {
    if (leaving) return;
    if (sender == prevArrow || sender == nextArrow) {
        // The arrows ignore the cool-down of the other buttons.
        if (!slideDone && touchEnabled) {
            playSound(kSoundClick);
            if (sender == prevArrow) {
                previous();
            } else {
                next();
            }
        }
    } else if (!buttonCooldown && touchEnabled) {
        playSound(kSoundClick);
        if (sender == activityTapItem) {
            GameAndroidManager::activityFunc();
        } else if (sender == starUpButton) {
            playSound(kSoundPromote);
            int level = 1;
            int stars = 0;
            readProgress(frontHero(), &level, &stars);
            // Star-up is open only to a hero at level 5; below that the press brings a tip and the
            // screen stays.
            if (level >= 5) {
                close_Menu(kCloseToStarUp);
            } else {
                showToast("MainUI/shengji/text_dengjibuzutishi.png", 999999999, 0.66f, 1.6f, false);
            }
        } else if (sender == levelUpButton) {
            // While the saved value is 0, which is also what a missing one reads as, level-up is
            // still closed and the press only brings a tip.
            if (prefsInt(SavedKeys::ShengJiGongNengJieSuo) != 0) {
                // Heroes 1 and 4, 2 and 5, 3 and 6 share a voice.
                static const int kLevelUpVoices[3] = {kSoundStrengthenKaqor, kSoundStrengthenKazeth,
                                                      kSoundStrengthenVarik};
                // The remainder pairs the heroes: hero 5 gives (5 - 1) % 3 = 1, the same voice as
                // hero 2.
                playSound(kLevelUpVoices[(frontHero() - 1) % 3]);
                close_Menu(kCloseToLevelUp);
            } else {
                showToast("MainUI/dierguanjiesuo.png", 9999, 0.2f, 0.8f, false);
            }
        } else if (sender == buyButton) {
            GouMaiJiaoSe();
        } else if (sender == previewButton) {
            // The panel gives the input back once it has slid out.
            NewDanMuZanShiLayer_type = 1;
            NewDanMuZanShiLayer* panel = NewDanMuZanShiLayer::create();
            engine::Scene* scene = engine::Director::getInstance()->getRunningScene();
            // Input is switched off only when the panel can really be shown. Without a panel
            // nobody would switch it on again.
            if (panel && scene) {
                touchEnabled = false;
                scene->addChild(panel, 99999);
            }
        }
    }
    buttonCooldown = true;
    // The old timer has to go first, or it would end the new cool-down early: with presses at 0 s
    // and 0.5 s the buttons would be free at 0.66 s instead of 1.16 s.
    stopActionByTag(kCooldownTag);
    engine::Action* cooldown = engine::Sequence::create(engine::DelayTime::create(kCooldown),
                                                        engine::CallFunc::create([this] { buttonCooldown = false; }));
    cooldown->setTag(kCooldownTag);
    runAction(cooldown);
}

// Accepts every touch so that its moves and its end arrive here too. touchStartValid records
// whether input was open at the start: a touch that began under a popup must not swipe when input
// returns halfway through it, since touchStart would be an older touch's.
bool XuanMurraLayer::onTouchBegan(engine::Touch* touch, engine::Event*) {
    touchStartValid = touchEnabled && !leaving;
    if (!touchStartValid) return true;
    touchStart = touch->getLocation();
    // Comes after touchStart is stored, so during the cool-down a swipe still works and only the
    // complaint and start areas are dead.
    if (buttonCooldown) return true;
    if (hitsTapArea(complaintTapArea, touchStart)) {
        complaintAnimation->setColor(popup_look::kPressedGrey);
        complaintAnimation->setScale(0.9f);
    }
    if (hitsTapArea(startTapArea, touchStart)) {
        // Start acts on the press, not on the release. Hero 1 is not checked, as it is always
        // playable; a locked hero from 2 to 6 gets its hint instead of the next screen.
        if (RenWu_ID >= 2 && RenWu_ID <= 6 && unlockFlag(RenWu_ID) < 1) {
            startOnLockedHero();
        } else {
            playSound(kSoundClick);
            slideDone = true;
            close_Menu(kCloseToPets);
        }
    }
    return true;
}

void XuanMurraLayer::startOnLockedHero() {
    const int hero = RenWu_ID;
    if (hero == 2 || hero == 6) {
        // Checks once more with a fresh flag, and shows no hint if the hero turns out to be
        // unlocked.
        GetJiaoSeJieSuoZhuangTai();
        if (unlockState >= 1) return;
        playSound(kSoundClick);
        touchEnabled = false;
        JieSuoTiShiLayer_Type = hero == 2 ? 1 : 2;
        addChild(JieSuoTiShiLayer::create(), kPopupZ);
    } else if (hero == 4 || hero == 5) {
        playSound(kSoundClick);
        // Nothing below switches input on again, so that is left to the popup.
        touchEnabled = false;
        RenWuBuyTiShiLayer_type = hero;
        addChild(RenWuBuyTiShiLayer::create(), kPopupZ);
    }
    // A locked hero 3 has no way to be unlocked from here: start does nothing.
}

void XuanMurraLayer::onTouchMoved(engine::Touch* touch, engine::Event*) {
    if (!touchEnabled || slideDone || leaving || !touchStartValid) return;
    const float x = touch->getLocation().x;
    // A finger moving left brings the next hero. There is no minimum distance: a touch that starts
    // at x = 300 and first moves to 299 already counts.
    if (touchStart.x > x) {
        next();
    } else if (touchStart.x < x) {
        previous();
    }
    // The first move of a touch decides, whether or not it slid.
    slideDone = true;
}

void XuanMurraLayer::onTouchEnded(engine::Touch* touch, engine::Event*) {
    if (!touchEnabled || leaving) return;
    // The end of a touch frees the next one to slide, since a single touch moves the row by one
    // hero at most.
    slideDone = false;
    Global* global = Global::getInstance();
    // Only for a visible entry: setting the scale to 1 would bring back an animation that was
    // hidden by scale 0.
    if (global->customerServiceShown) {
        complaintAnimation->setColor(kWhite);
        complaintAnimation->setScale(1.0f);
    }
    // The release decides, so a finger that slides off the entry before lifting opens nothing.
    if (!buttonCooldown && hitsTapArea(complaintTapArea, touch->getLocation())) {
        playSound(kSoundClick);
        // The form gives the input back when it closes.
        touchEnabled = false;
        PX_TouSuScene_type = 2;
        if (PX_TouSuScene* form = PX_TouSuScene::create()) addChild(form, 99999999);
    }
}

// Finds the front hero by its exact scale. In mid-slide a hero has a scale between kOtherScale and
// its front scale and does not match, so the result is 0 and no second slide can start on top of
// the first.
int XuanMurraLayer::heroInFront() const {
    for (int hero = 1; hero <= 6; ++hero) {
        const engine::Armature* armature = heroArmatures[hero - 1];
        const float front = kHeroes[hero - 1].frontScale;
        if (armature->getScaleX() == front && armature->getScaleY() == front) return hero;
    }
    return 0;
}

// Goes by the hero that has really arrived, not by RenWu_ID, which slideTo changes as soon as a
// slide starts. After hero 6 comes hero 1 again, through the wrapping slide.
void XuanMurraLayer::next() {
    switch (heroInFront()) {
        case 1:
            xuan2();
            break;
        case 2:
            xuan3();
            break;
        case 3:
            xuan4();
            break;
        case 4:
            xuan5();
            break;
        case 5:
            xuan6();
            break;
        case 6:
            xuan0();
            break;
        default:
            break;  // a slide or the entrance is still running
    }
}

// The mirror of next(): before hero 1 comes hero 6, by the wrapping slide in the other direction.
void XuanMurraLayer::previous() {
    switch (heroInFront()) {
        case 1:
            xuan7();
            break;
        case 2:
            xuan1();
            break;
        case 3:
            xuan2();
            break;
        case 4:
            xuan3();
            break;
        case 5:
            xuan4();
            break;
        case 6:
            xuan5();
            break;
        default:
            break;
    }
}

// Same target as xuan1, but with a wrap: hero 1 comes in from the right as the next one, where
// xuan1 would roll the whole row back over five pages.
void XuanMurraLayer::xuan0() {
    slideTo(1, 1);
}
void XuanMurraLayer::xuan1() {
    slideTo(1, 0);
}
void XuanMurraLayer::xuan2() {
    slideTo(2, 0);
}
void XuanMurraLayer::xuan3() {
    slideTo(3, 0);
}
void XuanMurraLayer::xuan4() {
    slideTo(4, 0);
}
void XuanMurraLayer::xuan5() {
    slideTo(5, 0);
}
void XuanMurraLayer::xuan6() {
    slideTo(6, 0);
}
// The wrap the other way, from hero 1 to hero 6, which comes in from the left.
void XuanMurraLayer::xuan7() {
    slideTo(6, -1);
}

// Stops the sound effects only, so the last hero's voice is cut off while the background music
// plays on.
void XuanMurraLayer::StopAllMusic() {
    engine::SimpleAudioEngine::getInstance()->stopAllEffects();
}

void XuanMurraLayer::placeSelectionMark() {
    selectionMark->setPosition(engine::Vec2(176.5f + 26 * (frontHero() - 1), kMarkY));
}

// Brings one hero to the front. RenWu_ID and the mark change at once, so the buttons and the power
// already belong to the new hero while the row is still moving. wrap is 0 for a plain slide, 1 for
// hero 6 to 1 and -1 for hero 1 to 6.
void XuanMurraLayer::slideTo(int target, int wrap) {
    // Has to come before the new voice is played, or it would silence that one too.
    StopAllMusic();
    const HeroLook& look = kHeroes[target - 1];
    playSound(engine::rand() % 2 == 0 ? look.voices[0] : look.voices[1]);
    RenWu_ID = target;
    placeSelectionMark();
    if (look.completedMovement) {
        // Starts the hero's reaction over each time it comes to the front; the callback then leads
        // on to its thenMovement.
        heroArmatures[target - 1]->getAnimation()->playWithIndex(1);
        installHeroReaction(target);
    }
    for (int hero = 1; hero <= 6; ++hero) {
        engine::Armature* armature = heroArmatures[hero - 1];
        // A scale or move left over from before would pull against the new ones and could leave
        // the hero at a scale that heroInFront does not recognise.
        armature->stopAllActions();
        armature->runAction(
            engine::ScaleTo::create(slideTime, hero == target ? kHeroes[hero - 1].frontScale : kOtherScale));
        engine::Vec2 to = layoutPosition(hero, target);
        // A plain slide starts from where the heroes stand. For a wrap they are first set down so
        // that the row seems endless: hero 1 goes from x = 1000 to 200 while hero 6 goes from 280
        // to -520.
        if (wrap == 1) {
            // 6 -> 1: heroes 1 to 5 come in from one page right, hero 6 leaves
            // to one page left of the centre.
            if (hero == 6) {
                armature->setPosition(engine::Vec2(240.0f + JiaoSeX[5], armature->getPositionY()));
                to = engine::Vec2(240.0f + JiaoSeX[5] - kPage, to.y);
            } else {
                armature->setPosition(to + engine::Vec2(kPage, 0));
            }
        } else if (wrap == -1) {
            // 1 -> 6: heroes 2 to 6 come in from one page left, hero 1 leaves
            // to one page right of the centre.
            if (hero == 1) {
                // The same numbers mirrored: hero 1 goes from x = 200 to 1000, and hero 6 comes
                // from -520 to 280.
                armature->setPosition(engine::Vec2(240.0f + JiaoSeX[0], armature->getPositionY()));
                to = engine::Vec2(240.0f + JiaoSeX[0] + kPage, to.y);
            } else {
                armature->setPosition(to - engine::Vec2(kPage, 0));
            }
        }
        armature->runAction(engine::MoveTo::create(slideTime, to));
    }
}

// Switches to a hero at once, with no slide and no voice. Scale and position are set directly, so
// heroInFront knows the new hero straight away. A number outside 1 to 6 changes no hero and only
// puts the mark back on the current one.
void XuanMurraLayer::QieHuanDaoJiaoSe(int n) {
    if (n >= 1 && n <= 6) {
        RenWu_ID = n;
        for (int hero = 1; hero <= 6; ++hero) {
            engine::Armature* armature = heroArmatures[hero - 1];
            armature->stopAllActions();
            armature->setScale(hero == n ? kHeroes[hero - 1].frontScale : kOtherScale);
            armature->setPosition(layoutPosition(hero, n));
        }
    }
    placeSelectionMark();
}

void XuanMurraLayer::close_Menu(int code) {
    // Leaving happens once: the flag is not cleared here, and with it set every touch and button
    // handler does nothing more.
    if (!touchEnabled || leaving) return;
    leaving = true;
    UpTiaoLayer::slideAway();
    for (engine::Armature* armature : heroArmatures) {
        armature->stopAllActions();
        armature->runAction(engine::ScaleTo::create(0.3f, 0.0f));
    }
    for (const Entrance& e : _entrances) {
        // Must skip the same nodes as startEntrance: the others go back by exactly the offset they
        // came in by.
        if (e.offset == engine::Vec2::ZERO) continue;
        engine::FiniteTimeAction* move = engine::EaseBackIn::create(engine::MoveBy::create(0.3f, -e.offset));
        // Exactly one node may carry the change of scene, or it would happen several times. All
        // the moves take 0.3 s, as does the shrinking of the heroes, so the screen is empty when
        // it comes.
        if (e.node == startTapArea) {
            e.node->runAction(engine::Sequence::create(
                move, engine::CallFunc::create([this, code] { navigateAfterCloseMenu(code); })));
        } else {
            e.node->runAction(move);
        }
    }
}

void XuanMurraLayer::navigateAfterCloseMenu(int code) {
    engine::Scene* next = nullptr;
    switch (code) {
        case kCloseToTitle:
            // This screen's init starts the menu music only when the value is 1. The level-up
            // branch sets it to 0, while star-up and pets leave it as it is.
            MainMenu_music_type = 1;
            next = MainScene::createScene();
            break;
        case kCloseToLevelUp:
            MainMenu_music_type = 0;
            ShengJiLayer_type = 1;
            next = ShengJiLayer::createScene();
            break;
        case kCloseToStarUp:
            next = ShengXingLayer::createScene();
            break;
        case kCloseToPets:
            next = ChongWuLayer::createScene();
            break;
        default:
            // An unknown code changes no scene, but close_Menu has already emptied the screen and
            // locked it, so each new code needs its own case here.
            return;
    }
    // Stops the polling first, so that this screen does not go on reading the stores and setting
    // buttons while it is being replaced.
    unschedule(schedule_selector(XuanMurraLayer::_update));
    engine::Director::getInstance()->replaceScene(next);
}
