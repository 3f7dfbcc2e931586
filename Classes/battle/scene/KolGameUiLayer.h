// The battle HUD, the last of the nine battle layers: it sets the hero's hit
// points for the battle, resets the battle state every battle starts from,
// and shows the hearts. It is also the parent of everything that must draw
// above the battle (the level banner, the goal panel, weather, the panels
// that open over the battle).
//
// This is the first part of the HUD: the score roll, the item buttons with
// their stocks, the ultimate's timing, the hit handling and the revive offer
// are added with the rest of the HUD.
#pragma once

#include "engine.h"
#include "scene/Label.h"
#include "scene/Sprite.h"

namespace engine {
namespace ui {
class Button;
}
}  // namespace engine

namespace Vantor {

class KolGameUiLayer : public engine::Layer {
public:
    ENGINE_CREATE_FUNC(KolGameUiLayer)
    ~KolGameUiLayer() override;
    bool init() override;

    // The stock of ultimates under the hero's key ("Game_DaZhao1Num" for
    // heroes 1 and 4, 2 for 2 and 5, 3 for 3 and 6; 1 for any other id).
    static const char* ultimateKeyFor(int heroId);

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
    // The revive was taken: the hero comes back with initialHp, the battle
    // resumes, and the next touch starts a new drag.
    void revivePlayer();

    // The five hearts, index 0 leftmost; heart i is visible while i < playerHp.
    engine::Vector<engine::Sprite*> heartSprites;
    // The digit labels of the score and of the red envelopes collected
    // (null until the HUD's labels are built).
    engine::Label* scoreLabel = nullptr;
    engine::Label* redEnvelopeLabel = nullptr;
    // The score currently shown.
    int shownScore = 0;
    // Hit points the battle started with; a revive restores playerHp to it.
    int initialHp = 1;
    // The item stocks of this battle, read from the stores at init.
    int ultimateCount = 0;
    int shieldCount = 0;
    int magnetCount = 0;
    // Their digit labels (null until the item buttons are built).
    engine::Label* ultimateCountLabel = nullptr;
    engine::Label* shieldCountLabel = nullptr;
    engine::Label* magnetCountLabel = nullptr;
    // An ultimate is running.
    bool ultimateActive = false;
    // The item buttons (null until they are built).
    engine::ui::Button* shieldButton = nullptr;
    engine::ui::Button* ultimateButton = nullptr;
    engine::ui::Button* magnetButton = nullptr;
    // The panel that carries the hearts (at (75, 772), 75 lower with banner
    // adverts).
    engine::Sprite* heartPanel = nullptr;
};

}  // namespace Vantor
