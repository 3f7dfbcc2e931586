// The hero star-up screen, on which the hero in front of hero select
// (RenWu_ID) gains star ranks 1 to 3 at level 5. A star costs (rank + 1) x 10
// fragments of the hero's base type and (rank + 2) x 20 diamonds and
// multiplies the saved attack, defence and hit points by 1.5; the one-click
// maximum star (its confirmation takes 150 diamonds) sets the hero's fixed
// three-star values from any rank. Live previews show the hero firing and its
// side weapon at the present rank. It is a whole scene with the top bar
// inside it, returns to hero select, and keeps itself in Global's screen
// registry while it lives.
#pragma once

#include "engine.h"
#include "input/Event.h"
#include "input/Touch.h"
#include "scene/LabelAtlas.h"
#include "scene/Menu.h"
#include "scene/MenuItem.h"
#include "scene/Sprite.h"

class SaveGrant;

namespace engine {
class Armature;
}

namespace Vantor {
class QOM_zhanShiLayer;
}

class ShengXingLayer : public engine::Layer {
public:
    // The tag of the side-weapon preview.
    static constexpr int kSideWeaponPreviewTag = 52166;

    // A scene with the star-up screen and its top bar (up_tiao_type 12, in
    // the layer at z 4).
    static engine::Scene* createScene();
    ENGINE_CREATE_FUNC(ShengXingLayer)
    ~ShengXingLayer() override;
    bool init() override;
    // The screen's own touch listener: takes every touch, does nothing with
    // it and swallows none.
    bool onTouchBegan(engine::Touch* touch, engine::Event* event);
    void onTouchEnded(engine::Touch* touch, engine::Event* event);

    // Per frame: the price picture by the rank held, then the fragments and
    // the rank from the store into the button's figures.
    void _GongGao_update(float dt);
    // Reloads the level, the rank, the present stats (at least the level-1
    // entries) and the maximum-star values.
    void GetDangQianShuXingShuZhi();
    // Shows the star icons below the rank.
    void _xingXingLiang();
    void menuSpriteCallback(engine::Ref* sender);
    // One star for fragments and diamonds; a low level, too few fragments
    // (tested first) or too few diamonds show their message and take nothing.
    void JiaoSe_shengXing();
    // Grants the star that `price` pays for: the price and the star are saved
    // together or not at all. False when nothing was saved.
    bool JiaoSe_shengXing_succer(SaveGrant& price);
    // Opens the maximum-star confirmation (input off until it closes).
    void JiaoSe_ManXing();
    // Grants the fixed three-star values that `price` (the confirmation's
    // 150 diamonds) pays for, saved together. A hero already at rank 3 is
    // neither charged nor changed. False when nothing was saved.
    bool JiaoSe_ManXing_succer(SaveGrant& price);
    // The not-enough-diamonds message of the confirmation.
    void ZuanShiBuZhuTiShi();
    // Leaves, once: input off, the top bar and the controls slide away, then
    // hero select.
    void cloae_layer();

    engine::Sprite* starIcons[3] = {};
    int heroLevel = 1;
    int starRank = 0;
    int currentHp = 0;
    int maxStarHp = 0;
    int currentDefence = 0;
    int maxStarDefence = 0;
    int currentAttack = 0;
    int maxStarAttack = 0;
    engine::Sprite* maxStarPriceSprite = nullptr;
    int fragmentsOwned = 0;
    engine::LabelAtlas* fragmentsOwnedLabel = nullptr;
    engine::LabelAtlas* fragmentsNeededLabel = nullptr;
    // The screen takes its two buttons and the top bar's back button; off
    // while it slides in or out, while the confirmation is open, and once a
    // purchase has reached rank 3.
    bool inputEnabled = false;
    // Owned by the scene graph.
    engine::Sprite* statPanel = nullptr;
    engine::Sprite* fragmentIcon = nullptr;
    engine::Sprite* starUpPriceSprite = nullptr;
    engine::MenuItemSprite* starUpButton = nullptr;
    engine::MenuItemSprite* maxStarButton = nullptr;
    // The hero's preview; the side weapon's is the child tagged
    // kSideWeaponPreviewTag.
    Vantor::QOM_zhanShiLayer* heroPreview = nullptr;
    // Set by the first cloae_layer: the screen is on its way out.
    bool leaving = false;

private:
    // The build steps of init(), in the order the screen is put together.
    void addBackdrop();
    engine::Armature* addGlow();
    void addStarButtons(const engine::MenuCallback& callback);
    void addFragmentsAndStars();
    void startEntrance(engine::Armature* glow);
    void showRank();
    void addPreviews();

    void enableStarUpInput();
    void leaveStarUpScreen();
    // The fragment pool of the hero's base type, 1 to 3.
    int baseType() const;
    // The fragments and the rank from the store into the fields and the
    // button's figures.
    void readFragmentsAndRank();
    int hero() const;
    void showMessage(const char* image, int z, float wait, float rise);
    void replaceSideWeaponPreview();
    // After the star that reached rank 3: buttons off, the effect, and the
    // leave 0.6 s later.
    void finishFullStar();
    void playStarEffect();
    // Saves the rank and the stats with the price; the fields follow only
    // when the grant is made.
    bool commitStar(SaveGrant& price, int rank, int attack, int defence, int hp);

    engine::Menu* starUpMenu = nullptr;
    engine::Menu* maxStarMenu = nullptr;
};
