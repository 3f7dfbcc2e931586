// The pet screen: the step between hero select and the level select, on
// which the player looks through the four pets in a sliding carousel, buys a
// pet with coins (pets 1 and 2) or diamonds (pets 3 and 4), and equips one
// pet or none. The battle takes pet ChongWu_ID (the pet shown here last) only
// while that pet's own equip flag is set. Start leads on to the level select,
// through the purchase confirmation while the shown pet is locked; the top
// bar's back returns to hero select. It is a whole scene with the top bar
// inside it and keeps itself in Global's screen registry while it lives.
#pragma once

#include <string>

#include "armature/Armature.h"
#include "engine.h"
#include "input/Event.h"
#include "input/Touch.h"
#include "scene/MenuItem.h"
#include "scene/Sprite.h"

class ChongWuLayer : public engine::Layer {
public:
    // A scene with the pet screen and its top bar (up_tiao_type 13, a child
    // of the pet layer).
    static engine::Scene* createScene();
    ENGINE_CREATE_FUNC(ChongWuLayer)
    ~ChongWuLayer() override;
    bool init() override;
    bool onTouchBegan(engine::Touch* touch, engine::Event* event);
    void onTouchMoved(engine::Touch* touch, engine::Event* event);
    void onTouchEnded(engine::Touch* touch, engine::Event* event);

    // The action, start and arrow buttons; the sender says which. Nothing
    // while inputEnabled is off.
    void menuSpriteCallback(engine::Ref* sender);
    // Re-reads the shown pet's bought and equipped flags and shows the
    // button pictures of that state.
    void GetCWJieSuoZhuangTai();
    // The action button: buys the shown pet, or equips or unequips it.
    void GouMaiCW();
    // The purchase confirmation's buy: buys the shown pet if the money is
    // there, and gives the input back either way.
    void GouMaiCW2();
    // The carousel's moves: xuan0 wraps from pet 4 to 1, xuan5 from 1 to 4,
    // xuan1 to xuan4 bring pet 1 to 4 from a neighbour.
    void xuan0();
    void xuan1();
    void xuan2();
    void xuan3();
    void xuan4();
    void xuan5();
    // Stops every sound effect of the menu player; the music keeps playing.
    void StopMusic();
    // Back to hero select at once, once; the top bar starts sliding away.
    void cloae_layer();
    // Every frame: the pictures follow the stored flags of the shown pet.
    void _update(float dt);
    // Every 6 s: pets 1 to 3 play their special movement.
    void _updateAction(float dt);
    // The pet armatures' frame events: a special plays twice, then idles.
    void onFrameEvent(engine::Bone* bone, const std::string& eventName, int originFrame, int currentFrame);

    // Where pet `pet` rests while pet `shown` is in front.
    static float restingX(int pet, int shown);

    // Owned by the scene graph.
    engine::Armature* decorArmature = nullptr;
    engine::Sprite* portraitSprite = nullptr;
    engine::Sprite* pageDots[4] = {};
    engine::Sprite* pageMarker = nullptr;
    float slideDuration = 0.16f;
    int cardSpacing = 560;
    engine::Armature* petArmatures[4] = {};
    engine::Sprite* priceSprite = nullptr;
    engine::MenuItemSprite* actionItem = nullptr;
    engine::MenuItemSprite* leftArrowItem = nullptr;
    engine::MenuItemSprite* rightArrowItem = nullptr;
    engine::MenuItemSprite* startItem = nullptr;
    engine::Sprite* stateLabel = nullptr;
    engine::Armature* startArmature = nullptr;
    // The stored flags of the shown pet (0 when below 1).
    int petUnlocked = 0;
    int petEquipped = 0;
    // How often the special movement of pet 2, 3, 1 has reached its "stop"
    // event since it last started from idle.
    int specialCount2 = 0;
    int specialCount3 = 0;
    int specialCount1 = 0;
    // The current touch has had its one chance to move the carousel.
    bool swipeHandled = false;
    // The screen takes its buttons, swipes and the top bar's back button.
    bool inputEnabled = false;
    engine::Vec2 touchBeginPoint;
    // Set once the screen has asked for the next scene: it takes nothing more.
    bool leaving = false;

private:
    // The build steps of init(), in the order the screen is put together.
    void addBackdrop();
    void addActionButton(const engine::MenuCallback& callback);
    void addArrowsAndStart(const engine::MenuCallback& callback);
    void addPageDots();
    void addPetArmatures();
    void startEntrance();

    void layoutPetCarousel();
    void next();
    void previous();
    // A move that brings `pet` to the front: the pets listed in `placeAt`
    // (null: none) jump there first, then every pet slides to its target.
    void slideTo(int pet, const float* placeAt, const float* targets);
    bool isCentred(int pet) const;
    // The price test and the purchase of the shown (locked) pet; true when
    // it is bought.
    bool buyShownPet();
    void setActionImages(const std::string& image);
    int shownPet() const;
    int& specialCount(int pet);

    std::string _actionImage;
    std::string _stateImage;
    std::string _portraitImage;
    std::string _priceImage;
};
