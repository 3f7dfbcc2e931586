// The battle-effect layer: short-lived effects kept in `effects` until they
// remove themselves; other battle objects also add plain sprites to it (hit
// flashes, sparks) without registering them. The effect kinds and their
// factory come with the battle effects.
#pragma once

#include "engine.h"

// Base of the battle effects.
class EffectBase : public engine::Node {
public:
    ~EffectBase() override = default;
    bool init() override { return engine::Node::init(); }
};

namespace Vantor {

class KolEffectManager : public engine::Layer {
public:
    ENGINE_CREATE_FUNC(KolEffectManager)
    ~KolEffectManager() override = default;
    bool init() override { return engine::Layer::init(); }

    // Every live effect made by createEffcet.
    engine::Vector<EffectBase*> effects;
};

}  // namespace Vantor
