// The hero level-up screen, on which the hero in front of hero select
// (RenWu_ID) is levelled up one level per tap, from level 1 to 5: levels 1 and
// 2 cost coins, 3 and 4 diamonds. A level-up saves the new level and sets the
// hero's saved attack, defence and hit points to the new level's table
// entries. It is a whole scene with the top bar inside it; it returns to hero
// select or to the level select (ShengJiLayer_type), and keeps itself in
// Global's screen registry while it lives.
#pragma once

#include "engine.h"
#include "scene/LabelAtlas.h"
#include "scene/Menu.h"
#include "scene/MenuItem.h"
#include "scene/Sprite.h"

namespace engine {
class Armature;
}

class ShengJiLayer : public engine::Layer {
public:
    // A scene with the level-up screen and its top bar (up_tiao_type 9, in
    // the layer at z 0). Set ShengJiLayer_type first.
    static engine::Scene* createScene();
    ENGINE_CREATE_FUNC(ShengJiLayer)
    ~ShengJiLayer() override;
    bool init() override;

    // Menu music 78, looping.
    void RandMusic();
    // Per frame: the combat power, the price picture and the lit pips follow
    // the saved level.
    void ShengJiShuXing_update(float dt);
    // Re-reads the level and shows its combat power.
    void InitJiaoSeZhanDouLi();
    // The price picture of the next level (hidden at level 5 and while the
    // tutorial points at the button).
    void JiaZhiIM_init();
    // Re-reads the saved level.
    void GetDangQianShuXingShuZhi();
    // One level-up request: charges the next level's price and saves the new
    // level's stats; too little money changes nothing. The tutorial overlay
    // calls it directly, whatever inputEnabled says.
    void JiaoSe_shengJi();
    void menuSpriteCallback(engine::Ref* sender);
    // Leaves, once: input off, everything slides away, then hero select
    // (ShengJiLayer_type 1) or the level select (2).
    void cloae_layer();

    int heroLevel = 1;
    // The screen takes its button and the top bar's back button; off while
    // it slides in, after level 5 is reached and while it leaves.
    bool inputEnabled = false;
    // Set by the first cloae_layer: the screen is on its way out.
    bool leaving = false;
    // Owned by the scene graph.
    engine::LabelAtlas* powerLabel = nullptr;
    engine::Sprite* powerFrame = nullptr;
    engine::Sprite* priceImage = nullptr;
    engine::Sprite* upperPips[5] = {};
    engine::Sprite* lowerPips[5] = {};
    engine::Sprite* upperMaxPips[5] = {};
    engine::Sprite* lowerMaxPips[5] = {};
    engine::Armature* heroArmature = nullptr;
    engine::Sprite* statPanel = nullptr;
    engine::MenuItemSprite* levelUpButton = nullptr;
    engine::Menu* buttonMenu = nullptr;

    // Lit pips of the upper and lower rows for a hero at a level (both
    // clamped), and each row's maximum.
    static int upperLit(int hero, int level);
    static int lowerLit(int hero, int level);
    static int upperMax(int hero);
    static int lowerMax(int hero);

private:
    // The build steps of init(), in the order the screen is put together.
    void addHeroAndPanel();
    void addGlow();
    void addLevelUpButton();
    void startEntrance();
    void addPowerFrame();
    void onLevelUpScreenReady();
    void leaveLevelUpScreen();
    int hero() const;
};
