// The look that the menu screens and their popups share: a button made of
// three sprites of one image whose pressed sprite is greyed and slightly
// smaller, each in a menu of its own; the panel's elastic pop-in and its quick
// pop-out; the drifting tip that the menu screens show a short message with;
// the frame under the banner advert; and a layer's one-finger touch handlers.
#pragma once

#include <functional>
#include <string>

#include "PX_uiLayer/CommonFile.h"
#include "PX_uiLayer/SoundIds.h"
#include "actions/Actions.h"
#include "engine.h"
#include "input/EventListener.h"
#include "scene/Menu.h"
#include "scene/MenuItem.h"
#include "scene/Sprite.h"
#include "ui/Button.h"

namespace popup_look {

// The tint of a pressed button's picture.
const engine::Color3B kPressedGrey(166, 166, 166);

// The frame that screens with banner adverts draw under the advert's strip at
// the top of the screen.
inline engine::Sprite* addBannerFrame(engine::Node* screen) {
    engine::Sprite* frame = engine::Sprite::create("kuang.png");
    frame->setPosition(engine::Vec2(240, 762));
    screen->addChild(frame, 2);
    return frame;
}

// Sends the touches that reach `owner` (one finger at a time, in the order of
// the scene graph) to its handlers; `moved` and `ended` may be left out. A
// swallowing listener hides a touch it takes from the nodes behind.
template <class Owner>
engine::EventListenerTouchOneByOne* listenToTouches(Owner* owner, bool swallow,
                                                    bool (Owner::*began)(engine::Touch*, engine::Event*),
                                                    void (Owner::*ended)(engine::Touch*, engine::Event*) = nullptr,
                                                    void (Owner::*moved)(engine::Touch*, engine::Event*) = nullptr) {
    engine::EventListenerTouchOneByOne* listener = engine::EventListenerTouchOneByOne::create();
    listener->setSwallowTouches(swallow);
    listener->onTouchBegan = [owner, began](engine::Touch* touch, engine::Event* event) {
        return (owner->*began)(touch, event);
    };
    if (moved)
        listener->onTouchMoved = [owner, moved](engine::Touch* touch, engine::Event* event) {
            (owner->*moved)(touch, event);
        };
    if (ended)
        listener->onTouchEnded = [owner, ended](engine::Touch* touch, engine::Event* event) {
            (owner->*ended)(touch, event);
        };
    engine::Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, owner);
    return listener;
}

// A sprite menu item of `image` in its own menu at `position` on `parent`.
inline engine::MenuItemSprite* addButton(engine::Node* parent, const std::string& image, const engine::Vec2& position,
                                         const engine::MenuCallback& callback) {
    engine::Sprite* pressed = engine::Sprite::create(image);
    pressed->setColor(kPressedGrey);
    pressed->setScale(0.98f);
    engine::MenuItemSprite* item =
        engine::MenuItemSprite::create(engine::Sprite::create(image), pressed, engine::Sprite::create(image), callback);
    item->setPosition(engine::Vec2::ZERO);
    engine::Menu* menu = engine::Menu::create(item);
    menu->setPosition(position);
    parent->addChild(menu);
    return item;
}

// Scale 0 to 1 in 0.6 s with an elastic ease-out of period 0.3, then `then`.
inline void popIn(engine::Node* panel, const std::function<void()>& then = nullptr) {
    panel->setScale(0.0f);
    engine::FiniteTimeAction* grow = engine::EaseElasticOut::create(engine::ScaleTo::create(0.6f, 1.0f), 0.3f);
    if (then)
        panel->runAction(engine::Sequence::create(grow, engine::CallFunc::create(then)));
    else
        panel->runAction(grow);
}

// To 1.2 in 0.08 s and to 0 in 0.06 s; then `then`.
inline void popOut(engine::Node* panel, const std::function<void()>& then) {
    panel->runAction(engine::Sequence::create(engine::ScaleTo::create(0.08f, 1.2f),
                                              engine::ScaleTo::create(0.06f, 0.0f), engine::CallFunc::create(then)));
}

// Pops out; then `popup` leaves its parent.
inline void popOutAndRemove(engine::Node* panel, engine::Node* popup) {
    popOut(panel, [popup] { popup->removeFromParent(true); });
}

// The invisible full-screen button that takes every touch the popup's own
// buttons do not.
inline void addTouchShield(engine::Node* parent) {
    engine::ui::Button* shield = engine::ui::Button::create("MainUI/moreGame.png");
    shield->setPosition(engine::Vec2(240, 400));
    shield->setScale(100.0f);
    shield->setOpacity(0);
    parent->addChild(shield);
}

// The opening of a popup: sound 24, then a black layer of the given alpha
// over the whole screen and the touch shield (below).
inline void openPopup(engine::Node* popup, uint8_t dimAlpha = 200) {
    Global::getInstance()->dealSoundEffect(kSoundPopupOpen, kPlay, false, 0);
    engine::LayerColor* dim = engine::LayerColor::create(engine::Color4B(0, 0, 0, dimAlpha));
    dim->setPosition(engine::Vec2::ZERO);
    popup->addChild(dim);
    addTouchShield(popup);
}

// A drifting tip: `image` at (240, 400) on `parent` at z `z`, growing from
// scale 0 to 1 in 0.15 s (elastic ease-out, period 0.3), waiting `wait`, then
// rising by 260 while it fades to opacity 36 over `rise`; then `then` runs and
// the tip removes itself.
inline engine::Sprite* showDriftingTip(engine::Node* parent, const std::string& image, int z, float wait, float rise,
                                       const std::function<void()>& then = nullptr) {
    engine::Sprite* tip = engine::Sprite::create(image);
    tip->setPosition(engine::Vec2(240, 400));
    tip->setScale(0.0f);
    parent->addChild(tip, z);
    tip->runAction(engine::Sequence::create(
        engine::EaseElasticOut::create(engine::ScaleTo::create(0.15f, 1.0f), 0.3f), engine::DelayTime::create(wait),
        engine::Spawn::create(engine::MoveBy::create(rise, engine::Vec2(0, 260)), engine::FadeTo::create(rise, 36)),
        engine::CallFunc::create([then] {
            if (then) then();
        }),
        engine::RemoveSelf::create()));
    return tip;
}

// The panel of the purchase confirmations: "MainUI/jifeitc_bjk.png" at
// (260, 98) on `popup`, an empty picture sprite at `pictureAt` on it, cancel
// and buy buttons at (167, 48) and (317, 48), the buy button beating, and the
// panel popping in.
struct PurchasePanel {
    engine::Sprite* panel = nullptr;
    engine::Sprite* picture = nullptr;
    engine::MenuItemSprite* cancel = nullptr;
    engine::MenuItemSprite* buy = nullptr;
};
inline PurchasePanel addPurchasePanel(engine::Node* popup, const engine::Vec2& pictureAt,
                                      const engine::MenuCallback& callback) {
    PurchasePanel made;
    made.panel = engine::Sprite::create("MainUI/jifeitc_bjk.png");
    made.panel->setPosition(engine::Vec2(260, 98));
    popup->addChild(made.panel);
    made.picture = engine::Sprite::create();
    made.picture->setPosition(pictureAt);
    made.panel->addChild(made.picture);
    made.cancel = addButton(made.panel, "MainUI/jifeitc_btn_qx.png", engine::Vec2(167, 48), callback);
    made.buy = addButton(made.panel, "MainUI/jifeitc_btn_gm.png", engine::Vec2(317, 48), callback);
    auto beat = [] {
        return engine::Sequence::create(engine::ScaleTo::create(0.08f, 0.9f), engine::ScaleTo::create(0.08f, 1.1f),
                                        engine::ScaleTo::create(0.06f, 1.0f));
    };
    made.buy->runAction(engine::RepeatForever::create(engine::Sequence::create(engine::DelayTime::create(0.68f), beat(),
                                                                               engine::DelayTime::create(0.01f), beat(),
                                                                               engine::DelayTime::create(0.66f))));
    popIn(made.panel);
    return made;
}

}  // namespace popup_look
