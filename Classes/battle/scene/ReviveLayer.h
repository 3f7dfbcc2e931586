// The revive offer that opens over the paused battle when the hero has died.
//
// A dimmed screen, the box animation, a pulsing revive button, a pointing
// finger and, once the player's three free revives are used, a close button.
// Taps count only once the box has come in, and only the first one. The
// box's leaving animation then carries the answer out: a revive brings the
// hero back through the HUD and resumes the battle; a close plays the quit
// animation over the still paused battle and ends in the director's defeat.
// Every revive is granted; the saved "ReviveTimes" only counts the free ones
// of the player's whole history, which decides what the offer shows. The
// offer removes itself from inside its box's movement callback, which the
// engine allows (the box stays alive until the callback returns).
#pragma once

#include "armature/Armature.h"
#include "engine.h"

namespace engine {
namespace ui {
class Button;
}
}  // namespace engine

namespace Vantor {

class ReviveLayer : public engine::Layer {
public:
    ENGINE_CREATE_FUNC(ReviveLayer)
    ~ReviveLayer() override = default;
    bool init() override;

    // Tag 0 revive, tag 1 close; ignored until the box has come in and after
    // the first answer.
    void buttonCallBack(engine::Ref* sender);
    // The revive: the HUD brings the hero back, the offer goes, the hero's
    // revive voice plays.
    void FuHuoChengGong();
    // The refusal: a dimmed quit animation on the HUD that ends in the
    // director's defeat; the offer goes at once.
    void FuHuoShiBai();

    // Child tags of the offer.
    static constexpr int kTagReviveButton = 0;
    static constexpr int kTagCloseButton = 1;
    static constexpr int kTagFreeMarker = 2;
    static constexpr int kTagFinger = 3;
    // Action tag of the revive button's pulse.
    static constexpr int kPulseActionTag = 666;

    // The box ("quell_fuhuo": 0 "fuhuo_In", 1 waiting loop, 2 "fuhuo_Out").
    engine::Armature* reviveArmature = nullptr;
    // -1 no answer yet, 0 revive, 1 close.
    int reviveChoice = -1;
    engine::ui::Button* reviveButton = nullptr;
    engine::ui::Button* closeButton = nullptr;
    // False until the box has come in, and again once an answer is taken.
    bool answerEnabled = false;

private:
    // The revive button breathes for ever once it has grown in.
    void pulseReviveButton();
    void onReviveMovement(engine::Armature* armature, engine::MovementEventType type, const std::string& name);
    // The free revives used so far: the scene's count, or the offer's own
    // when it is shown without a battle.
    int& reviveTimes();
    int ownReviveTimes = 0;
};

}  // namespace Vantor
