// The cost of one battle frame: a level-1 battle with its nine layers, 500
// live player bullets and 50 enemies in the director's list. The bullets hold
// still below the enemies, so every bullet walks the whole list every frame
// and none hits (the worst case of the box tests), and the list never
// empties.
#include <benchmark/benchmark.h>

#include "BattleBench.h"
#include "battle/enemies/KolEnemyBase.h"
#include "battle/levels/KolEnemyManager.h"
#include "battle/weapons/KolPlayerBulletBase.h"
#include "battle/weapons/KolPlayerBulletManager.h"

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

void BM_BattleFrame500Bullets50Enemies(benchmark::State& state) {
    benchbattle::BenchBattle bench(1);
    engine::HeadlessBackend& backend = bench.backend;
    Vantor::KolGameScene* battle = bench.scene();
    if (!battle) {
        state.SkipWithError("the battle did not open");
        return;
    }

    Vantor::KolEnemyManager* director = battle->enemyManager;
    for (int i = 0; i < 50; ++i) {
        BenchEnemy* enemy = BenchEnemy::create();
        enemy->setPosition(
            engine::Vec2(static_cast<float>(8 + (i % 10) * 47), static_cast<float>(560 + (i / 10) * 45)));
        enemy->hitSize = engine::Size(40.0f, 40.0f);
        enemy->hp = 1.0e9f;
        director->addChild(enemy);
        director->enemies.pushBack(enemy);
    }
    Vantor::PlayerShot shot;
    shot.image = "danmu1_1.png";
    shot.damage = 1.0f;
    for (int i = 0; i < 500; ++i) {
        shot.position = engine::Vec2(static_cast<float>(10 + (i % 25) * 19), static_cast<float>(40 + (i / 25) * 22));
        battle->playerBulletManager->createPlayerBullet(shot);
    }
    backend.stepFrames(120);  // past the cloud and the bullets' grow-in

    for (auto _ : state) backend.step();

    state.counters["bullets"] = static_cast<double>(battle->playerBulletManager->bullets.size());
    state.counters["enemies"] = static_cast<double>(director->enemies.size());
    state.SetLabel("one frame, headless");
}
BENCHMARK(BM_BattleFrame500Bullets50Enemies)->Unit(benchmark::kMicrosecond);

}  // namespace
