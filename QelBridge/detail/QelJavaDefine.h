#pragma once
// The SDK's Java helper class names; internal to the bridge.
#include "platform/core/String.h"

namespace Qel {

class QelJavaDefine {
public:
    QelJavaDefine() = delete;
    static inline const Platform::String AndroidBridgeHelper{"com.felcor.qel.bridge.helpers.AndroidBridgeHelper"};
    static inline const Platform::String AdsBridgeHelper{"com.felcor.qel.bridge.helpers.AdsBridgeHelper"};
    static inline const Platform::String IAPBridgeHelper{"com.felcor.qel.bridge.helpers.IAPBridgeHelper"};
    static inline const Platform::String OAuthBridgeHelper{"com.felcor.qel.bridge.helpers.OAuthBridgeHelper"};
    static inline const Platform::String PushBridgeHelper{"com.felcor.qel.bridge.helpers.PushBridgeHelper"};
    static inline const Platform::String AnalyticsBridgeHelper{"com.felcor.qel.bridge.helpers.AnalyticsBridgeHelper"};
    static inline const Platform::String CustomerBridgeHelper{"com.felcor.qel.bridge.helpers.CustomerBridgeHelper"};
    static inline const Platform::String RemoteBridgeHelper{"com.felcor.qel.bridge.helpers.RemoteBridgeHelper"};
    static inline const Platform::String UserCenterBridgeHelper{"com.felcor.qel.bridge.helpers.UserCenterBridgeHelper"};
    static inline const Platform::String WebBridgeHelper{"com.felcor.qel.bridge.helpers.WebBridgeHelper"};
    static inline const Platform::String AppManagerBridgeHelper{"com.felcor.qel.bridge.helpers.AppManagerBridgeHelper"};
    static inline const Platform::String ComplianceBridgeHelper{"com.felcor.qel.bridge.helpers.ComplianceBridgeHelper"};
};

}  // namespace Qel
