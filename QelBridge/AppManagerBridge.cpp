#include "QelBridge/AppManagerBridge.h"

#include "QelBridge/detail/AndroidBridges.h"
#include "QelBridge/detail/BridgeState.h"
#include "QelBridge/detail/Lazy.h"
#include "QelBridge/detail/QelJavaDefine.h"

namespace Qel {

using Java = QelUtility::Java;

AndroidAppManagerBridge::AndroidAppManagerBridge() {
    appMgrJavaClass = Java::AcquireJavaClass(QelJavaDefine::AppManagerBridgeHelper);
}

const JavaClassHandle& AndroidAppManagerBridge::AppMgrJavaClass() {
    return detail::Lazy(appMgrJavaClass, QelJavaDefine::AppManagerBridgeHelper);
}

void AndroidAppManagerBridge::CheckUpdate() { Java::SafeCallStatic(AppMgrJavaClass(), "checkUpdate"); }
void AndroidAppManagerBridge::CheckNoticeInfo() { Java::SafeCallStatic(AppMgrJavaClass(), "checkNoticeInfo"); }
void AndroidAppManagerBridge::ShowNoticeInfo() { Java::SafeCallStatic(AppMgrJavaClass(), "showNoticeInfo"); }
void AndroidAppManagerBridge::StartWatchNetSpeed() { Java::SafeCallStatic(AppMgrJavaClass(), "startWatchNetSpeed"); }
void AndroidAppManagerBridge::StopWatchNetSpeed() { Java::SafeCallStatic(AppMgrJavaClass(), "stopWatchNetSpeed"); }
String AndroidAppManagerBridge::GetChannelName() {
    return Java::SafeCallStatic<String>(AppMgrJavaClass(), "getChannelName");
}
void AndroidAppManagerBridge::DoExitChannel() { Java::SafeCallStatic(AppMgrJavaClass(), "doExitChannel"); }
String AndroidAppManagerBridge::GetDeviceName() {
    return Java::SafeCallStatic<String>(AppMgrJavaClass(), "getDeviceName");
}
void AndroidAppManagerBridge::OpenMarket() { Java::SafeCallStatic(AppMgrJavaClass(), "openMarket"); }
String AndroidAppManagerBridge::GetAPIStage() { return Java::SafeCallStatic<String>(AppMgrJavaClass(), "getAPIStage"); }

IAppManagerBridge* AppManagerBridge::appMgrBridge() {
    auto& s = detail::BridgeState::Get();
    if (!s.appManager) s.appManager = std::make_unique<AndroidAppManagerBridge>();
    return s.appManager.get();
}

AppManagerBridge::AppManagerBridge() { appMgrBridge(); }

void AppManagerBridge::CheckUpdate() {
    if (auto* b = appMgrBridge()) b->CheckUpdate();
}
void AppManagerBridge::CheckNoticeInfo() {
    if (auto* b = appMgrBridge()) b->CheckNoticeInfo();
}
void AppManagerBridge::ShowNoticeInfo() {
    if (auto* b = appMgrBridge()) b->ShowNoticeInfo();
}
void AppManagerBridge::StartWatchNetSpeed() {
    if (auto* b = appMgrBridge()) b->StartWatchNetSpeed();
}
void AppManagerBridge::StopWatchNetSpeed() {
    if (auto* b = appMgrBridge()) b->StopWatchNetSpeed();
}
String AppManagerBridge::GetChannelName() {
    auto* b = appMgrBridge();
    return b ? b->GetChannelName() : String();
}
void AppManagerBridge::DoExitChannel() {
    if (auto* b = appMgrBridge()) b->DoExitChannel();
}
String AppManagerBridge::GetDeviceName() {
    auto* b = appMgrBridge();
    return b ? b->GetDeviceName() : String();
}
void AppManagerBridge::OpenMarket() {
    if (auto* b = appMgrBridge()) b->OpenMarket();
}
String AppManagerBridge::GetAPIStage() {
    auto* b = appMgrBridge();
    return b ? b->GetAPIStage() : String();
}

}  // namespace Qel
