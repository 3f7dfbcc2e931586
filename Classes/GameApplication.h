// The game's application object: where the game begins. The engine calls its
// launch hook once the GL view exists, and its background and foreground hooks
// as the host's activity leaves and regains the screen.
#pragma once

#include "director/Application.h"

class GameApplication : public engine::Application {
public:
    ~GameApplication() override;
    // 60 frames a second, the 480 x 800 design space stretched to the screen,
    // the asset search paths, the tutorial finger, then the splash.
    bool applicationDidFinishLaunching() override;
    // Stops drawing and every sound; saves nothing (every change is already
    // written).
    void applicationDidEnterBackground() override;
    void applicationWillEnterForeground() override;
    void initGLContextAttrs() override;
};
