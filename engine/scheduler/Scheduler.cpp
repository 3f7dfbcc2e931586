/*
 * Keeps two lists of callbacks, per-frame updates and timers, and steps both from tick(); a
 * separate locked queue takes functions from other threads. Scheduling retains the target and
 * removal releases it. Removal marks an entry and drops its callback, while compact() erases
 * marked entries, and during a tick that waits until the end so that indexes and pointers in the
 * running loops stay valid. Each entry records the frame it was added in, and tick() passes over
 * entries whose frame is not older than its own. Apart from the function queue nothing here is
 * locked, so the rest belongs to one thread.
 */
#include "scheduler/Scheduler.h"

#include <algorithm>

#include "scene/Node.h"

namespace engine {
namespace {
// Accumulated frame times can fall just short of a limit through rounding; within this margin, in
// seconds, a timer fires now instead of a whole frame late.
constexpr double TIME_EPSILON = 1e-5;
}

Scheduler::Scheduler() = default;

Scheduler::~Scheduler() {
    unscheduleAll();
}

// ------------------------------------------------------------------ updates

void Scheduler::scheduleUpdate(Ref* target, int priority, bool paused, std::function<void(float)> callback) {
    auto before = [](const std::unique_ptr<UpdateEntry>& a, const std::unique_ptr<UpdateEntry>& b) {
        return a->priority != b->priority ? a->priority < b->priority : a->order < b->order;
    };
    // An existing update keeps its callback, pause state and arrival number. After a priority
    // change it is therefore placed among its new equals by when it was first scheduled.
    if (UpdateEntry* e = liveUpdate(target)) {
        if (e->priority != priority) {
            e->priority = priority;
            // Sorting moves the owning pointers and not the entries, so the raw pointers in
            // _updateOf and in a running tick's snapshot stay valid.
            std::stable_sort(_updates.begin(), _updates.end(), before);
        }
        return;
    }
    if (target) target->retain();
    // Stamped with the current frame: an update added in frame 7 is skipped by the tick of frame 7
    // and first runs in that of frame 8.
    auto entry = std::make_unique<UpdateEntry>(
        UpdateEntry{target, priority, paused, false, _frame, ++_updateOrder,
                    std::make_shared<const std::function<void(float)>>(std::move(callback))});
    _updateOf[target] = entry.get();
    auto pos = std::upper_bound(_updates.begin(), _updates.end(), entry, before);
    _updates.insert(pos, std::move(entry));
}

Scheduler::UpdateEntry* Scheduler::liveUpdate(const Ref* target) const {
    auto it = _updateOf.find(target);
    return it == _updateOf.end() ? nullptr : it->second;
}

void Scheduler::unscheduleUpdate(Ref* target) {
    if (UpdateEntry* e = liveUpdate(target)) retireUpdate(*e);
    if (!_ticking) compact();
}

// Leaves the entry in the list, marked and emptied, for compact() to erase. The map entry goes
// first and the mark is set before the release, because releasing may destroy the target, and code
// run by that must no longer find this update.
void Scheduler::retireUpdate(UpdateEntry& e) {
    _updateOf.erase(e.target);
    e.removed = true;
    e.callback = nullptr;
    if (e.target) e.target->release();
    e.target = nullptr;
}

bool Scheduler::hasUpdate(Ref* target) const {
    return liveUpdate(target) != nullptr;
}

// ------------------------------------------------------------------- timers

void Scheduler::schedule(std::function<void(float)> callback, Ref* target, const std::string& key, float interval,
                         unsigned int repeat, float delay, bool paused) {
    // For a live timer with this key, the callback, repeat, delay and paused arguments are
    // ignored, and the time already elapsed is kept.
    for (Timer& t : _timers) {
        if (!t.removed && t.target == target && t.key == key) {
            t.interval = interval;
            return;
        }
    }
    auto state = _timerTargets.find(target);
    if (state == _timerTargets.end()) {
        state = _timerTargets.emplace(target, TimerTargetState{}).first;
        state->second.paused = paused;
    }
    // Counts the target's live timers; each of them also holds its own retain on the target.
    state->second.count++;
    if (target) target->retain();
    Timer timer{target,       key,    std::make_shared<const std::function<void(float)>>(std::move(callback)),
                interval,     delay,  0.0,
                delay > 0.0f, repeat, 0,
                false,        _frame};
    _timers.push_back(std::move(timer));
}

void Scheduler::removeTimerAt(size_t index) {
    Timer& t = _timers[index];
    if (t.removed) return;
    t.removed = true;
    t.callback = nullptr;
    auto state = _timerTargets.find(t.target);
    // The pause state goes with the last live timer, so the next schedule() for this target takes
    // its `paused` argument again.
    if (state != _timerTargets.end() && --state->second.count <= 0) _timerTargets.erase(state);
    if (t.target) t.target->release();
    t.target = nullptr;
}

void Scheduler::unschedule(const std::string& key, Ref* target) {
    for (size_t i = 0; i < _timers.size(); ++i)
        if (!_timers[i].removed && _timers[i].target == target && _timers[i].key == key) removeTimerAt(i);
    if (!_ticking) compact();
}

bool Scheduler::isScheduled(const std::string& key, const Ref* target) const {
    for (const Timer& t : _timers)
        if (!t.removed && t.target == target && t.key == key) return true;
    return false;
}

void Scheduler::unscheduleAllForTarget(Ref* target) {
    if (!target) return;
    // Each removal below releases the target once, while its pointer is still needed for the later
    // comparisons and lookups.
    RefGuard guard(target);
    if (_timerTargets.count(target))
        for (size_t i = 0; i < _timers.size(); ++i)
            if (!_timers[i].removed && _timers[i].target == target) removeTimerAt(i);
    unscheduleUpdate(target);
    if (!_ticking) compact();
}

void Scheduler::unscheduleAll() {
    for (size_t i = 0; i < _timers.size(); ++i) removeTimerAt(i);
    for (auto& e : _updates)
        if (!e->removed) retireUpdate(*e);
    _timerTargets.clear();
    if (!_ticking) compact();
}

// ------------------------------------------------------------------- pausing

void Scheduler::pauseTarget(Ref* target) {
    // Timers and the update keep separate pause flags, and both are set. A target with neither is
    // not remembered as paused.
    auto state = _timerTargets.find(target);
    if (state != _timerTargets.end()) state->second.paused = true;
    if (UpdateEntry* e = liveUpdate(target)) e->paused = true;
}

void Scheduler::resumeTarget(Ref* target) {
    auto state = _timerTargets.find(target);
    if (state != _timerTargets.end()) state->second.paused = false;
    if (UpdateEntry* e = liveUpdate(target)) e->paused = false;
}

bool Scheduler::isTargetPaused(Ref* target) const {
    auto state = _timerTargets.find(target);
    // When the target has timers, their state is the answer and the update's flag is not
    // consulted.
    if (state != _timerTargets.end()) return state->second.paused;
    if (const UpdateEntry* e = liveUpdate(target)) return e->paused;
    return false;
}

// ---------------------------------------------------------------------- tick

void Scheduler::tick(float dt, long frame) {
    _frame = frame;
    _ticking = true;

    // Per-frame updates. Entries stay allocated until compact() after the
    // tick, so a snapshot of pointers survives additions and removals.
    std::vector<UpdateEntry*> updates;
    updates.reserve(_updates.size());
    for (const auto& e : _updates)
        if (!e->removed && e->sinceFrame < frame) updates.push_back(e.get());
    for (UpdateEntry* e : updates) {
        // Checked again here because a callback earlier in this pass may have removed or paused
        // this entry.
        if (e->removed || e->paused) continue;
        RefGuard guard(e->target);
        // This copy keeps the function alive if it unschedules itself, which clears the entry's
        // own pointer.
        std::shared_ptr<const std::function<void(float)>> callback = e->callback;
        (*callback)(dt);
    }

    // Timers, in the order they were scheduled. New timers are appended, so a
    // walk up to the current size skips them.
    size_t count = _timers.size();
    for (size_t i = 0; i < count; ++i) {
        if (_timers[i].removed || _timers[i].sinceFrame >= frame) continue;
        {
            auto state = _timerTargets.find(_timers[i].target);
            // A paused timer gains no elapsed time, so it resumes where it stopped.
            if (state != _timerTargets.end() && state->second.paused) continue;
        }
        Timer& t = _timers[i];
        t.elapsed += dt;
        bool fire = false;
        if (t.useDelay) {
            if (t.elapsed + TIME_EPSILON >= t.delay) {
                fire = true;
                t.useDelay = false;
                // The surplus counts towards the first interval. With a delay of 0.5 and steps of
                // 0.3, the timer fires at 0.6 and carries 0.1 over.
                t.elapsed -= t.delay;
            }
        } else if (t.elapsed + TIME_EPSILON >= t.interval) {
            fire = true;
            // At most one firing per tick, with the rest carried over: an interval of 1 and a step
            // of 2.5 fires once and leaves 1.5, so the next tick fires again. A zero interval
            // fires on every tick.
            t.elapsed = t.interval > 0.0 ? t.elapsed - t.interval : 0.0;
        }
        if (!fire) continue;
        // A firing let through by the epsilon leaves a tiny negative remainder.
        if (t.elapsed < 0.0) t.elapsed = 0.0;
        t.timesExecuted++;
        // With a repeat of 2, the third firing makes the count 3 > 2 and is the last.
        bool last = t.repeat != REPEAT_FOREVER && t.timesExecuted > t.repeat;
        // What the call needs is copied out of `t` first, because a callback that schedules a
        // timer can reallocate _timers and leave `t` dangling.
        Ref* target = t.target;
        RefGuard guard(target);
        std::shared_ptr<const std::function<void(float)>> callback = t.callback;
        float firedDt = static_cast<float>(t.interval > 0.0 ? t.interval : dt);
        // Removed before the call, so that the callback can schedule the same key again and get a
        // new timer.
        if (last) removeTimerAt(i);
        (*callback)(firedDt);
    }

    _ticking = false;
    compact();
}

void Scheduler::compact() {
    _timers.erase(std::remove_if(_timers.begin(), _timers.end(), [](const Timer& t) { return t.removed; }),
                  _timers.end());
    _updates.erase(std::remove_if(_updates.begin(), _updates.end(),
                                  [](const std::unique_ptr<UpdateEntry>& e) { return e->removed; }),
                   _updates.end());
}

// ------------------------------------------------------- engine-thread queue

void Scheduler::performFunctionInEngineThread(std::function<void()> fn) {
    std::lock_guard<std::mutex> lock(_functionsMutex);
    _functions.push_back(std::move(fn));
    _hasFunctions.store(true, std::memory_order_release);
}

void Scheduler::runPendingFunctions() {
    // Most frames have nothing handed over: no lock then.
    if (!_hasFunctions.load(std::memory_order_acquire)) return;
    std::vector<std::function<void()>> batch;
    {
        // The batch is taken under the lock but run outside it. A function may thus queue another
        // without deadlocking, and that one waits for the next run.
        std::lock_guard<std::mutex> lock(_functionsMutex);
        batch.swap(_functions);
        _hasFunctions.store(false, std::memory_order_relaxed);
    }
    for (auto& fn : batch) fn();
}

void Scheduler::discardPendingFunctions() {
    // Declared outside the locked scope, so the dropped functions and whatever they captured are
    // destroyed after the mutex is released.
    std::vector<std::function<void()>> dropped;
    {
        std::lock_guard<std::mutex> lock(_functionsMutex);
        dropped.swap(_functions);
        _hasFunctions.store(false, std::memory_order_relaxed);
    }
}

size_t Scheduler::pendingFunctionCount() const {
    std::lock_guard<std::mutex> lock(_functionsMutex);
    return _functions.size();
}

}  // namespace engine
