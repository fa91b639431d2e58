#pragma once
// Turns the engine's frame callbacks into three public events, so that plain
// objects can run code each frame, each fixed step and after each frame.
#include "Orvane.Core/runtime/Singleton.h"
#include "platform/core/Delegate.h"

namespace Orvane {

class OrvaneDriver : public MonoSingleton<OrvaneDriver> {
private:
    Platform::Event<void()> fixedUpdate;
    Platform::Event<void()> update;
    Platform::Event<void()> lateUpdate;

public:
    OrvaneDriver() = default;

    // Each fixed physics step.
    Platform::EventAccessor<void()> FixedUpdateHandler{fixedUpdate};
    // Each frame, after the async-operation monitor's tick.
    Platform::EventAccessor<void()> UpdateHandler{update};
    // After each frame's per-frame updates.
    Platform::EventAccessor<void()> LateUpdateHandler{lateUpdate};

protected:
    void Awake() override;
    void FixedUpdate() override;
    void Update() override;
    void LateUpdate() override;
};

}  // namespace Orvane
