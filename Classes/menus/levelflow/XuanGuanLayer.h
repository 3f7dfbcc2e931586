// The level select: ten chapter pages of five level slots each under the top
// bar (levels 1 to 30 on chapters 1 to 6; chapters 7 to 10 are cards not yet
// open), paged by arrows and swipes, with each slot's stars, a star chest per
// chapter, clouds over the chapters not yet reached, the bottom bar (red
// envelopes, building, start), the free coin gift and the complaint entry.
// An unlocked level or the start button opens the pre-battle popup over it.
// It hosts three tutorial steps and, once per run, the building notice, and
// keeps itself in Global's screen registry while it lives.
#pragma once

#include "PX_uiLayer/ScreenGlobals.h"
#include "armature/Armature.h"
#include "engine.h"
#include "menus/levelflow/FreeCoinGift.h"
#include "scene/LabelAtlas.h"
#include "scene/MenuItem.h"
#include "scene/Sprite.h"

// 1: the next level select enters under the cloud ("vekcloud01"); 0: it
// enters plainly. Read only by the level select's init; set by its openers.
extern int XuanGuan_Type;

class XuanGuanLayer : public engine::Layer {
public:
    static constexpr int kChapters = 10;
    static constexpr int kLevels = 50;
    // Where each level's slot sits on its chapter card, and each chapter's
    // chest; slots and chests of chapters 7 to 10 lie far off their card.
    static const engine::Vec2 _guanKaPos[kLevels];
    static const engine::Vec2 _XingJiDuiHuanPOS[kChapters];

    // A new scene holding one level select with the top bar (owner 8) over it.
    static engine::Scene* createScene();
    ENGINE_CREATE_FUNC(XuanGuanLayer)
    ~XuanGuanLayer() override;
    bool init() override;

    bool onTouchBegan(engine::Touch* touch, engine::Event* event);
    void onTouchMoved(engine::Touch* touch, engine::Event* event);
    void onTouchEnded(engine::Touch* touch, engine::Event* event);

    // The top bar's back leaves only while this is true.
    bool _getXuanGuanTouch() const { return xuanGuanTouch; }
    // The start: the highest unlocked level (at most 30) in the pre-battle
    // popup, its page shown. Also run by the tutorial overlay.
    void XuanGuan_KaiShi();
    void menuSpriteCallback(engine::Ref* sender);
    void _update(float dt);
    void RandMusic();

    // "LevelUnlock" held to 1..50, kept in unlockedLevel.
    int GetUnLevel();
    // The saved best stars of levels 1..50 (negative read as 0).
    void GetXingJi();
    // Each slot's art, unlocked flag and stars.
    void GuanKaIconChongZhi();
    // Shows chapter page n (1..10) with a 0.16 s slide.
    void showPage(int n);
    void xuan1() { showPage(1); }
    void xuan2() { showPage(2); }
    void xuan3() { showPage(3); }
    void xuan4() { showPage(4); }
    void xuan5() { showPage(5); }
    void xuan6() { showPage(6); }
    void xuan7() { showPage(7); }
    void xuan8() { showPage(8); }
    void xuan9() { showPage(9); }
    void xuan10() { showPage(10); }
    // Page requests; nothing while a slide runs.
    void nextPage();
    void previousPage();
    // The page at rest (its card at full scale), 0 during a slide.
    int pageAtRest() const;
    // The current chapter's chest mark: shown while a reached threshold's
    // chest is unclaimed.
    void _update_LingXing() { _update_LingXing(Game_ZhangJie); }
    // The same for the given chapter (the chest popup's, which may not be
    // Game_ZhangJie after the pre-battle popup rewrote it).
    void _update_LingXing(int chapter);

    engine::Sprite* redEnvelopeBadge = nullptr;
    engine::Sprite* keyBadge = nullptr;
    engine::LabelAtlas* redEnvelopeCountLabel = nullptr;
    engine::LabelAtlas* keyCountLabel = nullptr;
    engine::Sprite* complaintIcon = nullptr;
    engine::Armature* complaintArmature = nullptr;
    engine::Sprite* buildingHitArea = nullptr;
    engine::Sprite* leftArrow = nullptr;
    engine::Sprite* rightArrow = nullptr;
    engine::MenuItemSprite* leftArrowItem = nullptr;
    engine::MenuItemSprite* rightArrowItem = nullptr;
    engine::MenuItemSprite* startItem = nullptr;
    engine::MenuItemSprite* redEnvelopeItem = nullptr;
    engine::Armature* redEnvelopeButton = nullptr;
    engine::MenuItemSprite* coinGiftItem = nullptr;
    // The free coin gift's armature and labels; its coin flies on this layer.
    FreeCoinGift* coinGift = nullptr;
    // A popup this screen opened is up; most input waits while set.
    bool popupOpen = false;
    engine::Armature* chapterCards[kChapters] = {};
    engine::Armature* chapterClouds[kChapters] = {};
    bool swipeHandled = false;
    float pageSlideTime = 0.16f;
    int cardSpacing = 800;
    engine::Sprite* pageDots[kChapters] = {};
    engine::Sprite* pageMarker = nullptr;
    engine::Armature* tutorialFinger = nullptr;
    int unlockedLevel = 1;
    bool levelUnlocked[kLevels] = {};
    int levelStars[kLevels] = {};
    int chapterStars[kChapters] = {};
    engine::LabelAtlas* chestStarLabels[kChapters] = {};
    engine::Sprite* chestBases[kChapters] = {};
    engine::Sprite* chestHitAreas[kChapters] = {};
    engine::Armature* chestArmatures[kChapters] = {};
    engine::Sprite* chestMarks[kChapters] = {};
    engine::Sprite* levelStarSprites[3][kLevels] = {};
    engine::Sprite* levelIcons[kLevels] = {};
    bool xuanGuanTouch = false;
    bool iconPressed = false;
    engine::Vec2 touchBeginPoint;
    // The entry cloud (hidden once it has lifted), null on a plain entry.
    engine::Armature* entryCloud = nullptr;

private:
    void buildBottomBar();
    void buildPages();
    // The steps of buildPages(), in the order the pages are put together.
    void addChapterCards();
    void addCloudsAndDots();
    void openChapters();
    void addPageMarker();
    void addLevelIcons();
    void addTutorialFinger();
    void buildChests();
    void buildMenus();
    void buildArrows();
    void buildComplaintEntry();
    void openPreBattle();
    void onLevelSelectReady();
    void onLevelSelectCloudEnd(engine::Armature* armature, engine::MovementEventType type, const std::string& name);
    void openTutorialStep(int type, int z, int nextStep);
    // Slot `i` (0-based) tapped; true when a popup opened.
    bool onLevelTapped(int i);
};
