package com.felcor.qel.bridge.helpers;

import com.felcor.qel.bridge.standin.StandIn;

// Desktop stand-in of the SDK's helper class of the same name (see StandIn).
public final class AdsBridgeHelper {
    private AdsBridgeHelper() {}

    private static final String C = "AdsBridgeHelper";

    public static void showAd(String json) {
        StandIn.call(C, "showAd", StandIn.message("OnShowAdsCallback", "{\"code\":0,\"msg\":\"shown\",\"data\":\"\"}"), json);
    }
}
