// The cost of an idle frame: a headless frame of a scene with nothing to do,
// no work handed over from other threads and no background task running,
// the way most title-menu frames are. What the engine spends here every
// frame of every screen is pure overhead.
//
// The menu screens' idle frames: the title, the level select, hero select and
// the pet screen on a store past the tutorial, opened, settled for two
// seconds and then left alone. Their per-frame work reads the save store
// (badges, prices, unlock states), so these frames show what a store read
// costs. Each frame is timed alone in the thread's CPU time; the figures are
// its median and 99th percentile. Target: a median of at most 10 µs.
#include <benchmark/benchmark.h>
#include <time.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "BattleBench.h"
#include "PX_uiLayer/CommonFile.h"
#include "PX_uiLayer/SavedKeys.h"
#include "assets/FileUtils.h"
#include "audio/AudioEngine.h"
#include "base/Clock.h"
#include "engine.h"
#include "menus/levelflow/XuanGuanLayer.h"
#include "menus/progression/ChongWuLayer.h"
#include "menus/title/MainScene.h"
#include "menus/title/XuanMurraLayer.h"
#include "platform/headless/HeadlessBackend.h"
#include "storage/UserDefault.h"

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

double threadSeconds() {
    timespec now;
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

// One menu screen opened headless on a temporary data folder whose store is
// past the tutorial; everything is put back when it goes.
class MenuScreenBench {
public:
    explicit MenuScreenBench(const std::function<engine::Scene*()>& make) {
        _dataDir = benchbattle::freshEngine("tarvoquest-menu-bench");
        engine::Clock::setLocal(2026, 3, 10, 12, 0, 0);

        SavedKeys::writeFirstRunDefaults();
        Global* global = Global::getInstance();
        global->bannerAdsEnabled = false;
        global->toyClaimShown = false;
        global->openToskSql();
        global->setDataValue(SavedKeys::GameZhiYin, "17");
        global->setDataValue(SavedKeys::LevelUnlock, "5");
        global->setDataValue(SavedKeys::Game_HongBaoNum, "4");
        global->setDataValue(SavedKeys::Game_YaoShi, "2");
        global->closeToskSql();
        engine::UserDefault::getInstance()->setIntegerForKey(SavedKeys::Game_JinBiNum, 5000);

        engine::Director::getInstance()->runWithScene(make());
        backend.stepSeconds(2.0);
    }
    ~MenuScreenBench() {
        engine::Director::reset();
        Global::getInstance()->releaseToskConnection();
        benchbattle::putBack(_dataDir);
    }
    MenuScreenBench(const MenuScreenBench&) = delete;
    MenuScreenBench& operator=(const MenuScreenBench&) = delete;

    void run(benchmark::State& state, const char* label) {
        std::vector<double> frames;
        frames.reserve(4096);
        for (auto _ : state) {
            const double start = threadSeconds();
            backend.step();
            const double seconds = threadSeconds() - start;
            state.SetIterationTime(seconds);
            frames.push_back(seconds);
        }
        state.counters["p50_us"] = benchbattle::quantile(frames, 0.50) * 1e6;
        state.counters["p99_us"] = benchbattle::quantile(frames, 0.99) * 1e6;
        state.SetLabel(label);
    }

    engine::HeadlessBackend backend;

private:
    std::string _dataDir;
};

void BM_IdleFrameTitle(benchmark::State& state) {
    MenuScreenBench bench([] { return MainScene::createScene(); });
    bench.run(state, "title, settled, headless");
}
BENCHMARK(BM_IdleFrameTitle)->Iterations(3000)->UseManualTime()->Unit(benchmark::kMicrosecond);

void BM_IdleFrameLevelSelect(benchmark::State& state) {
    MenuScreenBench bench([] { return XuanGuanLayer::createScene(); });
    bench.run(state, "level select, settled, headless");
}
BENCHMARK(BM_IdleFrameLevelSelect)->Iterations(3000)->UseManualTime()->Unit(benchmark::kMicrosecond);

void BM_IdleFrameHeroSelect(benchmark::State& state) {
    MenuScreenBench bench([] { return XuanMurraLayer::createScene(); });
    bench.run(state, "hero select, settled, headless");
}
BENCHMARK(BM_IdleFrameHeroSelect)->Iterations(3000)->UseManualTime()->Unit(benchmark::kMicrosecond);

void BM_IdleFramePetScreen(benchmark::State& state) {
    MenuScreenBench bench([] { return ChongWuLayer::createScene(); });
    bench.run(state, "pet screen, settled, headless");
}
BENCHMARK(BM_IdleFramePetScreen)->Iterations(3000)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace
