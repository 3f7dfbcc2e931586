/*
 * Holds the actions that take time: those that change a node's position, scale, rotation, opacity,
 * colour or visibility, and those that run other actions in a row, together, repeatedly or
 * backwards. startWithTarget records the node's starting state, and update(t) then works out the
 * state for the fraction t from it, often with an own branch for t == 1 that avoids rounding at
 * the end. The containers retain their members and give them start, updates and stop in that
 * order. Sequence, Spawn, Repeat and RepeatForever change _run at each start and stop, so that a
 * loop can tell when a member's code has stopped or restarted the action under it.
 */
#include "actions/ActionInterval.h"

#include <algorithm>
#include <cmath>
#include <new>

#include "base/Log.h"
#include "scene/Node.h"

namespace engine {
namespace {

// The second half of the two-phase create: hand a good object to the pool,
// drop a bad one.
template <class T>
T* finishCreate(T* action, bool ok) {
    if (action && ok) {
        action->autorelease();
        return action;
    }
    // Also reached with null when the nothrow new failed; delete then does nothing.
    delete action;
    return nullptr;
}

// Negative or NaN durations are caller mistakes: they run as zero-length.
float checkedDuration(float duration, const char* who) {
    // Comparisons with NaN are false, so NaN falls through to the warning together with the
    // negative values.
    if (duration >= 0.0f) return duration;
    ENGINE_LOG_WARN("%s: bad duration %g, using 0", who, static_cast<double>(duration));
    return 0.0f;
}

// Clamps before the cast, because converting a float that does not fit into uint8_t is undefined,
// and an eased t can overshoot. The fraction is cut off: 127.5 gives 127.
uint8_t toByte(float value) {
    if (!(value > 0.0f)) return 0;  // also NaN
    if (value >= 255.0f) return 255;
    return static_cast<uint8_t>(value);
}

// Nothing is clamped: an eased t below 0 or above 1 goes on past the ends. At t = 1 rounding may
// miss the end slightly, so callers handle that value themselves.
Vec2 lerp(const Vec2& from, const Vec2& to, float t) {
    return from + (to - from) * t;
}

float lerp(float from, float to, float t) {
    return from + (to - from) * t;
}

// A cubic Bezier curve: p0 at t = 0, p3 at t = 1, with p1 and p2 pulling the path towards them.
// The four weights add up to 1; at t = 0.5 they are 0.125, 0.375, 0.375 and 0.125.
Vec2 bezierAt(const Vec2& p0, const Vec2& p1, const Vec2& p2, const Vec2& p3, float t) {
    float u = 1.0f - t;
    float a = u * u * u;
    float b = 3.0f * t * u * u;
    float c = 3.0f * t * t * u;
    float d = t * t * t;
    return {a * p0.x + b * p1.x + c * p2.x + d * p3.x, a * p0.y + b * p1.y + c * p2.y + d * p3.y};
}

// Stackable moves: whatever moved the target since our last update is added
// to our start, so that several moves (or a move and a drag) add up.
Vec2 stackedStart(Node* target, const Vec2& start, const Vec2& previous) {
    // If the start is 0, we last set 50 and a drag has since made it 60, the start becomes 10. A
    // MoveBy of 100 at t = 0.6 then sets 70 instead of 60, and the drag is kept.
    return start + (target->getPosition() - previous);
}

// Lets null through, so that Repeat and ReverseTime meet it in their init, which refuses it with a
// warning.
FiniteTimeAction* cloneOf(const FiniteTimeAction* action) {
    return action ? action->clone() : nullptr;
}

}  // namespace

// ================================================================ DelayTime

DelayTime* DelayTime::create(float duration) {
    auto* action = new (std::nothrow) DelayTime();
    return finishCreate(action, action && action->initWithDuration(checkedDuration(duration, "DelayTime")));
}

DelayTime* DelayTime::clone() const {
    return DelayTime::create(_duration);
}

DelayTime* DelayTime::reverse() const {
    return DelayTime::create(_duration);
}

// The wait comes from the duration alone, which is also why the reverse is simply the same delay.
void DelayTime::update(float t) {
    (void)t;
}

// =================================================================== MoveBy

MoveBy* MoveBy::create(float duration, const Vec2& delta) {
    auto* action = new (std::nothrow) MoveBy();
    return finishCreate(action, action && action->initWithDuration(duration, delta));
}

bool MoveBy::initWithDuration(float duration, const Vec2& delta) {
    _delta = delta;
    return ActionInterval::initWithDuration(checkedDuration(duration, "MoveBy"));
}

MoveBy* MoveBy::clone() const {
    return MoveBy::create(_duration, _delta);
}

MoveBy* MoveBy::reverse() const {
    return MoveBy::create(_duration, -_delta);
}

void MoveBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    // Both start out equal, so the first update finds no outside move to add.
    _startPosition = _previousPosition = target ? target->getPosition() : Vec2::ZERO;
}

void MoveBy::update(float t) {
    if (!_target) return;
    // Must come before the new position is worked out, or the setPosition below would wipe out
    // what others have added since the last update.
    _startPosition = stackedStart(_target, _startPosition, _previousPosition);
    Vec2 position = t == 1.0f ? _startPosition + _delta : _startPosition + _delta * t;
    _target->setPosition(position);
    // Read back from the node rather than copied from position: if the node stores something else
    // than it was given, the difference is not mistaken for an outside move next time.
    _previousPosition = _target->getPosition();
}

// =================================================================== MoveTo

MoveTo* MoveTo::create(float duration, const Vec2& position) {
    auto* action = new (std::nothrow) MoveTo();
    return finishCreate(action, action && action->initWithDuration(duration, position));
}

bool MoveTo::initWithDuration(float duration, const Vec2& position) {
    _endPosition = position;
    return ActionInterval::initWithDuration(checkedDuration(duration, "MoveTo"));
}

MoveTo* MoveTo::clone() const {
    return MoveTo::create(_duration, _endPosition);
}

void MoveTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    // Read at the start and not at create, so the action sets off from wherever the node is by
    // then, for example after the earlier members of a sequence.
    _startPosition = target ? target->getPosition() : Vec2::ZERO;
}

void MoveTo::update(float t) {
    if (!_target) return;
    // Unlike MoveBy this does not stack: the path between the two points is fixed, and moves made
    // by others are overwritten at the next update.
    _target->setPosition(t == 1.0f ? _endPosition : lerp(_startPosition, _endPosition, t));
}

// ================================================================== ScaleTo

ScaleTo* ScaleTo::create(float duration, float scale) {
    return create(duration, scale, scale);
}

ScaleTo* ScaleTo::create(float duration, float scaleX, float scaleY) {
    auto* action = new (std::nothrow) ScaleTo();
    return finishCreate(action, action && action->initWithDuration(duration, scaleX, scaleY));
}

bool ScaleTo::initWithDuration(float duration, float scaleX, float scaleY) {
    _endScaleX = scaleX;
    _endScaleY = scaleY;
    return ActionInterval::initWithDuration(checkedDuration(duration, "ScaleTo"));
}

ScaleTo* ScaleTo::clone() const {
    return ScaleTo::create(_duration, _endScaleX, _endScaleY);
}

void ScaleTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    // The old start values may stay as they are, since update does nothing without a target.
    if (!target) return;
    _startScaleX = target->getScaleX();
    _startScaleY = target->getScaleY();
}

void ScaleTo::update(float t) {
    if (!_target) return;
    if (t == 1.0f) {
        // Uses the stored end values as they are, because start + (end - start) can be off by a
        // rounding error.
        _target->setScale(_endScaleX, _endScaleY);
    } else {
        _target->setScale(lerp(_startScaleX, _endScaleX, t), lerp(_startScaleY, _endScaleY, t));
    }
}

// ================================================================== ScaleBy

ScaleBy* ScaleBy::create(float duration, float factor) {
    return create(duration, factor, factor);
}

ScaleBy* ScaleBy::create(float duration, float factorX, float factorY) {
    auto* action = new (std::nothrow) ScaleBy();
    return finishCreate(action, action && action->initWithDuration(duration, factorX, factorY));
}

bool ScaleBy::initWithDuration(float duration, float factorX, float factorY) {
    _factorX = factorX;
    _factorY = factorY;
    return ActionInterval::initWithDuration(checkedDuration(duration, "ScaleBy"));
}

ScaleBy* ScaleBy::clone() const {
    return ScaleBy::create(_duration, _factorX, _factorY);
}

ScaleBy* ScaleBy::reverse() const {
    // The reverse scales by the inverse factors, 2 becoming 0.5, and 0 has no inverse. One zero
    // axis is enough to refuse the whole action.
    if (_factorX == 0.0f || _factorY == 0.0f) {
        ENGINE_LOG_WARN("ScaleBy: a scale by 0 has no reverse");
        return nullptr;
    }
    return ScaleBy::create(_duration, 1.0f / _factorX, 1.0f / _factorY);
}

void ScaleBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    if (!target) return;
    _startScaleX = target->getScaleX();
    _startScaleY = target->getScaleY();
}

void ScaleBy::update(float t) {
    if (!_target) return;
    // Taken from the scale at the start, not the present one, or the factor would be applied again
    // at each update. A start of 2 and a factor of 1.5 end at 3.
    float endX = _startScaleX * _factorX;
    float endY = _startScaleY * _factorY;
    if (t == 1.0f) {
        _target->setScale(endX, endY);
    } else {
        _target->setScale(lerp(_startScaleX, endX, t), lerp(_startScaleY, endY, t));
    }
}

// ================================================================= RotateTo

RotateTo* RotateTo::create(float duration, float degrees) {
    auto* action = new (std::nothrow) RotateTo();
    return finishCreate(action, action && action->initWithDuration(duration, degrees));
}

bool RotateTo::initWithDuration(float duration, float degrees) {
    _endAngle = degrees;
    return ActionInterval::initWithDuration(checkedDuration(duration, "RotateTo"));
}

RotateTo* RotateTo::clone() const {
    return RotateTo::create(_duration, _endAngle);
}

void RotateTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    _startAngle = target ? target->getRotation() : 0.0f;
    // The shortest turn: within (-180, 180].
    float turn = std::fmod(_endAngle - _startAngle, 360.0f);
    // fmod keeps the sign of its first argument, so the turn lies between -360 and 360 and one
    // correction is enough. From 10 to 350 the difference is 340, which becomes -20; exactly -180
    // becomes 180.
    if (turn > 180.0f) turn -= 360.0f;
    if (turn <= -180.0f) turn += 360.0f;
    _turn = turn;
}

void RotateTo::update(float t) {
    if (!_target) return;
    // Ends on the angle that was asked for, not on start plus turn: going from 350 to 10 the turn
    // is +20 and the path runs towards 370, but the last update sets 10.
    _target->setRotation(t == 1.0f ? _endAngle : _startAngle + _turn * t);
}

// ================================================================= RotateBy

RotateBy* RotateBy::create(float duration, float degrees) {
    auto* action = new (std::nothrow) RotateBy();
    return finishCreate(action, action && action->initWithDuration(duration, degrees));
}

bool RotateBy::initWithDuration(float duration, float degrees) {
    _angle = degrees;
    return ActionInterval::initWithDuration(checkedDuration(duration, "RotateBy"));
}

RotateBy* RotateBy::clone() const {
    return RotateBy::create(_duration, _angle);
}

RotateBy* RotateBy::reverse() const {
    return RotateBy::create(_duration, -_angle);
}

void RotateBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    _startAngle = target ? target->getRotation() : 0.0f;
}

void RotateBy::update(float t) {
    if (!_target) return;
    // The angle is used in full, with no search for the shortest way: 720 makes two whole turns.
    _target->setRotation(t == 1.0f ? _startAngle + _angle : _startAngle + _angle * t);
}

// =================================================================== FadeTo

FadeTo* FadeTo::create(float duration, uint8_t opacity) {
    auto* action = new (std::nothrow) FadeTo();
    return finishCreate(action, action && action->initWithDuration(duration, opacity));
}

bool FadeTo::initWithDuration(float duration, uint8_t opacity) {
    _toOpacity = opacity;
    return ActionInterval::initWithDuration(checkedDuration(duration, "FadeTo"));
}

FadeTo* FadeTo::clone() const {
    return FadeTo::create(_duration, _toOpacity);
}

void FadeTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    // The fade sets out from the opacity the node has at this moment, which holds for FadeIn and
    // FadeOut too if they leave this method as it is.
    _fromOpacity = target ? target->getOpacity() : 255;
}

void FadeTo::update(float t) {
    if (!_target) return;
    if (t == 1.0f) {
        _target->setOpacity(_toOpacity);
    } else {
        // Goes through float so that the difference may be negative: from 255 to 0, t = 0.25 gives
        // 191.25, stored as 191.
        _target->setOpacity(toByte(lerp(static_cast<float>(_fromOpacity), static_cast<float>(_toOpacity), t)));
    }
}

FadeIn* FadeIn::create(float duration) {
    auto* action = new (std::nothrow) FadeIn();
    // A FadeTo that ends at 255. Its opacity is fixed here, which is why clone needs nothing but
    // the duration.
    return finishCreate(action, action && action->initWithDuration(duration, 255));
}

FadeIn* FadeIn::clone() const {
    return FadeIn::create(_duration);
}

// Fades to 0, not back to the opacity the node had before the fade in; that value is not handed
// over.
FadeTo* FadeIn::reverse() const {
    return FadeOut::create(_duration);
}

FadeOut* FadeOut::create(float duration) {
    auto* action = new (std::nothrow) FadeOut();
    return finishCreate(action, action && action->initWithDuration(duration, 0));
}

FadeOut* FadeOut::clone() const {
    return FadeOut::create(_duration);
}

FadeTo* FadeOut::reverse() const {
    return FadeIn::create(_duration);
}

// =================================================================== TintTo

TintTo* TintTo::create(float duration, uint8_t red, uint8_t green, uint8_t blue) {
    return create(duration, Color3B(red, green, blue));
}

TintTo* TintTo::create(float duration, const Color3B& color) {
    auto* action = new (std::nothrow) TintTo();
    return finishCreate(action, action && action->initWithDuration(duration, color));
}

bool TintTo::initWithDuration(float duration, const Color3B& color) {
    _to = color;
    return ActionInterval::initWithDuration(checkedDuration(duration, "TintTo"));
}

TintTo* TintTo::clone() const {
    return TintTo::create(_duration, _to);
}

void TintTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    // Without a target white is just a placeholder, as update returns at once in that case.
    _from = target ? target->getColor() : Color3B::WHITE;
}

void TintTo::update(float t) {
    if (!_target) return;
    if (t == 1.0f) {
        _target->setColor(_to);
        return;
    }
    // The channels are blended one by one, and each is clamped, so an overshooting ease stops at 0
    // or 255 instead of wrapping round to the other end.
    _target->setColor(
        Color3B(toByte(lerp(_from.r, _to.r, t)), toByte(lerp(_from.g, _to.g, t)), toByte(lerp(_from.b, _to.b, t))));
}

// =================================================================== TintBy

TintBy* TintBy::create(float duration, int16_t deltaRed, int16_t deltaGreen, int16_t deltaBlue) {
    auto* action = new (std::nothrow) TintBy();
    return finishCreate(action, action && action->initWithDuration(duration, deltaRed, deltaGreen, deltaBlue));
}

bool TintBy::initWithDuration(float duration, int16_t deltaRed, int16_t deltaGreen, int16_t deltaBlue) {
    // The changes are signed and wider than a colour channel, so a channel can be lowered as well
    // as raised.
    _deltaR = deltaRed;
    _deltaG = deltaGreen;
    _deltaB = deltaBlue;
    return ActionInterval::initWithDuration(checkedDuration(duration, "TintBy"));
}

TintBy* TintBy::clone() const {
    return TintBy::create(_duration, _deltaR, _deltaG, _deltaB);
}

TintBy* TintBy::reverse() const {
    return TintBy::create(_duration, static_cast<int16_t>(-_deltaR), static_cast<int16_t>(-_deltaG),
                          static_cast<int16_t>(-_deltaB));
}

void TintBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    _from = target ? target->getColor() : Color3B::WHITE;
}

void TintBy::update(float t) {
    if (!_target) return;
    // Worked out from the starting colour each time, so clamping in one update does not spoil the
    // next: from 200 with a change of 100, t = 0.5 gives 250 and t = 1 gives 255. There is no
    // branch for t == 1, since multiplying by 1 is exact.
    _target->setColor(
        Color3B(toByte(_from.r + _deltaR * t), toByte(_from.g + _deltaG * t), toByte(_from.b + _deltaB * t)));
}

// =================================================================== JumpBy

JumpBy* JumpBy::create(float duration, const Vec2& delta, float height, int jumps) {
    auto* action = new (std::nothrow) JumpBy();
    return finishCreate(action, action && action->initWithDuration(duration, delta, height, jumps));
}

bool JumpBy::initWithDuration(float duration, const Vec2& delta, float height, int jumps) {
    // A count of 0 is allowed and leaves a straight move without hops; a negative one is brought
    // to that.
    if (jumps < 0) {
        ENGINE_LOG_WARN("JumpBy: bad jump count %d, using 0", jumps);
        jumps = 0;
    }
    _delta = delta;
    _height = height;
    _jumps = jumps;
    return ActionInterval::initWithDuration(checkedDuration(duration, "JumpBy"));
}

JumpBy* JumpBy::clone() const {
    return JumpBy::create(_duration, _delta, _height, _jumps);
}

JumpBy* JumpBy::reverse() const {
    // Only the way is turned round. The height keeps its sign, because the hops go the same way up
    // in both directions.
    return JumpBy::create(_duration, -_delta, _height, _jumps);
}

void JumpBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    _startPosition = _previousPosition = target ? target->getPosition() : Vec2::ZERO;
}

namespace {
// The offset of a hop path at t: the straight move plus `jumps` parabolas.
Vec2 jumpOffset(const Vec2& delta, float height, int jumps, float t) {
    // frac is the progress within the present hop, and 4 * frac * (1 - frac) is 0 at its ends and
    // 1 in its middle. With 2 jumps, t = 0.25 gives frac 0.5 and so the full height. With 0 jumps
    // frac stays 0 and just the straight move is left.
    float frac = std::fmod(t * static_cast<float>(jumps), 1.0f);
    float y = height * 4.0f * frac * (1.0f - frac) + delta.y * t;
    return {delta.x * t, y};
}
}  // namespace

void JumpBy::update(float t) {
    if (!_target) return;
    _startPosition = stackedStart(_target, _startPosition, _previousPosition);
    // At t = 1 the hop part is 0, so the end is the start plus the whole delta.
    Vec2 position = t == 1.0f ? _startPosition + _delta : _startPosition + jumpOffset(_delta, _height, _jumps, t);
    _target->setPosition(position);
    _previousPosition = _target->getPosition();
}

// =================================================================== JumpTo

JumpTo* JumpTo::create(float duration, const Vec2& position, float height, int jumps) {
    auto* action = new (std::nothrow) JumpTo();
    return finishCreate(action, action && action->initWithDuration(duration, position, height, jumps));
}

bool JumpTo::initWithDuration(float duration, const Vec2& position, float height, int jumps) {
    _endPosition = position;
    // The delta depends on where the node will be when the action starts, so zero is passed for
    // now and startWithTarget fills it in.
    return JumpBy::initWithDuration(duration, Vec2::ZERO, height, jumps);
}

JumpTo* JumpTo::clone() const {
    return JumpTo::create(_duration, _endPosition, _height, _jumps);
}

void JumpTo::startWithTarget(Node* target) {
    // Must run first: it reads _startPosition, which the next line needs. The delta is worked out
    // anew at each start, so a repeated JumpTo begins from the right place.
    JumpBy::startWithTarget(target);
    _delta = _endPosition - _startPosition;
}

void JumpTo::update(float t) {
    if (!_target) return;
    // No stacking here, unlike JumpBy: the action has to land on a given point, so moves made by
    // others are overwritten.
    _target->setPosition(t == 1.0f ? _endPosition : _startPosition + jumpOffset(_delta, _height, _jumps, t));
}

// ================================================================= BezierBy

BezierBy* BezierBy::create(float duration, const BezierConfig& config) {
    auto* action = new (std::nothrow) BezierBy();
    return finishCreate(action, action && action->initWithDuration(duration, config));
}

bool BezierBy::initWithDuration(float duration, const BezierConfig& config) {
    // The control points and the end are offsets from the start position, as update adds the
    // curve's point to _startPosition.
    _config = config;
    return ActionInterval::initWithDuration(checkedDuration(duration, "BezierBy"));
}

BezierBy* BezierBy::clone() const {
    return BezierBy::create(_duration, _config);
}

BezierBy* BezierBy::reverse() const {
    // The same curve walked from its end: relative to the end point.
    BezierConfig r;
    // The control points swap places and are measured from the old end. Points (0, 10) and (10,
    // 10) with end (10, 0) become (0, 10) and (-10, 10) with end (-10, 0).
    r.controlPoint_1 = _config.controlPoint_2 - _config.endPosition;
    r.controlPoint_2 = _config.controlPoint_1 - _config.endPosition;
    r.endPosition = -_config.endPosition;
    return BezierBy::create(_duration, r);
}

void BezierBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    _startPosition = _previousPosition = target ? target->getPosition() : Vec2::ZERO;
}

void BezierBy::update(float t) {
    if (!_target) return;
    _startPosition = stackedStart(_target, _startPosition, _previousPosition);
    // The curve starts at zero, so its value is the offset from the start, and at t = 1 that
    // offset is the end point itself.
    Vec2 offset = t == 1.0f
                      ? _config.endPosition
                      : bezierAt(Vec2::ZERO, _config.controlPoint_1, _config.controlPoint_2, _config.endPosition, t);
    _target->setPosition(_startPosition + offset);
    _previousPosition = _target->getPosition();
}

// ================================================================= BezierTo

BezierTo* BezierTo::create(float duration, const BezierConfig& config) {
    auto* action = new (std::nothrow) BezierTo();
    return finishCreate(action, action && action->initWithDuration(duration, config));
}

bool BezierTo::initWithDuration(float duration, const BezierConfig& config) {
    // Keeps the points as absolute positions. They are never overwritten by a start, so clone can
    // copy them and each start can work out its offsets afresh.
    _toConfig = config;
    return ActionInterval::initWithDuration(checkedDuration(duration, "BezierTo"));
}

BezierTo* BezierTo::clone() const {
    return BezierTo::create(_duration, _toConfig);
}

void BezierTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    _startPosition = target ? target->getPosition() : Vec2::ZERO;
    // bezierAt is called with zero as its first point, so the absolute points are turned into
    // offsets from where the node is now.
    _relative.controlPoint_1 = _toConfig.controlPoint_1 - _startPosition;
    _relative.controlPoint_2 = _toConfig.controlPoint_2 - _startPosition;
    _relative.endPosition = _toConfig.endPosition - _startPosition;
}

void BezierTo::update(float t) {
    if (!_target) return;
    if (t == 1.0f) {
        // Sets the given end itself, because taking the start away and adding it again could leave
        // a rounding error.
        _target->setPosition(_toConfig.endPosition);
        return;
    }
    _target->setPosition(_startPosition + bezierAt(Vec2::ZERO, _relative.controlPoint_1, _relative.controlPoint_2,
                                                   _relative.endPosition, t));
}

// ==================================================================== Blink

Blink* Blink::create(float duration, int blinks) {
    auto* action = new (std::nothrow) Blink();
    return finishCreate(action, action && action->initWithDuration(duration, blinks));
}

bool Blink::initWithDuration(float duration, int blinks) {
    if (blinks < 0) {
        ENGINE_LOG_WARN("Blink: bad blink count %d, using 0", blinks);
        blinks = 0;
    }
    _blinks = blinks;
    return ActionInterval::initWithDuration(checkedDuration(duration, "Blink"));
}

Blink* Blink::clone() const {
    return Blink::create(_duration, _blinks);
}

Blink* Blink::reverse() const {
    return Blink::create(_duration, _blinks);
}

void Blink::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    // Remembered so that the end of the blinking can put it back; a node that was hidden at the
    // start ends hidden.
    _originalVisible = target ? target->isVisible() : true;
}

void Blink::update(float t) {
    if (!_target) return;
    // Zero blinks has to be caught here, as the slice below divides by the count.
    if (t >= 1.0f || _blinks == 0) {
        _target->setVisible(_originalVisible);
        return;
    }
    // Each slice is hidden for its first half and shown for its second. With 2 blinks a slice is
    // 0.5: hidden up to t = 0.25, shown up to 0.5, and so on.
    float slice = 1.0f / static_cast<float>(_blinks);
    float m = std::fmod(t, slice);
    _target->setVisible(m > slice / 2.0f);
}

// ================================================================= Sequence

Sequence* Sequence::create(const Vector<FiniteTimeAction*>& actions) {
    auto* action = new (std::nothrow) Sequence();
    return finishCreate(action, action && action->initWithActions(actions));
}

Sequence* Sequence::create(std::initializer_list<FiniteTimeAction*> actions) {
    return createFromList(actions.begin(), actions.size());
}

Sequence* Sequence::createWithTwoActions(FiniteTimeAction* first, FiniteTimeAction* second) {
    // A null in either place ends the list there, so a null first action gives an empty sequence.
    FiniteTimeAction* list[] = {first, second};
    return createFromList(list, 2);
}

Sequence* Sequence::createFromList(FiniteTimeAction* const* actions, size_t count) {
    auto* action = new (std::nothrow) Sequence();
    if (action) {
        action->_actions.reserve(count);
        // The list ends at its first null, and what follows is dropped: a, null, b holds just a.
        for (size_t i = 0; i < count && actions[i]; ++i) action->_actions.pushBack(actions[i]);
    }
    return finishCreate(action, action && action->initWithOwnActions());
}

bool Sequence::initWithActions(const Vector<FiniteTimeAction*>& actions) {
    _actions = actions;
    return initWithOwnActions();
}

bool Sequence::initWithOwnActions() {
    // _ends[i] is the time at which member i ends: lengths of 1, 0 and 2 give 1, 1 and 3. The sum
    // is kept in double, so that many short members do not add up rounding errors; the base class
    // gets it as a float.
    _ends.clear();
    _ends.reserve(_actions.size());
    _total = 0.0;
    for (FiniteTimeAction* action : _actions) {
        _total += static_cast<double>(action->getDuration());
        _ends.push_back(_total);
    }
    return ActionInterval::initWithDuration(static_cast<float>(_total));
}

// Copies the members too, because a member holds the state of its own run, such as a start
// position, and could not serve two sequences at a time.
Sequence* Sequence::clone() const {
    Vector<FiniteTimeAction*> copies;
    for (FiniteTimeAction* action : _actions) copies.pushBack(cloneOf(action));
    return Sequence::create(copies);
}

Sequence* Sequence::reverse() const {
    Vector<FiniteTimeAction*> reversed;
    std::vector<FiniteTimeAction*> members = _actions.snapshot();
    // The order turns round along with the members: a, b becomes the reverse of b, then the
    // reverse of a. One member without a reverse makes the whole call fail, since leaving it out
    // would change the result.
    for (auto it = members.rbegin(); it != members.rend(); ++it) {
        FiniteTimeAction* r = (*it)->reverse();
        if (!r) {
            ENGINE_LOG_WARN("Sequence: a member has no reverse");
            return nullptr;
        }
        reversed.pushBack(r);
    }
    return Sequence::create(reversed);
}

void Sequence::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    // An update of an earlier run may still be on the call stack; it compares its saved number
    // with this one and returns without touching the new run's state.
    ++_run;
    _current = 0;
    _currentStarted = false;
    if (!_actions.empty() && target) {
        // Just the first member starts now. The others start in update when their turn comes, so
        // that they record the state their predecessors have left behind.
        _actions.at(0)->startWithTarget(target);
        _currentStarted = true;
    }
}

void Sequence::stop() {
    ++_run;
    // Once the last member has finished, _current lies past the end and there is nothing left to
    // stop.
    if (_currentStarted && _current < _actions.size()) {
        _currentStarted = false;
        _actions.at(_current)->stop();
    }
    ActionInterval::stop();
}

void Sequence::step(float dt) {
    // ActionInterval::step, with the update called directly: the frame's
    // walk steps a great many sequences.
    _inStep = true;
    _elapsed += dt;
    double t = 1.0;
    // t stays at 1 for a sequence of no length, which then ends at its first step. The epsilon
    // lets a step that falls a hair short of the duration count as the end, instead of costing
    // another frame.
    if (_duration > 0.0f && _elapsed + ACTION_TIME_EPSILON < _duration) t = std::max(0.0, _elapsed / _duration);
    // Set before the update, so code that a member runs already finds the sequence done.
    if (t >= 1.0) _done = true;
    // The qualified name skips virtual dispatch, so a subclass that overrides update would not
    // have it called from here.
    Sequence::update(static_cast<float>(t));
    _inStep = false;
}

void Sequence::update(float t) {
    // This also covers the empty sequence and one that has already run through.
    if (!_target || _current >= _actions.size()) return;
    RefGuard guard(this);
    const unsigned int run = _run;
    // An eased t above 1 counts as the end too. It finishes the members for good, since _current
    // does not go back when a later t is smaller.
    const bool atEnd = t >= 1.0f;
    // Inside our own step the elapsed time is exact; t has float precision only.
    const double now = atEnd ? _total : (_inStep ? std::min(_elapsed, _total) : static_cast<double>(t) * _total);
    // One update may pass several members. With lengths of 1, 0 and 2 and now = 1.5, the first two
    // are finished in turn and the third is started and gets (1.5 - 1) / 2 = 0.25.
    while (_current < _actions.size()) {
        FiniteTimeAction* action = _actions.at(_current);
        RefGuard actionGuard(action);
        const double start = _current == 0 ? 0.0 : _ends[_current - 1];
        const double end = _ends[_current];
        if (!_currentStarted) {
            // Set before the call, so that if the member's start stops this sequence, stop also
            // reaches that member.
            _currentStarted = true;
            action->startWithTarget(_target);
            if (run != _run) return;
        }
        if (!atEnd && now + ACTION_TIME_EPSILON < end) {
            // Part way through this member (an eased t may even lie before it).
            if (end > start) action->update(static_cast<float>((now - start) / (end - start)));
            return;
        }
        // A member gets its exact end even when the frame has jumped well past it, so the next one
        // starts from the right state.
        action->update(1.0f);
        // The member's code has stopped or restarted the sequence, so what follows would act on
        // another run's state.
        if (run != _run) return;
        _currentStarted = false;
        action->stop();
        ++_current;
        if (run != _run || !_target) return;
    }
}

// ==================================================================== Spawn

Spawn* Spawn::create(const Vector<FiniteTimeAction*>& actions) {
    auto* action = new (std::nothrow) Spawn();
    return finishCreate(action, action && action->initWithActions(actions));
}

Spawn* Spawn::create(std::initializer_list<FiniteTimeAction*> actions) {
    return createFromList(actions.begin(), actions.size());
}

Spawn* Spawn::createWithTwoActions(FiniteTimeAction* first, FiniteTimeAction* second) {
    FiniteTimeAction* list[] = {first, second};
    return createFromList(list, 2);
}

Spawn* Spawn::createFromList(FiniteTimeAction* const* actions, size_t count) {
    Vector<FiniteTimeAction*> list;
    list.reserve(count);
    // Same rule as in Sequence: the first null ends the list.
    for (size_t i = 0; i < count && actions[i]; ++i) list.pushBack(actions[i]);
    return create(list);
}

bool Spawn::initWithActions(const Vector<FiniteTimeAction*>& actions) {
    _actions = actions;
    _total = 0.0;
    // The members run side by side, so the longest one sets the length; an empty spawn has length
    // 0.
    for (FiniteTimeAction* action : _actions) _total = std::max(_total, static_cast<double>(action->getDuration()));
    // One flag for each member, by index: it must have as many entries as _actions.
    _finished.assign(_actions.size(), false);
    return ActionInterval::initWithDuration(static_cast<float>(_total));
}

Spawn* Spawn::clone() const {
    Vector<FiniteTimeAction*> copies;
    for (FiniteTimeAction* action : _actions) copies.pushBack(cloneOf(action));
    return Spawn::create(copies);
}

Spawn* Spawn::reverse() const {
    // Reversed, the shorter members must end together with the longest, so
    // they wait for the difference first.
    Vector<FiniteTimeAction*> reversed;
    for (FiniteTimeAction* action : _actions) {
        FiniteTimeAction* r = action->reverse();
        if (!r) {
            ENGINE_LOG_WARN("Spawn: a member has no reverse");
            return nullptr;
        }
        // With lengths of 1 and 3 the shorter member waits 2, so that both end at 3.
        float wait = static_cast<float>(_total - static_cast<double>(action->getDuration()));
        if (wait > 0.0f) r = Sequence::createWithTwoActions(DelayTime::create(wait), r);
        reversed.pushBack(r);
    }
    return Spawn::create(reversed);
}

void Spawn::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    ++_run;
    // Cleared at each start, so that a spawn inside a Repeat runs all its members again.
    _finished.assign(_actions.size(), false);
    _running = target != nullptr;
    if (!target) return;
    // All members start together, so each records the node as it is before any of them has had an
    // update.
    for (FiniteTimeAction* action : _actions) action->startWithTarget(target);
}

void Spawn::stop() {
    ++_run;
    // Members that ended earlier were stopped at that point, so just the rest are stopped here.
    if (_running) {
        _running = false;
        for (size_t i = 0; i < _actions.size(); ++i)
            if (!_finished[i]) _actions.at(i)->stop();
    }
    ActionInterval::stop();
}

void Spawn::step(float dt) {
    // Tells update that _elapsed belongs to this very call, so it can be used in place of the
    // rounded t.
    _inStep = true;
    ActionInterval::step(dt);
    _inStep = false;
}

void Spawn::update(float t) {
    if (!_target || !_running) return;
    RefGuard guard(this);
    const unsigned int run = _run;
    const bool atEnd = t >= 1.0f;
    const double now = atEnd ? _total : (_inStep ? std::min(_elapsed, _total) : static_cast<double>(t) * _total);
    // Each member is scaled to its own length: at 1.5 seconds a member of length 1 is finished,
    // while one of length 3 gets 0.5.
    for (size_t i = 0; i < _actions.size(); ++i) {
        if (_finished[i]) continue;
        FiniteTimeAction* action = _actions.at(i);
        RefGuard actionGuard(action);
        const double length = static_cast<double>(action->getDuration());
        if (!atEnd && now + ACTION_TIME_EPSILON < length) {
            // An eased t below 0 makes now negative, so even a member of no length can come here.
            // It just waits, and the division by its length is avoided.
            if (length > 0.0) {
                action->update(static_cast<float>(now / length));
                if (run != _run) return;
            }
            continue;
        }
        _finished[i] = true;
        action->update(1.0f);
        if (run != _run) return;
        action->stop();
        // The stop may have run code that ended this run or took the target away, and the next
        // member must not be updated then.
        if (run != _run || !_target) return;
    }
}

// =================================================================== Repeat

Repeat* Repeat::create(FiniteTimeAction* action, unsigned int times) {
    auto* repeat = new (std::nothrow) Repeat();
    return finishCreate(repeat, repeat && repeat->initWithAction(action, times));
}

bool Repeat::initWithAction(FiniteTimeAction* action, unsigned int times) {
    if (!action) {
        ENGINE_LOG_WARN("Repeat: no action to repeat");
        return false;
    }
    // Retained before the old one is released, in case both are the same object.
    action->retain();
    if (_inner) _inner->release();
    _inner = action;
    _times = times;
    // The product is formed in double. With 0 times the length is 0 and update has nothing to do.
    double total = static_cast<double>(action->getDuration()) * times;
    return ActionInterval::initWithDuration(static_cast<float>(total));
}

Repeat::~Repeat() {
    if (_inner) _inner->release();
}

Repeat* Repeat::clone() const {
    // The inner action is copied along with the count, so that both repeats can run at the same
    // time.
    return Repeat::create(cloneOf(_inner), _times);
}

Repeat* Repeat::reverse() const {
    FiniteTimeAction* r = _inner->reverse();
    if (!r) {
        ENGINE_LOG_WARN("Repeat: the repeated action has no reverse");
        return nullptr;
    }
    return Repeat::create(r, _times);
}

void Repeat::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    ++_run;
    _completed = 0;
    _innerStarted = false;
    // With 0 times the inner action is not started at all, and so stop will not reach it either.
    if (target && _times > 0) {
        _inner->startWithTarget(target);
        _innerStarted = true;
    }
}

void Repeat::stop() {
    ++_run;
    if (_innerStarted) {
        _innerStarted = false;
        _inner->stop();
    }
    ActionInterval::stop();
}

void Repeat::step(float dt) {
    _inStep = true;
    ActionInterval::step(dt);
    _inStep = false;
}

void Repeat::update(float t) {
    // Once the last cycle is over, further updates are ignored; with 0 times this is so from the
    // beginning.
    if (!_target || _completed >= _times) return;
    RefGuard guard(this);
    RefGuard innerGuard(_inner);
    const unsigned int run = _run;
    const bool atEnd = t >= 1.0f;
    // With a cycle of 0.5 run four times and now = 1.2, the loop below finishes two cycles and the
    // third gets (1.2 - 1) / 0.5 = 0.4. A cycle of no length runs all its repeats in a single
    // update.
    const double cycle = static_cast<double>(_inner->getDuration());
    const double total = cycle * _times;
    const double now = atEnd ? total : (_inStep ? std::min(_elapsed, total) : static_cast<double>(t) * total);
    // Finish every cycle whose end has been reached, starting the next at once
    // so that the rest of the time goes to it.
    while (_completed < _times && (atEnd || cycle <= 0.0 || now + ACTION_TIME_EPSILON >= cycle * (_completed + 1))) {
        if (!_innerStarted) {
            _innerStarted = true;
            _inner->startWithTarget(_target);
            if (run != _run) return;
        }
        _inner->update(1.0f);
        if (run != _run) return;
        _innerStarted = false;
        _inner->stop();
        ++_completed;
        if (run != _run || !_target) return;
        // Nothing is started after the last cycle, so the inner action is left stopped.
        if (_completed < _times) {
            _innerStarted = true;
            _inner->startWithTarget(_target);
            if (run != _run) return;
        }
    }
    // The cycle cannot be 0 here, since the loop would then have used up all repeats. With an
    // eased t the time may lie before the present cycle, and the inner action gets a negative
    // fraction.
    if (_completed < _times && _innerStarted) _inner->update(static_cast<float>((now - cycle * _completed) / cycle));
}

// ============================================================ RepeatForever

RepeatForever* RepeatForever::create(ActionInterval* action) {
    auto* repeat = new (std::nothrow) RepeatForever();
    return finishCreate(repeat, repeat && repeat->initWithAction(action));
}

bool RepeatForever::initWithAction(ActionInterval* action) {
    if (!action) {
        ENGINE_LOG_WARN("RepeatForever: no action to repeat");
        return false;
    }
    action->retain();
    if (_inner) _inner->release();
    _inner = action;
    // The length of a single cycle, as an endless action has no total.
    return ActionInterval::initWithDuration(action->getDuration());
}

RepeatForever::~RepeatForever() {
    if (_inner) _inner->release();
}

RepeatForever* RepeatForever::clone() const {
    return RepeatForever::create(_inner->clone());
}

RepeatForever* RepeatForever::reverse() const {
    ActionInterval* r = _inner->reverse();
    if (!r) {
        ENGINE_LOG_WARN("RepeatForever: the repeated action has no reverse");
        return nullptr;
    }
    return RepeatForever::create(r);
}

void RepeatForever::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    ++_run;
    _innerStarted = false;
    if (target) {
        // The inner action is driven by step from now on, so it keeps its own elapsed time and its
        // own done state.
        _inner->startWithTarget(target);
        _innerStarted = true;
    }
}

void RepeatForever::stop() {
    ++_run;
    if (_innerStarted) {
        _innerStarted = false;
        _inner->stop();
    }
    ActionInterval::stop();
}

void RepeatForever::step(float dt) {
    if (!_target || !_innerStarted) return;
    RefGuard guard(this);
    RefGuard innerGuard(_inner);
    const unsigned int run = _run;
    // Sums up the time over all cycles; the restarts below concern the inner action alone.
    _elapsed += dt;
    _inner->step(dt);
    // A very short action could end many times in one frame; beyond this many
    // cycles the rest of the frame's time is dropped.
    constexpr int kMaxCyclesPerStep = 1000;
    for (int cycles = 0; run == _run && _inner->isDone() && cycles < kMaxCyclesPerStep; ++cycles) {
        // The time by which the cycle overshot its end is handed to the next one, or the rhythm
        // would slip a little at every cycle. A cycle of 0.5 that has reached 1.2 leaves 0.7; that
        // finishes another cycle and leaves 0.2 for a third.
        double over = std::max(0.0, _inner->getElapsed() - static_cast<double>(_inner->getDuration()));
        _innerStarted = false;
        _inner->stop();
        // The run has changed or the target is gone, so the inner action must not be started
        // again.
        if (run != _run || !_target) return;
        _innerStarted = true;
        _inner->startWithTarget(_target);
        if (run != _run) return;
        // An action of no length runs once a frame; any other starts its next
        // cycle now with the time left over (also when none is, so that a
        // call-back at its start runs in the frame the last cycle ended).
        if (_inner->getDuration() <= 0.0f) return;
        // May finish the inner action once more; the loop's condition then tests it again.
        _inner->step(static_cast<float>(over));
    }
}

// ============================================================== ReverseTime

ReverseTime* ReverseTime::create(FiniteTimeAction* action) {
    auto* reverse = new (std::nothrow) ReverseTime();
    return finishCreate(reverse, reverse && reverse->initWithAction(action));
}

bool ReverseTime::initWithAction(FiniteTimeAction* action) {
    if (!action) {
        ENGINE_LOG_WARN("ReverseTime: no action to reverse");
        return false;
    }
    // Retain comes first here too, so that setting the same action again does not free it.
    action->retain();
    if (_inner) _inner->release();
    _inner = action;
    return ActionInterval::initWithDuration(action->getDuration());
}

ReverseTime::~ReverseTime() {
    if (_inner) _inner->release();
}

ReverseTime* ReverseTime::clone() const {
    return ReverseTime::create(cloneOf(_inner));
}

void ReverseTime::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    _innerStarted = target != nullptr;
    // The inner action starts in the usual way and records the node as it is now; only the time
    // given to it runs backwards.
    if (target) _inner->startWithTarget(target);
}

void ReverseTime::stop() {
    if (_innerStarted) {
        _innerStarted = false;
        _inner->stop();
    }
    ActionInterval::stop();
}

void ReverseTime::update(float t) {
    if (!_target || !_innerStarted) return;
    RefGuard guard(this);
    RefGuard innerGuard(_inner);
    // A MoveBy of 100 stands at +75 for t = 0.25 and is back at its start for t = 1.
    _inner->update(1.0f - t);
}

}  // namespace engine
