// The heap of a long session: 20 battle cycles (a level-1 battle played for
// ten seconds, then the title screen for half a second) in one director, as
// a player's session runs them, with the recorder kept as the app keeps it
// (nothing) and as tests keep it (its bounded default). The figure is the
// growth of the bytes in use from the end of the first cycle to the end of
// the 21st.
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <cstdio>

#include "BattleBench.h"
#include "menus/title/MainScene.h"

namespace {

size_t heapInUse() { return mallinfo2().uordblks; }

void battleCycle(benchbattle::BenchBattle& bench) {
    engine::Director::getInstance()->replaceScene(Vantor::KolGameScene::createScene());
    bench.backend.stepFrames(600);
    engine::Director::getInstance()->replaceScene(MainScene::createScene());
    bench.backend.stepFrames(30);
}

void BM_SessionHeapGrowthOver20BattleCycles(benchmark::State& state) {
    const size_t capacity = static_cast<size_t>(state.range(0));
    for (auto _ : state) {
        benchbattle::BenchBattle bench(1);
        engine::Recorder::instance().setCapacity(capacity);
        battleCycle(bench);  // the first one fills the caches
        const size_t before = heapInUse();
        for (int cycle = 0; cycle < 20; ++cycle) battleCycle(bench);
        const double growth = static_cast<double>(heapInUse()) - static_cast<double>(before);
        const size_t kept = engine::Recorder::instance().events().size();
        state.counters["heap_growth_bytes"] = growth;
        state.counters["recorded_events_kept"] = static_cast<double>(kept);
        std::printf("session heap: recorder capacity %zu: %+.0f bytes over 20 battle cycles, %zu events kept\n",
                    capacity, growth, kept);
        engine::Recorder::instance().setCapacity(engine::Recorder::kDefaultCapacity);
    }
}
BENCHMARK(BM_SessionHeapGrowthOver20BattleCycles)
    ->Arg(0)
    ->Arg(static_cast<int64_t>(engine::Recorder::kDefaultCapacity))
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

}  // namespace
