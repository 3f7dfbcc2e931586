// The seven-day login reward: once per calendar day the title greets the
// player with a popup that grants the prize of the current streak day (day 7's
// prize repeats while the streak holds). When there is nothing to claim today
// the layer stays empty. While the popup is open the title below is held
// inert; the popup closes only after a claim.
#pragma once

#include "engine.h"
#include "scene/MenuItem.h"

class MeiRiLayer : public engine::Layer {
public:
    ENGINE_CREATE_FUNC(MeiRiLayer)
    ~MeiRiLayer() override;
    // Decides from today's local date and the last claim whether to offer a
    // reward; always succeeds. Expects Global's mainScene slot to hold the
    // title it is added to.
    bool init() override;

    // The claim and close buttons.
    void menuSpriteCallback(engine::Ref* sender);
    // Every frame while open: keeps the title's touches and start area off.
    void _update(float dt);
    // Gives the title back its touches and start area.
    void _setMainMenuTouchtrue();
    // Applies and records the prize of reward day `day` (1-7).
    void grantDailyReward(int day);

    // The reward day offered when the streak stands at `lastClaimed`.
    static int rewardDayAfter(int lastClaimed);

    bool closeShown = false;
    // Owned by the scene graph; null while the layer is dismissed.
    engine::MenuItemSprite* closeItem = nullptr;
    engine::MenuItemSprite* claimItem = nullptr;

private:
    void buildPopup(int day);
    void dismiss();
};
