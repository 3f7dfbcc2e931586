/*
 * Runs a wrapped action on bent time. A create retains the inner action through initWithAction and
 * returns an autoreleased ease, or null when there is nothing to wrap. Once startWithTarget has
 * started the inner action, update turns the linear t into eased time with easeTime and hands it
 * to the inner action's update; before that, and after stop, update does nothing. clone and
 * reverse build new eases around a cloned or reversed inner action, so no running state is shared.
 */
#include "actions/ActionEase.h"

#include <cmath>
#include <new>

#include "base/Log.h"

namespace engine {
namespace {

constexpr double kPi = 3.14159265358979323846;
// With this s the curve x * x * ((s + 1) * x - s) dips to about -0.1 near x = 0.42, that is, a
// tenth of the way backwards.
constexpr double kBackOvershoot = 1.70158;

// Ends a two-phase create. The pool holds a good object's reference, so a caller that wants to
// keep it must retain it.
template <class T>
T* finishCreate(T* action, bool ok) {
    if (action && ok) {
        action->autorelease();
        return action;
    }
    // Also reached with null after a failed nothrow new, where delete does nothing.
    delete action;
    return nullptr;
}

// The ends are fixed whatever the curve's rounding.
bool isEnd(float t) {
    // Without this, EaseExponentialIn would give 2^-10, about 0.001, at t = 0 and start with a
    // small jump.
    return t == 0.0f || t == 1.0f;
}

// t^rate that keeps its sign, so that an overshooting outer ease gives no NaN.
double signedPow(double t, double rate) {
    // With rate 2, -0.1 gives -0.01, where a plain pow would give +0.01.
    return t < 0.0 ? -std::pow(-t, rate) : std::pow(t, rate);
}

// Four pieces of the parabola 7.5625 * t * t, each shifted and lifted so that neighbours meet at
// 1. As 7.5625 is 2.75 squared, the first piece reaches 1 at t = 1 / 2.75. For t = 0.5 the second
// piece gives 0.015625 + 0.75 = 0.765625.
double bounceOut(double t) {
    if (t < 1.0 / 2.75) return 7.5625 * t * t;
    if (t < 2.0 / 2.75) {
        t -= 1.5 / 2.75;
        return 7.5625 * t * t + 0.75;
    }
    if (t < 2.5 / 2.75) {
        t -= 2.25 / 2.75;
        return 7.5625 * t * t + 0.9375;
    }
    // At t = 1 this leaves 0.125 / 2.75, whose term is 0.015625, so the curve ends on 1.
    t -= 2.625 / 2.75;
    return 7.5625 * t * t + 0.984375;
}

// Names the ease in the warning. Callers return null in turn, so a missing reverse travels up to
// whoever asked.
ActionInterval* reverseOf(const ActionInterval* inner, const char* who) {
    ActionInterval* r = inner->reverse();
    if (!r) ENGINE_LOG_WARN("%s: the eased action has no reverse", who);
    return r;
}

}  // namespace

// =============================================================== ActionEase

bool ActionEase::initWithAction(ActionInterval* action) {
    if (!action) {
        ENGINE_LOG_WARN("Ease: no action to ease");
        return false;
    }
    // Retain comes before release: if the same action is set again, releasing first could free it.
    action->retain();
    if (_inner) _inner->release();
    _inner = action;
    // The length is read once, here; a later change of the inner action's duration is not
    // followed.
    return ActionInterval::initWithDuration(action->getDuration());
}

ActionEase::~ActionEase() {
    if (_inner) _inner->release();
}

void ActionEase::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    // Remembers whether the inner action was started, so that stop is passed on just once for each
    // start.
    _innerStarted = target != nullptr;
    if (target) _inner->startWithTarget(target);
}

void ActionEase::stop() {
    if (_innerStarted) {
        // Cleared before the call, so a nested stop does not stop the inner action twice.
        _innerStarted = false;
        _inner->stop();
    }
    ActionInterval::stop();
}

void ActionEase::update(float t) {
    if (!_innerStarted) return;
    // The inner update may run code that drops the last reference to this ease or to the inner
    // action; the guards keep both until it returns.
    RefGuard guard(this);
    RefGuard innerGuard(_inner);
    // Back and elastic curves leave 0..1, so the inner action must cope with such times.
    _inner->update(easeTime(t));
}

// ============================================================== rate eases

bool EaseRateAction::initWithAction(ActionInterval* action, float rate) {
    _rate = rate;
    return ActionEase::initWithAction(action);
}

EaseIn* EaseIn::create(ActionInterval* action, float rate) {
    auto* ease = new (std::nothrow) EaseIn();
    return finishCreate(ease, ease && ease->initWithAction(action, rate));
}

EaseIn* EaseIn::clone() const {
    return EaseIn::create(_inner->clone(), _rate);
}

// Stays an EaseIn with the rate inverted: rate 2 becomes 0.5, which turns t^2 into the square root
// of t.
EaseIn* EaseIn::reverse() const {
    ActionInterval* r = reverseOf(_inner, "EaseIn");
    return r ? EaseIn::create(r, 1.0f / _rate) : nullptr;
}

float EaseIn::easeTime(float t) const {
    return isEnd(t) ? t : static_cast<float>(signedPow(t, _rate));
}

EaseOut* EaseOut::create(ActionInterval* action, float rate) {
    auto* ease = new (std::nothrow) EaseOut();
    return finishCreate(ease, ease && ease->initWithAction(action, rate));
}

EaseOut* EaseOut::clone() const {
    return EaseOut::create(_inner->clone(), _rate);
}

EaseOut* EaseOut::reverse() const {
    ActionInterval* r = reverseOf(_inner, "EaseOut");
    return r ? EaseOut::create(r, 1.0f / _rate) : nullptr;
}

// The inverse power of EaseIn: with rate 2, t = 0.25 gives 0.5, a fast start.
float EaseOut::easeTime(float t) const {
    return isEnd(t) ? t : static_cast<float>(signedPow(t, 1.0 / _rate));
}

EaseInOut* EaseInOut::create(ActionInterval* action, float rate) {
    auto* ease = new (std::nothrow) EaseInOut();
    return finishCreate(ease, ease && ease->initWithAction(action, rate));
}

EaseInOut* EaseInOut::clone() const {
    return EaseInOut::create(_inner->clone(), _rate);
}

// Keeps the rate, because the curve is symmetric about its middle point (0.5, 0.5).
EaseInOut* EaseInOut::reverse() const {
    ActionInterval* r = reverseOf(_inner, "EaseInOut");
    return r ? EaseInOut::create(r, _rate) : nullptr;
}

float EaseInOut::easeTime(float t) const {
    if (isEnd(t)) return t;
    // Each half is a power curve at half size. With rate 2, t = 0.25 gives 0.125 and t = 0.75
    // gives 0.875; both halves meet at 0.5.
    double x = 2.0 * t;
    if (x < 1.0) return static_cast<float>(0.5 * signedPow(x, _rate));
    return static_cast<float>(1.0 - 0.5 * signedPow(2.0 - x, _rate));
}

// ============================================================ simple eases

#define ENGINE_DEFINE_EASE(Name, Reverse)                                  \
    Name* Name::create(ActionInterval* action) {                           \
        auto* ease = new (std::nothrow) Name();                            \
        return finishCreate(ease, ease && ease->initWithAction(action));   \
    }                                                                      \
    Name* Name::clone() const {                                            \
        return Name::create(_inner->clone());                              \
    }                                                                      \
    ActionEase* Name::reverse() const {                                    \
        ActionInterval* r = reverseOf(_inner, #Name);                      \
        return r ? static_cast<ActionEase*>(Reverse::create(r)) : nullptr; \
    }

// The second name is the class that reverse builds: in and out swap, since one curve is the other
// turned by half a turn, and in-out maps to itself.
ENGINE_DEFINE_EASE(EaseSineIn, EaseSineOut)
ENGINE_DEFINE_EASE(EaseSineOut, EaseSineIn)
ENGINE_DEFINE_EASE(EaseSineInOut, EaseSineInOut)
ENGINE_DEFINE_EASE(EaseExponentialIn, EaseExponentialOut)
ENGINE_DEFINE_EASE(EaseExponentialOut, EaseExponentialIn)
ENGINE_DEFINE_EASE(EaseExponentialInOut, EaseExponentialInOut)
ENGINE_DEFINE_EASE(EaseBackIn, EaseBackOut)
ENGINE_DEFINE_EASE(EaseBackOut, EaseBackIn)
ENGINE_DEFINE_EASE(EaseBackInOut, EaseBackInOut)
ENGINE_DEFINE_EASE(EaseBounceIn, EaseBounceOut)
ENGINE_DEFINE_EASE(EaseBounceOut, EaseBounceIn)
ENGINE_DEFINE_EASE(EaseBounceInOut, EaseBounceInOut)

#undef ENGINE_DEFINE_EASE

float EaseSineIn::easeTime(float t) const {
    return isEnd(t) ? t : static_cast<float>(1.0 - std::cos(t * kPi / 2.0));
}

float EaseSineOut::easeTime(float t) const {
    return isEnd(t) ? t : static_cast<float>(std::sin(t * kPi / 2.0));
}

float EaseSineInOut::easeTime(float t) const {
    return isEnd(t) ? t : static_cast<float>(-0.5 * (std::cos(kPi * t) - 1.0));
}

float EaseExponentialIn::easeTime(float t) const {
    // Doubles with each tenth of the time: t = 0.5 gives 2^-5 = 0.03125 and t = 0.9 gives 0.5.
    return isEnd(t) ? t : static_cast<float>(std::pow(2.0, 10.0 * (t - 1.0)));
}

float EaseExponentialOut::easeTime(float t) const {
    return isEnd(t) ? t : static_cast<float>(1.0 - std::pow(2.0, -10.0 * t));
}

float EaseExponentialInOut::easeTime(float t) const {
    if (isEnd(t)) return t;
    // Both halves give 0.5 at x = 1, so the switch between them shows no jump.
    double x = 2.0 * t;
    if (x < 1.0) return static_cast<float>(0.5 * std::pow(2.0, 10.0 * (x - 1.0)));
    return static_cast<float>(0.5 * (2.0 - std::pow(2.0, -10.0 * (x - 1.0))));
}

float EaseBackIn::easeTime(float t) const {
    if (isEnd(t)) return t;
    double s = kBackOvershoot;
    double x = t;
    return static_cast<float>(x * x * ((s + 1.0) * x - s));
}

float EaseBackOut::easeTime(float t) const {
    if (isEnd(t)) return t;
    double s = kBackOvershoot;
    // Measured from the end, which turns the dip of EaseBackIn into an overshoot to about 1.1.
    double x = t - 1.0;
    return static_cast<float>(x * x * ((s + 1.0) * x + s) + 1.0);
}

float EaseBackInOut::easeTime(float t) const {
    if (isEnd(t)) return t;
    // Each half is scaled by 0.5, which would halve the overshoot; the larger s brings it back to
    // about 0.1.
    double s = kBackOvershoot * 1.525;
    double x = 2.0 * t;
    if (x < 1.0) return static_cast<float>(0.5 * (x * x * ((s + 1.0) * x - s)));
    x -= 2.0;
    return static_cast<float>(0.5 * (x * x * ((s + 1.0) * x + s) + 2.0));
}

float EaseBounceIn::easeTime(float t) const {
    // The bounce played backwards: t = 0.5 gives 1 - 0.765625 = 0.234375.
    return isEnd(t) ? t : static_cast<float>(1.0 - bounceOut(1.0 - t));
}

float EaseBounceOut::easeTime(float t) const {
    return isEnd(t) ? t : static_cast<float>(bounceOut(t));
}

float EaseBounceInOut::easeTime(float t) const {
    if (isEnd(t)) return t;
    if (t < 0.5f) return static_cast<float>((1.0 - bounceOut(1.0 - 2.0 * t)) * 0.5);
    return static_cast<float>(bounceOut(2.0 * t - 1.0) * 0.5 + 0.5);
}

// =========================================================== elastic eases

bool EaseElastic::initWithAction(ActionInterval* action, float period) {
    // Written as a negated test so that NaN is refused too; the curves divide by the period.
    if (!(period > 0.0f)) {
        ENGINE_LOG_WARN("EaseElastic: bad period %g, using %g", static_cast<double>(period),
                        static_cast<double>(DEFAULT_PERIOD));
        period = DEFAULT_PERIOD;
    }
    _period = period;
    return ActionEase::initWithAction(action);
}

EaseElasticIn* EaseElasticIn::create(ActionInterval* action, float period) {
    auto* ease = new (std::nothrow) EaseElasticIn();
    return finishCreate(ease, ease && ease->initWithAction(action, period));
}

EaseElasticIn* EaseElasticIn::clone() const {
    return EaseElasticIn::create(_inner->clone(), _period);
}

EaseElastic* EaseElasticIn::reverse() const {
    ActionInterval* r = reverseOf(_inner, "EaseElasticIn");
    return r ? EaseElasticOut::create(r, _period) : nullptr;
}

float EaseElasticIn::easeTime(float t) const {
    if (isEnd(t)) return t;
    double p = _period;
    // A quarter period of shift makes the sine -1 at x = 0, so the curve arrives at exactly 1
    // there.
    double s = p / 4.0;
    double x = t - 1.0;
    return static_cast<float>(-std::pow(2.0, 10.0 * x) * std::sin((x - s) * 2.0 * kPi / p));
}

EaseElasticOut* EaseElasticOut::create(ActionInterval* action, float period) {
    auto* ease = new (std::nothrow) EaseElasticOut();
    return finishCreate(ease, ease && ease->initWithAction(action, period));
}

EaseElasticOut* EaseElasticOut::clone() const {
    return EaseElasticOut::create(_inner->clone(), _period);
}

EaseElastic* EaseElasticOut::reverse() const {
    ActionInterval* r = reverseOf(_inner, "EaseElasticOut");
    return r ? EaseElasticIn::create(r, _period) : nullptr;
}

float EaseElasticOut::easeTime(float t) const {
    if (isEnd(t)) return t;
    double p = _period;
    double s = p / 4.0;
    double x = t;
    // A swing around 1 that dies away: with period 0.3, t = 0.15 gives 2^-1.5 + 1, about 1.35.
    return static_cast<float>(std::pow(2.0, -10.0 * x) * std::sin((x - s) * 2.0 * kPi / p) + 1.0);
}

EaseElasticInOut* EaseElasticInOut::create(ActionInterval* action, float period) {
    auto* ease = new (std::nothrow) EaseElasticInOut();
    return finishCreate(ease, ease && ease->initWithAction(action, period));
}

EaseElasticInOut* EaseElasticInOut::clone() const {
    return EaseElasticInOut::create(_inner->clone(), _period);
}

EaseElastic* EaseElasticInOut::reverse() const {
    ActionInterval* r = reverseOf(_inner, "EaseElasticInOut");
    return r ? EaseElasticInOut::create(r, _period) : nullptr;
}

float EaseElasticInOut::easeTime(float t) const {
    if (isEnd(t)) return t;
    double p = _period;
    double s = p / 4.0;
    // Runs from -1 to 1. At x = 0 the wave is -1 and both branches give 0.5, so they join.
    double x = 2.0 * t - 1.0;
    double wave = std::sin((x - s) * 2.0 * kPi / p);
    if (x < 0.0) return static_cast<float>(-0.5 * std::pow(2.0, 10.0 * x) * wave);
    return static_cast<float>(std::pow(2.0, -10.0 * x) * wave * 0.5 + 1.0);
}

}  // namespace engine
