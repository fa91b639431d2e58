package com.felcor.qel.bridge.helpers;

import com.felcor.qel.bridge.standin.StandIn;

// Desktop stand-in of the SDK's helper class of the same name (see StandIn).
public final class OAuthBridgeHelper {
    private OAuthBridgeHelper() {}

    private static final String C = "OAuthBridgeHelper";

    public static void doLogin(boolean isAutoLogin) { StandIn.call(C, "doLogin", StandIn.message("OnLoginCallback", "{\"isSuccess\":true,\"info\":{\"user_id\":10001,\"oauth_token\":\"desktop-token-0001\",\"nick_name\":\"Desktop\",\"username\":\"desktop\",\"user_account\":\"desktop@example.invalid\",\"oauth_token_expire\":\"86400\",\"is_register\":false,\"oauth_token_expire_time\":\"2099-01-01 00:00:00\"},\"code\":0,\"msg\":\"ok\",\"channels\":\"desktop\"}"), isAutoLogin); }
    public static void doQuickLogin() { StandIn.call(C, "doQuickLogin", StandIn.message("OnLoginCallback", "{\"isSuccess\":true,\"info\":{\"user_id\":10001,\"oauth_token\":\"desktop-token-0001\",\"nick_name\":\"Desktop\",\"username\":\"desktop\",\"user_account\":\"desktop@example.invalid\",\"oauth_token_expire\":\"86400\",\"is_register\":false,\"oauth_token_expire_time\":\"2099-01-01 00:00:00\"},\"code\":0,\"msg\":\"ok\",\"channels\":\"desktop\"}")); }
    public static void doLogout(String channel) {
        StandIn.call(C, "doLogout", StandIn.message("OnLogoutCallback", ""), channel);
    }
    public static void doMobileLogin(boolean isAutoLogin) { StandIn.call(C, "doMobileLogin", StandIn.message("OnLoginCallback", "{\"isSuccess\":true,\"info\":{\"user_id\":10001,\"oauth_token\":\"desktop-token-0001\",\"nick_name\":\"Desktop\",\"username\":\"desktop\",\"user_account\":\"desktop@example.invalid\",\"oauth_token_expire\":\"86400\",\"is_register\":false,\"oauth_token_expire_time\":\"2099-01-01 00:00:00\"},\"code\":0,\"msg\":\"ok\",\"channels\":\"desktop\"}"), isAutoLogin); }
    public static void doChannelQuickLogin(String channel) { StandIn.call(C, "doChannelQuickLogin", StandIn.message("OnLoginCallback", "{\"isSuccess\":true,\"info\":{\"user_id\":10001,\"oauth_token\":\"desktop-token-0001\",\"nick_name\":\"Desktop\",\"username\":\"desktop\",\"user_account\":\"desktop@example.invalid\",\"oauth_token_expire\":\"86400\",\"is_register\":false,\"oauth_token_expire_time\":\"2099-01-01 00:00:00\"},\"code\":0,\"msg\":\"ok\",\"channels\":\"desktop\"}"), channel); }
    public static void doBind() { StandIn.call(C, "doBind", null); }
    public static void doQuickBind(String channel) { StandIn.call(C, "doQuickBind", null, channel); }
    public static void doUnBind() { StandIn.call(C, "doUnBind", null); }
    public static void doQuickUnBind(String channel) { StandIn.call(C, "doQuickUnBind", null, channel); }
    public static void refreshOAuthToken(String userId) {
        StandIn.call(C, "refreshOAuthToken", StandIn.message("OnRefreshTokenCallback",
                "{\"isSuccess\":true,\"info\":{\"nick_name\":\"Desktop\",\"user_id\":10001,\"oauth_token\":\"desktop-token-0002\",\"oauth_token_expire_time\":\"2099-01-01 00:00:00\",\"oauth_token_expire\":\"86400\"},\"code\":0}"), userId);
    }
    public static boolean isInitSuccess() { return StandIn.callBoolean(C, "isInitSuccess", true); }
    public static String getDeviceId() { return StandIn.callString(C, "getDeviceId", "desktop-device-0001"); }
    public static void setSPM(String spm) { StandIn.call(C, "setSPM", null, spm); }
    public static void getBindingInfo() { StandIn.call(C, "getBindingInfo", null); }
}
