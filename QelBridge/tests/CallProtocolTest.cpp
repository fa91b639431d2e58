// The guarded call protocol and the class-handle caches: what a missing SDK
// class, a missing method and a Java exception write to the log, and what the
// requests then yield.
#include "QelBridge/AppManagerBridge.h"
#include "QelBridge/IAPBridge.h"
#include "QelBridge/OAuthBridge.h"
#include "QelBridge/OmbrixBridge.h"
#include "QelBridge/QelUtility.h"
#include "QelBridge/detail/QelJavaDefine.h"
#include "QelBridge/tests/SdkFixture.h"
#include "platform/java/JavaErrors.h"

namespace {

using namespace Qel;
using Platform::String;
using Platform::Java::detail::FailedLookupCount;
using Platform::Java::detail::LookupCount;
using Kinds = std::vector<std::string>;

class CallProtocol : public QelTest::SdkFixture {};

TEST_F(CallProtocol, TheHelperClassNamesAreThePackagePlusTheFieldName) {
    const std::pair<String, const char*> names[] = {
        {QelJavaDefine::AndroidBridgeHelper, "AndroidBridgeHelper"},
        {QelJavaDefine::AdsBridgeHelper, "AdsBridgeHelper"},
        {QelJavaDefine::IAPBridgeHelper, "IAPBridgeHelper"},
        {QelJavaDefine::OAuthBridgeHelper, "OAuthBridgeHelper"},
        {QelJavaDefine::PushBridgeHelper, "PushBridgeHelper"},
        {QelJavaDefine::AnalyticsBridgeHelper, "AnalyticsBridgeHelper"},
        {QelJavaDefine::CustomerBridgeHelper, "CustomerBridgeHelper"},
        {QelJavaDefine::RemoteBridgeHelper, "RemoteBridgeHelper"},
        {QelJavaDefine::UserCenterBridgeHelper, "UserCenterBridgeHelper"},
        {QelJavaDefine::WebBridgeHelper, "WebBridgeHelper"},
        {QelJavaDefine::AppManagerBridgeHelper, "AppManagerBridgeHelper"},
        {QelJavaDefine::ComplianceBridgeHelper, "ComplianceBridgeHelper"},
    };
    for (const auto& [value, field] : names) {
        EXPECT_EQ(value, String("com.felcor.qel.bridge.helpers.") + String(field));
        EXPECT_TRUE(QelUtility::Java::AcquireJavaClass(value)) << field;
    }
    EXPECT_TRUE(EntriesOf(Platform::LogType::Error).empty());
}

TEST_F(CallProtocol, WithTheLoginClassMissingDoLoginLooksItUpTwiceAndLogsInOrder) {
    RemoveSdk();
    OAuthBridge::DoLogin(true);
    EXPECT_EQ(LogKinds(), (Kinds{"Error", "Log", "Error", "Exception"}));
    EXPECT_EQ(sink_->Entries()[1].message, String("OAuthJavaClass空"));
    EXPECT_EQ(sink_->Entries()[0].message, String("Platform.Java.ClassNotFoundException: Java class not found: "
                                                  "com.felcor.qel.bridge.helpers.OAuthBridgeHelper"));
    EXPECT_EQ(sink_->Entries()[3].message,
              String("System.NullReferenceException: Object reference not set to an instance of an object."));
    EXPECT_EQ(FailedLookupCount(QelJavaDefine::OAuthBridgeHelper), 2);
    sink_->Clear();
    OAuthBridge::DoQuickLogin();
    EXPECT_EQ(LogKinds(), (Kinds{"Error", "Log", "Error", "Exception"}));
}

TEST_F(CallProtocol, WithTheClassMissingResultRequestsYieldTheirDefaultsAfterOneErrorAndOneException) {
    RemoveSdk();
    EXPECT_FALSE(OAuthBridge::IsInitSuccess());
    EXPECT_EQ(LogKinds(), (Kinds{"Error", "Exception"}));
    sink_->Clear();
    EXPECT_TRUE(OAuthBridge::GetDeviceId().IsNull());
    EXPECT_TRUE(Ombrix::OmbrixBridge::GetRemoteString(String("k")).IsNull());
    EXPECT_FALSE(Ombrix::OmbrixBridge::GetRemoteBoolean(String("k")));
    EXPECT_TRUE(Ombrix::OmbrixBridge::GetAppVersion().IsNull());
    EXPECT_EQ(LogKinds(),
              (Kinds{"Error", "Exception", "Error", "Exception", "Error", "Exception", "Error", "Exception"}));
}

TEST_F(CallProtocol, AClassThatAppearsLaterIsCachedAtTheFirstSuccessfulLookup) {
    RemoveSdk();
    OAuthBridge::DoBind();
    OAuthBridge::DoBind();
    EXPECT_EQ(FailedLookupCount(QelJavaDefine::OAuthBridgeHelper), 2);
    Platform::Java::JavaVm::AddLookupPath(QEL_SDK_STANDIN_JAR_PATH);
    standIn = Platform::Java::JavaClass::Find("com.felcor.qel.bridge.standin.StandIn");
    sink_->Clear();
    OAuthBridge::DoBind();
    OAuthBridge::DoUnBind();
    OAuthBridge::DoLogin(false);
    EXPECT_TRUE(sink_->Entries().empty());
    EXPECT_EQ(LookupCount(QelJavaDefine::OAuthBridgeHelper), 3);
    EXPECT_EQ(Calls().size(), 3u);
}

TEST_F(CallProtocol, TheFirstComplianceQueryLooksUpTwiceWhenTheClassIsMissingThenOncePerCall) {
    RemoveSdk();
    EXPECT_FALSE(ComplianceBridge::GetComplianceState());
    EXPECT_EQ(LogKinds(), (Kinds{"Error", "Error", "Exception"}));
    sink_->Clear();
    EXPECT_FALSE(ComplianceBridge::GetComplianceState());
    EXPECT_EQ(LogKinds(), (Kinds{"Error", "Exception"}));
}

TEST_F(CallProtocol, TheAppManagerLooksItsClassUpAtFirstUseThenPerRequestWhileMissing) {
    RemoveSdk();
    AppManagerBridge constructed;  // the facade's first use
    EXPECT_EQ(LogKinds(), (Kinds{"Error"}));
    sink_->Clear();
    EXPECT_TRUE(AppManagerBridge::GetChannelName().IsNull());
    AppManagerBridge::CheckUpdate();
    EXPECT_EQ(LogKinds(), (Kinds{"Error", "Exception", "Error", "Exception"}));
}

TEST_F(CallProtocol, OnlySetSharedPropertiesReportsAMissingAnalyticsClass) {
    RemoveSdk();
    Ombrix::OmbrixLogEventInfo e;
    Ombrix::OmbrixBridge::SetSharedProperties(&e);
    EXPECT_EQ(LogKinds(), (Kinds{"Error", "Log", "Error", "Exception"}));
    EXPECT_EQ(sink_->Entries()[1].message, String("LogJavaClass空"));
    sink_->Clear();
    Ombrix::OmbrixBridge::LogEvent(&e);
    EXPECT_EQ(LogKinds(), (Kinds{"Error", "Exception"}));
}

TEST_F(CallProtocol, TheUserCentreClassHasTwoSeparateCaches) {
    UserCenterBridge::ShowUserCenter();
    Ombrix::OmbrixBridge::GotoReview();
    UserCenterBridge::ShowUserCenter();
    Ombrix::OmbrixBridge::ExitApp();
    EXPECT_EQ(LookupCount(QelJavaDefine::UserCenterBridgeHelper), 2);
}

TEST_F(CallProtocol, AJavaExceptionIsOneExceptionEntryAndTheDefaultResult) {
    ScriptThrow("OAuthBridgeHelper", "isInitSuccess", "sdk not ready");
    ScriptThrow("OAuthBridgeHelper", "getDeviceId", "sdk not ready");
    EXPECT_FALSE(OAuthBridge::IsInitSuccess());
    EXPECT_TRUE(OAuthBridge::GetDeviceId().IsNull());
    EXPECT_EQ(LogKinds(), (Kinds{"Exception", "Exception"}));
    EXPECT_EQ(sink_->Entries()[0].message,
              String("Platform.Java.JavaException: java.lang.IllegalStateException: sdk not ready"));
    EXPECT_EQ(Calls().size(), 2u);
}

TEST_F(CallProtocol, AMissingMethodIsOneExceptionEntryWithNoCall) {
    auto cls = QelUtility::Java::AcquireJavaClass(QelJavaDefine::OAuthBridgeHelper);
    EXPECT_FALSE(QelUtility::Java::SafeCallStatic<bool>(cls, "doLogin", {true}));  // exists as void only
    QelUtility::Java::SafeCallStatic(cls, "noSuchRequest", {int32_t{1}, int64_t{2}});
    QelUtility::Java::SafeCallStatic(cls, "doLogout", {int32_t{1}});                                // takes a String
    EXPECT_TRUE(QelUtility::Java::SafeCallStatic<String>(cls, "getDeviceId", {nullptr}).IsNull());  // takes nothing
    EXPECT_EQ(LogKinds(), (Kinds{"Exception", "Exception", "Exception", "Exception"}));
    EXPECT_TRUE(Calls().empty());
}

TEST_F(CallProtocol, ANullHandleIsOneNullReferenceExceptionEntryAndNoJavaCall) {
    QelUtility::Java::SafeCallStatic(nullptr, "doLogin", {true});
    EXPECT_EQ(QelUtility::Java::SafeCallStatic<int32_t>(nullptr, "x"), 0);
    EXPECT_EQ(QelUtility::Java::SafeCallStatic<float>(nullptr, "x"), 0.0f);
    EXPECT_EQ(LogKinds(), (Kinds{"Exception", "Exception", "Exception"}));
    EXPECT_TRUE(Calls().empty());
}

TEST_F(CallProtocol, AnArgumentListCanBePassedAsOneArray) {
    auto cls = QelUtility::Java::AcquireJavaClass(QelJavaDefine::UserCenterBridgeHelper);
    std::vector<JValue> args{LongArray{1, 2, 3}, int32_t{0}};
    QelUtility::Java::SafeCallStatic(cls, "vibratorByTimings", std::span<const JValue>(args));
    auto calls = Calls();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].args, (std::vector<String>{String("[1, 2, 3]"), String("0")}));
}

TEST_F(CallProtocol, NullTextsAndNullRecordsCrossAsJavaNullAndTheEmptyText) {
    OAuthBridge::DoLogout(String());
    IAPBridge::DoPay(nullptr);
    Ombrix::OmbrixBridge::ShowAd(nullptr);
    Ombrix::OmbrixBridge::Vibrator(LongArray(nullptr), 2);
    auto calls = Calls();
    ASSERT_EQ(calls.size(), 4u);
    EXPECT_TRUE(calls[0].args[0].IsNull());
    EXPECT_EQ(calls[0].kinds[0], "null");
    EXPECT_EQ(calls[1].args[0], String(""));
    EXPECT_EQ(calls[2].args[0], String(""));
    EXPECT_EQ(calls[3].kinds, (Kinds{"null", "int"}));
    EXPECT_EQ(ExceptionCount(), 0);
}

TEST_F(CallProtocol, ATextRequestWhoseJavaMethodReturnsNullYieldsNull) {
    ScriptReturn("AppManagerBridgeHelper", "getAPIStage", String());
    EXPECT_TRUE(AppManagerBridge::GetAPIStage().IsNull());
    EXPECT_EQ(ExceptionCount(), 0);
}

TEST_F(CallProtocol, DefaultsAnswerAsALiveSdk) {
    EXPECT_TRUE(OAuthBridge::IsInitSuccess());
    EXPECT_TRUE(ComplianceBridge::GetComplianceState());
    EXPECT_FALSE(OAuthBridge::GetDeviceId().IsNull());
}

TEST_F(CallProtocol, AnUnconvertibleArgumentIsOneExceptionEntryAndNoJavaCall) {
    auto cls = QelUtility::Java::AcquireJavaClass(QelJavaDefine::PushBridgeHelper);
    QelUtility::Java::SafeCallStatic(cls, "push", {JValue(Platform::Java::Unconvertible{"Game.Thing"})});
    EXPECT_EQ(LogKinds(), (Kinds{"Exception"}));
    EXPECT_TRUE(Calls().empty());
}

}  // namespace

namespace {

struct BannerAd : Ombrix::OmbrixADSInfo {
    Platform::String placement;
    int32_t slot = 0;
    QEL_RECORD_DERIVED(BannerAd, Ombrix::OmbrixADSInfo, placement, slot)
};

TEST_F(CallProtocol, AGameRecordDerivedFromTheAdvertRecordIsSentWithItsOwnFields) {
    BannerAd ad;
    ad.placement = Platform::String("top");
    ad.slot = 3;
    const Ombrix::OmbrixADSInfo* asBase = &ad;
    Ombrix::OmbrixBridge::ShowAd(asBase);
    auto calls = Calls();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].args[0], Platform::String(R"({"placement":"top","slot":3})"));
}

}  // namespace
