#include "base/BackgroundTasks.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>

#include "base/Log.h"

namespace engine {
namespace {
std::mutex tasksMutex;
std::condition_variable tasksIdle;
int tasksRunning = 0;
// The same count, readable without the lock: an idle frame only reads it.
std::atomic<int> tasksRunningNow{0};

// The process's end waits here for work still running on a detached thread:
// that work's end() locks the mutex and signals the condition above, which
// must outlive it. Made after them, this is destroyed before them.
struct DrainAtExit {
    ~DrainAtExit();
} drainAtExit;
}  // namespace

DrainAtExit::~DrainAtExit() {
    // Under the lock, never by the lock-free count: the count drops to 0
    // before end() signals, and the signal must be over.
    std::unique_lock<std::mutex> lock(tasksMutex);
    if (!tasksIdle.wait_for(lock, std::chrono::seconds(5), [] { return tasksRunning == 0; }))
        ENGINE_LOG_WARN("background work still running at exit after 5 s");
}

void BackgroundTasks::begin() {
    std::lock_guard<std::mutex> lock(tasksMutex);
    ++tasksRunning;
    tasksRunningNow.store(tasksRunning, std::memory_order_release);
}

void BackgroundTasks::end() {
    std::lock_guard<std::mutex> lock(tasksMutex);
    if (tasksRunning > 0) --tasksRunning;
    tasksRunningNow.store(tasksRunning, std::memory_order_release);
    if (tasksRunning == 0) tasksIdle.notify_all();
}

int BackgroundTasks::running() {
    std::lock_guard<std::mutex> lock(tasksMutex);
    return tasksRunning;
}

bool BackgroundTasks::waitIdle(double timeoutSeconds) {
    if (tasksRunningNow.load(std::memory_order_acquire) == 0) return true;  // nothing to wait for: no lock, no clock
    std::unique_lock<std::mutex> lock(tasksMutex);
    bool idle =
        tasksIdle.wait_for(lock, std::chrono::duration<double>(timeoutSeconds), [] { return tasksRunning == 0; });
    if (!idle) ENGINE_LOG_WARN("background work still running after %.1f s; the frame goes on", timeoutSeconds);
    return idle;
}

}  // namespace engine
