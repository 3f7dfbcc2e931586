/*
 * Shows part of a sprite's picture according to a percentage, either as a bar or as a clockwise
 * sweep around a midpoint, and supplies actions that change the percentage over time. The shown
 * shape is first worked out in a unit square with y pointing up, then each point is mapped twice,
 * by toLocal for its place on screen and by toTexture for its place in the picture. The sprite
 * lends its texture, frame, colour and blending and is held by a reference. The actions look up
 * the timer by a cast at each step, so on another kind of node they change nothing.
 */
#include "scene/ProgressTimer.h"

#include <algorithm>
#include <cmath>
#include <new>

#include "assets/Texture2D.h"
#include "base/Log.h"
#include "scene/Sprite.h"

namespace engine {
namespace {

float clamp01(float v) {
    return std::isnan(v) ? 0.0f : std::min(1.0f, std::max(0.0f, v));
}

// Null for a target that is not a timer. A null target passes silently; any other wrong one is
// logged with the action's name.
ProgressTimer* timerOf(Node* target, const char* action) {
    auto* timer = dynamic_cast<ProgressTimer*>(target);
    if (!timer && target) ENGINE_LOG_WARN("%s: the target is not a progress timer; nothing changes", action);
    return timer;
}

}  // namespace

ProgressTimer* ProgressTimer::create(Sprite* sprite) {
    ProgressTimer* timer = new (std::nothrow) ProgressTimer();
    if (timer && timer->initWithSprite(sprite)) {
        timer->autorelease();
        return timer;
    }
    delete timer;
    return nullptr;
}

ProgressTimer::~ProgressTimer() {
    if (_sprite) _sprite->release();
}

// A null sprite is accepted: the timer then has zero size and draws nothing until setSprite
// supplies one.
bool ProgressTimer::initWithSprite(Sprite* sprite) {
    if (!Node::init()) return false;
    setAnchorPoint(Vec2::ANCHOR_MIDDLE);
    setSprite(sprite);
    return true;
}

void ProgressTimer::setSprite(Sprite* sprite) {
    if (sprite != _sprite) {
        if (sprite) sprite->retain();
        if (_sprite) _sprite->release();
        _sprite = sprite;
    }
    // Runs even when the sprite is unchanged, so setting the same sprite again picks up its new
    // size.
    setContentSize(_sprite ? _sprite->getContentSize() : Size::ZERO);
}

// Keeps the percentage within 0 to 100 whatever an action passes in, which the shape code below
// relies on.
void ProgressTimer::setPercentage(float percentage) {
    if (std::isnan(percentage)) percentage = 0.0f;
    _percentage = std::min(100.0f, std::max(0.0f, percentage));
}

void ProgressTimer::setMidpoint(const Vec2& midpoint) {
    _midpoint = Vec2(clamp01(midpoint.x), clamp01(midpoint.y));
}

void ProgressTimer::setBarChangeRate(const Vec2& rate) {
    _barChangeRate = Vec2(clamp01(rate.x), clamp01(rate.y));
}

// Gives the visible part of the unit square. At 25 % with rate (1, 0) and midpoint x 0, the width
// is 0.25 and the span -0.125 to 0.125 is pushed to 0 to 0.25, so the bar fills from the left.
// Midpoint 0.5 gives 0.375 to 0.625, growing both ways. An axis with rate 0 is always shown in
// full.
Rect ProgressTimer::barUnitRect() const {
    float alpha = _percentage / 100.0f;
    Vec2 mid = _midpoint;
    // Reversing mirrors the midpoint only on axes that change, so the bar above would fill from
    // the right, at 0.75 to 1.
    if (_reverse) {
        if (_barChangeRate.x > 0.0f) mid.x = 1.0f - mid.x;
        if (_barChangeRate.y > 0.0f) mid.y = 1.0f - mid.y;
    }
    // Each axis shows (1 - rate) + alpha * rate of the picture, around the
    // midpoint, pushed back inside the square where it would stick out.
    float sizes[2] = {(1.0f - _barChangeRate.x) + alpha * _barChangeRate.x,
                      (1.0f - _barChangeRate.y) + alpha * _barChangeRate.y};
    float mids[2] = {mid.x, mid.y};
    float lo[2], hi[2];
    for (int i = 0; i < 2; ++i) {
        lo[i] = mids[i] - sizes[i] * 0.5f;
        hi[i] = mids[i] + sizes[i] * 0.5f;
        if (lo[i] < 0.0f) {
            hi[i] -= lo[i];
            lo[i] = 0.0f;
        }
        if (hi[i] > 1.0f) {
            lo[i] -= hi[i] - 1.0f;
            hi[i] = 1.0f;
        }
        lo[i] = std::max(0.0f, lo[i]);
    }
    return Rect(lo[0], lo[1], hi[0] - lo[0], hi[1] - lo[1]);
}

// Lists the midpoint, the point straight above it on the top edge, the corners already swept and
// the point where the sweep ends. From the centre at 25 % that is (0.5, 0.5), (0.5, 1), (1, 1),
// (1, 0.5). Zero gives an empty list, and a full sweep gives the four corners without the
// midpoint, which draw handles apart.
std::vector<Vec2> ProgressTimer::radialUnitOutline() const {
    std::vector<Vec2> outline;
    float alpha = _percentage / 100.0f;
    if (alpha <= 0.0f) return outline;
    // Worked out clockwise; the reverse direction is the mirror image.
    Vec2 m = _reverse ? Vec2(1.0f - _midpoint.x, _midpoint.y) : _midpoint;
    auto mirror = [this](Vec2 p) { return _reverse ? Vec2(1.0f - p.x, p.y) : p; };
    if (alpha >= 1.0f) {
        outline = {Vec2(0, 1), Vec2(1, 1), Vec2(1, 0), Vec2(0, 0)};
        return outline;
    }
    const double twoPi = 6.283185307179586;
    double sweep = twoPi * alpha;
    // Clockwise angle from straight up, as seen from the midpoint.
    auto angleOf = [&](const Vec2& p) {
        // The arguments are swapped from the usual y, x order, which makes zero point up and
        // angles grow clockwise. Negative results, on the left half, are moved into 180 to 360
        // degrees.
        double a = std::atan2(static_cast<double>(p.x - m.x), static_cast<double>(p.y - m.y));
        return a < 0.0 ? a + twoPi : a;
    };
    outline.push_back(mirror(m));
    outline.push_back(mirror(Vec2(m.x, 1.0f)));
    // In clockwise order from the top right, so that the outline comes out sorted by angle, as the
    // triangles in draw need.
    const Vec2 corners[4] = {Vec2(1, 1), Vec2(1, 0), Vec2(0, 0), Vec2(0, 1)};
    for (const Vec2& c : corners) {
        double a = angleOf(c);
        // With the midpoint at the left or right edge, this corner is the starting point already
        // listed.
        if (c.x == m.x && c.y == 1.0f) continue;
        if (a < sweep) outline.push_back(mirror(c));
    }
    // Where the ray at the sweep's angle leaves the square.
    double dx = std::sin(sweep), dy = std::cos(sweep);
    // Distance along the ray to the nearest edge it heads for. Directions almost parallel to an
    // edge are skipped to avoid dividing by nearly zero.
    double t = 1e9;
    if (dx > 1e-12) t = std::min(t, (1.0 - m.x) / dx);
    if (dx < -1e-12) t = std::min(t, (0.0 - m.x) / dx);
    if (dy > 1e-12) t = std::min(t, (1.0 - m.y) / dy);
    if (dy < -1e-12) t = std::min(t, (0.0 - m.y) / dy);
    if (t > 1e8) t = 0.0;
    Vec2 end(static_cast<float>(m.x + t * dx), static_cast<float>(m.y + t * dy));
    end = Vec2(clamp01(end.x), clamp01(end.y));
    end = mirror(end);
    // The sweep may end on a corner already listed.
    if ((outline.back() - end).length() > 1e-5f) outline.push_back(end);
    return outline;
}

// Uses the rectangle the sprite's picture fills, or the whole content area without a sprite.
Vec2 ProgressTimer::toLocal(const Vec2& unit) const {
    Rect quad = _sprite ? _sprite->getQuadRect() : Rect(Vec2::ZERO, _contentSize);
    return Vec2(quad.origin.x + unit.x * quad.size.width, quad.origin.y + unit.y * quad.size.height);
}

// Needs a sprite, which draw has checked. Texture y runs downward, hence 1 - unit.y. For a turned
// frame the axes swap: a picture 30 wide and 10 high stored at (100, 50) covers 10 by 30 on the
// sheet, and its top right corner (1, 1) lands at (110, 80).
Vec2 ProgressTimer::toTexture(const Vec2& unit) const {
    const Rect& r = _sprite->getTextureRect();
    if (_sprite->isTextureRectRotated()) {
        // The sheet holds the picture turned clockwise (see Sprite::draw).
        return Vec2(r.origin.x + unit.y * r.size.height, r.origin.y + unit.x * r.size.width);
    }
    return Vec2(r.origin.x + unit.x * r.size.width, r.origin.y + (1.0f - unit.y) * r.size.height);
}

Color4B ProgressTimer::drawColor(bool placeholder) const {
    Color3B base = placeholder ? _sprite->getTexture()->placeholderTint() : Color3B::WHITE;
    const Color3B& own = _sprite->getColor();
    // Multiplies three channels where 255 means unchanged: 128, 255 and 128 give 64, rounded down
    // at each division.
    auto mix = [](uint8_t a, uint8_t b, uint8_t c) { return static_cast<uint8_t>(a * b / 255 * c / 255); };
    return Color4B(mix(base.r, own.r, _displayedColor.r), mix(base.g, own.g, _displayedColor.g),
                   mix(base.b, own.b, _displayedColor.b),
                   static_cast<uint8_t>(_displayedOpacity * _sprite->getOpacity() / 255));
}

void ProgressTimer::draw(Renderer* renderer, const AffineTransform& transform) {
    if (!renderer || !_sprite || !_sprite->getTexture() || _displayedOpacity == 0 || _percentage <= 0.0f) return;
    Texture2D* texture = _sprite->getTexture();
    bool placeholder = texture->isPlaceholder();
    Color4B color = drawColor(placeholder);
    const BlendFunc& blend = _sprite->getBlendFunc();
    if (_type == Type::BAR) {
        Rect unit = barUnitRect();
        if (unit.size.width <= 0.0f || unit.size.height <= 0.0f) return;
        Vec2 lo = toLocal(unit.origin);
        Vec2 hi = toLocal(Vec2(unit.getMaxX(), unit.getMaxY()));
        Rect local(lo, Size(hi.x - lo.x, hi.y - lo.y));
        if (placeholder) {
            renderer->drawPlaceholder(transform, local, texture->getBaseName(), color);
        } else if (!_sprite->isTextureRectRotated()) {
            // The top left corner comes first because texture y runs downward, so that the
            // rectangle's height comes out positive.
            Vec2 t0 = toTexture(Vec2(unit.getMinX(), unit.getMaxY()));
            Vec2 t1 = toTexture(Vec2(unit.getMaxX(), unit.getMinY()));
            renderer->drawTexture(transform, local, texture, Rect(t0, Size(t1.x - t0.x, t1.y - t0.y)), color, false,
                                  false, blend);
        } else {
            std::vector<TexturedVertex> v;
            // An upright source rectangle cannot express swapped axes, so a turned frame is drawn
            // as two triangles whose corners each carry their own texture point.
            Vec2 corners[4] = {unit.origin, Vec2(unit.getMaxX(), unit.getMinY()), Vec2(unit.getMaxX(), unit.getMaxY()),
                               Vec2(unit.getMinX(), unit.getMaxY())};
            for (int i : {0, 1, 2, 0, 2, 3}) v.push_back({toLocal(corners[i]), toTexture(corners[i])});
            renderer->drawTriangles(transform, texture, v, color, blend);
        }
        return;
    }
    std::vector<Vec2> outline = radialUnitOutline();
    if (outline.size() < 3) return;
    std::vector<TexturedVertex> v;
    // The full outline has no midpoint, so its four corners are split into two triangles.
    // Otherwise the triangles fan out from the midpoint, outline[0]; the four points of a 25 %
    // sweep give two.
    if (_percentage >= 100.0f) {
        for (int i : {0, 1, 2, 0, 2, 3}) v.push_back({toLocal(outline[i]), toTexture(outline[i])});
    } else {
        for (size_t i = 1; i + 1 < outline.size(); ++i) {
            for (const Vec2& p : {outline[0], outline[i], outline[i + 1]}) v.push_back({toLocal(p), toTexture(p)});
        }
    }
    renderer->drawTriangles(transform, texture, v, color, blend);
}

// ---------------------------------------------------------------- actions

ProgressTo* ProgressTo::create(float duration, float percent) {
    ProgressTo* a = new (std::nothrow) ProgressTo();
    if (!a) return nullptr;
    a->initWithDuration(duration);
    a->_to = percent;
    a->autorelease();
    return a;
}

ProgressTo* ProgressTo::clone() const {
    return create(_duration, _to);
}

// The starting percentage is read here and not at creation, so an action that is run again sets
// out from wherever the timer then stands.
void ProgressTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    ProgressTimer* timer = timerOf(target, "ProgressTo");
    _from = timer ? timer->getPercentage() : 0.0f;
}

// From 20 to 80, t = 0.5 sets 50. The end value is set directly at t = 1, so rounding cannot leave
// the timer just short of it.
void ProgressTo::update(float t) {
    if (ProgressTimer* timer = dynamic_cast<ProgressTimer*>(_target))
        timer->setPercentage(t >= 1.0f ? _to : _from + (_to - _from) * t);
}

ProgressFromTo* ProgressFromTo::create(float duration, float fromPercentage, float toPercentage) {
    ProgressFromTo* a = new (std::nothrow) ProgressFromTo();
    if (!a) return nullptr;
    a->initWithDuration(duration);
    a->_from = fromPercentage;
    a->_to = toPercentage;
    a->autorelease();
    return a;
}

ProgressFromTo* ProgressFromTo::clone() const {
    return create(_duration, _from, _to);
}

ProgressFromTo* ProgressFromTo::reverse() const {
    return create(_duration, _to, _from);
}

// Called only for its warning: the starting percentage was fixed at creation, and the timer jumps
// to it at the first update with t = 0.
void ProgressFromTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    timerOf(target, "ProgressFromTo");
}

void ProgressFromTo::update(float t) {
    if (ProgressTimer* timer = dynamic_cast<ProgressTimer*>(_target))
        timer->setPercentage(t >= 1.0f ? _to : _from + (_to - _from) * t);
}

}  // namespace engine
