// The story screen: the story cut-scene in three movements, then back to the
// title; a skip button returns at once. The music is left as it is.
#pragma once

#include "armature/Armature.h"
#include "engine.h"
#include "scene/MenuItem.h"

class JuQingLayer : public engine::Layer {
public:
    static engine::Scene* createScene();
    ENGINE_CREATE_FUNC(JuQingLayer)
    ~JuQingLayer() override;
    bool init() override;
    // The skip button.
    void menuCloseCallback(engine::Ref* sender);

    // Owned by the scene graph.
    engine::MenuItemSprite* skipItem = nullptr;
    engine::Armature* story = nullptr;

private:
    void onStoryMovement(engine::Armature* armature, engine::MovementEventType type, const std::string& name);
    void backToTitle();
    bool leaving = false;
};
