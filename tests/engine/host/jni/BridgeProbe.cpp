// The test's own native methods of the host class, loaded next to
// libtarvoquest_jni.so by the JVM bridge check (JniBridgeCheck.java). They
// drive the engine's Java bridge the way the game's exports do.
#include <jni.h>

#include <string>
#include <thread>

#include "director/Director.h"
#include "host/HostClass.h"
#include "host/JniHelper.h"

using engine::JniHelper;

extern "C" {

JNIEXPORT void JNICALL ENGINE_HOST_EXPORT(nativeEcho)(JNIEnv* env, jclass, jstring text) {
    std::string bytes = JniHelper::jstringToString(env, text);
    JniHelper::callStaticVoidMethod(ENGINE_HOST_CLASS, "onProbe", "(Ljava/lang/String;I)V", bytes,
                                    static_cast<int>(bytes.size()));
}

JNIEXPORT void JNICALL ENGINE_HOST_EXPORT(nativeQueue)(JNIEnv* env, jclass, jstring text) {
    // Converted on the calling thread; the rest runs on the engine thread.
    std::string bytes = JniHelper::jstringToString(env, text);
    engine::Director::getInstance()->runOnEngineThread([bytes] {
        JniHelper::callStaticVoidMethod(ENGINE_HOST_CLASS, "onEngineThread", "(Ljava/lang/String;)V", bytes);
    });
}

JNIEXPORT void JNICALL ENGINE_HOST_EXPORT(nativeRunFrames)(JNIEnv*, jclass, jint frames) {
    for (jint i = 0; i < frames; ++i) engine::Director::getInstance()->mainLoop();
}

JNIEXPORT void JNICALL ENGINE_HOST_EXPORT(nativeFromNativeThread)(JNIEnv* env, jclass, jstring text) {
    std::string bytes = JniHelper::jstringToString(env, text);
    std::thread worker([bytes] {
        JniHelper::callStaticVoidMethod(ENGINE_HOST_CLASS, "onNativeThread", "(Ljava/lang/String;)V", bytes);
    });
    worker.join();
}

JNIEXPORT jstring JNICALL ENGINE_HOST_EXPORT(nativeAskHost)(JNIEnv* env, jclass) {
    std::string answer = JniHelper::callStaticStringMethod(ENGINE_HOST_CLASS, "hostText", "()Ljava/lang/String;");
    return JniHelper::newString(env, answer);
}

JNIEXPORT void JNICALL ENGINE_HOST_EXPORT(nativeInts)(JNIEnv*, jclass, jint a, jint b) {
    JniHelper::callStaticVoidMethod(ENGINE_HOST_CLASS, "onInts", "(II)V", static_cast<int>(a), static_cast<int>(b));
    JniHelper::callStaticVoidMethod(ENGINE_HOST_CLASS, "onNoArguments", "()V");
}

JNIEXPORT jint JNICALL ENGINE_HOST_EXPORT(nativeBadCalls)(JNIEnv* env, jclass) {
    int pending = 0;
    auto after = [&] {
        if (env->ExceptionCheck()) {
            ++pending;
            env->ExceptionClear();
        }
    };
    JniHelper::callStaticVoidMethod("com/tarvoquest/game/NoSuchClass", "onNoArguments", "()V");
    after();
    JniHelper::callStaticVoidMethod(ENGINE_HOST_CLASS, "noSuchMethod", "()V");
    after();
    // The right name with another signature is another method.
    JniHelper::callStaticVoidMethod(ENGINE_HOST_CLASS, "onNoArguments", "(I)V", 1);
    after();
    // Arguments that do not fit the signature are refused before the call.
    JniHelper::callStaticVoidMethod(ENGINE_HOST_CLASS, "onInts", "(II)V", 1);
    after();
    JniHelper::callStaticVoidMethod(ENGINE_HOST_CLASS, "onInts", "(II)V", "one", 2);
    after();
    JniHelper::callStaticVoidMethod(ENGINE_HOST_CLASS, "onProbe", "(Ljava/lang/String;I)V", 3, 4);
    after();
    JniHelper::callStaticVoidMethod(ENGINE_HOST_CLASS, "onNoArguments", "garbage");
    after();
    JniHelper::callStaticVoidMethod(ENGINE_HOST_CLASS, "onProbe", "([BI)V", 3, 4);
    after();
    JniHelper::callStaticVoidMethod(ENGINE_HOST_CLASS, "throwing", "()V");
    after();
    return pending;
}

}  // extern "C"
