// The cost of one batch of the key/value save store as the stamina clock and
// some screens run it every frame: open, three reads, close. Target: well
// under 0.1 ms on the development machine.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

#include "PX_uiLayer/CommonFile.h"
#include "PX_uiLayer/SavedKeys.h"
#include "assets/FileUtils.h"
#include "base/Log.h"
#include "storage/UserDefault.h"

namespace {

void BM_KeyValueBatchOpenThreeReadsClose(benchmark::State& state) {
    std::filesystem::path dir = std::filesystem::temp_directory_path() / "tarvoquest-kvstore-bench";
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    engine::FileUtils::getInstance()->setWritablePath(dir.string());
    engine::UserDefault::reset();
    SavedKeys::writeFirstRunDefaults();  // a store of its real size (268 rows)

    Global* global = Global::getInstance();
    size_t checksum = 0;
    for (auto _ : state) {
        global->openToskSql();
        checksum += global->searchDataFromTable("GameTiLi").size();
        checksum += global->searchDataFromTable("TiliFenNum").size();
        checksum += global->searchDataFromTable("TiliMiaoNum").size();
        global->closeToskSql();
    }
    benchmark::DoNotOptimize(checksum);
    engine::UserDefault::reset();
    std::filesystem::remove_all(dir);
}
BENCHMARK(BM_KeyValueBatchOpenThreeReadsClose)->Unit(benchmark::kMicrosecond);

}  // namespace
