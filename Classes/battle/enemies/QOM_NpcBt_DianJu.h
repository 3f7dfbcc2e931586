// The swaying saw: a straight, ramped flight with an endless sideways sway
// (mode 1 starts to the right, mode 2 to the left, read from the owner
// serial). It leaves only at the top or the bottom, never at the sides.
#pragma once

#include <string>

#include "battle/enemies/KolSpecialEnemyBullet.h"

namespace Vantor {

class QOM_NpcBt_DianJu : public KolSpecialEnemyBullet {
public:
    static QOM_NpcBt_DianJu* create(const std::string& image, const engine::Vec2& position, float angle,
                                    float speedStart, float speedEnd, float param, bool animate, int frames,
                                    int ownerSerial, bool spin, bool pulse);
    ~QOM_NpcBt_DianJu() override = default;
    bool init(const std::string& image, const engine::Vec2& position, float angle, float speedStart, float speedEnd,
              float param, bool animate, int frames, int ownerSerial, bool spin, bool pulse);
    void update(float dt) override;

    // Only the top and bottom edges count, and ownerDead.
    void detection();
};

}  // namespace Vantor
