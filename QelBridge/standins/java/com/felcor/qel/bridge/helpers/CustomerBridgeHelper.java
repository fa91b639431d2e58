package com.felcor.qel.bridge.helpers;

import com.felcor.qel.bridge.standin.StandIn;

// Desktop stand-in of the SDK's helper class of the same name (see StandIn).
public final class CustomerBridgeHelper {
    private CustomerBridgeHelper() {}

    private static final String C = "CustomerBridgeHelper";

    public static void customerService(String json) { StandIn.call(C, "customerService", null, json); }
}
