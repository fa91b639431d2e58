package com.felcor.qel.bridge.helpers;

import com.felcor.qel.bridge.standin.StandIn;

// Desktop stand-in of the SDK's helper class of the same name (see StandIn).
public final class RemoteBridgeHelper {
    private RemoteBridgeHelper() {}

    private static final String C = "RemoteBridgeHelper";

    public static void remoteConfig(String json) { StandIn.call(C, "remoteConfig", null, json); }
    public static String getString(String key) { return StandIn.callString(C, "getString", "", key); }
    public static boolean getBoolean(String key) { return StandIn.callBoolean(C, "getBoolean", false, key); }
}
