// A scene that shows the outgoing scene, then the incoming one, and hands
// over to the incoming scene when its time is up.
#pragma once

#include "scene/Scene.h"

namespace engine {

class TransitionScene : public Scene {
public:
    ~TransitionScene() override;
    Scene* getInScene() const { return _inScene; }
    float getDuration() const { return _duration; }
    void onEnter() override;
    void onExit() override;
    void cleanup() override;
    void visit(Renderer* renderer, const AffineTransform& parentTransform) override;

protected:
    friend class Director;
    bool initWithDuration(float duration, Scene* inScene);
    virtual void drawOverlay(Renderer* renderer, float progress) {
        (void)renderer;
        (void)progress;
    }
    void finish();
    static void endScene(Scene* scene);

    // How the transition leaves: it hands over to the scene it brought in,
    // passes that scene on to a newer transition, or is cut short by another
    // scene (then the scene it brought in exits too).
    enum class Ending { CutShort, HandedOver, PassedOn };
    Ending _ending = Ending::CutShort;

    Scene* _inScene = nullptr;
    Scene* _outScene = nullptr;
    float _duration = 0.0f;
    double _elapsed = 0.0;
    bool _finished = false;
};

// Fades the old scene out to a colour and the new one in from it.
class TransitionFade : public TransitionScene {
public:
    static TransitionFade* create(float duration, Scene* scene);
    static TransitionFade* create(float duration, Scene* scene, const Color3B& color);

protected:
    void drawOverlay(Renderer* renderer, float progress) override;
    Color3B _color = Color3B::BLACK;
};

}  // namespace engine
