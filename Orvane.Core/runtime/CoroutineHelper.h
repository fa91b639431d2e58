#pragma once
// The frame task scheduler: one-shot callbacks after a delay, when a condition
// holds (with a time-out), or after a number of frames or fixed steps, plus a
// queue of routines started at the next frame. It is ticked by its own engine
// callbacks. Reach it through Utility::Engine, which creates the one instance.
//
// Storage: each kind keeps its tasks in one vector in order of adding. Ids are
// handed out in increasing order, so every vector is also sorted by id and a
// remover finds its task by search (interpolation, then halving; delay tasks,
// the bulk, by a direct table). A removed or
// fired task is only marked dead; a vector is swept once a quarter of it is
// dead, never during a pass. A pass therefore walks the tasks that existed
// when it began by index, skips the dead ones and allocates nothing.
#include <bit>
#include <cstdint>
#include <deque>
#include <memory>
#include <vector>

#include "platform/core/Delegate.h"
#include "platform/engine/Routine.h"
#include "platform/engine/Scene.h"

namespace Orvane {

enum class FrameType : int32_t { Update = 0, FixedUpdate = 1 };

class CoroutineHelper : public Platform::Behaviour {
public:
    CoroutineHelper();
    bool OnePerObject() const override { return true; }

    // ---- tasks. No argument is checked: null callbacks and any number are accepted.

    // Fires at the frameCount-th pass of its kind that visits it (0 and
    // negative counts behave as 1). A kind outside FrameType never fires.
    int64_t AddFrameTask(FrameType frameType, Platform::Action action, int64_t frameCount = 1);
    void RemoveFrameTask(int64_t taskId);
    // Tests `condition` once per frame until it holds (then runs `action`) or
    // until `timeout` seconds of frame time have passed (then drops the task).
    int64_t AddConditionTask(Platform::Func<bool()> condition, Platform::Action action, float timeout);
    int64_t AddDelayTask(float delay, Platform::Action action);
    void RemoveConditionTask(int64_t taskId);
    void RemoveDelayTask(int64_t taskId);

    // ---- routines

    // Queues a routine; the next per-frame callback starts it, after those queued before it.
    void AddRoutine(std::shared_ptr<Platform::IEnumerator> routine);
    void AddRoutine(Platform::Routine routine);
    // Each starts its routine on this component and returns the engine's handle.
    Platform::RoutineHandle PredicateCoroutine(Platform::Func<bool()> handler, Platform::Action callBack);
    Platform::RoutineHandle PredicateNestCoroutine(Platform::Func<bool()> predicateHandler,
                                                   Platform::Action nestHandler);
    Platform::RoutineHandle DelayCoroutine(float delay, Platform::Action callBack);
    Platform::RoutineHandle StartCoroutine(Platform::Action handler);
    Platform::RoutineHandle StartCoroutine(Platform::Action handler, Platform::Action callback);
    Platform::RoutineHandle StartCoroutine(Platform::RoutineHandle routine, Platform::Action callBack);

protected:
    void Update() override;
    void FixedUpdate() override;

private:
    struct FrameTask {
        int64_t TaskId = 0;
        int64_t CurrentFrame = 0;
        int64_t TargetFrame = 0;
        Platform::Action Action;
        bool dead = false;
        friend bool operator==(const FrameTask& a, const FrameTask& b) noexcept { return a.TaskId == b.TaskId; }
    };
    struct ConditionTask {
        int64_t taskId = 0;
        float timeout = 0.f;
        float currentTime = 0.f;
        Platform::Func<bool()> condition;
        Platform::Action action;
        bool dead = false;
        friend bool operator==(const ConditionTask& a, const ConditionTask& b) noexcept {
            return a.taskId == b.taskId;
        }
    };
    // Tasks of one kind in order of adding, with dead entries until compaction.
    template <class T>
    struct TaskList {
        std::vector<T> items;
        size_t dead = 0;
        bool inPass = false;
    };
    // Delay tasks are the bulk of the work, so their fields lie in parallel
    // vectors: the per-frame tick touches only the two float columns. A dead
    // entry's delay is a NaN of its own (never reached, and told apart from a
    // NaN delay that was asked for).
    struct DelayTasks {
        std::vector<int64_t> taskId;
        std::vector<float> delay;
        std::vector<float> currentTime;
        std::vector<Platform::Action> action;
        size_t dead = 0;
        bool inPass = false;
        // Removal in constant time: slot[id - slotBase] is the entry's index
        // + 1, or 0 once it is dead. Ids of other kinds leave holes; when they
        // would make the table far larger than the list, the list is searched
        // instead until a sweep makes it dense again.
        std::vector<uint32_t> slot;
        int64_t slotBase = 0;
        bool slotted = true;
        int32_t lastPassFrame = -1;
        size_t size() const noexcept { return taskId.size(); }
        static size_t SlotLimit(size_t entries) noexcept { return 4 * entries + 4096; }
        static float Dead() noexcept { return std::bit_cast<float>(kDeadBits); }
        bool IsDead(size_t i) const noexcept { return std::bit_cast<uint32_t>(delay[i]) == kDeadBits; }
        // While the table is in use, a removal only clears the entry's slot
        // (one write); the dead marker follows when a pass or a sweep meets it.
        bool Alive(size_t i) const noexcept {
            return slotted ? slot[static_cast<size_t>(taskId[i] - slotBase)] != 0 : !IsDead(i);
        }
        static constexpr uint32_t kDeadBits = 0x7fc0dea0u;
        size_t IndexOf(int64_t id) const;
        void Unslot(size_t i) noexcept {
            if (slotted) slot[static_cast<size_t>(taskId[i] - slotBase)] = 0;
        }
        void Reslot();
        void Unslotted();
    };

    // Routine factories: each returns a new, unstarted routine that keeps its
    // arguments (by value: the routine outlives the call). A null callback is
    // skipped at its step.
    Platform::Routine EnumDelay(float delay, Platform::Action callBack);
    Platform::Routine EnumCoroutine(Platform::Action handler);
    Platform::Routine EnumCoroutine(Platform::Action handler, Platform::Action callack);
    Platform::Routine EnumCoroutine(Platform::RoutineHandle routine, Platform::Action callBack);
    Platform::Routine EnumPredicateCoroutine(Platform::Func<bool()> handler, Platform::Action callBack);
    Platform::Routine EnumPredicateNestCoroutine(Platform::Func<bool()> predicateHandler,
                                                 Platform::Action nestHandler);

    void RefreshDelayTask();
    void RefreshConditionTask();
    void RefreshUpdateFrameTask();
    void RefreshFixedUpdateFrameTask();
    void RefreshFrameTasks(TaskList<FrameTask>& list, int64_t& counter);
    static int64_t NextTaskId();
    static bool RemoveFrom(TaskList<FrameTask>& list, int64_t taskId);
    template <class T>
    static void Compact(TaskList<T>& list);
    void CompactDelay();

    static inline int64_t taskIndex = 0;
    static inline int64_t updateFrame = 0;
    static inline int64_t fixedUpdateFrame = 0;

    TaskList<FrameTask> updateFrameTaskList;
    TaskList<FrameTask> fixedupdateFrameTaskList;
    std::deque<std::shared_ptr<Platform::IEnumerator>> routineList;
    DelayTasks delayTaskList;
    TaskList<ConditionTask> conditionTaskList;
};

}  // namespace Orvane
