// The ordinary enemy of the scripted waves: grunts that fall, hop, swoop or
// zig-zag in, ducks and jumpers that cross the screen, brick blocks, the
// treasure chest and the fruit boxes. The director spawns it; from then on
// it runs itself: it wears its look, takes its hit points from the level's
// factor, flies its movement kind (setMoveLocus, in VEK_npcSmallLocus.cpp),
// fires at most one bullet, flinches when hit, rams the hero, and ends by
// dying with sounds and drops or by escaping off screen (counted for the
// level's missions).
#pragma once

#include "battle/enemies/KolEnemyBase.h"
#include "engine.h"

namespace Vantor {

class KolGameScene;
class KolHaemalStrandLayer;

class VEK_npcSmall : public KolEnemyBase {
public:
    // The movement kinds, by the game's numbers (the level scripts use the numbers).
    enum MoveKind : int {
        kMoveStraightDown = 1,      // down, faster below y 100
        kMoveDipAndDive = 2,        // down to y 620, a rise, then the dive
        kMoveToTargetThenDown = 3,  // to the target, a pause, then down
        kMoveVisitAndReturn = 4,    // to the target and back to the start
        kMoveBombDrift = 5,         // the bomb: a slow drift down
        kMoveZigzag = 6,            // to the target, then zigzags down
        kMoveDriftLeft = 7,         // drifts left
        kMoveDriftRight = 8,        // drifts right
        kMoveCurveRight = 9,        // a curve to the right
        kMoveCurveLeft = 10,        // a curve to the left
        kMoveHopRight = 11,         // hops right, then back
        kMoveHopLeft = 12,          // hops left, then back
        kMoveCrossRight = 13,       // crosses to the right
        kMoveCrossLeft = 14,        // crosses to the left
        kMoveChestSway = 15,        // the chest: sways across the middle
        kMoveChestDrift = 16,       // the chest: a rocking drift down
        kMoveChestVisit = 17,       // the chest: in from a side, a stay, out
        kMoveBossRow = 18,          // the rows a boss summons: down
    };

    // look 1-13, moveKind 1-18; fires: the kind may start its fire timer;
    // serial: the director's running number; zOrder is the director's business.
    static VEK_npcSmall* create(int look, int moveKind, const engine::Vec2& startPos, const engine::Vec2& targetPos,
                                bool fires, int serial, int zOrder);
    ~VEK_npcSmall() override;
    void onEnter() override;
    void update(float dt) override;
    using KolEnemyBase::init;
    virtual bool init(int look, int moveKind, const engine::Vec2& startPos, const engine::Vec2& targetPos, bool fires,
                      int serial, int zOrder);

    void initArmature();
    void initHp();
    // The flight path of the movement kind, every frame after the update.
    void setMoveLocus(float dt);
    // The fire timer: one bullet on its second run (kinds 1-4 only).
    void fireNow(float dt);
    void beHit();
    // True when the enemy rammed the hero (it then dies).
    bool Collision();
    // The death: own bullets vanish, then the death pop and the drops.
    void thisRemove();
    // Sounds, blasts and drops of the death at `position`.
    void createProp(const engine::Vec2& position);
    // Leaves for good without drops; counted unless kind 5, 16 or 17.
    void taoPao();

    // The armature export the look wears in the level being played.
    static std::string armatureNameFor(int look, int level);

    int look = 0;
    int moveKind = 0;
    engine::Vec2 startPos;
    engine::Vec2 targetPos;
    bool fireAllowed = false;
    bool pathStarted = false;
    bool zigzagReady = false;
    KolHaemalStrandLayer* hpBar = nullptr;
    int fireCount = 0;
    int hitAnimFrames = 0;
    int swayDirection = 0;
    float bodyScale = 0.8f;

private:
    VEK_npcSmall() = default;
    // Out of the director's list and the scene graph; runs once.
    void leave();
    // Shared steps of the paths.
    void startFire();
    void stopStep();
    void resumeStep();
    void flip();
    void startBodyBob(float t);
    void startBodyHover();
    void startZigzag();
    // 1 or -1: the body faces the way it was drawn, or mirrored.
    float facing() const;

    bool _left = false;
};

}  // namespace Vantor
