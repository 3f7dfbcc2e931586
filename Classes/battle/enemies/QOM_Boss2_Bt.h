// The emitter: a slow body that cannot hurt the hero itself but fires. The
// ring art stops, bounces and sends out a ring of six every 120 updates;
// any other art squashes and sends three pairs sideways every 70.
#pragma once

#include <string>

#include "battle/enemies/KolSpecialEnemyBullet.h"

namespace Vantor {

class QOM_Boss2_Bt : public KolSpecialEnemyBullet {
public:
    static QOM_Boss2_Bt* create(const std::string& image, const engine::Vec2& position, float angle, float speedStart,
                                float speedEnd, float param, bool animate, int frames, int ownerSerial, bool spin,
                                bool pulse);
    ~QOM_Boss2_Bt() override = default;
    bool init(const std::string& image, const engine::Vec2& position, float angle, float speedStart, float speedEnd,
              float param, bool animate, int frames, int ownerSerial, bool spin, bool pulse);
    void update(float dt) override;

    int emitCounter = 0;
    engine::Sprite* sprite = nullptr;
    std::string imageName;
    bool moveEnabled = true;

    void stopEmitterMove();
    void ringBurst();

private:
    void sidePairs();
};

}  // namespace Vantor
