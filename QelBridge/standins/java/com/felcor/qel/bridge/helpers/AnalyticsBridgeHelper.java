package com.felcor.qel.bridge.helpers;

import com.felcor.qel.bridge.standin.StandIn;

// Desktop stand-in of the SDK's helper class of the same name (see StandIn).
public final class AnalyticsBridgeHelper {
    private AnalyticsBridgeHelper() {}

    private static final String C = "AnalyticsBridgeHelper";

    public static void logEvent(String json) { StandIn.call(C, "logEvent", null, json); }
    public static void logTimedEventBegin(String json) { StandIn.call(C, "logTimedEventBegin", null, json); }
    public static void logTimedEventEnd(String json) { StandIn.call(C, "logTimedEventEnd", null, json); }
    public static void setUserProperties(String json) { StandIn.call(C, "setUserProperties", null, json); }
    public static void setSharedProperties(String json) { StandIn.call(C, "setSharedProperties", null, json); }
}
