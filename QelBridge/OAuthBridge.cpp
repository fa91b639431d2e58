#include "QelBridge/OAuthBridge.h"

#include "QelBridge/detail/AndroidOAuthBridge.h"
#include "QelBridge/detail/BridgeState.h"
#include "QelBridge/detail/Lazy.h"
#include "QelBridge/detail/QelJavaDefine.h"
#include "platform/engine/Log.h"

namespace Qel {

using Java = QelUtility::Java;

const JavaClassHandle& AndroidOAuthBridge::OAuthJavaClass() {
    return detail::Lazy(oauthJavaClass, QelJavaDefine::OAuthBridgeHelper);
}

// The two login requests report a missing class first, then read the cache
// again (a second lookup while the class is missing) and call in any case.
void AndroidOAuthBridge::DoLogin(bool isAutoLogin) {
    if (!OAuthJavaClass()) Platform::Log::Info(String("OAuthJavaClass空"));
    Java::SafeCallStatic(OAuthJavaClass(), "doLogin", {isAutoLogin});
}
void AndroidOAuthBridge::DoQuickLogin() {
    if (!OAuthJavaClass()) Platform::Log::Info(String("OAuthJavaClass空"));
    Java::SafeCallStatic(OAuthJavaClass(), "doQuickLogin");
}
void AndroidOAuthBridge::DoLogout(String channel) { Java::SafeCallStatic(OAuthJavaClass(), "doLogout", {channel}); }
void AndroidOAuthBridge::DoMobileLogin(bool isAutoLogin) {
    Java::SafeCallStatic(OAuthJavaClass(), "doMobileLogin", {isAutoLogin});
}
void AndroidOAuthBridge::DoChannelQuickLogin(String channel) {
    Java::SafeCallStatic(OAuthJavaClass(), "doChannelQuickLogin", {channel});
}
void AndroidOAuthBridge::DoBind() { Java::SafeCallStatic(OAuthJavaClass(), "doBind"); }
void AndroidOAuthBridge::DoQuickBind(String channel) {
    Java::SafeCallStatic(OAuthJavaClass(), "doQuickBind", {channel});
}
void AndroidOAuthBridge::DoUnBind() { Java::SafeCallStatic(OAuthJavaClass(), "doUnBind"); }
void AndroidOAuthBridge::DoQuickUnBind(String channel) {
    Java::SafeCallStatic(OAuthJavaClass(), "doQuickUnBind", {channel});
}
void AndroidOAuthBridge::RefreshOAuthToken(String userId) {
    Java::SafeCallStatic(OAuthJavaClass(), "refreshOAuthToken", {userId});
}
bool AndroidOAuthBridge::IsInitSuccess() { return Java::SafeCallStatic<bool>(OAuthJavaClass(), "isInitSuccess"); }
String AndroidOAuthBridge::GetDeviceId() { return Java::SafeCallStatic<String>(OAuthJavaClass(), "getDeviceId"); }
void AndroidOAuthBridge::SetSPM(String spm) { Java::SafeCallStatic(OAuthJavaClass(), "setSPM", {spm}); }
void AndroidOAuthBridge::GetBindingInfo() { Java::SafeCallStatic(OAuthJavaClass(), "getBindingInfo"); }

IOAuthBridge* OAuthBridge::oauthBridge() {
    auto& s = detail::BridgeState::Get();
    if (!s.oauth) s.oauth = std::make_unique<AndroidOAuthBridge>();
    return s.oauth.get();
}

void OAuthBridge::DoLogin(bool isAutoLogin) {
    if (auto* b = oauthBridge()) b->DoLogin(isAutoLogin);
}
void OAuthBridge::DoQuickLogin() {
    if (auto* b = oauthBridge()) b->DoQuickLogin();
}
void OAuthBridge::DoLogout(String channel) {
    if (auto* b = oauthBridge()) b->DoLogout(std::move(channel));
}
void OAuthBridge::DoMobileLogin(bool isAutoLogin) {
    if (auto* b = oauthBridge()) b->DoMobileLogin(isAutoLogin);
}
void OAuthBridge::DoChannelQuickLogin(String channel) {
    if (auto* b = oauthBridge()) b->DoChannelQuickLogin(std::move(channel));
}
void OAuthBridge::DoBind() {
    if (auto* b = oauthBridge()) b->DoBind();
}
void OAuthBridge::DoQuickBind(String channel) {
    if (auto* b = oauthBridge()) b->DoQuickBind(std::move(channel));
}
void OAuthBridge::DoUnBind() {
    if (auto* b = oauthBridge()) b->DoUnBind();
}
void OAuthBridge::DoQuickUnBind(String channel) {
    if (auto* b = oauthBridge()) b->DoQuickUnBind(std::move(channel));
}
void OAuthBridge::RefreshOAuthToken(String userId) {
    if (auto* b = oauthBridge()) b->RefreshOAuthToken(std::move(userId));
}
bool OAuthBridge::IsInitSuccess() {
    auto* b = oauthBridge();
    return b ? b->IsInitSuccess() : false;
}
String OAuthBridge::GetDeviceId() {
    auto* b = oauthBridge();
    return b ? b->GetDeviceId() : String();
}
void OAuthBridge::SetSPM(String spm) {
    if (auto* b = oauthBridge()) b->SetSPM(std::move(spm));
}
void OAuthBridge::GetBindingInfo() {
    if (auto* b = oauthBridge()) b->GetBindingInfo();
}

}  // namespace Qel
