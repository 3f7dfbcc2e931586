// The Java bridge: calls into the Java host through JNI when a JavaVM is
// present, else into the recording desktop host.
#include "host/JniHelper.h"

#include <atomic>
#include <mutex>

#include "base/Log.h"
#include "base/Recorder.h"
#include "host/DesktopHost.h"

namespace engine {

namespace {

// The parameter types of a JNI method signature, one letter each ('L' only
// for java.lang.String), and its return type; false for anything else.
bool parseSignature(const std::string& signature, std::string& params, std::string& result) {
    // The shortest form that passes is "()V", three characters.
    if (signature.size() < 3 || signature[0] != '(') return false;
    size_t i = 1;
    params.clear();
    while (i < signature.size() && signature[i] != ')') {
        char c = signature[i];
        if (c == 'I' || c == 'Z' || c == 'B' || c == 'S' || c == 'C' || c == 'J' || c == 'F' || c == 'D') {
            params += c;
            ++i;
        } else if (signature.compare(i, 18, "Ljava/lang/String;") == 0) {
            // The literal is 18 characters long. Near the end of the signature compare sees a
            // shorter piece, which is simply unequal, so a cut-off type is rejected.
            params += 'L';
            i += 18;
        } else {
            return false;
        }
    }
    // The loop ran off the end without meeting ')'.
    if (i >= signature.size()) return false;
    // What follows ')' is the return type: "(II)V" gives params "II" and result "V".
    result = signature.substr(i + 1);
    return result == "V" || result == "Ljava/lang/String;";
}

// The arguments fit the parameter letters: strings for 'L', ints for the rest.
bool argumentsFit(const HostCall& call, const std::string& params) {
    // The counts are compared first because the loop below, and later fillArguments, index args by
    // the position of a parameter letter.
    if (params.size() != call.args.size()) {
        ENGINE_LOG_WARN("host: %s%s called with %zu arguments, not called", call.methodName.c_str(),
                        call.signature.c_str(), call.args.size());
        return false;
    }
    for (size_t i = 0; i < params.size(); ++i) {
        // Both sides are booleans, so they differ when exactly one of parameter and argument is a
        // string. An int passes for any other letter; fillArguments converts it.
        if ((params[i] == 'L') != (call.args[i].kind == HostArg::Kind::String)) {
            ENGINE_LOG_WARN("host: argument %zu of %s%s does not fit the signature, not called", i + 1,
                            call.methodName.c_str(), call.signature.c_str());
            return false;
        }
    }
    return true;
}

// Checks a call before it goes anywhere; params receives the parameter letters.
bool callIsValid(const HostCall& call, bool wantString, std::string& params) {
    std::string result;
    // parseSignature has to run first because it fills result. The second test rejects a return
    // type that does not suit the caller: "(II)V" with wantString true compares true with true and
    // is refused, as is a String method called for no result.
    if (!parseSignature(call.signature, params, result) || (result == "V") == wantString) {
        ENGINE_LOG_WARN("host: signature %s of %s is not supported here, not called", call.signature.c_str(),
                        call.methodName.c_str());
        return false;
    }
    return argumentsFit(call, params);
}

}  // namespace

#ifndef HAVE_JNI

bool JniHelper::hasJavaVM() {
    return false;
}
void JniHelper::callStatic(const HostCall& call) {
    std::string params;
    // The desktop path makes the same checks as the Java path, so a call with a wrong signature is
    // refused here too. The parameter letters are not needed further.
    if (callIsValid(call, false, params)) DesktopHost::instance().call(call);
}
std::string JniHelper::callStaticForString(const HostCall& call) {
    std::string params;
    return callIsValid(call, true, params) ? DesktopHost::instance().callForString(call) : std::string();
}

#else

namespace {

std::atomic<JavaVM*> javaVM{nullptr};
// Guards classLoader and loadClassMethod together, so that a reader gets a matching pair.
std::mutex loaderMutex;
jobject classLoader = nullptr;  // global reference
jmethodID loadClassMethod = nullptr;

// Detaches a thread that the bridge attached, when the thread ends.
struct ThreadAttachment {
    // Stays null on threads the bridge did not attach, such as Java's own, so their end does not
    // detach them here.
    JavaVM* vm = nullptr;
    ~ThreadAttachment() {
        if (vm) vm->DetachCurrentThread();
    }
};
thread_local ThreadAttachment attachment;

// Tells whether the JNI call just made threw. Most JNI functions must not be called while an
// exception is pending, so this comes before further work with env.
bool clearException(JNIEnv* env) {
    if (!env->ExceptionCheck()) return false;
    env->ExceptionClear();
    return true;
}

// FindClass wants "java/lang/String"; ClassLoader.loadClass wants "java.lang.String". These two
// helpers let className come in either form.
std::string slashed(std::string name) {
    for (char& c : name)
        if (c == '.') c = '/';
    return name;
}

std::string dotted(std::string name) {
    for (char& c : name)
        if (c == '/') c = '.';
    return name;
}

// A local reference to the class, or null (no exception left pending).
jclass findClass(JNIEnv* env, const std::string& className) {
    jclass found = env->FindClass(slashed(className).c_str());
    if (found) return found;
    // A failed FindClass leaves an exception pending, which has to go before the loader is tried.
    clearException(env);
    jobject loader = nullptr;
    jmethodID loadClass = nullptr;
    {
        // Copied out so the Java call below runs without the lock (loading a
        // class may run host code that calls back into the bridge).
        std::lock_guard<std::mutex> lock(loaderMutex);
        // The local reference keeps the loader alive after the lock is released, even if
        // setClassLoaderFrom deletes the global one meanwhile.
        if (classLoader) loader = env->NewLocalRef(classLoader);
        loadClass = loadClassMethod;
    }
    if (!loader || !loadClass) return nullptr;
    jstring name = JniHelper::newString(env, dotted(className));
    jclass loaded = nullptr;
    if (name) loaded = static_cast<jclass>(env->CallObjectMethod(loader, loadClass, name));
    // loadClass reports a missing class by throwing, so the returned value counts only when
    // nothing was thrown.
    if (clearException(env)) loaded = nullptr;
    if (name) env->DeleteLocalRef(name);
    env->DeleteLocalRef(loader);
    return loaded;
}

// Turns each argument into the jvalue member its parameter letter selects. It relies on
// argumentsFit having matched counts and kinds. False means a string could not be created, and the
// caller then makes no call.
bool fillArguments(JNIEnv* env, const HostCall& call, const std::string& params, std::vector<jvalue>& values) {
    values.resize(params.size());
    for (size_t i = 0; i < params.size(); ++i) {
        const HostArg& arg = call.args[i];
        jvalue& v = values[i];
        switch (params[i]) {
            case 'L':
                // The new string is not deleted here; it goes with the local frame that invoke
                // pushed.
                v.l = JniHelper::newString(env, arg.stringValue);
                if (!v.l) return false;
                break;
            case 'I':
                v.i = arg.intValue;
                break;
            case 'Z':
                // Compared with zero, not narrowed: 256 cut to eight bits would turn into false.
                v.z = arg.intValue ? JNI_TRUE : JNI_FALSE;
                break;
            case 'B':
                // Narrowing keeps the low eight bits, so 300 arrives as 44.
                v.b = static_cast<jbyte>(arg.intValue);
                break;
            case 'S':
                v.s = static_cast<jshort>(arg.intValue);
                break;
            case 'C':
                // jchar is unsigned with 16 bits, so -1 arrives as 65535.
                v.c = static_cast<jchar>(arg.intValue);
                break;
            case 'J':
                v.j = arg.intValue;
                break;
            case 'F':
                // A float holds 24 significant bits, so large ints are rounded: 16777217 arrives
                // as 16777216. The double below holds any int exactly.
                v.f = static_cast<jfloat>(arg.intValue);
                break;
            case 'D':
                v.d = arg.intValue;
                break;
        }
    }
    return true;
}

// Looks the method up and calls it. wantString: the method returns a String,
// which is stored in text. False when nothing was called.
bool invoke(const HostCall& call, bool wantString, std::string* text) {
    std::string params;
    // Checked before getEnv, so a call that is refused does not attach the thread.
    if (!callIsValid(call, wantString, params)) return false;
    JNIEnv* env = JniHelper::getEnv();
    if (!env) {
        ENGINE_LOG_WARN("host: no Java environment for %s, not called", call.methodName.c_str());
        return false;
    }
    // Every local reference made for this call goes with this frame.
    if (env->PushLocalFrame(static_cast<jint>(call.args.size() + 8)) != 0) {
        // The frame was not pushed, so this path must not pop one.
        clearException(env);
        return false;
    }
    bool called = false;
    jclass cls = findClass(env, call.className);
    if (!cls) {
        ENGINE_LOG_WARN("host: class %s not found, %s not called", call.className.c_str(), call.methodName.c_str());
    } else {
        jmethodID method = env->GetStaticMethodID(cls, call.methodName.c_str(), call.signature.c_str());
        if (!method) {
            // A failed lookup leaves NoSuchMethodError pending.
            clearException(env);
            ENGINE_LOG_WARN("host: method %s%s not found in %s, not called", call.methodName.c_str(),
                            call.signature.c_str(), call.className.c_str());
        } else {
            std::vector<jvalue> values;
            if (fillArguments(env, call, params, values)) {
                // Recorded after the lookups and the argument conversion have succeeded but before
                // the call, so a call that throws is still in the record.
                Recorder::instance().record("host", call.describe());
                const jvalue* argv = values.empty() ? nullptr : values.data();
                if (wantString) {
                    // The exception check must come before returned is used. After an exception
                    // text keeps what the caller put in it.
                    auto returned = static_cast<jstring>(env->CallStaticObjectMethodA(cls, method, argv));
                    if (!clearException(env))
                        *text = JniHelper::jstringToString(env, returned);
                    else
                        ENGINE_LOG_WARN("host: %s threw an exception", call.methodName.c_str());
                } else {
                    env->CallStaticVoidMethodA(cls, method, argv);
                    if (clearException(env)) ENGINE_LOG_WARN("host: %s threw an exception", call.methodName.c_str());
                }
                // Also set when the method threw, since it did run.
                called = true;
            }
        }
    }
    // Each path after the successful push ends here, which keeps the frames balanced. No local
    // reference has to outlive the frame: a returned string is already copied into text.
    env->PopLocalFrame(nullptr);
    return called;
}

}  // namespace

bool JniHelper::hasJavaVM() {
    return javaVM.load() != nullptr;
}

void JniHelper::setJavaVM(JavaVM* vm) {
    javaVM.store(vm);
}

JavaVM* JniHelper::getJavaVM() {
    return javaVM.load();
}

JNIEnv* JniHelper::getEnv() {
    // Read once, so that the null test and the calls below use the same pointer even if setJavaVM
    // runs meanwhile.
    JavaVM* vm = javaVM.load();
    if (!vm) return nullptr;
    JNIEnv* env = nullptr;
    // Succeeds on a thread that is already attached. The attachment object is left alone then, so
    // the bridge does not detach a thread it did not attach.
    jint status = vm->GetEnv(reinterpret_cast<void**>(&env), JNI_VERSION_1_6);
    if (status == JNI_OK) return env;
    // Attaching helps only a detached thread; any other status, such as an unsupported version, is
    // final.
    if (status != JNI_EDETACHED) {
        ENGINE_LOG_ERROR("host: the JavaVM gave no environment (status %d)", static_cast<int>(status));
        return nullptr;
    }
    if (vm->AttachCurrentThread(reinterpret_cast<void**>(&env), nullptr) != JNI_OK) {
        ENGINE_LOG_ERROR("host: could not attach this thread to the JavaVM");
        return nullptr;
    }
    // Arms the thread-local destructor, which detaches this thread when it ends.
    attachment.vm = vm;
    return env;
}

void JniHelper::setClassLoaderFrom(JNIEnv* env, jclass anyHostClass) {
    if (!env || !anyHostClass) return;
    jclass classClass = env->FindClass("java/lang/Class");
    jclass loaderClass = env->FindClass("java/lang/ClassLoader");
    if (!classClass || !loaderClass) {
        clearException(env);
        return;
    }
    jmethodID getLoader = env->GetMethodID(classClass, "getClassLoader", "()Ljava/lang/ClassLoader;");
    jmethodID loadClass = env->GetMethodID(loaderClass, "loadClass", "(Ljava/lang/String;)Ljava/lang/Class;");
    // The jclass is itself a java.lang.Class object, so getClassLoader is called on it directly.
    jobject loader = getLoader ? env->CallObjectMethod(anyHostClass, getLoader) : nullptr;
    // getClassLoader may return null, as it does for classes of the bootstrap loader. A loader
    // stored earlier then stays in use.
    if (clearException(env) || !loader || !loadClass) {
        clearException(env);
        return;
    }
    // Taken after the Java calls above, so no Java code runs under the lock.
    std::lock_guard<std::mutex> lock(loaderMutex);
    if (classLoader) env->DeleteGlobalRef(classLoader);
    // A local reference is valid only on this thread and until the native call returns; findClass
    // needs the loader later and from other threads. The method ID is not a reference and needs no
    // such step.
    classLoader = env->NewGlobalRef(loader);
    loadClassMethod = loadClass;
    env->DeleteLocalRef(loader);
    env->DeleteLocalRef(classClass);
    env->DeleteLocalRef(loaderClass);
}

std::string JniHelper::jstringToString(JNIEnv* env, jstring text) {
    if (!env || !text) return "";
    std::string result;
    jclass stringClass = env->GetObjectClass(text);
    // The difference from modified UTF-8 shows outside the basic plane: an emoji takes four bytes
    // here, where GetStringUTFChars would give six.
    jmethodID getBytes = env->GetMethodID(stringClass, "getBytes", "(Ljava/lang/String;)[B");
    jstring charset = env->NewStringUTF("UTF-8");
    auto bytes =
        static_cast<jbyteArray>(getBytes && charset ? env->CallObjectMethod(text, getBytes, charset) : nullptr);
    if (clearException(env) || !bytes) {
        ENGINE_LOG_WARN("host: a string from the host could not be read");
    } else {
        jsize length = env->GetArrayLength(bytes);
        // The length counts bytes, not characters: "é" gives 2.
        result.resize(static_cast<size_t>(length));
        if (length > 0) env->GetByteArrayRegion(bytes, 0, length, reinterpret_cast<jbyte*>(&result[0]));
        env->DeleteLocalRef(bytes);
    }
    // References are deleted by hand because this method can be called without invoke's local
    // frame, where they could pile up on a long-running native thread.
    if (charset) env->DeleteLocalRef(charset);
    env->DeleteLocalRef(stringClass);
    return result;
}

jstring JniHelper::newString(JNIEnv* env, const std::string& utf8) {
    if (!env) return nullptr;
    jclass stringClass = env->FindClass("java/lang/String");
    if (!stringClass) {
        clearException(env);
        return nullptr;
    }
    jmethodID constructor = env->GetMethodID(stringClass, "<init>", "([BLjava/lang/String;)V");
    jbyteArray bytes = env->NewByteArray(static_cast<jsize>(utf8.size()));
    jstring charset = env->NewStringUTF("UTF-8");
    jstring result = nullptr;
    if (constructor && bytes && charset) {
        // An empty text needs no copy; the zero-length array still makes an empty Java string.
        if (!utf8.empty())
            env->SetByteArrayRegion(bytes, 0, static_cast<jsize>(utf8.size()),
                                    reinterpret_cast<const jbyte*>(utf8.data()));
        result = static_cast<jstring>(env->NewObject(stringClass, constructor, bytes, charset));
    }
    // Covers a failure of any step above: the result is dropped and the caller sees null with
    // nothing pending.
    if (clearException(env)) result = nullptr;
    if (bytes) env->DeleteLocalRef(bytes);
    if (charset) env->DeleteLocalRef(charset);
    env->DeleteLocalRef(stringClass);
    return result;
}

void JniHelper::callStatic(const HostCall& call) {
    // Tested at each call, so calls move from the desktop host to Java once setJavaVM has stored a
    // VM. The desktop branch checks the call itself; on the Java branch invoke does it.
    if (!hasJavaVM()) {
        std::string params;
        if (callIsValid(call, false, params)) DesktopHost::instance().call(call);
        return;
    }
    // The null text is fine because invoke writes to it only when wantString is true.
    invoke(call, false, nullptr);
}

std::string JniHelper::callStaticForString(const HostCall& call) {
    if (!hasJavaVM()) {
        std::string params;
        return callIsValid(call, true, params) ? DesktopHost::instance().callForString(call) : std::string();
    }
    std::string text;
    // The result can be ignored: text is still empty when nothing was called or the method threw.
    invoke(call, true, &text);
    return text;
}

#endif  // HAVE_JNI

}  // namespace engine
