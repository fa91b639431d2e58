package com.felcor.qel.bridge.helpers;

import com.felcor.qel.bridge.standin.StandIn;

// Desktop stand-in of the SDK's helper class of the same name (see StandIn).
public final class AppManagerBridgeHelper {
    private AppManagerBridgeHelper() {}

    private static final String C = "AppManagerBridgeHelper";

    public static void checkUpdate() {
        StandIn.call(C, "checkUpdate", StandIn.message("OnCheckUpdateCallback", "{\"code\":0,\"data\":\"up to date\"}"));
    }
    public static void checkNoticeInfo() {
        StandIn.call(C, "checkNoticeInfo", StandIn.message("OnNoticeInfoCallBack", "{\"code\":0,\"data\":\"no notice\"}"));
    }
    public static void showNoticeInfo() {
        StandIn.call(C, "showNoticeInfo", StandIn.message("OnNoticeConfirmCallback", "{\"code\":0,\"data\":\"confirmed\"}"));
    }
    public static void startWatchNetSpeed() {
        StandIn.call(C, "startWatchNetSpeed", StandIn.message("OnNetSpeedCallback", "{\"code\":0,\"data\":\"fast\"}"));
    }
    public static void stopWatchNetSpeed() { StandIn.call(C, "stopWatchNetSpeed", null); }
    public static void doExitChannel() { StandIn.call(C, "doExitChannel", null); }
    public static void openMarket() { StandIn.call(C, "openMarket", null); }
    public static String getChannelName() { return StandIn.callString(C, "getChannelName", "desktop"); }
    public static String getDeviceName() { return StandIn.callString(C, "getDeviceName", "desktop"); }
    public static String getAPIStage() { return StandIn.callString(C, "getAPIStage", "dev"); }
}
