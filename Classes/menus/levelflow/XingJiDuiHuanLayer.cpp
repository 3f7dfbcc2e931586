/*
 * Shows what a chapter's next star chest holds and gives one chest a press. init settles the
 * chapter, builds the panel and sums levelStars into chapterStars, which the bar,
 * InitNeiRongTexTure and claim read at chapter - 1. claim reads the chest flags again, puts the
 * reward and its flag into one SaveGrant and then has InitNeiRongTexTure redraw from the store.
 * Reads of the store sit between an open and a close. Closing the popup makes the level select
 * refresh its mark for the same chapter.
 */
#include "menus/levelflow/XingJiDuiHuanLayer.h"

#include <algorithm>
#include <cstdlib>
#include <new>
#include <string>

#include "PX_uiLayer/CommonFile.h"
#include "PX_uiLayer/SaveGrant.h"
#include "PX_uiLayer/SavedKeys.h"
#include "PX_uiLayer/ScreenGlobals.h"
#include "PX_uiLayer/SoundIds.h"
#include "PX_uiLayer/UiHelpers.h"
#include "actions/Actions.h"
#include "menus/levelflow/XuanGuanLayer.h"
#include "menus/title/PopupLook.h"
#include "menus/title/XingXingBuZuTiShiLayer.h"
#include "scene/Menu.h"

namespace {

constexpr int kChapters = 10;
constexpr int kLevels = 50;
constexpr int kLevelsPerChapter = 5;
// Five levels of three stars: the full bar and the stars of the last chest.
constexpr int kMostStars = 15;

const char* const kFolder = "MainUI/XingJiJiangLi/";
const char* const kClaimImage = "MainUI/XingJiJiangLi/lingqu_xxjiangl.png";
const char* const kAllClaimedImage = "MainUI/XingJiJiangLi/lingqu_xxjianglylw.png";

std::string picture(const std::string& name) {
    return kFolder + name;
}

// Needs an open store; the callers open it around a batch of reads.
int readInt(Global* global, const std::string& key) {
    return SavedKeys::storedInt(global->searchDataFromTable(key));
}

// A chest: its stars, its fragments, coins and diamonds.
struct Chest {
    int stars;
    // A key pattern that takes the chapter number. A stored 1 means claimed.
    const char* flagKey;
    // How many fragments; which kind they are depends on the chapter, through fragmentKind.
    int fragments;
    int coins;
    int diamonds;
};
// In rising order of stars. claim walks the list in this order, and nextChestStage repeats the
// same limits, so the two have to change together.
const Chest kChests[3] = {{5, SavedKeys::Xing5Num, 5, 0, 0},
                          {10, SavedKeys::Xing10Num, 10, 800, 0},
                          {15, SavedKeys::Xing15Num, 15, 1000, 50}};

// The pictures of a chest's contents by fragment kind (1 to 3), slot by slot;
// null where a slot shows nothing.
struct ChestLook {
    engine::Vec2 slots[3];
    engine::Vec2 icons[3];
    const char* pictures[3][3];  // [kind - 1][slot]
};
// Indexed by chest stage less one. A slot without a picture has a position of zero that is not
// used, since the drawing loop skips the slot before it reads the position.
const ChestLook kLooks[3] = {
    {{{0, 0}, {42, 8}, {0, 0}},
     {{0, 0}, {44, -5}, {0, 0}},
     {{nullptr, "xxjiangli_xx_01.png", nullptr},
      {nullptr, "xxjiangli_xx_02.png", nullptr},
      {nullptr, "xxjiangli_xx_03.png", nullptr}}},
    {{{-2, 8}, {86, 8}, {0, 0}},
     {{0, -5}, {88, -5}, {0, 0}},
     {{"xxjiangli_xx_06.png", "xxjiangli_xx_04.png", nullptr},
      {"xxjiangli_xx_09.png", "xxjiangli_xx_04.png", nullptr},
      {"xxjiangli_xx_010.png", "xxjiangli_xx_04.png", nullptr}}},
    {{{-46, 8}, {42, 8}, {130, 8}},
     {{-44, -5}, {44, -5}, {132, -5}},
     {{"xxjiangli_xx_07.png", "xxjiangli_xx_012.png", "xxjiangli_xx_05.png"},
      {"xxjiangli_xx_08.png", "xxjiangli_xx_012.png", "xxjiangli_xx_05.png"},
      {"xxjiangli_xx_011.png", "xxjiangli_xx_012.png", "xxjiangli_xx_05.png"}}},
};

}  // namespace

XingJiDuiHuanLayer* XingJiDuiHuanLayer::create(int chapter) {
    auto* popup = new (std::nothrow) XingJiDuiHuanLayer();
    if (!popup) return nullptr;
    // Set before init, which reads it. A 0 passed here makes init take Game_ZhangJie instead.
    popup->chapter = chapter;
    if (popup->init()) {
        popup->autorelease();
        return popup;
    }
    delete popup;
    return nullptr;
}

int XingJiDuiHuanLayer::fragmentKind(int chapter) {
    // Integer division pairs the chapters: 3 gives 4 / 2 = 2 and 4 gives 5 / 2 = 2. Chapters 7 to
    // 10 get 0.
    return chapter >= 1 && chapter <= 6 ? (chapter + 1) / 2 : 0;
}

// Tells which chest to show, not whether it can be claimed. With 7 stars and the first chest
// claimed the answer is 2, although that chest needs 10 stars; with 12 stars and both flags set it
// is 3.
int XingJiDuiHuanLayer::nextChestStage(int stars, bool claimed5, bool claimed10) {
    if (stars <= 4) return 0;
    if (!claimed5) return 1;
    if (stars <= 9 || !claimed10) return 2;
    return 3;
}

bool XingJiDuiHuanLayer::init() {
    if (!Layer::init()) return false;
    if (chapter == 0) chapter = Game_ZhangJie;
    // chapter - 1 indexes the ten entries of chapterStars, so a number out of range must not get
    // past this point.
    if (chapter < 1 || chapter > kChapters) {
        ENGINE_LOG_WARN("XingJiDuiHuanLayer: chapter %d shown as chapter 1", chapter);
        chapter = 1;
    }
    popup_look::openPopup(this);

    chestPanel = engine::Armature::create("xx_jiangli_xin");
    chestPanel->setPosition(engine::Vec2(240, 350));
    chestPanel->getAnimation()->playWithIndex(0);
    addChild(chestPanel);

    starBar = createBarTimer(picture("xx_jindu_002.png").c_str(), -128, -7, 0);
    starBar->setScaleY(-1.0f);
    chestPanel->addChild(starBar, 999);
    engine::Sprite* barFrame = engine::Sprite::create(picture("xx_jindu_001.png"));
    barFrame->setPosition(engine::Vec2(-128, -18));
    chestPanel->addChild(barFrame, 999);

    auto makeItem = [this](const char* image, const char* disabled) {
        engine::Sprite* pressed = engine::Sprite::create(image);
        pressed->setColor(popup_look::kPressedGrey);
        pressed->setScale(0.96f);
        return engine::MenuItemSprite::create(engine::Sprite::create(image), pressed,
                                              disabled ? engine::Sprite::create(disabled) : nullptr,
                                              [this](engine::Ref* sender) { menuCloseCallback(sender); });
    };
    // The disabled look starts as the normal picture; disableClaim swaps it once the chapter's
    // last chest is taken.
    claimItem = makeItem(kClaimImage, kClaimImage);
    claimItem->setPosition(engine::Vec2(40.5f, -101));
    closeItem = makeItem("MainUI/closeBtn.png", nullptr);
    closeItem->setPosition(engine::Vec2(179, 178));
    closeItem->setRotation(5);
    engine::Menu* menu = engine::Menu::create(claimItem, closeItem, nullptr);
    menu->setPosition(engine::Vec2::ZERO);
    chestPanel->addChild(menu, 66);

    GetXingJi();
    for (int c = 0; c < kChapters; ++c) {
        chapterStars[c] = 0;
        // Level l of chapter c lies at c * 5 + l, so the third chapter (c = 2) sums entries 10 to
        // 14, which are levels 11 to 15.
        for (int l = 0; l < kLevelsPerChapter; ++l) chapterStars[c] += levelStars[c * kLevelsPerChapter + l];
    }
    // Whole percent, rounded down: 7 stars give 700 / 15 = 46. GetXingJi limits a level to 3
    // stars, so the value stays within 0 to 100.
    setTimerPercent(starBar, static_cast<float>(chapterStars[chapter - 1] * 100 / kMostStars));

    // Starting places and pictures only. InitNeiRongTexTure hides all three slots and sets up
    // those that the chest on show uses.
    static const engine::Vec2 kSlots[3] = {{-46, 8}, {42, 8}, {130, 8}};
    static const engine::Vec2 kIcons[3] = {{-44, -5}, {44, -5}, {132, -5}};
    static const char* const kIconPictures[3] = {"xxjiangli_xx_04.png", "xxjiangli_xx_01.png", "xxjiangli_xx_05.png"};
    for (int i = 0; i < 3; ++i) {
        rewardSlots[i] = engine::Sprite::create(picture("diku_d_001.png"));
        rewardSlots[i]->setPosition(kSlots[i]);
        chestPanel->addChild(rewardSlots[i], 9999);
        engine::Sprite* highlight = engine::Sprite::create(picture("diku_d_002.png"));
        highlight->setPosition(engine::Vec2(43, 40));
        rewardSlots[i]->addChild(highlight, 9999);
        highlight->runAction(engine::RepeatForever::create(
            engine::Sequence::create(engine::FadeOut::create(0.001f), engine::DelayTime::create(0.05f),
                                     engine::FadeIn::create(0.001f), engine::DelayTime::create(0.2f))));
        rewardIcons[i] = engine::Sprite::create(picture(kIconPictures[i]));
        rewardIcons[i]->setPosition(kIcons[i]);
        rewardIcons[i]->setScale(0.76f);
        chestPanel->addChild(rewardIcons[i], 9999);
    }

    // Comes before InitNeiRongTexTure, which may disable the button; the other way round a
    // finished chapter would get its claim button back.
    claimItem->setEnabled(true);
    InitNeiRongTexTure();
    popup_look::popIn(chestPanel);

    popup_look::listenToTouches(this, false, &XingJiDuiHuanLayer::onTouchBegan, &XingJiDuiHuanLayer::onTouchEnded);
    return true;
}

bool XingJiDuiHuanLayer::onTouchBegan(engine::Touch*, engine::Event*) {
    return true;
}

void XingJiDuiHuanLayer::onTouchEnded(engine::Touch*, engine::Event*) {}

void XingJiDuiHuanLayer::GetXingJi() {
    Global* global = Global::getInstance();
    global->openToskSql();
    for (int i = 0; i < kLevels; ++i)
        // A level has 0 to 3 stars, whatever is stored: no level pays a
        // chapter's chests alone.
        levelStars[i] =
            SavedKeys::storedInt(global->searchDataFromTable(SavedKeys::formatKey(SavedKeys::XingUnlock, i + 1)), 0, 3);
    global->closeToskSql();
}

// Runs at the end of init and after a claim press. It takes the flags from the store each time, so
// the view follows what is saved.
void XingJiDuiHuanLayer::InitNeiRongTexTure() {
    Global* global = Global::getInstance();
    global->openToskSql();
    const bool claimed5 = readInt(global, SavedKeys::formatKey(SavedKeys::Xing5Num, chapter)) == 1;
    const bool claimed10 = readInt(global, SavedKeys::formatKey(SavedKeys::Xing10Num, chapter)) == 1;
    const bool claimed15 = readInt(global, SavedKeys::formatKey(SavedKeys::Xing15Num, chapter)) == 1;
    global->closeToskSql();
    const int stars = chapterStars[chapter - 1];
    // With fewer stars the button stays enabled, so that a press can lead to the not-enough-stars
    // popup.
    if (stars >= kMostStars && claimed15) disableClaim();

    for (int i = 0; i < 3; ++i) {
        rewardSlots[i]->setVisible(false);
        rewardIcons[i]->setVisible(false);
    }
    const int kind = fragmentKind(chapter);
    // Chapters without contents stop here, with all slots hidden by the loop above.
    if (kind == 0) return;
    // Stage 0 is raised to 1, so a chapter with fewer than 5 stars already shows its first chest.
    // Stage 3 becomes index 2.
    const ChestLook& look = kLooks[std::max(nextChestStage(stars, claimed5, claimed10), 1) - 1];
    for (int i = 0; i < 3; ++i) {
        const char* icon = look.pictures[kind - 1][i];
        if (!icon) continue;
        rewardSlots[i]->setPosition(look.slots[i]);
        rewardSlots[i]->setVisible(true);
        rewardIcons[i]->setTexture(picture(icon));
        rewardIcons[i]->setPosition(look.icons[i]);
        rewardIcons[i]->setVisible(true);
    }
}

// May run twice for one press, from claim and then from InitNeiRongTexTure; the second run sets
// the same picture and state again.
void XingJiDuiHuanLayer::disableClaim() {
    claimItem->setDisabledImage(engine::Sprite::create(kAllClaimedImage));
    claimItem->setEnabled(false);
}

void XingJiDuiHuanLayer::menuCloseCallback(engine::Ref* sender) {
    if (sender == claimItem) {
        claim();
        return;
    }
    // The latch keeps a second press during the closing animation from starting the removal again.
    if (sender != closeItem || _closing) return;
    _closing = true;
    Global::getInstance()->dealSoundEffect(kSoundPopupClose, kPlay, false, 0);
    popup_look::popOutAndRemove(chestPanel, this);
    // A chest may have been claimed, so the mark on the chapter's card is worked out again. The
    // pointer is tested because the level select may not be registered.
    if (XuanGuanLayer* levelSelect = Global::getInstance()->xuanGuanLayer) levelSelect->_update_LingXing(chapter);
}

void XingJiDuiHuanLayer::claim() {
    const int stars = chapterStars[chapter - 1];
    Global* global = Global::getInstance();
    global->openToskSql();
    bool claimed[3];
    for (int i = 0; i < 3; ++i) claimed[i] = readInt(global, SavedKeys::formatKey(kChests[i].flagKey, chapter)) == 1;
    global->closeToskSql();

    // The chest due, judged on the flags as read: one per press.
    const Chest* due = nullptr;
    // The first unclaimed chest decides, and the loop ends there. With 12 stars and the 5-star
    // flag set, the 10-star chest is due; with 7 stars and the same flag nothing is. With 15 stars
    // and no flag the 5-star chest comes first.
    for (int i = 0; i < 3 && !due; ++i) {
        if (claimed[i]) continue;
        if (stars >= kChests[i].stars) due = &kChests[i];
        break;
    }
    if (!due) {
        global->dealSoundEffect(kSoundClick, kPlay, false, 0);
        addChild(XingXingBuZuTiShiLayer::create(), 999999999);
        InitNeiRongTexTure();
        return;
    }

    global->dealSoundEffect(kSoundSlowDown, kPlay, false, 0);
    const int kind = fragmentKind(chapter);
    if (kind > 0) {
        // Fragments, flag, coins and diamonds together or not at all.
        SaveGrant grant;
        // Chapter 3 has kind 2, so its 10-star chest adds 10 to the count of kind 2, sets the
        // chapter's own flag and adds 800 coins.
        grant.addData(SavedKeys::formatKey(SavedKeys::JiaoSeSuiPian, kind), due->fragments);
        grant.setData(SavedKeys::formatKey(due->flagKey, chapter), 1);
        // The first chest has no coins, and the first two have no diamonds; zero amounts stay out
        // of the grant.
        if (due->coins) grant.addPreference(SavedKeys::Game_JinBiNum, due->coins);
        if (due->diamonds) grant.addPreference(SavedKeys::Game_ZuanShiNum, due->diamonds);
        if (!grant.commit()) ENGINE_LOG_WARN("XingJiDuiHuanLayer: the %d-star chest was not given", due->stars);
        if (due == &kChests[2]) disableClaim();
    }
    engine::Armature* success = engine::Armature::create("success_ui");
    success->setPosition(engine::Vec2(284, 310));
    success->getAnimation()->playWithIndex(0);
    addChild(success, 99);
    // Reads the flags back, so the contents move on to the next chest when the flag was really
    // stored.
    InitNeiRongTexTure();
}
