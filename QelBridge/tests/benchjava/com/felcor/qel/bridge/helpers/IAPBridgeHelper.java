package com.felcor.qel.bridge.helpers;

// For the benchmarks only: the payment helper with nothing behind it, so that
// they time the bridge and not the stand-in's call log.
public final class IAPBridgeHelper {
    private IAPBridgeHelper() {}

    public static volatile int calls;

    public static void doPay(String json) { calls++; }
}
