// The cost of an idle frame: a headless frame of a scene with nothing to do,
// no work handed over from other threads and no background task running,
// the way most title-menu frames are. What the engine spends here every
// frame of every screen is pure overhead.
#include <benchmark/benchmark.h>

#include "engine.h"
#include "platform/headless/HeadlessBackend.h"

namespace {

void BM_IdleHeadlessFrame(benchmark::State& state) {
    engine::Director::reset();
    engine::Director::getInstance()->runWithScene(engine::Scene::create());
    engine::HeadlessBackend backend;
    backend.stepFrames(2);
    for (auto _ : state) backend.step();
    engine::Director::reset();
    state.SetLabel("empty scene, headless");
}
BENCHMARK(BM_IdleHeadlessFrame)->Unit(benchmark::kNanosecond);

}  // namespace
