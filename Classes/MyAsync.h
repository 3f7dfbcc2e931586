// The sound-preload worker: runs one task on a thread of its own and raises a
// completion flag when the task has returned. It is the only thread that the
// game itself starts; the boot loading screen hands it its preload task and
// polls the flag every frame before it leaves.
#pragma once

#include <atomic>
#include <functional>
#include <mutex>

class MyAsync {
public:
    // A new worker, idle (its flag raised). Never null.
    static MyAsync* create();

    // Copies the task, lowers the flag and runs the task on a new detached
    // thread; returns at once.
    void openOnceProcess(const std::function<void()>& task);
    // The thread's body: run the task under the mutex, then raise the flag.
    void processFunc();
    // True while no task runs. Acquire ordering: once true is seen, all that
    // the task did is visible.
    bool getIsProcessOver() const { return isProcessOver.load(std::memory_order_acquire); }

private:
    MyAsync() = default;
    bool init();

    std::atomic<bool> isProcessOver{true};
    std::mutex processMutex;
    std::function<void()> task;
};
