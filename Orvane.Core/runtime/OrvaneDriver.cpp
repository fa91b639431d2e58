#include "Orvane.Core/runtime/OrvaneDriver.h"

#include "Orvane.Core/runtime/AsyncOperationMonitor.h"

namespace Orvane {

void OrvaneDriver::Awake() {
    SetName("OrvaneDriver");
    Platform::EngineObject::DontDestroyOnLoad(Platform::Ref<Platform::EngineObject>(this));
}

void OrvaneDriver::FixedUpdate() {
    if (!fixedUpdate.Empty()) fixedUpdate.Invoke();
}

void OrvaneDriver::Update() {
    AsyncOperation::AsyncOperationMonitor::Update();
    if (!update.Empty()) update.Invoke();
}

void OrvaneDriver::LateUpdate() {
    if (!lateUpdate.Empty()) lateUpdate.Invoke();
}

}  // namespace Orvane
