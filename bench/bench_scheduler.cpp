// The frame task scheduler against the plain loop it has to stay near and a
// binary-heap timer queue with lazy cancellation (what most event loops use).
// The scheduler is driven through whole engine frames; the engine's own share
// of a frame with one component is small.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <new>
#include <queue>
#include <random>
#include <vector>

#include "Orvane.Core/runtime/CoroutineHelper.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Scene.h"

using namespace Platform;
using Orvane::CoroutineHelper;
using Orvane::FrameType;

// ---- allocation counter for the steady-state figure
namespace {
std::atomic<uint64_t> g_allocs{0};
}
// Out of line, so the compiler never sees a free() paired with a new-expression.
[[gnu::noinline]] void* operator new(std::size_t n) {
    g_allocs.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}
[[gnu::noinline]] void operator delete(void* p) noexcept { std::free(p); }
[[gnu::noinline]] void operator delete(void* p, std::size_t) noexcept { std::free(p); }

namespace {

constexpr float kFrame = 1.f / 60.f;
uint64_t g_fired = 0;
void Fire() { ++g_fired; }

Ref<CoroutineHelper> FreshScheduler() {
    Platform::Engine::Reset();
    auto h = SceneObject::Create("Bench")->AddComponent<CoroutineHelper>();
    Platform::Engine::Step(kFrame, 0);  // Start
    return h;
}

// The reference: a min-heap of deadlines; a cancelled timer is only flagged
// and skipped when it reaches the top.
class HeapTimers {
public:
    int64_t Add(double delay, void (*fn)()) {
        const int64_t id = next_++;
        cancelled_.push_back(0);
        heap_.push({now_ + delay, id, fn});
        return id;
    }
    void Remove(int64_t id) {
        if (id >= 0 && id < next_) cancelled_[static_cast<size_t>(id)] = 1;
    }
    void Pass(double dt) {
        now_ += dt;
        while (!heap_.empty() && heap_.top().deadline <= now_) {
            Entry e = heap_.top();
            heap_.pop();
            if (!cancelled_[static_cast<size_t>(e.id)]) e.fn();
        }
    }

private:
    struct Entry {
        double deadline;
        int64_t id;
        void (*fn)();
        bool operator>(const Entry& o) const { return deadline != o.deadline ? deadline > o.deadline : id > o.id; }
    };
    std::priority_queue<Entry, std::vector<Entry>, std::greater<Entry>> heap_;
    std::vector<uint8_t> cancelled_;
    double now_ = 0;
    int64_t next_ = 0;
};

// ---- one delay pass over N queued tasks, none due

void BM_DelayPass_Scheduler(benchmark::State& state) {
    CoroutineHelper* h = FreshScheduler().get();
    for (int64_t i = 0; i < state.range(0); ++i) h->AddDelayTask(1e30f, Fire);
    for (auto _ : state) Platform::Engine::Step(kFrame, 0);
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_DelayPass_Scheduler)->Arg(100000);

void BM_DelayPass_BareLoop(benchmark::State& state) {
    const size_t n = static_cast<size_t>(state.range(0));
    std::vector<float> time(n, 0.f), delay(n, 1e30f);
    for (auto _ : state) {
        uint32_t due = 0;
        for (size_t i = 0; i < n; ++i) {
            time[i] += kFrame;
            due += time[i] >= delay[i];
        }
        benchmark::DoNotOptimize(due);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_DelayPass_BareLoop)->Arg(100000);

void BM_DelayPass_Heap(benchmark::State& state) {
    HeapTimers t;
    for (int64_t i = 0; i < state.range(0); ++i) t.Add(1e30, Fire);
    for (auto _ : state) t.Pass(kFrame);
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_DelayPass_Heap)->Arg(100000);

// ---- add N delay tasks, remove them all in random order (removals timed)

template <class AddAll, class Remove>
void RemoveAllRandomly(benchmark::State& state, AddAll addAll, Remove remove) {
    std::mt19937_64 rng(42);
    for (auto _ : state) {
        std::vector<int64_t> ids = addAll(state.range(0));
        std::shuffle(ids.begin(), ids.end(), rng);
        const auto t0 = std::chrono::steady_clock::now();
        for (int64_t id : ids) remove(id);
        state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_RemoveRandom_Scheduler(benchmark::State& state) {
    CoroutineHelper* h = nullptr;  // a raw pointer: the Ref's lock is not what is measured
    RemoveAllRandomly(
        state,
        [&](int64_t n) {
            h = FreshScheduler().get();
            std::vector<int64_t> ids;
            for (int64_t i = 0; i < n; ++i) ids.push_back(h->AddDelayTask(1e30f, Fire));
            return ids;
        },
        [&](int64_t id) { h->RemoveDelayTask(id); });
}
BENCHMARK(BM_RemoveRandom_Scheduler)->Arg(1000)->Arg(10000)->Arg(100000)->UseManualTime();

void BM_RemoveRandom_Heap(benchmark::State& state) {
    HeapTimers* t = nullptr;
    std::vector<HeapTimers> keep(1);
    RemoveAllRandomly(
        state,
        [&](int64_t n) {
            keep[0] = HeapTimers();
            t = &keep[0];
            std::vector<int64_t> ids;
            for (int64_t i = 0; i < n; ++i) ids.push_back(t->Add(1e30, Fire));
            return ids;
        },
        [&](int64_t id) { t->Remove(id); });
}
BENCHMARK(BM_RemoveRandom_Heap)->Arg(1000)->Arg(10000)->Arg(100000)->UseManualTime();

// ---- mixed: per frame 200 adds (0.05 s to 2 s), 100 cancellations of recent
// ids, one pass; about 12,000 tasks live. Both see the same operations.

template <class Add, class Remove, class Pass>
void Mixed(benchmark::State& state, Add add, Remove remove, Pass pass) {
    std::mt19937 rng(7);
    std::uniform_real_distribution<float> delay(0.05f, 2.f);
    std::vector<int64_t> recent(2000, -1);
    size_t cursor = 0;
    auto frame = [&] {
        for (int i = 0; i < 200; ++i) {
            recent[cursor] = add(delay(rng));
            cursor = (cursor + 1) % recent.size();
        }
        for (int i = 0; i < 100; ++i) remove(recent[rng() % recent.size()]);
        pass();
    };
    for (int i = 0; i < 180; ++i) frame();  // reach the steady state
    for (auto _ : state) frame();
    state.SetItemsProcessed(state.iterations());
}

void BM_Mixed_Scheduler(benchmark::State& state) {
    CoroutineHelper* h = FreshScheduler().get();
    Mixed(
        state, [&](float d) { return h->AddDelayTask(d, Fire); }, [&](int64_t id) { h->RemoveDelayTask(id); },
        [] { Platform::Engine::Step(kFrame, 0); });
}
BENCHMARK(BM_Mixed_Scheduler);

void BM_Mixed_Heap(benchmark::State& state) {
    HeapTimers t;
    Mixed(
        state, [&](float d) { return t.Add(d, Fire); }, [&](int64_t id) { t.Remove(id); }, [&] { t.Pass(kFrame); });
}
BENCHMARK(BM_Mixed_Heap);

// ---- steady state: 10,000 frame tasks added and fired every frame

void BM_FrameTasksSteadyState(benchmark::State& state) {
    CoroutineHelper* h = FreshScheduler().get();
    auto frame = [&] {
        for (int64_t i = 0; i < state.range(0); ++i) h->AddFrameTask(FrameType::Update, Fire, 1);
        Platform::Engine::Step(kFrame, 0);
    };
    for (int i = 0; i < 3; ++i) frame();  // storage has grown to its size
    const uint64_t before = g_allocs.load();
    for (auto _ : state) frame();
    state.counters["allocs_per_frame"] =
        benchmark::Counter(static_cast<double>(g_allocs.load() - before) / static_cast<double>(state.iterations()));
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_FrameTasksSteadyState)->Arg(10000);

}  // namespace

BENCHMARK_MAIN();
