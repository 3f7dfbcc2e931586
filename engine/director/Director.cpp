#include "director/Director.h"

#include <cxxabi.h>

#include <cstdlib>
#include <vector>

#include "actions/ActionManager.h"
#include "base/Recorder.h"
#include "base/Ref.h"
#include "director/Transition.h"
#include "input/EventDispatcher.h"
#include "scene/Scene.h"
#include "scheduler/Scheduler.h"

namespace engine {
namespace {
Director* instance = nullptr;
std::vector<std::function<void()>>& resetHooks() {
    static std::vector<std::function<void()>> hooks;
    return hooks;
}
}  // namespace

void Director::addResetHook(std::function<void()> hook) {
    resetHooks().push_back(std::move(hook));
}

bool Director::hasInstance() {
    return instance != nullptr;
}

Director* Director::getInstance() {
    if (!instance) instance = new Director();
    return instance;
}

long Director::currentFrame() {
    return instance ? instance->_frame.load() : 0;
}

Director::Director()
    : _scheduler(std::make_unique<Scheduler>()),
      _actionManager(std::make_unique<ActionManager>()),
      _eventDispatcher(std::make_unique<EventDispatcher>()) {}

Director::~Director() = default;

void Director::reset() {
    if (!instance) {
        AutoreleasePool::instance().drain();
        Recorder::instance().clear();
        return;
    }
    Director* d = instance;
    d->_eventDispatcher->cancelAllTouches();
    if (Scene* next = d->_nextScene) {
        d->_nextScene = nullptr;
        d->discardPendingScene(next, nullptr);
    }
    if (Scene* running = d->_runningScene) {
        d->_runningScene = nullptr;
        running->onExitTransitionDidStart();
        running->onExit();
        running->cleanup();
        running->release();
    }
    for (const auto& hook : std::vector<std::function<void()>>(resetHooks())) hook();
    d->_eventDispatcher->removeAllEventListeners();
    d->_actionManager->removeAllActions();
    d->_scheduler->unscheduleAll();
    // Handed-over work may point at the nodes just destroyed: drop it.
    d->_scheduler->discardPendingFunctions();
    AutoreleasePool::instance().drain();
    // Objects released above may still reach the director while they die, so
    // the old one is replaced only now.
    instance = nullptr;
    delete d;
    Recorder::instance().clear();
}

void Director::setTimeScale(float scale) {
    _scheduler->setTimeScale(scale);
}

float Director::getTimeScale() const {
    return _scheduler->getTimeScale();
}

void Director::runOnEngineThread(std::function<void()> fn) {
    _scheduler->performFunctionInEngineThread(std::move(fn));
}

void Director::runWithScene(Scene* scene) {
    if (!scene) return;
    if (_runningScene) {
        replaceScene(scene);
        return;
    }
    setRunningScene(scene, true);
}

void Director::replaceScene(Scene* scene) {
    if (!scene) return;
    scene->retain();
    Scene* displaced = _nextScene;
    _nextScene = scene;
    if (displaced) discardPendingScene(displaced, scene);
}

void Director::discardPendingScene(Scene* displaced, Scene* replacement) {
    // A scene that never ran still holds what its layers set up in init():
    // actions (which keep their targets alive), timers and, through those
    // nodes, touch listeners. Clean it up like any scene that leaves, unless
    // it is also the replacement or already running (the scene a running
    // transition brought in, which that transition ends itself).
    auto discardable = [&](Scene* s) { return s && s != replacement && !s->isRunning(); };
    if (discardable(displaced)) {
        displaced->cleanup();
        if (auto* transition = dynamic_cast<TransitionScene*>(displaced)) {
            Scene* in = transition->getInScene();
            if (discardable(in) && in != _runningScene) in->cleanup();
        }
    }
    displaced->release();
}

namespace {
// What a trace calls a scene: the class of its first child (the screen's
// layer), or of the scene itself when it has none.
std::string sceneName(Scene* scene) {
    if (auto* transition = dynamic_cast<TransitionScene*>(scene)) scene = transition->getInScene();
    if (!scene) return "null";
    const auto& children = scene->getChildren();
    if (!children.empty()) return classNameOf(children.at(0));
    return classNameOf(scene);
}
}  // namespace

void Director::setRunningScene(Scene* scene, bool sendEnter) {
    scene->retain();
    Scene* old = _runningScene;
    auto* oldTransition = dynamic_cast<TransitionScene*>(old);
    bool fromTransition = oldTransition && oldTransition->getInScene() == scene;
    auto* incomingTransition = dynamic_cast<TransitionScene*>(scene);
    if (old) {
        if (incomingTransition) {
            // The transition shows the old scene a while longer and ends it.
            Scene* shown = old;
            if (oldTransition) {
                // A transition that is still running ends now; the newest
                // request wins, and the scene it brought in is shown going.
                shown = oldTransition->getInScene();
                oldTransition->_ending = TransitionScene::Ending::PassedOn;
                oldTransition->onExitTransitionDidStart();
                oldTransition->onExit();
                oldTransition->cleanup();
            }
            shown->onExitTransitionDidStart();
            shown->retain();
            if (incomingTransition->_outScene) incomingTransition->_outScene->release();
            incomingTransition->_outScene = shown;
        } else if (fromTransition) {
            // Ending the transition ends the old scene and finishes the entry.
            oldTransition->_ending = TransitionScene::Ending::HandedOver;
            old->onExit();
            old->cleanup();
        } else {
            old->onExitTransitionDidStart();
            old->onExit();
            old->cleanup();
        }
    }
    _runningScene = scene;
    if (!fromTransition) Recorder::instance().record("scene", sceneName(scene));
    if (sendEnter && !fromTransition) {
        scene->onEnter();
        if (!incomingTransition) scene->onEnterTransitionDidFinish();
    }
    if (old) old->release();
}

void Director::applyPendingScene() {
    if (!_nextScene) return;
    Scene* next = _nextScene;
    _nextScene = nullptr;
    setRunningScene(next, true);
    next->release();
}

// The frame, in this order and for these reasons:
//  1. Functions handed over from other threads run first, oldest first, even
//     while nodes are paused or the animation is stopped: host calls and
//     loader completions must not wait for the game.
//  2. The scheduler ticks (unless the animation is stopped): every running
//     action steps, then per-frame updates by priority, then timers in the
//     order they were scheduled. Anything started during this frame first
//     runs in the next one.
//  3. A scene change asked for during the frame is applied now, so the
//     scene that asked finishes its frame first.
//  4. The backend's renderer draws the running scene; then the frame's
//     autorelease pool drains.
void Director::mainLoop(Renderer* renderer) {
    ++_frame;
    _scheduler->beginFrame(_frame);
    _actionManager->beginFrame(_frame);
    _scheduler->runPendingFunctions();
    if (_animating) {
        float dt = getFrameDelta() * _scheduler->getTimeScale();
        _actionManager->update(dt, _frame);
        _scheduler->tick(dt, _frame);
    }
    applyPendingScene();
    if (renderer && _runningScene) _runningScene->visit(renderer, AffineTransform::IDENTITY);
    AutoreleasePool::instance().drain();
}

std::string className(const void* object, const std::type_info& type) {
    (void)object;
    int status = 0;
    char* demangled = abi::__cxa_demangle(type.name(), nullptr, nullptr, &status);
    std::string name = (status == 0 && demangled) ? demangled : type.name();
    std::free(demangled);
    size_t colon = name.rfind("::");
    return colon == std::string::npos ? name : name.substr(colon + 2);
}

}  // namespace engine
