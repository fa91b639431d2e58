package com.felcor.qel.bridge.helpers;

import com.felcor.qel.bridge.standin.StandIn;

// Desktop stand-in of the SDK's helper class of the same name (see StandIn).
public final class PushBridgeHelper {
    private PushBridgeHelper() {}

    private static final String C = "PushBridgeHelper";

    public static void push(String text) { StandIn.call(C, "push", null, text); }
}
