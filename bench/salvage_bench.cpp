// The cost of opening the save store at a start: a sound store of its real
// size (the first-run store, checked as every start checks it), and damaged
// stores, which are salvaged before the start goes on. The damaged ones: small
// saves garbled the way a fuzzer garbles them (cut to a kilobyte or two, or
// bytes of noise anywhere), and stores of about 1 and 8 MB whose table root
// page is damaged. Target: well under a second per megabyte of damaged file.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>

#include "PX_uiLayer/CommonFile.h"
#include "PX_uiLayer/SavedKeys.h"
#include "assets/FileUtils.h"
#include "base/Log.h"
#include "storage/UserDefault.h"

namespace {

std::string readAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

void writeAll(const std::string& path, const std::string& data) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << data;
}

// A data folder of its own with a store of `padding` rows beyond the
// first-run ones; its file's bytes.
class StoreFolder {
public:
    explicit StoreFolder(int padding) {
        _dir = (std::filesystem::temp_directory_path() / "tarvoquest-salvage-bench").string();
        std::filesystem::remove_all(_dir);
        std::filesystem::create_directories(_dir);
        engine::FileUtils::getInstance()->setWritablePath(_dir);
        engine::UserDefault::reset();
        engine::setLogSink([](engine::LogLevel, const std::string&) {});
        SavedKeys::writeFirstRunDefaults();
        Global* global = Global::getInstance();
        global->openToskSql();
        global->beginToskTransaction();
        for (int n = 0; n < padding; ++n)
            global->setDataValue("Padding" + std::to_string(n), std::to_string(n * 2654435761u));
        global->commitToskTransaction();
        global->closeToskSql();
        global->releaseToskConnection();
        file = _dir + "/toskData.tz";
        bytes = readAll(file);
    }
    ~StoreFolder() {
        Global::getInstance()->releaseToskConnection();
        engine::UserDefault::reset();
        engine::setLogSink(nullptr);
        std::filesystem::remove_all(_dir);
    }

    // Puts `damaged` in place of the store (and nothing beside it), outside the timing.
    void put(const std::string& damaged) {
        Global::getInstance()->releaseToskConnection();
        for (const auto& entry : std::filesystem::directory_iterator(_dir)) std::filesystem::remove(entry.path());
        writeAll(file, damaged);
    }
    // A start's open of the store; true when it was salvaged.
    static bool open() {
        Global* global = Global::getInstance();
        global->openToskSql();
        global->closeToskSql();
        const bool salvaged = global->dbRepaired;
        global->dbRepaired = false;
        return salvaged;
    }

    std::string file;
    std::string bytes;

private:
    std::string _dir;
};

void BM_StoreOpenSound(benchmark::State& state) {
    StoreFolder folder(0);
    for (auto _ : state) {
        state.PauseTiming();
        Global::getInstance()->releaseToskConnection();
        state.ResumeTiming();
        StoreFolder::open();
    }
    state.SetLabel(std::to_string(folder.bytes.size() / 1024) + " KB first-run store, checked");
}
BENCHMARK(BM_StoreOpenSound)->Unit(benchmark::kMicrosecond);

// Small saves garbled by seed: cut to 1-2 KB, or 1-40 bytes of noise anywhere.
void BM_StoreOpenFuzzedSmallSaves(benchmark::State& state) {
    StoreFolder folder(0);
    std::mt19937 random(7);
    double slowest = 0.0;
    int salvaged = 0;
    for (auto _ : state) {
        state.PauseTiming();
        std::string damaged = folder.bytes;
        if (random() % 2 == 0) {
            damaged.resize(1024 + random() % 1024);
        } else {
            for (unsigned n = 1 + random() % 40; n > 0; --n) damaged[random() % damaged.size()] ^= 1 + random() % 255;
        }
        folder.put(damaged);
        const auto start = std::chrono::steady_clock::now();
        state.ResumeTiming();
        salvaged += StoreFolder::open();
        slowest = std::max(slowest, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
    state.counters["slowest_ms"] = slowest * 1e3;
    state.counters["salvaged"] = salvaged;
    state.SetLabel("garbled first-run stores");
}
BENCHMARK(BM_StoreOpenFuzzedSmallSaves)->Iterations(200)->Unit(benchmark::kMicrosecond);

// A store of about 1 or 8 MB whose table root page is noise.
void BM_StoreOpenDamagedRootPage(benchmark::State& state) {
    StoreFolder folder(static_cast<int>(state.range(0)));
    std::string damaged = folder.bytes;
    for (size_t i = 0; i < 4096; ++i) damaged[4096 + i] = static_cast<char>(i * 7 + 3);  // page 2
    const double megabytes = static_cast<double>(damaged.size()) / (1024.0 * 1024.0);
    for (auto _ : state) {
        state.PauseTiming();
        folder.put(damaged);
        state.ResumeTiming();
        if (!StoreFolder::open()) state.SkipWithError("not salvaged");
    }
    state.counters["MB"] = megabytes;
    state.counters["per_MB"] =
        benchmark::Counter(megabytes, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    char label[64];
    std::snprintf(label, sizeof label, "%.1f MB store, root page damaged", megabytes);
    state.SetLabel(label);
}
BENCHMARK(BM_StoreOpenDamagedRootPage)->Arg(20000)->Arg(160000)->Unit(benchmark::kMillisecond);

}  // namespace
