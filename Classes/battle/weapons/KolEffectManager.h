// The battle-effect layer: short-lived effects kept in `effects` until they
// remove themselves; other battle objects also add plain sprites to it (hit
// flashes, sparks) without registering them. Effects are made by kind through
// createEffcet; kind 1 is the debris burst of a destroyed brick or chest.
// KolEffect (streaks, flashes, a hit spark) is a free-standing effect that
// nothing in a battle creates at present.
#pragma once

#include <vector>

#include "engine.h"
#include "scene/BlendFunc.h"

namespace engine {
class Sprite;
}

// Base of the battle effects.
class EffectBase : public engine::Node {
public:
    ~EffectBase() override = default;
    bool init() override { return engine::Node::init(); }
};

namespace Vantor {

// The kinds createEffcet makes.
enum EffectKind : int {
    kEffectDebris = 1,  // Qom_Effect_zhuanKuai
};

class KolEffectManager : public engine::Layer {
public:
    ENGINE_CREATE_FUNC(KolEffectManager)
    ~KolEffectManager() override = default;
    bool init() override { return engine::Layer::init(); }

    // kEffectDebris adds a debris burst at `position` (z 0) and lists it in
    // `effects`; any other kind adds nothing. `unused` is not read.
    void createEffcet(int kind, int unused, const engine::Vec2& position);

    // Every live effect made by createEffcet.
    engine::Vector<EffectBase*> effects;
};

// Ten debris pieces that fly out from a point, slow down while falling,
// fade one by one and then remove the burst. The node stays at the layer's
// origin; the pieces carry layer coordinates.
class Qom_Effect_zhuanKuai : public EffectBase {
public:
    static Qom_Effect_zhuanKuai* create(const engine::Vec2& position);
    ~Qom_Effect_zhuanKuai() override = default;

    void onEnter() override;
    void update(float dt) override;
    using EffectBase::init;
    virtual bool init(const engine::Vec2& position);

    // Leaves the layer's `effects` and the scene graph (with clean-up).
    void thisRemove();

    static constexpr int kPieceCount = 10;

    engine::Vector<engine::Sprite*> pieces;
    std::vector<float> pieceAngles;  // degrees
    std::vector<float> pieceSpeeds;  // points per frame, outward
    std::vector<bool> pieceStopped;
    int fadedCount = 0;
    float extraFall = 0.0f;  // shared extra drop, points per frame

private:
    void onPieceFaded();
    bool removed_ = false;
};

// A free-standing effect by kind: 1-3 streaks flying out of a point (up and
// down, right and left, all four), 4 and 5 looping flashes, 101 a hit spark
// played once. Each removes itself after its kind's time; any other kind
// stays empty.
class KolEffect : public EffectBase {
public:
    static KolEffect* create(int kind, const engine::Vec2& position, bool additive);
    ~KolEffect() override = default;

    void onEnter() override;
    void update(float dt) override;
    using EffectBase::init;
    virtual bool init(int kind, const engine::Vec2& position, bool additive);

    // Leaves the layer's `effects` (when listed) and the scene graph.
    void thisRemove();

    int kind = 0;
    engine::Vec2 position;
    engine::Sprite* sprite = nullptr;  // kinds 4, 5 and 101
    bool additive = false;
    engine::BlendFunc blend;

private:
    void addStreak(float rotation, const engine::Vec2& travel, bool endsEffect);
    void removeAfter(float seconds);
    bool removed_ = false;
};

}  // namespace Vantor
