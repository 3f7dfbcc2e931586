// The chapter star-chest popup that the level select opens over itself for
// the chapter on show: the chapter's stars on a bar, the
// contents of its next chest, and a claim button that gives the chests due at
// 5, 10 and 15 stars once each, one per press. Chapters 1 to 6 have contents;
// without enough stars a not-enough-stars popup opens above it.
#pragma once

#include "armature/Armature.h"
#include "engine.h"
#include "scene/MenuItem.h"
#include "scene/ProgressTimer.h"
#include "scene/Sprite.h"

class XingJiDuiHuanLayer : public engine::Layer {
public:
    // The popup of chapter Game_ZhangJie.
    ENGINE_CREATE_FUNC(XingJiDuiHuanLayer)
    // The popup of `chapter` (1 to 10), whatever Game_ZhangJie says.
    static XingJiDuiHuanLayer* create(int chapter);
    bool init() override;
    // Every touch is taken, none reaches the level select.
    bool onTouchBegan(engine::Touch* touch, engine::Event* event);
    void onTouchEnded(engine::Touch* touch, engine::Event* event);

    // The best stars of levels 1 to 50.
    void GetXingJi();
    // Shows the contents of the chapter's next chest.
    void InitNeiRongTexTure();
    // The claim and close buttons.
    void menuCloseCallback(engine::Ref* sender);

    // Fragment kind of a chapter's chests: 1 for chapters 1-2, 2 for 3-4,
    // 3 for 5-6, 0 (no contents) for any other.
    static int fragmentKind(int chapter);
    // The next chest of a chapter with `stars` stars and its claimed flags:
    // 0 too few stars for the first, 1 the 5-star chest, 2 the 10-star, 3 the
    // 15-star.
    static int nextChestStage(int stars, bool claimed5, bool claimed10);

    // Owned by the scene graph.
    engine::Armature* chestPanel = nullptr;
    engine::Sprite* rewardSlots[3] = {nullptr, nullptr, nullptr};
    engine::Sprite* rewardIcons[3] = {nullptr, nullptr, nullptr};
    int chapterStars[10] = {};
    int levelStars[50] = {};
    engine::MenuItemSprite* claimItem = nullptr;
    engine::MenuItemSprite* closeItem = nullptr;
    engine::ProgressTimer* starBar = nullptr;
    // The chapter on show, fixed when the popup is built.
    int chapter = 0;

private:
    void claim();
    void disableClaim();
    bool _closing = false;
};
