// Per-frame updates and timers, plus the queue of functions handed over from
// other threads. A target's updates and timers can be paused as a group.
#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

#include "base/Ref.h"

namespace engine {

class Scheduler {
public:
    Scheduler();
    ~Scheduler();

    // Steps every per-frame update (by priority, ties in arrival order), then
    // every timer (in the order they were scheduled). Entries added during the
    // tick first run in the next one.
    void tick(float dt, long frame);
    // The frame now running: what is scheduled from here on waits for the next.
    void beginFrame(long frame) { _frame = frame; }

    // A per-frame update for a target; `paused` applies only if the target has
    // no update yet. Scheduling it again only changes its priority.
    void scheduleUpdate(Ref* target, int priority, bool paused, std::function<void(float)> callback);
    void unscheduleUpdate(Ref* target);
    bool hasUpdate(Ref* target) const;

    // A timer under `key`: first fires `delay` (or, with no delay, one
    // `interval`) after now, then every `interval`, repeat + 1 times in all
    // (REPEAT_FOREVER never stops). Scheduling an existing key again only
    // renews its interval. `paused` applies only when the target has no timer
    // yet; otherwise the new timer shares the target's state.
    void schedule(std::function<void(float)> callback, Ref* target, const std::string& key, float interval,
                  unsigned int repeat, float delay, bool paused);
    void unschedule(const std::string& key, Ref* target);
    bool isScheduled(const std::string& key, const Ref* target) const;
    // Removes the target's timers and update.
    void unscheduleAllForTarget(Ref* target);
    void unscheduleAll();

    void pauseTarget(Ref* target);
    void resumeTarget(Ref* target);
    bool isTargetPaused(Ref* target) const;

    void setTimeScale(float scale) { _timeScale = scale; }
    float getTimeScale() const { return _timeScale; }

    // Thread-safe: runs `fn` on the engine thread at the start of the next
    // frame, oldest first, even while nodes are paused.
    void performFunctionInEngineThread(std::function<void()> fn);
    void runPendingFunctions();
    // Drops what is queued without running it (a reset: the targets are gone).
    void discardPendingFunctions();
    size_t pendingFunctionCount() const;

private:
    struct UpdateEntry {
        Ref* target;
        int priority;
        bool paused;
        bool removed;
        long sinceFrame;
        unsigned long order;
        std::shared_ptr<const std::function<void(float)>> callback;  // shared: see Timer
    };
    struct Timer {
        Ref* target;
        std::string key;
        // Shared, so that a firing holds it alive (against its own unschedule
        // or the list growing) without copying the function each time.
        std::shared_ptr<const std::function<void(float)>> callback;
        double interval;
        double delay;
        double elapsed;
        bool useDelay;
        unsigned int repeat;
        unsigned int timesExecuted;
        bool removed;
        long sinceFrame;
    };
    struct TimerTargetState {
        bool paused = false;
        int count = 0;
    };

    void removeTimerAt(size_t index);
    void retireUpdate(UpdateEntry& entry);
    // The target's update that is not retired, or null.
    UpdateEntry* liveUpdate(const Ref* target) const;
    void compact();

    std::vector<std::unique_ptr<UpdateEntry>> _updates;      // sorted by priority, then order
    std::unordered_map<const Ref*, UpdateEntry*> _updateOf;  // each target's live update
    std::vector<Timer> _timers;
    std::unordered_map<const Ref*, TimerTargetState> _timerTargets;
    unsigned long _updateOrder = 0;
    long _frame = 0;
    bool _ticking = false;
    float _timeScale = 1.0f;

    mutable std::mutex _functionsMutex;
    std::vector<std::function<void()>> _functions;
    std::atomic<bool> _hasFunctions{false};  // _functions is not empty
};

}  // namespace engine
