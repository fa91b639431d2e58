#pragma once
// The component that receives the SDK's callback messages (on the scene object
// named kQelSdkObjectName) and raises them as static events with their parsed
// records. Every handler of an event gets the same record object; it can be
// null (an empty message text). A text that is not a JSON object ends the
// message with a ParseError before anything is raised.
//
// Anything in the process can send these messages: payment and login results
// must be verified by the game's server, never trusted from these events.
#include <memory>

#include "QelBridge/QelRecords.h"
#include "platform/core/Delegate.h"
#include "platform/engine/Scene.h"

namespace Qel {
namespace detail {
void ResetBridgeStateForTests();
}

class QelResponser : public Platform::Behaviour {
    template <class... A>
    using Event = Platform::Event<void(A...)>;
    template <class... A>
    using Accessor = Platform::EventAccessor<void(A...)>;

    static inline Event<> onAntiAddictionEvent;
    static inline Event<std::shared_ptr<QELOAuthResult>> onQELOAuthEvent;
    static inline Event<std::shared_ptr<QELOAuthTokenRefreshResult>> onQELRefreshTokenEvent;
    static inline Event<std::shared_ptr<QELRealNameResult>> onQELRealNameEvent;
    static inline Event<std::shared_ptr<OmbrixADSResult>> onOmbrixADSEvent;
    static inline Event<std::shared_ptr<QELIAPResult>> onQELIAPEvent;
    static inline Event<std::shared_ptr<QELAppManagerResult>> onQELAPPManagerEvent;
    static inline Event<> onQELLogoutEvent;
    static inline Event<> onQELComplianceEvent;
    static inline Event<std::shared_ptr<QELDeletionResult>> onQELDeletionEvent;

public:
    QelResponser() {}

    // Subscribe with +=, unsubscribe with -= (the last equal handler).
    static inline Accessor<> OnAntiAddictionEvent{onAntiAddictionEvent};
    static inline Accessor<std::shared_ptr<QELOAuthResult>> OnQELOAuthEvent{onQELOAuthEvent};
    static inline Accessor<std::shared_ptr<QELOAuthTokenRefreshResult>> OnQELRefreshTokenEvent{onQELRefreshTokenEvent};
    static inline Accessor<std::shared_ptr<QELRealNameResult>> OnQELRealNameEvent{onQELRealNameEvent};
    static inline Accessor<std::shared_ptr<OmbrixADSResult>> OnOmbrixADSEvent{onOmbrixADSEvent};
    static inline Accessor<std::shared_ptr<QELIAPResult>> OnQELIAPEvent{onQELIAPEvent};
    static inline Accessor<std::shared_ptr<QELAppManagerResult>> OnQELAPPManagerEvent{onQELAPPManagerEvent};
    static inline Accessor<> OnQELLogoutEvent{onQELLogoutEvent};
    static inline Accessor<> OnQELComplianceEvent{onQELComplianceEvent};
    static inline Accessor<std::shared_ptr<QELDeletionResult>> OnQELDeletionEvent{onQELDeletionEvent};

    // The message handlers, delivered by the engine on the main thread.
    void OnComplianceCallback(String data);
    void OnLogoutCallback(String data);
    void OnLoginCallback(String data);
    void OnRefreshTokenCallback(String data);
    void OnRealNameCheckCallback(String data);
    void OnNoticeInfoCallBack(String data);
    void OnNoticeConfirmCallback(String data);
    void OnNetSpeedCallback(String data);
    void OnCheckUpdateCallback(String data);
    void OnPayCallback(String data);
    void OnAntiAddictionCallback(String data);
    void OnDeletionCallback(String data);
    void OnShowAdsCallback(String data);

    const Platform::MessageTable* Messages() const override;

private:
    friend void detail::ResetBridgeStateForTests();
};

}  // namespace Qel
