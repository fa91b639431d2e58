// Login texts, tokens, the pay JSON, user ids, URLs and call arguments never
// reach the log, a log file or an error text: a marker sent through every path
// that fails or succeeds leaves no trace.
#include <fstream>
#include <sstream>

#include "QelBridge/IAPBridge.h"
#include "QelBridge/OAuthBridge.h"
#include "QelBridge/OmbrixBridge.h"
#include "QelBridge/QelResponser.h"
#include "QelBridge/QelSdkObject.h"
#include "QelBridge/tests/SdkFixture.h"
#include "platform/engine/Engine.h"
#include "platform/tests/TempFolder.h"

namespace {

using namespace Qel;
using Platform::Delegate;
using Platform::String;

const char* const kMarker = "MARKER-7f3a9c-SECRET";

// Writes every entry as the console would, to a file, as a log file would.
class FileSink : public Platform::ILogSink {
public:
    explicit FileSink(std::string path) : path_(std::move(path)) {}
    void Write(const Platform::LogEntry& e) override {
        std::ofstream out(path_, std::ios::app);
        out << render_.Render(e) << "\n" << e.stackTrace.ToUtf8() << "\n";
    }

private:
    std::string path_;
    Platform::ConsoleSink render_{false};
};

class Secrets : public QelTest::SdkFixture {
protected:
    void SetUp() override {
        SdkFixture::SetUp();
        Platform::Log::AddSink(file_);
        Platform::SceneObject::Create(kQelSdkObjectName)->AddComponent<QelResponser>();
    }
    void TearDown() override {
        Platform::Log::RemoveSink(file_);
        SdkFixture::TearDown();
    }
    void ExpectNoTrace() {
        for (const auto& e : sink_->Entries()) {
            EXPECT_EQ(e.message.ToUtf8().find(kMarker), std::string::npos) << e.message.ToUtf8();
            EXPECT_EQ(e.stackTrace.ToUtf8().find(kMarker), std::string::npos);
        }
        std::ifstream in(path_);
        std::stringstream all;
        all << in.rdbuf();
        EXPECT_EQ(all.str().find(kMarker), std::string::npos);
    }
    const PlatformTest::TempFolder tmp_;
    std::string path_ = (tmp_ / "qel-secret-test.log").string();
    std::shared_ptr<FileSink> file_ = std::make_shared<FileSink>(path_);
};

TEST_F(Secrets, AMarkerInLoginsParseErrorsAndFailedCallsLeavesNoTrace) {
    const String marker(kMarker);
    // A login message carrying the marker as its token reaches the game intact.
    std::shared_ptr<QELOAuthResult> login;
    QelResponser::OnQELOAuthEvent += Delegate<void(std::shared_ptr<QELOAuthResult>)>([&](auto r) { login = r; });
    const String text = String(R"({"isSuccess":true,"info":{"user_id":1,"oauth_token":")") + marker + String(R"("}})");
    Platform::Engine::SendMessage(String(kQelSdkObjectName), String("OnLoginCallback"), text);
    // A login text that does not parse, with the marker in it, fails in the engine's delivery.
    Platform::Engine::SendMessage(String(kQelSdkObjectName), String("OnLoginCallback"),
                                  String(R"({"info":{"oauth_token":")") + marker + String("\" x"));
    Platform::Engine::SendMessage(String(kQelSdkObjectName), String("OnPayCallback"), marker);
    Platform::Engine::Step(0.01f);
    ASSERT_TRUE(login);
    EXPECT_EQ(login->info->oauth_token, marker);
    EXPECT_EQ(ExceptionCount(), 2);

    // Calls with the marker as argument that fail in Java, and with the SDK absent.
    ScriptThrow("OAuthBridgeHelper", "refreshOAuthToken", "refused");
    ScriptThrow("IAPBridgeHelper", "doPay", "refused");
    ScriptThrow("CustomerBridgeHelper", "customerService", "refused");
    ScriptThrow("WebBridgeHelper", "openWebLink", "refused");
    OAuthBridge::RefreshOAuthToken(marker);
    QELPayInfo pay;
    pay.recharge_id = marker;
    IAPBridge::DoPay(&pay);
    Ombrix::OmbrixUserInfo user;
    user.userId = marker;
    Ombrix::OmbrixBridge::CustomerService(&user);
    Ombrix::OmbrixBridge::OpenWebLink(marker);
    EXPECT_EQ(ExceptionCount(), 6);
    RemoveSdk();
    Qel::detail::ResetBridgeStateForTests();  // the cached handles go with it
    OAuthBridge::DoLogout(marker);
    Ombrix::OmbrixBridge::ShowWebScene(marker);
    EXPECT_EQ(ExceptionCount(), 8);
    ExpectNoTrace();

    // The parse error itself.
    try {
        Platform::Json::ParseRecord<QELOAuthResult>(String("{\"oauth_token\":") + marker);
        ADD_FAILURE() << "no error";
    } catch (const std::exception& e) {
        EXPECT_EQ(std::string(e.what()).find(kMarker), std::string::npos) << e.what();
    }
}

}  // namespace
