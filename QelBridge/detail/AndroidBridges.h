#pragma once
// The SDK helper classes behind the payment, compliance, user-centre,
// app-manager and cross-service facades; internal.
#include "QelBridge/AppManagerBridge.h"
#include "QelBridge/IAPBridge.h"
#include "QelBridge/OmbrixBridge.h"
#include "QelBridge/QelUtility.h"

namespace Qel {
namespace detail {
void ResetBridgeStateForTests();
}

class AndroidIAPBridge final : public IIAPBridge {
public:
    AndroidIAPBridge() {}
    static const JavaClassHandle& IAPJavaClass();
    void DoPay(const QELPayInfo* info) final;

private:
    friend void detail::ResetBridgeStateForTests();
    static inline JavaClassHandle iapJavaClass;
};

// Per instance: the constructor looks the class up; the property looks again
// while the field is null.
class AndroidComplianceBridge final : public IComplianceBridge {
public:
    AndroidComplianceBridge();
    const JavaClassHandle& ComplianceInstance();
    bool GetComplianceState() final;

private:
    JavaClassHandle complianceJavaClass;
};

class AndroidUserCenterBridge final : public IUserCenterBridge {
public:
    AndroidUserCenterBridge() {}
    static const JavaClassHandle& UserCenterJavaClass();
    void ShowUserCenter() final;

private:
    friend void detail::ResetBridgeStateForTests();
    static inline JavaClassHandle userCenterJavaClass;
};

// Eager: the constructor looks the class up and overwrites the field.
class AndroidAppManagerBridge final : public IAppManagerBridge {
public:
    AndroidAppManagerBridge();
    static const JavaClassHandle& AppMgrJavaClass();
    void CheckUpdate() final;
    void CheckNoticeInfo() final;
    void ShowNoticeInfo() final;
    void StartWatchNetSpeed() final;
    void StopWatchNetSpeed() final;
    String GetChannelName() final;
    void DoExitChannel() final;
    String GetDeviceName() final;
    void OpenMarket() final;
    String GetAPIStage() final;

private:
    friend void detail::ResetBridgeStateForTests();
    static inline JavaClassHandle appMgrJavaClass;
};

}  // namespace Qel

namespace Ombrix {

using Qel::JavaClassHandle;

class AndroidOmbrixBridge final : public IOmbrixBridge {
public:
    AndroidOmbrixBridge() {}
    static const JavaClassHandle& AdsJavaClass();
    static const JavaClassHandle& PushJavaClass();
    static const JavaClassHandle& LogJavaClass();
    static const JavaClassHandle& CustomerJavaClass();
    static const JavaClassHandle& RemoteJavaClass();
    static const JavaClassHandle& UserJavaClass();
    static const JavaClassHandle& WebJavaClass();

    void ShowAd(const OmbrixADSInfo* adparams) final;
    void Push(String pushparams) final;
    void LogEvent(const OmbrixLogEventInfo* logparams) final;
    void LogTimedEventBegin(const OmbrixLogEventInfo* logparams) final;
    void LogTimedEventEnd(const OmbrixLogEventInfo* logparams) final;
    void SetUserProperties(const OmbrixLogEventInfo* logparams) final;
    void SetSharedProperties(const OmbrixLogEventInfo* logparams) final;
    void CustomerService(const OmbrixUserInfo* customerparams) final;
    void RemoteConfig(const IOmbrixRemoteConfig* remoteparams) final;
    String GetRemoteString(String param) final;
    bool GetRemoteBoolean(String param) final;
    void GotoReview() final;
    void Vibrator(int64_t milliseconds) final;
    void Vibrator(LongArray timings, int32_t repeat) final;
    String GetAppVersion() final;
    void OpenWebLink(String webUrl) final;
    void ShowWebScene(String webUrl) final;
    void ExitApp() final;

private:
    friend void Qel::detail::ResetBridgeStateForTests();
    static inline JavaClassHandle adsJavaClass;
    static inline JavaClassHandle pushJavaClass;
    static inline JavaClassHandle logJavaClass;
    static inline JavaClassHandle customerJavaClass;
    static inline JavaClassHandle remoteJavaClass;
    static inline JavaClassHandle userJavaClass;
    static inline JavaClassHandle webJavaClass;
};

}  // namespace Ombrix
