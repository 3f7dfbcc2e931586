// The busiest frame of the level harness: every level, 1 to 30 (the hammer
// levels 3, 10, 18, 25 and 28 included), is flown once by the harness's pilot
// (tests/support/LevelPilot.h) to find the frame with the most live enemies,
// bullets and props; each iteration then replays that
// level up to it (untimed) and times that one frame.
//
// The real-time ratio of every level: each level is flown by the same pilot
// from its opening until the battle has gone (won) or is lost, timing the
// game's step alone (the pilot's own walks are left out) in CPU time of the
// thread; the ratio is game seconds per CPU second, the median of three
// flights.
#include <benchmark/benchmark.h>
#include <time.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "BattleBench.h"
#include "LevelPilot.h"
#include "PX_uiLayer/CommonFile.h"
#include "assets/FileUtils.h"
#include "audio/AudioEngine.h"
#include "base/Random.h"
#include "battle/scene/BattleGlobals.h"
#include "battle/scene/KolGameScene.h"
#include "battle/scene/KolGameUiLayer.h"
#include "engine.h"
#include "menus/levelflow/NewShiBaiLayer.h"
#include "platform/headless/HeadlessBackend.h"
#include "storage/UserDefault.h"

namespace {

// A fresh engine running a battle of the level, with the same random draws
// every time.
void openLevel(engine::HeadlessBackend& backend, int level) {
    benchbattle::resetEngine();
    static const std::string dataDir = benchbattle::makeDataDir("tarvoquest-bench");
    engine::FileUtils::getInstance()->setWritablePath(dataDir);
    engine::setLogSink([](engine::LogLevel, const std::string&) {});
    engine::seedRandom(1);
    // The free gift pack would hold levels 1, 2 and 4 paused from their start.
    Global::getInstance()->freeGiftPacks = false;
    Game_GuanKa = level;
    RenWu_ID = 1;
    ChongWu_ID = 1;
    (void)backend;
    engine::Director::getInstance()->runWithScene(Vantor::KolGameScene::createScene());
}

// A lost level (a balloon level short of its balloons, say) keeps its battle
// under the defeat screen.
bool defeatShown() {
    Vantor::KolGameScene* battle = Vantor::KolGameScene::getInstance();
    if (!battle || !battle->uiLayer) return false;
    for (engine::Node* child : battle->uiLayer->getChildren())
        if (dynamic_cast<NewShiBaiLayer*>(child)) return true;
    return false;
}

// Flies the level for `frames` frames (all of it when negative: until the
// battle has gone or is lost); returns the pilot.
battletest::LevelPilot fly(engine::HeadlessBackend& backend, int level, long frames) {
    openLevel(backend, level);
    battletest::LevelPilot pilot;
    for (long i = 0; frames < 0 ? i < 20L * 60 * 60 : i < frames; ++i) {
        if (frames < 0 && (!Vantor::KolGameScene::getInstance() || defeatShown())) break;
        pilot.beforeFrame();
        backend.step();
    }
    return pilot;
}

struct Busiest {
    int level = 0;
    long frame = 0;
    int load = 0;
};

const Busiest& busiest(engine::HeadlessBackend& backend) {
    static Busiest found;
    if (found.level != 0) return found;
    for (int level = 1; level <= 30; ++level) {
        const battletest::LevelPilot pilot = fly(backend, level, -1);
        if (pilot.busiestLoad > found.load) found = Busiest{level, pilot.busiestFrame, pilot.busiestLoad};
    }
    return found;
}

void BM_LevelHarnessBusiestFrame(benchmark::State& state) {
    engine::HeadlessBackend backend;
    const Busiest& at = busiest(backend);
    int load = 0;
    for (auto _ : state) {
        state.PauseTiming();
        battletest::LevelPilot pilot = fly(backend, at.level, at.frame - 1);
        pilot.beforeFrame();
        Vantor::KolGameScene* battle = Vantor::KolGameScene::getInstance();
        load = battle ? battletest::battleLoad(*battle) : 0;
        state.ResumeTiming();
        backend.step();
    }
    state.counters["level"] = at.level;
    state.counters["frame"] = static_cast<double>(at.frame);
    state.counters["live"] = load;
    state.SetLabel("one frame, headless");
}
BENCHMARK(BM_LevelHarnessBusiestFrame)->Unit(benchmark::kMicrosecond)->Iterations(5);

double threadSeconds() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

struct Flight {
    long frames = 0;
    double stepSeconds = 0.0;
    double ratio() const { return stepSeconds > 0.0 ? frames / 60.0 / stepSeconds : 0.0; }
};

// One whole flight of the level, the game's step timed alone.
Flight timedFlight(engine::HeadlessBackend& backend, int level) {
    openLevel(backend, level);
    battletest::LevelPilot pilot;
    Flight flight;
    for (long i = 0; i < 20L * 60 * 60; ++i) {
        if (!Vantor::KolGameScene::getInstance() || defeatShown()) break;
        pilot.beforeFrame();
        const double start = threadSeconds();
        backend.step();
        flight.stepSeconds += threadSeconds() - start;
        ++flight.frames;
    }
    return flight;
}

void BM_LevelRealTimeRatio(benchmark::State& state) {
    const int level = static_cast<int>(state.range(0));
    engine::HeadlessBackend backend;
    std::vector<double> ratios;
    long frames = 0;
    for (auto _ : state) {
        for (int run = 0; run < 3; ++run) {
            const Flight flight = timedFlight(backend, level);
            frames = flight.frames;
            ratios.push_back(flight.ratio());
        }
    }
    std::sort(ratios.begin(), ratios.end());
    const double median = ratios.empty() ? 0.0 : ratios[ratios.size() / 2];
    state.counters["game_seconds"] = frames / 60.0;
    state.counters["ratio"] = median;
    std::printf("level %2d: %6.1f game seconds, %5.0fx real time (median of %zu, step alone, thread CPU)\n", level,
                frames / 60.0, median, ratios.size());
    engine::Director::reset();
}
BENCHMARK(BM_LevelRealTimeRatio)->DenseRange(1, 30)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
