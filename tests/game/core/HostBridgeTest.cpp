// The host bridge: calls out with their gates and host method names, and the
// exports the host calls, which run on the engine thread in call order.
#include <climits>
#include <thread>

#include "CoreTestSupport.h"
#include "GameAndroidManager.h"
#include "JniTestHelper.h"
#include "PX_uiLayer/SavedKeys.h"
#include "battle/scene/KolGameScene.h"
#include "battle/scene/KolPlayerLayer.h"
#include "host/DesktopHost.h"

namespace {

using coretest::CoreTest;

// Tests both directions of the bridge without a real Android host. For calls out, it runs a
// GameAndroidManager function and reads the result back from DesktopHost's call list and the
// recorder's "host" events. For calls in, it calls a JniTestHelper export, steps the fixture so
// the queued work runs, then reads Global, UserDefault or the battle scene. DesktopHost, Recorder
// and Global are singletons, so state left by one check would reach the next unless it is reset.
// BattleBridgeTest builds on the same fixture and adds a live battle scene.
class HostBridgeTest : public CoreTest {
protected:
    HostBridgeTest() { engine::DesktopHost::instance().reset(); }
    ~HostBridgeTest() override {
        engine::DesktopHost::instance().reset();
        // A plain global that resetting the host does not touch. The pause test leaves it true,
        // and a later test would then start as if in a level.
        isInLevel = false;
    }
    // The list is cumulative since the recorder was last cleared, so size checks in the tests
    // count all earlier calls of that test too.
    std::vector<std::string> hostEvents() const {
        std::vector<std::string> details;
        for (const auto& event : fixture.events("host")) details.push_back(event.details);
        return details;
    }
    // Runs the calls on a thread of their own, as the Java host does.
    static void fromHostThread(const std::function<void()>& calls) { std::thread(calls).join(); }
};

// --- calls out ------------------------------------------------------------------

struct CallOut {
    const char* name;
    std::function<void()> call;
    // Not always the C++ name: GuangGaoTanChu_JiangLi calls GuangGaoTanChu_JiLi, DaTing calls
    // andiordDaTing and getCannelID calls getChannelID. The host looks methods up by this exact
    // text.
    const char* method;
    // A JNI signature: "(II)V" takes two ints and returns nothing. It must match the Java method
    // exactly or the lookup fails.
    const char* signature;
    // The recorder's text for the call, with the arguments in order, as in "UmengLevel(0, 1)".
    const char* described;
};

TEST_F(HostBridgeTest, EachCallOutReachesItsHostMethod) {
    // These two switches start off. Left that way, the information feed and rewarded rows would
    // make no call and fail the count below.
    Global::getInstance()->infoFeedAdsEnabled = true;
    Global::getInstance()->rewardedAdsEnabled = true;
    const CallOut calls[] = {
        {"GuangGaoTanChu", [] { GameAndroidManager::GuangGaoTanChu(3); }, "GuangGaoTanChu_ChaPing", "(I)V",
         "GuangGaoTanChu_ChaPing(3)"},
        {"GuangGaoTanChu_XinXiLiu", [] { GameAndroidManager::GuangGaoTanChu_XinXiLiu(1); }, "GuangGaoTanChu_XinXiLiu",
         "(I)V", "GuangGaoTanChu_XinXiLiu(1)"},
        {"GuangGaoTanChu_JiangLi", [] { GameAndroidManager::GuangGaoTanChu_JiangLi(2); }, "GuangGaoTanChu_JiLi", "(I)V",
         "GuangGaoTanChu_JiLi(2)"},
        {"UmengLevel", [] { GameAndroidManager::UmengLevel(0, 1); }, "UmengLevel", "(II)V", "UmengLevel(0, 1)"},
        {"VastelLoGo", [] { GameAndroidManager::VastelLoGo(); }, "VastelLoGo", "()V", "VastelLoGo()"},
        {"DaTing", [] { GameAndroidManager::DaTing(); }, "andiordDaTing", "()V", "andiordDaTing()"},
        {"exitAppFunc", [] { GameAndroidManager::exitAppFunc(); }, "exitAppFunc", "()V", "exitAppFunc()"},
        {"activityFunc", [] { GameAndroidManager::activityFunc(); }, "activityFunc", "()V", "activityFunc()"},
        {"PhoneFunc", [] { GameAndroidManager::PhoneFunc(); }, "PhoneFunc", "()V", "PhoneFunc()"},
        {"QQFunc", [] { GameAndroidManager::QQFunc(); }, "QQFunc", "()V", "QQFunc()"},
        {"getIMEI", [] { GameAndroidManager::getIMEI(); }, "getIMEI", "()V", "getIMEI()"},
        {"getIMSI", [] { GameAndroidManager::getIMSI(); }, "getIMSI", "()V", "getIMSI()"},
        {"getMAC", [] { GameAndroidManager::getMAC(); }, "getMAC", "()V", "getMAC()"},
        {"getVersionCode", [] { GameAndroidManager::getVersionCode(); }, "getVersionCode", "()V", "getVersionCode()"},
        {"getCannelID", [] { GameAndroidManager::getCannelID(); }, "getChannelID", "()V", "getChannelID()"},
    };
    for (const CallOut& c : calls) {
        // Both logs are emptied for each row, so exactly one call and one event can be expected
        // whatever the rows before it did.
        engine::DesktopHost::instance().reset();
        engine::Recorder::instance().clear();
        c.call();
        auto made = engine::DesktopHost::instance().calls();
        // Fatal, because the checks after it index made[0].
        ASSERT_EQ(made.size(), 1u) << c.name;
        EXPECT_EQ(made[0].className, "com/tarvoquest/game/JniTestHelper") << c.name;
        EXPECT_EQ(made[0].methodName, c.method) << c.name;
        EXPECT_EQ(made[0].signature, c.signature) << c.name;
        EXPECT_EQ(hostEvents(), std::vector<std::string>{c.described}) << c.name;
    }
    // The spending statistics reach no host method; they are recorded.
    engine::DesktopHost::instance().reset();
    engine::Recorder::instance().clear();
    // The first argument picks the currency: 0 is recorded as coins, 1 as diamonds.
    GameAndroidManager::UmengPropsStatistics(0, 500);
    GameAndroidManager::UmengPropsStatistics(1, 150);
    EXPECT_TRUE(engine::DesktopHost::instance().calls().empty());
    const auto spends = engine::Recorder::instance().eventsOfKind("spend");
    ASSERT_EQ(spends.size(), 2u);
    EXPECT_EQ(spends[0].details, "coins 500");
    EXPECT_EQ(spends[1].details, "diamonds 150");
}

TEST_F(HostBridgeTest, AdvertRequestsStopWhileTheirSwitchIsOff) {
    // Start values: interstitials on, information feed and rewarded off.
    GameAndroidManager::GuangGaoTanChu(0);
    // Both requests are dropped by their own switches, so only the interstitial request before
    // them leaves an event.
    GameAndroidManager::GuangGaoTanChu_XinXiLiu(1);
    GameAndroidManager::GuangGaoTanChu_JiangLi(1);
    EXPECT_EQ(hostEvents(), std::vector<std::string>{"GuangGaoTanChu_ChaPing(0)"});

    JniTestHelper::setADchaPing(0);
    // The setter is queued, so without this frame the next request would still see the switch on.
    fixture.step();
    GameAndroidManager::GuangGaoTanChu(1);
    JniTestHelper::setADchaPing(5);  // neither 0 nor 1: stays off
    fixture.step();
    GameAndroidManager::GuangGaoTanChu(2);
    // The one event is still request 0. Requests 1 and 2 were dropped.
    EXPECT_EQ(hostEvents().size(), 1u);
    JniTestHelper::setADchaPing(1);
    fixture.step();
    GameAndroidManager::GuangGaoTanChu(3);
    EXPECT_EQ(hostEvents().back(), "GuangGaoTanChu_ChaPing(3)");

    // Their setters exist for the host but turn nothing on.
    JniTestHelper::setADxinXiLiu(1);
    JniTestHelper::setADjili(1);
    fixture.step();
    GameAndroidManager::GuangGaoTanChu_XinXiLiu(2);
    GameAndroidManager::GuangGaoTanChu_JiangLi(2);
    // The two events are interstitial requests 0 and 3, so the dropped ones were not kept and sent
    // once the switch came back on.
    EXPECT_EQ(hostEvents().size(), 2u);
}

TEST_F(HostBridgeTest, DeviceIdentifierRequestsAreAnsweredThroughTheExports) {
    JniTestHelper::answerIdentifierRequestsOnDesktop();
    // Only two of the five requests get a prepared answer, yet all five must still go out, in the
    // order listed below.
    engine::DesktopHost::instance().setAnswer("getIMEI", "860000000000001");
    engine::DesktopHost::instance().setAnswer("getChannelID", "7200002");
    SavedKeys::requestDeviceIdentifiers();
    EXPECT_EQ(hostEvents(),
              (std::vector<std::string>{"getIMEI()", "getIMSI()", "getMAC()", "getVersionCode()", "getChannelID()"}));
    // The answers arrive through the exports, so on the next frame.
    EXPECT_EQ(Global::getInstance()->deviceImei, "111111111111111");
    fixture.step();
    EXPECT_EQ(Global::getInstance()->deviceImei, "860000000000001");
    EXPECT_EQ(Global::getInstance()->channelId, "7200002");
}

// --- calls in --------------------------------------------------------------------

TEST_F(HostBridgeTest, ExportsRunOnTheEngineThreadInCallOrder) {
    // Repeated calls make the order visible: the second writeIMEI must win, the banner must end
    // on, and the two grants must add up. The thread is joined before the checks, so they do not
    // race with it.
    fromHostThread([] {
        JniTestHelper::writeIMEI("first");
        JniTestHelper::setADbanner(0);
        JniTestHelper::writeChannelID("6100042");
        JniTestHelper::writeIMEI("中文 ünïcode");
        JniTestHelper::setADbanner(1);
        JniTestHelper::setMoreGameShow(0);
        JniTestHelper::writeIMSI("ignored");
        JniTestHelper::getActivity(0, 50);
        JniTestHelper::getActivity(0, 25);
    });
    // Nothing changes on the host's thread.
    Global* g = Global::getInstance();
    EXPECT_EQ(g->deviceImei, "111111111111111");
    // The key is still absent, so the grants have not even written a zero yet.
    EXPECT_FALSE(engine::UserDefault::getInstance()->hasKey("Game_JinBiNum"));
    fixture.step();
    EXPECT_EQ(g->deviceImei, "中文 ünïcode");
    EXPECT_EQ(g->channelId, "6100042");
    EXPECT_TRUE(g->bannerAdsEnabled);  // off then on, in that order
    EXPECT_FALSE(g->moreGameShown);
    // Both grants are applied on the one frame, each on top of the last: 0 + 50 + 25 = 75.
    EXPECT_EQ(engine::UserDefault::getInstance()->getIntegerForKey("Game_JinBiNum"), 75);

    // An empty string is a value like any other and replaces the stored one; it is not treated as
    // "no answer".
    JniTestHelper::writeIMEI("");
    fixture.step();
    EXPECT_EQ(g->deviceImei, "");
}

struct SwitchSetter {
    const char* name;
    void (*set)(int);
    // A pointer to member, so one loop can read a different switch of Global for each row.
    bool Global::*member;
};

TEST_F(HostBridgeTest, SwitchSettersTakeZeroAndOneAndIgnoreOtherValues) {
    const SwitchSetter setters[] = {
        {"setADchaPing", JniTestHelper::setADchaPing, &Global::interstitialAdsEnabled},
        {"setADbanner", JniTestHelper::setADbanner, &Global::bannerAdsEnabled},
        {"setDropPackA", JniTestHelper::setDropPackA, &Global::dropPackA},
        {"setDropPackB", JniTestHelper::setDropPackB, &Global::dropPackB},
        {"setDropPackC", JniTestHelper::setDropPackC, &Global::dropPackC},
        {"setDropPackE", JniTestHelper::setDropPackE, &Global::dropPackE},
        {"setMianFeiLiBao", JniTestHelper::setMianFeiLiBao, &Global::freeGiftPacks},
        {"setMoreGameShow", JniTestHelper::setMoreGameShow, &Global::moreGameShown},
        {"setKeFuShow", JniTestHelper::setKeFuShow, &Global::customerServiceShown},
        {"setLingWanJu", JniTestHelper::setLingWanJu, &Global::toyClaimShown},
        {"setOpenActivity", JniTestHelper::setOpenActivity, &Global::activityShown},
    };
    // value sent, switch afterwards (each row starts from the previous one).
    const std::pair<int, bool> steps[] = {{0, false}, {5, false}, {-1, false}, {1, true}, {2, true}, {0, false}};
    Global* g = Global::getInstance();
    for (const SwitchSetter& s : setters) {
        // Each switch must start on, or the first step, which sends 0, would prove nothing.
        ASSERT_TRUE(g->*s.member) << s.name;
        for (const auto& step : steps) {
            s.set(step.first);
            // One frame per value; with several queued together only the last result could be
            // seen.
            fixture.step();
            EXPECT_EQ(g->*s.member, step.second) << s.name << "(" << step.first << ")";
        }
    }

    // The edition art: 1 the usual art, 2 the alternate, others leave it.
    const std::pair<int, bool> banHao[] = {{2, false}, {0, false}, {1, true}, {0, true}, {3, true}, {2, false}};
    for (const auto& step : banHao) {
        JniTestHelper::setBanHaoID(step.first);
        fixture.step();
        EXPECT_EQ(g->editionArt, step.second) << "setBanHaoID(" << step.first << ")";
    }

    // These two change nothing at all.
    coretest::resetGlobal();
    for (int value : {0, 1, 2}) {
        JniTestHelper::setADxinXiLiu(value);
        JniTestHelper::setADjili(value);
    }
    fixture.step();
    EXPECT_FALSE(g->infoFeedAdsEnabled);
    EXPECT_FALSE(g->rewardedAdsEnabled);
    // The loops above left both of these off. They are on again only through resetGlobal, so this
    // shows that the two idle setters leave other switches alone.
    EXPECT_TRUE(g->interstitialAdsEnabled);
    EXPECT_TRUE(g->bannerAdsEnabled);
}

struct Grant {
    int type;
    int amount;
    const char* key;
    // Written straight to the store before each grant, so no row depends on the result of another.
    int before;
    int after;
};

TEST_F(HostBridgeTest, ActivityGrants) {
    // The sum must not wrap: INT_MAX - 10 plus 100 stops at INT_MAX, and INT_MIN + 5 minus 100
    // stops at INT_MIN.
    const Grant grants[] = {
        {0, 50, "Game_JinBiNum", 0, 50},
        {0, -30, "Game_JinBiNum", 50, 20},  // a negative amount subtracts
        {1, 20, "Game_ZuanShiNum", 7, 27},
        {2, 1, "Game_DaZhao1Num", 1, 2},
        {3, 2, "Game_DaZhao2Num", 1, 3},
        {4, 3, "Game_DaZhao3Num", 1, 4},
        {5, 4, "Game_HuDunNum", 1, 5},
        {6, 0, "JieSuo3", 0, 1},  // unlocks; the amount is ignored
        {7, 99, "JieSuo6", 0, 1},
        {0, 100, "Game_JinBiNum", INT_MAX - 10, INT_MAX},  // held at the int range
        {1, INT_MAX, "Game_ZuanShiNum", INT_MAX, INT_MAX},
        {0, -100, "Game_JinBiNum", INT_MIN + 5, INT_MIN},
    };
    engine::UserDefault* prefs = engine::UserDefault::getInstance();
    for (const Grant& g : grants) {
        prefs->setIntegerForKey(g.key, g.before);
        JniTestHelper::getActivity(g.type, g.amount);
        fixture.step();
        EXPECT_EQ(prefs->getIntegerForKey(g.key), g.after) << "getActivity(" << g.type << ", " << g.amount << ")";
    }

    // Unknown types grant nothing.
    const char* keys[] = {"Game_JinBiNum",   "Game_ZuanShiNum", "Game_DaZhao1Num", "Game_DaZhao2Num",
                          "Game_DaZhao3Num", "Game_HuDunNum",   "JieSuo3",         "JieSuo6"};
    std::vector<int> before;
    for (const char* key : keys) before.push_back(prefs->getIntegerForKey(key));
    // Three unknown types run on one frame; afterwards every key a known type can change must hold
    // its earlier value.
    for (int type : {8, -1, 100}) JniTestHelper::getActivity(type, 10);
    fixture.step();
    for (size_t i = 0; i < before.size(); ++i) EXPECT_EQ(prefs->getIntegerForKey(keys[i]), before[i]) << keys[i];
    EXPECT_TRUE(fixture.logged("getActivity: unknown type 8"));
}

// A battle object that counts its per-frame updates.
class Ticker : public engine::Node {
public:
    ENGINE_CREATE_FUNC(Ticker)
    void update(float) override { ++ticks; }
    int ticks = 0;
};

class BattleBridgeTest : public HostBridgeTest {
protected:
    // Contains a fatal assertion, which only leaves this function, so callers wrap it in
    // ASSERT_NO_FATAL_FAILURE to stop as well.
    void openBattle() {
        fixture.runScene(Vantor::KolGameScene::createScene());
        battle = Vantor::KolGameScene::getInstance();
        ASSERT_NE(battle, nullptr);
        battle->playerLayer = Vantor::KolPlayerLayer::create();
        battle->addChild(battle->playerLayer);
        ticker = Ticker::create();
        // Placed below the player layer, so a pause counts only if it reaches the layer's
        // descendants.
        battle->playerLayer->addChild(ticker);
        ticker->scheduleUpdate();
        fixture.step();
    }
    // Whether the battle objects move on over a few frames.
    bool battleRuns() {
        // The steps also run queued exports, so callers need no frame of their own after
        // GamePause. A single tick in the three frames returns true, so a pause must take hold
        // before the first frame's updates.
        int before = ticker->ticks;
        fixture.step(3);
        return ticker->ticks > before;
    }
    // Neither pointer is retained here; use them only while the battle scene is running.
    Vantor::KolGameScene* battle = nullptr;
    Ticker* ticker = nullptr;
};

TEST_F(BattleBridgeTest, PauseAndResumeActOnlyOnALiveBattle) {
    ASSERT_NO_FATAL_FAILURE(openBattle());
    // Not in a level: nothing happens.
    isInLevel = false;
    JniTestHelper::GamePause();
    EXPECT_TRUE(battleRuns());

    isInLevel = true;
    JniTestHelper::GamePause();
    EXPECT_FALSE(battleRuns());
    // Set by hand to stand for a touch held when the pause began; resuming must clear it.
    battle->playerLayer->touchActive = true;
    JniTestHelper::GameResume();
    EXPECT_TRUE(battleRuns());
    EXPECT_FALSE(battle->playerLayer->touchActive);

    // Pause then resume, queued together, leave the battle running.
    fromHostThread([] {
        // The order matters: run the other way round, the pair would leave the battle paused.
        JniTestHelper::GamePause();
        JniTestHelper::GameResume();
    });
    EXPECT_TRUE(battleRuns());

    // The battle replaced while isInLevel still holds: nothing to act on.
    fixture.runScene(engine::Scene::create());
    fixture.step();
    // Makes sure the calls below meet a missing battle while isInLevel is true, so the flag alone
    // cannot be what guards them.
    ASSERT_EQ(Vantor::KolGameScene::getInstance(), nullptr);
    JniTestHelper::GamePause();
    JniTestHelper::GameResume();
    // Runs the two queued calls. Nothing is checked after it, as the test passes by getting
    // through this frame.
    fixture.step();
}

TEST_F(HostBridgeTest, EndOfProgramEndsTheDirector) {
    fromHostThread([] { JniTestHelper::endProgram(); });
    // The director must not end on the host's thread; the request waits for the next frame.
    EXPECT_FALSE(engine::Director::getInstance()->isEnded());
    fixture.step();
    EXPECT_TRUE(engine::Director::getInstance()->isEnded());
}

}  // namespace
