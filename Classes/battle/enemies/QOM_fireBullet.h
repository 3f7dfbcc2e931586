// The short-lived flame: drawn additively at a random turn, it grows and
// fades over half a second and then ends, unless it leaves the screen or
// touches the hero first.
#pragma once

#include <string>

#include "battle/enemies/KolSpecialEnemyBullet.h"

namespace Vantor {

class QOM_fireBullet : public KolSpecialEnemyBullet {
public:
    static QOM_fireBullet* create(const std::string& image, const engine::Vec2& position, float angle, float speedStart,
                                  float speedEnd, float param, bool animate, int frames, int ownerSerial, bool spin,
                                  bool pulse);
    ~QOM_fireBullet() override = default;
    bool init(const std::string& image, const engine::Vec2& position, float angle, float speedStart, float speedEnd,
              float param, bool animate, int frames, int ownerSerial, bool spin, bool pulse);
    void update(float dt) override;

    engine::Sprite* sprite = nullptr;

    void endFlame();
};

}  // namespace Vantor
