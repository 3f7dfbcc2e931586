#include "menus/levelflow/XuanGuanLayer.h"

#include "PX_uiLayer/CommonFile.h"
#include "PX_uiLayer/ScreenGlobals.h"

int XuanGuan_Type = 0;

namespace {

// Menu music 78, the level select's music.
constexpr int kLevelSelectMusic = 78;
constexpr int kPlay = 1;

}  // namespace

engine::Scene* XuanGuanLayer::createScene() {
    engine::Scene* scene = engine::Scene::create();
    if (XuanGuanLayer* layer = XuanGuanLayer::create()) scene->addChild(layer);
    return scene;
}

XuanGuanLayer::~XuanGuanLayer() {
    Global::unregisterScreen(Global::getInstance()->xuanGuanLayer, this);
}

bool XuanGuanLayer::init() {
    if (!Layer::init()) return false;
    Global::registerScreen(Global::getInstance()->xuanGuanLayer, this);
    // Plays only while the music switch is on.
    if (MainMenu_music_type == 1) Global::getInstance()->dealSoundMusic(kLevelSelectMusic, kPlay, true);

    if (XuanGuan_Type == 1) {
        // The cloud covers the page as it comes in; touches wait until it lifts.
        xuanGuanTouch = false;
        entryCloud = engine::Armature::create("vekcloud01");
        entryCloud->setPosition(engine::Vec2(240, 400));
        entryCloud->getAnimation()->setMovementEventCallFunc(
            [this](engine::Armature* armature, engine::MovementEventType type, const std::string& name) {
                onEntryCloudMovement(armature, type, name);
            });
        entryCloud->getAnimation()->playWithIndex(0);
        addChild(entryCloud, 999);
    } else {
        xuanGuanTouch = true;
    }
    return true;
}

void XuanGuanLayer::onEntryCloudMovement(engine::Armature* armature, engine::MovementEventType type,
                                         const std::string&) {
    if (type != engine::MovementEventType::COMPLETE) return;
    xuanGuanTouch = true;
    if (armature == entryCloud) entryCloud = nullptr;
    armature->removeFromParent(true);
}
