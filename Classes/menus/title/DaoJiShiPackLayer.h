// The one-second menu tick: an invisible layer that advances Global's two
// countdowns, the coin gift of the level select and the next stamina point,
// grants a stamina point each time the second one runs out, and saves the
// stamina countdown and the time of the tick so that the boot can credit the
// time spent away. It lives under the top bar of the screens that carry it,
// so both countdowns stand still everywhere else.
#pragma once

#include "engine.h"

class DaoJiShiPackLayer : public engine::Layer {
public:
    ENGINE_CREATE_FUNC(DaoJiShiPackLayer)
    ~DaoJiShiPackLayer() override;
    bool init() override;

    // One tick; the elapsed time is not used (the scheduler calls it once a second).
    void _update(float dt);
};
