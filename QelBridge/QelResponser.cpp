#include "QelBridge/QelResponser.h"

#include "platform/json/Json.h"

namespace Qel {

using Platform::Json::ParseRecord;

namespace {

// Parses before anything else, subscribers or not, so a malformed text always
// fails. Nothing here logs: login texts carry the token.
template <class R, class E>
void RaiseRecord(E& event, const String& data) {
    auto rec = ParseRecord<R>(data);
    event.Invoke(rec);
}

// Login and real-name keep the whole text in `data`; an empty text raises
// nothing for them (the other record messages raise with null).
template <class R, class E>
void RaiseWithText(E& event, const String& data) {
    auto rec = ParseRecord<R>(data);
    if (!rec) return;
    rec->data = data;
    event.Invoke(rec);
}

}  // namespace

void QelResponser::OnComplianceCallback(String) { onQELComplianceEvent.Invoke(); }
void QelResponser::OnLogoutCallback(String) { onQELLogoutEvent.Invoke(); }
void QelResponser::OnLoginCallback(String data) { RaiseWithText<QELOAuthResult>(onQELOAuthEvent, data); }
void QelResponser::OnRefreshTokenCallback(String data) {
    RaiseRecord<QELOAuthTokenRefreshResult>(onQELRefreshTokenEvent, data);
}
void QelResponser::OnRealNameCheckCallback(String data) { RaiseWithText<QELRealNameResult>(onQELRealNameEvent, data); }
void QelResponser::OnNoticeInfoCallBack(String data) { RaiseRecord<QELAppManagerResult>(onQELAPPManagerEvent, data); }
void QelResponser::OnNoticeConfirmCallback(String data) {
    RaiseRecord<QELAppManagerResult>(onQELAPPManagerEvent, data);
}
void QelResponser::OnNetSpeedCallback(String data) { RaiseRecord<QELAppManagerResult>(onQELAPPManagerEvent, data); }
void QelResponser::OnCheckUpdateCallback(String data) { RaiseRecord<QELAppManagerResult>(onQELAPPManagerEvent, data); }
void QelResponser::OnPayCallback(String data) { RaiseRecord<QELIAPResult>(onQELIAPEvent, data); }
void QelResponser::OnAntiAddictionCallback(String) { onAntiAddictionEvent.Invoke(); }
void QelResponser::OnDeletionCallback(String data) { RaiseRecord<QELDeletionResult>(onQELDeletionEvent, data); }
void QelResponser::OnShowAdsCallback(String data) { RaiseRecord<OmbrixADSResult>(onOmbrixADSEvent, data); }

const Platform::MessageTable* QelResponser::Messages() const {
    static const Platform::MessageTable t = Platform::MessageTable::Of<QelResponser>({
        {"OnComplianceCallback", &QelResponser::OnComplianceCallback},
        {"OnLogoutCallback", &QelResponser::OnLogoutCallback},
        {"OnLoginCallback", &QelResponser::OnLoginCallback},
        {"OnRefreshTokenCallback", &QelResponser::OnRefreshTokenCallback},
        {"OnRealNameCheckCallback", &QelResponser::OnRealNameCheckCallback},
        {"OnNoticeInfoCallBack", &QelResponser::OnNoticeInfoCallBack},
        {"OnNoticeConfirmCallback", &QelResponser::OnNoticeConfirmCallback},
        {"OnNetSpeedCallback", &QelResponser::OnNetSpeedCallback},
        {"OnCheckUpdateCallback", &QelResponser::OnCheckUpdateCallback},
        {"OnPayCallback", &QelResponser::OnPayCallback},
        {"OnAntiAddictionCallback", &QelResponser::OnAntiAddictionCallback},
        {"OnDeletionCallback", &QelResponser::OnDeletionCallback},
        {"OnShowAdsCallback", &QelResponser::OnShowAdsCallback},
    });
    return &t;
}

}  // namespace Qel
