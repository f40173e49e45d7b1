// The host activity for the JNI backend's tests: the host methods the game
// calls, each recording its call with its arguments, and probes for the
// bridge (overloads, results, exceptions, kept runnables, text).
package com.pelmora.skyguard;

import java.io.File;
import java.net.URL;
import java.net.URLClassLoader;
import java.util.Arrays;
import java.util.stream.Collectors;

public class TestActivity {
    private static final StringBuilder log = new StringBuilder();
    private Runnable kept;

    public TestActivity() {}

    public TestActivity(String refusal) {
        throw new IllegalArgumentException(refusal);
    }

    // Adds a line to the record; lines are joined by '|'.
    public static synchronized void record(String line) {
        if (log.length() > 0) log.append('|');
        log.append(line);
    }

    // The record since the last take.
    public static synchronized String take() {
        String s = log.toString();
        log.setLength(0);
        return s;
    }

    public String takeLog() {
        return take();
    }

    // Host methods.
    public String getChannel() {
        return "test-channel";
    }

    public void showRewardVideo(int param) {
        record("showRewardVideo(" + param + ")");
    }

    public void initRewardVideo(String adId, String openId, int param, int limit) {
        record("initRewardVideo(" + adId + "," + openId + "," + param + "," + limit + ")");
    }

    public void initNativeBanner(String[] adIds, String openId, int param, int limit) {
        record("initNativeBanner(" + Arrays.toString(adIds) + "," + openId + "," + param + "," + limit + ")");
    }

    public void showToast(String text) {
        record("showToast(" + text + ")");
    }

    public void tdEvent(String id, String desc) {
        record("tdEvent(" + id + "," + desc + ")");
    }

    public void runOnUiThread(Runnable action) {
        record("runOnUiThread");
        action.run();
    }

    // Probes.
    public void greet(TestActivity other) {
        record("greet(" + (other == null ? "null" : other.getClass().getSimpleName()) + ")");
    }

    public String pick(Object o) {
        return "Object";
    }

    public String pick(CharSequence s) {
        return "CharSequence";
    }

    public String pick(String s) {
        return "String";
    }

    public int level() {
        return 3;
    }

    public Object nothing() {
        return null;
    }

    public String nullText() {
        return null;
    }

    public Object self() {
        return this;
    }

    public void fail(String message) {
        throw new IllegalStateException(message);
    }

    public void keep(Runnable action) {
        kept = action;
    }

    public void runKept() {
        kept.run();
    }

    public void dropKept() {
        kept = null;
    }

    public static void collect() {
        System.gc();
        System.runFinalization();
    }

    // The code points of a string, in hex, as Java counts them.
    public String codePoints(String s) {
        return s.codePoints().mapToObj(Integer::toHexString).collect(Collectors.joining(" "));
    }

    public String sample() {
        return "\u4f60\u597d\ud83d\ude00";
    }

    public String loneSurrogate() {
        return "a\ud800b";
    }

    public static ClassLoader loaderFor(String dir) throws Exception {
        return new URLClassLoader(new URL[] {new File(dir).toURI().toURL()});
    }
}
