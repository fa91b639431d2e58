// Any bytes as an SDK callback message text: every record parser and every
// message handler of the responder gives a record, no record, or a ParseError
// with a short text; never a crash, a leak or undefined behaviour.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "QelBridge/QelRecords.h"
#include "QelBridge/QelResponser.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Scene.h"
#include "platform/json/Json.h"

namespace {

using namespace Qel;
using Platform::String;
using Platform::Json::ParseError;

Platform::Ref<QelResponser> responder;
int64_t sink = 0;

// A parse error's text is the parser's own words and a position: never long,
// whatever the input (a quoted piece of a long input would be).
constexpr size_t kMaxErrorText = 200;

template <class R>
void ParseAs(std::string_view bytes) {
    try {
        auto r = Platform::Json::ParseRecordUtf8<R>(bytes);
        if (r) sink += static_cast<int64_t>(Platform::Json::RecordToJsonUtf8(r.get()).size());
    } catch (const ParseError& e) {
        if (std::string_view(e.what()).size() > kMaxErrorText) __builtin_trap();
    }
}

void Setup() {
    Platform::Engine::Reset();
    responder = Platform::SceneObject::Create("fuzz")->AddComponent<QelResponser>();
    // Subscribers that read what they get, nested records included.
    QelResponser::OnQELOAuthEvent += Platform::Delegate<void(std::shared_ptr<QELOAuthResult>)>(
        [](const std::shared_ptr<QELOAuthResult>& r) { sink += r->info ? r->info->user_id : 0; });
    QelResponser::OnQELRefreshTokenEvent += Platform::Delegate<void(std::shared_ptr<QELOAuthTokenRefreshResult>)>(
        [](const std::shared_ptr<QELOAuthTokenRefreshResult>& r) {
            if (r && r->info) sink += r->info->ToString().Length();
        });
    QelResponser::OnOmbrixADSEvent +=
        Platform::Delegate<void(std::shared_ptr<OmbrixADSResult>)>([](const std::shared_ptr<OmbrixADSResult>& r) {
            if (r) sink += r->ToString().Length();
        });
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (!responder) Setup();
    std::string_view bytes(reinterpret_cast<const char*>(data), size);
    ParseAs<QELOAuthResult>(bytes);
    ParseAs<QELOAuthTokenRefreshResult>(bytes);
    ParseAs<QELRealNameResult>(bytes);
    ParseAs<QELPayInfo>(bytes);
    ParseAs<Ombrix::OmbrixUserInfo>(bytes);

    // As the engine hands it over: UTF-16 text, invalid UTF-8 replaced.
    const String text{Platform::Utf8ToUtf16(bytes)};
    void (QelResponser::*handlers[])(String) = {
        &QelResponser::OnComplianceCallback,    &QelResponser::OnLogoutCallback,
        &QelResponser::OnLoginCallback,         &QelResponser::OnRefreshTokenCallback,
        &QelResponser::OnRealNameCheckCallback, &QelResponser::OnNoticeInfoCallBack,
        &QelResponser::OnNoticeConfirmCallback, &QelResponser::OnNetSpeedCallback,
        &QelResponser::OnCheckUpdateCallback,   &QelResponser::OnPayCallback,
        &QelResponser::OnAntiAddictionCallback, &QelResponser::OnDeletionCallback,
        &QelResponser::OnShowAdsCallback,
    };
    for (auto h : handlers) {
        try {
            ((*responder).*h)(text);
        } catch (const ParseError&) {
        }
    }
    return 0;
}
