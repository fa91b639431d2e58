package com.felcor.qel.bridge.helpers;

import com.felcor.qel.bridge.standin.StandIn;

// Desktop stand-in of the SDK's helper class of the same name (see StandIn).
public final class IAPBridgeHelper {
    private IAPBridgeHelper() {}

    private static final String C = "IAPBridgeHelper";

    public static void doPay(String json) {
        StandIn.call(C, "doPay", StandIn.message("OnPayCallback", "{\"isSuccess\":true,\"code\":0,\"msg\":\"ok\"}"), json);
    }
}
