// The director's frame with the busiest wave formation on screen: the ring
// of 18 creatures round a bomb (formation 112, 19 collectables) in a combo
// level with the countdown running too, so every per-frame schedule of the
// director runs (driver, combo watch, hundredths, the one-second tick). The
// hero holds its fire, so the ring is never broken up; a ring that has left
// is spawned again outside the timed frames. The same battle without a
// formation gives the frame's cost without it.
#include <benchmark/benchmark.h>

#include <algorithm>

#include "BattleBench.h"
#include "armature/Armature.h"
#include "battle/levels/KolEnemyManager.h"
#include "battle/scene/KolPlayerLayer.h"

namespace {

constexpr int kComboLevel = 7;

// The combo level's battle past its fight start, its script held so that the
// benchmark alone decides what is on screen.
Vantor::KolEnemyManager* openDirector(benchbattle::BenchBattle& bench) {
    Vantor::KolGameScene* battle = bench.scene();
    if (!battle || !battle->enemyManager) return nullptr;
    // The hero's fly-in and the goal panel, until the fight starts.
    for (int frame = 0; frame < 900 && !btnDown; ++frame) bench.backend.step();
    if (!btnDown) return nullptr;
    Vantor::KolEnemyManager* director = battle->enemyManager;
    director->scriptStep = -1;  // the level's own script does nothing from now on
    director->setPlayerFire(false);
    // The hero parked out of every enemy's way, so the battle is never lost.
    Vantor::KolPlayerLayer* hero = battle->playerLayer;
    hero->heroArmature->stopAllActions();
    hero->heroArmature->setPosition(engine::Vec2(240.0f, -2000.0f));
    hero->heroPosition = engine::Vec2(240.0f, -2000.0f);
    director->initJiShiQi(60000);
    return director;
}

void BM_DirectorFrameFormation112(benchmark::State& state) {
    benchbattle::BenchBattle bench(kComboLevel);
    Vantor::KolEnemyManager* director = openDirector(bench);
    if (!director) {
        state.SkipWithError("the battle did not open");
        return;
    }
    director->createGroup(112, false, false);
    bench.backend.stepFrames(60);  // the ring flies into view
    size_t most = 0;
    const int firstFrame = director->scriptFrame;
    for (auto _ : state) {
        bench.backend.step();
        most = std::max(most, director->enemies.size());
        if (director->enemies.empty()) {
            state.PauseTiming();
            director->createGroup(112, false, false);
            state.ResumeTiming();
        }
    }
    state.counters["enemies"] = static_cast<double>(most);
    state.counters["driverFrames"] = static_cast<double>(director->scriptFrame - firstFrame);
    state.SetLabel("one battle frame, headless");
}
BENCHMARK(BM_DirectorFrameFormation112)->Unit(benchmark::kMicrosecond);

void BM_DirectorFrameNoFormation(benchmark::State& state) {
    benchbattle::BenchBattle bench(kComboLevel);
    Vantor::KolEnemyManager* director = openDirector(bench);
    if (!director) {
        state.SkipWithError("the battle did not open");
        return;
    }
    bench.backend.stepFrames(60);
    for (auto _ : state) bench.backend.step();
    state.counters["enemies"] = static_cast<double>(director->enemies.size());
    state.SetLabel("one battle frame, headless");
}
BENCHMARK(BM_DirectorFrameNoFormation)->Unit(benchmark::kMicrosecond);

}  // namespace
