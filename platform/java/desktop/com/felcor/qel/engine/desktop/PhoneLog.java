package com.felcor.qel.engine.desktop;

import java.util.ArrayList;
import java.util.HashSet;
import java.util.List;
import java.util.Set;

// The call log of the desktop stand-ins of the phone's classes: every call
// (static or instance, class, method, typed arguments) is recorded, and any
// method can be told to throw. For tests; never part of a phone build.
public final class PhoneLog {
    private PhoneLog() {}

    private static final List<String> entries = new ArrayList<>();
    private static final Set<String> throwing = new HashSet<>();

    // Records the call, then throws when the method was told to.
    public static synchronized void call(String kind, String cls, String method, Object... args) {
        StringBuilder b = new StringBuilder(kind).append(' ').append(cls).append('.').append(method).append('(');
        for (int i = 0; i < args.length; i++) {
            if (i > 0) b.append(", ");
            Object a = args[i];
            if (a == null) b.append("null");
            else if (a instanceof String) b.append("String:").append(a);
            else if (a instanceof Integer) b.append("int:").append(a);
            else if (a instanceof Boolean) b.append("boolean:").append(a);
            else b.append("object:").append(a.getClass().getName());
        }
        entries.add(b.append(')').toString());
        if (throwing.contains(cls + "." + method)) throw new IllegalStateException(method + " refused");
    }

    public static synchronized void reset() {
        entries.clear();
        throwing.clear();
    }

    public static synchronized void scriptThrow(String classDotMethod) { throwing.add(classDotMethod); }
    public static synchronized int size() { return entries.size(); }
    public static synchronized String entry(int i) { return entries.get(i); }
}
