// The title menu: the screen a boot ends on once the tutorial is over, and
// the one the tutorial battle's exits, hero select and the about and story
// screens return to. It shows the title art with its animated logo, a
// full-screen start area, the exit and settings buttons (the settings panel
// holds about, the music-and-sound switch and story), the complaint and
// more-games buttons when the host wants them, and a hidden tap area for the
// partner's logo page. Every new title carries the daily login reward on top.
// It keeps itself in Global's screen registry while it lives.
#pragma once

#include "armature/Armature.h"
#include "engine.h"
#include "input/Event.h"
#include "scene/MenuItem.h"
#include "scene/Sprite.h"

// Settings panel open; the panel is rebuilt in this state on every visit.
extern bool SheZhi_visbale;
// 0: hero select was entered from the title.
extern int FanHuiXuanMurra;

class MainScene : public engine::Layer {
public:
    // A new scene holding one title menu with the daily reward on it. Callers
    // replace the running scene with it, without a transition; set
    // MainMenu_music_type to 1 first for the title music.
    static engine::Scene* createScene();
    ENGINE_CREATE_FUNC(MainScene)
    ~MainScene() override;
    bool init() override;
    bool onTouchBegan(engine::Touch* touch, engine::Event* event);
    void onTouchEnded(engine::Touch* touch, engine::Event* event);
    void onKeyReleased(engine::KeyCode keyCode, engine::Event* event);

    // Any title button; the sender says which.
    void menuCloseCallback(engine::Ref* sender);

    // The title reacts to its buttons, touch tint and Back key; the open
    // daily reward holds it off.
    bool touchEnabled = false;
    // Set by the first button that replaces the scene: the title leaves once
    // and takes nothing more, even from a second button lifted in that frame.
    bool leaving = false;
    int logoTapCount = 0;
    // Owned by the scene graph.
    engine::MenuItemSprite* logoTapItem = nullptr;
    engine::MenuItemSprite* exitItem = nullptr;
    engine::MenuItemSprite* settingsItem = nullptr;
    engine::MenuItemSprite* startItem = nullptr;
    engine::MenuItemSprite* complaintItem = nullptr;
    engine::MenuItemSprite* aboutItem = nullptr;
    engine::MenuItemSprite* musicItem = nullptr;
    engine::MenuItemSprite* storyItem = nullptr;
    engine::MenuItemSprite* moreGameItem = nullptr;
    engine::Sprite* settingsPanel = nullptr;
    engine::Sprite* aboutOverlay = nullptr;
    engine::Sprite* musicOverlay = nullptr;
    engine::Sprite* storyOverlay = nullptr;
    engine::Armature* complaintAnimation = nullptr;

private:
    // The build steps of init(), in the order the title is put together.
    void addTitleArt();
    void addCornerButtons(float drop);
    void addComplaintEntry(bool banner);
    void addSettingsButtons();
    void showToyNotice();
    engine::MenuItemSprite* addButton(engine::Node* parent, const std::string& file, const engine::Vec2& position,
                                      float pressedScale, bool pressedTint);
    void toggleMusic();
    void toggleSettings();
};
