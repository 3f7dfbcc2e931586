// The splash: the edition's art for 2 seconds while the hero bodies load,
// then the loading screen in boot mode.
#pragma once

#include "engine.h"

class HelloWorld : public engine::Layer {
public:
    static engine::Scene* createScene();
    ENGINE_CREATE_FUNC(HelloWorld)
    ~HelloWorld() override;
    bool init() override;

    // Runs 2 s after the set-up (an action, so time in the background does
    // not count): boot mode, then the loading screen.
    void goToLoadingAfterSplash();
};
