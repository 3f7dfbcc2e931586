// A battle opened headless for the benchmarks: the engine's singletons put
// back, the assets of the source tree (or TARVOQUEST_ASSETS), a temporary
// data folder, the log silenced, and the battle of a level run and stepped
// into its first frames. Everything is put back when it goes.
#pragma once

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "PX_uiLayer/CommonFile.h"
#include "assets/FileUtils.h"
#include "audio/AudioEngine.h"
#include "battle/scene/BattleGlobals.h"
#include "battle/scene/KolGameScene.h"
#include "engine.h"
#include "platform/headless/HeadlessBackend.h"
#include "storage/UserDefault.h"

namespace benchbattle {

// The engine's singletons put back and the assets of the source tree (or
// TARVOQUEST_ASSETS).
inline void resetEngine() {
    engine::Director::reset();
    engine::AudioEngine::end();
    engine::UserDefault::reset();
    engine::FileUtils::reset();
    const char* assets = std::getenv("TARVOQUEST_ASSETS");
    engine::FileUtils::getInstance()->setAssetRoot(assets ? assets : TARVOQUEST_SOURCE_DIR "/assets");
}

// A new folder under the temporary directory whose name starts with `prefix`;
// "" when none could be made.
inline std::string makeDataDir(const char* prefix) {
    std::string pattern = (std::filesystem::temp_directory_path() / (std::string(prefix) + "-XXXXXX")).string();
    const char* made = mkdtemp(pattern.data());
    return made ? std::string(made) : std::string();
}

// resetEngine(), a new data folder as the writable path (returned) and the log
// silenced.
inline std::string freshEngine(const char* prefix) {
    resetEngine();
    std::string dataDir = makeDataDir(prefix);
    engine::FileUtils::getInstance()->setWritablePath(dataDir);
    engine::setLogSink([](engine::LogLevel, const std::string&) {});
    return dataDir;
}

// Puts the engine's singletons back, ends the silence of the log and removes
// the data folder.
inline void putBack(const std::string& dataDir) {
    engine::Director::reset();
    engine::UserDefault::reset();
    engine::FileUtils::reset();
    engine::setLogSink(nullptr);
    std::error_code ec;
    if (!dataDir.empty()) std::filesystem::remove_all(dataDir, ec);
}

class BenchBattle {
public:
    explicit BenchBattle(int level) {
        _dataDir = freshEngine("tarvoquest-bench");

        Game_GuanKa = level;
        RenWu_ID = 1;
        ChongWu_ID = 1;
        engine::Director::getInstance()->runWithScene(Vantor::KolGameScene::createScene());
        backend.stepFrames(2);
    }
    ~BenchBattle() { putBack(_dataDir); }
    BenchBattle(const BenchBattle&) = delete;
    BenchBattle& operator=(const BenchBattle&) = delete;

    // The battle scene; null when it did not open.
    static Vantor::KolGameScene* scene() { return Vantor::KolGameScene::getInstance(); }

    // One frame, timed alone; the seconds it took.
    double timedFrame() {
        const auto start = std::chrono::steady_clock::now();
        backend.step();
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }

    engine::HeadlessBackend backend;

private:
    std::string _dataDir;
};

// The q-quantile (0..1) of the samples, by the nearest rank.
inline double quantile(std::vector<double> samples, double q) {
    if (samples.empty()) return 0.0;
    std::sort(samples.begin(), samples.end());
    const size_t rank = static_cast<size_t>(q * static_cast<double>(samples.size() - 1) + 0.5);
    return samples[std::min(rank, samples.size() - 1)];
}

}  // namespace benchbattle
