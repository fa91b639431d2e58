#pragma once
// A component with engine callbacks, an enabled switch and routines. The engine
// calls the callbacks in the frame order of platform/README.md, only while the
// component is enabled on an active object; an error thrown from one is logged
// with the component as context and the frame goes on.
#include <memory>

#include "platform/engine/Component.h"
#include "platform/engine/MessageTable.h"
#include "platform/engine/Routine.h"

namespace Platform {

class Behaviour : public Component {
public:
    bool enabled() const noexcept { return enabled_; }
    void SetEnabled(bool on);
    bool isActiveAndEnabled() const;

    // Starts a routine on this component: its first step runs inside this call.
    // A null routine raises ArgumentNullException. The routine stops when it ends,
    // when it is stopped, or when this component is destroyed or its object made
    // inactive.
    RoutineHandle StartRoutine(std::shared_ptr<IEnumerator> routine);
    RoutineHandle StartRoutine(Routine routine);
    void StopRoutine(const IEnumerator* routine);
    void StopRoutine(const RoutineHandle& handle);
    void StopAllRoutines();

    virtual const MessageTable* Messages() const { return nullptr; }

protected:
    friend class EngineCore;
    // Creation: runs inside AddComponent, or when an inactive object is first activated.
    virtual void Awake() {}
    virtual void OnEnable() {}
    // Before the first frame callback the component gets.
    virtual void Start() {}
    virtual void FixedUpdate() {}
    virtual void Update() {}
    virtual void LateUpdate() {}
    virtual void OnGUI() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}

private:
    bool enabled_ = true;
    bool awoken_ = false;
    bool started_ = false;
    bool enabledCalled_ = false;
};

}  // namespace Platform
