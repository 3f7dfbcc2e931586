// The gift-pack popup over a running battle: a free pack of 100 coins that
// the player takes with its one button (there is no close button). The
// director pauses the battle and sets LiBaoJiHeLayer_Type before it adds the
// popup to the running scene; taking the pack credits the coins once,
// resumes the battle, releases a touch the hero layer still held, refreshes
// the HUD's counts and empties the popup, which stays attached and idle.
#pragma once

#include "engine.h"

namespace engine {
class Armature;
class MenuItemSprite;
}  // namespace engine

// The pack the next popup shows: 9 at a level's start, 10 in its middle, 11
// in either place; all three look and pay alike.
extern int LiBaoJiHeLayer_Type;

class LiBaoJiHeLayer : public engine::Layer {
public:
    ENGINE_CREATE_FUNC(LiBaoJiHeLayer)
    ~LiBaoJiHeLayer() override;
    bool init() override;

    // The take button (tag 1).
    void menuSpriteCallback(engine::Ref* sender);
    // The pack shrinks away, then its coins are granted; a second tap while
    // it shrinks grants nothing more.
    void BuyPackJiHeChengGong();

    engine::Armature* packArmature = nullptr;
    engine::MenuItemSprite* takeItem = nullptr;

private:
    void grantGiftPackContents();

    bool taken = false;
};
