// The collectable and carrier enemy: the chest rows of the combo levels (the
// wooden chest whose mouths swallow other enemies, creatures, the bomb with
// its two blast waves, the fruit box that spills score items) and the balloon
// carriers that walk along two rows holding a balloon, each calling up the
// next carrier of its row. The node stays at the director layer's origin and
// the armature carries the position. Kind (the look and the drops) and mode
// (1 drop-in then sink, 2 carrier moving right, 3 carrier moving left) are
// independent.
#pragma once

#include "battle/enemies/KolEnemyBase.h"

namespace engine {
class Sprite;
}

namespace Vantor {

class KolHaemalStrandLayer;
class KolGameScene;
class KolEnemyManager;

class QMO_NpcSmall_ShouJi : public KolEnemyBase {
public:
    // Kinds 0 wooden chest, 1 creature (left-moving carrier), 2 bomb, 3 fruit
    // box, 13 creature, 16 right-moving carrier; any other kind is refused.
    static QMO_NpcSmall_ShouJi* create(int kind, int mode, const engine::Vec2& startPos, const engine::Vec2& targetPos,
                                       int zOrder);
    ~QMO_NpcSmall_ShouJi() override;
    using KolEnemyBase::init;
    bool init(int kind, int mode, const engine::Vec2& startPos, const engine::Vec2& targetPos, int zOrder);
    void onEnter() override;
    void update(float dt) override;

    void initArmature();
    void initHp();
    // The movement step, every frame after the update.
    void setMoveLocus(float dt);
    void beHit();
    // The ram: true when the enemy hit the hero (it is then removed).
    bool Collision();
    // The end by death or ram: drops and sound when on screen, then removal.
    void thisRemove();
    // The drops of the kind at position, the combo count and the balloon.
    void createProp(const engine::Vec2& position);
    // Leaves below or beside the screen: counted for kinds 13 and 16.
    void taoPao();
    // The wooden chest's burst, every update once its hit points are gone.
    void dieOfBaoXiang();

    KolHaemalStrandLayer* hpBar = nullptr;
    int kind = 0;
    int mode = 0;
    engine::Vec2 startPos;
    engine::Vec2 targetPos;
    bool pathStarted = false;
    float bodyScale = 0.8f;
    int hitDropTimer = 0;
    int mouthPattern = 0;
    engine::Sprite* mouthLeft = nullptr;
    engine::Sprite* mouthRight = nullptr;
    engine::Sprite* mouthDown = nullptr;
    engine::Sprite* mouthUp = nullptr;
    // left, right, down, up
    engine::Vector<engine::Sprite*> mouths;
    int mouthsGone = 0;
    bool followerSpawned = false;
    engine::Sprite* balloonSprite = nullptr;
    int balloonKind = 0;

private:
    QMO_NpcSmall_ShouJi() = default;
    KolEnemyManager* director() const;
    void resumeMoveLocus();
    void onHitStart();
    void onHitEnd();
    void bombBlast(const engine::Vec2& position);
    // The mouths live in the director layer: they go with the chest.
    void removeMouths();
    // Out of the director's list and the scene graph (once).
    void leave();
    bool mouthShown(int index) const;

    bool _left = false;
};

}  // namespace Vantor
