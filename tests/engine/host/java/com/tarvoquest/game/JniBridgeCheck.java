// Loads the library into this JVM and checks the Java bridge against a real
// host class: strings both ways in standard UTF-8, calls back on the calling,
// engine and native threads, and calls that must do nothing. Exit status 0
// when every check passes.
package com.tarvoquest.game;

import java.nio.charset.StandardCharsets;
import java.util.List;

public final class JniBridgeCheck {
    private static int failures = 0;

    private static void check(boolean ok, String what) {
        System.out.println((ok ? "ok     " : "FAILED ") + what);
        if (!ok) failures++;
    }

    private static JniTestHelper.Received only(List<JniTestHelper.Received> calls, String method, String what) {
        check(calls.size() == 1 && calls.get(0).method.equals(method),
              what + ": exactly one " + method + " (got " + calls.size() + ")");
        return calls.isEmpty() ? null : calls.get(0);
    }

    public static void main(String[] args) {
        if (args.length != 2) {
            System.out.println("FAILED usage: JniBridgeCheck <libtarvoquest_jni.so> <probe.so>");
            System.exit(2);
        }
        System.load(args[0]);
        System.load(args[1]);

        // Standard UTF-8 both ways: a supplementary character and an embedded
        // NUL are where JNI's modified UTF-8 differs.
        String[] texts = {"plain", "", "h\u00e9llo \u65e5\u672c\u8a9e", "emoji \ud83d\ude00!", "nul\u0000inside"};
        for (String text : texts) {
            String label = "echo [" + text.replace("\u0000", "\\0") + "]";
            JniTestHelper.nativeEcho(text);
            JniTestHelper.Received r = only(JniTestHelper.take(), "onProbe", label);
            if (r != null) {
                check(text.equals(r.text), label + " comes back unchanged");
                check(r.number == text.getBytes(StandardCharsets.UTF_8).length,
                      label + " read as " + r.number + " UTF-8 bytes");
            }
        }
        JniTestHelper.nativeEcho(null);
        JniTestHelper.Received nullEcho = only(JniTestHelper.take(), "onProbe", "echo of null");
        if (nullEcho != null) check(nullEcho.text.isEmpty() && nullEcho.number == 0, "null reads as \"\"");

        // Work handed to the engine thread runs in its next frame, in order.
        JniTestHelper.nativeQueue("first");
        JniTestHelper.nativeQueue("second");
        check(JniTestHelper.take().isEmpty(), "queued calls wait for the engine's frame");
        JniTestHelper.nativeRunFrames(1);
        List<JniTestHelper.Received> queued = JniTestHelper.take();
        check(queued.size() == 2 && queued.get(0).text.equals("first") && queued.get(1).text.equals("second"),
              "queued calls arrive in order in the next frame");

        // A thread the library started is attached and finds the host class.
        JniTestHelper.nativeFromNativeThread("from a native thread \u00fc");
        JniTestHelper.Received fromThread = only(JniTestHelper.take(), "onNativeThread", "native thread");
        if (fromThread != null) {
            check(fromThread.text.equals("from a native thread \u00fc"), "native thread's text");
            check(!fromThread.thread.equals(Thread.currentThread().getName()), "came on another thread");
        }

        JniTestHelper.nativeInts(12, 34);
        List<JniTestHelper.Received> ints = JniTestHelper.take();
        check(ints.size() == 2 && ints.get(0).number == 12034 && ints.get(1).method.equals("onNoArguments"),
              "int arguments and a call without arguments");

        // Strings returned by the host.
        JniTestHelper.answer = "r\u00e9ponse \ud83d\ude00";
        check(JniTestHelper.answer.equals(JniTestHelper.nativeAskHost()), "a returned string survives the trip");
        JniTestHelper.answer = null;
        check("".equals(JniTestHelper.nativeAskHost()), "a returned null reads as \"\"");
        JniTestHelper.take();

        // Missing class or method, arguments that do not fit, a host that
        // throws: nothing is called (or the exception is cleared) and the
        // program goes on.
        int made = JniTestHelper.nativeBadCalls();
        List<JniTestHelper.Received> bad = JniTestHelper.take();
        check(made == 0, "no bad call leaves an exception pending (" + made + ")");
        check(bad.size() == 1 && bad.get(0).method.equals("throwing"), "only the throwing host method ran");

        System.out.println(failures == 0 ? "all bridge checks passed" : failures + " bridge checks FAILED");
        System.exit(failures == 0 ? 0 : 1);
    }
}
