package com.felcor.qel.engine.late;

// Found only after its jar is added to the lookup loader's path.
public final class LateClass {
    private LateClass() {}
    public static int answer() { return 42; }
}
