// The process-wide Global: its start values and the screen registry's rules.
#include <atomic>
#include <thread>

#include "CoreTestSupport.h"
#include "MyAsync.h"

namespace {

using coretest::CoreTest;

class GlobalTest : public CoreTest {};

TEST_F(GlobalTest, AFreshLaunchStartsFromTheDefaults) {
    Global g;
    EXPECT_EQ(g.loadForBattle, 0);
    EXPECT_TRUE(g.soundPreloadPending);
    EXPECT_TRUE(g.complaintUsesEditBox);
    EXPECT_TRUE(g.activityShown);
    for (int value : {g.coinGiftMinutes, g.coinGiftSeconds, g.coinGiftCount, g.staminaMinutes, g.staminaSeconds})
        EXPECT_EQ(value, 0);
    EXPECT_EQ(g.deviceImei, "111111111111111");
    EXPECT_EQ(g.channelId, "6100001");
    EXPECT_EQ(g.gameName, "Tarvoquest2");
    for (bool on :
         {g.dropPackA, g.dropPackB, g.dropPackC, g.dropPackE, g.freeGiftPacks, g.moreGameShown, g.customerServiceShown,
          g.editionArt, g.toyClaimShown, g.bannerAdsEnabled, g.interstitialAdsEnabled})
        EXPECT_TRUE(on);
    EXPECT_FALSE(g.infoFeedAdsEnabled);
    EXPECT_FALSE(g.rewardedAdsEnabled);
    // Music and effects are on whatever the previous run chose.
    EXPECT_TRUE(g.getIsMusicOpen());
    EXPECT_TRUE(g.getIsSoubdEffectOpen());
    EXPECT_TRUE(g.getIsFirstLoadSound());
    EXPECT_EQ(g.db, nullptr);
    EXPECT_EQ(g.dbResult, 0);
    ASSERT_NE(g.getMyAsync(), nullptr);
    EXPECT_TRUE(g.getMyAsync()->getIsProcessOver());
    for (const void* slot :
         {(const void*)g.mainScene, (const void*)g.touSuScene, (const void*)g.xuanMurraLayer,
          (const void*)g.upTiaoLayer, (const void*)g.chongWuLayer, (const void*)g.shengJiLayer,
          (const void*)g.shengXingLayer, (const void*)g.xuanGuanLayer, (const void*)g.zhanQianLayer,
          (const void*)g.newHongBaoLayer, (const void*)g.newJianZaoLayer, (const void*)g.newBuChongTiLiLayer,
          (const void*)g.newShengLiLayer, (const void*)g.jiaoXueLayer, (const void*)g.liBaoJiHeLayer,
          (const void*)g.renWuBuyTiShiLayer})
        EXPECT_EQ(slot, nullptr);
}

TEST_F(GlobalTest, SwitchAccessorsAndTheOneObject) {
    Global* g = Global::getInstance();
    EXPECT_EQ(g, Global::getInstance());
    g->setMusic(false);
    g->setSoundEffect(false);
    EXPECT_FALSE(g->getIsMusicOpen());
    EXPECT_FALSE(g->getIsSoubdEffectOpen());
    g->setFirstLoadSoundOver();
    EXPECT_FALSE(g->getIsFirstLoadSound());
}

// A stand-in screen that keeps itself in a registry slot as the real screens do.
struct Screen {
    explicit Screen(Screen*& slot) : slot(slot) { Global::registerScreen(slot, this); }
    ~Screen() { Global::unregisterScreen(slot, this); }
    Screen*& slot;
};

TEST_F(GlobalTest, RegistrySlotHoldsTheNewestLiveScreen) {
    Screen* slot = nullptr;
    {
        Screen only(slot);
        EXPECT_EQ(slot, &only);
    }
    EXPECT_EQ(slot, nullptr);  // destroyed: cleared

    auto* older = new Screen(slot);
    auto* newer = new Screen(slot);
    EXPECT_EQ(slot, newer);
    delete older;  // the older one leaves the newer in place
    EXPECT_EQ(slot, newer);
    delete newer;
    EXPECT_EQ(slot, nullptr);
}

TEST_F(GlobalTest, WorkerRunsItsTaskAndRaisesTheFlag) {
    MyAsync* worker = MyAsync::create();
    ASSERT_NE(worker, nullptr);
    EXPECT_TRUE(worker->getIsProcessOver());
    std::atomic<bool> release{false};
    int result = 0;
    worker->openOnceProcess([&] {
        while (!release.load()) std::this_thread::yield();
        result = 42;
    });
    EXPECT_FALSE(worker->getIsProcessOver());
    release = true;
    for (int i = 0; i < 2000000 && !worker->getIsProcessOver(); ++i) std::this_thread::yield();
    ASSERT_TRUE(worker->getIsProcessOver());
    EXPECT_EQ(result, 42);  // visible once the flag is seen
    delete worker;
}

}  // namespace
