package com.nightchase.host;

import java.util.ArrayList;
import java.util.Arrays;
import java.util.HashMap;
import java.util.List;
import java.util.Map;
import java.util.concurrent.ExecutorService;
import java.util.concurrent.Executors;
import java.util.concurrent.TimeUnit;

/**
 * Plays the phone's host activity on a desktop JVM: loads the game's shared library, answers
 * its two Java calls (SendVesperMessageToPlatform, getInfo) and delivers the replies from a
 * Java thread of its own through the library's native method, as the phone's messaging does.
 *
 *   java -Djava.library.path=BUILD -cp jnihost.jar com.nightchase.host.HostActivity
 *        [--channel N] [--server-type T] [--reply EVENT=CODE[,CODE...]] [--settle-ms MS]
 *        [--expect-chain ID,ID,...] [--expect-request ID:TEXT] [--round-trip N] -- GAME ARGS
 *
 * Replies by event id default to code 1 for events 1, 2, 5, 7 and 8 and none otherwise;
 * "none" as a code means no answer; the last code of a list repeats. The exit code is the
 * game's, or 5 when an expectation about the requests failed.
 */
public class HostActivity {
    static {
        System.loadLibrary("nightchase_jni");
    }

    native int nativeRun(String[] args, int settleMs);

    static native void nativeDeliver(String object, String method, String arg);

    native double[] nativeRoundTrip(int n);

    private int channel = 0;
    private String serverType = "public_server";
    private final Map<Integer, List<Integer>> replies = new HashMap<>();
    private final Map<Integer, Integer> replyCount = new HashMap<>();
    private final List<String> requests = new ArrayList<>();
    private final ExecutorService messaging = Executors.newSingleThreadExecutor();
    private boolean roundTrip = false;

    /** A request from the game (called on the game's thread). */
    public void SendVesperMessageToPlatform(int id, String str) {
        if (roundTrip) {
            messaging.execute(() -> deliver(id, 1));
            return;
        }
        Integer code;
        synchronized (requests) {
            requests.add(id + ":" + (str == null ? "null" : str));
            code = replyFor(id % 100);
        }
        System.out.println("host< " + id + " " + (str == null ? "null" : (str.length() > 60 ? str.substring(0, 60) + "…" : str)));
        if (code != null) {
            final int c = code;
            messaging.execute(() -> deliver(id, c));
        }
    }

    /** The channel information (called once at start). */
    public String getInfo() {
        return "{\"mServertype\":\"" + serverType + "\",\"mChannel\":" + channel + ",\"mCompany\":\"测试公司\",\"mQQ\":\"10000\"}";
    }

    private static void deliver(int id, int code) {
        nativeDeliver("VesperGameObject4Platform", "OnMessageFromPlatform2Vesper", "{\"iMsgId\":" + id + ",\"iPararm1\":" + code + "}");
    }

    private Integer replyFor(int event) {
        List<Integer> codes = replies.get(event);
        if (codes == null) {
            return (event == 1 || event == 2 || event == 5 || event == 7 || event == 8) ? 1 : null;
        }
        int n = replyCount.merge(event, 1, Integer::sum) - 1;
        return codes.get(Math.min(n, codes.size() - 1));
    }

    public static void main(String[] argv) throws Exception {
        HostActivity host = new HostActivity();
        List<Integer> expectChain = null;
        List<String> expectRequests = new ArrayList<>();
        int settleMs = 3000;
        int roundTrips = 0;
        int i = 0;
        for (; i < argv.length && !argv[i].equals("--"); ++i) {
            switch (argv[i]) {
                case "--channel": host.channel = Integer.parseInt(argv[++i]); break;
                case "--server-type": host.serverType = argv[++i]; break;
                case "--settle-ms": settleMs = Integer.parseInt(argv[++i]); break;
                case "--round-trip": roundTrips = Integer.parseInt(argv[++i]); break;
                case "--reply": {
                    String[] kv = argv[++i].split("=");
                    List<Integer> codes = new ArrayList<>();
                    for (String c : kv[1].split(",")) codes.add(c.equals("none") ? null : Integer.parseInt(c));
                    host.replies.put(Integer.parseInt(kv[0]), codes);
                    break;
                }
                case "--expect-chain": {
                    expectChain = new ArrayList<>();
                    for (String s : argv[++i].split(",")) expectChain.add(Integer.parseInt(s));
                    break;
                }
                case "--expect-request": expectRequests.add(argv[++i]); break;
                default:
                    System.err.println("HostActivity: unknown option " + argv[i]);
                    System.exit(2);
            }
        }
        if (roundTrips > 0) {
            host.roundTrip = true;
            host.nativeRoundTrip(Math.min(200, roundTrips)); // warm-up
            double[] r = host.nativeRoundTrip(roundTrips);
            System.out.printf("jni round trip of one request and reply over %d: mean %.1f us, median %.1f us, p99 %.1f us%n", roundTrips, r[0], r[1], r[2]);
            host.messaging.shutdown();
            System.exit(0);
        }
        String[] game = i < argv.length ? Arrays.copyOfRange(argv, i + 1, argv.length) : new String[0];
        int rc = host.nativeRun(game, settleMs);
        host.messaging.shutdown();
        host.messaging.awaitTermination(5, TimeUnit.SECONDS);
        List<String> seen;
        synchronized (host.requests) {
            seen = new ArrayList<>(host.requests);
        }
        int failed = 0;
        if (expectChain != null) {
            List<Integer> chain = new ArrayList<>();
            for (String r : seen) {
                int id = Integer.parseInt(r.substring(0, r.indexOf(':')));
                if (id % 100 == 1 || id % 100 == 2 || id % 100 == 6 || id % 100 == 7) chain.add(id);
                if (chain.size() == expectChain.size()) break;
            }
            if (!chain.equals(expectChain)) {
                System.err.println("HostActivity: expected the chain " + expectChain + ", the game sent " + chain);
                failed = 5;
            }
        }
        for (String e : expectRequests) {
            if (!seen.contains(e)) {
                System.err.println("HostActivity: expected the request " + e + ", the game sent " + seen);
                failed = 5;
            }
        }
        System.out.println("HostActivity: game exit code " + rc + ", " + seen.size() + " requests");
        System.exit(rc != 0 ? rc : failed);
    }
}
