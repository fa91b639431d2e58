package com.felcor.qel.bridge.helpers;

import com.felcor.qel.bridge.standin.StandIn;

// Desktop stand-in of the SDK's helper class of the same name (see StandIn).
public final class WebBridgeHelper {
    private WebBridgeHelper() {}

    private static final String C = "WebBridgeHelper";

    public static void openWebLink(String url) { StandIn.call(C, "openWebLink", null, url); }
    public static void showWebScene(String url) { StandIn.call(C, "showWebScene", null, url); }
}
