// The player of an armature's movements: which movement runs, where it is,
// how fast, and the movement and frame events it reports. It is stepped by
// its armature's per-frame update, so it follows the director's time scale
// and freezes when the armature node is paused.
//
// Timing: movements are measured in data frames (60 a second unless the
// export says otherwise). The first step after a play shows frame 0 and
// reports START; every later step advances by dt x frame rate x speed scale
// x the movement's own factor. A movement of N frames reaches its last frame
// (N - 1) N steps after the play: a once-movement then reports COMPLETE and
// stops there; a looping one reports LOOP_COMPLETE and starts over. A frame
// event fires in the step that first reaches its frame, with the frame it was
// authored on (origin) and the frame reached (current): they differ only when
// a fast speed skips frames.
#pragma once

#include <functional>
#include <string>
#include <unordered_set>
#include <vector>

#include "armature/ArmatureData.h"
#include "base/Ref.h"

namespace engine {

class Armature;
class Bone;

enum class MovementEventType { START, COMPLETE, LOOP_COMPLETE };

using MovementEventCallback = std::function<void(Armature*, MovementEventType, const std::string& movementID)>;
using FrameEventCallback =
    std::function<void(Bone*, const std::string& eventName, int originFrameIndex, int currentFrameIndex)>;

class ArmatureAnimation : public Ref {
public:
    explicit ArmatureAnimation(Armature* armature);
    ~ArmatureAnimation() override;

    // durationTo is the blend time into the movement (not modelled: the pose
    // switches at once). loop < 0 keeps the movement's own flag, 0 plays it
    // once, > 0 loops it. An unknown name or index logs and changes nothing.
    void play(const std::string& movementName, int durationTo = -1, int loop = -1);
    void playWithIndex(int movementIndex, int durationTo = -1, int loop = -1);
    // Plays the movements one after the other, each once; with loop the list
    // starts over after the last one.
    void playWithNames(const std::vector<std::string>& movementNames, int durationTo = -1, bool loop = true);
    void playWithIndexes(const std::vector<int>& movementIndexes, int durationTo = -1, bool loop = true);
    void gotoAndPlay(int frameIndex);
    void gotoAndPause(int frameIndex);
    void stop();
    void pause();
    void resume();

    void setSpeedScale(float speedScale);
    float getSpeedScale() const { return _speedScale; }

    // The movement last played ("" before any play); it stays after a
    // once-movement has completed.
    const std::string& getCurrentMovementID() const { return _movementName; }
    int getCurrentMovementIndex() const { return _movementIndex; }
    int getCurrentFrameIndex() const;
    int getMovementCount() const;
    const MovementData* getMovementData(int index) const;
    bool isPlaying() const { return _playing && !_paused; }
    bool isPause() const { return _paused; }
    bool isComplete() const { return _complete; }

    void setMovementEventCallFunc(MovementEventCallback callback) { _movementCallback = std::move(callback); }
    void setFrameEventCallFunc(FrameEventCallback callback) { _frameCallback = std::move(callback); }

    // The names of the movements played, oldest first (the last 256), for
    // tests and traces.
    const std::vector<std::string>& getPlayHistory() const { return _history; }

    // One step; called by the armature's per-frame update.
    void update(float dt);

private:
    friend class Armature;
    void startMovement(int index, int loopOverride);
    void detach() { _armature = nullptr; }
    // Each returns false when the step must stop: the armature went away or
    // left the scene, or the handler started another movement or paused.
    bool emitMovementEvent(MovementEventType type, const std::string& name, unsigned serial);
    bool fireFrameEvents(int upToFrame, int currentFrame, unsigned serial);
    bool stillCurrent(unsigned serial) const;
    bool advanceList(unsigned serial);
    void warnOnce(const std::string& key, const std::string& message);

    Armature* _armature;
    int _movementIndex = -1;
    std::string _movementName;
    bool _loop = false;
    bool _playing = false;
    bool _paused = false;
    bool _complete = false;
    bool _firstStep = false;
    double _frame = 0.0;
    int _lastFiredFrame = -1;
    float _speedScale = 1.0f;
    unsigned _serial = 0;

    std::vector<int> _list;
    size_t _listPosition = 0;
    bool _listLoop = false;

    MovementEventCallback _movementCallback;
    FrameEventCallback _frameCallback;
    std::vector<std::string> _history;
    std::unordered_set<std::string> _warned;
};

}  // namespace engine
