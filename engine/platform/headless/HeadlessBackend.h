// Runs the game loop without a window: frames as fast as they can be stepped,
// input injected at design-space points. The app's --headless mode and the
// test fixture both drive the game through it.
#pragma once

#include "base/Types.h"
#include "input/Event.h"
#include "platform/InputScript.h"

namespace engine {

class Application;

class HeadlessBackend {
public:
    // Does not take ownership of the application.
    explicit HeadlessBackend(Application* app = nullptr);

    // Calls the application's launch hook (once).
    bool launch();

    // One frame of 1/60 s.
    void step();
    void stepFrames(int frames);
    // Whole frames covering the given time: round(seconds * 60).
    void stepSeconds(double seconds);

    void touchDown(const Vec2& point, int finger = 0);
    void touchMove(const Vec2& point, int finger = 0);
    void touchUp(const Vec2& point, int finger = 0);
    void touchCancel(const Vec2& point, int finger = 0);
    // A down and an up at the same point, with no frame between.
    void tap(const Vec2& point, int finger = 0);
    void pressBack();

    void enterBackground();
    void enterForeground();

    // Plays one command of an --input script.
    void play(const InputCommand& command);

    long frame() const;

    // On by default: each frame waits for the game's worker threads (see
    // BackgroundTasks), so runs replay. A test that holds a worker on
    // purpose turns it off.
    void setWaitForWorkers(bool wait) { _waitForWorkers = wait; }

private:
    Application* _app;
    bool _launched = false;
    bool _waitForWorkers = true;
};

}  // namespace engine
