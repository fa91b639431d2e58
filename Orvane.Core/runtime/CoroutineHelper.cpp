#include "Orvane.Core/runtime/CoroutineHelper.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <limits>

#include "Orvane.Core/utility/Debug.h"
#include "platform/engine/Engine.h"

using namespace Platform;

namespace Orvane {

namespace {

// A scheduled callback never takes the pass down with it: its error is logged
// and the pass goes on. Returns false when it failed.
template <class F>
bool Guarded(F&& f) {
    try {
        f();
        return true;
    } catch (const std::exception& e) {
        Utility::Debug::LogError(e);
    } catch (...) {
        Utility::Debug::LogError("Unknown error in a scheduled callback.");
    }
    return false;
}

// The index of `taskId` among `n` increasing ids, or n. Ids are handed out
// in order, so within a list they are close to evenly spread: an
// interpolation step usually lands on the id at once. Every other step
// halves the range, so a skewed spread still costs at most about 2 log n.
template <class IdAt>
size_t IndexOfId(size_t n, int64_t taskId, IdAt idAt) {
    if (n == 0) return n;
    size_t lo = 0, hi = n - 1;
    for (bool interpolate = true; lo <= hi; interpolate = !interpolate) {
        const int64_t a = idAt(lo), b = idAt(hi);
        if (taskId < a || taskId > b) return n;
        size_t mid = lo + (hi - lo) / 2;
        if (interpolate && b > a)
            mid = lo + static_cast<size_t>(static_cast<double>(taskId - a) / static_cast<double>(b - a) *
                                           static_cast<double>(hi - lo));
        mid = std::min(std::max(mid, lo), hi);
        const int64_t m = idAt(mid);
        if (m == taskId) return mid;
        if (m < taskId)
            lo = mid + 1;
        else if (mid == 0)
            return n;
        else
            hi = mid - 1;
    }
    return n;
}

template <class T, class Id>
auto FindById(std::vector<T>& items, int64_t taskId, Id id) {
    const size_t i = IndexOfId(items.size(), taskId, [&](size_t k) { return id(items[k]); });
    return items.begin() + static_cast<std::ptrdiff_t>(i);
}

// Dead entries cost a skipped visit each; they are swept out once they are a
// quarter of the list, so a pass or a removal rarely has to move the rest.
bool WorthCompacting(size_t dead, size_t size) { return dead * 4 > size; }

}  // namespace

CoroutineHelper::CoroutineHelper() = default;

int64_t CoroutineHelper::NextTaskId() { return taskIndex++; }

// ---------------------------------------------------------------- adding

int64_t CoroutineHelper::AddDelayTask(float delay, Action action) {
    const int64_t id = NextTaskId();
    auto& d = delayTaskList;
    if (d.size() == 0) {
        d.slot.clear();
        d.slotBase = id;
        d.slotted = true;
    }
    if (d.slotted) {
        const size_t k = static_cast<size_t>(id - d.slotBase);
        if (k < DelayTasks::SlotLimit(d.size())) {
            if (k >= d.slot.size()) d.slot.resize(k + 1, 0);
            d.slot[k] = static_cast<uint32_t>(d.size() + 1);
        } else {
            d.Unslotted();
        }
    }
    delayTaskList.taskId.push_back(id);
    // Every NaN delay becomes the one quiet NaN, so that the dead marker (a
    // NaN of its own) cannot be passed in.
    delayTaskList.delay.push_back(std::isnan(delay) ? std::numeric_limits<float>::quiet_NaN() : delay);
    delayTaskList.currentTime.push_back(0.f);
    delayTaskList.action.push_back(std::move(action));
    return id;
}

int64_t CoroutineHelper::AddConditionTask(Func<bool()> condition, Action action, float timeout) {
    const int64_t id = NextTaskId();
    ConditionTask t;
    t.taskId = id;
    t.timeout = timeout;
    t.condition = std::move(condition);
    t.action = std::move(action);
    conditionTaskList.items.push_back(std::move(t));
    return id;
}

int64_t CoroutineHelper::AddFrameTask(FrameType frameType, Action action, int64_t frameCount) {
    const int64_t id = NextTaskId();
    if (frameCount < 0) frameCount = 1;
    TaskList<FrameTask>* list = nullptr;
    int64_t counter = 0;
    if (frameType == FrameType::FixedUpdate) {
        list = &fixedupdateFrameTaskList;
        counter = fixedUpdateFrame;
    } else if (frameType == FrameType::Update) {
        list = &updateFrameTaskList;
        counter = updateFrame;
    }
    // Another kind is never run and leaves nothing to remove later.
    if (!list) return id;
    FrameTask t;
    t.TaskId = id;
    t.CurrentFrame = counter;
    // Saturates: a count that would run past the largest pass number means "never".
    t.TargetFrame = frameCount > std::numeric_limits<int64_t>::max() - counter ? std::numeric_limits<int64_t>::max()
                                                                               : counter + frameCount;
    t.Action = std::move(action);
    list->items.push_back(std::move(t));
    return id;
}

// ---------------------------------------------------------------- removing

template <class T>
void CoroutineHelper::Compact(TaskList<T>& list) {
    if (list.dead == 0) return;
    std::erase_if(list.items, [](const T& t) { return t.dead; });
    list.dead = 0;
}

size_t CoroutineHelper::DelayTasks::IndexOf(int64_t id) const {
    if (!slotted) {
        const size_t i = IndexOfId(size(), id, [&](size_t k) { return taskId[k]; });
        return (i < size() && !IsDead(i)) ? i : size();
    }
    if (id < slotBase) return size();
    const size_t k = static_cast<size_t>(id - slotBase);
    return (k < slot.size() && slot[k] != 0) ? slot[k] - 1 : size();
}

void CoroutineHelper::DelayTasks::Unslotted() {
    // Removals the table alone knew of move into the entries.
    for (size_t i = 0; i < size(); ++i)
        if (slot[static_cast<size_t>(taskId[i] - slotBase)] == 0) delay[i] = Dead();
    slotted = false;
    slot.clear();
}

void CoroutineHelper::DelayTasks::Reslot() {
    slot.clear();
    slotted = true;
    if (size() == 0) return;
    slotBase = taskId.front();
    const size_t span = static_cast<size_t>(taskId.back() - slotBase) + 1;
    if (span >= SlotLimit(size())) {
        slotted = false;
        return;
    }
    slot.resize(span, 0);
    for (size_t i = 0; i < size(); ++i) slot[static_cast<size_t>(taskId[i] - slotBase)] = static_cast<uint32_t>(i + 1);
}

void CoroutineHelper::CompactDelay() {
    auto& d = delayTaskList;
    if (d.dead == 0) return;
    size_t out = 0;
    for (size_t i = 0, n = d.size(); i < n; ++i) {
        if (!d.Alive(i)) continue;
        if (out != i) {
            d.taskId[out] = d.taskId[i];
            d.delay[out] = d.delay[i];
            d.currentTime[out] = d.currentTime[i];
            d.action[out] = std::move(d.action[i]);
        }
        ++out;
    }
    d.taskId.resize(out);
    d.delay.resize(out);
    d.currentTime.resize(out);
    d.action.resize(out);
    d.dead = 0;
    d.Reslot();
}

void CoroutineHelper::RemoveDelayTask(int64_t taskId) {
    auto& d = delayTaskList;
    if (d.slotted) {
        if (taskId < d.slotBase) return;
        const size_t k = static_cast<size_t>(taskId - d.slotBase);
        if (k >= d.slot.size() || d.slot[k] == 0) return;
        d.slot[k] = 0;
    } else {
        const size_t i = d.IndexOf(taskId);
        if (i == d.size()) return;
        d.delay[i] = DelayTasks::Dead();
    }
    // The callable goes with the next sweep: nothing depends on when it is
    // freed, and a running delay callback has left its entry already.
    ++d.dead;
    // Sweeping is left to the next pass; only a list that passes have not
    // reached since the last frame (a disabled scheduler) is swept here.
    if (!d.inPass && d.size() > 1024 && d.dead * 4 > d.size() * 3 && Time::frameCount() - d.lastPassFrame > 1)
        CompactDelay();
}

void CoroutineHelper::RemoveConditionTask(int64_t taskId) {
    auto& l = conditionTaskList;
    auto it = FindById(l.items, taskId, [](const ConditionTask& t) { return t.taskId; });
    if (it == l.items.end() || it->dead) return;
    it->dead = true;
    ++l.dead;
    if (!l.inPass && WorthCompacting(l.dead, l.items.size())) Compact(l);
}

bool CoroutineHelper::RemoveFrom(TaskList<FrameTask>& l, int64_t taskId) {
    auto it = FindById(l.items, taskId, [](const FrameTask& t) { return t.TaskId; });
    if (it == l.items.end()) return false;
    if (!it->dead) {
        it->dead = true;
        ++l.dead;
        if (!l.inPass && WorthCompacting(l.dead, l.items.size())) Compact(l);
    }
    return true;
}

void CoroutineHelper::RemoveFrameTask(int64_t taskId) {
    if (!RemoveFrom(updateFrameTaskList, taskId)) RemoveFrom(fixedupdateFrameTaskList, taskId);
}

// ---------------------------------------------------------------- routine queue

void CoroutineHelper::AddRoutine(std::shared_ptr<IEnumerator> routine) { routineList.push_back(std::move(routine)); }

void CoroutineHelper::AddRoutine(Routine routine) {
    // An empty routine object stays null in the queue, like a null routine.
    routineList.push_back(routine.Valid() ? std::make_shared<Routine>(std::move(routine)) : nullptr);
}

// ---------------------------------------------------------------- routines

Routine CoroutineHelper::EnumDelay(float delay, Action callBack) {
    co_yield WaitForSeconds(delay);
    if (callBack) callBack();
}

Routine CoroutineHelper::EnumCoroutine(Action handler) {
    if (handler) handler();
    co_yield WaitFrame();
}

Routine CoroutineHelper::EnumCoroutine(Action handler, Action callack) {
    RoutineHandle inner = StartRoutine(EnumCoroutine(std::move(handler)));
    co_yield WaitForRoutine(std::move(inner));
    if (callack) callack();
}

Routine CoroutineHelper::EnumCoroutine(RoutineHandle routine, Action callBack) {
    co_yield WaitForRoutine(std::move(routine));
    if (callBack) callBack();
}

Routine CoroutineHelper::EnumPredicateCoroutine(Func<bool()> handler, Action callBack) {
    co_yield WaitUntil(std::move(handler));
    if (callBack) callBack();
}

Routine CoroutineHelper::EnumPredicateNestCoroutine(Func<bool()> predicateHandler, Action nestHandler) {
    co_yield WaitUntil(std::move(predicateHandler));
    RoutineHandle inner = StartRoutine(EnumCoroutine(std::move(nestHandler)));
    co_yield WaitForRoutine(std::move(inner));
}

RoutineHandle CoroutineHelper::PredicateCoroutine(Func<bool()> handler, Action callBack) {
    return StartRoutine(EnumPredicateCoroutine(std::move(handler), std::move(callBack)));
}

RoutineHandle CoroutineHelper::PredicateNestCoroutine(Func<bool()> predicateHandler, Action nestHandler) {
    return StartRoutine(EnumPredicateNestCoroutine(std::move(predicateHandler), std::move(nestHandler)));
}

RoutineHandle CoroutineHelper::DelayCoroutine(float delay, Action callBack) {
    return StartRoutine(EnumDelay(delay, std::move(callBack)));
}

RoutineHandle CoroutineHelper::StartCoroutine(Action handler) {
    return StartRoutine(EnumCoroutine(std::move(handler)));
}

RoutineHandle CoroutineHelper::StartCoroutine(Action handler, Action callback) {
    return StartRoutine(EnumCoroutine(std::move(handler), std::move(callback)));
}

RoutineHandle CoroutineHelper::StartCoroutine(RoutineHandle routine, Action callBack) {
    return StartRoutine(EnumCoroutine(std::move(routine), std::move(callBack)));
}

// ---------------------------------------------------------------- frame work

void CoroutineHelper::Update() {
    // A routine queued while draining starts in the same drain. A null one
    // makes the start raise: that ends this frame's work, as it must.
    while (!routineList.empty()) {
        auto r = std::move(routineList.front());
        routineList.pop_front();
        StartRoutine(std::move(r));
    }
    RefreshDelayTask();
    RefreshConditionTask();
    RefreshUpdateFrameTask();
}

void CoroutineHelper::FixedUpdate() { RefreshFixedUpdateFrameTask(); }

void CoroutineHelper::RefreshDelayTask() {
    auto& d = delayTaskList;
    const float dt = Time::deltaTime();
    const size_t n = d.size();  // tasks added by callbacks wait for the next pass
    constexpr size_t kBlock = 256;
    d.inPass = true;
    d.lastPassFrame = Time::frameCount();
    for (size_t begin = 0; begin < n; begin += kBlock) {
        const size_t end = std::min(n, begin + kBlock);
        // Tick a block without branches, then look closer only when something
        // in it is due. Fired tasks hold a NaN delay and are never due again;
        // so does a removed one once a pass has found it due.
        float* time = d.currentTime.data();
        const float* delay = d.delay.data();
        uint32_t due = 0;
        for (size_t i = begin; i < end; ++i) {
            time[i] += dt;
            due += time[i] >= delay[i];
        }
        if (due == 0) continue;
        for (size_t i = begin; i < end; ++i) {
            if (!(d.currentTime[i] >= d.delay[i])) continue;
            const bool alive = d.Alive(i);
            d.Unslot(i);
            d.delay[i] = DelayTasks::Dead();  // a removed task stops counting as due too
            if (!alive) continue;
            ++d.dead;
            // The callable leaves the entry before it runs: the callback may
            // add tasks (moving the vectors) or remove its own.
            Action a = std::move(d.action[i]);
            if (a) Guarded(a);
        }
    }
    d.inPass = false;
    if (WorthCompacting(d.dead, d.size())) CompactDelay();
}

void CoroutineHelper::RefreshConditionTask() {
    auto& l = conditionTaskList;
    const float dt = Time::deltaTime();
    const size_t n = l.items.size();
    l.inPass = true;
    for (size_t i = 0; i < n; ++i) {
        ConditionTask* t = &l.items[i];
        if (t->dead) continue;
        t->currentTime += dt;
        if (t->currentTime >= t->timeout) {
            t->dead = true;
            ++l.dead;
            continue;
        }
        bool met = true;
        if (t->condition) {
            // A copy keeps the predicate alive whatever it does to the list.
            Func<bool()> c = t->condition;
            bool result = false;
            met = !Guarded([&] { result = c(); }) || result;
            t = &l.items[i];
            if (!met) continue;
        }
        // A condition that removed its own task still counts: its turn had come.
        if (!t->dead) {
            t->dead = true;
            ++l.dead;
        }
        Action a = std::move(t->action);
        if (a) Guarded(a);
    }
    l.inPass = false;
    if (WorthCompacting(l.dead, l.items.size())) Compact(l);
}

void CoroutineHelper::RefreshUpdateFrameTask() { RefreshFrameTasks(updateFrameTaskList, updateFrame); }

void CoroutineHelper::RefreshFixedUpdateFrameTask() { RefreshFrameTasks(fixedupdateFrameTaskList, fixedUpdateFrame); }

void CoroutineHelper::RefreshFrameTasks(TaskList<FrameTask>& l, int64_t& counter) {
    ++counter;
    const size_t n = l.items.size();
    l.inPass = true;
    for (size_t i = 0; i < n; ++i) {
        FrameTask& t = l.items[i];
        if (t.dead) continue;
        if (++t.CurrentFrame < t.TargetFrame) continue;
        t.dead = true;
        ++l.dead;
        Action a = std::move(t.Action);
        if (a) Guarded(a);
    }
    l.inPass = false;
    if (WorthCompacting(l.dead, l.items.size())) Compact(l);
}

}  // namespace Orvane
