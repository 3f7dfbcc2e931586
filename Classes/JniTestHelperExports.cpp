// The native methods of the host's bridge class JniTestHelper, exported under
// their JNI names. Each converts its Java arguments on the host's thread (a
// string through its own getBytes("UTF-8"), not JNI's modified UTF-8) and
// hands the rest to JniTestHelper, which queues it for the engine thread.
#ifdef HAVE_JNI

#include <jni.h>

#include "JniTestHelper.h"
#include "host/HostClass.h"
#include "host/JniHelper.h"

// The C linkage keeps the symbol names unmangled, which the Java VM needs to find a native method
// by its name. Every export returns void, so nothing can be reported back to Java from here.
#define TQ_EXPORT extern "C" JNIEXPORT void JNICALL

namespace {

// Must run on the thread that made the call, because a JNIEnv belongs to one thread.
std::string utf8(JNIEnv* env, jstring text) {
    return engine::JniHelper::jstringToString(env, text);
}

}  // namespace

// The second parameter is a jclass because the Java methods are static; neither it nor the
// environment is needed by calls without strings.
TQ_EXPORT ENGINE_HOST_EXPORT(GamePause)(JNIEnv*, jclass) {
    JniTestHelper::GamePause();
}
TQ_EXPORT ENGINE_HOST_EXPORT(GameResume)(JNIEnv*, jclass) {
    JniTestHelper::GameResume();
}
TQ_EXPORT ENGINE_HOST_EXPORT(endProgram)(JNIEnv*, jclass) {
    JniTestHelper::endProgram();
}

// The string is converted before this call returns, as a jstring local reference is valid only
// until then. What goes on to the queue is a C++ string with no tie to Java.
TQ_EXPORT ENGINE_HOST_EXPORT(writeIMEI)(JNIEnv* env, jclass, jstring text) {
    JniTestHelper::writeIMEI(utf8(env, text));
}
TQ_EXPORT ENGINE_HOST_EXPORT(writeChannelID)(JNIEnv* env, jclass, jstring text) {
    JniTestHelper::writeChannelID(utf8(env, text));
}
// The conversion is done for this text too, although the function it is handed to discards it.
TQ_EXPORT ENGINE_HOST_EXPORT(writeIMSI)(JNIEnv* env, jclass, jstring text) {
    JniTestHelper::writeIMSI(utf8(env, text));
}
TQ_EXPORT ENGINE_HOST_EXPORT(writeMAC)(JNIEnv* env, jclass, jstring text) {
    JniTestHelper::writeMAC(utf8(env, text));
}
TQ_EXPORT ENGINE_HOST_EXPORT(writeVersionCode)(JNIEnv* env, jclass, jstring text) {
    JniTestHelper::writeVersionCode(utf8(env, text));
}

// A jint is a signed 32-bit number, so negative amounts arrive unchanged; the type is not checked
// here but against the grant table later.
TQ_EXPORT ENGINE_HOST_EXPORT(getActivity)(JNIEnv*, jclass, jint type, jint amount) {
    JniTestHelper::getActivity(type, amount);
}

// The switch exports pass the raw number on. Which values count as on or off is decided in
// JniTestHelper, so a new meaning needs no change here.
TQ_EXPORT ENGINE_HOST_EXPORT(setADchaPing)(JNIEnv*, jclass, jint value) {
    JniTestHelper::setADchaPing(value);
}
TQ_EXPORT ENGINE_HOST_EXPORT(setADbanner)(JNIEnv*, jclass, jint value) {
    JniTestHelper::setADbanner(value);
}
TQ_EXPORT ENGINE_HOST_EXPORT(setDropPackA)(JNIEnv*, jclass, jint value) {
    JniTestHelper::setDropPackA(value);
}
TQ_EXPORT ENGINE_HOST_EXPORT(setDropPackB)(JNIEnv*, jclass, jint value) {
    JniTestHelper::setDropPackB(value);
}
TQ_EXPORT ENGINE_HOST_EXPORT(setDropPackC)(JNIEnv*, jclass, jint value) {
    JniTestHelper::setDropPackC(value);
}
TQ_EXPORT ENGINE_HOST_EXPORT(setDropPackE)(JNIEnv*, jclass, jint value) {
    JniTestHelper::setDropPackE(value);
}
TQ_EXPORT ENGINE_HOST_EXPORT(setMianFeiLiBao)(JNIEnv*, jclass, jint value) {
    JniTestHelper::setMianFeiLiBao(value);
}
TQ_EXPORT ENGINE_HOST_EXPORT(setMoreGameShow)(JNIEnv*, jclass, jint value) {
    JniTestHelper::setMoreGameShow(value);
}
TQ_EXPORT ENGINE_HOST_EXPORT(setKeFuShow)(JNIEnv*, jclass, jint value) {
    JniTestHelper::setKeFuShow(value);
}
TQ_EXPORT ENGINE_HOST_EXPORT(setLingWanJu)(JNIEnv*, jclass, jint value) {
    JniTestHelper::setLingWanJu(value);
}
TQ_EXPORT ENGINE_HOST_EXPORT(setOpenActivity)(JNIEnv*, jclass, jint value) {
    JniTestHelper::setOpenActivity(value);
}
// This one reads 1 and 2 instead of 1 and 0.
TQ_EXPORT ENGINE_HOST_EXPORT(setBanHaoID)(JNIEnv*, jclass, jint value) {
    JniTestHelper::setBanHaoID(value);
}
// Kept as an export so that a host calling it still finds its native method.
TQ_EXPORT ENGINE_HOST_EXPORT(setADxinXiLiu)(JNIEnv*, jclass, jint value) {
    JniTestHelper::setADxinXiLiu(value);
}
TQ_EXPORT ENGINE_HOST_EXPORT(setADjili)(JNIEnv*, jclass, jint value) {
    JniTestHelper::setADjili(value);
}

#endif  // HAVE_JNI
