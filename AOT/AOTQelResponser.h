#pragma once
// The boot scene's receiver of the platform SDK's compliance message. Any
// message, whatever its text, raises OnQELComplianceEvent: the SDK sends it when
// the user gives consent.
#include "platform/core/Delegate.h"
#include "platform/engine/Scene.h"

class AOTQelResponser : public Platform::Behaviour {
private:
    inline static Platform::Event<void()> onQELComplianceEvent;

public:
    AOTQelResponser() = default;

    inline static Platform::EventAccessor<void()> OnQELComplianceEvent{onQELComplianceEvent};

    // Message target "OnComplianceCallback"; the text is ignored.
    void OnComplianceCallback(Platform::String data);

    const Platform::MessageTable* Messages() const override;
};
