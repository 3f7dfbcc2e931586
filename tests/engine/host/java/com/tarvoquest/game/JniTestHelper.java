// The test's stand-in for the host's bridge class: the static methods the
// library calls out to, recording what arrives, and the native methods the
// test calls in.
package com.tarvoquest.game;

import java.util.ArrayList;
import java.util.List;

public final class JniTestHelper {
    private JniTestHelper() {}

    /** One call from the library: the method, its arguments as text, and the thread it came on. */
    public static final class Received {
        public final String method;
        public final String text;
        public final int number;
        public final String thread;

        Received(String method, String text, int number) {
            this.method = method;
            this.text = text;
            this.number = number;
            this.thread = Thread.currentThread().getName();
        }
    }

    public static final List<Received> received = new ArrayList<>();
    public static String answer = "";

    static synchronized void add(String method, String text, int number) {
        received.add(new Received(method, text, number));
    }

    public static synchronized List<Received> take() {
        List<Received> copy = new ArrayList<>(received);
        received.clear();
        return copy;
    }

    // ---- called by the library
    public static void onProbe(String text, int byteLength) { add("onProbe", text, byteLength); }
    public static void onEngineThread(String text) { add("onEngineThread", text, 0); }
    public static void onNativeThread(String text) { add("onNativeThread", text, 0); }
    public static void onInts(int a, int b) { add("onInts", "", a * 1000 + b); }
    public static void onNoArguments() { add("onNoArguments", "", 0); }
    public static String hostText() {
        add("hostText", "", 0);
        return answer;
    }
    public static void throwing() {
        add("throwing", "", 0);
        throw new IllegalStateException("thrown on purpose by the test host");
    }

    // ---- exported by the probe library (tests/engine/host/jni)
    /** Reads the text through the bridge and calls onProbe(text, its UTF-8 byte length) back at once. */
    public static native void nativeEcho(String text);
    /** Reads the text now and calls onEngineThread(text) from the engine thread's next frame. */
    public static native void nativeQueue(String text);
    /** Runs engine frames on the calling thread. */
    public static native void nativeRunFrames(int frames);
    /** Calls onNativeThread(text) from a thread started by native code, and waits for it. */
    public static native void nativeFromNativeThread(String text);
    /** Calls hostText() through the bridge and returns what the library read. */
    public static native String nativeAskHost();
    /** Makes calls that must do nothing (missing class or method, wrong arguments) and one to a throwing host; returns how many left a Java exception pending. */
    public static native int nativeBadCalls();
    /** Calls onInts(a, b) and onNoArguments(). */
    public static native void nativeInts(int a, int b);
}
