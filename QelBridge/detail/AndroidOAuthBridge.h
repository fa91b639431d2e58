#pragma once
// The SDK's login helper class behind OAuthBridge; internal.
#include "QelBridge/OAuthBridge.h"
#include "QelBridge/QelUtility.h"

namespace Qel {
namespace detail {
void ResetBridgeStateForTests();
}

class AndroidOAuthBridge final : public IOAuthBridge {
public:
    AndroidOAuthBridge() {}
    // Lazy: looked up on each read until a lookup succeeds.
    static const JavaClassHandle& OAuthJavaClass();

    void DoLogin(bool isAutoLogin) final;
    void DoQuickLogin() final;
    void DoLogout(String channel) final;
    void DoMobileLogin(bool isAutoLogin) final;
    void DoChannelQuickLogin(String channel) final;
    void DoBind() final;
    void DoQuickBind(String channel) final;
    void DoUnBind() final;
    void DoQuickUnBind(String channel) final;
    void RefreshOAuthToken(String userId) final;
    bool IsInitSuccess() final;
    String GetDeviceId() final;
    void SetSPM(String spm) final;
    void GetBindingInfo() final;

private:
    friend void detail::ResetBridgeStateForTests();
    static inline JavaClassHandle oauthJavaClass;
};

}  // namespace Qel
