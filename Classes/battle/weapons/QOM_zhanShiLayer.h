// The firing preview that the upgrade menus embed: a hero, a pet's partner
// or a side weapon firing its real player bullets into a bullet layer of its
// own, with no enemies, no director and no HUD. It sets zhanShiNow, so its
// bullets never hit nor aim; the flag stays set until the next battle opens.
//
// Kinds: 1-6 a hero ("Role_<kind>", level 1-5), 7-10 the partner of pet 1-4,
// 11-13 side weapon 1-3 alone (star rank 1-3; 0 fires nothing).
#pragma once

#include "engine.h"

namespace engine {
class Armature;
}

namespace Vantor {

class KolPlayerBulletManager;
class KolPropManager;
class KolGameBackground;

class QOM_zhanShiLayer : public engine::Layer {
public:
    // A non-zero noBackground shows no background (the star-up screen); 0
    // shows the tutorial level's. An unknown kind is refused (null).
    static QOM_zhanShiLayer* createZhanShi(int kind, int level, int noBackground);
    // The preview alone in a new scene.
    static engine::Scene* createScene(int kind, int level, int noBackground);
    ~QOM_zhanShiLayer() override;

    void onEnterTransitionDidFinish() override;
    void update(float dt) override;
    using engine::Layer::init;
    virtual bool init(int kind, int level, int noBackground);

    // Hero 1's alternative stream; the other three fire nothing.
    void player1Fire();
    void player2Fire() {}
    void player3Fire() {}
    void player4Fire() {}
    // The side weapon's volleys and the partner's cycle.
    void FWQ();
    void LJ();

    KolPlayerBulletManager* playerBulletManager = nullptr;
    // Nothing in the preview adds props; present as in a battle.
    KolPropManager* propManager = nullptr;
    KolGameBackground* backgroundLayer = nullptr;
    int previewKind = 0;
    engine::Armature* heroArmature = nullptr;
    int frameCount = 0;
    // Damage of the hero's preview shots; they never hit, so any value does.
    int attack = 1;
    int previewLevel = 0;
    engine::Armature* partnerArmature = nullptr;
    // The partner's cycle: moves done, frames of its volley, next move may
    // start, target of the current move.
    int moveCount = 0;
    int volleyFrame = 0;
    bool moveReady = true;
    engine::Vec2 moveTarget;

protected:
    QOM_zhanShiLayer() = default;
    void heroFire();
    void shoot(int type, const std::string& image, const engine::Vec2& from, float angle, float speed,
               float speedTarget, float damage, bool additiveBlend = false);
};

}  // namespace Vantor
