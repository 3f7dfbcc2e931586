// The frame of a won level's end: the level director saves the level's
// result and opens the victory screen, which reads its counts, and the battle
// scene gives way to it. Each iteration plays that one frame on a fresh
// level-1 battle over a store of its real size (the first-run rows, level 1
// not won before, so its stars, the unlock and the coins are all written).
// Reported with the frame's median and worst thread CPU and wall time: the
// database write transactions (commits), the syncs of both stores (fsync and
// fdatasync calls) and the preferences file writes (renames onto
// UserDefault.xml); and the same counts over the rest of the victory screen
// up to its settled buttons (the coin count; the level's three-star reward
// paid before, so that no popup waits for a press).
#include <benchmark/benchmark.h>
#include <dlfcn.h>
#include <sqlite3.h>
#include <time.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <vector>

#include "BattleBench.h"
#include "PX_uiLayer/SavedKeys.h"
#include "battle/levels/KolEnemyManager.h"
#include "menus/levelflow/NewShengLiLayer.h"

namespace {

int syncCalls = 0;
int preferenceWrites = 0;
int commits = 0;

template <class Function>
Function realFunction(const char* name) {
    return reinterpret_cast<Function>(dlsym(RTLD_NEXT, name));
}

int countCommit(void*) {
    ++commits;
    return 0;  // let it commit
}

double threadSeconds() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

void setStore(Global* global, const char* key, const char* value) {
    global->openToskSql();
    global->setDataValue(key, value);
    global->closeToskSql();
}

}  // namespace

// The syncs and renames of this program go through these counters (the save
// stores call the C library directly, the database from its shared library).
extern "C" int fsync(int fd) {
    static auto real = realFunction<int (*)(int)>("fsync");
    ++syncCalls;
    return real(fd);
}
extern "C" int fdatasync(int fd) {
    static auto real = realFunction<int (*)(int)>("fdatasync");
    ++syncCalls;
    return real(fd);
}
extern "C" int rename(const char* from, const char* to) {
    static auto real = realFunction<int (*)(const char*, const char*)>("rename");
    const size_t length = to ? std::strlen(to) : 0;
    const char* kPreferences = "UserDefault.xml";
    if (length >= std::strlen(kPreferences) && std::strcmp(to + length - std::strlen(kPreferences), kPreferences) == 0)
        ++preferenceWrites;
    return real(from, to);
}

namespace {

void BM_VictoryFrame(benchmark::State& state) {
    benchbattle::BenchBattle bench(1);
    SavedKeys::writeFirstRunDefaults();
    Global* global = Global::getInstance();
    std::vector<double> cpu, wall;
    int frameSyncs = 0, frameWrites = 0, frameCommits = 0;
    int laterSyncs = 0, laterWrites = 0, laterCommits = 0;
    for (auto _ : state) {
        state.PauseTiming();
        // Level 1 not won before, and a fresh battle of it at its end.
        setStore(global, SavedKeys::LevelUnlock, "1");
        setStore(global, SavedKeys::formatKey(SavedKeys::XingUnlock, 1).c_str(), "0");
        setStore(global, SavedKeys::formatKey(SavedKeys::Xing3Guan, 1).c_str(), "1");
        engine::Director::getInstance()->replaceScene(Vantor::KolGameScene::createScene());
        bench.backend.stepFrames(2);
        Vantor::KolGameScene* battle = benchbattle::BenchBattle::scene();
        if (!battle || !battle->enemyManager) {
            state.SkipWithError("the battle did not open");
            break;
        }
        stars_now = 1;
        global->openToskSql();
        sqlite3_commit_hook(global->db, countCommit, nullptr);
        global->closeToskSql();
        Vantor::KolEnemyManager* director = battle->enemyManager;
        engine::Director::getInstance()->runOnEngineThread([director] { director->showWinScene(); });
        syncCalls = preferenceWrites = commits = 0;
        state.ResumeTiming();

        const double start = threadSeconds();
        const auto wallStart = std::chrono::steady_clock::now();
        bench.backend.step();
        wall.push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count());
        cpu.push_back(threadSeconds() - start);

        state.PauseTiming();
        frameSyncs = syncCalls;
        frameWrites = preferenceWrites;
        frameCommits = commits;
        syncCalls = preferenceWrites = commits = 0;
        NewShengLiLayer* victory = global->newShengLiLayer;
        for (int frame = 0; frame < 600 && victory && !victory->inputEnabled; ++frame) bench.backend.step();
        bench.backend.stepFrames(120);  // the last icons land
        laterSyncs = syncCalls;
        laterWrites = preferenceWrites;
        laterCommits = commits;
        state.ResumeTiming();
    }
    global->openToskSql();
    sqlite3_commit_hook(global->db, nullptr, nullptr);
    global->closeToskSql();
    if (cpu.empty()) return;
    const double median = benchbattle::quantile(cpu, 0.5) * 1e6;
    const double worst = benchbattle::quantile(cpu, 1.0) * 1e6;
    const double wallMedian = benchbattle::quantile(wall, 0.5) * 1e6;
    const double wallWorst = benchbattle::quantile(wall, 1.0) * 1e6;
    state.counters["write_transactions"] = frameCommits;
    state.counters["syncs"] = frameSyncs;
    state.counters["preference_writes"] = frameWrites;
    state.counters["cpu_us_median"] = median;
    state.counters["cpu_us_max"] = worst;
    state.counters["wall_us_median"] = wallMedian;
    state.counters["later_write_transactions"] = laterCommits;
    state.counters["later_preference_writes"] = laterWrites;
    std::printf(
        "victory frame: %d write transactions, %d preference writes, %d syncs; CPU %.0f us median, %.0f us worst; "
        "wall %.0f us median, %.0f us worst (%zu frames); then up to the settled screen: %d write transactions, "
        "%d preference writes, %d syncs\n",
        frameCommits, frameWrites, frameSyncs, median, worst, wallMedian, wallWorst, cpu.size(), laterCommits,
        laterWrites, laterSyncs);
}
BENCHMARK(BM_VictoryFrame)->Iterations(200)->Unit(benchmark::kMicrosecond);

}  // namespace
