/*
 * Prepares a sprite for flight as a bullet, with animation and blending as options and a short
 * grow-in for each one.
 */
#include "battle/weapons/PlayerBulletBody.h"

#include "KolTools.h"
#include "actions/Actions.h"
#include "scene/Sprite.h"

using namespace engine;

namespace Vantor {

void dressBulletBody(Sprite* body, const std::string& image, bool animate, int frames, bool additiveBlend) {
    if (!body) return;
    if (animate) KolTools::createSpriteAnimation(body, image, frames, -1, 0.1f);
    if (additiveBlend) body->setBlendFunc(BlendFunc::ADDITIVE);
    // Set before the action runs, because ScaleTo starts from the current scale.
    body->setScale(0.5f);
    body->runAction(ScaleTo::create(0.05f, 1.0f));
}

}  // namespace Vantor
