// Loads the game library into this JVM and checks the game's host bridge
// against a real Java host: the exports convert their strings in standard
// UTF-8 and take effect on the engine thread's next frame, in call order; the
// switch and grant exports; the call-out gate; and the five device-identifier
// requests, answered by the host from a thread of its own. Exit status 0 when
// every check passes.
package com.tarvoquest.game;

import java.nio.file.Files;
import java.nio.file.Path;
import java.util.Arrays;
import java.util.List;

public final class GameBridgeCheck {
    private static int failures = 0;

    private static void check(boolean ok, String what) {
        System.out.println((ok ? "ok     " : "FAILED ") + what);
        if (!ok) failures++;
    }

    public static void main(String[] args) throws Exception {
        if (args.length != 2) {
            System.out.println("FAILED usage: GameBridgeCheck <libtarvoquest_jni.so> <probe.so>");
            System.exit(2);
        }
        System.load(args[0]);
        System.load(args[1]);
        Path data = Files.createTempDirectory("tarvoquest-jvm-");
        JniTestHelper.probeSetDataDir(data.toString());

        // A device string: converted now, stored at the next frame.
        String imei = "86 \u00fcn\u00efcode \ud83d\ude00";
        JniTestHelper.writeIMEI(imei);
        check(JniTestHelper.probeImei().equals("111111111111111"), "writeIMEI waits for the engine's frame");
        JniTestHelper.probeRunFrames(1);
        check(JniTestHelper.probeImei().equals(imei), "writeIMEI stores the text in standard UTF-8");

        // The interstitial switch gates the request.
        JniTestHelper.probeAskInterstitial(1);
        check(JniTestHelper.take().equals(Arrays.asList("GuangGaoTanChu_ChaPing(1)")),
              "an interstitial request reaches the host as GuangGaoTanChu_ChaPing");
        JniTestHelper.setADchaPing(0);
        JniTestHelper.probeRunFrames(1);
        check(!JniTestHelper.probeInterstitialEnabled(), "setADchaPing(0) turns interstitials off");
        JniTestHelper.probeAskInterstitial(2);
        check(JniTestHelper.take().isEmpty(), "no interstitial request while off");
        JniTestHelper.setADchaPing(7);
        JniTestHelper.setADchaPing(1);
        JniTestHelper.setADchaPing(0);
        JniTestHelper.probeRunFrames(1);
        check(!JniTestHelper.probeInterstitialEnabled(), "switch calls take effect in call order");
        JniTestHelper.setBanHaoID(2);
        JniTestHelper.probeRunFrames(1);
        check(!JniTestHelper.probeEditionArt(), "setBanHaoID(2) selects the alternate art");

        // An activity grant.
        JniTestHelper.getActivity(0, 50);
        JniTestHelper.getActivity(9, 50);
        JniTestHelper.probeRunFrames(1);
        check(JniTestHelper.probeCoins() == 50, "getActivity(0, 50) adds 50 coins (got " + JniTestHelper.probeCoins() + ")");

        JniTestHelper.probeReportLevel(0, 1);
        check(JniTestHelper.take().equals(Arrays.asList("UmengLevel(0, 1)")), "level analytics with two ints");

        // The device-identifier step; the host answers from a thread of its own.
        JniTestHelper.probeRequestIdentifiers();
        List<String> requests = JniTestHelper.take();
        check(requests.equals(Arrays.asList("getIMEI()", "getIMSI()", "getMAC()", "getVersionCode()", "getChannelID()")),
              "the five identifier requests in order: " + requests);
        Thread answering = new Thread(() -> {
            JniTestHelper.writeIMSI("460000000000000");
            JniTestHelper.writeMAC("02:00:00:00:00:01");
            JniTestHelper.writeVersionCode("12");
            JniTestHelper.writeChannelID("7300003");
            JniTestHelper.writeIMEI("");
        });
        answering.start();
        answering.join();
        JniTestHelper.probeRunFrames(1);
        check(JniTestHelper.probeChannelId().equals("7300003"), "writeChannelID from a host thread");
        check(JniTestHelper.probeImei().isEmpty(), "an empty IMEI is stored as \"\"");

        try (java.util.stream.Stream<Path> files = Files.walk(data)) {
            files.sorted(java.util.Comparator.reverseOrder()).forEach(p -> p.toFile().delete());
        }
        System.out.println(failures == 0 ? "all game bridge checks passed" : failures + " game bridge checks FAILED");
        System.exit(failures == 0 ? 0 : 1);
    }
}
