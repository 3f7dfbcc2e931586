/*
 * Puts up a plain coloured background with one box on it, and starts the application on that scene
 * at 60 frames per second.
 */
#include "DemoScene.h"

using namespace engine;

engine::Scene* DemoLayer::createScene() {
    Scene* scene = Scene::create();
    scene->addChild(DemoLayer::create());
    return scene;
}

bool DemoLayer::init() {
    if (!Layer::init()) return false;
    addChild(LayerColor::create(Color4B(30, 40, 70, 255)));
    // With its lower-left corner at 180, 340 the box sits centred in the 480 x 800 design area:
    // 180 + 120 + 180 and 340 + 120 + 340.
    auto* box = LayerColor::create(Color4B(200, 120, 40, 255), 120, 120);
    box->setPosition(180, 340);
    box->setName("demoBox");
    addChild(box);
    return true;
}

bool DemoApplication::applicationDidFinishLaunching() {
    Director* director = Director::getInstance();
    director->setAnimationInterval(1.0 / 60.0);
    director->getOpenGLView()->setDesignResolutionSize(480, 800, ResolutionPolicy::ExactFit);
    director->runWithScene(DemoLayer::createScene());
    return true;
}
