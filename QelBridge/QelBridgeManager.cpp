#include "QelBridge/QelBridgeManager.h"

#include "QelBridge/OmbrixBridge.h"

namespace Qel {

void QelBridgeManager::Awake() {
    if (instance) {
        // The component only; its object and the object's other components stay.
        Platform::EngineObject::Destroy(Platform::Ref<Platform::EngineObject>(this));
        return;
    }
    instance = Platform::Ref<QelBridgeManager>(this);
    Platform::EngineObject::DontDestroyOnLoad(Platform::Ref<Platform::EngineObject>(gameObject()));
}

void QelBridgeManager::LogThinkingDataEvent(Platform::String eventType, Platform::String eventParam) {
    Ombrix::OmbrixLogEventInfo info;
    info.ombrixName = Platform::String("thinkingdata");
    info.eventType = std::move(eventType);
    info.eventParam = std::move(eventParam);
    Ombrix::OmbrixBridge::LogEvent(&info);
}

}  // namespace Qel
