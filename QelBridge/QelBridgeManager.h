#pragma once
// The bridge manager: one per process, kept across scene loads. A second one
// destroys itself (the component only). Instance keeps the first one even
// after the engine destroyed it, so callers test it for missing.
#include "platform/core/String.h"
#include "platform/engine/Ref.h"
#include "platform/engine/Scene.h"

namespace Qel {
namespace detail {
void ResetBridgeStateForTests();
}

class QelBridgeManager : public Platform::Behaviour {
public:
    QelBridgeManager() {}
    static Platform::Ref<QelBridgeManager> Instance() { return instance; }

    [[deprecated("请使用Ombrix.OmbrixBridge.LogEvent()方法")]] static void LogThinkingDataEvent(
        Platform::String eventType, Platform::String eventParam);

protected:
    void Awake() override;
    void OnDestroy() override {}

private:
    friend void detail::ResetBridgeStateForTests();
    void Init() {}  // nothing calls it
    static inline Platform::Ref<QelBridgeManager> instance;
};

}  // namespace Qel
