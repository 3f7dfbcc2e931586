// The level select: the chapter pages of levels that the player picks a
// battle from, and the screen that a quit battle returns to. It keeps itself
// in Global's screen registry while it lives, starts its music when the
// screen before it asks for it, and can enter under a cloud that lifts
// before it takes touches.
//
// This is the start of the class: its factory, its registry slot, its music
// and the cloud entry. The chapter pages, the level buttons, the star chests,
// the coin gift, the top bar and the start button come with the level select
// itself.
#pragma once

#include "armature/Armature.h"
#include "engine.h"

// 1: the next level select enters under the cloud ("vekcloud01") and takes
// no touch until it has lifted; 0: it enters plainly. Read only by the level
// select's init; set by whoever opens it.
extern int XuanGuan_Type;

class XuanGuanLayer : public engine::Layer {
public:
    // A new scene holding one level select. Callers replace the running scene
    // with it (the battle's quit does so without a transition). With
    // MainMenu_music_type 1 the level select starts its music while it is
    // built.
    static engine::Scene* createScene();
    ENGINE_CREATE_FUNC(XuanGuanLayer)
    ~XuanGuanLayer() override;
    bool init() override;

    // False while the entry cloud plays, true once the page takes touches.
    bool _getXuanGuanTouch() const { return xuanGuanTouch; }

    bool xuanGuanTouch = false;
    // Set while a popup the level select opened over itself (the pre-battle
    // popup) is up; the popup clears it when it closes or starts the battle.
    bool popupOpen = false;
    // The entry cloud while it plays (a child of the layer), else null.
    engine::Armature* entryCloud = nullptr;

private:
    void onEntryCloudMovement(engine::Armature* armature, engine::MovementEventType type, const std::string& name);
};
