// The about screen: the credits picture scrolls up over the title background
// for ever until the player taps anywhere, which returns to the title without
// restarting its music.
#pragma once

#include "engine.h"
#include "scene/Sprite.h"

class GuanYuLayer : public engine::Layer {
public:
    static engine::Scene* createScene();
    ENGINE_CREATE_FUNC(GuanYuLayer)
    ~GuanYuLayer() override;
    bool init() override;
    // Every frame: the credits rise by a fixed step (per frame, not per second).
    void _update(float dt);
    bool onTouchBegan(engine::Touch* touch, engine::Event* event);
    void onTouchEnded(engine::Touch* touch, engine::Event* event);

    // Owned by the scene graph.
    engine::Sprite* creditsSprite = nullptr;

private:
    // A touch has ended and the title is on its way.
    bool leaving = false;
};
