#include "QelBridge/IAPBridge.h"

#include "QelBridge/detail/AndroidBridges.h"
#include "QelBridge/detail/BridgeState.h"
#include "QelBridge/detail/Lazy.h"
#include "QelBridge/detail/QelJavaDefine.h"

namespace Qel {

using Java = QelUtility::Java;
using Platform::Json::RecordToJson;

const JavaClassHandle& AndroidIAPBridge::IAPJavaClass() {
    return detail::Lazy(iapJavaClass, QelJavaDefine::IAPBridgeHelper);
}

void AndroidIAPBridge::DoPay(const QELPayInfo* info) {
    String json = RecordToJson(info);
    Java::SafeCallStatic(IAPJavaClass(), "doPay", {json});
}

AndroidComplianceBridge::AndroidComplianceBridge()
    : complianceJavaClass(Java::AcquireJavaClass(QelJavaDefine::ComplianceBridgeHelper)) {}

const JavaClassHandle& AndroidComplianceBridge::ComplianceInstance() {
    return detail::Lazy(complianceJavaClass, QelJavaDefine::ComplianceBridgeHelper);
}

bool AndroidComplianceBridge::GetComplianceState() {
    return Java::SafeCallStatic<bool>(ComplianceInstance(), "getComplianceState");
}

const JavaClassHandle& AndroidUserCenterBridge::UserCenterJavaClass() {
    return detail::Lazy(userCenterJavaClass, QelJavaDefine::UserCenterBridgeHelper);
}

void AndroidUserCenterBridge::ShowUserCenter() { Java::SafeCallStatic(UserCenterJavaClass(), "showUserCenter"); }

IIAPBridge* IAPBridge::iapBridge() {
    auto& s = detail::BridgeState::Get();
    if (!s.iap) s.iap = std::make_unique<AndroidIAPBridge>();
    return s.iap.get();
}

void IAPBridge::DoPay(const QELPayInfo* info) {
    if (auto* b = iapBridge()) b->DoPay(info);
}

IComplianceBridge* ComplianceBridge::complianceBridge() {
    auto& s = detail::BridgeState::Get();
    if (!s.compliance) s.compliance = std::make_unique<AndroidComplianceBridge>();
    return s.compliance.get();
}

bool ComplianceBridge::GetComplianceState() { return complianceBridge()->GetComplianceState(); }

IUserCenterBridge* UserCenterBridge::userCenterBridge() {
    auto& s = detail::BridgeState::Get();
    if (!s.userCenter) s.userCenter = std::make_unique<AndroidUserCenterBridge>();
    return s.userCenter.get();
}

void UserCenterBridge::ShowUserCenter() {
    if (auto* b = userCenterBridge()) b->ShowUserCenter();
}

}  // namespace Qel
