// The one-time reward of a level's first win with three stars, opened by the
// victory screen over itself: one key, 200 coins and 10 diamonds. The collect
// button grants the whole reward with the level's paid flag at once, in one
// grant; the coins and diamonds then fly to the top bar in five ticks and
// show on its counters as they land (nothing flies when the grant failed).
// The popup then hands over to the victory screen's coin count and removes
// itself.
#pragma once

#include "armature/Armature.h"
#include "engine.h"
#include "scene/MenuItem.h"
#include "scene/Sprite.h"

// The stars whose reward the popup shows; the victory screen sets 3, the only
// value in use.
extern int ChengGong_xingXingJiangLiNum;

class NewShengLiSanXingJiangLiLayer : public engine::Layer {
public:
    ENGINE_CREATE_FUNC(NewShengLiSanXingJiangLiLayer)
    bool init() override;

    // The collect button.
    void menuSpriteCallback(engine::Ref* sender);
    // One reward tick, every 0.12 s.
    void AddType1_update(float dt);

    // Owned by the scene graph.
    engine::Armature* rewardArmature = nullptr;
    engine::Sprite* coinRewardSprite = nullptr;
    engine::Sprite* keyRewardSprite = nullptr;
    engine::Sprite* diamondRewardSprite = nullptr;
    engine::MenuItemSprite* collectItem = nullptr;
    bool inputEnabled = false;
    int rewardTick = 0;
    // The press stored the reward.
    bool rewardGranted = false;

private:
    void finishThreeStarReward();
};
