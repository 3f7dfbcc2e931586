// The bending enemy bullet: its heading turns 4 degrees an update toward
// straight down while its picture keeps its first angle.
#pragma once

#include <string>

#include "battle/enemies/KolSpecialEnemyBullet.h"

namespace Vantor {

class QOM_NpcBt_ZiYouLuoTi : public KolSpecialEnemyBullet {
public:
    static QOM_NpcBt_ZiYouLuoTi* create(const std::string& image, const engine::Vec2& position, float angle,
                                        float speedStart, float speedEnd, float param, bool animate, int frames,
                                        int ownerSerial, bool spin, bool pulse);
    ~QOM_NpcBt_ZiYouLuoTi() override = default;
    bool init(const std::string& image, const engine::Vec2& position, float angle, float speedStart, float speedEnd,
              float param, bool animate, int frames, int ownerSerial, bool spin, bool pulse);
    void update(float dt) override;

    float angleNow = 0.0f;
};

}  // namespace Vantor
