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

std::string BoolText(bool b) { return b ? "true" : "false"; }
std::string TextOrNull(const String& s) { return s.IsNull() ? "<null>" : s.ToUtf8(); }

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
    // The Java helper classes that several rows call.
    const char* oauth = "OAuthBridgeHelper";
    const char* appManager = "AppManagerBridgeHelper";
    const char* userCenter = "UserCenterBridgeHelper";
    const char* analytics = "AnalyticsBridgeHelper";
    const char* remote = "RemoteBridgeHelper";
    // A call without a result, as a row's call that gives the empty text.
    auto noResult = [](auto f) {
        return [f] {
            f();
            return std::string();
        };
    };
    return {
        {oauth, "doLogin", {"boolean"}, {"true"}, nullptr, noResult([] { OAuthBridge::DoLogin(true); })},
        {oauth, "doQuickLogin", {}, {}, nullptr, noResult([] { OAuthBridge::DoQuickLogin(); })},
        {oauth, "doLogout", {"String"}, {"ch-a"}, nullptr, noResult([] { OAuthBridge::DoLogout(String("ch-a")); })},
        {oauth, "doMobileLogin", {"boolean"}, {"false"}, nullptr, noResult([] { OAuthBridge::DoMobileLogin(false); })},
        {oauth, "doChannelQuickLogin", {"String"}, {"ch-b"}, nullptr, noResult([] {
             OAuthBridge::DoChannelQuickLogin(String("ch-b"));
         })},
        {oauth, "doBind", {}, {}, nullptr, noResult([] { OAuthBridge::DoBind(); })},
        {oauth, "doQuickBind", {"String"}, {"ch-c"}, nullptr, noResult([] {
             OAuthBridge::DoQuickBind(String("ch-c"));
         })},
        {oauth, "doUnBind", {}, {}, nullptr, noResult([] { OAuthBridge::DoUnBind(); })},
        {oauth, "doQuickUnBind", {"String"}, {"ch-d"}, nullptr, noResult([] {
             OAuthBridge::DoQuickUnBind(String("ch-d"));
         })},
        {oauth, "refreshOAuthToken", {"String"}, {"u-1"}, nullptr, noResult([] {
             OAuthBridge::RefreshOAuthToken(String("u-1"));
         })},
        {oauth, "isInitSuccess", {}, {}, "true", [] { return BoolText(OAuthBridge::IsInitSuccess()); }},
        {oauth, "getDeviceId", {}, {}, "dev-9", [] { return TextOrNull(OAuthBridge::GetDeviceId()); }},
        {oauth, "setSPM", {"String"}, {"a.b.c"}, nullptr, noResult([] { OAuthBridge::SetSPM(String("a.b.c")); })},
        {oauth, "getBindingInfo", {}, {}, nullptr, noResult([] { OAuthBridge::GetBindingInfo(); })},
        {"IAPBridgeHelper", "doPay", {"String"}, {payJson}, nullptr, noResult([] { IAPBridge::DoPay(&pay); })},
        {"ComplianceBridgeHelper",
         "getComplianceState",
         {},
         {},
         "true",
         [] { return BoolText(ComplianceBridge::GetComplianceState()); }},
        {appManager, "checkUpdate", {}, {}, nullptr, noResult([] { AppManagerBridge::CheckUpdate(); })},
        {appManager, "checkNoticeInfo", {}, {}, nullptr, noResult([] { AppManagerBridge::CheckNoticeInfo(); })},
        {appManager, "showNoticeInfo", {}, {}, nullptr, noResult([] { AppManagerBridge::ShowNoticeInfo(); })},
        {appManager, "startWatchNetSpeed", {}, {}, nullptr, noResult([] { AppManagerBridge::StartWatchNetSpeed(); })},
        {appManager, "stopWatchNetSpeed", {}, {}, nullptr, noResult([] { AppManagerBridge::StopWatchNetSpeed(); })},
        {appManager, "getChannelName", {}, {}, "chan", [] { return TextOrNull(AppManagerBridge::GetChannelName()); }},
        {appManager, "doExitChannel", {}, {}, nullptr, noResult([] { AppManagerBridge::DoExitChannel(); })},
        {appManager, "getDeviceName", {}, {}, "phone", [] { return TextOrNull(AppManagerBridge::GetDeviceName()); }},
        {appManager, "openMarket", {}, {}, nullptr, noResult([] { AppManagerBridge::OpenMarket(); })},
        {appManager, "getAPIStage", {}, {}, "prod", [] { return TextOrNull(AppManagerBridge::GetAPIStage()); }},
        {userCenter, "showUserCenter", {}, {}, nullptr, noResult([] { UserCenterBridge::ShowUserCenter(); })},
        {userCenter, "gotoReview", {}, {}, nullptr, noResult([] { OmbrixBridge::GotoReview(); })},
        {userCenter, "vibrator", {"long"}, {"5"}, nullptr, noResult([] { OmbrixBridge::Vibrator(5); })},
        {userCenter, "vibratorByTimings", {"long[]", "int"}, {"[100, 200]", "-1"}, nullptr, noResult([] {
             OmbrixBridge::Vibrator({100, 200}, -1);
         })},
        {userCenter, "getAppVersion", {}, {}, "2.3.4", [] { return TextOrNull(OmbrixBridge::GetAppVersion()); }},
        {userCenter, "exitApp", {}, {}, nullptr, noResult([] { OmbrixBridge::ExitApp(); })},
        {"AdsBridgeHelper", "showAd", {"String"}, {"{}"}, nullptr, noResult([] {
             Ombrix::OmbrixADSInfo ad;
             OmbrixBridge::ShowAd(&ad);
         })},
        {"PushBridgeHelper", "push", {"String"}, {"raw, not JSON"}, nullptr, noResult([] {
             OmbrixBridge::Push(String("raw, not JSON"));
         })},
        {analytics, "logEvent", {"String"}, {evJson}, nullptr, noResult([] { OmbrixBridge::LogEvent(&ev); })},
        {analytics, "logTimedEventBegin", {"String"}, {evJson}, nullptr, noResult([] {
             OmbrixBridge::LogTimedEventBegin(&ev);
         })},
        {analytics, "logTimedEventEnd", {"String"}, {evJson}, nullptr, noResult([] {
             OmbrixBridge::LogTimedEventEnd(&ev);
         })},
        {analytics, "setUserProperties", {"String"}, {evJson}, nullptr, noResult([] {
             OmbrixBridge::SetUserProperties(&ev);
         })},
        {analytics, "setSharedProperties", {"String"}, {evJson}, nullptr, noResult([] {
             OmbrixBridge::SetSharedProperties(&ev);
         })},
        {"CustomerBridgeHelper",
         "customerService",
         {"String"},
         {"{\"userId\":\"u\",\"clickView\":\"\",\"channel\":\"\",\"userName\":\"\",\"appId\":4294967296}"},
         nullptr,
         noResult([] {
             Ombrix::OmbrixUserInfo u;
             u.userId = String("u");
             u.appId = 4294967296;
             OmbrixBridge::CustomerService(&u);
         })},
        {remote, "remoteConfig", {"String"}, {"{\"group\":\"g\",\"version\":2}"}, nullptr, noResult([] {
             ConfigRecord c;
             c.group = String("g");
             c.version = 2;
             OmbrixBridge::RemoteConfig(&c);
         })},
        {remote,
         "getString",
         {"String"},
         {"key-1"},
         "value-1",
         [] { return TextOrNull(OmbrixBridge::GetRemoteString(String("key-1"))); }},
        {remote,
         "getBoolean",
         {"String"},
         {"key-2"},
         "true",
         [] { return BoolText(OmbrixBridge::GetRemoteBoolean(String("key-2"))); }},
        {"WebBridgeHelper", "openWebLink", {"String"}, {"https://example.invalid/a?b=1"}, nullptr, noResult([] {
             OmbrixBridge::OpenWebLink(String("https://example.invalid/a?b=1"));
         })},
        {"WebBridgeHelper", "showWebScene", {"String"}, {"https://example.invalid/s"}, nullptr, noResult([] {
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
