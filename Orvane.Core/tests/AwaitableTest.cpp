#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "Orvane.Core/runtime/Awaitable.h"
#include "Orvane.Core/runtime/CoroutineAwaiter.h"
#include "Orvane.Core/runtime/CoroutineAwaiterMonitor.h"
#include "TestSupport.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Routine.h"
#include "platform/engine/Scene.h"
#include "platform/engine/Task.h"

using namespace Platform;
using namespace Orvane::Awaitable;

namespace {

using PlatformTest::Trace;
using YieldAwaiter = CoroutineAwaiter<Yield>;
using RoutineAwaiter = CoroutineAwaiter<std::shared_ptr<IEnumerator>>;

class AwaitableTest : public OrvaneTest::EngineTest {
protected:
    void Frame(float dt = 0.1f) {
        ++frame;
        Platform::Engine::Step(dt, 0);
    }
    std::string At(const std::string& what) const { return what + "@" + std::to_string(frame); }
    int frame = 0;
};

Routine Steps(Trace* trace, std::string name, int waits) {
    trace->push_back(name + ".start");
    for (int i = 0; i < waits; ++i) co_yield WaitFrame();
    trace->push_back(name + ".end");
}

// ---------------------------------------------------------------- the awaiter's routine

TEST_F(AwaitableTest, AnInstructionWaitTakesTwoSteps) {
    struct Case {
        const char* name = nullptr;
        Yield instruction;
        Yield::Kind kind{};
    } cases[] = {
        {"seconds", WaitForSeconds(1.f), Yield::Kind::Seconds},
        {"frame", WaitFrame(), Yield::Kind::NextFrame},
        {"until", WaitUntil([] { return true; }), Yield::Kind::Until},
        // An empty instruction is a one-frame wait that completes, not a wait for ever.
        {"empty", Yield(), Yield::Kind::None},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto a = YieldAwaiter::Create(c.instruction);
        int runs = 0;
        a->OnCompleted([&] { ++runs; });
        auto& e = *a->Coroutine();
        EXPECT_TRUE(e.MoveNext());
        EXPECT_EQ(e.Current().GetKind(), c.kind);
        EXPECT_FALSE(a->IsCompleted());
        EXPECT_EQ(runs, 0);
        EXPECT_FALSE(e.MoveNext());
        EXPECT_TRUE(a->IsCompleted());
        EXPECT_EQ(runs, 1);
        EXPECT_FALSE(e.MoveNext());  // completing again runs nothing
        EXPECT_EQ(runs, 1);
    }
}

TEST_F(AwaitableTest, ARoutineWaitPassesOnEveryNestedWait) {
    auto nested = [](Trace* t) -> Routine {
        t->push_back("n1");
        co_yield WaitForSeconds(2.f);
        t->push_back("n2");
        co_yield WaitFrame();
        t->push_back("n3");
    };
    auto a = RoutineAwaiter::CreateForRoutine(std::make_shared<Routine>(nested(&trace)));
    int runs = 0;
    a->OnCompleted([&] { ++runs; });
    auto& e = *a->Coroutine();
    EXPECT_TRUE(e.MoveNext());
    EXPECT_EQ(e.Current().GetKind(), Yield::Kind::Seconds);
    EXPECT_FLOAT_EQ(e.Current().SecondsValue(), 2.f);
    EXPECT_TRUE(e.MoveNext());
    EXPECT_EQ(e.Current().GetKind(), Yield::Kind::NextFrame);
    EXPECT_FALSE(a->IsCompleted());
    EXPECT_EQ(runs, 0);
    EXPECT_FALSE(e.MoveNext());
    EXPECT_TRUE(a->IsCompleted());
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(trace, (Trace{"n1", "n2", "n3"}));
}

TEST_F(AwaitableTest, AContinuationCanWaitOnTheSameAwaiterAgain) {
    auto a = YieldAwaiter::Create(WaitFrame());
    auto& e = *a->Coroutine();
    int first = 0, second = 0;
    a->OnCompleted([&] {
        ++first;
        e.Reset();  // waiting again: no continuation runs
        a->OnCompleted([&] { ++second; });
    });
    e.MoveNext();
    e.MoveNext();
    EXPECT_EQ(first, 1);
    EXPECT_FALSE(a->IsCompleted());
    EXPECT_EQ(second, 0);
    EXPECT_TRUE(e.MoveNext());  // from the first step again
    EXPECT_FALSE(e.MoveNext());
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 1);
    EXPECT_TRUE(a->IsCompleted());
}

TEST_F(AwaitableTest, TheRoutineEndsOnceNobodyWaits) {
    auto a = RoutineAwaiter::CreateForRoutine(std::make_shared<Routine>(Steps(&trace, "r", 3)));
    auto e = a->Coroutine();
    EXPECT_TRUE(e->MoveNext());
    a.reset();
    EXPECT_FALSE(e->MoveNext());
    EXPECT_EQ(trace, (Trace{"r.start"}));  // the nested routine is not stepped further
}

// ---------------------------------------------------------------- awaiting from tasks

Task<int> WaitsInOrder(AwaitableTest* t, Trace* trace, std::function<std::string(const std::string&)> at) {
    trace->push_back(at("begin"));
    co_await WaitForSeconds(0.25f);
    trace->push_back(at("seconds"));
    co_await WaitFrame();
    trace->push_back(at("frame"));
    co_await Wait(Yield());
    trace->push_back(at("empty"));
    (void)t;
    co_return 7;
}

TEST_F(AwaitableTest, ATaskResumesOnTheMainThreadWhenEachWaitIsOver) {
    auto task = WaitsInOrder(this, &trace, [this](const std::string& s) { return At(s); });
    EXPECT_EQ(trace, (Trace{"begin@0"}));
    EXPECT_FALSE(task.IsCompleted());
    EXPECT_THROW(task.Result(), InvalidOperationException);
    for (int i = 0; i < 6; ++i) Frame();
    EXPECT_EQ(trace, (Trace{"begin@0", "seconds@3", "frame@4", "empty@5"}));
    ASSERT_TRUE(task.IsCompleted());
    EXPECT_EQ(task.Result(), 7);
}

Task<> AwaitsRoutines(Trace* trace) {
    co_await Wait(Steps(trace, "sync", 0));  // ends in its first step: no suspension
    trace->push_back("after-sync");
    co_await Wait(Steps(trace, "two", 2));
    trace->push_back("after-two");
}

TEST_F(AwaitableTest, AwaitingARoutine) {
    auto task = AwaitsRoutines(&trace);
    EXPECT_EQ(trace, (Trace{"sync.start", "sync.end", "after-sync", "two.start"}));
    Frame();
    EXPECT_FALSE(task.IsCompleted());
    Frame();
    EXPECT_EQ(trace.back(), "after-two");
    EXPECT_TRUE(task.IsCompleted());
    EXPECT_THROW(Wait(Routine()), ArgumentNullException);
}

struct Flag {
    bool* set;
    ~Flag() { *set = true; }
};

Task<> StoppableWait(std::shared_ptr<std::shared_ptr<YieldAwaiter>> out, bool* destroyed, Trace* trace) {
    Flag f{destroyed};
    auto w = Wait(WaitForSeconds(0.1f));
    *out = w.Awaiter();
    co_await w;
    trace->push_back("resumed");
}

TEST_F(AwaitableTest, AStoppedWaitNeverResumesAndItsFrameIsFreed) {
    auto holder = std::make_shared<std::shared_ptr<YieldAwaiter>>();
    bool destroyed = false;
    auto task = StoppableWait(holder, &destroyed, &trace);
    ASSERT_TRUE(*holder);
    CoroutineAwaiterMonitor::Instance()->StopAwaitableCoroutine(**holder);
    for (int i = 0; i < 4; ++i) Frame();
    EXPECT_TRUE(trace.empty());
    EXPECT_FALSE(destroyed);
    holder->reset();
    task = Task<>();  // the last owner lets go: the frame goes, and with it the wait
    EXPECT_TRUE(destroyed);
}

TEST_F(AwaitableTest, DroppingAWaitingTaskEndsItsWait) {
    bool destroyed = false;
    {
        auto holder = std::make_shared<std::shared_ptr<YieldAwaiter>>();
        auto task = StoppableWait(holder, &destroyed, &trace);
        holder->reset();
    }
    EXPECT_TRUE(destroyed);
    for (int i = 0; i < 3; ++i) Frame();
    EXPECT_TRUE(trace.empty());
    EXPECT_EQ(Entries().size(), 0u);
}

TEST_F(AwaitableTest, DestroyingTheMonitorStopsItsWaits) {
    auto holder = std::make_shared<std::shared_ptr<YieldAwaiter>>();
    bool destroyed = false;
    auto task = StoppableWait(holder, &destroyed, &trace);
    EngineObject::DestroyImmediate(CoroutineAwaiterMonitor::Instance()->gameObject());
    for (int i = 0; i < 3; ++i) Frame();
    EXPECT_TRUE(trace.empty());
    // A new monitor is made on the next use.
    auto again = StoppableWait(holder, &destroyed, &trace);
    Frame();
    Frame();
    EXPECT_EQ(trace, (Trace{"resumed"}));
}

Task<int> FailsAfterAWait() {
    co_await WaitFrame();
    throw FormatException("late failure");
}

Task<> CatchesIt(Trace* trace, Task<int>* inner) {
    try {
        co_await *inner;
    } catch (const FormatException& e) {
        trace->push_back(e.Message().ToUtf8());
    }
}

TEST_F(AwaitableTest, TaskErrorsAreStoredAndRethrown) {
    auto inner = FailsAfterAWait();
    auto outer = CatchesIt(&trace, &inner);
    // One continuation only.
    auto second = CatchesIt(&trace, &inner);
    EXPECT_TRUE(second.IsFaulted());
    EXPECT_THROW(second.Result(), InvalidOperationException);
    Frame();
    EXPECT_EQ(trace, (Trace{"late failure"}));
    EXPECT_TRUE(inner.IsFaulted());
    EXPECT_THROW(inner.Result(), FormatException);
    EXPECT_TRUE(outer.IsCompleted());
    EXPECT_NO_THROW(outer.Result());
}

// ---------------------------------------------------------------- the monitor

TEST_F(AwaitableTest, TheMonitorIsHiddenKeptAndSingle) {
    auto m = CoroutineAwaiterMonitor::Instance();
    EXPECT_EQ(m->gameObject()->GetName(), String("Orvane.Awaitable.CoroutineAwaiterMonitor"));
    EXPECT_EQ(m->gameObject()->GetHideFlags(), HideFlags::HideInHierarchy);
    EXPECT_EQ(m->gameObject()->scene(), SceneManager::KeepAcrossLoadsScene());
    EXPECT_EQ(CoroutineAwaiterMonitor::Instance(), m);
}

TEST_F(AwaitableTest, PostToMainThreadRunsLaterOnTheMainThreadWithNoState) {
    auto m = CoroutineAwaiterMonitor::Instance();
    const auto mainId = std::this_thread::get_id();
    std::vector<std::string> seen;
    std::thread worker([&] {
        for (int i = 0; i < 3; ++i)
            m->PostToMainThread([&, i](const Value& state) {
                seen.push_back(std::to_string(i) + (state.IsNull() ? ":absent" : ":present") +
                               (std::this_thread::get_id() == mainId ? ":main" : ":other"));
            });
    });
    worker.join();
    EXPECT_TRUE(seen.empty());  // posted, not run
    Frame();
    EXPECT_EQ(seen, (std::vector<std::string>{"0:absent:main", "1:absent:main", "2:absent:main"}));
}

}  // namespace
