// The in-battle shop that the HUD opens over the paused battle when an item
// button is pressed with none of that item left. It sells one ultimate of
// the hero's kind for 10 diamonds, one shield for 2000 coins and one magnet
// for 2500 coins, shows the coins, diamonds and the three item counts, writes
// every purchase to the stores at once and keeps the HUD's counts in step.
// A purchase the money does not cover shows a "not enough" tip, during which
// every tap only clicks. Closing resumes the battle.
//
// Each purchase reads the balance from the store again right before it
// checks and writes it, so coins or diamonds the host credited while the
// shop was open are kept rather than overwritten.
#pragma once

#include "engine.h"

namespace engine {
class Label;
}

class SaveGrant;

namespace Vantor {

class QOM_PropShop : public engine::Layer {
public:
    ENGINE_CREATE_FUNC(QOM_PropShop)
    ~QOM_PropShop() override = default;
    void onEnterTransitionDidFinish() override;
    void update(float dt) override;
    bool init() override;

    // Every shop button: 1 ultimate, 2 shield, 3 magnet, 4 close.
    void buttonCallBack(engine::Ref* sender);
    // The "not enough" tip: 0 diamonds, 1 coins. Taps wait until it has gone.
    void showTips(int kind);
    // Re-reads the five numbers from the stores and shows them here and in
    // the HUD.
    void updateValue();

    // Tags of the panel and of its buttons.
    static constexpr int kTagPanel = 8;
    static constexpr int kTagBuyUltimate = 1;
    static constexpr int kTagBuyShield = 2;
    static constexpr int kTagBuyMagnet = 3;
    static constexpr int kTagClose = 4;
    // Prices.
    static constexpr int kUltimatePrice = 10;  // diamonds
    static constexpr int kShieldPrice = 2000;  // coins
    static constexpr int kMagnetPrice = 2500;  // coins

    // The hero's ultimate kind (1 to 3): the hero id mod 3, 0 read as 3.
    static int ultimateKind(int heroId);
    // The preferences key of that kind's stock ("Game_DaZhao%dNum").
    static std::string ultimateKey(int heroId);

    int coinsHeld = 0;
    int diamondsHeld = 0;
    int ultimatesHeld = 0;
    int shieldsHeld = 0;
    int magnetsHeld = 0;
    // True once the panel is built; false while a tip shows.
    bool acceptsTaps = false;
    engine::Label* coinLabel = nullptr;
    engine::Label* diamondLabel = nullptr;
    engine::Label* ultimatesLabel = nullptr;
    engine::Label* shieldsLabel = nullptr;
    engine::Label* magnetsLabel = nullptr;

private:
    // The build steps of init(), in the order the panel is put together.
    void addButtons(engine::Node* panel);
    void addCounts(engine::Node* panel);
    void addUltimatePicture(engine::Node* panel);
    void addCounterBackgrounds(engine::Node* panel);
    void buyUltimate();
    void buyShield();
    void buyMagnet();
    // Pays `price` from the preferences balance `purse` and gives `item` in
    // the same grant; shows the shortage tip when the balance is short.
    void buy(const char* purse, int price, SaveGrant& item);
    void close();
    // The close has run once; a second close press during the shrink only
    // clicks.
    bool closed = false;
};

}  // namespace Vantor
