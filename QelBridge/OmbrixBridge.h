#pragma once
// Requests to the cross-service SDK: adverts, push, analytics, customer
// service, remote configuration, review, vibration, app version, web links,
// exit. Records are sent as JSON by their run-time type; URLs and texts pass
// unchanged and are never logged.
#include <concepts>

#include "QelBridge/QelRecords.h"
#include "QelBridge/QelUtility.h"

namespace Ombrix {

using Platform::String;
using Qel::LongArray;

class IOmbrixBridge {
public:
    virtual ~IOmbrixBridge() = default;
    virtual void ShowAd(const OmbrixADSInfo* adparams) = 0;
    virtual void Push(String pushparams) = 0;
    virtual void LogEvent(const OmbrixLogEventInfo* logparams) = 0;
    virtual void LogTimedEventBegin(const OmbrixLogEventInfo* logparams) = 0;
    virtual void LogTimedEventEnd(const OmbrixLogEventInfo* logparams) = 0;
    virtual void SetUserProperties(const OmbrixLogEventInfo* logparams) = 0;
    virtual void SetSharedProperties(const OmbrixLogEventInfo* logparams) = 0;
    virtual void CustomerService(const OmbrixUserInfo* customerparams) = 0;
    // The generic slot of the interface: any IOmbrixRemoteConfig record.
    virtual void RemoteConfig(const IOmbrixRemoteConfig* remoteparams) = 0;
    virtual String GetRemoteString(String param) = 0;
    virtual bool GetRemoteBoolean(String param) = 0;
    virtual void GotoReview() = 0;
    virtual void Vibrator(int64_t milliseconds) = 0;
    virtual void Vibrator(LongArray timings, int32_t repeat) = 0;
    virtual String GetAppVersion() = 0;
    virtual void OpenWebLink(String webUrl) = 0;
    virtual void ShowWebScene(String webUrl) = 0;
    virtual void ExitApp() = 0;
};

class OmbrixBridge {
public:
    OmbrixBridge() {}
    static void ShowAd(const OmbrixADSInfo* adparams);
    static void Push(String pushparams);
    static void LogEvent(const OmbrixLogEventInfo* logparams);
    static void LogTimedEventBegin(const OmbrixLogEventInfo* logparams);
    static void LogTimedEventEnd(const OmbrixLogEventInfo* logparams);
    static void SetUserProperties(const OmbrixLogEventInfo* logparams);
    static void SetSharedProperties(const OmbrixLogEventInfo* logparams);
    static void CustomerService(const OmbrixUserInfo* customerparams);
    template <class T>
        requires std::derived_from<T, IOmbrixRemoteConfig>
    static void RemoteConfig(const T* remoteparams) { RemoteConfigRecord(remoteparams); }
    static String GetRemoteString(String param);
    static bool GetRemoteBoolean(String param);
    static void GotoReview();
    static void Vibrator(int64_t milliseconds);
    static void Vibrator(LongArray timings, int32_t repeat);
    static String GetAppVersion();
    static void OpenWebLink(String webUrl);
    static void ShowWebScene(String webUrl);
    static void ExitApp();

private:
    static void RemoteConfigRecord(const IOmbrixRemoteConfig* remoteparams);
    static IOmbrixBridge* bridge();
};

}  // namespace Ombrix
