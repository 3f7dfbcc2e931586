// The lowest layer of a battle: the level's endlessly scrolling tile column,
// chosen by the level (eight kinds), a faster cloud column and recurring wind
// gusts on the desert levels, snow on the snow levels, and a full-screen dark
// overlay that the level director fades in and out. The firing preview makes
// one too (its level 100 gives the tutorial's kind).
#pragma once

#include <string>

#include "engine.h"

namespace engine {
class Armature;
class Sprite;
}  // namespace engine

namespace Vantor {

class KolGameBackGroundPavement;

class KolGameBackground : public engine::Layer {
public:
    ENGINE_CREATE_FUNC(KolGameBackground)
    ~KolGameBackground() override;
    void onEnterTransitionDidFinish() override;
    // Reads currentLevelID once and builds the kind's columns and overlay.
    bool init() override;

    // The weather step, run by the layer's timers: a wind gust on kind 3
    // (every 15 s), the snow on kind 4 (once, on the first tick); nothing on
    // the other kinds. The argument is ignored.
    void createBgLingJian(float dt);

    // The kind a level gives: 1 for 5 and below (0 and negatives included),
    // 2 for 6 to 9, 10 for 10, 3 for 11 to 15, 4 for 16 to 20, 5 for 21 to 25,
    // 6 for 26 to 30, 99 for 99 and 100, 2 for every other level.
    static int kindForLevel(int levelId);
    // The tile image of a kind ("vekbg04.jpg" for an unknown kind).
    static const char* tileImageForKind(int kind);

    // The level's column, a child at z 0.
    KolGameBackGroundPavement* pavementLayer = nullptr;
    // "heidi.png" over the columns (z 2), scale 10, opacity 0 until the
    // director fades it in.
    engine::Sprite* darkOverlay = nullptr;
    // The "snow" armature on the HUD; only on kind 4, null otherwise.
    engine::Armature* snowArmature = nullptr;
    // One of 1, 2, 3, 4, 5, 6, 10, 99.
    int backgroundKind = 2;
};

}  // namespace Vantor
