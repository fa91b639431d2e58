package com.felcor.qel.engine.ui.webview;

import java.awt.Color;
import java.awt.Graphics2D;
import java.awt.image.BufferedImage;
import java.io.ByteArrayOutputStream;
import java.io.IOException;
import java.util.ArrayList;
import java.util.Base64;
import java.util.LinkedHashSet;
import java.util.List;
import java.util.Set;
import java.util.regex.Matcher;
import java.util.regex.Pattern;
import javax.imageio.ImageIO;

// One web view as the desktop imitates it: where it sits, whether it shows, the
// page's address history (so back and forward answer as a browser would), the
// script handler names, and a still picture of the page on request. There is no
// page engine: scripts are read for the few forms a page or a game sends most.
final class DesktopWebView {
    static final int MAX_SNAPSHOT_SIDE = 2048;

    final String objectName;
    float x, y, width, height;
    boolean visible = true;
    boolean javaScriptEnabled = true;
    float bgR, bgG, bgB, bgA;

    private final List<String> history = new ArrayList<>();
    private final List<String> documents = new ArrayList<>();  // the HTML text of an entry, or null for an address
    private int current = -1;
    private final Set<String> handlers = new LinkedHashSet<>();

    DesktopWebView(String objectName, float x, float y, float width, float height) {
        this.objectName = objectName;
        this.x = x; this.y = y; this.width = width; this.height = height;
    }

    // A new entry drops everything ahead of the current one, as navigation does.
    void navigate(String address, String document) {
        while (history.size() > current + 1) {
            history.remove(history.size() - 1);
            documents.remove(documents.size() - 1);
        }
        history.add(address);
        documents.add(document);
        current = history.size() - 1;
    }

    boolean canGoBack() { return current > 0; }
    boolean canGoForward() { return current >= 0 && current < history.size() - 1; }
    void goBack() { if (canGoBack()) --current; }
    void goForward() { if (canGoForward()) ++current; }

    String address() { return current < 0 ? "about:blank" : history.get(current); }

    void addHandler(String name) { if (name != null) handlers.add(name); }
    void removeHandler(String name) { handlers.remove(name); }
    boolean hasHandler(String name) { return handlers.contains(name); }

    private static final Pattern POST = Pattern.compile(
            "messageHandlers\\s*\\.\\s*([A-Za-z_$][A-Za-z0-9_$]*)\\s*\\.\\s*postMessage\\s*\\(\\s*(\"(?:[^\"\\\\]|\\\\.)*\"|'(?:[^'\\\\]|\\\\.)*')\\s*\\)");
    private static final Pattern TITLE = Pattern.compile("<title>(.*?)</title>", Pattern.CASE_INSENSITIVE | Pattern.DOTALL);
    private static final Pattern NUMBER = Pattern.compile("-?\\d+(\\.\\d+)?");

    // The script messages a script posts, in order: (handler name, body).
    static List<String[]> postedMessages(String js) {
        List<String[]> out = new ArrayList<>();
        if (js == null) return out;
        Matcher m = POST.matcher(js);
        while (m.find()) out.add(new String[] {m.group(1), unquote(m.group(2))});
        return out;
    }

    // What evaluating a script gives: the page's address or title, a literal's
    // value, or "null" for anything this imitation cannot run.
    String evaluate(String js) {
        String s = js == null ? "" : js.trim();
        if (s.endsWith(";")) s = s.substring(0, s.length() - 1).trim();
        switch (s) {
            case "location.href": case "window.location.href": case "document.URL":
                return address();
            case "document.title":
                return title();
            default:
        }
        if (s.length() >= 2 && (s.charAt(0) == '"' || s.charAt(0) == '\'') && s.charAt(s.length() - 1) == s.charAt(0))
            return unquote(s);
        if (NUMBER.matcher(s).matches()) return s;
        return "null";
    }

    private String title() {
        String doc = current < 0 ? null : documents.get(current);
        if (doc == null) return address();
        Matcher m = TITLE.matcher(doc);
        return m.find() ? m.group(1) : "";
    }

    private static String unquote(String literal) {
        StringBuilder b = new StringBuilder();
        for (int i = 1; i < literal.length() - 1; ++i) {
            char c = literal.charAt(i);
            if (c == '\\' && i + 1 < literal.length() - 1) {
                char n = literal.charAt(++i);
                b.append(n == 'n' ? '\n' : n == 't' ? '\t' : n);
            } else {
                b.append(c);
            }
        }
        return b.toString();
    }

    // A PNG of the page as Base64: the view's size in pixels (at least 1 x 1, at
    // most MAX_SNAPSHOT_SIDE a side), the background colour with a band whose
    // shade follows the address, so two pages give two pictures.
    String snapshotBase64() throws IOException {
        int w = side(width), h = side(height);
        BufferedImage img = new BufferedImage(w, h, BufferedImage.TYPE_INT_ARGB);
        Graphics2D g = img.createGraphics();
        try {
            g.setColor(bgA > 0 ? new Color(unit(bgR), unit(bgG), unit(bgB), unit(bgA)) : Color.WHITE);
            g.fillRect(0, 0, w, h);
            int shade = address().hashCode();
            g.setColor(new Color((shade >>> 16) & 0xff, (shade >>> 8) & 0xff, shade & 0xff));
            g.fillRect(0, 0, w, Math.max(1, h / 8));
        } finally {
            g.dispose();
        }
        ByteArrayOutputStream out = new ByteArrayOutputStream();
        if (!ImageIO.write(img, "png", out)) throw new IOException("no PNG writer");
        return Base64.getEncoder().encodeToString(out.toByteArray());
    }

    private static int side(float v) {
        if (!(v >= 1)) return 1;  // NaN and sizes below a pixel
        return (int) Math.min(MAX_SNAPSHOT_SIDE, Math.round(v));
    }

    private static float unit(float v) {
        return Float.isNaN(v) ? 0f : Math.max(0f, Math.min(1f, v));
    }
}
