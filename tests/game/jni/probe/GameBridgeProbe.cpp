// The JVM check's own native methods (next to the game's exports in
// libtarvoquest_jni.so): run frames, run the game's calls out, and read the
// state the exports changed.
#include <jni.h>

#include <string>

#include "GameAndroidManager.h"
#include "PX_uiLayer/CommonFile.h"
#include "PX_uiLayer/SavedKeys.h"
#include "assets/FileUtils.h"
#include "director/Director.h"
#include "host/HostClass.h"
#include "host/JniHelper.h"
#include "storage/UserDefault.h"

using engine::JniHelper;

extern "C" {

// The name given to ENGINE_HOST_EXPORT has to match the native method declared on the Java side.
// The path is set before the preferences are reset, so whatever is loaded from then on comes from
// the new directory.
JNIEXPORT void JNICALL ENGINE_HOST_EXPORT(probeSetDataDir)(JNIEnv* env, jclass, jstring dir) {
    engine::FileUtils::getInstance()->setWritablePath(JniHelper::jstringToString(env, dir));
    engine::UserDefault::reset();
}

// Frames run one after another on the calling Java thread, and the call returns when the last is
// done. A count of zero or less runs none.
JNIEXPORT void JNICALL ENGINE_HOST_EXPORT(probeRunFrames)(JNIEnv*, jclass, jint frames) {
    for (jint i = 0; i < frames; ++i) engine::Director::getInstance()->mainLoop();
}

JNIEXPORT void JNICALL ENGINE_HOST_EXPORT(probeRequestIdentifiers)(JNIEnv*, jclass) {
    SavedKeys::requestDeviceIdentifiers();
}

JNIEXPORT void JNICALL ENGINE_HOST_EXPORT(probeAskInterstitial)(JNIEnv*, jclass, jint place) {
    GameAndroidManager::GuangGaoTanChu(place);
}

JNIEXPORT void JNICALL ENGINE_HOST_EXPORT(probeReportLevel)(JNIEnv*, jclass, jint level, jint state) {
    GameAndroidManager::UmengLevel(level, state);
}

// The Java string is built with the caller's own env, since a JNIEnv belongs to one thread.
JNIEXPORT jstring JNICALL ENGINE_HOST_EXPORT(probeImei)(JNIEnv* env, jclass) {
    return JniHelper::newString(env, Global::getInstance()->deviceImei);
}

JNIEXPORT jstring JNICALL ENGINE_HOST_EXPORT(probeChannelId)(JNIEnv* env, jclass) {
    return JniHelper::newString(env, Global::getInstance()->channelId);
}

// Reads the preferences afresh at each call, so coins paid by an export between two calls show up
// in the second.
JNIEXPORT jint JNICALL ENGINE_HOST_EXPORT(probeCoins)(JNIEnv*, jclass) {
    return engine::UserDefault::getInstance()->getIntegerForKey("Game_JinBiNum");
}

JNIEXPORT jboolean JNICALL ENGINE_HOST_EXPORT(probeInterstitialEnabled)(JNIEnv*, jclass) {
    return Global::getInstance()->interstitialAdsEnabled ? JNI_TRUE : JNI_FALSE;
}

JNIEXPORT jboolean JNICALL ENGINE_HOST_EXPORT(probeEditionArt)(JNIEnv*, jclass) {
    return Global::getInstance()->editionArt ? JNI_TRUE : JNI_FALSE;
}

}  // extern "C"
