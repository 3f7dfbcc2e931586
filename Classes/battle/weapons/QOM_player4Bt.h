// The spinning blade: a player bullet that flies up, sticks to the first
// enemy it touches and grinds every enemy under it for 40 frames (twenty
// ticks of its damage), then fades out growing. A blade that touches nothing
// leaves through the top.
#pragma once

#include <string>

#include "battle/weapons/KolPlayerBulletBase.h"

namespace engine {
class Sprite;
}

namespace Vantor {

class QOM_player4Bt : public KolPlayerBulletBase {
public:
    static QOM_player4Bt* create(const std::string& image, const engine::Vec2& position, float angle, float speed,
                                 float speedTarget, float damage, bool animate, int frames, bool additiveBlend);
    ~QOM_player4Bt() override;

    void onEnter() override;
    void update(float dt) override;
    using KolPlayerBulletBase::init;
    virtual bool init(const std::string& image, const engine::Vec2& position, float angle, float speed,
                      float speedTarget, float damage, bool animate, int frames, bool additiveBlend);

    // Kept for the family's shape; the blade's own update retires it above
    // y 850 instead.
    void detection();
    void thisRemove();
    // Anchors the blade on the first live enemy on screen it touches; deals
    // no damage itself.
    bool Collision();
    void createDaJiTx() {}

    // Stuck to an enemy: the blade no longer moves and grinds.
    bool anchored = false;
    // 0 while the speed ramps, 1 cruising straight up.
    int flightPhase = 0;
    // Frames spent anchored.
    int grindFrames = 0;
    engine::Sprite* sprite = nullptr;

protected:
    QOM_player4Bt() = default;
    void grind();
};

}  // namespace Vantor
