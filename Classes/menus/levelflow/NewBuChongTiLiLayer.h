// The stamina refill popup, opened by the pre-battle popup over itself when
// stamina is short: 6 stamina for 600 coins, or a full 120 for 50 diamonds.
// A refill that goes through closes the popup; one the player cannot afford
// (or a full stamina) only clicks. The buttons still act while the popup
// closes (0.14 s), and each charge delivers its stamina.
#pragma once

#include "armature/Armature.h"
#include "engine.h"
#include "scene/MenuItem.h"

class NewBuChongTiLiLayer : public engine::Layer {
public:
    ENGINE_CREATE_FUNC(NewBuChongTiLiLayer)
    ~NewBuChongTiLiLayer() override;
    bool init() override;

    // The close, coin and diamond buttons.
    void menuSpriteCallback(engine::Ref* sender);

    engine::MenuItemSprite* closeItem = nullptr;
    engine::MenuItemSprite* coinItem = nullptr;
    engine::MenuItemSprite* diamondItem = nullptr;
    engine::Armature* panelArmature = nullptr;
    bool inputEnabled = false;

private:
    void close();
    void buyWithCoins();
    void buyWithDiamonds();
};
