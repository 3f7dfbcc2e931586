// The look that the small menu popups share: a button made of three sprites
// of one image whose pressed sprite is greyed and slightly smaller, each in a
// menu of its own; the panel's elastic pop-in and its quick pop-out.
#pragma once

#include <functional>
#include <string>

#include "actions/Actions.h"
#include "engine.h"
#include "scene/Menu.h"
#include "scene/MenuItem.h"
#include "scene/Sprite.h"
#include "ui/Button.h"

namespace popup_look {

// A sprite menu item of `image` in its own menu at `position` on `parent`.
inline engine::MenuItemSprite* addButton(engine::Node* parent, const std::string& image, const engine::Vec2& position,
                                         const engine::MenuCallback& callback) {
    engine::Sprite* pressed = engine::Sprite::create(image);
    pressed->setColor(engine::Color3B(166, 166, 166));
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

// To 1.2 in 0.08 s and to 0 in 0.06 s; then `popup` leaves its parent.
inline void popOutAndRemove(engine::Node* panel, engine::Node* popup) {
    panel->runAction(engine::Sequence::create(engine::ScaleTo::create(0.08f, 1.2f),
                                              engine::ScaleTo::create(0.06f, 0.0f),
                                              engine::CallFunc::create([popup] { popup->removeFromParent(true); })));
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

}  // namespace popup_look
