// The heap of a long session: 100 cycles of the road a player takes, in one
// director, with the recorder and the desktop host's call list kept as the
// app keeps them (nothing):
// the level select, level 1's pre-battle popup and its start, the loading
// screen, the battle (flown by the level harness's pilot,
// tests/support/LevelPilot.h) to its victory screen, and that screen's button
// back to the level select. Run once with single taps and once with every tap
// that changes the screen given three times in one frame (a double tap, two
// fingers).
//
// The figure is the bytes in use (mallinfo2) at the end of each cycle. The
// first 20 cycles are the warm-up (caches, the store's pages, the allocator's
// own lists); over cycles 21 to 100 the benchmark prints the least-squares
// slope in bytes per cycle and the band the figures move in. Growth is judged
// to be none when the slope times the 80 cycles stays inside that band (the
// heap only wanders within the allocator's noise) and the last cycle ends no
// higher than the band's top.
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "BattleBench.h"
#include "LevelPilot.h"
#include "PX_uiLayer/CommonFile.h"
#include "PX_uiLayer/SavedKeys.h"
#include "assets/FileUtils.h"
#include "audio/AudioEngine.h"
#include "battle/scene/BattleGlobals.h"
#include "battle/scene/KolGameScene.h"
#include "engine.h"
#include "host/DesktopHost.h"
#include "menus/levelflow/NewShengLiLayer.h"
#include "menus/levelflow/XuanGuanLayer.h"
#include "platform/headless/HeadlessBackend.h"
#include "storage/UserDefault.h"

namespace {

size_t heapInUse() {
    return mallinfo2().uordblks;
}

const engine::Vec2 kLevelOne(241, 196);    // the level select's level 1: its pre-battle popup
const engine::Vec2 kStart(344, 193);       // the popup's start
const engine::Vec2 kCollect(240, 190);     // the first three-star reward's collect
const engine::Vec2 kLevelSelect(377, 53);  // the victory screen's way back

std::string sceneName() {
    engine::Scene* scene = engine::Director::getInstance()->getRunningScene();
    if (!scene || scene->getChildren().empty()) return "";
    return engine::classNameOf(scene->getChildren().at(0));
}

class Session {
public:
    explicit Session(int tapsPerChange) : _taps(tapsPerChange) {
        _dataDir = benchbattle::freshEngine("tarvoquest-bench");
        engine::Recorder::instance().setCapacity(0);
        engine::DesktopHost::instance().setKeepCalls(false);
        engine::seedRandom(7);
        Global* global = Global::getInstance();
        global->bannerAdsEnabled = false;
        global->freeGiftPacks = false;
        // Past the tutorial, as a player's folder is.
        writeStore(SavedKeys::GameZhiYin, "17");
        writeStore(SavedKeys::LevelUnlock, "1");
        engine::Director::getInstance()->runWithScene(XuanGuanLayer::createScene());
        backend.stepSeconds(0.5);
    }
    ~Session() {
        benchbattle::putBack(_dataDir);
        engine::Recorder::instance().setCapacity(engine::Recorder::kDefaultCapacity);
        engine::DesktopHost::instance().reset();
    }
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    // One cycle from the level select back to it; false when the road broke.
    bool cycle() {
        if (sceneName() != "XuanGuanLayer") return fail("not on the level select");
        writeStore(SavedKeys::GameTiLi, "60");  // a player's stamina, kept up
        XuanGuanLayer* levelSelect = Global::getInstance()->xuanGuanLayer;
        if (!levelSelect || !levelSelect->levelIcons[0]) return fail("no level icons");
        engine::Sprite* icon = levelSelect->levelIcons[0];
        backend.tap(icon->getParent()->convertToWorldSpace(icon->getPosition()));
        backend.stepSeconds(2.5);
        tapToChange(kStart);
        if (!stepUntil([] { return Vantor::KolGameScene::getInstance() != nullptr; }, 20 * 60))
            return fail("the battle never opened");
        battletest::LevelPilot pilot;
        if (!stepUntil([&] { return sceneName() == "NewShengLiLayer"; }, 10 * 60 * 60, &pilot))
            return fail("the battle was not won");
        NewShengLiLayer* victory = Global::getInstance()->newShengLiLayer;
        if (!victory) return fail("no victory screen");
        if (victory->firstThreeStarWin) {
            backend.stepSeconds(1.5);
            backend.tap(kCollect);
        }
        if (!stepUntil([victory] { return victory->inputEnabled; }, 20 * 60)) return fail("the victory stayed closed");
        tapToChange(kLevelSelect);
        backend.stepSeconds(2.0);
        return true;
    }

    engine::HeadlessBackend backend;

private:
    static void writeStore(const std::string& key, const std::string& value) {
        Global* global = Global::getInstance();
        global->openToskSql();
        global->setDataValue(key, value);
        global->closeToskSql();
    }
    void tapToChange(const engine::Vec2& at) {
        for (int i = 0; i < _taps; ++i) backend.tap(at, i);
        backend.step();
    }
    template <typename Done>
    bool stepUntil(Done done, long frames, battletest::LevelPilot* pilot = nullptr) {
        for (long i = 0; i < frames; ++i) {
            if (done()) return true;
            if (pilot) pilot->beforeFrame();
            backend.step();
        }
        return done();
    }
    bool fail(const char* what) {
        std::printf("session heap: the road broke: %s (screen %s)\n", what, sceneName().c_str());
        return false;
    }

    int _taps;
    std::string _dataDir;
};

void BM_SessionHeapOver100RoadCycles(benchmark::State& state) {
    const int taps = static_cast<int>(state.range(0));
    constexpr int kCycles = 100, kWarmUp = 20;
    for (auto _ : state) {
        Session session(taps);
        std::vector<double> heap;
        for (int cycle = 0; cycle < kCycles; ++cycle) {
            if (!session.cycle()) {
                state.SkipWithError("the road broke");
                return;
            }
            heap.push_back(static_cast<double>(heapInUse()));
        }
        // Least-squares slope over the cycles after the warm-up.
        const int n = kCycles - kWarmUp;
        double sx = 0, sy = 0, sxx = 0, sxy = 0;
        for (int i = 0; i < n; ++i) {
            const double x = i, y = heap[kWarmUp + i];
            sx += x;
            sy += y;
            sxx += x * x;
            sxy += x * y;
        }
        const double slope = (n * sxy - sx * sy) / (n * sxx - sx * sx);
        const auto [low, high] = std::minmax_element(heap.begin() + kWarmUp, heap.end());
        const double band = *high - *low;
        const double perCycleAll = (heap.back() - heap.front()) / (kCycles - 1);
        const bool flat = std::abs(slope) * n <= band && heap.back() <= *high;
        state.counters["growth_per_cycle_bytes"] = slope;
        state.counters["band_bytes"] = band;
        std::printf(
            "session heap, %d tap(s) a screen change: cycle 1 %.0f B, cycle %d %.0f B, cycle %d %.0f B; "
            "cycles %d-%d: %+.1f B a cycle (least squares), band %.0f B; cycles 1-%d: %+.1f B a cycle; %s\n",
            taps, heap.front(), kWarmUp, heap[kWarmUp - 1], kCycles, heap.back(), kWarmUp + 1, kCycles, slope, band,
            kCycles, perCycleAll, flat ? "flat (within the band)" : "GROWS");
    }
}
BENCHMARK(BM_SessionHeapOver100RoadCycles)->Arg(1)->Arg(3)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
