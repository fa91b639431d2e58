#pragma once
// App management requests to the SDK: update check, notices, network speed
// watch, channel, device name, market, API stage. The four answering messages
// all raise QelResponser::OnQELAPPManagerEvent.
#include "platform/core/String.h"

namespace Qel {

using Platform::String;

class IAppManagerBridge {
public:
    virtual ~IAppManagerBridge() = default;
    virtual void CheckUpdate() = 0;
    virtual void CheckNoticeInfo() = 0;
    virtual void ShowNoticeInfo() = 0;
    virtual void StartWatchNetSpeed() = 0;
    virtual void StopWatchNetSpeed() = 0;
    virtual String GetChannelName() = 0;
    virtual void DoExitChannel() = 0;
    virtual String GetDeviceName() = 0;
    virtual void OpenMarket() = 0;
    virtual String GetAPIStage() = 0;
};

class AppManagerBridge {
public:
    // Constructing one also makes the implementation (its class lookup).
    AppManagerBridge();
    static void CheckUpdate();
    static void CheckNoticeInfo();
    static void ShowNoticeInfo();
    static void StartWatchNetSpeed();
    static void StopWatchNetSpeed();
    static String GetChannelName();
    static void DoExitChannel();
    static String GetDeviceName();
    static void OpenMarket();
    static String GetAPIStage();

private:
    static IAppManagerBridge* appMgrBridge();
};

}  // namespace Qel
