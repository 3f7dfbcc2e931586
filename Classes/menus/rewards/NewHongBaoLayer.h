// The red-envelope lottery: a whole scene with the top bar (host type 15) on
// which the player opens the red envelopes won in battle. Opening one draws
// its three prizes from a weighted table of fourteen and stores the spend and
// the three prizes in one grant; then each prize is shown over a dimmed
// screen in turn and claimed with a tap, which only shows the next one (so a
// stop before the claims loses nothing: the prizes are in the stores). The screen registers no touch listener of its
// own: its input is its three menu items (help, envelope, claim) and the tutorial overlay, which runs steps 6 to 11
// here. It keeps itself in Global's registry while it lives.
#pragma once

#include <string>

#include "armature/Armature.h"
#include "engine.h"
#include "scene/LabelAtlas.h"
#include "scene/MenuItem.h"
#include "scene/Sprite.h"

class NewHongBaoLayer : public engine::Layer {
public:
    // A scene with the red-envelope layer, which holds the top bar
    // (up_tiao_type 15) at z 88.
    static engine::Scene* createScene();
    ENGINE_CREATE_FUNC(NewHongBaoLayer)
    ~NewHongBaoLayer() override;
    bool init() override;

    // Opens one envelope: with none left the shortage popup opens and
    // nothing else changes; else its three prizes are drawn and stored with
    // the spend (FaJiang), the count drops by one, input goes off and the
    // opening animation leads to the first prize. When the grant fails
    // nothing opens and nothing changes. The envelope button and tutorial
    // overlay 8 call it.
    void ShouCiLingQu();
    // The prize on show is claimed: the next one is shown; after the third
    // the envelope is done and input comes back. The claim area and tutorial
    // overlays 9 to 11 call it. It writes nothing.
    void ZaiCiLingQu();
    // One grant: one envelope spent and the prizes of `draws` credited
    // (entries 0 credit nothing). True when given.
    bool FaJiang();
    // The help, envelope and claim items.
    void menuSpriteCallback(engine::Ref* sender);
    // Shows the stored envelope count.
    void _update(float dt);

    // The prize (1 to 14) that a draw r in 0..101 gives: the first whose
    // cumulative weight exceeds r. Any other r is taken modulo 102.
    static int prizeForDraw(int r);
    // The picture of a prize (1 to 14) under "MainUI/hongbao/".
    static const char* prizePicture(int prize);
    // The sum of the fourteen weights: a draw's range.
    static constexpr int kWeightTotal = 102;

    // Owned by the scene graph.
    engine::Armature* idleArmature = nullptr;
    engine::LabelAtlas* countLabel = nullptr;
    // The help and envelope buttons and the top bar's back button act only
    // while it is set: off from the opening of an envelope until its third
    // prize is claimed.
    bool inputEnabled = false;
    // 1 from the first draw of an envelope on, +1 per claim; the envelope is
    // done when it passes 3.
    int drawCount = 0;
    engine::MenuItemSprite* helpItem = nullptr;
    engine::MenuItemSprite* envelopeItem = nullptr;
    // An invisible area over the drawn prize; at scale 0 (untappable) until
    // the first draw of an envelope grows it.
    engine::MenuItemSprite* claimItem = nullptr;
    engine::LayerColor* dimLayer = nullptr;
    engine::Armature* glowArmature = nullptr;
    engine::Sprite* prizeSprite = nullptr;
    engine::Armature* openArmature = nullptr;
    // The prize on show, 0 before the first draw.
    int prizeKind = 0;
    // The three prizes of the open envelope, in the order they are shown;
    // 0 while none is open.
    int draws[3] = {0, 0, 0};

private:
    // Plays the opening animation's movement and arms the draw for its end.
    void playOpening(int movementIndex, const char* movement);
    // A draw, when the armed movement of the opening animation has ended;
    // the first of an envelope when that movement is the envelope's opening.
    void drawRedEnvelopePrize(bool firstDraw);
    // The drawn prize can be claimed; opens the tutorial's claim step.
    void prizeReady(bool firstDraw);
    // Adds tutorial overlay `type` when the stored step is `step` and moves
    // the step on (true then); `armAtOnce` lets its tap count during the
    // fly-in.
    bool openTutorialStep(int step, int type, bool armAtOnce);

    std::string _armedMovement;
};
