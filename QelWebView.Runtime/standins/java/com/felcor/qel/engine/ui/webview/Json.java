package com.felcor.qel.engine.ui.webview;

// The few JSON texts the stand-in writes: its message records and its call log.
// Strings are escaped so that any text (page scripts, addresses, bodies) makes a
// valid document; floats go out as the double of the exact float value, so the
// reader gets the very bits the caller sent.
final class Json {
    private Json() {}

    static String quote(String s) {
        if (s == null) return "null";
        StringBuilder b = new StringBuilder(s.length() + 2);
        b.append('"');
        for (int i = 0; i < s.length(); ++i) {
            char c = s.charAt(i);
            switch (c) {
                case '"': b.append("\\\""); break;
                case '\\': b.append("\\\\"); break;
                case '\n': b.append("\\n"); break;
                case '\r': b.append("\\r"); break;
                case '\t': b.append("\\t"); break;
                case '\b': b.append("\\b"); break;
                case '\f': b.append("\\f"); break;
                default:
                    // Control characters and lone surrogates as escapes; a reader
                    // turns a lone surrogate into U+FFFD rather than failing.
                    if (c < 0x20 || (Character.isSurrogate(c) && !pairedAt(s, i))) {
                        b.append(String.format("\\u%04x", (int) c));
                    } else {
                        b.append(c);
                    }
            }
        }
        return b.append('"').toString();
    }

    private static boolean pairedAt(String s, int i) {
        char c = s.charAt(i);
        if (Character.isHighSurrogate(c)) return i + 1 < s.length() && Character.isLowSurrogate(s.charAt(i + 1));
        return i > 0 && Character.isHighSurrogate(s.charAt(i - 1));
    }

    static String number(float f) {
        if (Float.isNaN(f) || Float.isInfinite(f)) return "{\"float\":" + quote(Float.toString(f)) + "}";
        return Double.toString((double) f);
    }

    // {"code":c,"message":m,"data":d} and its kin: keys and values alternate.
    static String record(Object... keysAndValues) {
        StringBuilder b = new StringBuilder("{");
        for (int i = 0; i + 1 < keysAndValues.length; i += 2) {
            if (i > 0) b.append(',');
            b.append(quote((String) keysAndValues[i])).append(':');
            Object v = keysAndValues[i + 1];
            b.append(v instanceof Integer ? v.toString() : quote((String) v));
        }
        return b.append('}').toString();
    }
}
