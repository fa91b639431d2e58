#pragma once
// The framework's engine helpers: the task-scheduler facade. The first call of
// any of these functions creates the one scheduler, on a hidden scene object
// named "CoroutineHelper" that is kept across scene loads; if that object is
// destroyed, the next call creates a new, empty one. Main thread only.
#include <cstdint>
#include <memory>

#include "Orvane.Core/runtime/CoroutineHelper.h"
#include "Orvane.Core/utility/EngineAndroid.h"
#include "Orvane.Core/utility/EngineDebugDraw.h"
#include "Orvane.Core/utility/EngineMath.h"
#include "Orvane.Core/utility/EngineScene.h"
#include "Orvane.Core/utility/EngineTexture.h"
#include "platform/core/Delegate.h"
#include "platform/engine/Ref.h"
#include "platform/engine/Routine.h"

namespace Orvane::Utility {

// The framework's engine helpers. Each family lives in its own class and file;
// Engine gathers them, so every helper is called as Utility::Engine::Name.
class Engine : public EngineMath,
               public EngineScene,
               public EngineTexture,
               public EngineDebugDraw,
               public EngineAndroid {
public:
    static int64_t AddFrameTask(FrameType frameType, Platform::Action action, int64_t frameCount = 1);
    static void RemoveFrameTask(int64_t taskId);
    // The default time-out, 2^31 seconds, in practice never passes.
    static int64_t AddConditionTask(Platform::Func<bool()> condition, Platform::Action action,
                                    float timeout = 2147483648.0f);
    static int64_t AddDelayTask(float delay, Platform::Action action);
    static void RemoveConditionTask(int64_t taskId);
    static void RemoveDelayTask(int64_t taskId);
    // Queued: starts at the scheduler's next per-frame callback.
    static void AddCoroutine(std::shared_ptr<Platform::IEnumerator> routine);
    static void AddCoroutine(Platform::Routine routine);
    // Runs `callBack` once `routine` has ended (a null handle: one frame later).
    static Platform::RoutineHandle StartCoroutine(Platform::RoutineHandle routine, Platform::Action callBack);
    // Starts the routine at once (not queued); a null routine raises ArgumentNullException.
    static Platform::RoutineHandle StartCoroutine(std::shared_ptr<Platform::IEnumerator> routine);
    static Platform::RoutineHandle StartCoroutine(Platform::Routine routine);
    // Runs `handler` now; the routine ends a frame later.
    static Platform::RoutineHandle StartCoroutine(Platform::Action handler);
    // Runs `handler` now and `callback` a frame later.
    static Platform::RoutineHandle StartCoroutine(Platform::Action handler, Platform::Action callback);
    static Platform::RoutineHandle DelayCoroutine(float delay, Platform::Action callBack);
    static Platform::RoutineHandle PredicateCoroutine(Platform::Func<bool()> handler, Platform::Action callBack);
    static Platform::RoutineHandle PredicateNestCoroutine(Platform::Func<bool()> predicateHandler,
                                                          Platform::Action nestHandler);
    // Stop routines running on the scheduler; queued ones and tasks are untouched.
    static void StopAllCoroutines();
    static void StopCoroutine(const std::shared_ptr<Platform::IEnumerator>& routine);
    static void StopCoroutine(const Platform::RoutineHandle& routine);

private:
    // The scheduler, created when missing; never looked up in the scenes.
    static Platform::Ref<CoroutineHelper> GetCoroutineHelper();
};

}  // namespace Orvane::Utility
