/*
 * Drives the director one frame at a time with no window, passing touches and the Back key
 * straight to its event dispatcher. Every advance goes through step(), which runs the director's
 * loop and then, unless switched off, waits for background workers so their results land in a
 * fixed frame. Input is delivered at once rather than queued, so the game's listeners see it
 * before the next step. play() maps script commands onto the same calls a test would make by hand.
 */
#include "platform/headless/HeadlessBackend.h"

#include <cmath>

#include "base/BackgroundTasks.h"
#include "director/Application.h"
#include "director/Director.h"
#include "input/EventDispatcher.h"

namespace engine {

HeadlessBackend::HeadlessBackend(Application* app) : _app(app) {}

bool HeadlessBackend::launch() {
    // Without an application this returns false and leaves _launched unset; once launched, it
    // returns true without calling the hooks again.
    if (_launched || !_app) return _launched;
    _launched = true;
    _app->initGLContextAttrs();
    return _app->applicationDidFinishLaunching();
}

void HeadlessBackend::step() {
    Director::getInstance()->mainLoop(nullptr);
    // Workers started this frame finish before the next one: runs replay.
    if (_waitForWorkers) BackgroundTasks::waitIdle(30.0);
}

void HeadlessBackend::stepFrames(int frames) {
    // The director is asked before each step, so a game that ends midway stops early, and a count
    // of zero or less runs nothing.
    for (int i = 0; i < frames && !Director::getInstance()->isEnded(); ++i) step();
}

void HeadlessBackend::stepSeconds(double seconds) {
    // Rounds to the nearest frame: 0.01 s is 0.6 and runs one frame, while 0.004 s is 0.24 and
    // runs none.
    stepFrames(static_cast<int>(std::lround(seconds * 60.0)));
}

void HeadlessBackend::touchDown(const Vec2& point, int finger) {
    Director::getInstance()->getEventDispatcher()->touchBegan(finger, point);
}

void HeadlessBackend::touchMove(const Vec2& point, int finger) {
    Director::getInstance()->getEventDispatcher()->touchMoved(finger, point);
}

void HeadlessBackend::touchUp(const Vec2& point, int finger) {
    Director::getInstance()->getEventDispatcher()->touchEnded(finger, point);
}

void HeadlessBackend::touchCancel(const Vec2& point, int finger) {
    Director::getInstance()->getEventDispatcher()->touchCancelled(finger, point);
}

void HeadlessBackend::tap(const Vec2& point, int finger) {
    touchDown(point, finger);
    touchUp(point, finger);
}

void HeadlessBackend::pressBack() {
    auto* dispatcher = Director::getInstance()->getEventDispatcher();
    dispatcher->keyPressed(KeyCode::Back);
    dispatcher->keyReleased(KeyCode::Back);
}

void HeadlessBackend::play(const InputCommand& c) {
    switch (c.kind) {
        case InputCommand::Kind::Tap:
            tap(c.point);
            break;
        case InputCommand::Kind::Down:
            touchDown(c.point);
            break;
        case InputCommand::Kind::Move:
            touchMove(c.point);
            break;
        case InputCommand::Kind::Up:
            touchUp(c.point);
            break;
        case InputCommand::Kind::Back:
            pressBack();
            break;
        case InputCommand::Kind::Background:
            enterBackground();
            break;
        case InputCommand::Kind::Foreground:
            enterForeground();
            break;
        case InputCommand::Kind::Text:
            typeScriptText(c);
            break;
    }
}

void HeadlessBackend::enterBackground() {
    if (_app) _app->applicationDidEnterBackground();
}

void HeadlessBackend::enterForeground() {
    if (_app) _app->applicationWillEnterForeground();
}

long HeadlessBackend::frame() const {
    return Director::currentFrame();
}

}  // namespace engine
