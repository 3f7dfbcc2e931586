// The bouncing enemy bullet: it keeps its start speed and bounces off the
// side edges, mirroring its angle and its picture.
#pragma once

#include <string>

#include "battle/enemies/KolSpecialEnemyBullet.h"

namespace Vantor {

class QOM_NpcBt_FanTan : public KolSpecialEnemyBullet {
public:
    static QOM_NpcBt_FanTan* create(const std::string& image, const engine::Vec2& position, float angle,
                                    float speedStart, float speedEnd, float param, bool animate, int frames,
                                    int ownerSerial, bool spin, bool pulse);
    ~QOM_NpcBt_FanTan() override = default;
    bool init(const std::string& image, const engine::Vec2& position, float angle, float speedStart, float speedEnd,
              float param, bool animate, int frames, int ownerSerial, bool spin, bool pulse);
    void update(float dt) override;

    float angleNow = 0.0f;
};

}  // namespace Vantor
