// The pre-battle popup that the level select opens over itself for the level
// in Game_GuanKa: the level number, its three missions, the stars already
// won, the stamina with the countdown to the next point, and the level's
// recommended combat power coloured against the chosen hero's (green above,
// white equal, red below with a warning). Start spends 6 stamina and enters
// the battle through the loading screen; with 5 or less it opens the stamina
// refill instead. "+" opens the refill too; the level-up button leads to the
// hero level-up screen once the tutorial has unlocked it. The popup also
// hosts three tutorial steps, shown when its panel has grown.
#pragma once

#include <vector>

#include "armature/Armature.h"
#include "engine.h"
#include "scene/LabelAtlas.h"
#include "scene/MenuItem.h"
#include "scene/Sprite.h"

// Recommended combat power of levels 1 to 50, index Game_GuanKa - 1.
extern const int RecommendFighting[50];

class ZhanQianLayer : public engine::Layer {
public:
    ENGINE_CREATE_FUNC(ZhanQianLayer)
    ~ZhanQianLayer() override;
    bool init() override;

    // The level-up and start buttons; swallows every touch.
    bool onTouchBegan(engine::Touch* touch, engine::Event* event);
    // The close button (tag 1).
    void buttonTouchCallBack(engine::Ref* sender);
    // The stamina "+" button.
    void menuCloseCallback(engine::Ref* sender);
    void update_tili(float dt);
    // Shows the stamina and the countdown as they are now.
    void _TiLiGengXin();
    void showBtn();
    // Steps through the mission pictures, then shows the recommended power.
    void showConditionTextSpr();
    // Starts the battle, or opens the refill when stamina is short. Also run
    // by the tutorial overlay, whatever inputEnabled says.
    void GuanKaJianJie_GoToGame();
    // The stamina-spending animation; ends in consumeStaminaAndStartBattle.
    void _TiLiXiaoHao();
    void consumeStaminaAndStartBattle();

    // Shown only while the hero's power is below the recommended power.
    engine::Armature* powerWarning = nullptr;
    bool inputEnabled = false;
    engine::Sprite* startButton = nullptr;
    engine::Sprite* levelUpButton = nullptr;
    engine::Armature* popupPanel = nullptr;
    std::vector<engine::Sprite*> missionSprites;
    int revealIndex = 0;
    engine::MenuItemSprite* staminaPlusItem = nullptr;
    engine::LabelAtlas* staminaLabel = nullptr;
    engine::LabelAtlas* minutesLabel = nullptr;
    engine::LabelAtlas* secondsLabel = nullptr;
    engine::Sprite* countdownColon = nullptr;
    int staminaCap = 120;
    int stamina = 0;

    // The other nodes the popup shows (children of popupPanel).
    engine::Sprite* starSprites[3] = {nullptr, nullptr, nullptr};
    engine::LabelAtlas* levelLabel = nullptr;
    engine::MenuItemSprite* closeItem = nullptr;
    // Null until the missions have been stepped through, and for a level
    // outside 1 to 50.
    engine::LabelAtlas* powerLabel = nullptr;

private:
    // The build steps of init(), in the order the popup is put together.
    void addPanel();
    void addStamina();
    void addStars();
    void addDropsPlate();
    void advanceTutorialBeforeBattle();
    void addMissionLines();
    void showDriftingTip(const char* image, int z, float pause, float rise);
    void openRefill();
};
