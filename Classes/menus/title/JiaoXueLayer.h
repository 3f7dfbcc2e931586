// The first-run tutorial overlay: darkens the whole screen except for a hole
// in the exact outline of the one button the player is to press, points at
// it with the finger and, for some steps, shows a picture of hint text. It
// takes every touch; only a tap inside the spotlighted button counts, and the
// overlay then performs that button's action itself and goes away.
//
// The opener sets JiaoXueLayer_type (1 to 17) just before create() and adds
// the overlay on top of its own screen. The saved tutorial progress
// ("GameZhiYin") is advanced by the openers, never here.
#pragma once

#include "actions/Actions.h"
#include "armature/Armature.h"
#include "engine.h"
#include "scene/BlendFunc.h"
#include "scene/RenderTexture.h"
#include "scene/Sprite.h"

// The step type of the next overlay, 1 to 17. Read while an overlay is up,
// so it must not change until that overlay has gone.
extern int JiaoXueLayer_type;

class JiaoXueLayer : public engine::Layer {
public:
    ENGINE_CREATE_FUNC(JiaoXueLayer)
    ~JiaoXueLayer() override;
    bool init() override;

    // Redraws the darkness with the hole where the target is now.
    void _update(float dt);
    // Claims and swallows every touch; a tap on the ready target is taken.
    bool touchBeganEventListenerCallBack(engine::Touch* touch, engine::Event* event);
    void touchEndedEventListenerCallBack(engine::Touch* touch, engine::Event* event);

    // How the target is drawn into the darkness: zero and one minus source
    // alpha, so the darkness vanishes where the target is opaque.
    engine::BlendFunc blend{engine::blend::ZERO, engine::blend::ONE_MINUS_SRC_ALPHA};
    engine::RenderTexture* darkTexture = nullptr;
    // A copy of the button to press; shapes the hole, never drawn on screen.
    engine::Sprite* target = nullptr;
    // The target's bounding box as of the last frame: where a tap counts.
    engine::Rect targetRect;
    engine::Armature* finger = nullptr;
    engine::Sprite* textPanel = nullptr;
    engine::Sprite* textSprite = nullptr;
    // Set once the target has arrived (or at once by the opener); cleared
    // when a tap is taken.
    bool tapReady = false;

    // The alpha of the darkness for this overlay's step type.
    float darkAlpha() const { return _darkAlpha; }

private:
    void onTargetArrived();
    void runStepAction(int type);

    float _darkAlpha = 0.66f;
    int _type = 0;
};
