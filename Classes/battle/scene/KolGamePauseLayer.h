// The pause panel over a paused battle, and the quit confirmation it opens.
//
// The HUD pauses the battle and adds the pause panel to itself; the panel
// dims the screen and offers continue (resume the battle, close the panel)
// and quit (open the confirmation over the same dimming). The confirmation
// either sends the player straight back to the battle or abandons it: a short
// exit animation, a cloud sliding over the HUD, every sound stopped, the
// battle's animation data released and the level select (the title menu
// after the tutorial) put in place at once. Nothing is saved on either path.
//
// Both panels are added after the battle was paused, so they run while every
// battle layer stands still; the battle layer's own clocks (double fire and
// magnet) keep counting meanwhile.
#pragma once

#include "armature/Armature.h"
#include "engine.h"

namespace engine {
class Sprite;
}

namespace Vantor {

class KolGamePauseLayer : public engine::Layer {
public:
    ENGINE_CREATE_FUNC(KolGamePauseLayer)
    ~KolGamePauseLayer() override = default;
    void onEnterTransitionDidFinish() override;
    void update(float dt) override;
    bool init() override;

    // Tag 0 continue, tag 1 open the quit confirmation; other tags nothing.
    void buttonCallBack(engine::Ref* sender);

    // The panel with the two buttons (a child of the layer).
    engine::Sprite* panelSprite = nullptr;

private:
    // A continue press has already resumed the battle and removed the panel
    // (a second press during the shrink must not do it again).
    bool closed = false;
};

class KolGamePauseAffirmLayer : public engine::Layer {
public:
    ENGINE_CREATE_FUNC(KolGamePauseAffirmLayer)
    ~KolGamePauseAffirmLayer() override = default;
    void onEnterTransitionDidFinish() override;
    void update(float dt) override;
    bool init() override;

    // Tag 0 back to the battle, tag 1 quit the battle; other tags nothing.
    void buttonCallBack(engine::Ref* sender);
    // Releases the battle's skeletal-animation files, in load order.
    void ClearGuGe();

    // The panel with the two buttons (a child of the layer).
    engine::Sprite* panelSprite = nullptr;

private:
    void onExitMovement(engine::Armature* armature, engine::MovementEventType type, const std::string& name);
    // The exit animation has shrunk away: the cloud slides over the HUD.
    void coverWithCloud(engine::Armature* exitArmature);
    // The cloud has landed: sounds off, files released, the next screen.
    void leaveBattle();

    // The back-to-battle press has resumed the battle once already.
    bool closed = false;
    // The quit has started; its steps run once.
    bool quitting = false;
};

}  // namespace Vantor
