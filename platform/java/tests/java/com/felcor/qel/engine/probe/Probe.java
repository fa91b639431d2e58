package com.felcor.qel.engine.probe;

import com.felcor.qel.engine.EngineMessages;

// Static methods with every argument and result kind of the bridge, for its
// tests and benchmarks. Each call leaves its arguments in `last`.
public final class Probe {
    private Probe() {}

    public static volatile String last = "";

    public static boolean isText(String s) { return s != null; }
    public static void touch() { last = "touch"; }
    public static String echo(String s) { last = s; return s; }
    public static int length(String s) { return s == null ? -1 : s.length(); }
    public static boolean not(boolean b) { return !b; }
    public static int twice(int i) { return 2 * i; }
    public static long plusOne(long l) { return l + 1; }
    public static float half(float f) { return f / 2; }
    public static String mixed(String s, float f, int i, boolean z) {
        return s + "|" + f + "|" + i + "|" + z;
    }
    public static String sum(long[] values, int repeat) {
        if (values == null) return "null|" + repeat;
        long t = 0;
        for (long v : values) t += v;
        return values.length + "|" + t + "|" + repeat;
    }
    public static String describe(Object o) { return o == null ? "null" : o.getClass().getName(); }
    public static Object newList() { return new java.util.ArrayList<String>(); }
    public static void fail(String message) { throw new IllegalStateException(message); }
    // Found only through reflection (an Object parameter), and always failing.
    public static String reject(Object o) { throw new UnsupportedOperationException("rejected"); }
    public static String codeUnits(String s) {
        StringBuilder b = new StringBuilder();
        for (int i = 0; i < s.length(); i++) {
            if (i > 0) b.append(' ');
            b.append(Integer.toHexString(s.charAt(i)));
        }
        return b.toString();
    }

    // Sends a message from a new Java thread and waits until it has been handed over.
    public static void sendFromThread(String objectName, String method, String text) throws InterruptedException {
        Thread t = new Thread(() -> EngineMessages.send(objectName, method, text), "probe-sender");
        t.start();
        t.join();
    }
}
