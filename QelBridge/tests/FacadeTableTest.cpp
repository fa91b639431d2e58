// Every facade operation reaches exactly its one Java method of the SDK with
// its arguments, and its result comes back from Java: one row per method.
#include <functional>

#include "QelBridge/AppManagerBridge.h"
#include "QelBridge/IAPBridge.h"
#include "QelBridge/OAuthBridge.h"
#include "QelBridge/OmbrixBridge.h"
#include "QelBridge/tests/SdkFixture.h"

namespace {

using namespace Qel;
using Platform::String;

struct ConfigRecord : Ombrix::IOmbrixRemoteConfig {
    String group;
    int32_t version = 0;
    QEL_RECORD(ConfigRecord, group, version)
};

QELPayInfo SamplePay() {
    QELPayInfo p;
    p.recharge_id = String("r-1");
    p.amount = 600;
    p.newbie = true;
    return p;
}
Ombrix::OmbrixLogEventInfo SampleEvent() {
    Ombrix::OmbrixLogEventInfo e;
    e.ombrixName = String("svc");
    e.eventType = String("level_up");
    e.eventParam = String("{\"level\":3}");
    return e;
}

std::string B(bool b) { return b ? "true" : "false"; }
std::string S(const String& s) { return s.IsNull() ? "<null>" : s.ToUtf8(); }

struct Row {
    const char* cls;
    const char* method;
    std::vector<std::string> kinds;     // of the arguments Java received
    std::vector<String> args;           // as the stand-in renders them
    const char* scripted;               // result the stand-in is told to give, or nullptr (void)
    std::function<std::string()> call;  // the facade call; its result as text
};

std::vector<Row> Rows() {
    using Ombrix::OmbrixBridge;
    static const QELPayInfo pay = SamplePay();
    static const Ombrix::OmbrixLogEventInfo ev = SampleEvent();
    const String payJson = Platform::Json::RecordToJson(&pay);
    const String evJson = Platform::Json::RecordToJson(&ev);
    const char* O = "OAuthBridgeHelper";
    const char* A = "AppManagerBridgeHelper";
    const char* U = "UserCenterBridgeHelper";
    const char* N = "AnalyticsBridgeHelper";
    const char* R = "RemoteBridgeHelper";
    auto v = [](auto f) {
        return [f] {
            f();
            return std::string();
        };
    };
    return {
        {O, "doLogin", {"boolean"}, {"true"}, nullptr, v([] { OAuthBridge::DoLogin(true); })},
        {O, "doQuickLogin", {}, {}, nullptr, v([] { OAuthBridge::DoQuickLogin(); })},
        {O, "doLogout", {"String"}, {"ch-a"}, nullptr, v([] { OAuthBridge::DoLogout(String("ch-a")); })},
        {O, "doMobileLogin", {"boolean"}, {"false"}, nullptr, v([] { OAuthBridge::DoMobileLogin(false); })},
        {O, "doChannelQuickLogin", {"String"}, {"ch-b"}, nullptr, v([] {
             OAuthBridge::DoChannelQuickLogin(String("ch-b"));
         })},
        {O, "doBind", {}, {}, nullptr, v([] { OAuthBridge::DoBind(); })},
        {O, "doQuickBind", {"String"}, {"ch-c"}, nullptr, v([] { OAuthBridge::DoQuickBind(String("ch-c")); })},
        {O, "doUnBind", {}, {}, nullptr, v([] { OAuthBridge::DoUnBind(); })},
        {O, "doQuickUnBind", {"String"}, {"ch-d"}, nullptr, v([] { OAuthBridge::DoQuickUnBind(String("ch-d")); })},
        {O, "refreshOAuthToken", {"String"}, {"u-1"}, nullptr, v([] {
             OAuthBridge::RefreshOAuthToken(String("u-1"));
         })},
        {O, "isInitSuccess", {}, {}, "true", [] { return B(OAuthBridge::IsInitSuccess()); }},
        {O, "getDeviceId", {}, {}, "dev-9", [] { return S(OAuthBridge::GetDeviceId()); }},
        {O, "setSPM", {"String"}, {"a.b.c"}, nullptr, v([] { OAuthBridge::SetSPM(String("a.b.c")); })},
        {O, "getBindingInfo", {}, {}, nullptr, v([] { OAuthBridge::GetBindingInfo(); })},
        {"IAPBridgeHelper", "doPay", {"String"}, {payJson}, nullptr, v([] { IAPBridge::DoPay(&pay); })},
        {"ComplianceBridgeHelper",
         "getComplianceState",
         {},
         {},
         "true",
         [] { return B(ComplianceBridge::GetComplianceState()); }},
        {A, "checkUpdate", {}, {}, nullptr, v([] { AppManagerBridge::CheckUpdate(); })},
        {A, "checkNoticeInfo", {}, {}, nullptr, v([] { AppManagerBridge::CheckNoticeInfo(); })},
        {A, "showNoticeInfo", {}, {}, nullptr, v([] { AppManagerBridge::ShowNoticeInfo(); })},
        {A, "startWatchNetSpeed", {}, {}, nullptr, v([] { AppManagerBridge::StartWatchNetSpeed(); })},
        {A, "stopWatchNetSpeed", {}, {}, nullptr, v([] { AppManagerBridge::StopWatchNetSpeed(); })},
        {A, "getChannelName", {}, {}, "chan", [] { return S(AppManagerBridge::GetChannelName()); }},
        {A, "doExitChannel", {}, {}, nullptr, v([] { AppManagerBridge::DoExitChannel(); })},
        {A, "getDeviceName", {}, {}, "phone", [] { return S(AppManagerBridge::GetDeviceName()); }},
        {A, "openMarket", {}, {}, nullptr, v([] { AppManagerBridge::OpenMarket(); })},
        {A, "getAPIStage", {}, {}, "prod", [] { return S(AppManagerBridge::GetAPIStage()); }},
        {U, "showUserCenter", {}, {}, nullptr, v([] { UserCenterBridge::ShowUserCenter(); })},
        {U, "gotoReview", {}, {}, nullptr, v([] { OmbrixBridge::GotoReview(); })},
        {U, "vibrator", {"long"}, {"5"}, nullptr, v([] { OmbrixBridge::Vibrator(5); })},
        {U, "vibratorByTimings", {"long[]", "int"}, {"[100, 200]", "-1"}, nullptr, v([] {
             OmbrixBridge::Vibrator({100, 200}, -1);
         })},
        {U, "getAppVersion", {}, {}, "2.3.4", [] { return S(OmbrixBridge::GetAppVersion()); }},
        {U, "exitApp", {}, {}, nullptr, v([] { OmbrixBridge::ExitApp(); })},
        {"AdsBridgeHelper", "showAd", {"String"}, {"{}"}, nullptr, v([] {
             Ombrix::OmbrixADSInfo ad;
             OmbrixBridge::ShowAd(&ad);
         })},
        {"PushBridgeHelper", "push", {"String"}, {"raw, not JSON"}, nullptr, v([] {
             OmbrixBridge::Push(String("raw, not JSON"));
         })},
        {N, "logEvent", {"String"}, {evJson}, nullptr, v([] { OmbrixBridge::LogEvent(&ev); })},
        {N, "logTimedEventBegin", {"String"}, {evJson}, nullptr, v([] { OmbrixBridge::LogTimedEventBegin(&ev); })},
        {N, "logTimedEventEnd", {"String"}, {evJson}, nullptr, v([] { OmbrixBridge::LogTimedEventEnd(&ev); })},
        {N, "setUserProperties", {"String"}, {evJson}, nullptr, v([] { OmbrixBridge::SetUserProperties(&ev); })},
        {N, "setSharedProperties", {"String"}, {evJson}, nullptr, v([] { OmbrixBridge::SetSharedProperties(&ev); })},
        {"CustomerBridgeHelper",
         "customerService",
         {"String"},
         {"{\"userId\":\"u\",\"clickView\":\"\",\"channel\":\"\",\"userName\":\"\",\"appId\":4294967296}"},
         nullptr,
         v([] {
             Ombrix::OmbrixUserInfo u;
             u.userId = String("u");
             u.appId = 4294967296;
             OmbrixBridge::CustomerService(&u);
         })},
        {R, "remoteConfig", {"String"}, {"{\"group\":\"g\",\"version\":2}"}, nullptr, v([] {
             ConfigRecord c;
             c.group = String("g");
             c.version = 2;
             OmbrixBridge::RemoteConfig(&c);
         })},
        {R,
         "getString",
         {"String"},
         {"key-1"},
         "value-1",
         [] { return S(OmbrixBridge::GetRemoteString(String("key-1"))); }},
        {R,
         "getBoolean",
         {"String"},
         {"key-2"},
         "true",
         [] { return B(OmbrixBridge::GetRemoteBoolean(String("key-2"))); }},
        {"WebBridgeHelper", "openWebLink", {"String"}, {"https://example.invalid/a?b=1"}, nullptr, v([] {
             OmbrixBridge::OpenWebLink(String("https://example.invalid/a?b=1"));
         })},
        {"WebBridgeHelper", "showWebScene", {"String"}, {"https://example.invalid/s"}, nullptr, v([] {
             OmbrixBridge::ShowWebScene(String("https://example.invalid/s"));
         })},
    };
}

class FacadeTable : public QelTest::SdkFixture {};

TEST_F(FacadeTable, EveryFacadeOperationReachesItsOneJavaMethodWithItsArguments) {
    auto rows = Rows();
    ASSERT_EQ(rows.size(), 45u);
    for (const auto& row : rows) {
        SCOPED_TRACE(std::string(row.cls) + "." + row.method);
        standIn->CallStatic("reset");
        if (row.scripted) ScriptReturn(row.cls, row.method, String(row.scripted));
        std::string result = row.call();
        auto calls = Calls();
        // The compliance facade's constructor lookup is not a call; every
        // other helper sees exactly this one call.
        ASSERT_EQ(calls.size(), 1u);
        EXPECT_EQ(calls[0].cls, row.cls);
        EXPECT_EQ(calls[0].method, row.method);
        EXPECT_EQ(calls[0].kinds, row.kinds);
        EXPECT_EQ(calls[0].args, row.args);
        EXPECT_EQ(result, row.scripted ? row.scripted : "");
    }
    EXPECT_EQ(ExceptionCount(), 0);
    EXPECT_TRUE(EntriesOf(Platform::LogType::Error).empty());
}

}  // namespace
