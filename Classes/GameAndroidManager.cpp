#include "GameAndroidManager.h"

#include <string>

#include "PX_uiLayer/CommonFile.h"
#include "base/Recorder.h"
#include "host/JniHelper.h"

namespace {

// One static void method of the host's bridge class. The bridge looks the
// method up at every call and skips (with its own log line) a method the
// host lacks.
template <typename... Args>
void callHost(const char* method, const char* signature, const Args&... args) {
    engine::JniHelper::callStaticVoidMethod(ENGINE_HOST_CLASS, method, signature, args...);
}

}  // namespace

void GameAndroidManager::GuangGaoTanChu(int place) {
    if (!Global::getInstance()->interstitialAdsEnabled) return;
    callHost("GuangGaoTanChu_ChaPing", "(I)V", place);
}

void GameAndroidManager::GuangGaoTanChu_XinXiLiu(int place) {
    if (!Global::getInstance()->infoFeedAdsEnabled) return;
    callHost("GuangGaoTanChu_XinXiLiu", "(I)V", place);
}

void GameAndroidManager::GuangGaoTanChu_JiangLi(int place) {
    if (!Global::getInstance()->rewardedAdsEnabled) return;
    callHost("GuangGaoTanChu_JiLi", "(I)V", place);
}

void GameAndroidManager::UmengLevel(int level, int state) {
    callHost("UmengLevel", "(II)V", level, state);
}

void GameAndroidManager::UmengPropsStatistics(int currency, int amount) {
    // No host method takes the spending statistics: the report stays in the
    // game's own record, where --trace shows it.
    engine::Recorder::instance().record("spend",
                                        std::string(currency == 0 ? "coins " : "diamonds ") + std::to_string(amount));
}

void GameAndroidManager::VastelLoGo() {
    callHost("VastelLoGo", "()V");
}
void GameAndroidManager::DaTing() {
    callHost("andiordDaTing", "()V");
}
void GameAndroidManager::exitAppFunc() {
    callHost("exitAppFunc", "()V");
}
void GameAndroidManager::activityFunc() {
    callHost("activityFunc", "()V");
}
void GameAndroidManager::PhoneFunc() {
    callHost("PhoneFunc", "()V");
}
void GameAndroidManager::QQFunc() {
    callHost("QQFunc", "()V");
}
void GameAndroidManager::getIMEI() {
    callHost("getIMEI", "()V");
}
void GameAndroidManager::getIMSI() {
    callHost("getIMSI", "()V");
}
void GameAndroidManager::getMAC() {
    callHost("getMAC", "()V");
}
void GameAndroidManager::getVersionCode() {
    callHost("getVersionCode", "()V");
}
void GameAndroidManager::getCannelID() {
    callHost("getChannelID", "()V");
}
