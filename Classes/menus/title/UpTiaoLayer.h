// The top currency bar that the menu screens lay over their own content: the
// coin and diamond counters (re-read from the preferences every frame, so a
// count changed anywhere shows at once) with their icons, light sweeps and
// star shines, the back button whose target depends on the host screen, and
// the flying coin and diamond icons that count a reward into the counters as
// they land. The bar only shows: a reward is granted (SaveGrant) before its
// icons fly, and the bar holds the granted amount back from its counter until
// they land. On the screens where stamina regenerates it also carries the
// one-second tick. The live bar keeps itself in Global's registry.
#pragma once

#include "engine.h"
#include "scene/LabelAtlas.h"
#include "scene/Menu.h"
#include "scene/MenuItem.h"
#include "scene/Sprite.h"

// The host screen of the next bar, set by the host before it creates one:
// 1 hero select, 8 level select, 9 level-up, 12 star-up, 13 pets,
// 15 red envelopes, 16 building, 17 victory.
extern int up_tiao_type;
// Where the star shines sparkle on the coin icon and on the diamond icon.
extern const engine::Vec2 JinBi_POS[8];
extern const engine::Vec2 ZuanShi_POS[8];

class UpTiaoLayer : public engine::Layer {
public:
    ENGINE_CREATE_FUNC(UpTiaoLayer)
    ~UpTiaoLayer() override;
    bool init() override;

    // The live bar (Global's slot), if any, slides up out of sight: the
    // screens that own it call this as they leave.
    static void slideAway();
    // Every frame: both counters from the preferences store.
    void _update(float dt);
    // The back button. It leads by the host screen, found in its registry
    // slot; with the slot empty it does nothing and logs that once per bar.
    void menuSpriteCallback(engine::Ref* sender);
    void hostMissing();
    bool hostMissingLogged = false;
    // Coins (kind 1) or diamonds (any other kind) already stored that the
    // counter does not show yet: the icons that carry them show them as they
    // land. The caller holds back what it has just granted.
    void holdBack(int kind, int amount);
    // What is held back of a kind.
    int heldBack(int kind) const;
    // Flies a coin (kind 1) or diamond (any other kind) icon from `from` to
    // `to` in the bar's space; when it arrives, `amount` of what is held back
    // shows on the counter. It writes no store: the caller has granted the
    // amount before (an icon that goes with its screen loses nothing).
    void Create_CaiFu(int kind, engine::Vec2 from, engine::Vec2 to, float scaleX, float scaleY, int amount,
                      float startRotation, float endRotation);
    // One light sweep over the coin icon, then over the diamond icon.
    void saoGuang();
    void SanGuang_update(float dt);
    // One random star shine on each icon, the diamond's a second later.
    void Xing_update(float dt);

    int shownCoins = 0;
    int shownDiamonds = 0;
    // Owned by the scene graph.
    engine::MenuItemSprite* backItem = nullptr;
    engine::LabelAtlas* coinLabel = nullptr;
    engine::LabelAtlas* diamondLabel = nullptr;
    engine::Sprite* coinIcon = nullptr;
    engine::Sprite* diamondIcon = nullptr;
    // 0 and 2 on the coin icon, 1 and 3 on the diamond icon.
    engine::Sprite* shineSprites[4] = {nullptr, nullptr, nullptr, nullptr};

private:
    void showCounts();
    // An icon has landed: its amount stops being held back.
    void showLanded(int kind, int amount);

    int _heldCoins = 0;
    int _heldDiamonds = 0;
};
