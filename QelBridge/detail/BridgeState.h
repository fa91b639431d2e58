#pragma once
// The bridge's process-wide state, and its reset for tests (GoogleTest runs
// every case in one process; production never clears a cache).
#include <memory>

namespace Ombrix {
class IOmbrixBridge;
}

namespace Qel {
class IOAuthBridge;
class IIAPBridge;
class IComplianceBridge;
class IUserCenterBridge;
class IAppManagerBridge;

namespace detail {

// The facades' implementations, made on each facade's first use.
struct BridgeState {
    std::unique_ptr<IOAuthBridge> oauth;
    std::unique_ptr<IIAPBridge> iap;
    std::unique_ptr<IComplianceBridge> compliance;
    std::unique_ptr<IUserCenterBridge> userCenter;
    std::unique_ptr<IAppManagerBridge> appManager;
    std::unique_ptr<Ombrix::IOmbrixBridge> ombrix;
    static BridgeState& Get();
};

// Drops the facades' implementations (made again on next use), every class
// handle cache, the responder's event lists and the stored bridge manager.
void ResetBridgeStateForTests();

}  // namespace detail
}  // namespace Qel
