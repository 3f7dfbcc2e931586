// The battle HUD, the last of the nine battle layers: it sets the hero's hit
// points for the battle, resets the battle state every battle starts from,
// and shows the hearts. It is also the parent of everything that must draw
// above the battle (the level banner, the goal panel, weather, the panels
// that open over the battle).
//
// This is the first part of the HUD: the score roll, the item buttons with
// their stocks, the ultimate's timing and the hit handling are added with the
// rest of the HUD.
#pragma once

#include "engine.h"

namespace engine {
class Sprite;
}

namespace Vantor {

class KolGameUiLayer : public engine::Layer {
public:
    ENGINE_CREATE_FUNC(KolGameUiLayer)
    ~KolGameUiLayer() override;
    bool init() override;

    // Hit points a battle starts with, by hero (1 to 6) and hero level
    // (1 to 5): heroes 5 and 6 take their level, heroes 1 to 4 above level 5
    // get 1, an unknown hero gets 1. A level below 1 counts as 1.
    static int startingHp(int heroId, int heroLevel);

    // Shows heart i exactly when i < playerHp.
    void refreshHearts();

    // The hero is dead and its fall has ended: pauses the whole battle and
    // plays the revive offer's two sounds (the second 0.8 s later, although
    // the battle stands still). The offer itself comes with the revive flow.
    void showReviveScene();

    // The five hearts, index 0 leftmost; heart i is visible while i < playerHp.
    engine::Vector<engine::Sprite*> heartSprites;
    // The panel that carries the hearts (at (75, 772), 75 lower with banner
    // adverts).
    engine::Sprite* heartPanel = nullptr;
    // Hit points the battle started with; a revive restores playerHp to it.
    int initialHp = 1;
};

}  // namespace Vantor
