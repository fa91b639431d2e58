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
        if (m < taskId) lo = mid + 1;
        else if (mid == 0) return n;
        else hi = mid - 1;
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
    DelayGroup& g = delayTaskList.open;
    g.taskId.push_back(id);
    g.delay.push_back(delay);
    g.action.push_back(std::move(action));
    g.alive.push_back(1);
    ++g.live;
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

size_t CoroutineHelper::DelayGroup::IndexOf(int64_t id) const noexcept {
    if (size() == 0 || id < taskId.front()) return size();
    // Ids of one group are consecutive unless other kinds took some between.
    size_t i = static_cast<size_t>(id - taskId.front());
    if (i >= size() || taskId[i] != id) {
        const auto it = std::lower_bound(taskId.begin(), taskId.end(), id);
        if (it == taskId.end() || *it != id) return size();
        i = static_cast<size_t>(it - taskId.begin());
    }
    return alive[i] ? i : size();
}

void CoroutineHelper::DelayGroup::Clear() noexcept {
    taskId.clear();
    delay.clear();
    action.clear();
    alive.clear();
    byDelay.clear();
    keys.clear();
    next = live = 0;
    elapsed = 0.f;
}

void CoroutineHelper::DelayGroup::SortByDelay() {
    // The delay's bits made to sort as the floats do, NaN last (never due),
    // then a stable radix sort of the indices by them, a byte at a time.
    const size_t n = size();
    keys.resize(2 * n);
    byDelay.resize(2 * n);
    uint32_t* key = keys.data();
    uint32_t* idx = byDelay.data();
    for (size_t i = 0; i < n; ++i) {
        uint32_t bits = std::bit_cast<uint32_t>(delay[i]);
        if (std::isnan(delay[i])) bits = 0xffffffffu;
        else bits = (bits & 0x80000000u) ? ~bits : bits | 0x80000000u;
        key[i] = bits;
        idx[i] = static_cast<uint32_t>(i);
    }
    uint32_t *k0 = key, *k1 = key + n, *i0 = idx, *i1 = idx + n;
    for (int shift = 0; shift < 32; shift += 8) {
        size_t count[257] = {};
        for (size_t i = 0; i < n; ++i) ++count[((k0[i] >> shift) & 0xffu) + 1];
        if (count[((k0[0] >> shift) & 0xffu) + 1] == n) continue;  // one value in this byte: nothing moves
        for (size_t b = 1; b < 257; ++b) count[b] += count[b - 1];
        for (size_t i = 0; i < n; ++i) {
            const size_t at = count[(k0[i] >> shift) & 0xffu]++;
            k1[at] = k0[i];
            i1[at] = i0[i];
        }
        std::swap(k0, k1);
        std::swap(i0, i1);
    }
    if (i0 != idx) std::copy(i0, i0 + n, idx);
    byDelay.resize(n);
}

// Only for the group that is not counting yet: its order of delay is not made.
void CoroutineHelper::DelayGroup::DropDead() {
    size_t out = 0;
    for (size_t i = 0; i < size(); ++i) {
        if (!alive[i]) continue;
        if (out != i) {
            taskId[out] = taskId[i];
            delay[out] = delay[i];
            action[out] = std::move(action[i]);
            alive[out] = 1;
        }
        ++out;
    }
    taskId.resize(out);
    delay.resize(out);
    action.resize(out);
    alive.resize(out);
}

CoroutineHelper::DelayGroup* CoroutineHelper::DelayTasks::GroupOf(int64_t id) noexcept {
    if (open.size() != 0 && id >= open.taskId.front()) return &open;
    // The last counting group whose first id is not above `id`.
    auto it = std::upper_bound(counting.begin(), counting.end(), id,
                               [](int64_t v, const Counting& c) { return v < c.firstId; });
    return it == counting.begin() ? nullptr : &pool[(it - 1)->group];
}

void CoroutineHelper::RemoveDelayTask(int64_t taskId) {
    auto& d = delayTaskList;
    DelayGroup* g = d.GroupOf(taskId);
    if (!g) return;
    const size_t i = g->IndexOf(taskId);
    if (i == g->size()) return;
    g->alive[i] = 0;
    g->action[i] = nullptr;
    --g->live;
    // Outside a pass the storage is tidied at once: a scheduler that gets no
    // passes (disabled) must not keep what was removed.
    if (d.inPass) return;
    if (g == &d.open) {
        if (g->size() > 1024 && g->live * 4 < g->size()) g->DropDead();
    } else if (g->live == 0) {
        const auto at = std::find_if(d.counting.begin(), d.counting.end(),
                                     [&](const DelayTasks::Counting& c) { return &d.pool[c.group] == g; });
        d.spare.push_back(at->group);
        g->Clear();
        d.counting.erase(at);
    }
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

Routine CoroutineHelper::EnumCoroutine(Action handler, Action callback) {
    RoutineHandle inner = StartRoutine(EnumCoroutine(std::move(handler)));
    co_yield WaitForRoutine(std::move(inner));
    if (callback) callback();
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
    // The tasks added since the last pass start counting now; those that
    // callbacks add below wait for the next pass.
    if (d.open.size() != 0) {
        d.open.SortByDelay();
        uint32_t k;
        if (d.spare.empty()) {
            k = static_cast<uint32_t>(d.pool.size());
            d.pool.emplace_back();
        } else {
            k = d.spare.back();
            d.spare.pop_back();
        }
        std::swap(d.pool[k], d.open);  // the open group takes the spare's storage
        d.counting.push_back({d.pool[k].taskId.front(), k});
    }
    d.due.clear();
    for (const auto& c : d.counting) {
        DelayGroup& g = d.pool[c.group];
        g.elapsed += dt;
        const size_t first = d.due.size();
        while (g.next < g.size() && g.elapsed >= g.delay[g.byDelay[g.next]]) {
            const uint32_t i = g.byDelay[g.next++];
            if (g.alive[i]) d.due.emplace_back(c.group, i);
        }
        if (d.due.size() - first > 1) std::sort(d.due.begin() + static_cast<std::ptrdiff_t>(first), d.due.end());
    }
    d.inPass = true;
    for (const auto& [gi, i] : d.due) {
        DelayGroup& g = d.pool[gi];  // callbacks add only to the open group
        if (!g.alive[i]) continue;   // removed by an earlier callback of this pass
        g.alive[i] = 0;
        --g.live;
        // The callable leaves the entry before it runs: the callback may add
        // tasks or remove its own.
        Action a = std::move(g.action[i]);
        if (a) Guarded(a);
    }
    d.inPass = false;
    std::erase_if(d.counting, [&](const DelayTasks::Counting& c) {
        if (d.pool[c.group].live != 0) return false;
        d.pool[c.group].Clear();
        d.spare.push_back(c.group);
        return true;
    });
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
