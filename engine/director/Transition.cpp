/*
 * Runs two scenes under one: onEnter enters the incoming scene and starts a timer, visit draws one
 * of the two by progress, and finish asks the director to put the incoming scene in the
 * transition's place. The director supplies _outScene and may change _ending before it calls
 * onExit, which then decides what becomes of the incoming scene. The event dispatcher stays
 * disabled from onEnter to onExit.
 */
#include "director/Transition.h"

#include <cmath>

#include "base/Log.h"
#include "director/Director.h"
#include "input/EventDispatcher.h"
#include "scene/Renderer.h"

namespace engine {

TransitionScene::~TransitionScene() {
    if (_inScene) _inScene->release();
    // The director took this reference when it made the transition the running scene.
    if (_outScene) _outScene->release();
}

bool TransitionScene::initWithDuration(float duration, Scene* inScene) {
    if (!Scene::init() || !inScene) return false;
    // The negated comparison also catches NaN, which the timer's test could never reach.
    if (!(duration >= 0.0f) || !std::isfinite(duration)) {
        ENGINE_LOG_WARN("transition: duration %g refused; it ends at its first step", static_cast<double>(duration));
        duration = 0.0f;
    }
    _duration = duration;
    _inScene = inScene;
    _inScene->retain();
    return true;
}

void TransitionScene::onEnter() {
    Scene::onEnter();
    Director* director = Director::getInstance();
    director->getEventDispatcher()->setEnabled(false);
    _inScene->onEnter();
    _elapsed = 0.0;
    schedule(
        [this](float dt) {
            _elapsed += dt;
            // The slack ends a sum that rounding left just short: 0.499995 counts as 0.5 instead
            // of costing another step.
            if (_elapsed + 1e-5 >= _duration) finish();
        },
        "transition");
}

void TransitionScene::finish() {
    if (_finished) return;
    _finished = true;
    unschedule("transition");
    // A scene the game asked for meanwhile wins over the hand-over.
    Director* director = Director::getInstance();
    // This only queues the change. The director recognises the incoming scene as this transition's
    // own, sets HandedOver and does not enter it a second time.
    if (!director->hasPendingScene()) director->replaceScene(_inScene);
}

void TransitionScene::onExit() {
    Scene::onExit();
    Director::getInstance()->getEventDispatcher()->setEnabled(true);
    // The director already sent onExitTransitionDidStart to the outgoing scene when the transition
    // began, so only exit and cleanup remain.
    if (_outScene) endScene(_outScene);
    switch (_ending) {
        case Ending::HandedOver:
            // The incoming scene is now the running one: its entry has finished.
            _inScene->onEnterTransitionDidFinish();
            break;
        case Ending::PassedOn:
            break;  // a newer transition shows it and ends it
        case Ending::CutShort:
            // Another scene replaced the transition: the one it brought in goes too.
            _inScene->onExitTransitionDidStart();
            endScene(_inScene);
            break;
    }
}

void TransitionScene::endScene(Scene* scene) {
    if (scene->isRunning()) scene->onExit();
    scene->cleanup();
}

void TransitionScene::cleanup() {
    Scene::cleanup();
}

void TransitionScene::visit(Renderer* renderer, const AffineTransform& parentTransform) {
    // A zero duration counts as complete, which avoids the division and shows the incoming scene
    // at once.
    float progress = _duration > 0.0f ? static_cast<float>(_elapsed / _duration) : 1.0f;
    if (progress > 1.0f) progress = 1.0f;
    if (progress >= 0.5f && _inScene) _inScene->visit(renderer, parentTransform);
    if (progress < 0.5f && _outScene) _outScene->visit(renderer, parentTransform);
    drawOverlay(renderer, progress);
}

TransitionFade* TransitionFade::create(float duration, Scene* scene) {
    return create(duration, scene, Color3B::BLACK);
}

TransitionFade* TransitionFade::create(float duration, Scene* scene, const Color3B& color) {
    auto* transition = new (std::nothrow) TransitionFade();
    if (transition && transition->initWithDuration(duration, scene)) {
        transition->_color = color;
        transition->autorelease();
        return transition;
    }
    delete transition;
    return nullptr;
}

// Progress 0.25 gives strength 0.5 and alpha 127 (127.5 truncated). Strength peaks at 0.5, exactly
// where visit switches scenes, so the colour hides the cut.
void TransitionFade::drawOverlay(Renderer* renderer, float progress) {
    if (!renderer) return;
    // Dark at the midpoint, clear at both ends.
    float strength = progress < 0.5f ? progress * 2.0f : (1.0f - progress) * 2.0f;
    Size win = Director::getInstance()->getWinSize();
    renderer->drawColorRect(AffineTransform::IDENTITY, Rect(0, 0, win.width, win.height),
                            Color4B(_color, static_cast<uint8_t>(strength * 255.0f)));
}

}  // namespace engine
