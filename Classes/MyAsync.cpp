#include "MyAsync.h"

#include <new>
#include <thread>

#include "base/BackgroundTasks.h"
#include "base/Log.h"

MyAsync* MyAsync::create() {
    MyAsync* worker = new (std::nothrow) MyAsync();
    if (worker && worker->init()) return worker;
    delete worker;
    return nullptr;
}

bool MyAsync::init() {
    isProcessOver.store(true, std::memory_order_release);
    return true;
}

void MyAsync::openOnceProcess(const std::function<void()>& newTask) {
    {
        // A task still running keeps the mutex; wait for it rather than
        // replace the task under its feet.
        std::lock_guard<std::mutex> lock(processMutex);
        task = newTask;
    }
    isProcessOver.store(false, std::memory_order_release);
    engine::BackgroundTasks::begin();
    std::thread(&MyAsync::processFunc, this).detach();
}

void MyAsync::processFunc() {
    {
        std::lock_guard<std::mutex> lock(processMutex);
        if (task) task();
    }
    // The flag is the thread's last touch of the worker: once it is seen
    // raised, the task is done and the mutex is free.
    isProcessOver.store(true, std::memory_order_release);
    engine::BackgroundTasks::end();
}
