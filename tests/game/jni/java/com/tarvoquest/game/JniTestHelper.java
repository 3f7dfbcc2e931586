// The test's stand-in for the game's Java host class: the static methods the
// library calls out to (recorded), the library's exports, and the probe's
// native methods that let the test run frames and read the game's state.
package com.tarvoquest.game;

import java.util.ArrayList;
import java.util.List;

public final class JniTestHelper {
    private JniTestHelper() {}

    private static final List<String> received = new ArrayList<>();

    static synchronized void add(String call) { received.add(call); }

    public static synchronized List<String> take() {
        List<String> copy = new ArrayList<>(received);
        received.clear();
        return copy;
    }

    // ---- called by the library
    public static void getIMEI() { add("getIMEI()"); }
    public static void getIMSI() { add("getIMSI()"); }
    public static void getMAC() { add("getMAC()"); }
    public static void getVersionCode() { add("getVersionCode()"); }
    public static void getChannelID() { add("getChannelID()"); }
    public static void GuangGaoTanChu_ChaPing(int place) { add("GuangGaoTanChu_ChaPing(" + place + ")"); }
    public static void UmengLevel(int level, int state) { add("UmengLevel(" + level + ", " + state + ")"); }

    // ---- the library's exports
    public static native void GamePause();
    public static native void GameResume();
    public static native void writeIMEI(String text);
    public static native void writeChannelID(String text);
    public static native void writeIMSI(String text);
    public static native void writeMAC(String text);
    public static native void writeVersionCode(String text);
    public static native void getActivity(int type, int amount);
    public static native void setADchaPing(int value);
    public static native void setBanHaoID(int value);

    // ---- the test's probe (tests/game/jni/probe)
    public static native void probeSetDataDir(String dir);
    public static native void probeRunFrames(int frames);
    public static native void probeRequestIdentifiers();
    public static native void probeAskInterstitial(int place);
    public static native void probeReportLevel(int level, int state);
    public static native String probeImei();
    public static native String probeChannelId();
    public static native int probeCoins();
    public static native boolean probeInterstitialEnabled();
    public static native boolean probeEditionArt();
}
