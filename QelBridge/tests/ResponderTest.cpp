// SDK callback messages through the engine's message delivery to the
// responder, and the typed events they raise.
#include <gmock/gmock.h>

#include "QelBridge/OAuthBridge.h"
#include "QelBridge/QelResponser.h"
#include "QelBridge/QelSdkObject.h"
#include "QelBridge/tests/SdkFixture.h"
#include "platform/engine/Engine.h"

namespace {

using namespace Qel;
using Platform::Delegate;
using Platform::Engine;
using Platform::String;

class Responder : public QelTest::SdkFixture {
protected:
    void SetUp() override {
        SdkFixture::SetUp();
        auto obj = Platform::SceneObject::Create(kQelSdkObjectName);
        obj->AddComponent<QelResponser>();
    }
    void Send(const char* method, const String& text) {
        Engine::SendMessage(String(kQelSdkObjectName), String(method), text);
        Engine::Step(0.01f);
    }
};

TEST_F(Responder, EachMessageRaisesItsEventWithItsRecord) {
    std::vector<std::string> got;
    auto name = [&](const char* n) { return [&got, n] { got.push_back(n); }; };
    QelResponser::OnQELComplianceEvent += Delegate<void()>(name("compliance"));
    QelResponser::OnQELLogoutEvent += Delegate<void()>(name("logout"));
    QelResponser::OnAntiAddictionEvent += Delegate<void()>(name("antiAddiction"));
    QelResponser::OnQELRefreshTokenEvent += Delegate<void(std::shared_ptr<QELOAuthTokenRefreshResult>)>(
        [&](auto r) { got.push_back("refresh " + std::to_string(r->info->user_id)); });
    QelResponser::OnQELAPPManagerEvent +=
        Delegate<void(std::shared_ptr<QELAppManagerResult>)>([&](auto r) { got.push_back("app " + r->data.ToUtf8()); });
    QelResponser::OnQELIAPEvent += Delegate<void(std::shared_ptr<QELIAPResult>)>(
        [&](auto r) { got.push_back(std::string("pay ") + (r->isSuccess ? "ok" : "no")); });
    QelResponser::OnQELDeletionEvent += Delegate<void(std::shared_ptr<QELDeletionResult>)>(
        [&](auto r) { got.push_back("deletion " + r->userId.ToUtf8()); });
    QelResponser::OnOmbrixADSEvent += Delegate<void(std::shared_ptr<OmbrixADSResult>)>(
        [&](auto r) { got.push_back("ads " + r->ToString().ToUtf8()); });
    QelResponser::OnQELRealNameEvent += Delegate<void(std::shared_ptr<QELRealNameResult>)>(
        [&](auto r) { got.push_back("realname " + std::to_string(r->info->age)); });

    Send("OnComplianceCallback", String("ignored"));
    Send("OnLogoutCallback", String(""));
    Send("OnAntiAddictionCallback", String("{not json"));
    Send("OnRefreshTokenCallback", String(R"({"isSuccess":true,"info":{"user_id":77}})"));
    Send("OnNoticeInfoCallBack", String(R"({"data":"n1"})"));
    Send("OnNoticeConfirmCallback", String(R"({"data":"n2"})"));
    Send("OnNetSpeedCallback", String(R"({"data":"n3"})"));
    Send("OnCheckUpdateCallback", String(R"({"data":"n4"})"));
    Send("OnPayCallback", String(R"({"isSuccess":true,"code":0})"));
    Send("OnDeletionCallback", String(R"({"userId":"42"})"));
    Send("OnShowAdsCallback", String(R"({"code":3,"msg":"m"})"));
    Send("OnRealNameCheckCallback", String(R"({"isSuccess":true,"info":{"age":19}})"));
    EXPECT_THAT(
        got, ::testing::ElementsAre("compliance", "logout", "antiAddiction", "refresh 77", "app n1", "app n2", "app n3",
                                    "app n4", "pay ok", "deletion 42", "ads code:3,msg:m,data:", "realname 19"));
    EXPECT_EQ(ExceptionCount(), 0);
}

TEST_F(Responder, LoginAndRealNameKeepTheWholeTextInData) {
    std::shared_ptr<QELOAuthResult> login;
    std::shared_ptr<QELRealNameResult> real;
    QelResponser::OnQELOAuthEvent += Delegate<void(std::shared_ptr<QELOAuthResult>)>([&](auto r) { login = r; });
    QelResponser::OnQELRealNameEvent += Delegate<void(std::shared_ptr<QELRealNameResult>)>([&](auto r) { real = r; });
    const String text(R"({"isSuccess":true,"data":"their own","info":{"user_id":5,"oauth_token":"t"}})");
    Send("OnLoginCallback", text);
    Send("OnRealNameCheckCallback", String(R"({"data":"x"})"));
    ASSERT_TRUE(login);
    EXPECT_EQ(login->data, text);
    EXPECT_EQ(login->info->user_id, 5);
    ASSERT_TRUE(real);
    EXPECT_EQ(real->data, String(R"({"data":"x"})"));
}

TEST_F(Responder, AnEmptyTextRaisesNothingForLoginAndRealNameAndNullForTheOthers) {
    int login = 0, real = 0, pay = 0, app = 0;
    bool payNull = false, appNull = false;
    QelResponser::OnQELOAuthEvent += Delegate<void(std::shared_ptr<QELOAuthResult>)>([&](auto) { ++login; });
    QelResponser::OnQELRealNameEvent += Delegate<void(std::shared_ptr<QELRealNameResult>)>([&](auto) { ++real; });
    QelResponser::OnQELIAPEvent += Delegate<void(std::shared_ptr<QELIAPResult>)>([&](auto r) {
        ++pay;
        payNull = !r;
    });
    QelResponser::OnQELAPPManagerEvent += Delegate<void(std::shared_ptr<QELAppManagerResult>)>([&](auto r) {
        ++app;
        appNull = !r;
    });
    for (const char* m : {"OnLoginCallback", "OnRealNameCheckCallback", "OnPayCallback", "OnNetSpeedCallback"})
        Send(m, String(""));
    EXPECT_EQ(login, 0);
    EXPECT_EQ(real, 0);
    EXPECT_EQ(pay, 1);
    EXPECT_TRUE(payNull);
    EXPECT_EQ(app, 1);
    EXPECT_TRUE(appNull);
}

TEST_F(Responder, AMalformedTextFailsWithoutSubscribersAndTheNextMessageIsStillDelivered) {
    Send("OnPayCallback", String("{\"isSuccess\":"));
    ASSERT_EQ(ExceptionCount(), 1);
    EXPECT_NE(EntriesOf(Platform::LogType::Exception)[0].message.ToUtf8().find("Platform.Json.ParseError"),
              std::string::npos);
    int pays = 0;
    QelResponser::OnQELIAPEvent += Delegate<void(std::shared_ptr<QELIAPResult>)>([&](auto) { ++pays; });
    Send("OnPayCallback", String("[]"));
    Send("OnPayCallback", String("{}"));
    EXPECT_EQ(pays, 1);
    EXPECT_EQ(ExceptionCount(), 2);
}

TEST_F(Responder, AllHandlersGetTheSameRecordAndAThrowingHandlerStopsTheLaterOnes) {
    std::vector<const QELIAPResult*> seen;
    Delegate<void(std::shared_ptr<QELIAPResult>)> first([&](auto r) { seen.push_back(r.get()); });
    Delegate<void(std::shared_ptr<QELIAPResult>)> thrower([&](auto) { throw Platform::InvalidOperationException(); });
    Delegate<void(std::shared_ptr<QELIAPResult>)> last([&](auto r) { seen.push_back(r.get()); });
    QelResponser::OnQELIAPEvent += first;
    QelResponser::OnQELIAPEvent += first;
    Send("OnPayCallback", String("{}"));
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0], seen[1]);
    QelResponser::OnQELIAPEvent += thrower;
    QelResponser::OnQELIAPEvent += last;
    seen.clear();
    Send("OnPayCallback", String("{}"));
    EXPECT_EQ(seen.size(), 2u);  // the two subscriptions of `first`, not `last`
    EXPECT_EQ(ExceptionCount(), 1);
}

TEST_F(Responder, UnsubscribingRemovesTheLastEqualHandlerAndIsSafeDuringARaise) {
    std::vector<std::string> got;
    Delegate<void()> a([&] { got.push_back("a"); });
    Delegate<void()> b;
    b = Delegate<void()>([&] {
        got.push_back("b");
        QelResponser::OnQELLogoutEvent -= b;
    });
    QelResponser::OnQELLogoutEvent += a;
    QelResponser::OnQELLogoutEvent += b;
    QelResponser::OnQELLogoutEvent += a;
    QelResponser::OnQELLogoutEvent -= a;                        // the last `a`
    QelResponser::OnQELLogoutEvent -= Delegate<void()>([] {});  // not subscribed: nothing
    Send("OnLogoutCallback", String(""));
    Send("OnLogoutCallback", String(""));
    EXPECT_EQ(got, (std::vector<std::string>{"a", "b", "a"}));
}

TEST_F(Responder, ALoginRequestIsAnsweredByTheStandInsMessageFromAJavaThread) {
    std::shared_ptr<QELOAuthResult> login;
    QelResponser::OnQELOAuthEvent += Delegate<void(std::shared_ptr<QELOAuthResult>)>([&](auto r) { login = r; });
    OAuthBridge::DoLogin(false);
    EXPECT_FALSE(login);  // requests return at once
    DeliverMessages();
    ASSERT_TRUE(login);
    EXPECT_TRUE(login->isSuccess);
    ASSERT_TRUE(login->info);
    EXPECT_FALSE(login->info->oauth_token.IsNull());
    EXPECT_NE(login->data.ToUtf8().find("oauth_token"), std::string::npos);
    EXPECT_EQ(Calls()[0].thread != "qel-sdk-callbacks", true);
}

TEST_F(Responder, EventsAreStaticAndOutliveTheResponderComponent) {
    int n = 0;
    QelResponser::OnQELComplianceEvent += Delegate<void()>([&] { ++n; });
    Platform::EngineObject::DestroyImmediate(Platform::SceneObject::Find(kQelSdkObjectName));
    auto again = Platform::SceneObject::Create(kQelSdkObjectName);
    again->AddComponent<QelResponser>();
    Send("OnComplianceCallback", String(""));
    EXPECT_EQ(n, 1);
}

}  // namespace
