// The rewards that change both stores, each interrupted at every step that
// changes a file: an opened red envelope (the spend and its three prizes), a
// won level's result (stars, unlock, envelopes and coins), the tutorial's
// victory (the same with its step) and the first three-star reward (flag,
// key, coins and diamonds). The process is killed before and after each
// step in turn, then the disk fills from each step on; after the next start
// each reward is there once, whole, or not at all, and the screen showed it
// as won only when it was given.
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <map>

#include "BattleFixture.h"
#include "PX_uiLayer/SaveGrant.h"
#include "SaveTestSupport.h"
#include "base/Random.h"
#include "battle/levels/KolEnemyManager.h"
#include "battle/scene/BattleGlobals.h"
#include "menus/levelflow/NewShengLiLayer.h"
#include "menus/levelflow/NewShengLiSanXingJiangLiLayer.h"
#include "menus/rewards/NewHongBaoLayer.h"
#include "menus/title/UpTiaoLayer.h"

namespace {

using battletest::readStore;
using battletest::writeStore;
using savetest::Fault;

constexpr int kFinished = 3;
constexpr int kCoins = 1000;
constexpr int kDiamonds = 20;
constexpr int kEnvelopes = 4;

enum class Outcome { NotGiven, Given, Mixed };

int preference(const char* key) {
    return engine::UserDefault::getInstance()->getIntegerForKey(key, -1);
}
int storedValue(const std::string& key) {
    return SavedKeys::storedInt(readStore(key));
}

// Where each envelope prize goes (prize k is entry k - 1).
struct Prize {
    bool preference;
    const char* key;
    int amount;
};
const Prize kPrizes[14] = {
    {true, "Game_JinBiNum", 50},  {true, "Game_JinBiNum", 100},  {true, "Game_JinBiNum", 200},
    {true, "Game_ZuanShiNum", 5}, {true, "Game_ZuanShiNum", 10}, {true, "Game_ZuanShiNum", 15},
    {true, "Game_DaZhao1Num", 3}, {true, "Game_DaZhao2Num", 3},  {true, "Game_DaZhao3Num", 3},
    {true, "Game_HuDunNum", 3},   {false, "Game_CiTieNum", 3},   {false, "JiaoSeSuiPian1", 1},
    {false, "JiaoSeSuiPian2", 1}, {false, "JiaoSeSuiPian3", 1},
};

std::map<std::string, int> prizeStores() {
    std::map<std::string, int> values;
    for (const Prize& p : kPrizes) values[p.key] = p.preference ? preference(p.key) : storedValue(p.key);
    return values;
}

// The three prizes an envelope opened after seedRandom(seed) draws.
std::vector<int> drawsOf(uint32_t seed) {
    engine::seedRandom(seed);
    std::vector<int> prizes;
    for (int i = 0; i < 3; ++i) prizes.push_back(NewHongBaoLayer::prizeForDraw(engine::rand()));
    return prizes;
}

class RewardGrantsTest : public savetest::SaveTest {
protected:
    void TearDown() override {
        currentHongBaoNum = 0;
        stars_now = 0;
        currentLevelID = 1;
        battletest::resetBattleGlobals();
        SaveTest::TearDown();
    }

    // A data folder of its own with a started store and the counts the
    // checks start from.
    void freshStores(const std::string& name) {
        useFolder(name);
        boot();
        engine::UserDefault* preferences = engine::UserDefault::getInstance();
        preferences->setBoolForKey(SavedKeys::InitProps, true);
        preferences->setIntegerForKey(SavedKeys::Game_JinBiNum, kCoins);
        preferences->setIntegerForKey(SavedKeys::Game_ZuanShiNum, kDiamonds);
        preferences->setIntegerForKey(SavedKeys::WanJuLingMei, 1);
        writeStore(SavedKeys::Game_HongBaoNum, std::to_string(kEnvelopes));
        writeStore(SavedKeys::GameZhiYin, "17");
    }

    // Runs `act` killed before and after each file step in turn until a run
    // ends by itself, then on a disk that fills from each step on (the
    // preferences cannot be written either). `prepare` sets up each run,
    // `outcome` judges the stores after the next start, and `shownAsGiven`
    // (asked right after `act` on the full disk) whether the screen showed the
    // reward as won.
    void interruptEverywhere(const std::string& name, const std::function<void(const std::string&)>& prepare,
                             const std::function<void()>& act, const std::function<Outcome()>& outcome,
                             const std::function<bool()>& shownAsGiven) {
        int given = 0, notGiven = 0;
        for (Fault when : {Fault::KillBefore, Fault::KillAfter}) {
            for (int step = 1;; ++step) {
                SCOPED_TRACE(testing::Message()
                             << (when == Fault::KillBefore ? "killed before" : "killed after") << " step " << step);
                ASSERT_NO_FATAL_FAILURE(
                    prepare(name + "-kill" + std::to_string(static_cast<int>(when)) + "-" + std::to_string(step)));
                // The child opens the database for itself, as a new process does.
                Global::getInstance()->releaseToskConnection();
                pid_t child = fork();
                ASSERT_GE(child, 0);
                if (child == 0) {
                    savetest::armFault(when, step);
                    act();
                    _exit(kFinished);
                }
                int status = 0;
                ASSERT_EQ(waitpid(child, &status, 0), child);
                ASSERT_TRUE(WIFEXITED(status)) << "the reward crashed";
                boot();
                const Outcome found = outcome();
                ASSERT_NE(found, Outcome::Mixed);
                if (WEXITSTATUS(status) == kFinished) {
                    EXPECT_EQ(found, Outcome::Given) << "a run to its end gives the reward";
                    break;
                }
                ASSERT_EQ(WEXITSTATUS(status), 0);
                ++(found == Outcome::Given ? given : notGiven);
                ASSERT_LT(step, 300) << "the reward never finished";
            }
        }
        for (int step = 1;; ++step) {
            SCOPED_TRACE(testing::Message() << "disk full from step " << step);
            ASSERT_NO_FATAL_FAILURE(prepare(name + "-full-" + std::to_string(step)));
            restartStores();
            const std::string blocker = folder() + "UserDefault.xml.tmp";
            ASSERT_EQ(::mkdir(blocker.c_str(), 0700), 0);
            savetest::armFault(Fault::DiskFull, step);
            act();
            const int seen = savetest::stepsSeen();
            savetest::disarmFault();
            const bool shown = shownAsGiven();
            ::rmdir(blocker.c_str());
            boot();
            const Outcome found = outcome();
            ASSERT_NE(found, Outcome::Mixed);
            EXPECT_EQ(shown, found == Outcome::Given) << "shown as won exactly when given";
            ++(found == Outcome::Given ? given : notGiven);
            if (step > seen) {
                EXPECT_EQ(found, Outcome::Given) << "a stored grant whose preferences failed is completed at the start";
                break;
            }
            ASSERT_LT(step, 300);
        }
        // Runs that stopped both before and after the reward was stored.
        EXPECT_GT(given, 0);
        EXPECT_GT(notGiven, 0);
    }

    engine::Scene* showScene(engine::Scene* scene) {
        engine::Director::getInstance()->replaceScene(scene);
        fixture.step();
        return scene;
    }
};

TEST_F(RewardGrantsTest, AnOpenedEnvelopeIsSpentWithItsThreePrizesOrNotAtAll) {
    // A seed whose three draws reach both stores.
    uint32_t seed = 1;
    std::vector<int> draws;
    for (;; ++seed) {
        draws = drawsOf(seed);
        bool preferences = false, data = false;
        for (int prize : draws) (kPrizes[prize - 1].preference ? preferences : data) = true;
        if (preferences && data) break;
    }
    std::map<std::string, int> before;
    NewHongBaoLayer* screen = nullptr;
    auto prepare = [&](const std::string& name) {
        freshStores(name);
        before = prizeStores();
        showScene(NewHongBaoLayer::createScene());
        screen = fixture.findByType<NewHongBaoLayer>();
        ASSERT_NE(screen, nullptr);
        engine::seedRandom(seed);
    };
    auto outcome = [&] {
        std::map<std::string, int> won = before;
        for (int prize : draws) won[kPrizes[prize - 1].key] += kPrizes[prize - 1].amount;
        const int envelopes = storedValue(SavedKeys::Game_HongBaoNum);
        const std::map<std::string, int> found = prizeStores();
        if (envelopes == kEnvelopes && found == before) return Outcome::NotGiven;
        if (envelopes == kEnvelopes - 1 && found == won) return Outcome::Given;
        ADD_FAILURE() << "envelopes " << envelopes << ", prizes " << testing::PrintToString(found);
        return Outcome::Mixed;
    };
    auto shown = [&] {
        // An envelope that was not stored does not open: no prize comes.
        const bool opened = screen->dimLayer->isVisible();
        EXPECT_EQ(opened, !screen->inputEnabled);
        EXPECT_EQ(opened, screen->draws[0] != 0);
        return opened;
    };
    interruptEverywhere(
        "envelope", prepare, [&] { screen->ShouCiLingQu(); }, outcome, shown);
}

// A won battle of `level` at its end; the victory frame is showWinScene.
struct WonBattle {
    int level;
    Vantor::KolEnemyManager* director = nullptr;
};

class VictoryGrantTest : public RewardGrantsTest {
protected:
    void openWonBattle(const std::string& name, WonBattle* battle) {
        freshStores(name);
        writeStore(SavedKeys::LevelUnlock, "1");
        writeStore(SavedKeys::GameZhiYin, battle->level == 99 ? "0" : "17");
        battletest::BattleSetup setup;
        setup.level = battle->level;
        battletest::startBattle(fixture, setup);
        fixture.step(2);
        battle->director = battletest::BattleLayers::director();
        ASSERT_NE(battle->director, nullptr);
        currentHongBaoNum = 2;
        stars_now = 1;
        RWMB_playerHadBeHurt = false;
        RWMB_numOfEnemyTaoPao = 0;
    }
    // Given: the level's stars (above 0), its envelopes and the coins of its
    // stars, with the unlock (or the tutorial's step) as well.
    Outcome levelResult(int level) {
        const int stars = storedValue(SavedKeys::formatKey(SavedKeys::XingUnlock, level));
        const int envelopes = storedValue(SavedKeys::Game_HongBaoNum);
        const int coins = preference(SavedKeys::Game_JinBiNum);
        const int progress = storedValue(level == 99 ? SavedKeys::GameZhiYin : SavedKeys::LevelUnlock);
        const int progressBefore = level == 99 ? 0 : 1;
        if (stars == 0 && envelopes == kEnvelopes && coins == kCoins && progress == progressBefore)
            return Outcome::NotGiven;
        if (stars >= 1 && stars <= 3 && envelopes == kEnvelopes + 2 &&
            coins == kCoins + NewShengLiLayer::coinReward(stars) && progress == progressBefore + 1)
            return Outcome::Given;
        ADD_FAILURE() << "stars " << stars << ", envelopes " << envelopes << ", coins " << coins << ", progress "
                      << progress;
        return Outcome::Mixed;
    }
};

TEST_F(VictoryGrantTest, AWonLevelsResultIsSavedWholeOrNotAtAll) {
    for (int level : {1, 99}) {
        SCOPED_TRACE(testing::Message() << "level " << level);
        WonBattle battle{level};
        auto shown = [&] {
            // The top bar holds back the coins it will show as they land:
            // only coins that were stored.
            UpTiaoLayer* bar = Global::getInstance()->upTiaoLayer;
            return bar && bar->heldBack(1) > 0;
        };
        interruptEverywhere(
            "victory" + std::to_string(level), [&](const std::string& name) { openWonBattle(name, &battle); },
            [&] { battle.director->showWinScene(); }, [&] { return levelResult(level); }, shown);
    }
}

TEST_F(RewardGrantsTest, TheFirstThreeStarRewardIsPaidWholeOrNotAtAll) {
    constexpr int kLevel = 6;
    const std::string flag = SavedKeys::formatKey(SavedKeys::Xing3Guan, kLevel);
    NewShengLiSanXingJiangLiLayer* reward = nullptr;
    auto prepare = [&](const std::string& name) {
        freshStores(name);
        writeStore(SavedKeys::Game_YaoShi, "2");
        currentLevelID = kLevel;
        engine::Scene* scene = engine::Scene::create();
        up_tiao_type = 17;
        scene->addChild(UpTiaoLayer::create(), 88);
        reward = NewShengLiSanXingJiangLiLayer::create();
        scene->addChild(reward, 666);
        showScene(scene);
        ASSERT_TRUE(reward->inputEnabled);
    };
    auto outcome = [&] {
        const int paid = storedValue(flag);
        const int keys = storedValue(SavedKeys::Game_YaoShi);
        const int coins = preference(SavedKeys::Game_JinBiNum);
        const int diamonds = preference(SavedKeys::Game_ZuanShiNum);
        if (paid == 0 && keys == 2 && coins == kCoins && diamonds == kDiamonds) return Outcome::NotGiven;
        if (paid == 1 && keys == 3 && coins == kCoins + 200 && diamonds == kDiamonds + 10) return Outcome::Given;
        ADD_FAILURE() << "flag " << paid << ", keys " << keys << ", coins " << coins << ", diamonds " << diamonds;
        return Outcome::Mixed;
    };
    auto shown = [&] {
        UpTiaoLayer* bar = Global::getInstance()->upTiaoLayer;
        return bar && bar->heldBack(1) == 200 && bar->heldBack(2) == 10;
    };
    interruptEverywhere(
        "three-star", prepare, [&] { reward->menuSpriteCallback(reward->collectItem); }, outcome, shown);
}

}  // namespace
