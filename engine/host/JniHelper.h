// The Java bridge. Calls out of the library name a static method of a host
// class by class name, method name and JNI signature; the class and method
// are looked up at every call (nothing is cached) and called with int and
// string arguments. A missing class or method, or arguments that do not fit
// the signature, give one log line and no call. Strings cross as standard
// UTF-8 in both directions (String.getBytes("UTF-8") and
// new String(bytes, "UTF-8"), not JNI's modified UTF-8); a null string reads
// as "".
//
// With a JavaVM (stored by JNI_OnLoad when the host loads the library) calls
// go to Java; without one (desktop and headless runs, or a build without the
// JDK) they go to the DesktopHost, which records them. A call that reaches
// the Java host is recorded too (engine::Recorder, kind "host").
#pragma once

#include <string>
#include <vector>

#include "host/HostCall.h"
#include "host/HostClass.h"

#ifdef HAVE_JNI
#include <jni.h>
#endif

namespace engine {

class JniHelper {
public:
    template <typename... Args>
    static void callStaticVoidMethod(const std::string& className, const std::string& methodName,
                                     const std::string& signature, const Args&... args) {
        callStatic(HostCall{className, methodName, signature, {HostArg(args)...}});
    }
    // For host methods returning a String: the host's text ("" for null, a
    // missing method or a failed call).
    template <typename... Args>
    static std::string callStaticStringMethod(const std::string& className, const std::string& methodName,
                                              const std::string& signature, const Args&... args) {
        return callStaticForString(HostCall{className, methodName, signature, {HostArg(args)...}});
    }

    static void callStatic(const HostCall& call);
    static std::string callStaticForString(const HostCall& call);

    // True when a JavaVM is set (calls go to Java, not to the desktop host).
    static bool hasJavaVM();

#ifdef HAVE_JNI
    static void setJavaVM(JavaVM* vm);
    static JavaVM* getJavaVM();
    // The calling thread's environment, attaching the thread when it is not
    // attached yet (it is detached again when the thread ends); null without
    // a JavaVM.
    static JNIEnv* getEnv();
    // Finds classes through this class's loader when the plain lookup fails
    // (threads started by native code only see the system class loader).
    // JNI_OnLoad does this with the host class when it can.
    static void setClassLoaderFrom(JNIEnv* env, jclass anyHostClass);

    static std::string jstringToString(JNIEnv* env, jstring text);
    // A new local reference, or null when the JVM refuses.
    static jstring newString(JNIEnv* env, const std::string& utf8);
#endif
};

}  // namespace engine
