package com.felcor.qel.engine.ui.webview;

import com.felcor.qel.engine.EngineMessages;
import java.io.IOException;
import java.util.ArrayList;
import java.util.HashMap;
import java.util.List;
import java.util.Map;
import java.util.concurrent.ExecutorService;
import java.util.concurrent.Executors;
import java.util.concurrent.Future;
import java.util.concurrent.TimeUnit;

// The desktop stand-in of the phone's web view class: the seventeen static
// methods the web view component calls, each recorded in a call log and
// answering as a script tells it, else as a small imitation of a web view
// (DesktopWebView). Its messages (script results, script messages, still
// pictures) go to the view's scene object from a Java thread of its own, through
// the engine's message sender, as the phone's class sends them from its UI thread.
//
// The methods after the seventeen are for tests and the desktop app: they are
// not part of the phone's class and are never logged.
public final class WebViewBridge {
    private WebViewBridge() {}

    static final String EVALUATE = "OnEvaluateJavaScript";
    static final String SCRIPT_MESSAGE = "OnReceiveScriptMessage";
    static final String BITMAP = "OnGetQELWebViewBitmap";

    private static final class Script {
        String result;          // replaces the method's own result
        String throwMessage;    // the call throws this instead of working
        List<String[]> messages; // replace the method's own messages: {name, text}
    }

    private static final Map<Integer, DesktopWebView> views = new HashMap<>();
    private static final Map<String, Script> scripts = new HashMap<>();
    private static final List<String> log = new ArrayList<>();
    private static int nextId = 1;
    private static int sendFailures = 0;
    private static ExecutorService callbacks = newCallbackThread();

    private static ExecutorService newCallbackThread() {
        return Executors.newSingleThreadExecutor(r -> {
            Thread t = new Thread(r, "WebViewBridge-callbacks");
            t.setDaemon(true);
            return t;
        });
    }

    // ---- the seventeen ----

    public static synchronized int _createQELWebView(String objectName, float x, float y, float width, float height) {
        Script s = begin("_createQELWebView", objectName, x, y, width, height);
        int id = s != null && s.result != null ? Integer.parseInt(s.result.trim()) : nextId++;
        if (id != 0) views.put(id, new DesktopWebView(objectName, x, y, width, height));
        end(s, objectName, List.of());
        return id;
    }

    public static synchronized void _updateQELWebViewSize(int id, float x, float y, float width, float height) {
        Script s = begin("_updateQELWebViewSize", id, x, y, width, height);
        DesktopWebView v = views.get(id);
        if (v != null) { v.x = x; v.y = y; v.width = width; v.height = height; }
        end(s, id, List.of());
    }

    public static synchronized void _javaScriptEnabled(int id, boolean enabled) {
        Script s = begin("_javaScriptEnabled", id, enabled);
        DesktopWebView v = views.get(id);
        if (v != null) v.javaScriptEnabled = enabled;
        end(s, id, List.of());
    }

    public static synchronized void _setBackgroundColor(int id, float r, float g, float b, float a) {
        Script s = begin("_setBackgroundColor", id, r, g, b, a);
        DesktopWebView v = views.get(id);
        if (v != null) { v.bgR = r; v.bgG = g; v.bgB = b; v.bgA = a; }
        end(s, id, List.of());
    }

    public static synchronized void _loadUrl(int id, String url) {
        Script s = begin("_loadUrl", id, url);
        DesktopWebView v = views.get(id);
        if (v != null && url != null) v.navigate(url, null);
        end(s, id, List.of());
    }

    public static synchronized void _loadHTMLString(int id, String htmlString) {
        Script s = begin("_loadHTMLString", id, htmlString);
        DesktopWebView v = views.get(id);
        if (v != null && htmlString != null) v.navigate("about:blank", htmlString);
        end(s, id, List.of());
    }

    // Hiding the native view sends a still picture of the page, so the game can
    // show it in the view's place.
    public static synchronized void _hideQELWebView(int id) {
        Script s = begin("_hideQELWebView", id);
        DesktopWebView v = views.get(id);
        List<String[]> own = new ArrayList<>();
        if (v != null) {
            v.visible = false;
            own.add(snapshotMessage(v));
        }
        end(s, id, own);
    }

    public static synchronized void _showQELWebView(int id) {
        Script s = begin("_showQELWebView", id);
        DesktopWebView v = views.get(id);
        if (v != null) v.visible = true;
        end(s, id, List.of());
    }

    public static synchronized void _addScriptMessageHandler(int id, String key) {
        Script s = begin("_addScriptMessageHandler", id, key);
        DesktopWebView v = views.get(id);
        if (v != null) v.addHandler(key);
        end(s, id, List.of());
    }

    public static synchronized void _removeScriptMessageHandler(int id, String key) {
        Script s = begin("_removeScriptMessageHandler", id, key);
        DesktopWebView v = views.get(id);
        if (v != null) v.removeHandler(key);
        end(s, id, List.of());
    }

    public static synchronized void _reload(int id) {
        Script s = begin("_reload", id);
        end(s, id, List.of());
    }

    // Script messages the script posts to registered handlers go first, then
    // the script's result; with scripts off only a failed result comes back.
    public static synchronized void _evaluateJavaScript(int id, String js) {
        Script s = begin("_evaluateJavaScript", id, js);
        DesktopWebView v = views.get(id);
        List<String[]> own = new ArrayList<>();
        if (v != null) {
            if (!v.javaScriptEnabled) {
                own.add(new String[] {EVALUATE, Json.record("code", 1, "message", "JavaScript is disabled", "data", "")});
            } else {
                for (String[] m : DesktopWebView.postedMessages(js))
                    if (v.hasHandler(m[0])) own.add(scriptMessage(m[0], m[1]));
                own.add(new String[] {EVALUATE, Json.record("code", 0, "message", "", "data", v.evaluate(js))});
            }
        }
        end(s, id, own);
    }

    public static synchronized boolean _canGoBack(int id) {
        Script s = begin("_canGoBack", id);
        DesktopWebView v = views.get(id);
        boolean r = s != null && s.result != null ? Boolean.parseBoolean(s.result.trim()) : v != null && v.canGoBack();
        end(s, id, List.of());
        return r;
    }

    public static synchronized boolean _canGoForward(int id) {
        Script s = begin("_canGoForward", id);
        DesktopWebView v = views.get(id);
        boolean r = s != null && s.result != null ? Boolean.parseBoolean(s.result.trim()) : v != null && v.canGoForward();
        end(s, id, List.of());
        return r;
    }

    public static synchronized void _goForward(int id) {
        Script s = begin("_goForward", id);
        DesktopWebView v = views.get(id);
        if (v != null) v.goForward();
        end(s, id, List.of());
    }

    public static synchronized void _goBack(int id) {
        Script s = begin("_goBack", id);
        DesktopWebView v = views.get(id);
        if (v != null) v.goBack();
        end(s, id, List.of());
    }

    public static synchronized void _removeQELWebView(int id) {
        Script s = begin("_removeQELWebView", id);
        String name = objectNameOf(id);
        views.remove(id);
        end(s, name, List.of());
    }

    // ---- recording and scripts ----

    // Records the call; a scripted failure throws here, before any effect.
    private static Script begin(String method, Object... args) {
        StringBuilder b = new StringBuilder("{\"method\":").append(Json.quote(method)).append(",\"args\":[");
        for (int i = 0; i < args.length; ++i) {
            if (i > 0) b.append(',');
            Object a = args[i];
            if (a instanceof Float) b.append(Json.number((Float) a));
            else if (a instanceof String || a == null) b.append(Json.quote((String) a));
            else b.append(a);
        }
        b.append("],\"thread\":").append(Json.quote(Thread.currentThread().getName())).append('}');
        log.add(b.toString());
        Script s = scripts.get(method);
        if (s != null && s.throwMessage != null) throw new IllegalStateException(s.throwMessage);
        return s;
    }

    private static void end(Script s, int id, List<String[]> own) {
        end(s, objectNameOf(id), own);
    }

    private static void end(Script s, String objectName, List<String[]> own) {
        List<String[]> out = s != null && s.messages != null ? s.messages : own;
        if (objectName == null) return;  // no view to answer for
        for (String[] m : out) post(objectName, m[0], m[1]);
    }

    private static String objectNameOf(int id) {
        DesktopWebView v = views.get(id);
        return v == null ? null : v.objectName;
    }

    private static String[] scriptMessage(String name, String body) {
        return new String[] {SCRIPT_MESSAGE, Json.record("code", 0, "message", "", "name", name, "data", body)};
    }

    private static String[] snapshotMessage(DesktopWebView v) {
        try {
            return new String[] {BITMAP, Json.record("code", 0, "data", v.snapshotBase64())};
        } catch (IOException | RuntimeException e) {
            return new String[] {BITMAP, Json.record("code", 1, "data", "")};
        }
    }

    private static void post(String objectName, String method, String text) {
        callbacks.execute(() -> {
            try {
                EngineMessages.send(objectName, method, text);
            } catch (Throwable t) {
                synchronized (WebViewBridge.class) { ++sendFailures; }
            }
        });
    }

    private static Script scriptOf(String method) {
        return scripts.computeIfAbsent(method, k -> new Script());
    }

    // ---- for tests and the desktop app ----

    // Waits until every message sent so far has been handed to the engine.
    public static void flush() {
        Future<?> done;
        synchronized (WebViewBridge.class) { done = callbacks.submit(() -> {}); }
        try {
            done.get();
        } catch (Exception e) {
            throw new IllegalStateException("callback thread failed", e);
        }
    }

    // Hands over the messages on their way, then forgets every view, call and
    // script; ids start at 1 again.
    public static void reset() {
        ExecutorService old;
        synchronized (WebViewBridge.class) {
            old = callbacks;
            callbacks = newCallbackThread();
            views.clear();
            scripts.clear();
            log.clear();
            nextId = 1;
            sendFailures = 0;
        }
        old.shutdown();
        try {
            old.awaitTermination(10, TimeUnit.SECONDS);
        } catch (InterruptedException e) {
            Thread.currentThread().interrupt();
        }
    }

    // Forgets the calls so far, nothing else.
    public static synchronized void resetLog() { log.clear(); }

    // The calls so far as a JSON array of {"method", "args", "thread"}.
    public static synchronized String callLog() {
        return "[" + String.join(",", log) + "]";
    }

    public static synchronized int callCount() { return log.size(); }

    // The method returns this (an int for creation, true/false for the two
    // history questions) instead of its own answer.
    public static synchronized void scriptReturn(String method, String value) { scriptOf(method).result = value; }

    // The method throws IllegalStateException with this message, with no effect.
    public static synchronized void scriptThrow(String method, String message) { scriptOf(method).throwMessage = message; }

    // After each call of the method, this message goes to the view's object in
    // place of the method's own messages; several scripted messages go in order.
    public static synchronized void scriptMessage(String method, String messageName, String text) {
        Script s = scriptOf(method);
        if (s.messages == null) s.messages = new ArrayList<>();
        s.messages.add(new String[] {messageName, text});
    }

    // The loaded page posts a script message: it reaches the game only when the
    // game registered the handler name. True when it was forwarded.
    public static synchronized boolean pagePostMessage(int id, String name, String body) {
        DesktopWebView v = views.get(id);
        if (v == null || !v.hasHandler(name)) return false;
        String[] m = scriptMessage(name, body);
        post(v.objectName, m[0], m[1]);
        return true;
    }

    // Sends a still picture of the page now. False without such a view.
    public static synchronized boolean requestSnapshot(int id) {
        DesktopWebView v = views.get(id);
        if (v == null) return false;
        String[] m = snapshotMessage(v);
        post(v.objectName, m[0], m[1]);
        return true;
    }

    // Any message, from the callback thread, to any object.
    public static synchronized void sendFromJava(String objectName, String method, String text) {
        post(objectName, method, text);
    }

    // The view's state as JSON, or "" when there is no view of that id.
    public static synchronized String viewState(int id) {
        DesktopWebView v = views.get(id);
        if (v == null) return "";
        return "{\"objectName\":" + Json.quote(v.objectName) + ",\"visible\":" + v.visible
                + ",\"javaScriptEnabled\":" + v.javaScriptEnabled + ",\"address\":" + Json.quote(v.address())
                + ",\"rect\":[" + Json.number(v.x) + "," + Json.number(v.y) + "," + Json.number(v.width) + ","
                + Json.number(v.height) + "],\"background\":[" + Json.number(v.bgR) + "," + Json.number(v.bgG)
                + "," + Json.number(v.bgB) + "," + Json.number(v.bgA) + "]}";
    }

    public static synchronized int viewCount() { return views.size(); }

    // Messages that could not be handed to the engine (no sender registered).
    public static synchronized int sendFailures() { return sendFailures; }
}
