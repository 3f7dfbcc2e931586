// The small hit-point bar that hangs over an enemy: a frame picture with a
// bar drawn over it that shortens toward its left end as the hit points
// fall. It is created hidden and full, shows itself from the first update
// below the full value and never hides itself again (the enemy hides the
// whole layer when it starts dying). The owner passes the current hit points
// every frame; the bar keeps no other state.
#pragma once

#include <string>

#include "engine.h"

namespace engine {
class ProgressTimer;
class Sprite;
}  // namespace engine

namespace Vantor {

class KolHaemalStrandLayer : public engine::Layer {
public:
    // position: where frame and bar sit in the node the layer is added to;
    // fullHp: the hit points of a full bar; both pictures drawn at scale.
    static KolHaemalStrandLayer* create(const engine::Vec2& position, float fullHp, const std::string& frameImage,
                                        const std::string& barImage, float scale);
    ~KolHaemalStrandLayer() override;
    virtual bool init(const engine::Vec2& position, float fullHp, const std::string& frameImage,
                      const std::string& barImage, float scale);

    // Sets the bar to hp / fullHp (kept within 0 to 100 %; an empty bar when
    // the full value is 0 or less) and shows it while fullHp exceeds hp.
    void updateHp(float hp);

    engine::Sprite* frameSprite = nullptr;
    engine::ProgressTimer* barTimer = nullptr;
    float fullHp = 0.0f;

private:
    KolHaemalStrandLayer() = default;
    using engine::Layer::init;
};

}  // namespace Vantor
