// The frame loop. One director per process; tests reset it between cases.
#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <typeinfo>

#include "base/Types.h"
#include "director/GLView.h"

namespace engine {

class ActionManager;
class EventDispatcher;
class Renderer;
class Scene;
class Scheduler;

class Director {
public:
    static Director* getInstance();
    // Ends the running scene and clears every scheduler, action, listener and
    // the pool, leaving a fresh director (tests call this between cases).
    static void reset();
    // Runs at every reset, once the running scene has ended, on the engine
    // thread: modules that keep work for the director (HTTP requests) drop
    // it there.
    static void addResetHook(std::function<void()> hook);
    // Whether a director exists now (a reset leaves none until the next use).
    static bool hasInstance();
    // The number of the frame being run (0 before the first frame).
    static long currentFrame();

    // Runs the first scene at once (a later call replaces like replaceScene).
    void runWithScene(Scene* scene);
    // Takes effect at the end of the current frame. A TransitionScene may be
    // passed to fade between the scenes.
    void replaceScene(Scene* scene);
    Scene* getRunningScene() const { return _runningScene; }
    // A change that has been asked for but not applied yet.
    bool hasPendingScene() const { return _nextScene != nullptr; }

    GLView* getOpenGLView() { return &_glView; }
    Size getWinSize() const { return _glView.getDesignResolutionSize(); }
    Size getVisibleSize() const { return getWinSize(); }
    Vec2 getVisibleOrigin() const { return Vec2::ZERO; }
    void setDisplayStats(bool show) { _displayStats = show; }
    bool isDisplayStats() const { return _displayStats; }

    void setAnimationInterval(double seconds) { _animationInterval = seconds; }
    double getAnimationInterval() const { return _animationInterval; }
    // While stopped, frames run only the functions handed over from other
    // threads: no action, timer or update advances.
    void stopAnimation() { _animating = false; }
    void startAnimation() { _animating = true; }
    bool isAnimating() const { return _animating; }
    // Asks the backend to end the program after this frame.
    void end() { _ended = true; }
    bool isEnded() const { return _ended; }

    Scheduler* getScheduler() const { return _scheduler.get(); }
    ActionManager* getActionManager() const { return _actionManager.get(); }
    EventDispatcher* getEventDispatcher() const { return _eventDispatcher.get(); }
    // Scales the dt of actions and timers; per-frame updates still run once a frame.
    void setTimeScale(float scale);
    float getTimeScale() const;
    // Thread-safe, first in first out; runs at the start of the next frame.
    void runOnEngineThread(std::function<void()> fn);

    // One frame; the backend calls it 60 times a second (or as fast as it can).
    void mainLoop(Renderer* renderer = nullptr);
    // The fixed frame step, 1/60 s.
    float getFrameDelta() const { return 1.0f / 60.0f; }

private:
    Director();
    ~Director();
    void applyPendingScene();
    // Releases a pending scene that a newer request (or a reset) displaced
    // before it ever ran, cleaning it up first.
    void discardPendingScene(Scene* displaced, Scene* replacement);
    void setRunningScene(Scene* scene, bool sendEnter);
    friend class TransitionScene;

    GLView _glView;
    std::unique_ptr<Scheduler> _scheduler;
    std::unique_ptr<ActionManager> _actionManager;
    std::unique_ptr<EventDispatcher> _eventDispatcher;
    Scene* _runningScene = nullptr;
    Scene* _nextScene = nullptr;
    double _animationInterval = 1.0 / 60.0;
    bool _animating = true;
    bool _ended = false;
    bool _displayStats = false;
    std::atomic<long> _frame{0};  // read by workers that record events
};

// The class name of an object without namespaces ("Vantor::KolGameScene" ->
// "KolGameScene"), for traces.
std::string className(const void* object, const std::type_info& type);
template <class T>
std::string classNameOf(const T* object) {
    return object ? className(object, typeid(*object)) : std::string("null");
}

}  // namespace engine
