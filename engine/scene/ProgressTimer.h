// A sprite shown in part: a bar that grows from a midpoint along the axes of
// its change rate, or a radial sweep clockwise from twelve o'clock around the
// midpoint. The percentage is kept within 0..100 (NaN reads as 0). The
// ProgressTo and ProgressFromTo actions run the percentage over time.
#pragma once

#include <vector>

#include "actions/Action.h"
#include "scene/Node.h"
#include "scene/Renderer.h"

namespace engine {

class Sprite;

class ProgressTimer : public Node {
public:
    enum class Type { RADIAL, BAR };
    // Old spelling, kept for callers that use it.
    static constexpr Type RADIAL = Type::RADIAL;
    static constexpr Type BAR = Type::BAR;

    // Starts radial, at 0 %, midpoint (0.5, 0.5), change rate (1, 1).
    static ProgressTimer* create(Sprite* sprite);
    ~ProgressTimer() override;
    bool initWithSprite(Sprite* sprite);

    void setType(Type type) { _type = type; }
    Type getType() const { return _type; }
    void setPercentage(float percentage);
    float getPercentage() const { return _percentage; }
    // Sprite's picture (its texture rect) is what the timer shows; its
    // content size is the timer's.
    void setSprite(Sprite* sprite);
    Sprite* getSprite() const { return _sprite; }
    // In the picture's unit square (0..1 each way, y up); kept within it.
    void setMidpoint(const Vec2& midpoint);
    const Vec2& getMidpoint() const { return _midpoint; }
    // Bar only: how much each axis grows with the percentage (1 grows, 0
    // stays full). (1, 0) is a horizontal bar, (0, 1) a vertical one.
    void setBarChangeRate(const Vec2& rate);
    const Vec2& getBarChangeRate() const { return _barChangeRate; }
    // Radial: counter-clockwise. Bar: grows from the other side of the
    // midpoint (the midpoint mirrored on the growing axes).
    void setReverseDirection(bool reverse) { _reverse = reverse; }
    void setReverseProgress(bool reverse) { _reverse = reverse; }
    bool isReverseDirection() const { return _reverse; }

    // What is shown, in the unit square of the picture: for a bar the one
    // rectangle (empty size at 0 %); for radial the outline of the shown
    // sector, starting at the midpoint, then the boundary from twelve
    // o'clock round to the sweep's end (empty at 0 %, the four corners when
    // full).
    Rect barUnitRect() const;
    std::vector<Vec2> radialUnitOutline() const;

    void draw(Renderer* renderer, const AffineTransform& transform) override;

private:
    ProgressTimer() = default;
    Vec2 toLocal(const Vec2& unit) const;
    Vec2 toTexture(const Vec2& unit) const;
    Color4B drawColor(bool placeholder) const;

    Sprite* _sprite = nullptr;  // retained, not a child
    Type _type = Type::RADIAL;
    float _percentage = 0.0f;
    Vec2 _midpoint{0.5f, 0.5f};
    Vec2 _barChangeRate{1.0f, 1.0f};
    bool _reverse = false;
};

// Runs a progress timer's percentage from where it is to a target.
class ProgressTo : public ActionInterval {
public:
    static ProgressTo* create(float duration, float percent);
    ProgressTo* clone() const override;
    void startWithTarget(Node* target) override;
    void update(float t) override;

private:
    ProgressTo() = default;
    float _to = 0.0f;
    float _from = 0.0f;
};

// Runs a progress timer's percentage from one value to another.
class ProgressFromTo : public ActionInterval {
public:
    static ProgressFromTo* create(float duration, float fromPercentage, float toPercentage);
    ProgressFromTo* clone() const override;
    ProgressFromTo* reverse() const override;
    void startWithTarget(Node* target) override;
    void update(float t) override;

private:
    ProgressFromTo() = default;
    float _to = 0.0f;
    float _from = 0.0f;
};

}  // namespace engine
