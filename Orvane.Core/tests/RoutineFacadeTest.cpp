#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Orvane.Core/runtime/CoroutineHelper.h"
#include "Orvane.Core/utility/Engine.h"
#include "TestSupport.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Routine.h"
#include "platform/engine/Scene.h"

using namespace Platform;
using Orvane::CoroutineHelper;
using Orvane::FrameType;
using Facade = Orvane::Utility::Engine;

namespace {

using PlatformTest::Mark;
using PlatformTest::Trace;

class RoutineFacadeTest : public OrvaneTest::EngineTest {
protected:
    void Frame(float dt = 0.1f) { Platform::Engine::Step(dt, 0); }
    static std::vector<Ref<CoroutineHelper>> Schedulers() {
        return SceneObject::FindObjectsOfType<CoroutineHelper>(true);
    }
    static Ref<CoroutineHelper> TheScheduler() {
        auto all = Schedulers();
        return all.empty() ? nullptr : all.back();
    }
    size_t ExceptionEntries() const {
        size_t n = 0;
        for (auto& e : Entries()) n += e.type == LogType::Exception;
        return n;
    }
};

TEST_F(RoutineFacadeTest, TheFirstCallCreatesOneHiddenKeptScheduler) {
    EXPECT_TRUE(Schedulers().empty());
    Facade::StopAllCoroutines();  // a stop function creates it too
    auto all = Schedulers();
    ASSERT_EQ(all.size(), 1u);
    auto go = all[0]->gameObject();
    EXPECT_EQ(go->GetName(), String("CoroutineHelper"));
    EXPECT_EQ(go->GetHideFlags(), HideFlags::HideInHierarchy);
    EXPECT_EQ(go->scene(), SceneManager::KeepAcrossLoadsScene());
    Facade::AddDelayTask(1.f, nullptr);
    Facade::AddFrameTask(FrameType::Update, nullptr);
    EXPECT_EQ(Schedulers().size(), 1u);
}

TEST_F(RoutineFacadeTest, ASchedulerAddedElsewhereIsNotUsed) {
    auto foreign = SceneObject::Create("Mine")->AddComponent<CoroutineHelper>();
    Facade::AddDelayTask(0.f, Mark("facade"));
    EXPECT_EQ(Schedulers().size(), 2u);
    foreign->SetEnabled(false);
    Frame();
    EXPECT_EQ(trace, (Trace{"facade"}));
}

TEST_F(RoutineFacadeTest, ADestroyedSchedulerIsReplacedAndIdsGoOn) {
    const int64_t first = Facade::AddDelayTask(0.f, Mark("lost"));
    EngineObject::DestroyImmediate(TheScheduler()->gameObject());
    const int64_t second = Facade::AddDelayTask(0.f, Mark("kept"));
    EXPECT_EQ(second, first + 1);
    EXPECT_EQ(Schedulers().size(), 1u);
    Frame();
    EXPECT_EQ(trace, (Trace{"kept"}));
}

TEST_F(RoutineFacadeTest, DefaultsOfTheTaskFunctions) {
    // Frame count 1: the first frame pass.
    Facade::AddFrameTask(FrameType::Update, Mark("frame"));
    Frame();
    EXPECT_EQ(trace, (Trace{"frame"}));
    // Time-out 2^31 s: still tested just below it, dropped when the float sum reaches it.
    int tests = 0;
    Facade::AddConditionTask([&] { return ++tests < 0; }, Mark("never"));
    Frame(2147483520.f);  // the float below 2^31
    EXPECT_EQ(tests, 1);
    Frame(128.f);
    Frame(1.f);
    EXPECT_EQ(tests, 1);
    EXPECT_EQ(trace, (Trace{"frame"}));
}

TEST_F(RoutineFacadeTest, StartCoroutineWithACallback) {
    auto h = Facade::StartCoroutine(Mark("handler"));
    EXPECT_EQ(trace, (Trace{"handler"}));  // inside the call
    EXPECT_FALSE(h.IsDone());
    Frame();
    EXPECT_TRUE(h.IsDone());

    trace.clear();
    auto both = Facade::StartCoroutine(Mark("first"), Mark("then"));
    EXPECT_EQ(trace, (Trace{"first"}));
    Frame();
    // One frame later, in the frame in which the inner routine ends.
    EXPECT_EQ(trace, (Trace{"first", "then"}));
    EXPECT_TRUE(both.IsDone());

    auto nothing = Facade::StartCoroutine(Action());
    EXPECT_FALSE(nothing.IsDone());
    Frame();
    EXPECT_TRUE(nothing.IsDone());
}

TEST_F(RoutineFacadeTest, WaitingForAnotherRoutine) {
    auto delay = Facade::DelayCoroutine(0.25f, Mark("delay"));
    auto after = Facade::StartCoroutine(delay, Mark("after"));
    auto nullWait = Facade::StartCoroutine(RoutineHandle(), Mark("null-handle"));
    Frame();
    EXPECT_EQ(trace, (Trace{"null-handle"}));
    Frame();
    Frame();  // 0.3 s: the delay is over, and the waiter follows in the same frame
    EXPECT_EQ(trace, (Trace{"null-handle", "delay", "after"}));
    EXPECT_TRUE(after.IsDone());

    // An ended routine counts as ended: the wait takes one frame.
    auto late = Facade::StartCoroutine(delay, Mark("late"));
    EXPECT_FALSE(late.IsDone());
    Frame();
    EXPECT_EQ(trace.back(), "late");
}

TEST_F(RoutineFacadeTest, DelayCoroutineCountsScaledTimeAndCanBeStopped) {
    Facade::DelayCoroutine(0.15f, Mark("d"));
    auto stopped = Facade::DelayCoroutine(0.15f, Mark("stopped"));
    Time::SetTimeScale(0.f);
    for (int i = 0; i < 5; ++i) Frame();
    EXPECT_TRUE(trace.empty());
    Facade::StopCoroutine(stopped);
    Time::SetTimeScale(1.f);
    Frame();
    EXPECT_TRUE(trace.empty());
    Frame();
    EXPECT_EQ(trace, (Trace{"d"}));
    for (int i = 0; i < 5; ++i) Frame();
    EXPECT_EQ(trace, (Trace{"d"}));
}

TEST_F(RoutineFacadeTest, PredicateRoutines) {
    bool open = false;
    auto p = [&] { return open; };
    auto silent = Facade::PredicateCoroutine(p, nullptr);
    Facade::PredicateCoroutine(p, Mark("cb"));
    auto nest = Facade::PredicateNestCoroutine(p, Mark("nest"));
    Frame();
    Frame();
    EXPECT_TRUE(trace.empty());
    open = true;
    Frame();
    EXPECT_EQ(trace, (Trace{"cb", "nest"}));
    EXPECT_TRUE(silent.IsDone());
    EXPECT_FALSE(nest.IsDone());  // ends a frame after the predicate held
    Frame();
    EXPECT_TRUE(nest.IsDone());
}

TEST_F(RoutineFacadeTest, ANullPredicateEndsItsRoutineWithAReport) {
    auto h = Facade::PredicateCoroutine(Func<bool()>(), Mark("never"));
    EXPECT_TRUE(h.IsDone());
    EXPECT_EQ(ExceptionEntries(), 1u);
    Frame();
    EXPECT_TRUE(trace.empty());
}

Routine Steps(Trace& trace, std::string name) {
    trace.push_back(name + ".1");
    co_yield WaitFrame();
    trace.push_back(name + ".2");
    co_yield WaitFrame();
    trace.push_back(name + ".3");
}

TEST_F(RoutineFacadeTest, StartedAndQueuedRoutines) {
    Facade::StartCoroutine(Steps(trace, "now"));
    EXPECT_EQ(trace, (Trace{"now.1"}));
    Facade::AddDelayTask(0.f, Mark("delay"));
    Facade::AddCoroutine(Steps(trace, "queued"));
    EXPECT_EQ(trace, (Trace{"now.1"}));
    Frame();
    // Queued routines start at the scheduler's callback, before the task
    // passes; the engine's routine phase comes later in the frame.
    EXPECT_EQ(trace, (Trace{"now.1", "queued.1", "delay", "now.2"}));
    EXPECT_THROW(Facade::StartCoroutine(std::shared_ptr<IEnumerator>()), ArgumentNullException);
}

TEST_F(RoutineFacadeTest, StopFunctions) {
    auto byHandle = Facade::StartCoroutine(Steps(trace, "h"));
    auto enumerator = std::make_shared<Routine>(Steps(trace, "e"));
    Facade::StartCoroutine(std::static_pointer_cast<IEnumerator>(enumerator));
    Facade::StartCoroutine(Steps(trace, "all"));
    Facade::StopCoroutine(byHandle);
    Facade::StopCoroutine(std::static_pointer_cast<IEnumerator>(enumerator));
    Frame();
    EXPECT_EQ(trace, (Trace{"h.1", "e.1", "all.1", "all.2"}));

    trace.clear();
    Facade::AddCoroutine(Steps(trace, "queued"));
    Facade::AddDelayTask(0.f, Mark("task"));
    Facade::StopAllCoroutines();  // stops "all"; the queued routine and the task are untouched
    Frame();
    Frame();
    EXPECT_EQ(trace, (Trace{"queued.1", "task", "queued.2"}));
}

TEST_F(RoutineFacadeTest, StoppingTheOuterRoutineLosesOnlyItsLaterSteps) {
    auto outer = Facade::StartCoroutine(Mark("handler"), Mark("callback"));
    Facade::StopCoroutine(outer);
    Frame();
    Frame();
    EXPECT_EQ(trace, (Trace{"handler"}));
}

TEST_F(RoutineFacadeTest, RoutinesStopWhenTheSchedulerObjectIsMadeInactive) {
    Facade::DelayCoroutine(0.05f, Mark("d"));
    Facade::AddDelayTask(0.05f, Mark("task"));
    auto go = TheScheduler()->gameObject();
    go->SetActive(false);
    Frame();
    go->SetActive(true);
    Frame();
    EXPECT_EQ(trace, (Trace{"task"}));  // tasks wait; routines are gone
}

TEST_F(RoutineFacadeTest, ErrorsInRoutineCallbacksEndOnlyTheirRoutine) {
    // The inner one-frame routine fails in its first step; a failed routine
    // counts as ended, so the outer one calls back a frame later.
    Facade::StartCoroutine([] { throw InvalidOperationException("handler failed"); }, Mark("callback"));
    EXPECT_EQ(ExceptionEntries(), 1u);
    Frame();
    EXPECT_EQ(trace, (Trace{"callback"}));
    // A failing predicate ends its routine: the callback never runs.
    auto h = Facade::PredicateCoroutine([]() -> bool { throw FormatException("bad predicate"); }, Mark("never"));
    Frame();
    Frame();
    EXPECT_TRUE(h.IsDone());
    EXPECT_EQ(ExceptionEntries(), 2u);
    EXPECT_EQ(trace, (Trace{"callback"}));
}

}  // namespace
