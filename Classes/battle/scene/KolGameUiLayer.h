// The battle HUD, the last of the nine battle layers, so it draws above all
// of them. It sets the hero's hit points for the battle and resets the state
// every battle starts from; it shows the portrait, five hearts, the rolling
// score, the red envelopes and four buttons (pause, ultimate, shield, magnet)
// with the stocks of the three items, spends an item the moment its button is
// pressed (writing the new stock to its store at once) and opens the
// in-battle shop when a stock is empty. It times the ultimate (transformation,
// ten seconds of beam, change back), answers the tutorial's button hints, and
// receives every contact with the hero: a contact breaks a shield or costs a
// heart, and at zero hit points the hero's fall leads to the revive offer.
// The panels that open over the battle (pause, shop, revive offer) and the
// level banner, goal panel and weather are its children.
#pragma once

#include "engine.h"
#include "scene/Label.h"
#include "scene/Sprite.h"

namespace engine {
class Armature;
namespace ui {
class Button;
}
}  // namespace engine

namespace Vantor {

class KolEnemyManager;
class KolGameScene;
class KolPlayerLayer;

class KolGameUiLayer : public engine::Layer {
public:
    ENGINE_CREATE_FUNC(KolGameUiLayer)
    ~KolGameUiLayer() override;
    // The engine's own, then the score roll every frame.
    void onEnterTransitionDidFinish() override;
    // The score roll: the shown score climbs by 111 a frame up to the score.
    void update(float dt) override;
    bool init() override;

    // Button tags.
    static constexpr int kTagPause = 0;
    static constexpr int kTagUltimate = 1;
    static constexpr int kTagShield = 2;
    static constexpr int kTagMagnet = 3;
    // How much the shown score climbs per frame.
    static constexpr int kScoreStep = 111;

    // The click handler of the four buttons; the sender's tag picks the action.
    // Every press frees the hero's drag first; it acts only while the hero
    // lives and the buttons are live (btnDown).
    void buttonCallBack(engine::Ref* sender);
    // Starts an ultimate: pauses the battle under the transformation; the big
    // form comes at its "changeNow" frame, which also resumes the battle.
    void playerDaZhao();
    // The ultimate's 0.1 s clock; at 0 it plays the change back.
    void playerDaZhaoChiXuShangHai(float dt);
    void pauseGame();
    // Re-reads the three stocks from the stores and shows them.
    void updateVelua();

    // A contact with the hero (enemies, enemy bullets, hazards). Ignored while
    // the hero is dead, the level is over or the beam runs; a shield breaks
    // first (clearing every enemy bullet); otherwise a heart is lost (none in
    // the tutorial); either starts the 1.2 s invincibility blink, during which
    // every further contact is ignored.
    void playerBeiGongJi();
    // The hero is dead and its fall has ended: pauses the whole battle, plays
    // the offer's two sounds (the second 0.8 s later, although the battle
    // stands still) and opens the revive offer.
    void showReviveScene();
    // The revive was taken: the hero comes back with initialHp, the battle
    // resumes, and the next touch starts a new drag.
    void revivePlayer();

    // The stock of ultimates under the hero's key ("Game_DaZhao1Num" for
    // heroes 1 and 4, 2 for 2 and 5, 3 for 3 and 6; 1 for any other id).
    static const char* ultimateKeyFor(int heroId);
    // The ultimate's kind 1 to 3: the hero id mod 3, 0 read as 3.
    static int ultimateKind(int heroId);

    // Hit points a battle starts with, by hero (1 to 6) and hero level
    // (1 to 5): heroes 5 and 6 take their level, heroes 1 to 4 above level 5
    // get 1, an unknown hero gets 1. A level below 1 counts as 1.
    static int startingHp(int heroId, int heroLevel);

    // Shows heart i exactly when i < playerHp.
    void refreshHearts();

    // The five hearts, index 0 leftmost; heart i is visible while i < playerHp.
    engine::Vector<engine::Sprite*> heartSprites;
    // The digit labels of the score and of the red envelopes collected.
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
    // Their digit labels.
    engine::Label* ultimateCountLabel = nullptr;
    engine::Label* shieldCountLabel = nullptr;
    engine::Label* magnetCountLabel = nullptr;
    // An ultimate is running (from its press until its ten seconds are over).
    bool ultimateActive = false;
    // The item buttons; the pause button is not kept.
    engine::ui::Button* shieldButton = nullptr;
    engine::ui::Button* ultimateButton = nullptr;
    engine::ui::Button* magnetButton = nullptr;
    // The panel that carries the hearts, the score, the red envelopes and the
    // pause button (at (75, 772), 75 lower with banner adverts).
    engine::Sprite* heartPanel = nullptr;

private:
    // The build steps of init(), in the order the panel is put together.
    void readStartingStocks();
    void addHeartPanel(bool banner);
    void addScoreAndEnvelopes();
    void addButtons(bool banner);
    void resetBattleTotals();

    KolGameScene* battle() const;
    KolPlayerLayer* hero() const;
    KolEnemyManager* enemyDirector() const;
    void playSound(const char* file) const;
    // An item button with its pulsing count box; returns the count label.
    engine::ui::Button* createItemButton(const std::string& image, int tag, const engine::Vec2& at,
                                         engine::Label** countLabel);
    // An empty stock: the battle stops and the shop opens over it.
    void openShop();
    void useUltimate();
    void useShield();
    void useMagnet();
    // The tutorial's answer to a button hint (12 shield, 13 ultimate, 14
    // magnet): the hint picture goes, the dim layer fades out, then the
    // battle goes on.
    void answerHint(int hint);
    void finishHint(int hint);
    // The ultimate's transformation has played: enemy fire is cleared and
    // the second animation brings the big form.
    void afterTransformation(engine::Armature* transformation);
    void closeUltimate();
};

}  // namespace Vantor
