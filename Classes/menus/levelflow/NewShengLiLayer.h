// The victory screen that replaces a won battle. It releases the battle's
// animation data, reports the win, stamps the stars won one after another,
// opens the first-three-star reward when the level has never paid it, then
// counts the coin reward (80, 160 or 280 by stars) out to the top bar in five
// ticks. The coins are stored before the screen opens, with the rest of the
// level's result (KolEnemyManager::saveLevelResult): the count and its icons
// only show them. Then its buttons lead on: the red envelopes, the building
// and the next level (the level select). After the tutorial level the buttons
// stay off and a tutorial overlay leads on. It keeps itself in Global's
// registry.
#pragma once

#include "armature/Armature.h"
#include "engine.h"
#include "scene/LabelAtlas.h"
#include "scene/MenuItem.h"
#include "scene/Sprite.h"

class NewShengLiLayer : public engine::Layer {
public:
    // A new scene holding the victory screen at z 0 and, above it at z 88, a
    // top bar of host type 17. The level director replaces the battle with
    // it when a won level ends. `coinsGranted`: the victory's coins that the
    // level's result stored; the bar holds them back and the count's icons
    // show them as they land. With none stored no coin flies.
    static engine::Scene* createScene(int coinsGranted = 0);
    ENGINE_CREATE_FUNC(NewShengLiLayer)
    ~NewShengLiLayer() override;
    bool init() override;

    // Starts the coin count: input off, a tick every 0.16 s. Run at the end
    // of the stamping or by the three-star reward when it hands over.
    void ShengLi_JieSuan();
    // One tick of the coin count.
    void Add_jinBi_update(float dt);
    // The red-envelope, building and next-level buttons.
    void menuSpriteCallback(engine::Ref* sender);
    // Removes the battle's animation exports, one by one in load order.
    void ClearGuGe();

    // A button face blinks and its badge swells to show a count that has
    // just grown (the battle's envelopes, the reward's key).
    static void blinkButtonWithBadge(engine::Armature* face, engine::Sprite* badge, engine::LabelAtlas* label,
                                     int count);
    // Coins of a win by stars (1 to 3), counted out in five equal ticks.
    static int coinReward(int stars);

    // Owned by the scene graph.
    engine::Armature* redEnvelopeButtonArmature = nullptr;
    engine::Armature* buildingButtonArmature = nullptr;
    engine::Sprite* redEnvelopeBadge = nullptr;
    engine::Sprite* keyBadge = nullptr;
    engine::LabelAtlas* redEnvelopeBadgeLabel = nullptr;
    engine::LabelAtlas* keyBadgeLabel = nullptr;
    int coinsToPay = 0;
    engine::LabelAtlas* coinRewardLabel = nullptr;
    engine::LabelAtlas* battleEnvelopeLabel = nullptr;
    engine::MenuItemSprite* redEnvelopeItem = nullptr;
    engine::MenuItemSprite* buildingItem = nullptr;
    engine::MenuItemSprite* nextLevelItem = nullptr;
    engine::Sprite* starSprites[3] = {nullptr, nullptr, nullptr};
    // The screen's buttons and the top bar's back button act only while it
    // is set: off from the start until the coin count has ended, and while
    // the reward popup is open.
    bool inputEnabled = false;
    int coinTick = 0;

    // The stars the screen shows and pays for: the battle's, kept within 1
    // to 3.
    int stars = 1;
    // The screen's home of the result panel (lower with the banner advert).
    engine::Vec2 panelHome;
    engine::Armature* resultPanel = nullptr;
    // The level's first win with three stars: the reward popup opens.
    bool firstThreeStarWin = false;
    // The victory's coins in the stores (see createScene).
    int coinsGranted = 0;

private:
    // The build steps of init(), in the order the screen is put together.
    void addResultPanel();
    void addButtons();
    bool addBadges();
    void addResultNumbers();
    void startStamping();
    void stampStar(int index);
    void shakeResultPanel();
    void openThreeStarRewardOrSettle();
    void finishVictorySettlement();
};
