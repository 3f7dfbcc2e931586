// The movement player. Handlers run in the middle of a step and may start
// another movement, pause, replace themselves or remove the armature; the
// step keeps the armature and itself alive while it calls out and stops as
// soon as a handler has changed what is playing.
#include "armature/ArmatureAnimation.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "armature/Armature.h"
#include "armature/Bone.h"
#include "base/Log.h"

namespace engine {
namespace {

constexpr size_t kHistoryLimit = 256;
// A step never runs more loop passes than this; a huge speed wraps instead.
constexpr int kMaxPassesPerStep = 64;
// Frame positions are sums of float steps; this keeps 60 steps of 1/60 s at
// 60 fps on frame 60 rather than 59.9999.
constexpr double kFrameEpsilon = 1e-4;

}  // namespace

ArmatureAnimation::ArmatureAnimation(Armature* armature) : _armature(armature) {}

ArmatureAnimation::~ArmatureAnimation() = default;

int ArmatureAnimation::getMovementCount() const {
    if (!_armature || !_armature->getArmatureData()) return 0;
    return static_cast<int>(_armature->getArmatureData()->movements.size());
}

const MovementData* ArmatureAnimation::getMovementData(int index) const {
    if (!_armature || !_armature->getArmatureData()) return nullptr;
    const auto& movements = _armature->getArmatureData()->movements;
    if (index < 0 || index >= static_cast<int>(movements.size())) return nullptr;
    return &movements[static_cast<size_t>(index)];
}

int ArmatureAnimation::getCurrentFrameIndex() const {
    const MovementData* movement = getMovementData(_movementIndex);
    if (!movement) return 0;
    // Clamped to the movement's frames: with a duration of 10, position 12.3 shows frame 9, and a
    // slightly negative one, as left after a loop, shows 0.
    int last = std::max(1, movement->duration) - 1;
    int shown = static_cast<int>(std::floor(_frame + kFrameEpsilon));
    return std::min(std::max(shown, 0), last);
}

void ArmatureAnimation::warnOnce(const std::string& key, const std::string& message) {
    if (_warned.insert(key).second) ENGINE_LOG_WARN("%s", message.c_str());
}

void ArmatureAnimation::play(const std::string& movementName, int durationTo, int loop) {
    (void)durationTo;
    if (!_armature) return;
    int index = _armature->getArmatureData() ? _armature->getArmatureData()->movementIndex(movementName) : -1;
    if (index < 0) {
        warnOnce("name:" + movementName, "armature \"" + _armature->getArmatureName() + "\" has no movement \"" +
                                             movementName + "\"; the play is ignored");
        return;
    }
    // Cleared only once the name is known to be good, so an ignored play leaves the running
    // movement and its list alone.
    _list.clear();
    startMovement(index, loop);
}

void ArmatureAnimation::playWithIndex(int movementIndex, int durationTo, int loop) {
    (void)durationTo;
    if (!_armature) return;
    if (!getMovementData(movementIndex)) {
        warnOnce("index:" + std::to_string(movementIndex),
                 "armature \"" + _armature->getArmatureName() + "\" has no movement of index " +
                     std::to_string(movementIndex) + " (it has " + std::to_string(getMovementCount()) +
                     "); the play is ignored");
        return;
    }
    _list.clear();
    startMovement(movementIndex, loop);
}

void ArmatureAnimation::playWithNames(const std::vector<std::string>& movementNames, int durationTo, bool loop) {
    std::vector<int> indexes;
    for (const std::string& name : movementNames) {
        int index = _armature && _armature->getArmatureData() ? _armature->getArmatureData()->movementIndex(name) : -1;
        if (index < 0) {
            warnOnce("name:" + name, "armature has no movement \"" + name + "\"; it is left out of the list");
            continue;
        }
        indexes.push_back(index);
    }
    playWithIndexes(indexes, durationTo, loop);
}

void ArmatureAnimation::playWithIndexes(const std::vector<int>& movementIndexes, int durationTo, bool loop) {
    (void)durationTo;
    std::vector<int> valid;
    for (int index : movementIndexes)
        if (getMovementData(index)) valid.push_back(index);
    if (valid.empty()) {
        warnOnce("list", "armature movement list has no playable movement; the play is ignored");
        return;
    }
    _list = valid;
    _listPosition = 0;
    _listLoop = loop;
    // Loop 0 overrides the movement's own loop flag: an entry that looped would never complete,
    // and the list moves on only at completion.
    startMovement(_list[0], 0);
}

// A negative override takes the movement's own loop flag, 0 plays once and a positive value loops.
// The new serial tells a step in progress that its movement was replaced. START is not sent here
// but by the next update, through _firstStep.
void ArmatureAnimation::startMovement(int index, int loopOverride) {
    const MovementData* movement = getMovementData(index);
    if (!movement) return;
    ++_serial;
    _movementIndex = index;
    _movementName = movement->name;
    _loop = loopOverride < 0 ? movement->loop : loopOverride > 0;
    _playing = true;
    _paused = false;
    _complete = false;
    _firstStep = true;
    _frame = 0.0;
    // Below frame 0, so that an event on frame 0 still fires.
    _lastFiredFrame = -1;
    if (_history.size() >= kHistoryLimit) _history.erase(_history.begin());
    _history.push_back(_movementName);
}

void ArmatureAnimation::gotoAndPlay(int frameIndex) {
    const MovementData* movement = getMovementData(_movementIndex);
    if (!movement) return;
    int last = std::max(1, movement->duration) - 1;
    int frame = std::min(std::max(frameIndex, 0), last);
    ++_serial;
    _frame = frame;
    // Going to frame 4 sets this to 3, so events on frame 4 can still fire on the next step while
    // earlier ones stay silent.
    _lastFiredFrame = frame - 1;
    _playing = true;
    _paused = false;
    _complete = false;
    _firstStep = false;
}

void ArmatureAnimation::gotoAndPause(int frameIndex) {
    gotoAndPlay(frameIndex);
    _paused = true;
}

void ArmatureAnimation::stop() {
    // Ends a step in progress if a handler calls this; resume() alone does not restart play, as
    // _playing is off.
    ++_serial;
    _playing = false;
    _list.clear();
}

void ArmatureAnimation::pause() {
    _paused = true;
}

void ArmatureAnimation::resume() {
    _paused = false;
}

void ArmatureAnimation::setSpeedScale(float speedScale) {
    // Zero is allowed and holds the frame still, while negative, infinite and NaN values become 1.
    if (!std::isfinite(speedScale) || speedScale < 0.0f) {
        ENGINE_LOG_WARN("armature speed scale %g is out of range; 1.0 is used", static_cast<double>(speedScale));
        speedScale = 1.0f;
    }
    _speedScale = speedScale;
}

// Asked after each handler: false once the armature is no longer running, another play, jump or
// stop has raised the serial, or the player is paused. The step then returns without touching the
// new state.
bool ArmatureAnimation::stillCurrent(unsigned serial) const {
    return _armature && _armature->isRunning() && serial == _serial && !_paused;
}

bool ArmatureAnimation::emitMovementEvent(MovementEventType type, const std::string& name, unsigned serial) {
    // A copy: the handler may replace itself while it runs.
    MovementEventCallback callback = _movementCallback;
    if (callback) {
        std::string movementName = name;
        callback(_armature, type, movementName);
    }
    return stillCurrent(serial);
}

// Relies on events sorted by frame, since the first one past upToFrame ends the search.
bool ArmatureAnimation::fireFrameEvents(int upToFrame, int currentFrame, unsigned serial) {
    const MovementData* movement = getMovementData(_movementIndex);
    if (!movement) return false;
    for (const FrameEventData& event : movement->events) {
        if (event.frame <= _lastFiredFrame) continue;
        if (event.frame > upToFrame) break;
        // Written before the callback, so a handler's gotoAndPlay can set its own value and have
        // it kept.
        _lastFiredFrame = event.frame;
        FrameEventCallback callback = _frameCallback;
        if (!callback) continue;
        Bone* bone = _armature->getBone(event.bone);
        RefGuard keepBone(bone);
        std::string eventName = event.name;
        callback(bone, eventName, event.frame, currentFrame);
        if (!stillCurrent(serial)) return false;
    }
    // Moves the mark past frames without events too. At the end of a pass upToFrame is INT_MAX,
    // which also lets events beyond the last frame fire, and the min keeps the mark from jumping
    // that far.
    _lastFiredFrame = std::max(_lastFiredFrame, std::min(upToFrame, currentFrame));
    return true;
}

// Moves to the list's next entry: after the last of three comes position 0 if the list loops,
// otherwise the list is cleared and play stays ended.
bool ArmatureAnimation::advanceList(unsigned serial) {
    if (_list.empty() || serial != _serial) return false;
    ++_listPosition;
    if (_listPosition >= _list.size()) {
        if (!_listLoop) {
            _list.clear();
            return false;
        }
        _listPosition = 0;
    }
    std::vector<int> list = _list;
    size_t position = _listPosition;
    bool listLoop = _listLoop;
    startMovement(list[position], 0);
    _list = list;
    _listPosition = position;
    _listLoop = listLoop;
    return true;
}

void ArmatureAnimation::update(float dt) {
    if (!_armature || !_playing || _paused) return;
    const MovementData* movement = getMovementData(_movementIndex);
    if (!movement) return;
    RefGuard keepArmature(_armature);
    RefGuard keepSelf(this);
    const unsigned serial = _serial;
    // Copies: a handler that plays another movement must not change what
    // this step is working through.
    const int duration = std::max(1, movement->duration);
    const int last = duration - 1;
    // Taken before any handler of this step runs, and only when an event of
    // this step will name it (most steps only move the frame on).
    std::string name;

    // The first step sends START and adds no time, then falls through to the loop below so that
    // frame 0 events can fire.
    if (_firstStep) {
        _firstStep = false;
        name = _movementName;
        if (!emitMovementEvent(MovementEventType::START, name, serial)) return;
    } else {
        // Frames per second: 30 from the data at speed 2 and scale 0.5 stays 30, so 0.1 s moves on
        // by 3 frames.
        double rate = static_cast<double>(_armature->getArmatureData()->frameRate) * _speedScale * movement->scale;
        if (dt > 0.0f && rate > 0.0) _frame += static_cast<double>(dt) * rate;
        if (static_cast<int>(std::floor(_frame + kFrameEpsilon)) >= last) name = _movementName;
    }

    // One pass per loop reached. With duration 10 and position 23, two LOOP_COMPLETE events bring
    // it to 13 and then 3, and the third pass fires events up to frame 3 and returns.
    for (int pass = 0;; ++pass) {
        int shown = static_cast<int>(std::floor(_frame + kFrameEpsilon));
        if (shown < last) {
            if (shown >= 0) fireFrameEvents(shown, shown, serial);
            return;
        }
        // The pass has reached its last frame: events up to the end, then the
        // end of the movement or of one loop.
        if (!fireFrameEvents(INT_MAX, last, serial)) return;
        if (!_loop) {
            _frame = last;
            // State is settled before COMPLETE goes out, so a handler can start another movement;
            // the list advances only if the handler left the player as it was.
            _playing = false;
            _complete = true;
            if (!emitMovementEvent(MovementEventType::COMPLETE, name, serial)) return;
            advanceList(serial);
            return;
        }
        if (!emitMovementEvent(MovementEventType::LOOP_COMPLETE, name, serial)) return;
        _frame -= duration;
        _lastFiredFrame = -1;
        // Past the limit the remaining whole loops are dropped with no event for them: 353 at
        // duration 10 becomes 3.
        if (pass >= kMaxPassesPerStep) _frame = std::fmod(std::max(_frame, 0.0), static_cast<double>(duration));
        // A loop ends on reaching its last frame, not after it: 9.4 at duration 10 leaves -0.6,
        // and the next steps use up that remainder before frame 0 events fire.
        if (_frame < 0.0) return;
    }
}

}  // namespace engine
