/*
 * Plays three armature movements one after another and then replaces the scene with a new title.
 * Each finished movement starts the next from the movement callback; the end of the third, or the
 * skip button, leads to backToTitle(). Both routes share the leaving flag, so whichever comes
 * first wins and the other does nothing.
 */
#include "menus/title/JuQingLayer.h"

#include "PX_uiLayer/CommonFile.h"
#include "PX_uiLayer/SoundIds.h"
#include "menus/title/MainScene.h"
#include "scene/Menu.h"
#include "scene/Sprite.h"

engine::Scene* JuQingLayer::createScene() {
    engine::Scene* scene = engine::Scene::create();
    // A layer that fails to build leaves an empty scene rather than a null one.
    if (JuQingLayer* layer = JuQingLayer::create()) scene->addChild(layer);
    return scene;
}

JuQingLayer::~JuQingLayer() = default;

bool JuQingLayer::init() {
    if (!Layer::init()) return false;
    story = engine::Armature::create("Juqingdonghua");
    story->setPosition(engine::Vec2(240, 400));
    // Set before play(), so that no event of the first movement is missed.
    story->getAnimation()->setMovementEventCallFunc(
        [this](engine::Armature* armature, engine::MovementEventType type, const std::string& name) {
            onStoryMovement(armature, type, name);
        });
    story->getAnimation()->play("juqing1");
    addChild(story);

    skipItem = engine::MenuItemSprite::create(engine::Sprite::create("MainUI/ignore.png"),
                                              engine::Sprite::create("MainUI/ignore.png"),
                                              [this](engine::Ref* sender) { menuCloseCallback(sender); });
    engine::Menu* menu = engine::Menu::create(skipItem);
    menu->setPosition(engine::Vec2(440, 19));
    addChild(menu);
    return true;
}

void JuQingLayer::onStoryMovement(engine::Armature* armature, engine::MovementEventType type, const std::string& name) {
    // Only COMPLETE moves the story on; an event arriving after leaving must not start another
    // movement.
    if (type != engine::MovementEventType::COMPLETE || leaving) return;
    if (name == "juqing1") {
        armature->getAnimation()->play("juqing2");
    } else if (name == "juqing2") {
        armature->getAnimation()->play("juqing3");
    } else if (name == "juqing3") {
        backToTitle();
    }
}

void JuQingLayer::menuCloseCallback(engine::Ref* sender) {
    if (sender != skipItem || leaving) return;
    Global::getInstance()->dealSoundEffect(kSoundClick, kPlay, false, 0);
    backToTitle();
}

// One title only, however the story and the skip button cross.
void JuQingLayer::backToTitle() {
    // Raised before the stop and the scene change, so an event during either is ignored.
    leaving = true;
    if (story) story->getAnimation()->stop();
    engine::Director::getInstance()->replaceScene(MainScene::createScene());
}
