// The title menu: the screen a boot ends on once the tutorial is over, and
// the one the tutorial battle's exits return to. It keeps itself in Global's
// screen registry while it lives.
//
// This is the start of the class: its factory, its registry slot and its
// music. The screen's pictures, buttons, settings panel and the daily reward
// on top of it come with the title menu itself.
#pragma once

#include "engine.h"

class MainScene : public engine::Layer {
public:
    // A new scene holding one title menu. Callers replace the running scene
    // with it, without a transition; set MainMenu_music_type to 1 first for
    // the title music.
    static engine::Scene* createScene();
    ENGINE_CREATE_FUNC(MainScene)
    ~MainScene() override;
    bool init() override;
};
