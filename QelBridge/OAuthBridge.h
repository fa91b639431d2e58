#pragma once
// Login, logout, account binding, token refresh, init state, device id and SPM
// requests to the SDK. Requests return at once; outcomes come later as
// messages to QelResponser (OnQELOAuthEvent and others). Failures are logged
// and swallowed (QelUtility.h).
#include "platform/core/String.h"

namespace Qel {

using Platform::String;

class IOAuthBridge {
public:
    virtual ~IOAuthBridge() = default;
    virtual void DoLogin(bool isAutoLogin) = 0;
    virtual void DoQuickLogin() = 0;
    virtual void DoLogout(String channel) = 0;
    virtual void DoMobileLogin(bool isAutoLogin) = 0;
    virtual void DoChannelQuickLogin(String channel) = 0;
    virtual void DoBind() = 0;
    virtual void DoQuickBind(String channel) = 0;
    virtual void DoUnBind() = 0;
    virtual void DoQuickUnBind(String channel) = 0;
    virtual void RefreshOAuthToken(String userId) = 0;
    virtual bool IsInitSuccess() = 0;
    virtual String GetDeviceId() = 0;
    virtual void SetSPM(String spm) = 0;
    virtual void GetBindingInfo() = 0;
};

class OAuthBridge {
public:
    OAuthBridge() {}
    static void DoLogin(bool isAutoLogin);
    static void DoQuickLogin();
    static void DoLogout(String channel);
    static void DoMobileLogin(bool isAutoLogin);
    static void DoChannelQuickLogin(String channel);
    static void DoBind();
    static void DoQuickBind(String channel);
    static void DoUnBind();
    static void DoQuickUnBind(String channel);
    static void RefreshOAuthToken(String userId);
    static bool IsInitSuccess();
    static String GetDeviceId();
    static void SetSPM(String spm);
    static void GetBindingInfo();

private:
    // The Android implementation, made on the facade's first use.
    static IOAuthBridge* oauthBridge();
};

}  // namespace Qel
