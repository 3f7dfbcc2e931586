// A small scene the program shows until the game's own start-up takes over.
#pragma once

#include "engine.h"

class DemoLayer : public engine::Layer {
public:
    ENGINE_CREATE_FUNC(DemoLayer)
    static engine::Scene* createScene();
    bool init() override;
};

class DemoApplication : public engine::Application {
public:
    bool applicationDidFinishLaunching() override;
};
