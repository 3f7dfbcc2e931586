// Hero select: the screen between the title menu and the battle preparations.
// The six heroes stand on a horizontal strip of animations, 800 points apart,
// with one hero in front (RenWu_ID); a swipe or an arrow slides the strip by
// one hero, wrapping between 6 and 1, and greets the new hero with its voice.
// The screen shows the front hero's combat power and the buttons that act on
// it: buy while it is locked, level up, star up and start (on to the pet
// screen). It also carries the activity, complaint, firing-preview and (never
// shown) free-reward buttons. The top bar sits beside it in the scene; its
// back button returns to the title through close_Menu(kCloseToTitle).
//
// Input passes through three flags: touchEnabled (off for the first 0.66 s,
// while a popup or a shortage toast is up, and once the screen is leaving),
// buttonCooldown (0.66 s after every button press; guards all but the
// arrows) and slideDone (one slide, or the start press, per touch).
#pragma once

#include <string>
#include <vector>

#include "armature/Armature.h"
#include "engine.h"
#include "input/Event.h"
#include "input/Touch.h"
#include "scene/LabelAtlas.h"
#include "scene/Menu.h"
#include "scene/MenuItem.h"
#include "scene/Sprite.h"

// Which condition the unlock-condition popup shows: 1 hero 2, 2 hero 6.
extern int JieSuoTiShiLayer_Type;
// The locked hero the purchase confirmation sells (4 or 5).
extern int RenWuBuyTiShiLayer_type;
// x offset from its strip slot's centre, and y, of each hero's animation
// (entry j is hero j + 1); the level-up screen reads JiaoSeY too.
extern const int JiaoSeX[6];
extern const int JiaoSeY[6];

class XuanMurraLayer : public engine::Layer {
public:
    // A scene with hero select and its top bar (up_tiao_type 1, z 88).
    // Callers replace the running scene with it; those coming back from
    // another menu screen set MainMenu_music_type 0 and FanHuiXuanMurra 1.
    static engine::Scene* createScene();
    ENGINE_CREATE_FUNC(XuanMurraLayer)
    ~XuanMurraLayer() override;
    bool init() override;
    bool onTouchBegan(engine::Touch* touch, engine::Event* event);
    void onTouchMoved(engine::Touch* touch, engine::Event* event);
    void onTouchEnded(engine::Touch* touch, engine::Event* event);

    // Every frame: the power label, the buttons and the power panel's picture.
    void _update(float dt);
    // The combat power of the front hero at its saved level.
    void AnNiuZhuangTai();
    // The buy, level-up and star-up buttons and the free-unlock hints for
    // the front hero's lock, level and star grade.
    void GetJiaoSeJieSuoZhuangTai();
    // The price picture on the buy button.
    void _updateJieSuoJiaGe();
    // The buy button: heroes 2 (coins), 4 and 5 (diamonds).
    void GouMaiJiaoSe();
    // Completes the unlock of the front hero; also called by the purchase
    // confirmation once it has taken the diamonds.
    void GouMaiJiaoSe_Succer();
    // Every button of the screen; the sender says which.
    void menuSpriteCallback(engine::Ref* sender);
    // Where close_Menu goes, by the game's numbers.
    enum CloseCode : int {
        kCloseToTitle = 2,
        kCloseToLevelUp = 7,
        kCloseToStarUp = 8,
        kCloseToPets = 9,
    };
    // Slides the screen out, then opens the screen of the code (any other
    // code opens nothing). Only while input is accepted, and once.
    void close_Menu(int code);

    // The slides of the strip: xuan0 wraps from hero 6 to 1, xuan7 from 1 to
    // 6, xuan1 to xuan6 slide to hero 1 to 6 from a neighbour.
    void xuan0();
    void xuan1();
    void xuan2();
    void xuan3();
    void xuan4();
    void xuan5();
    void xuan6();
    void xuan7();
    // Puts hero n (1-6) in front at once, silently; any other n only places
    // the selection mark for the unchanged hero.
    void QieHuanDaoJiaoSe(int n);
    // Stops every sound effect of the menu player; the music keeps playing.
    void StopAllMusic();

    // The highest hero from 6 down to 2 whose saved unlock flag is exactly
    // 1, else 1: where the popups turn the strip when they close.
    static int highestUnlockedHero();

    bool touchEnabled = false;
    engine::Armature* freeUnlockHint2 = nullptr;
    engine::Armature* freeUnlockHint6 = nullptr;
    engine::LabelAtlas* freeUnlockDayLabel = nullptr;
    engine::Sprite* infoSprite = nullptr;
    engine::Sprite* powerPanel = nullptr;
    engine::LabelAtlas* powerLabel = nullptr;
    engine::Sprite* pageDots[6] = {};
    engine::Sprite* selectionMark = nullptr;
    engine::Sprite* levelUpBadge = nullptr;
    engine::Armature* heroArmatures[6] = {};
    float slideTime = 0.16f;
    engine::Sprite* startTapArea = nullptr;
    engine::Armature* startAnimation = nullptr;
    int unlockState = 0;
    engine::MenuItemSprite* buyButton = nullptr;
    engine::Sprite* priceBadge = nullptr;
    engine::MenuItemSprite* starUpButton = nullptr;
    engine::MenuItemSprite* levelUpButton = nullptr;
    engine::MenuItemSprite* prevArrow = nullptr;
    engine::MenuItemSprite* nextArrow = nullptr;
    engine::MenuItemSprite* activityTapItem = nullptr;
    engine::Armature* activityAnimation = nullptr;
    engine::Sprite* complaintTapArea = nullptr;
    engine::Armature* complaintAnimation = nullptr;
    // Opens the firing-pattern preview panel.
    engine::MenuItemSprite* previewButton = nullptr;
    // Would open the rewarded-advert frame; made invisible and disabled.
    engine::MenuItemSprite* freeRewardButton = nullptr;
    bool buttonCooldown = false;
    bool slideDone = false;
    engine::Vec2 touchStart;
    // The current touch began while the screen took input, so touchStart is
    // its own start point; a touch that began earlier never slides the strip.
    bool touchStartValid = false;
    // Set by close_Menu: the screen is sliding out and takes nothing more.
    bool leaving = false;

private:
    struct Entrance {
        engine::Node* node;
        engine::Vec2 offset;
    };
    engine::MenuItemSprite* addButton(const char* normal, const char* disabled, const engine::Vec2& menuPosition,
                                      const engine::Vec2& entrance);
    void addEntrance(engine::Node* node, const engine::Vec2& offset);
    // The build steps of init(), in the order the screen is put together.
    void addBackdrop(bool banner);
    void buildHeroes();
    void addPageDots();
    void addInfoAndUnlockHints();
    void addHeroButtons();
    void addActivityButton(bool banner, bool complaintShown);
    void addStartAndComplaint(bool banner, bool complaintShown);
    void addPreviewAndFreeReward();
    void startEntrance();
    void onHeroMovement(int hero, engine::Armature* armature, engine::MovementEventType type, const std::string& name);
    void installHeroReaction(int hero);
    // The hero recognised in front (its exact front scale), or 0.
    int heroInFront() const;
    void next();
    void previous();
    // A slide to hero `target`; wrap 1 is the 6 -> 1 wrap, -1 the 1 -> 6 one.
    void slideTo(int target, int wrap);
    void placeSelectionMark();
    void startOnLockedHero();
    void showToast(const char* image, int z, float wait, float rise, bool holdInput);
    void navigateAfterCloseMenu(int code);

    std::vector<Entrance> _entrances;
    std::string _powerPanelImage;
    std::string _priceBadgeImage;
};
