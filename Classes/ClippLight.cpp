/*
 * Builds a self-contained sweep node and starts its animation during set-up, so no later start
 * call exists. create makes the object and hands it out only after init succeeds; init nests a
 * light sprite inside a clipper whose stencil is the icon shape, then gives the light one action
 * sequence. That sequence carries the whole life of the node: move, fade, and removal of the node
 * with its children.
 */
#include "ClippLight.h"

#include <cmath>
#include <new>

#include "actions/Actions.h"
#include "base/Log.h"
#include "scene/BlendFunc.h"
#include "scene/ClippingNode.h"
#include "scene/Sprite.h"

using namespace engine;

ClippLight* ClippLight::create(std::string stencilFile, std::string lightFile, float duration, float angle, bool flip) {
    ClippLight* sweep = new (std::nothrow) ClippLight();
    if (sweep && sweep->init(stencilFile, lightFile, duration, angle, flip)) {
        sweep->autorelease();
        return sweep;
    }
    // Reached when allocation gave null or init returned false; deleting null does nothing, so one
    // path serves both.
    delete sweep;
    return nullptr;
}

ClippLight::~ClippLight() = default;

bool ClippLight::init(std::string stencilFile, std::string lightFile, float duration, float angle, bool flip) {
    if (!Node::init()) return false;

    clipper = ClippingNode::create();
    if (!clipper) return false;
    clipper->setInverted(false);
    // A stencil pixel counts as inside above half opacity.
    clipper->setAlphaThreshold(0.5f);
    addChild(clipper);

    stencilSprite = Sprite::create(stencilFile);
    lightSprite = Sprite::create(lightFile);
    // Both sprites are tried before the test, so the warning names both files whichever one
    // failed.
    if (!stencilSprite || !lightSprite) {
        ENGINE_LOG_WARN("ClippLight: could not make the sprites of \"%s\" and \"%s\"", stencilFile.c_str(),
                        lightFile.c_str());
        return false;
    }
    clipper->setStencil(stencilSprite);

    lightSprite->setBlendFunc(BlendFunc::ADDITIVE);
    // At angle 90 the stripe keeps its art's own orientation; at 45 it is turned by -45 degrees.
    lightSprite->setRotation(angle - 90.0f);
    clipper->addChild(lightSprite);

    // The travel uses the angle as radians while the stripe's turn above uses
    // it as degrees; the icons' art was laid out for this line, so it stays.
    const double halfWidth = stencilSprite->getContentSize().width / 2.0;
    // For a stencil 60 wide and angle 45, halfWidth is 30, f is 30 * |cos 45 rad| = 15.8 and h is
    // 30 * |sin 45 rad| = 25.5. As f and h are the legs of a right triangle with hypotenuse
    // halfWidth, the full path is one stencil width long at every angle.
    const float f = static_cast<float>(halfWidth * std::fabs(std::cos(static_cast<double>(angle))));
    const float h = static_cast<float>(halfWidth * std::fabs(std::sin(static_cast<double>(angle))));
    // f and h are never negative, so only flip picks the direction: without it the light runs from
    // (f, h) to (-f, -h).
    const Vec2 start = flip ? Vec2(-f, -h) : Vec2(f, h);
    const Vec2 end = flip ? Vec2(f, h) : Vec2(-f, -h);
    lightSprite->setPosition(start);

    // The steps run in this order because the last one takes this node, and the light running the
    // action, out of the scene.
    lightSprite->runAction(Sequence::create(MoveTo::create(duration, end), FadeOut::create(0.1f),
                                            CallFunc::create([this]() { removeFromParentAndCleanup(true); })));
    return true;
}
