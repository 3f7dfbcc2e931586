/*
 * Builds the level select, a row of ten chapter cards with level icons, stars and chests, and
 * turns taps and swipes into popups, scenes and page turns. init reads unlockedLevel first, since
 * the clouds, icons and finger depend on it. Two flags gate input: xuanGuanTouch opens after the
 * entrance, and popupOpen holds taps back while a popup is up. Game_ZhangJie names the page on
 * show, and showPage changes it and slides the cards. Menu items report to menuSpriteCallback,
 * while icons and chests are hit-tested in the touch handlers. _update refreshes badges and finger
 * from the save.
 */
#include "menus/levelflow/XuanGuanLayer.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "PX_uiLayer/CommonFile.h"
#include "PX_uiLayer/SaveGrant.h"
#include "PX_uiLayer/SavedKeys.h"
#include "PX_uiLayer/ScreenGlobals.h"
#include "PX_uiLayer/SoundIds.h"
#include "PX_uiLayer/UiHelpers.h"
#include "actions/Actions.h"
#include "menus/levelflow/XingJiDuiHuanLayer.h"
#include "menus/levelflow/ZhanQianLayer.h"
#include "menus/rewards/NewHongBaoLayer.h"
#include "menus/rewards/NewJianZaoLayer.h"
#include "menus/title/GongGaoLayer.h"
#include "menus/title/JiaoXueLayer.h"
#include "menus/title/PX_TouSuScene.h"
#include "menus/title/PopupLook.h"
#include "menus/title/UpTiaoLayer.h"
#include "scene/Menu.h"
#include "storage/UserDefault.h"

// A value of 1, set before the scene is created, makes init play the entry cloud.
int XuanGuan_Type = 0;

namespace {

constexpr int kTopBarOwner = 8;
// The start button goes no higher than this: six chapters of five levels, the ones that have slot
// art.
constexpr int kHighestStartLevel = 30;
constexpr float kCardY = 422;
constexpr float kCardX = 234.5f;
// Has to differ from 1: pageAtRest finds the page on show by looking for the card whose scale is
// exactly 1.
constexpr float kRestScale = 0.99f;
// A drag at or below this height turns no page.
constexpr float kBottomBarTop = 87;
constexpr int kPopupZ = 99999999;
// Used at opacity 0: it gives a menu item its touch size, while something else draws the button.
const char* const kTransparentButton = "MainUI/shop/shangcheng_xiaoguo07.png";

// Unlocked images of the m-th level of a chapter, and the locked one, of
// chapters 1 to 6.
const int kUnlockedArt[6][5] = {{1, 2, 3, 4, 5},      {11, 12, 13, 14, 15}, {1, 2, 3, 4, 5},
                                {31, 32, 33, 34, 35}, {11, 12, 13, 14, 15}, {21, 22, 23, 24, 25}};
const int kLockedArt[6] = {6, 16, 6, 36, 16, 26};
// Draw order of each chapter's slots on its card.
const int kSlotZ[10] = {3, 9, 100, 2, 100, 12, 100, 2, 1, 9};

// Needs an open store; the callers open it around their reads.
int readStoreInt(const char* key) {
    return SavedKeys::storedInt(Global::getInstance()->searchDataFromTable(key));
}

// Puts one number into a key pattern. The buffer holds 47 characters and the end mark; a longer
// key would be cut.
std::string numberedKey(const char* pattern, int n) {
    char key[48];
    std::snprintf(key, sizeof key, pattern, n);
    return key;
}

// The chapter whose page shows the level.
int chapterOfLevel(int level) {
    // Level 10 gives 9 / 5 + 1 = 2 and level 11 gives 3. Levels above 25 all give 6, so the screen
    // does not open on a closed card by itself.
    if (level <= 5) return 1;
    if (level > 25) return 6;
    return (level - 1) / 5 + 1;
}

// Works on sprites only. A sprite that is hidden or has a scale of 0 is not hit, and a zero scale
// could not be inverted for the conversion anyway. Opacity is not tested, so a fully transparent
// sprite can serve as a touch area.
bool hits(engine::Node* node, const engine::Vec2& worldPoint) {
    auto* sprite = dynamic_cast<engine::Sprite*>(node);
    if (!sprite || !sprite->isVisible() || sprite->getScaleX() == 0 || sprite->getScaleY() == 0) return false;
    return centredTextureRect(sprite).containsPoint(sprite->convertToNodeSpaceAR(worldPoint));
}

// One beat takes 0.8 s. A node that starts at scale 0 grows to full size first and then swings
// between 1 and low.
engine::Action* pulse(float low) {
    return engine::RepeatForever::create(engine::Sequence::create(
        engine::ScaleTo::create(0.25f, 1.0f), engine::DelayTime::create(0.3f), engine::ScaleTo::create(0.25f, low)));
}

}  // namespace

// Places on the chapter's card, with level i + 1 at index i. Levels 31 to 50 lie far off the
// screen, where they are neither seen nor hit.
const engine::Vec2 XuanGuanLayer::_guanKaPos[kLevels] = {
    {7, -226},      {63, -131},     {88, -52},      {1, -11},       {-77, 25},      {13, -218},     {-30, -153},
    {44, -79},      {38, 4},        {-55, 76},      {15, -189},     {0, -108},      {-62, -48},     {-74, 69},
    {71, 121},      {11, -212},     {58, -151},     {79, -73},      {50, 14},       {7, 60},        {148, -152},
    {75, -64},      {-45, -120},    {-137, -12},    {-63, 40},      {106, -192},    {30, -115},     {45, -22},
    {77, 78},       {-37, 110},     {10000, 10000}, {10000, 10000}, {10000, 10000}, {10000, 10000}, {10000, 10000},
    {10000, 10000}, {10000, 10000}, {10000, 10000}, {10000, 10000}, {10000, 10000}, {10000, 10000}, {10000, 10000},
    {10000, 10000}, {10000, 10000}, {10000, 10000}, {10000, 10000}, {10000, 10000}, {10000, 10000}, {10000, 10000},
    {10000, 10000}};

// One chest place a chapter, relative to its card; chapters 7 to 10 have theirs far off the
// screen.
const engine::Vec2 XuanGuanLayer::_XingJiDuiHuanPOS[kChapters] = {
    {93, 7},     {94, 80},       {-11, 158},     {-160, -12},    {37, 32},
    {-60, -123}, {10000, 10000}, {10000, 10000}, {10000, 10000}, {10000, 10000}};

engine::Scene* XuanGuanLayer::createScene() {
    engine::Scene* scene = engine::Scene::create();
    XuanGuanLayer* layer = XuanGuanLayer::create();
    // Without the layer the caller still gets a scene, an empty one.
    if (!layer) return scene;
    scene->addChild(layer);
    // Set before the bar is created, so that it is in place while the bar is built.
    up_tiao_type = kTopBarOwner;
    if (UpTiaoLayer* bar = UpTiaoLayer::create()) layer->addChild(bar);
    return scene;
}

XuanGuanLayer::~XuanGuanLayer() {
    // The star-chest popup reaches this screen through that pointer, so it is given up before the
    // layer is gone.
    Global::unregisterScreen(Global::getInstance()->xuanGuanLayer, this);
}

void XuanGuanLayer::RandMusic() {
    Global::getInstance()->dealSoundMusic(kMusicMenu, kPlay, true);
}

bool XuanGuanLayer::init() {
    if (!Layer::init()) return false;
    Global* global = Global::getInstance();
    // With any other value the music is left as it is. The screens that lead here choose the value
    // before they create the scene.
    if (MainMenu_music_type == 1) RandMusic();
    // Must come before buildPages, which uses the level for the clouds, the page on show and the
    // icons.
    unlockedLevel = GetUnLevel();
    Global::registerScreen(global->xuanGuanLayer, this);

    engine::Sprite* background = engine::Sprite::create("MainUI/sl_bjt.jpg");
    background->setPosition(engine::Vec2(240, 400));
    addChild(background);

    buildBottomBar();
    coinGift = FreeCoinGift::create();
    // The gift shares this layer's flag by address, so a popup opened on either side can hold back
    // taps on the other. The gift is a child of the layer that holds the flag.
    coinGift->popupOpen = &popupOpen;
    addChild(coinGift, 9);

    iconPressed = false;
    // Input stays closed until onLevelSelectReady or the end of the entry cloud opens it.
    xuanGuanTouch = false;
    buildPages();

    // By the time this runs init has returned, so entryCloud is already set if there is one,
    // although it is created further down.
    runAction(engine::Sequence::create(engine::DelayTime::create(0.2f),
                                       engine::CallFunc::create([this] { onLevelSelectReady(); })));
    buildMenus();
    popupOpen = false;
    buildArrows();

    // The invisible touch area of the middle button of the bottom bar. onTouchEnded tests it by
    // hand; it has no menu item.
    buildingHitArea = engine::Sprite::createWithSpriteFrameName("anniu_duihuan_03.png");
    buildingHitArea->setPosition(engine::Vec2(199.5f, 51.5f));
    buildingHitArea->setOpacity(0);
    buildingHitArea->setScale(2.3f, 1.3f);
    addChild(buildingHitArea, 99);

    buildComplaintEntry();

    popup_look::listenToTouches(this, false, &XuanGuanLayer::onTouchBegan, &XuanGuanLayer::onTouchEnded,
                                &XuanGuanLayer::onTouchMoved);

    schedule([this](float dt) { _update(dt); }, "xuanGuanUpdate");

    if (XuanGuan_Type == 1) {
        xuanGuanTouch = false;
        entryCloud = engine::Armature::create("vekcloud01");
        entryCloud->setPosition(engine::Vec2(240, 400));
        // Set before the movement starts, so that its end is not missed; at tutorial step 3 that
        // end is what opens input.
        entryCloud->getAnimation()->setMovementEventCallFunc(
            [this](engine::Armature* armature, engine::MovementEventType type, const std::string& name) {
                onLevelSelectCloudEnd(armature, type, name);
            });
        entryCloud->getAnimation()->playWithIndex(0);
        addChild(entryCloud, 99999);
    }

    global->openToskSql();
    const int step = readStoreInt(SavedKeys::GameZhiYin);
    // Step 11 is stored as 12 as soon as the overlay opens, so the next visit does not open it
    // again.
    if (step == 11) openTutorialStep(13, 9999999, 12);
    const int keys = readStoreInt(SavedKeys::Game_YaoShi);
    // Needs at least two keys. The last flag is a global and outlives this layer, so coming back
    // to the level select does not show the notice again while it is set.
    if (step > 16 && keys > 1 && xuanguan_tanJianZaoHuoDong == 0) {
        GongGao_type = 1;
        if (GongGaoLayer* notice = GongGaoLayer::create()) addChild(notice, 1000);
        xuanguan_tanJianZaoHuoDong = 1;
    }
    global->closeToskSql();
    return true;
}

// Draws the three buttons and their count badges. The presses are taken elsewhere: by two
// transparent items from buildMenus and by buildingHitArea.
void XuanGuanLayer::buildBottomBar() {
    struct Button {
        engine::Vec2 position;
        const char* movement;
    };
    const Button buttons[3] = {{{76, 49}, "Animation1"},
                               {{212.5f, 49}, "Animation1_Copy1_Copy2_Copy3"},
                               {{384, 49}, "Animation1_Copy1_Copy2_Copy2_Copy4"}};
    engine::Armature* armatures[3] = {};
    for (int i = 0; i < 3; ++i) {
        armatures[i] = engine::Armature::create("vek_x_xg_lb");
        armatures[i]->setPosition(buttons[i].position);
        armatures[i]->getAnimation()->play(buttons[i].movement);
        addChild(armatures[i]);
    }
    redEnvelopeButton = armatures[0];

    Global* global = Global::getInstance();
    global->openToskSql();
    const int envelopes = readStoreInt(SavedKeys::Game_HongBaoNum);
    const int keys = readStoreInt(SavedKeys::Game_YaoShi);
    global->closeToskSql();
    auto makeBadge = [](engine::Node* button, int count, engine::LabelAtlas** label) {
        engine::Sprite* badge = engine::Sprite::create("MainUI/RedIcon.png");
        badge->setPosition(engine::Vec2(40, 24));
        // Starts at nothing; the pulse brings it up to full size.
        badge->setScale(0.0f);
        badge->runAction(pulse(0.88f));
        button->addChild(badge, 99999);
        *label = createIntAtlas(count, "MainUI/RedIcon_num.png", 12, 15, 18, 21, 0.5f, 0.5f);
        if (*label) badge->addChild(*label);
        // A count of 0 hides the badge. _update applies the same rule later, as the saved counts
        // change.
        badge->setVisible(count > 0);
        return badge;
    };
    redEnvelopeBadge = makeBadge(armatures[0], envelopes, &redEnvelopeCountLabel);
    keyBadge = makeBadge(armatures[1], keys, &keyCountLabel);
}

// The order matters. The cards come first because clouds, icons and chests hang on them.
// openChapters picks the page that addPageMarker lays the cards around. The stars are summed
// before buildChests prints them, and the marks are judged last, once buildChests has made them.
void XuanGuanLayer::buildPages() {
    addChapterCards();
    addCloudsAndDots();
    openChapters();
    addPageMarker();
    addLevelIcons();
    addTutorialFinger();
    GetXingJi();
    for (int k = 0; k < kChapters; ++k) {
        chapterStars[k] = 0;
        // A level counts 0 to 3 stars, whatever is stored.
        for (int m = 0; m < 5; ++m) chapterStars[k] += std::min(levelStars[5 * k + m], 3);
    }
    buildChests();
    _update_LingXing();
}

// One card a chapter: the first six have their own art, the others a
// closed card.
void XuanGuanLayer::addChapterCards() {
    for (int k = 1; k <= kChapters; ++k) {
        engine::Armature* card;
        if (k <= 6) {
            card = engine::Armature::create("vekxinxuanguan" + std::to_string(k));
        } else {
            card = engine::Armature::create("vek_weikaiqi");
        }
        card->getAnimation()->playWithIndex(0);
        // Laid out with chapter 1 in the middle for now; addPageMarker moves the row around the
        // page on show.
        card->setPosition(engine::Vec2(kCardX + cardSpacing * (k - 1), kCardY));
        addChild(card);
        chapterCards[k - 1] = card;
    }
}

// A cloud over every chapter card but the first, and a page dot a chapter.
void XuanGuanLayer::addCloudsAndDots() {
    for (int k = 1; k <= kChapters; ++k) {
        // Index k holds the cloud of chapter k + 1, and index 0 gets none.
        if (k > 1) {
            chapterClouds[k - 1] = engine::Armature::create("Yun");
            chapterClouds[k - 1]->getAnimation()->playWithIndex(0);
            chapterCards[k - 1]->addChild(chapterClouds[k - 1], 9999999);
        }
        pageDots[k - 1] = engine::Sprite::create("MainUI/weixuan.png");
        // The dots stand 30 apart, chapter 4 at 105 + 90 = 195. The marker's 75 + 30 * 4 gives the
        // same place, so the two formulas must change together.
        pageDots[k - 1]->setPosition(engine::Vec2(105 + 30 * (k - 1), 118));
        addChild(pageDots[k - 1]);
    }
}

// The clouds of cleared chapters are gone; a chapter that the unlocked level
// has just opened dissolves its cloud on its first visit and is the one
// shown. Otherwise the unlocked level's chapter is shown.
void XuanGuanLayer::openChapters() {
    engine::UserDefault* prefs = engine::UserDefault::getInstance();
    auto clearedKey = [](int k) { return numberedKey(SavedKeys::Game_ZhangJieSuccer, k); };
    // The flag of chapter k belongs to the cloud over chapter k + 1: clearing one chapter opens
    // the next.
    for (int k = 1; k <= 5; ++k)
        if (prefs->getIntegerForKey(clearedKey(k).c_str(), 0) == 1) chapterClouds[k]->setVisible(false);

    bool opened = false;
    for (int k = 1; k <= 5; ++k) {
        // True only when the unlocked level is the first of chapter k + 1. Level 11 matches k = 2
        // and opens chapter 3; level 13 matches nothing and is left to chapterOfLevel. At most one
        // k fits.
        if (unlockedLevel != 5 * k + 1) continue;
        engine::Armature* cloud = chapterClouds[k];
        if (prefs->getIntegerForKey(clearedKey(k).c_str(), 0) != 0) {
            cloud->setVisible(false);
        } else {
            // The first visit of the chapter: its cloud dissolves.
            cloud->setVisible(true);
            cloud->getAnimation()->playWithIndex(1);
            // Leaves the dissolving movement 1.25 s and then makes the cloud transparent in one
            // step.
            cloud->runAction(
                engine::Sequence::create(engine::DelayTime::create(1.25f), engine::FadeTo::create(0.0001f, 0)));
        }
        Game_ZhangJie = k + 1;
        // Stored on this first visit, so that the next one finds the cloud gone and does not play
        // the dissolve again.
        prefs->setIntegerForKey(clearedKey(k).c_str(), 1);
        opened = true;
    }
    if (!opened) Game_ZhangJie = chapterOfLevel(unlockedLevel);
}

// The beating marker on the shown chapter's dot, and the cards laid out
// around the shown chapter.
void XuanGuanLayer::addPageMarker() {
    pageMarker = engine::Sprite::create("MainUI/xuanzhong.png");
    pageMarker->setPosition(engine::Vec2(75 + 30 * Game_ZhangJie, 118));
    pageMarker->runAction(engine::RepeatForever::create(engine::Sequence::create(
        engine::ScaleTo::create(0.25f, 0.8f), engine::ScaleTo::create(0.25f, 1.0f), engine::DelayTime::create(0.5f))));
    addChild(pageMarker);

    // The card on show gets a scale of exactly 1 and the others a little less; pageAtRest relies
    // on that difference.
    for (int k = 1; k <= kChapters; ++k) {
        engine::Armature* card = chapterCards[k - 1];
        card->setPosition(engine::Vec2(kCardX + cardSpacing * (k - Game_ZhangJie), kCardY));
        card->setScale(k == Game_ZhangJie ? 1.0f : kRestScale);
    }
}

// The level slots on their chapter cards, each with room for three stars.
void XuanGuanLayer::addLevelIcons() {
    for (int i = 0; i < kLevels; ++i) {
        // Created without a picture. GuanKaIconChongZhi gives the icons of the first six chapters
        // theirs; the others stay empty.
        engine::Sprite* icon = engine::Sprite::create();
        icon->setPosition(_guanKaPos[i]);
        chapterCards[i / 5]->addChild(icon, kSlotZ[i / 5]);
        levelIcons[i] = icon;
        const engine::Vec2 starPositions[3] = {{4, 64}, {30, 70}, {54, 62}};
        for (int s = 0; s < 3; ++s) {
            // Indexed by star first and level second.
            levelStarSprites[s][i] = engine::Sprite::create();
            levelStarSprites[s][i]->setPosition(starPositions[s]);
            icon->addChild(levelStarSprites[s][i]);
        }
    }
    GuanKaIconChongZhi();
}

void XuanGuanLayer::addTutorialFinger() {
    tutorialFinger = engine::Armature::create("Shouzhi");
    tutorialFinger->getAnimation()->playWithIndex(0);
    tutorialFinger->setScale(0.5f);
    tutorialFinger->setVisible(false);
    // A child of the layer, not of a card, so _update has to place it again whenever the cards
    // move. It stays hidden until _update finds the tutorial far enough on.
    addChild(tutorialFinger, 999);
}

void XuanGuanLayer::buildChests() {
    for (int k = 0; k < kChapters; ++k) {
        engine::Armature* card = chapterCards[k];
        // The chest itself is an armature, which hits does not accept, so this faint sprite stands
        // in for it in the touch handlers. It sits 15 above the chest's own place.
        engine::Sprite* area = engine::Sprite::createWithSpriteFrameName("tanqilibao_01.png");
        area->setOpacity(66);
        area->setPosition(_XingJiDuiHuanPOS[k] + engine::Vec2(0, 15));
        area->setScale(0.78f);
        card->addChild(area, 999);
        chestHitAreas[k] = area;

        engine::Armature* chest = engine::Armature::create("xingjijiangli_libao");
        chest->getAnimation()->play("xingjijiangli");
        chest->setPosition(_XingJiDuiHuanPOS[k]);
        chest->setScale(0.78f);
        card->addChild(chest, 999);
        chestArmatures[k] = chest;

        chestBases[k] = engine::Sprite::create("MainUI/XingJiJiangLi/Menu_di.png");
        chestBases[k]->setPosition(engine::Vec2(0, -10));
        chest->addChild(chestBases[k], 999);
        chestStarLabels[k] =
            createIntAtlas(chapterStars[k], "MainUI/XingJiJiangLi/jiangli_shuzi.png", 14, 18, 40, 12, 0.5f, 0.5f);
        // The label may be missing; the chest then shows its base without a number.
        if (chestStarLabels[k]) chestBases[k]->addChild(chestStarLabels[k], 999);

        engine::Sprite* mark = engine::Sprite::create("MainUI/XingJiJiangLi/gantanhao.png");
        mark->setPosition(engine::Vec2(18, 50));
        mark->setScale(0.0f);
        // Transparent until _update_LingXing raises the opacity. The movement below runs all the
        // time, in rounds of 1.4 s, seen or not.
        mark->setOpacity(0);
        mark->runAction(engine::RepeatForever::create(
            engine::Sequence::create(engine::Spawn::create(engine::MoveTo::create(0.25f, engine::Vec2(28, 60)),
                                                           engine::ScaleTo::create(0.25f, 1.0f)),
                                     engine::DelayTime::create(0.3f),
                                     engine::Spawn::create(engine::MoveTo::create(0.25f, engine::Vec2(18, 50)),
                                                           engine::ScaleTo::create(0.25f, 0.0f)),
                                     engine::DelayTime::create(0.6f))));
        chest->addChild(mark, 999);
        chestMarks[k] = mark;
    }
}

void XuanGuanLayer::buildMenus() {
    // Makes a transparent button. The place goes to the menu and the item stays at the menu's
    // origin, so the scale changes the touch size without moving the button.
    auto makeItem = [this](const engine::Vec2& position, float scaleX, float scaleY) {
        engine::Sprite* normal = engine::Sprite::create(kTransparentButton);
        engine::Sprite* selected = engine::Sprite::create(kTransparentButton);
        normal->setOpacity(0);
        selected->setOpacity(0);
        engine::MenuItemSprite* item = engine::MenuItemSprite::create(
            normal, selected, nullptr, [this](engine::Ref* sender) { menuSpriteCallback(sender); });
        item->setScale(scaleX, scaleY);
        item->setPosition(engine::Vec2::ZERO);
        engine::Menu* menu = engine::Menu::create(item);
        menu->setPosition(position);
        addChild(menu);
        return item;
    };
    startItem = makeItem({379, 46}, 1.3f, 1.6f);
    redEnvelopeItem = makeItem({68, 48}, 0.8f, 1.5f);
    coinGiftItem = makeItem({442, 600}, 0.7f, 1.8f);
}

void XuanGuanLayer::buildArrows() {
    // Makes an arrow from two parts: a transparent menu item that takes the press and a sprite
    // that is seen. Both start beyond the edge and slide in by 100, the left one from -70 to 30
    // and the right one from 550 to 450.
    auto makeArrow = [this](float x, bool left, engine::Sprite** sprite) {
        engine::Sprite* normal = engine::Sprite::create("MainUI/jianTou.png");
        engine::Sprite* selected = engine::Sprite::create("MainUI/jianTou.png");
        normal->setOpacity(0);
        selected->setOpacity(0);
        engine::MenuItemSprite* item = engine::MenuItemSprite::create(
            normal, selected, nullptr, [this](engine::Ref* sender) { menuSpriteCallback(sender); });
        item->setScale(1.4f);
        item->setPosition(engine::Vec2::ZERO);
        engine::Menu* menu = engine::Menu::create(item);
        menu->setPosition(engine::Vec2(x, 400));
        addChild(menu);
        *sprite = engine::Sprite::create("MainUI/jianTou.png");
        (*sprite)->setPosition(engine::Vec2(x, 400));
        if (left) (*sprite)->setScaleX(-1.0f);
        addChild(*sprite);
        const engine::Vec2 by(left ? 100.0f : -100.0f, 0);
        // An action can run on one node only, so the menu and the picture get a sequence of their
        // own with the same values, which keeps them together.
        for (engine::Node* node : {static_cast<engine::Node*>(menu), static_cast<engine::Node*>(*sprite)})
            node->runAction(
                engine::Sequence::create(engine::DelayTime::create(0.66f),
                                         engine::EaseElasticOut::create(engine::MoveBy::create(0.6f, by), 0.3f)));
        return item;
    };
    leftArrowItem = makeArrow(-70, true, &leftArrow);
    rightArrowItem = makeArrow(550, false, &rightArrow);
}

void XuanGuanLayer::buildComplaintEntry() {
    Global* global = Global::getInstance();
    // With a banner the entry moves from the right edge to the left one and lower down.
    const bool banner = global->bannerAdsEnabled;
    complaintIcon = engine::Sprite::create("MainUI/moreGame.png");
    complaintIcon->setOpacity(0);
    complaintIcon->setPosition(banner ? engine::Vec2(57.5f, 602) : engine::Vec2(442.5f, 703));
    addChild(complaintIcon);
    complaintArmature = engine::Armature::create("tousujianyi1");
    complaintArmature->getAnimation()->play("Animation1");
    complaintArmature->setPosition(banner ? engine::Vec2(57.5f, 609) : engine::Vec2(442.5f, 710));
    addChild(complaintArmature);
    // Scale 0 does more than hide the entry: hits refuses such a sprite, so it cannot be pressed
    // either. The icon is transparent in both cases and serves as the touch area for the armature.
    const float scale = global->customerServiceShown ? 1.0f : 0.0f;
    complaintIcon->setScale(scale);
    complaintArmature->setScale(scale);
    if (banner) popup_look::addBannerFrame(this);
}

// Returns the level and stores it in unlockedLevel as well. The limits of 1 and 50 keep
// unlockedLevel - 1 a valid index into the level arrays, which _update uses without a test.
int XuanGuanLayer::GetUnLevel() {
    Global* global = Global::getInstance();
    global->openToskSql();
    int level = readStoreInt(SavedKeys::LevelUnlock);
    global->closeToskSql();
    if (level < 1) level = 1;
    if (level > kLevels) level = kLevels;
    unlockedLevel = level;
    return level;
}

void XuanGuanLayer::GetXingJi() {
    Global* global = Global::getInstance();
    global->openToskSql();
    for (int n = 1; n <= kLevels; ++n) {
        const int stars = readStoreInt(numberedKey(SavedKeys::XingUnlock, n).c_str());
        // Negative values become 0, but values above 3 are kept; buildPages limits them in its sum
        // and GuanKaIconChongZhi passes them over.
        levelStars[n - 1] = stars < 1 ? 0 : stars;
    }
    global->closeToskSql();
}

// Dresses the icons from unlockedLevel and the saved stars, so unlockedLevel has to be set first.
// It also fills levelUnlocked, by which onLevelTapped decides.
void XuanGuanLayer::GuanKaIconChongZhi() {
    GetXingJi();
    for (int i = 0; i < kLevels; ++i) {
        levelUnlocked[i] = i < unlockedLevel;
        const int chapter = i / 5;
        if (chapter >= 6) continue;  // the cards not yet open have no slot art
        // For level 17, i is 16, the chapter index 3 and the place in the chapter 1, which gives
        // picture 32 when unlocked and 36 when locked.
        const int art = levelUnlocked[i] ? kUnlockedArt[chapter][i % 5] : kLockedArt[chapter];
        char image[64];
        std::snprintf(image, sizeof image, "MainUI/xuanguan/anniu/MenuXuanGuan%d.png", art);
        levelIcons[i]->setTexture(image);
        if (!levelUnlocked[i]) continue;
        levelIcons[i]->setColor(engine::Color3B::WHITE);
        const int stars = levelStars[i];
        if (stars > 3) continue;
        // Two stars give two full pictures and one empty frame. Locked levels do not get this far
        // and show no frames.
        for (int s = 0; s < 3; ++s)
            levelStarSprites[s][i]->setTexture(s < stars ? "MainUI/xuanguan/XingXing.png"
                                                         : "MainUI/xuanguan/XingKuang.png");
    }
}

int XuanGuanLayer::pageAtRest() const {
    for (int k = 0; k < kChapters; ++k)
        if (chapterCards[k]->getScale() == 1.0f) return k + 1;
    return 0;
}

void XuanGuanLayer::showPage(int n) {
    if (n < 1 || n > kChapters) return;
    // Changes at once, before the slide has run, so the marker and the chest mark are already
    // those of the new page while the cards are still moving.
    Game_ZhangJie = n;
    _update_LingXing();
    pageMarker->setPosition(engine::Vec2(75 + 30 * n, 118));
    for (int k = 1; k <= kChapters; ++k) {
        engine::Armature* card = chapterCards[k - 1];
        // A slide still running would pull the card towards its old place at the same time.
        card->stopAllActions();
        const engine::Vec2 to(kCardX + cardSpacing * (k - n), kCardY);
        card->runAction(engine::Spawn::create(engine::MoveTo::create(pageSlideTime, to),
                                              engine::ScaleTo::create(pageSlideTime, k == n ? 1.0f : kRestScale)));
    }
}

void XuanGuanLayer::nextPage() {
    const int page = pageAtRest();
    // Does nothing during a slide, so quick presses do not skip pages. On the last page it shows
    // that page again, which moves nothing.
    if (page > 0) showPage(page < kChapters ? page + 1 : kChapters);
}

void XuanGuanLayer::previousPage() {
    const int page = pageAtRest();
    if (page > 0) showPage(page > 1 ? page - 1 : 1);
}

void XuanGuanLayer::_update_LingXing(int c) {
    // The chapter indexes arrays of ten entries from 0, so anything else is turned away here.
    if (c < 1 || c > kChapters) return;
    Global* global = Global::getInstance();
    global->openToskSql();
    const int claimed5 = readStoreInt(numberedKey(SavedKeys::Xing5Num, c).c_str());
    const int claimed10 = readStoreInt(numberedKey(SavedKeys::Xing10Num, c).c_str());
    const int claimed15 = readStoreInt(numberedKey(SavedKeys::Xing15Num, c).c_str());
    global->closeToskSql();
    const int stars = chapterStars[c - 1];
    engine::Sprite* mark = chestMarks[c - 1];
    // There is no mark to set until buildChests has run.
    if (!mark) return;
    // The later lines overrule the earlier ones, so the highest chest reached decides. With 12
    // stars, the 5-star chest claimed and the 10-star one not, the mark goes to 0 and then to 255.
    // This is enough because the popup gives chests in rising order. Below 5 stars the mark stays
    // as transparent as it was built.
    if (stars >= 5) mark->setOpacity(claimed5 == 0 ? 255 : 0);
    if (stars >= 10) mark->setOpacity(claimed10 == 0 ? 255 : 0);
    if (stars >= 15) mark->setOpacity(claimed15 == 0 ? 255 : 0);
}

// The start button and a tapped level both end here, with Game_GuanKa already set to the level to
// play. popupOpen then holds back further taps on this layer.
void XuanGuanLayer::openPreBattle() {
    if (ZhanQianLayer* popup = ZhanQianLayer::create()) addChild(popup, kPopupZ);
    popupOpen = true;
}

// Reads the level from the save again, limits it to 30 and opens it. Level 34 therefore starts as
// level 30.
void XuanGuanLayer::XuanGuan_KaiShi() {
    int level = GetUnLevel();
    if (level > kHighestStartLevel) level = kHighestStartLevel;
    unlockedLevel = level;
    Game_GuanKa = level;
    openPreBattle();
    // Rounds up to the chapter: 6 gives 10 / 5 = 2, 10 gives 14 / 5 = 2 and 30 gives 6.
    showPage((level + 4) / 5);
}

void XuanGuanLayer::openTutorialStep(int type, int z, int nextStep) {
    // The overlay's type is chosen before the overlay is created, so that it is known during its
    // construction.
    JiaoXueLayer_type = type;
    if (JiaoXueLayer* overlay = JiaoXueLayer::create()) addChild(overlay, z);
    // The next step is stored when the overlay opens, not when the player has finished with it. If
    // the save fails, the log has a line about it and the screen carries on.
    if (!SaveGrant().setData(SavedKeys::GameZhiYin, nextStep).commit())
        ENGINE_LOG_WARN("XuanGuanLayer: the tutorial step was not saved");
}

void XuanGuanLayer::onLevelSelectReady() {
    swipeHandled = false;
    Global* global = Global::getInstance();
    global->openToskSql();
    const int step = readStoreInt(SavedKeys::GameZhiYin);
    // At step 3 the entry cloud ends in the tutorial's spotlight over the
    // start: input waits for it, so that no way out can skip the step.
    if (step == 3 && entryCloud && entryCloud->isVisible()) {
        global->closeToskSql();
        return;
    }
    // Without step 3 waiting for the cloud, input opens here even while a cloud is still playing.
    xuanGuanTouch = true;
    if (step == 15) openTutorialStep(13, 999999, 16);
    global->closeToskSql();
}

void XuanGuanLayer::onLevelSelectCloudEnd(engine::Armature* armature, engine::MovementEventType type,
                                          const std::string& name) {
    // Other events and other movements of the cloud are ignored, so the steps below run when this
    // one movement is complete.
    if (type != engine::MovementEventType::COMPLETE || name != "vekcloud_01") return;
    armature->setVisible(false);
    xuanGuanTouch = true;
    Global* global = Global::getInstance();
    global->openToskSql();
    // Opened together with input: this is the step for which onLevelSelectReady left input closed.
    if (readStoreInt(SavedKeys::GameZhiYin) == 3) openTutorialStep(5, 999999, 4);
    global->closeToskSql();
}

void XuanGuanLayer::_update(float) {
    // The closed cards show only while the page is one of their own, so page 6 has no closed card
    // beside it.
    for (int k = 6; k < kChapters; ++k) chapterCards[k]->setVisible(Game_ZhangJie >= 7 && Game_ZhangJie <= 10);
    Global* global = Global::getInstance();
    global->openToskSql();
    const int envelopes = readStoreInt(SavedKeys::Game_HongBaoNum);
    const int keys = readStoreInt(SavedKeys::Game_YaoShi);
    const int step = readStoreInt(SavedKeys::GameZhiYin);
    global->closeToskSql();
    // The counts are polled on each update, so a reward collected in a popup shows up here without
    // a message from that popup.
    redEnvelopeBadge->setVisible(envelopes > 0);
    keyBadge->setVisible(keys > 0);
    if (redEnvelopeCountLabel) setIntString(redEnvelopeCountLabel, envelopes, 0);
    if (keyCountLabel) setIntString(keyCountLabel, keys, 0);
    coinGift->_initShuju();

    engine::Sprite* icon = levelIcons[unlockedLevel - 1];
    // The icon's place is given on its card, so it goes through world space to reach the layer.
    // Doing this on each update lets the finger travel with a sliding card.
    tutorialFinger->setPosition(icon->getParent()->convertToWorldSpace(icon->getPosition()) + engine::Vec2(13, -15));
    tutorialFinger->setVisible(step > 15);
}

void XuanGuanLayer::menuSpriteCallback(engine::Ref* sender) {
    if (!xuanGuanTouch) return;
    Global* global = Global::getInstance();
    // Handled before the popupOpen test, so the gift gets its tap even while the flag is set; it
    // has the flag's address and can judge for itself.
    if (sender == coinGiftItem) {
        coinGift->onGiftTapped();
        return;
    }
    if (popupOpen) return;
    if (sender == startItem) {
        global->dealSoundEffect(kSoundClick, kPlay, false, 0);
        XuanGuan_KaiShi();
    } else if (sender == redEnvelopeItem) {
        global->dealSoundEffect(kSoundClick, kPlay, false, 0);
        // A stored value other than 0 opens the red envelope screen; until then a press gives a
        // drifting tip and the player stays here.
        if (engine::UserDefault::getInstance()->getIntegerForKey(SavedKeys::HongBaoGongNeng, 0) != 0) {
            // Set before the next scene is created, so that the new screen finds it while it is
            // built.
            MainMenu_music_type = 0;
            engine::Director::getInstance()->replaceScene(NewHongBaoLayer::createScene());
        } else {
            popup_look::showDriftingTip(this, "MainUI/dierguanjiesuo.png", 9999, 0.2f, 0.8f);
        }
    } else if (sender == rightArrowItem) {
        global->dealSoundEffect(kSoundClick, kPlay, false, 0);
        nextPage();
    } else if (sender == leftArrowItem) {
        global->dealSoundEffect(kSoundClick, kPlay, false, 0);
        previousPage();
    }
}

// Gives press looks only; the actions wait for onTouchEnded. It returns true even while input is
// closed, so that the later events of the touch still arrive.
bool XuanGuanLayer::onTouchBegan(engine::Touch* touch, engine::Event*) {
    const engine::Vec2 point = touch->getLocation();
    // Stored before the input test, so a drag is measured from its true start even if input opens
    // while the finger is down.
    touchBeginPoint = point;
    if (!xuanGuanTouch || popupOpen) return true;
    if (Global::getInstance()->customerServiceShown && hits(complaintIcon, point)) {
        complaintArmature->setColor(popup_look::kPressedGrey);
        complaintArmature->setScale(0.9f);
    }
    for (engine::Sprite* icon : levelIcons) {
        if (!hits(icon, point)) continue;
        // Keeps onTouchMoved from turning the page when the touch began on a level icon. Chests do
        // not set it, so a drag that starts on a chest still turns the page.
        iconPressed = true;
        icon->setScale(0.95f);
        icon->setColor(popup_look::kPressedGrey);
    }
    for (int k = 0; k < kChapters; ++k) {
        if (!hits(chestHitAreas[k], point)) continue;
        chestArmatures[k]->setScale(0.72f);
        chestArmatures[k]->setColor(popup_look::kPressedGrey);
    }
    return true;
}

void XuanGuanLayer::onTouchMoved(engine::Touch* touch, engine::Event*) {
    // One page a touch at most: the first move that gets past this line settles the gesture, and
    // onTouchEnded makes the next one possible.
    if (!xuanGuanTouch || swipeHandled) return;
    const engine::Vec2 point = touch->getLocation();
    if (!iconPressed && point.y > kBottomBarTop) {
        // Compared with the start of the touch: a finger moving left brings the next page, moving
        // right the previous one. A purely vertical first move turns none.
        if (point.x < touchBeginPoint.x)
            nextPage();
        else if (point.x > touchBeginPoint.x)
            previousPage();
    }
    // Set even when no page was turned, so a touch that began on an icon or low on the screen
    // cannot become a swipe later.
    swipeHandled = true;
}

// Returns true when the pre-battle popup was opened. A locked level gives a tip and false, so the
// caller goes on to test the other areas.
bool XuanGuanLayer::onLevelTapped(int i) {
    Global::getInstance()->dealSoundEffect(kSoundClick, kPlay, false, 0);
    if (levelUnlocked[i]) {
        Game_GuanKa = i + 1;
        openPreBattle();
        return true;
    }
    popup_look::showDriftingTip(this, "MainUI/xuanguan/guankaweikaiqi.png", 999999999, 0.66f, 1.6f);
    return false;
}

void XuanGuanLayer::onTouchEnded(engine::Touch* touch, engine::Event*) {
    if (!xuanGuanTouch || popupOpen) return;
    const engine::Vec2 point = touch->getLocation();
    Global* global = Global::getInstance();
    iconPressed = false;
    swipeHandled = false;
    if (global->customerServiceShown) {
        complaintArmature->setColor(engine::Color3B::WHITE);
        complaintArmature->setScale(1.0f);
    }
    // One end acts once: the first area that opens a popup or leaves the
    // screen ends the walk; every press look is still reset.
    bool acted = false;
    for (int i = 0; i < kLevels; ++i) {
        engine::Sprite* icon = levelIcons[i];
        icon->setColor(engine::Color3B::WHITE);
        // The scale is put back before the test, so the full-size icon counts and not the slightly
        // smaller pressed one.
        icon->setScale(1.0f);
        if (!acted && hits(icon, point)) acted = onLevelTapped(i);
    }
    if (!acted && hits(buildingHitArea, point)) {
        global->dealSoundEffect(kSoundClick, kPlay, false, 0);
        MainMenu_music_type = 1;
        // Replaces the whole scene, so the areas tested further down must not act after it; acted
        // sees to that.
        engine::Director::getInstance()->replaceScene(NewJianZaoLayer::createScene());
        acted = true;
    }
    if (!acted && global->customerServiceShown && hits(complaintIcon, point)) {
        global->dealSoundEffect(kSoundClick, kPlay, false, 0);
        // Set before the form is created, like the other type values that go with a popup here.
        PX_TouSuScene_type = 1;
        if (PX_TouSuScene* form = PX_TouSuScene::create()) addChild(form, 999999);
        acted = true;
    }
    for (int k = 0; k < kChapters; ++k) {
        // Runs for every chest, even after something has acted, because the pressed chest may not
        // be the one under the finger at the end.
        chestArmatures[k]->setScale(0.78f);
        chestArmatures[k]->setColor(engine::Color3B::WHITE);
        if (acted || !hits(chestHitAreas[k], point)) continue;
        global->dealSoundEffect(kSoundClick, kPlay, false, 0);
        // Its own chapter: the pre-battle popup may have rewritten Game_ZhangJie.
        if (XingJiDuiHuanLayer* popup = XingJiDuiHuanLayer::create(k + 1)) addChild(popup, kPopupZ);
        acted = true;
    }
}
