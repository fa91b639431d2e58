#include "QelBridge/detail/BridgeState.h"

#include "QelBridge/QelBridgeManager.h"
#include "QelBridge/QelResponser.h"
#include "QelBridge/detail/AndroidBridges.h"
#include "QelBridge/detail/AndroidOAuthBridge.h"

namespace Qel::detail {

BridgeState& BridgeState::Get() {
    static BridgeState s;
    return s;
}

void ResetBridgeStateForTests() {
    auto& s = BridgeState::Get();
    s.oauth.reset();
    s.iap.reset();
    s.compliance.reset();
    s.userCenter.reset();
    s.appManager.reset();
    s.ombrix.reset();
    AndroidOAuthBridge::oauthJavaClass.reset();
    AndroidIAPBridge::iapJavaClass.reset();
    AndroidUserCenterBridge::userCenterJavaClass.reset();
    AndroidAppManagerBridge::appMgrJavaClass.reset();
    Ombrix::AndroidOmbrixBridge::adsJavaClass.reset();
    Ombrix::AndroidOmbrixBridge::pushJavaClass.reset();
    Ombrix::AndroidOmbrixBridge::logJavaClass.reset();
    Ombrix::AndroidOmbrixBridge::customerJavaClass.reset();
    Ombrix::AndroidOmbrixBridge::remoteJavaClass.reset();
    Ombrix::AndroidOmbrixBridge::userJavaClass.reset();
    Ombrix::AndroidOmbrixBridge::webJavaClass.reset();
    QelResponser::onAntiAddictionEvent.Clear();
    QelResponser::onQELOAuthEvent.Clear();
    QelResponser::onQELRefreshTokenEvent.Clear();
    QelResponser::onQELRealNameEvent.Clear();
    QelResponser::onOmbrixADSEvent.Clear();
    QelResponser::onQELIAPEvent.Clear();
    QelResponser::onQELAPPManagerEvent.Clear();
    QelResponser::onQELLogoutEvent.Clear();
    QelResponser::onQELComplianceEvent.Clear();
    QelResponser::onQELDeletionEvent.Clear();
    QelBridgeManager::instance = nullptr;
}

}  // namespace Qel::detail
