#include "QelBridge/OmbrixBridge.h"

#include "QelBridge/detail/AndroidBridges.h"
#include "QelBridge/detail/BridgeState.h"
#include "QelBridge/detail/Lazy.h"
#include "QelBridge/detail/QelJavaDefine.h"
#include "platform/engine/Log.h"

namespace Ombrix {

using Java = Qel::QelUtility::Java;
using Platform::Json::RecordToJson;
using Qel::QelJavaDefine;
using Qel::detail::Lazy;

const JavaClassHandle& AndroidOmbrixBridge::AdsJavaClass() {
    return Lazy(adsJavaClass, QelJavaDefine::AdsBridgeHelper);
}
const JavaClassHandle& AndroidOmbrixBridge::PushJavaClass() {
    return Lazy(pushJavaClass, QelJavaDefine::PushBridgeHelper);
}
const JavaClassHandle& AndroidOmbrixBridge::LogJavaClass() {
    return Lazy(logJavaClass, QelJavaDefine::AnalyticsBridgeHelper);
}
const JavaClassHandle& AndroidOmbrixBridge::CustomerJavaClass() {
    return Lazy(customerJavaClass, QelJavaDefine::CustomerBridgeHelper);
}
const JavaClassHandle& AndroidOmbrixBridge::RemoteJavaClass() {
    return Lazy(remoteJavaClass, QelJavaDefine::RemoteBridgeHelper);
}
// A cache of its own, separate from the user-centre bridge's.
const JavaClassHandle& AndroidOmbrixBridge::UserJavaClass() {
    return Lazy(userJavaClass, QelJavaDefine::UserCenterBridgeHelper);
}
const JavaClassHandle& AndroidOmbrixBridge::WebJavaClass() {
    return Lazy(webJavaClass, QelJavaDefine::WebBridgeHelper);
}

void AndroidOmbrixBridge::ShowAd(const OmbrixADSInfo* adparams) {
    String json = RecordToJson(adparams);
    Java::SafeCallStatic(AdsJavaClass(), "showAd", {json});
}
void AndroidOmbrixBridge::Push(String pushparams) { Java::SafeCallStatic(PushJavaClass(), "push", {pushparams}); }
void AndroidOmbrixBridge::LogEvent(const OmbrixLogEventInfo* logparams) {
    String json = RecordToJson(logparams);
    Java::SafeCallStatic(LogJavaClass(), "logEvent", {json});
}
void AndroidOmbrixBridge::LogTimedEventBegin(const OmbrixLogEventInfo* logparams) {
    String json = RecordToJson(logparams);
    Java::SafeCallStatic(LogJavaClass(), "logTimedEventBegin", {json});
}
void AndroidOmbrixBridge::LogTimedEventEnd(const OmbrixLogEventInfo* logparams) {
    String json = RecordToJson(logparams);
    Java::SafeCallStatic(LogJavaClass(), "logTimedEventEnd", {json});
}
void AndroidOmbrixBridge::SetUserProperties(const OmbrixLogEventInfo* logparams) {
    String json = RecordToJson(logparams);
    Java::SafeCallStatic(LogJavaClass(), "setUserProperties", {json});
}
// The only record request that reports a missing class; it reads the cache
// again (a second lookup while the class is missing) and calls in any case.
void AndroidOmbrixBridge::SetSharedProperties(const OmbrixLogEventInfo* logparams) {
    String json = RecordToJson(logparams);
    if (!LogJavaClass()) Platform::Log::Info(String("LogJavaClass空"));
    Java::SafeCallStatic(LogJavaClass(), "setSharedProperties", {json});
}
void AndroidOmbrixBridge::CustomerService(const OmbrixUserInfo* customerparams) {
    String json = RecordToJson(customerparams);
    Java::SafeCallStatic(CustomerJavaClass(), "customerService", {json});
}
void AndroidOmbrixBridge::RemoteConfig(const IOmbrixRemoteConfig* remoteparams) {
    String json = RecordToJson(remoteparams);
    Java::SafeCallStatic(RemoteJavaClass(), "remoteConfig", {json});
}
String AndroidOmbrixBridge::GetRemoteString(String param) {
    return Java::SafeCallStatic<String>(RemoteJavaClass(), "getString", {param});
}
bool AndroidOmbrixBridge::GetRemoteBoolean(String param) {
    return Java::SafeCallStatic<bool>(RemoteJavaClass(), "getBoolean", {param});
}
void AndroidOmbrixBridge::GotoReview() { Java::SafeCallStatic(UserJavaClass(), "gotoReview"); }
void AndroidOmbrixBridge::Vibrator(int64_t milliseconds) {
    Java::SafeCallStatic(UserJavaClass(), "vibrator", {milliseconds});
}
void AndroidOmbrixBridge::Vibrator(LongArray timings, int32_t repeat) {
    Java::SafeCallStatic(UserJavaClass(), "vibratorByTimings", {std::move(timings), repeat});
}
String AndroidOmbrixBridge::GetAppVersion() { return Java::SafeCallStatic<String>(UserJavaClass(), "getAppVersion"); }
void AndroidOmbrixBridge::OpenWebLink(String webUrl) { Java::SafeCallStatic(WebJavaClass(), "openWebLink", {webUrl}); }
void AndroidOmbrixBridge::ShowWebScene(String webUrl) {
    Java::SafeCallStatic(WebJavaClass(), "showWebScene", {webUrl});
}
void AndroidOmbrixBridge::ExitApp() { Java::SafeCallStatic(UserJavaClass(), "exitApp"); }

IOmbrixBridge* OmbrixBridge::bridge() {
    auto& s = Qel::detail::BridgeState::Get();
    if (!s.ombrix) s.ombrix = std::make_unique<AndroidOmbrixBridge>();
    return s.ombrix.get();
}

void OmbrixBridge::ShowAd(const OmbrixADSInfo* adparams) {
    if (auto* b = bridge()) b->ShowAd(adparams);
}
void OmbrixBridge::Push(String pushparams) {
    if (auto* b = bridge()) b->Push(std::move(pushparams));
}
void OmbrixBridge::LogEvent(const OmbrixLogEventInfo* logparams) {
    if (auto* b = bridge()) b->LogEvent(logparams);
}
void OmbrixBridge::LogTimedEventBegin(const OmbrixLogEventInfo* logparams) {
    if (auto* b = bridge()) b->LogTimedEventBegin(logparams);
}
void OmbrixBridge::LogTimedEventEnd(const OmbrixLogEventInfo* logparams) {
    if (auto* b = bridge()) b->LogTimedEventEnd(logparams);
}
void OmbrixBridge::SetUserProperties(const OmbrixLogEventInfo* logparams) {
    if (auto* b = bridge()) b->SetUserProperties(logparams);
}
void OmbrixBridge::SetSharedProperties(const OmbrixLogEventInfo* logparams) {
    if (auto* b = bridge()) b->SetSharedProperties(logparams);
}
void OmbrixBridge::CustomerService(const OmbrixUserInfo* customerparams) {
    if (auto* b = bridge()) b->CustomerService(customerparams);
}
void OmbrixBridge::RemoteConfigRecord(const IOmbrixRemoteConfig* remoteparams) {
    if (auto* b = bridge()) b->RemoteConfig(remoteparams);
}
String OmbrixBridge::GetRemoteString(String param) {
    auto* b = bridge();
    return b ? b->GetRemoteString(std::move(param)) : String();
}
bool OmbrixBridge::GetRemoteBoolean(String param) {
    auto* b = bridge();
    return b ? b->GetRemoteBoolean(std::move(param)) : false;
}
void OmbrixBridge::GotoReview() {
    if (auto* b = bridge()) b->GotoReview();
}
void OmbrixBridge::Vibrator(int64_t milliseconds) {
    if (auto* b = bridge()) b->Vibrator(milliseconds);
}
void OmbrixBridge::Vibrator(LongArray timings, int32_t repeat) {
    if (auto* b = bridge()) b->Vibrator(std::move(timings), repeat);
}
String OmbrixBridge::GetAppVersion() {
    auto* b = bridge();
    return b ? b->GetAppVersion() : String();
}
void OmbrixBridge::OpenWebLink(String webUrl) {
    if (auto* b = bridge()) b->OpenWebLink(std::move(webUrl));
}
void OmbrixBridge::ShowWebScene(String webUrl) {
    if (auto* b = bridge()) b->ShowWebScene(std::move(webUrl));
}
void OmbrixBridge::ExitApp() {
    if (auto* b = bridge()) b->ExitApp();
}

}  // namespace Ombrix
