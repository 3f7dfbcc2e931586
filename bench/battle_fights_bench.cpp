// Two battle loads of the enemies' own code:
// - 200 small enemies flying their movement kinds (every kind in turn, the
//   firing ones with their bullet), topped up to 200 between frames as they
//   escape or leave; the hero holds fire and stands out of their way, so the
//   frame is the enemies' flight, their bullets and the contact tests.
// - a boss fight of each kind, the hero firing at it and unharmed and the
//   boss never dying, as a distribution of single frames over 30 s of the
//   fight (after its entry): median, 99th percentile and worst frame. Kind 6
//   summons its rows of small enemies as it fights.
// Goals on one core: the 200-enemy frame at most 0.5 ms; the boss fight's
// 99th percentile at most 1 ms.
#include <benchmark/benchmark.h>

#include <vector>

#include "BattleBench.h"
#include "armature/Armature.h"
#include "battle/enemies/KolEnemyBulletManager.h"
#include "battle/enemies/Qom_boss.h"
#include "battle/levels/KolEnemyManager.h"
#include "battle/scene/KolPlayerLayer.h"
#include "battle/weapons/KolPlayerBulletManager.h"

namespace {

constexpr int kSmallEnemies = 200;

// The director's own wave script stopped, so only the benchmark spawns.
void holdTheScript(Vantor::KolEnemyManager* director) {
    director->unschedule(schedule_selector(Vantor::KolEnemyManager::QOM_guanKa));
}

// Steps until the fight has started (the hero fires), at most 15 s.
void stepToFight(benchbattle::BenchBattle& bench) {
    for (int i = 0; i < 900; ++i) {
        Vantor::KolPlayerLayer* hero = bench.scene()->playerLayer;
        if (btnDown && isPlayerMove && hero && hero->fireEnabled) return;
        bench.backend.step();
    }
}

void BM_BattleFrame200SmallEnemiesWithBullets(benchmark::State& state) {
    engine::seedRandom(7);
    benchbattle::BenchBattle bench(1);
    Vantor::KolGameScene* battle = bench.scene();
    if (!battle) {
        state.SkipWithError("the battle did not open");
        return;
    }
    stepToFight(bench);
    Vantor::KolEnemyManager* director = battle->enemyManager;
    holdTheScript(director);
    director->setPlayerFire(false);
    Vantor::KolPlayerLayer* hero = battle->playerLayer;
    hero->heroArmature->stopAllActions();
    hero->heroArmature->setPosition(engine::Vec2(240.0f, -2000.0f));
    hero->heroPosition = engine::Vec2(240.0f, -2000.0f);

    int spawned = 0;
    auto topUp = [&] {
        while (static_cast<int>(director->enemies.size()) < kSmallEnemies) {
            const int look = 1 + spawned % 13;
            const int move = 1 + spawned % 18;
            const float x = static_cast<float>(40 + (spawned * 37) % 400);
            const size_t before = director->enemies.size();
            director->QOM_createNpc(1, look, move, engine::Vec2(x, 860.0f), engine::Vec2(x, 480.0f), move <= 4, 0);
            ++spawned;
            if (director->enemies.size() == before) continue;
            director->enemies.back()->hp = 1.0e9f;
        }
    };
    topUp();
    for (int i = 0; i < 120; ++i) {  // into their paths, the first volleys out
        bench.backend.step();
        topUp();
    }

    double enemies = 0.0;
    double bullets = 0.0;
    int frames = 0;
    for (auto _ : state) {
        state.SetIterationTime(bench.timedFrame());
        enemies += static_cast<double>(director->enemies.size());
        bullets += static_cast<double>(battle->enemyBulletManager->bullets.size());
        ++frames;
        topUp();
    }
    if (frames > 0) {
        state.counters["enemies"] = enemies / frames;
        state.counters["enemy_bullets"] = bullets / frames;
    }
    state.SetLabel("one frame, headless");
}
BENCHMARK(BM_BattleFrame200SmallEnemiesWithBullets)->UseManualTime()->Unit(benchmark::kMicrosecond);

void BM_BossFightFrameDistribution(benchmark::State& state) {
    const int kind = static_cast<int>(state.range(0));
    engine::seedRandom(5);
    benchbattle::BenchBattle bench(5);
    Vantor::KolGameScene* battle = bench.scene();
    if (!battle) {
        state.SkipWithError("the battle did not open");
        return;
    }
    stepToFight(bench);
    Vantor::KolEnemyManager* director = battle->enemyManager;
    holdTheScript(director);
    for (Vantor::KolEnemyBase* e : director->enemies) e->hp = 0.0f;
    bench.backend.stepFrames(30);

    ++director->serialCounter;
    Vantor::Qom_boss* boss = Vantor::Qom_boss::create(kind, director->serialCounter, 1);
    if (!boss) {
        state.SkipWithError("no boss of this kind");
        return;
    }
    director->addChild(boss, 1);
    director->enemies.pushBack(boss);
    // The hero takes the hits and never falls; the boss never dies.
    auto holdOn = [&] {
        playerHp = 5.0f;
        boss->hp = 1.0e9f;
    };
    for (int i = 0; i < 900 && !boss->isScheduled(schedule_selector(Vantor::Qom_boss::fireNow)); ++i) {
        holdOn();
        bench.backend.step();
    }

    std::vector<double> frames;
    size_t mostBullets = 0;
    size_t mostHeroBullets = 0;
    for (auto _ : state) {
        holdOn();
        const double seconds = bench.timedFrame();
        state.SetIterationTime(seconds);
        frames.push_back(seconds);
        mostBullets = std::max(mostBullets, battle->enemyBulletManager->bullets.size());
        mostHeroBullets = std::max(mostHeroBullets, battle->playerBulletManager->bullets.size());
    }
    state.counters["p50_us"] = benchbattle::quantile(frames, 0.50) * 1e6;
    state.counters["p99_us"] = benchbattle::quantile(frames, 0.99) * 1e6;
    state.counters["max_us"] = benchbattle::quantile(frames, 1.0) * 1e6;
    state.counters["most_enemy_bullets"] = static_cast<double>(mostBullets);
    state.counters["most_hero_bullets"] = static_cast<double>(mostHeroBullets);
    state.counters["enemies_at_end"] = static_cast<double>(director->enemies.size());
    state.SetLabel("single frames over 30 s of the fight");
}
BENCHMARK(BM_BossFightFrameDistribution)
    ->DenseRange(1, 7)
    ->ArgName("kind")
    ->Iterations(1800)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);

}  // namespace
