package com.felcor.qel.bridge.helpers;

import com.felcor.qel.bridge.standin.StandIn;

// Desktop stand-in of the SDK's helper class of the same name (see StandIn).
public final class UserCenterBridgeHelper {
    private UserCenterBridgeHelper() {}

    private static final String C = "UserCenterBridgeHelper";

    public static void showUserCenter() { StandIn.call(C, "showUserCenter", null); }
    public static void gotoReview() { StandIn.call(C, "gotoReview", null); }
    public static void vibrator(long milliseconds) { StandIn.call(C, "vibrator", null, milliseconds); }
    public static void vibratorByTimings(long[] timings, int repeat) {
        StandIn.call(C, "vibratorByTimings", null, timings, repeat);
    }
    public static String getAppVersion() { return StandIn.callString(C, "getAppVersion", "1.0.0"); }
    public static void exitApp() { StandIn.call(C, "exitApp", null); }
}
