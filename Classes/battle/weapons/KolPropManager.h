// The prop layers of a battle and the base of every prop. A battle has two:
// the obstacle layer right above the background (the director's hazards) and
// the pickup layer above the hero (drops, award items, balloons, the pet
// wingman). A prop is made by category through createProp, kept in `props`
// and removes itself (from `props` and from the layer) when it is done.
//
// A category with no prop (103, or any number outside the table) creates
// nothing and says so once in the log.
#pragma once

#include "engine.h"

namespace Vantor {

class KolGameScene;

// The common block of every prop.
class KolPropBase : public engine::Node {
public:
    ~KolPropBase() override = default;
    bool init() override { return engine::Node::init(); }

    // Erases the prop from its layer's `props` and removes it from the scene
    // graph with clean-up.
    void thisRemove();

    // The battle this prop plays in: the scene holding its layer, else the
    // live battle; null outside a battle (the firing preview's own layer).
    KolGameScene* battleScene() const;

    // Shared by the score pickups: the level director's score-milestone
    // praise of `scene` (nothing without a director), and the collection
    // burst "baoshi_hit.plist" added to this prop at `position`.
    static void praiseTip(KolGameScene* scene);
    void playCollectBurst(const engine::Vec2& position);

    // The subtype given to createProp.
    int subtype = 0;
    // Heading of a homing prop, degrees, 0 right, growing clockwise.
    float moveAngle = 0.0f;
    // This frame's displacement.
    float stepX = 0.0f;
    float stepY = 0.0f;
    // The prop's position, refreshed before each hit test.
    engine::Vec2 cachedPosition;
    // Centre-based hit box; zero tests the prop as a point.
    engine::Size hitSize;
};

// The prop categories of createProp, by the game's numbers (103 has no prop).
enum PropCategory : int {
    kPropGem = 1,           // KolProp1
    kPropHazard = 101,      // QOM_props: hazards and death blasts
    kPropScoreItem = 102,   // QOM_prop_fen
    kPropRescueRing = 104,  // prop_zhengJiu
    kPropWingman = 105,     // QOM_LJ
    kPropAwardItem = 106,   // QOM_prop_fen_award
    kPropPowerUp = 107,     // VEK_props
    kPropBalloon = 108,     // Balloons
};

class KolPropManager : public engine::Layer {
public:
    ENGINE_CREATE_FUNC(KolPropManager)
    ~KolPropManager() override = default;
    bool init() override { return engine::Layer::init(); }

    // Creates the prop of `category` (101 hazards, 102 score items, 104 rescue
    // cage, 105 pet wingman, 106 award items, 107 power-ups, 108 balloons) with
    // its subtype at `position`, adds it to this layer (z 0) and appends it to
    // `props`. An unknown category, or a class that refuses the subtype,
    // creates nothing. Returns the new prop (null when none was made).
    KolPropBase* createProp(int category, int subtype, const engine::Vec2& position);

    // Every live prop of this layer.
    engine::Vector<KolPropBase*> props;
};

}  // namespace Vantor
