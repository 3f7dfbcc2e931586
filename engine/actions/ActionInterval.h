// Actions that take time: moves, scales, rotations, fades, tints, jumps,
// Bezier moves, blinks and delays, and the actions that combine others
// (Sequence, Spawn, Repeat, RepeatForever, ReverseTime).
//
// "To" actions land exactly on their target at t = 1 (the last step gives
// exactly 1, and eases keep it so); a t beyond 1 from an overshooting ease
// carries the action past its end. "By" actions end at their start plus the
// change. Moves "by" are stackable: a move made by
// someone else while they run (another MoveBy, a drag) is added to theirs.
// The combining actions keep themselves and their members alive while a
// member's call-back runs, and stop walking once they have been stopped.
#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <type_traits>
#include <vector>

#include "actions/Action.h"
#include "base/Types.h"
#include "base/Vector.h"

namespace engine {

namespace detail {
// Turns one argument of the variadic Sequence/Spawn factories into an action:
// nullptr, NULL and 0 end the list, as in the C-style "..., nullptr" form.
inline FiniteTimeAction* toFiniteAction(FiniteTimeAction* action) {
    return action;
}
inline FiniteTimeAction* toFiniteAction(std::nullptr_t) {
    return nullptr;
}
template <class I, std::enable_if_t<std::is_integral<I>::value, int> = 0>
FiniteTimeAction* toFiniteAction(I) {
    return nullptr;
}
}  // namespace detail

// --------------------------------------------------------------- delays

class DelayTime : public ActionInterval {
public:
    static DelayTime* create(float duration);
    DelayTime* clone() const override;
    DelayTime* reverse() const override;
    void update(float t) override;
};

// ---------------------------------------------------------------- moves

class MoveBy : public ActionInterval {
public:
    static MoveBy* create(float duration, const Vec2& delta);
    bool initWithDuration(float duration, const Vec2& delta);
    MoveBy* clone() const override;
    MoveBy* reverse() const override;
    void startWithTarget(Node* target) override;
    void update(float t) override;

protected:
    Vec2 _delta;
    Vec2 _startPosition;
    Vec2 _previousPosition;
};

class MoveTo : public ActionInterval {
public:
    static MoveTo* create(float duration, const Vec2& position);
    bool initWithDuration(float duration, const Vec2& position);
    MoveTo* clone() const override;
    void startWithTarget(Node* target) override;
    void update(float t) override;

protected:
    Vec2 _endPosition;
    Vec2 _startPosition;
};

// --------------------------------------------------------------- scales

class ScaleTo : public ActionInterval {
public:
    static ScaleTo* create(float duration, float scale);
    static ScaleTo* create(float duration, float scaleX, float scaleY);
    bool initWithDuration(float duration, float scaleX, float scaleY);
    ScaleTo* clone() const override;
    void startWithTarget(Node* target) override;
    void update(float t) override;

protected:
    float _endScaleX = 1.0f, _endScaleY = 1.0f;
    float _startScaleX = 1.0f, _startScaleY = 1.0f;
};

// Multiplies the scale: ends at exactly start * factor.
class ScaleBy : public ActionInterval {
public:
    static ScaleBy* create(float duration, float factor);
    static ScaleBy* create(float duration, float factorX, float factorY);
    bool initWithDuration(float duration, float factorX, float factorY);
    ScaleBy* clone() const override;
    ScaleBy* reverse() const override;
    void startWithTarget(Node* target) override;
    void update(float t) override;

protected:
    float _factorX = 1.0f, _factorY = 1.0f;
    float _startScaleX = 1.0f, _startScaleY = 1.0f;
};

// ------------------------------------------------------------ rotations

// Degrees, clockwise, the shortest way round; ends at exactly the angle given.
class RotateTo : public ActionInterval {
public:
    static RotateTo* create(float duration, float degrees);
    bool initWithDuration(float duration, float degrees);
    RotateTo* clone() const override;
    void startWithTarget(Node* target) override;
    void update(float t) override;

protected:
    float _endAngle = 0.0f;
    float _startAngle = 0.0f;
    float _turn = 0.0f;
};

class RotateBy : public ActionInterval {
public:
    static RotateBy* create(float duration, float degrees);
    bool initWithDuration(float duration, float degrees);
    RotateBy* clone() const override;
    RotateBy* reverse() const override;
    void startWithTarget(Node* target) override;
    void update(float t) override;

protected:
    float _angle = 0.0f;
    float _startAngle = 0.0f;
};

// ---------------------------------------------------------------- fades

class FadeTo : public ActionInterval {
public:
    static FadeTo* create(float duration, uint8_t opacity);
    bool initWithDuration(float duration, uint8_t opacity);
    FadeTo* clone() const override;
    void startWithTarget(Node* target) override;
    void update(float t) override;

protected:
    uint8_t _toOpacity = 255;
    uint8_t _fromOpacity = 255;
};

// A fade to 255 from whatever the opacity is when it starts.
class FadeIn : public FadeTo {
public:
    static FadeIn* create(float duration);
    FadeIn* clone() const override;
    FadeTo* reverse() const override;
};

// A fade to 0 from whatever the opacity is when it starts.
class FadeOut : public FadeTo {
public:
    static FadeOut* create(float duration);
    FadeOut* clone() const override;
    FadeTo* reverse() const override;
};

// ---------------------------------------------------------------- tints

class TintTo : public ActionInterval {
public:
    static TintTo* create(float duration, uint8_t red, uint8_t green, uint8_t blue);
    static TintTo* create(float duration, const Color3B& color);
    bool initWithDuration(float duration, const Color3B& color);
    TintTo* clone() const override;
    void startWithTarget(Node* target) override;
    void update(float t) override;

protected:
    Color3B _to;
    Color3B _from;
};

// Adds a signed change to each channel (clamped to 0..255).
class TintBy : public ActionInterval {
public:
    static TintBy* create(float duration, int16_t deltaRed, int16_t deltaGreen, int16_t deltaBlue);
    bool initWithDuration(float duration, int16_t deltaRed, int16_t deltaGreen, int16_t deltaBlue);
    TintBy* clone() const override;
    TintBy* reverse() const override;
    void startWithTarget(Node* target) override;
    void update(float t) override;

protected:
    int16_t _deltaR = 0, _deltaG = 0, _deltaB = 0;
    Color3B _from;
};

// ---------------------------------------------------------------- jumps

// Hops `jumps` times of `height` while moving by `delta`; stackable like MoveBy.
class JumpBy : public ActionInterval {
public:
    static JumpBy* create(float duration, const Vec2& delta, float height, int jumps);
    bool initWithDuration(float duration, const Vec2& delta, float height, int jumps);
    JumpBy* clone() const override;
    JumpBy* reverse() const override;
    void startWithTarget(Node* target) override;
    void update(float t) override;

protected:
    Vec2 _delta;
    float _height = 0.0f;
    int _jumps = 1;
    Vec2 _startPosition;
    Vec2 _previousPosition;
};

// Hops to a position; lands exactly on it.
class JumpTo : public JumpBy {
public:
    static JumpTo* create(float duration, const Vec2& position, float height, int jumps);
    bool initWithDuration(float duration, const Vec2& position, float height, int jumps);
    JumpTo* clone() const override;
    JumpTo* reverse() const override { return nullptr; }
    void startWithTarget(Node* target) override;
    void update(float t) override;

protected:
    Vec2 _endPosition;
};

// --------------------------------------------------------------- Bezier

// A cubic Bezier curve: from the start through two control points to the end.
struct BezierConfig {
    Vec2 controlPoint_1;
    Vec2 controlPoint_2;
    Vec2 endPosition;
};

// Points relative to the start; stackable like MoveBy.
class BezierBy : public ActionInterval {
public:
    static BezierBy* create(float duration, const BezierConfig& config);
    bool initWithDuration(float duration, const BezierConfig& config);
    BezierBy* clone() const override;
    BezierBy* reverse() const override;
    void startWithTarget(Node* target) override;
    void update(float t) override;

protected:
    BezierConfig _config;
    Vec2 _startPosition;
    Vec2 _previousPosition;
};

// Points in the parent's space; lands exactly on the end point.
class BezierTo : public ActionInterval {
public:
    static BezierTo* create(float duration, const BezierConfig& config);
    bool initWithDuration(float duration, const BezierConfig& config);
    BezierTo* clone() const override;
    void startWithTarget(Node* target) override;
    void update(float t) override;

protected:
    BezierConfig _toConfig;
    BezierConfig _relative;
    Vec2 _startPosition;
};

// --------------------------------------------------------------- blinks

// Hides and shows the target `blinks` times (each blink: hidden for the first
// half of its slice, shown for the second) and leaves it as visible as it was.
class Blink : public ActionInterval {
public:
    static Blink* create(float duration, int blinks);
    bool initWithDuration(float duration, int blinks);
    Blink* clone() const override;
    Blink* reverse() const override;
    void startWithTarget(Node* target) override;
    void update(float t) override;

protected:
    int _blinks = 1;
    bool _originalVisible = true;
};

// ------------------------------------------------------------ sequences

// Runs its actions one after another. Each member starts when the one before
// it has ended (the first when the sequence starts); several members may end
// in one frame, each landing on its end. Instant members (call-backs) run
// exactly once, when their time is reached.
class Sequence : public ActionInterval {
public:
    // Sequence::create(a, b, c) or Sequence::create(a, b, c, nullptr): the
    // list ends at the first null.
    template <class... Rest>
    static Sequence* create(FiniteTimeAction* first, Rest... rest) {
        FiniteTimeAction* list[] = {first, detail::toFiniteAction(rest)...};
        return createFromList(list, sizeof(list) / sizeof(list[0]));
    }
    static Sequence* create(const Vector<FiniteTimeAction*>& actions);
    static Sequence* create(std::initializer_list<FiniteTimeAction*> actions);
    static Sequence* createWithTwoActions(FiniteTimeAction* first, FiniteTimeAction* second);
    // Takes the actions up to the first null.
    static Sequence* createFromList(FiniteTimeAction* const* actions, size_t count);

    bool initWithActions(const Vector<FiniteTimeAction*>& actions);
    Sequence* clone() const override;
    Sequence* reverse() const override;
    void startWithTarget(Node* target) override;
    void stop() override;
    void step(float dt) override;
    void update(float t) override;

    const Vector<FiniteTimeAction*>& getActions() const { return _actions; }

protected:
    // initWithActions on the members already in _actions.
    bool initWithOwnActions();

    Vector<FiniteTimeAction*> _actions;
    std::vector<double> _ends;  // where each member ends, in seconds from the start
    double _total = 0.0;
    size_t _current = 0;
    bool _currentStarted = false;
    bool _inStep = false;
    unsigned int _run = 0;  // changes on every start and stop
};

// Runs its actions together; it ends when the longest has ended. Each member
// lands on its end once and is left alone afterwards.
class Spawn : public ActionInterval {
public:
    template <class... Rest>
    static Spawn* create(FiniteTimeAction* first, Rest... rest) {
        FiniteTimeAction* list[] = {first, detail::toFiniteAction(rest)...};
        return createFromList(list, sizeof(list) / sizeof(list[0]));
    }
    static Spawn* create(const Vector<FiniteTimeAction*>& actions);
    static Spawn* create(std::initializer_list<FiniteTimeAction*> actions);
    static Spawn* createWithTwoActions(FiniteTimeAction* first, FiniteTimeAction* second);
    static Spawn* createFromList(FiniteTimeAction* const* actions, size_t count);

    bool initWithActions(const Vector<FiniteTimeAction*>& actions);
    Spawn* clone() const override;
    Spawn* reverse() const override;
    void startWithTarget(Node* target) override;
    void stop() override;
    void step(float dt) override;
    void update(float t) override;

    const Vector<FiniteTimeAction*>& getActions() const { return _actions; }

protected:
    Vector<FiniteTimeAction*> _actions;
    std::vector<bool> _finished;
    double _total = 0.0;
    bool _inStep = false;
    bool _running = false;
    unsigned int _run = 0;
};

// ------------------------------------------------------------- repeats

// Runs an action `times` times; time left over at the end of one cycle goes to
// the next, so an instant action repeated n times runs n times at once.
class Repeat : public ActionInterval {
public:
    static Repeat* create(FiniteTimeAction* action, unsigned int times);
    bool initWithAction(FiniteTimeAction* action, unsigned int times);
    Repeat* clone() const override;
    Repeat* reverse() const override;
    void startWithTarget(Node* target) override;
    void stop() override;
    void step(float dt) override;
    void update(float t) override;

    FiniteTimeAction* getInnerAction() const { return _inner; }
    unsigned int getTimes() const { return _times; }
    ~Repeat() override;

protected:
    FiniteTimeAction* _inner = nullptr;
    unsigned int _times = 1;
    unsigned int _completed = 0;
    bool _innerStarted = false;
    bool _inStep = false;
    unsigned int _run = 0;
};

// Runs an action again and again; it never ends by itself. Time left over at
// the end of a cycle goes to the next. An action of no length runs once a frame.
class RepeatForever : public ActionInterval {
public:
    static RepeatForever* create(ActionInterval* action);
    bool initWithAction(ActionInterval* action);
    RepeatForever* clone() const override;
    RepeatForever* reverse() const override;
    void startWithTarget(Node* target) override;
    void stop() override;
    void step(float dt) override;
    bool isDone() const override { return false; }

    ActionInterval* getInnerAction() const { return _inner; }
    ~RepeatForever() override;

protected:
    ActionInterval* _inner = nullptr;
    bool _innerStarted = false;
    unsigned int _run = 0;
};

// Plays an action backwards in time (from its end state to its start state).
class ReverseTime : public ActionInterval {
public:
    static ReverseTime* create(FiniteTimeAction* action);
    bool initWithAction(FiniteTimeAction* action);
    ReverseTime* clone() const override;
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;
    ~ReverseTime() override;

protected:
    FiniteTimeAction* _inner = nullptr;
    bool _innerStarted = false;
};

}  // namespace engine
