#pragma once
// The frame task scheduler: one-shot callbacks after a delay, when a condition
// holds (with a time-out), or after a number of frames or fixed steps, plus a
// queue of routines started at the next frame. It is ticked by its own engine
// callbacks. Reach it through Utility::Engine, which creates the one instance.
//
// Storage: each kind keeps its tasks in one vector in order of adding. Ids are
// handed out in increasing order, so every vector is also sorted by id and a
// remover finds its task by search (interpolation, then halving). A removed or
// fired task is only marked dead; a vector is swept once a quarter of it is
// dead, never during a pass. A pass therefore walks the tasks that existed
// when it began by index, skips the dead ones and allocates nothing. Delay
// tasks are grouped further, so that a pass visits only those that come due
// (see DelayGroup).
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
        friend bool operator==(const ConditionTask& a, const ConditionTask& b) noexcept { return a.taskId == b.taskId; }
    };
    // Tasks of one kind in order of adding, with dead entries until compaction.
    template <class T>
    struct TaskList {
        std::vector<T> items;
        size_t dead = 0;
        bool inPass = false;
    };
    // Delay tasks, the bulk of the work, are grouped by the interval between
    // passes in which they were added. Every task of a group has counted the
    // same frame time, added up step by step in the same float sum, so a group
    // keeps that sum once and its tasks in order of delay: a pass adds the
    // frame time to each group and looks only at the tasks that came due, then
    // fires them in order of adding. Ids rise from group to group.
    struct DelayGroup {
        std::vector<int64_t> taskId;  // in order of adding
        std::vector<float> delay;
        std::vector<Platform::Action> action;
        std::vector<uint8_t> alive;
        std::vector<uint32_t> byDelay;  // indices, shortest delay first, NaN last
        std::vector<uint32_t> keys;     // scratch of the sort
        size_t next = 0;                // byDelay[next] is the first not yet due
        size_t live = 0;
        float elapsed = 0.f;
        size_t size() const noexcept { return taskId.size(); }
        size_t IndexOf(int64_t id) const noexcept;  // size() when absent or dead
        void Clear() noexcept;
        void SortByDelay();
        void DropDead();
    };
    struct DelayTasks {
        DelayGroup open;  // added since the last pass: not counting yet
        // Counting groups and emptied ones kept for their storage. Groups stay
        // where they are while a pass fires, so the pass can hold on to them.
        std::vector<DelayGroup> pool;
        struct Counting {
            int64_t firstId;
            uint32_t group;  // in pool
        };
        std::vector<Counting> counting;                  // oldest first, so by first id
        std::vector<uint32_t> spare;                     // pool entries free for the next group
        std::vector<std::pair<uint32_t, uint32_t>> due;  // (group, index), this pass
        bool inPass = false;
        DelayGroup* GroupOf(int64_t id) noexcept;
    };

    // Routine factories: each returns a new, unstarted routine that keeps its
    // arguments (by value: the routine outlives the call). A null callback is
    // skipped at its step.
    Platform::Routine EnumDelay(float delay, Platform::Action callBack);
    Platform::Routine EnumCoroutine(Platform::Action handler);
    Platform::Routine EnumCoroutine(Platform::Action handler, Platform::Action callback);
    Platform::Routine EnumCoroutine(Platform::RoutineHandle routine, Platform::Action callBack);
    Platform::Routine EnumPredicateCoroutine(Platform::Func<bool()> handler, Platform::Action callBack);
    Platform::Routine EnumPredicateNestCoroutine(Platform::Func<bool()> predicateHandler, Platform::Action nestHandler);

    void RefreshDelayTask();
    void RefreshConditionTask();
    void RefreshUpdateFrameTask();
    void RefreshFixedUpdateFrameTask();
    void RefreshFrameTasks(TaskList<FrameTask>& list, int64_t& counter);
    static int64_t NextTaskId();
    static bool RemoveFrom(TaskList<FrameTask>& list, int64_t taskId);
    template <class T>
    static void Compact(TaskList<T>& list);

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
