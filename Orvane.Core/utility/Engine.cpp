#include "Orvane.Core/utility/Engine.h"

#include "platform/engine/Scene.h"

using namespace Platform;

namespace Orvane::Utility {

namespace {
Ref<CoroutineHelper> coroutineHelper;
}  // namespace

Ref<CoroutineHelper> Engine::GetCoroutineHelper() {
    if (coroutineHelper.IsMissing()) {
        Ref<SceneObject> go = SceneObject::Create("CoroutineHelper");
        go->SetHideFlags(HideFlags::HideInHierarchy);
        EngineObject::DontDestroyOnLoad(go);
        coroutineHelper = go->AddComponent<CoroutineHelper>();
    }
    return coroutineHelper;
}

int64_t Engine::AddFrameTask(FrameType frameType, Action action, int64_t frameCount) {
    return GetCoroutineHelper()->AddFrameTask(frameType, std::move(action), frameCount);
}
void Engine::RemoveFrameTask(int64_t taskId) { GetCoroutineHelper()->RemoveFrameTask(taskId); }
int64_t Engine::AddConditionTask(Func<bool()> condition, Action action, float timeout) {
    return GetCoroutineHelper()->AddConditionTask(std::move(condition), std::move(action), timeout);
}
int64_t Engine::AddDelayTask(float delay, Action action) {
    return GetCoroutineHelper()->AddDelayTask(delay, std::move(action));
}
void Engine::RemoveConditionTask(int64_t taskId) { GetCoroutineHelper()->RemoveConditionTask(taskId); }
void Engine::RemoveDelayTask(int64_t taskId) { GetCoroutineHelper()->RemoveDelayTask(taskId); }
void Engine::AddCoroutine(std::shared_ptr<IEnumerator> routine) {
    GetCoroutineHelper()->AddRoutine(std::move(routine));
}
void Engine::AddCoroutine(Routine routine) { GetCoroutineHelper()->AddRoutine(std::move(routine)); }
RoutineHandle Engine::StartCoroutine(RoutineHandle routine, Action callBack) {
    return GetCoroutineHelper()->StartCoroutine(std::move(routine), std::move(callBack));
}
RoutineHandle Engine::StartCoroutine(std::shared_ptr<IEnumerator> routine) {
    return GetCoroutineHelper()->StartRoutine(std::move(routine));
}
RoutineHandle Engine::StartCoroutine(Routine routine) { return GetCoroutineHelper()->StartRoutine(std::move(routine)); }
RoutineHandle Engine::StartCoroutine(Action handler) {
    return GetCoroutineHelper()->StartCoroutine(std::move(handler));
}
RoutineHandle Engine::StartCoroutine(Action handler, Action callback) {
    return GetCoroutineHelper()->StartCoroutine(std::move(handler), std::move(callback));
}
RoutineHandle Engine::DelayCoroutine(float delay, Action callBack) {
    return GetCoroutineHelper()->DelayCoroutine(delay, std::move(callBack));
}
RoutineHandle Engine::PredicateCoroutine(Func<bool()> handler, Action callBack) {
    return GetCoroutineHelper()->PredicateCoroutine(std::move(handler), std::move(callBack));
}
RoutineHandle Engine::PredicateNestCoroutine(Func<bool()> predicateHandler, Action nestHandler) {
    return GetCoroutineHelper()->PredicateNestCoroutine(std::move(predicateHandler), std::move(nestHandler));
}
void Engine::StopAllCoroutines() { GetCoroutineHelper()->StopAllRoutines(); }
void Engine::StopCoroutine(const std::shared_ptr<IEnumerator>& routine) {
    GetCoroutineHelper()->StopRoutine(routine.get());
}
void Engine::StopCoroutine(const RoutineHandle& routine) { GetCoroutineHelper()->StopRoutine(routine); }

}  // namespace Orvane::Utility
