// The homing enemy bullet: for its first 80 updates it turns toward the
// hero's current position, then flies straight on.
#pragma once

#include <string>

#include "battle/enemies/KolSpecialEnemyBullet.h"

namespace Vantor {

class QOM_NpcBt_ZhuiZong : public KolSpecialEnemyBullet {
public:
    static QOM_NpcBt_ZhuiZong* create(const std::string& image, const engine::Vec2& position, float angle,
                                      float speedStart, float speedEnd, float param, bool animate, int frames,
                                      int ownerSerial, bool spin, bool pulse);
    ~QOM_NpcBt_ZhuiZong() override = default;
    bool init(const std::string& image, const engine::Vec2& position, float angle, float speedStart, float speedEnd,
              float param, bool animate, int frames, int ownerSerial, bool spin, bool pulse);
    void update(float dt) override;

    float angleNow = 0.0f;
    int homingFrames = 0;
};

}  // namespace Vantor
