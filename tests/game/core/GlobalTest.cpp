// The process-wide Global: the screen registry's rules and the worker.
#include <atomic>
#include <thread>

#include "CoreTestSupport.h"
#include "MyAsync.h"

namespace {

using coretest::CoreTest;

class GlobalTest : public CoreTest {};

// A stand-in screen that keeps itself in a registry slot as the real screens do.
struct Screen {
    explicit Screen(Screen*& slot) : slot(slot) { Global::registerScreen(slot, this); }
    ~Screen() { Global::unregisterScreen(slot, this); }
    Screen*& slot;
};

TEST_F(GlobalTest, RegistrySlotHoldsTheNewestLiveScreen) {
    Screen* slot = nullptr;
    {
        Screen only(slot);
        EXPECT_EQ(slot, &only);
    }
    EXPECT_EQ(slot, nullptr);  // destroyed: cleared

    auto* older = new Screen(slot);
    auto* newer = new Screen(slot);
    EXPECT_EQ(slot, newer);
    delete older;  // the older one leaves the newer in place
    EXPECT_EQ(slot, newer);
    delete newer;
    EXPECT_EQ(slot, nullptr);
}

TEST_F(GlobalTest, WorkerRunsItsTaskAndRaisesTheFlag) {
    MyAsync* worker = MyAsync::create();
    ASSERT_NE(worker, nullptr);
    EXPECT_TRUE(worker->getIsProcessOver());
    std::atomic<bool> release{false};
    int result = 0;
    worker->openOnceProcess([&] {
        while (!release.load()) std::this_thread::yield();
        result = 42;
    });
    EXPECT_FALSE(worker->getIsProcessOver());
    release = true;
    for (int i = 0; i < 2000000 && !worker->getIsProcessOver(); ++i) std::this_thread::yield();
    ASSERT_TRUE(worker->getIsProcessOver());
    EXPECT_EQ(result, 42);  // visible once the flag is seen
    delete worker;
}

}  // namespace
