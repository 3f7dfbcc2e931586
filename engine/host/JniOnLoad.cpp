// The library's entry point when a Java host loads it: keeps the JavaVM for
// the bridge and the host class's loader for lookups from native threads.
#ifdef HAVE_JNI

#include <jni.h>

#include "host/JniHelper.h"

extern "C" JNIEXPORT jint JNICALL JNI_OnLoad(JavaVM* vm, void*) {
    engine::JniHelper::setJavaVM(vm);
    JNIEnv* env = engine::JniHelper::getEnv();
    if (env) {
        jclass host = env->FindClass(ENGINE_HOST_CLASS);
        if (host) {
            engine::JniHelper::setClassLoaderFrom(env, host);
            env->DeleteLocalRef(host);
        } else {
            env->ExceptionClear();  // a host without our bridge class: plain lookups only
        }
    }
    return JNI_VERSION_1_6;
}

#endif  // HAVE_JNI
