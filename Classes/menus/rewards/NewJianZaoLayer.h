// The base-building screen: a forest page and an ocean page of scenery with
// three buildings each. Every building goes from level 0 to 3, one level per
// build, paid with keys ("Game_YaoShi"). A build spends its keys as it
// starts, plays the building's construction movement and a celebration
// popup, and saves the new level when the construction ends. The ocean page
// stays under a cloud, its buttons disabled, until the three forest buildings
// are at level 3; the first visit after that unveils it, once per
// installation. The levels are only scenery: nothing else reads them.
//
// A build that was cut short (the game killed during its movement) is
// finished the next time the screen opens: its keys were spent, so its level
// is saved then.
//
// It is a whole scene with the top bar inside the layer (up_tiao_type 16),
// and keeps itself in Global's screen registry while it lives.
#pragma once

#include "engine.h"
#include "scene/LabelAtlas.h"
#include "scene/Menu.h"
#include "scene/MenuItem.h"
#include "scene/ProgressTimer.h"
#include "scene/Sprite.h"

namespace engine {
class Armature;
class Bone;
namespace ui {
class PageView;
}
}  // namespace engine

class NewJianZaoLayer : public engine::Layer {
public:
    // The buildings, forest first.
    enum Building { FengChe, CiTang, TuDi, HuaTi, XiGua, ZhangYu, kBuildingCount };
    static constexpr int kMaxLevel = 3;

    // A scene with the building screen and its top bar (owner 16, in the
    // layer at z 66).
    static engine::Scene* createScene();
    ENGINE_CREATE_FUNC(NewJianZaoLayer)
    ~NewJianZaoLayer() override;
    bool init() override;
    // Per frame: the levels and keys re-read, the ocean lock, the bars, the
    // page, the one-time unveiling, the buttons and their labels.
    void update(float dt) override;

    // Buttons by level: hidden (scale 0, no tap area) at level 3.
    void Menu_ZhuangTai_update();
    // The nine items' callback: the six builds, the key help, the arrows.
    // Nothing happens while inputEnabled is off.
    void menuSpriteCallback(engine::Ref* sender);
    // The tutorial's field build, called by the overlay whatever
    // inputEnabled says: TuDi from level 0 to 1 or 1 to 2, else nothing.
    void TuDi_JianZao();
    // Every 20 s: a bird on the ocean page.
    void BoFangNiao(float dt);
    // The frame events of the forest (FengChe, CiTang) and ocean buildings.
    void onFrameEvent(engine::Bone* bone, const std::string& event, int originFrame, int currentFrame);
    void onFrameEvent2(engine::Bone* bone, const std::string& event, int originFrame, int currentFrame);

    // The keys that level `level` (1 to 3) of a building costs; 0 outside
    // the table.
    static int costOf(Building building, int level);
    // The saved level key of a building.
    static const char* levelKey(Building building);

    engine::Node* csbRoot = nullptr;
    engine::ui::PageView* pageView = nullptr;
    engine::Armature* oceanCloud = nullptr;
    engine::Sprite* forestBarBack = nullptr;
    engine::Sprite* oceanBarBack = nullptr;
    engine::ProgressTimer* forestBar = nullptr;
    engine::ProgressTimer* oceanBar = nullptr;
    engine::Armature* huaTiArmature = nullptr;
    engine::Armature* xiGuaArmature = nullptr;
    engine::Armature* zhangYuArmature = nullptr;
    engine::Armature* huaTiButton = nullptr;
    engine::Armature* xiGuaButton = nullptr;
    engine::Armature* zhangYuButton = nullptr;
    engine::MenuItemSprite* huaTiItem = nullptr;
    engine::MenuItemSprite* xiGuaItem = nullptr;
    engine::MenuItemSprite* zhangYuItem = nullptr;
    engine::MenuItemSprite* leftArrowItem = nullptr;
    engine::MenuItemSprite* rightArrowItem = nullptr;
    engine::LabelAtlas* huaTiKeyLabel = nullptr;
    engine::LabelAtlas* xiGuaKeyLabel = nullptr;
    engine::LabelAtlas* zhangYuKeyLabel = nullptr;
    engine::LabelAtlas* huaTiCostLabel = nullptr;
    engine::LabelAtlas* xiGuaCostLabel = nullptr;
    engine::LabelAtlas* zhangYuCostLabel = nullptr;
    engine::Armature* fengCheArmature = nullptr;
    engine::Armature* ciTangArmature = nullptr;
    engine::Armature* tuDiArmature = nullptr;
    engine::Armature* fengCheButton = nullptr;
    engine::Armature* ciTangButton = nullptr;
    engine::Armature* tuDiButton = nullptr;
    engine::MenuItemSprite* fengCheItem = nullptr;
    engine::MenuItemSprite* ciTangItem = nullptr;
    engine::MenuItemSprite* tuDiItem = nullptr;
    engine::MenuItemSprite* keyHelpItem = nullptr;
    engine::LabelAtlas* fengCheKeyLabel = nullptr;
    engine::LabelAtlas* ciTangKeyLabel = nullptr;
    engine::LabelAtlas* tuDiKeyLabel = nullptr;
    engine::LabelAtlas* keyCounterLabel = nullptr;
    engine::LabelAtlas* fengCheCostLabel = nullptr;
    engine::LabelAtlas* ciTangCostLabel = nullptr;
    engine::LabelAtlas* tuDiCostLabel = nullptr;
    // The page on show: 1 forest, 2 ocean.
    int pageIndex = 1;
    // The screen takes its nine buttons and the top bar's back button; off
    // until the opening cloud has passed, during a build and during the
    // ocean unveiling.
    bool inputEnabled = false;

    // The nodes of one building, by reference to the fields above.
    struct BuildingNodes {
        engine::Armature*& armature;
        engine::Armature*& button;
        engine::MenuItemSprite*& item;
        engine::LabelAtlas*& keyLabel;
        engine::LabelAtlas*& costLabel;
    };
    BuildingNodes nodesOf(Building building);

private:
    struct Saved {
        int levels[kBuildingCount] = {};
        int keys = 0;
    };
    static Saved readSaved();
    static bool forestComplete(const Saved& saved);

    // The build steps of init(), in the order the screen is put together.
    void loadPages();
    void addOceanPage(const Saved& saved);
    void addForestPage(const Saved& saved);
    void addNavigation();
    void addCloudAndKeys(const Saved& saved);
    // Both go down under the lowered top bar with banner adverts.
    engine::Menu* keyHelpMenu = nullptr;
    engine::Armature* keyCounter = nullptr;

    void addBuilding(engine::Node* page, Building building, int level, int keys);
    void onBuildingCloudEnd();
    void pressBuilding(Building building);
    // Spends the keys and starts the construction of level `level`.
    void startBuild(Building building, int level, int keys, bool tutorial);
    void upgradeBuildingOnAnimationEnd(Building building, int level, bool tutorial);
    void onBuildPopupEnd(engine::Node* popup, engine::Node* dark, Building building, int level, bool tutorial);
    void openKeyShortage();
    void finishInterruptedBuild();
    void showLockedOcean();
};
