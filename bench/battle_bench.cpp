// The cost of one battle frame: a level-1 battle with its nine layers, 500
// live player bullets and 50 enemies in the director's list. The bullets hold
// still below the enemies, so every bullet walks the whole list every frame
// and none hits (the worst case of the box tests), and the list never
// empties.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "PX_uiLayer/CommonFile.h"
#include "assets/FileUtils.h"
#include "audio/AudioEngine.h"
#include "battle/enemies/KolEnemyBase.h"
#include "battle/levels/KolEnemyManager.h"
#include "battle/scene/BattleGlobals.h"
#include "battle/scene/KolGameScene.h"
#include "battle/weapons/KolPlayerBulletBase.h"
#include "battle/weapons/KolPlayerBulletManager.h"
#include "engine.h"
#include "platform/headless/HeadlessBackend.h"
#include "storage/UserDefault.h"

namespace {

// An enemy that only keeps its block up to date, as every enemy kind does at
// the start of its update.
class BenchEnemy : public Vantor::KolEnemyBase {
public:
    ENGINE_CREATE_FUNC(BenchEnemy)
    void onEnter() override {
        KolEnemyBase::onEnter();
        scheduleUpdate();
    }
    void update(float) override { cachedPosition = getPosition(); }
};

std::string benchDataDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "tarvoquest-bench-XXXXXX").string();
    const char* made = mkdtemp(pattern.data());
    return made ? std::string(made) : std::string();
}

void BM_BattleFrame500Bullets50Enemies(benchmark::State& state) {
    engine::Director::reset();
    engine::AudioEngine::end();
    engine::UserDefault::reset();
    engine::FileUtils::reset();
    const char* assets = std::getenv("TARVOQUEST_ASSETS");
    engine::FileUtils::getInstance()->setAssetRoot(assets ? assets : TARVOQUEST_SOURCE_DIR "/assets");
    const std::string dataDir = benchDataDir();
    engine::FileUtils::getInstance()->setWritablePath(dataDir);
    engine::setLogSink([](engine::LogLevel, const std::string&) {});

    Game_GuanKa = 1;
    RenWu_ID = 1;
    ChongWu_ID = 1;
    engine::HeadlessBackend backend;
    engine::Director::getInstance()->runWithScene(Vantor::KolGameScene::createScene());
    backend.stepFrames(2);
    Vantor::KolGameScene* battle = Vantor::KolGameScene::getInstance();
    if (!battle) {
        state.SkipWithError("the battle did not open");
        return;
    }

    Vantor::KolEnemyManager* director = battle->enemyManager;
    for (int i = 0; i < 50; ++i) {
        BenchEnemy* enemy = BenchEnemy::create();
        enemy->setPosition(engine::Vec2(static_cast<float>(8 + (i % 10) * 47), static_cast<float>(560 + (i / 10) * 45)));
        enemy->hitSize = engine::Size(40.0f, 40.0f);
        enemy->hp = 1.0e9f;
        director->addChild(enemy);
        director->enemies.pushBack(enemy);
    }
    for (int i = 0; i < 500; ++i) {
        const engine::Vec2 at(static_cast<float>(10 + (i % 25) * 19), static_cast<float>(40 + (i / 25) * 22));
        battle->playerBulletManager->createPlayerBullet(1, "danmu1_1.png", at, 0.0f, 0.0f, 0.0f, 1.0f, false, 0,
                                                        false);
    }
    backend.stepFrames(120);  // past the cloud and the bullets' grow-in

    for (auto _ : state) backend.step();

    state.counters["bullets"] = static_cast<double>(battle->playerBulletManager->bullets.size());
    state.counters["enemies"] = static_cast<double>(director->enemies.size());
    state.SetLabel("one frame, headless");
    engine::Director::reset();
    engine::UserDefault::reset();
    engine::FileUtils::reset();
    engine::setLogSink(nullptr);
    std::error_code ec;
    std::filesystem::remove_all(dataDir, ec);
}
BENCHMARK(BM_BattleFrame500Bullets50Enemies)->Unit(benchmark::kMicrosecond);

}  // namespace
