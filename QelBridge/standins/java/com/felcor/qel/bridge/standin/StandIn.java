package com.felcor.qel.bridge.standin;

import com.felcor.qel.engine.EngineMessages;
import java.util.ArrayList;
import java.util.Arrays;
import java.util.HashMap;
import java.util.List;
import java.util.Map;
import java.util.concurrent.ExecutorService;
import java.util.concurrent.Executors;
import java.util.concurrent.ThreadFactory;

// What the desktop SDK helper classes share: the call log, the scripts that
// tests set, and the thread that sends the callback messages later, as the
// SDK does, through the engine's message sender. Without a script every call
// answers as a live SDK would (initialised, compliance given, a login that
// succeeds with a made-up token). Nothing of a real SDK is used.
//
// The methods below the helpers' ones are for tests and are never logged.
//
// The app's boot makes its first SDK call through here, in a VM that has just
// started: that path uses no lambda and no string concatenation operator (the
// first of either in a VM bootstraps the method-handle machinery, tens of
// milliseconds), and the callback thread is made only when a message is sent.
public final class StandIn {
    private StandIn() {}

    // The scene object that receives the SDK's messages; the C++ side has the
    // same name as one constant (QelSdkObject.h).
    public static final String RECEIVER = "QelSdkReceiver";

    private static final class Entry {
        final String cls, method, thread;
        final Object[] args;
        Entry(String cls, String method, Object[] args) {
            this.cls = cls;
            this.method = method;
            this.args = args;
            this.thread = Thread.currentThread().getName();
        }
    }

    private static final class Script {
        boolean hasResult;
        String result;
        String throwMessage;
        List<String[]> messages;  // replaces the default messages: {name, text}
    }

    private static final List<Entry> log = new ArrayList<>();
    private static final Map<String, Script> scripts = new HashMap<>();
    // The thread that sends the callback messages: made when the first one is sent.
    private static ExecutorService callbacks;

    private static final class CallbackThread implements ThreadFactory {
        @Override
        public Thread newThread(Runnable r) {
            Thread t = new Thread(r, "qel-sdk-callbacks");
            t.setDaemon(true);
            return t;
        }
    }

    private static synchronized ExecutorService callbacks() {
        if (callbacks == null) callbacks = Executors.newSingleThreadExecutor(new CallbackThread());
        return callbacks;
    }

    private static final class Send implements Runnable {
        private final String name, text;
        Send(String name, String text) {
            this.name = name;
            this.text = text;
        }

        @Override
        public void run() { EngineMessages.send(RECEIVER, name, text); }
    }

    private static String key(String cls, String method) { return cls.concat(".").concat(method); }

    // ---- for the helper classes ----

    public static void call(String cls, String method, String[][] defaults, Object... args) {
        answer(cls, method, defaults, args);
    }

    public static boolean callBoolean(String cls, String method, boolean fallback, Object... args) {
        Script s = answer(cls, method, null, args);
        return s != null && s.hasResult ? Boolean.parseBoolean(s.result) : fallback;
    }

    public static String callString(String cls, String method, String fallback, Object... args) {
        Script s = answer(cls, method, null, args);
        return s != null && s.hasResult ? s.result : fallback;
    }

    public static String[][] message(String name, String text) {
        return new String[][] {{name, text}};
    }

    private static Script answer(String cls, String method, String[][] defaults, Object[] args) {
        Script s;
        synchronized (StandIn.class) {
            log.add(new Entry(cls, method, args));
            s = scripts.get(key(cls, method));
        }
        if (s != null && s.throwMessage != null) throw new IllegalStateException(s.throwMessage);
        List<String[]> messages = s != null && s.messages != null ? s.messages
                : defaults != null ? Arrays.asList(defaults) : List.of();
        for (String[] m : messages) callbacks().execute(new Send(m[0], m[1]));
        return s;
    }

    private static synchronized Script scriptOf(String cls, String method) {
        return scripts.computeIfAbsent(key(cls, method), k -> new Script());
    }

    // ---- for tests ----

    // Clears the log and the scripts, after the messages still queued are sent.
    public static void reset() {
        flush();
        synchronized (StandIn.class) {
            log.clear();
            scripts.clear();
        }
    }

    // Waits until every callback message queued so far has been handed to the engine.
    public static void flush() {
        ExecutorService sender;
        synchronized (StandIn.class) {
            sender = callbacks;
        }
        if (sender == null) return;  // nothing was ever sent
        try {
            sender.submit(() -> {}).get();
        } catch (Exception e) {
            throw new IllegalStateException("the callback thread failed", e);
        }
    }

    // The result as text ("true", "false", any text; null for a null String).
    public static void scriptReturn(String cls, String method, String result) {
        Script s = scriptOf(cls, method);
        synchronized (StandIn.class) {
            s.hasResult = true;
            s.result = result;
        }
    }

    public static void scriptThrow(String cls, String method, String message) {
        Script s = scriptOf(cls, method);
        synchronized (StandIn.class) {
            s.throwMessage = message;
        }
    }

    // Adds a message the call sends instead of its default ones.
    public static void scriptMessage(String cls, String method, String name, String text) {
        Script s = scriptOf(cls, method);
        synchronized (StandIn.class) {
            if (s.messages == null) s.messages = new ArrayList<>();
            s.messages.add(new String[] {name, text});
        }
    }

    public static void scriptNoMessages(String cls, String method) {
        Script s = scriptOf(cls, method);
        synchronized (StandIn.class) {
            s.messages = new ArrayList<>();
        }
    }

    public static synchronized int logSize() { return log.size(); }
    public static synchronized String logClass(int i) { return log.get(i).cls; }
    public static synchronized String logMethod(int i) { return log.get(i).method; }
    public static synchronized String logThread(int i) { return log.get(i).thread; }
    public static synchronized int logArgCount(int i) { return log.get(i).args.length; }

    public static synchronized String logArg(int i, int j) {
        Object a = log.get(i).args[j];
        if (a == null) return null;
        if (a instanceof long[]) return Arrays.toString((long[]) a);
        return a.toString();
    }

    public static synchronized String logArgKind(int i, int j) {
        Object a = log.get(i).args[j];
        if (a == null) return "null";
        if (a instanceof long[]) return "long[]";
        if (a instanceof Boolean) return "boolean";
        if (a instanceof Integer) return "int";
        if (a instanceof Long) return "long";
        if (a instanceof String) return "String";
        return a.getClass().getName();
    }
}
