// The bursting enemy bullet: its path bends toward straight down, it keeps
// the speed its ramp reached until it is 150 points from its start, then
// slows, and when it stops it bursts into a ring of six ordinary bullets.
#pragma once

#include <string>

#include "battle/enemies/KolSpecialEnemyBullet.h"

namespace Vantor {

class QOM_NpcBt_BaoKai : public KolSpecialEnemyBullet {
public:
    static QOM_NpcBt_BaoKai* create(const std::string& image, const engine::Vec2& position, float angle,
                                    float speedStart, float speedEnd, float param, bool animate, int frames,
                                    int ownerSerial, bool spin, bool pulse);
    ~QOM_NpcBt_BaoKai() override = default;
    bool init(const std::string& image, const engine::Vec2& position, float angle, float speedStart, float speedEnd,
              float param, bool animate, int frames, int ownerSerial, bool spin, bool pulse);
    void update(float dt) override;

    float travelled = 0.0f;
    engine::Vec2 startPosition;
    float angleNow = 0.0f;

    // Removes a burst picture once its frames have played.
    static void removeBurstEffect(engine::Node* burst);

private:
    void burst();
};

}  // namespace Vantor
