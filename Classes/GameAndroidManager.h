// Calls from the game out to its Java host: adverts, level analytics, host
// pages, contact, exit and the device-identifier requests. Each is a static
// void method of the host's bridge class JniTestHelper, looked up by name and
// signature at every call through the engine's Java bridge; a method the host
// lacks is skipped. Nothing is returned and nothing is awaited: the host
// answers the identifier requests later through JniTestHelper's exports.
#pragma once

class GameAndroidManager {
public:
    GameAndroidManager() = delete;

    // Interstitial advert at `place`, while Global's interstitialAdsEnabled holds.
    static void GuangGaoTanChu(int place);
    // Information-feed advert, while infoFeedAdsEnabled holds.
    static void GuangGaoTanChu_XinXiLiu(int place);
    // Rewarded advert, while rewardedAdsEnabled holds.
    static void GuangGaoTanChu_JiangLi(int place);
    // Level analytics: state 0 start, 1 pause, 2 victory, 3 defeat.
    static void UmengLevel(int level, int state);
    // Spending analytics (currency 0 coins, 1 diamonds, and the amount spent):
    // it reaches no host method; the report is recorded as a "spend" event.
    static void UmengPropsStatistics(int currency, int amount);
    static void VastelLoGo();
    static void DaTing();
    static void exitAppFunc();
    static void activityFunc();
    static void PhoneFunc();
    static void QQFunc();
    static void getIMEI();
    static void getIMSI();
    static void getMAC();
    static void getVersionCode();
    static void getCannelID();
};
