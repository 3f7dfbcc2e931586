// The drifting enemy bullet: the ordinary straight, ramped flight plus a
// further half point down every update; full size from the start.
#pragma once

#include <string>

#include "battle/enemies/KolSpecialEnemyBullet.h"

namespace Vantor {

class QOM_NpcBt_boss3Wep1 : public KolSpecialEnemyBullet {
public:
    static QOM_NpcBt_boss3Wep1* create(const std::string& image, const engine::Vec2& position, float angle,
                                       float speedStart, float speedEnd, float param, bool animate, int frames,
                                       int ownerSerial, bool spin, bool pulse);
    ~QOM_NpcBt_boss3Wep1() override = default;
    bool init(const std::string& image, const engine::Vec2& position, float angle, float speedStart, float speedEnd,
              float param, bool animate, int frames, int ownerSerial, bool spin, bool pulse);
    void update(float dt) override;
};

}  // namespace Vantor
