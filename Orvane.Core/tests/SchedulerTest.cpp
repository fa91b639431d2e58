#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "Orvane.Core/runtime/CoroutineHelper.h"
#include "TestSupport.h"
#include "platform/core/Random.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Routine.h"
#include "platform/engine/Scene.h"

using namespace Platform;
using Orvane::CoroutineHelper;
using Orvane::FrameType;

namespace {

using PlatformTest::Mark;
using PlatformTest::Trace;

class SchedulerTest : public OrvaneTest::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        go = SceneObject::Create("Scheduler");
        helper = go->AddComponent<CoroutineHelper>();
    }
    // Runs frames until `name` appears; the 1-based frame number, or 0 if it never does.
    int FrameOf(const std::string& name, int maxFrames, float dt = 0.1f) {
        for (int f = 1; f <= maxFrames; ++f) {
            Engine::Step(dt, 0);
            for (auto& t : trace)
                if (t == name) return f;
        }
        return 0;
    }
    std::vector<std::string> Errors() const {
        std::vector<std::string> out;
        for (auto& e : Entries())
            if (e.type == LogType::Error) out.push_back(e.message.ToUtf8());
        return out;
    }
    size_t ExceptionEntries() const {
        size_t n = 0;
        for (auto& e : Entries()) n += e.type == LogType::Exception;
        return n;
    }

    Ref<SceneObject> go;
    Ref<CoroutineHelper> helper;
};

TEST_F(SchedulerTest, IdsAreSharedByEveryKindAndEveryScheduler) {
    const int64_t a = helper->AddDelayTask(1.f, nullptr);
    const int64_t b = helper->AddFrameTask(FrameType::Update, nullptr);
    const int64_t c = helper->AddConditionTask(nullptr, nullptr, 1.f);
    auto other = SceneObject::Create("Other")->AddComponent<CoroutineHelper>();
    const int64_t d = other->AddFrameTask(static_cast<FrameType>(7), nullptr);
    EXPECT_GE(a, 0);
    EXPECT_EQ(b, a + 1);
    EXPECT_EQ(c, a + 2);
    EXPECT_EQ(d, a + 3);
}

TEST_F(SchedulerTest, OnlyOnePerObject) {
    EXPECT_THROW(go->AddComponent<CoroutineHelper>(), InvalidOperationException);
}

TEST_F(SchedulerTest, FrameTasksFireAtTheirCountOfPasses) {
    struct Case {
        int64_t count;
        int frame;
    } cases[] = {{0, 1}, {1, 1}, {-5, 1}, {2, 2}, {3, 3}};
    for (const auto& c : cases) helper->AddFrameTask(FrameType::Update, Mark(std::to_string(c.count)), c.count);
    Trace expected;
    for (int f = 1; f <= 4; ++f) {
        Engine::Step(0.1f, 0);
        for (const auto& c : cases)
            if (c.frame == f) expected.push_back(std::to_string(c.count));
        EXPECT_EQ(trace, expected) << "frame " << f;
    }
}

TEST_F(SchedulerTest, FixedTasksCountFixedStepsOnly) {
    helper->AddFrameTask(FrameType::FixedUpdate, Mark("fixed"), 3);
    Engine::Step(0.1f, 0);
    Engine::Step(0.1f, 2);
    EXPECT_TRUE(trace.empty());
    Engine::Step(0.1f, 1);
    EXPECT_EQ(trace, (Trace{"fixed"}));
    // Two in one frame: each step is a pass.
    helper->AddFrameTask(FrameType::FixedUpdate, Mark("a"), 1);
    helper->AddFrameTask(FrameType::FixedUpdate, Mark("b"), 2);
    Engine::Step(0.1f, 2);
    EXPECT_EQ(trace, (Trace{"fixed", "a", "b"}));
}

TEST_F(SchedulerTest, AHugeFrameCountNeverFires) {
    Engine::Step(0.1f, 1);  // both pass counters are past 0 now
    helper->AddFrameTask(FrameType::Update, Mark("u"), std::numeric_limits<int64_t>::max());
    helper->AddFrameTask(FrameType::FixedUpdate, Mark("f"), std::numeric_limits<int64_t>::max() - 1);
    for (int i = 0; i < 5; ++i) Engine::Step(0.1f, 3);
    EXPECT_TRUE(trace.empty());
}

TEST_F(SchedulerTest, AFrameTaskOfAnUnknownKindNeverRuns) {
    const int64_t id = helper->AddFrameTask(static_cast<FrameType>(2), Mark("x"), 1);
    Engine::Step(0.1f, 2);
    helper->RemoveFrameTask(id);
    Engine::Step(0.1f, 2);
    EXPECT_TRUE(trace.empty());
}

TEST_F(SchedulerTest, DelayTasksCountScaledFrameTime) {
    struct Case {
        float delay;
        float timeScale;
        int frame;  // 0: never within the frames run
    } cases[] = {
        {0.f, 1.f, 1},  {-2.f, 1.f, 1}, {0.f, 0.f, 1},   {0.1f, 1.f, 1},          {0.25f, 1.f, 3},
        {1.f, 1.f, 10}, {0.1f, 0.f, 0}, {1.f, 0.5f, 20}, {std::nanf(""), 1.f, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "delay " << c.delay << " scale " << c.timeScale);
        // A fresh scheduler per case: tasks that never fire stay queued.
        EngineObject::DestroyImmediate(go);
        go = SceneObject::Create("Scheduler");
        helper = go->AddComponent<CoroutineHelper>();
        trace.clear();
        Time::SetTimeScale(c.timeScale);
        // A delay of 1 in steps of 0.1f: the float sum reaches 1 at the tenth frame.
        helper->AddDelayTask(c.delay, Mark("d"));
        EXPECT_EQ(FrameOf("d", 25, 0.1f), c.frame);
        for (int i = 0; i < 3; ++i) Engine::Step(0.1f, 0);
        EXPECT_EQ(trace.size(), c.frame ? 1u : 0u);  // once at most
    }
}

TEST_F(SchedulerTest, ConditionTasks) {
    Time::SetTimeScale(1.f);
    int tests = 0;
    bool flag = false;
    auto counting = [&] {
        ++tests;
        return flag;
    };
    // Time-out 0: dropped at the first pass without a call.
    helper->AddConditionTask(counting, Mark("t0"), 0.f);
    Engine::Step(0.1f, 0);
    EXPECT_EQ(tests, 0);
    // Tested each frame; runs when it holds.
    helper->AddConditionTask(counting, Mark("met"), 10.f);
    Engine::Step(0.1f, 0);
    Engine::Step(0.1f, 0);
    EXPECT_EQ(tests, 2);
    flag = true;
    Engine::Step(0.1f, 0);
    EXPECT_EQ(tests, 3);
    // A null condition is met at once.
    helper->AddConditionTask(nullptr, Mark("null"), 10.f);
    Engine::Step(0.1f, 0);
    EXPECT_EQ(trace, (Trace{"met", "null"}));
    // At the pass where the time-out is reached the condition is not asked.
    tests = 0;
    helper->AddConditionTask(counting, Mark("late"), 0.1f);
    Engine::Step(0.1f, 0);
    EXPECT_EQ(tests, 0);
    EXPECT_EQ(trace, (Trace{"met", "null"}));
    // A NaN time-out never times out; a paused game keeps testing.
    flag = false;
    Time::SetTimeScale(0.f);
    helper->AddConditionTask(counting, Mark("nan"), std::nanf(""));
    helper->AddConditionTask(counting, Mark("paused"), 0.5f);
    for (int i = 0; i < 10; ++i) Engine::Step(0.1f, 0);
    EXPECT_EQ(tests, 20);
    flag = true;
    Engine::Step(0.1f, 0);
    EXPECT_EQ(trace, (Trace{"met", "null", "nan", "paused"}));
}

TEST_F(SchedulerTest, FailingCallbacksAreLoggedAndTheirTasksRemoved) {
    int runs = 0;
    helper->AddDelayTask(0.f, [&] {
        ++runs;
        throw InvalidOperationException("boom");
    });
    helper->AddDelayTask(0.f, Mark("after"));
    helper->AddConditionTask([]() -> bool { throw FormatException("bad test"); }, Mark("cond-action"), 5.f);
    helper->AddFrameTask(FrameType::Update, [] { throw 42; });
    helper->AddFrameTask(FrameType::Update, Mark("frame-after"));
    Engine::Step(0.1f, 0);
    Engine::Step(0.1f, 0);
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(trace, (Trace{"after", "cond-action", "frame-after"}));
    auto errors = Errors();
    ASSERT_EQ(errors.size(), 3u);
    EXPECT_NE(errors[0].find("System.InvalidOperationException: boom"), std::string::npos) << errors[0];
    EXPECT_NE(errors[0].find("[ERROR]"), std::string::npos) << errors[0];
    EXPECT_NE(errors[1].find("System.FormatException: bad test"), std::string::npos) << errors[1];
    EXPECT_EQ(ExceptionEntries(), 0u);  // nothing reached the engine

    // With logging switched off the error is still contained.
    Orvane::Utility::Debug::SetDisableDebugLog(true);
    helper->AddDelayTask(0.f, [] { throw InvalidOperationException("quiet"); });
    helper->AddDelayTask(0.f, Mark("quiet-after"));
    Engine::Step(0.1f, 0);
    EXPECT_EQ(Errors().size(), 3u);
    EXPECT_EQ(trace.back(), "quiet-after");
}

TEST_F(SchedulerTest, RemovalsDuringAPassSkipOnlyTheRemovedTasks) {
    std::vector<int64_t> ids(5);
    ids[0] = helper->AddDelayTask(0.f, [&] {
        trace.push_back("0");
        helper->RemoveDelayTask(ids[2]);  // later, not visited yet: skipped
        helper->RemoveDelayTask(ids[0]);  // itself: no effect
    });
    ids[1] = helper->AddDelayTask(0.f, [&] {
        trace.push_back("1");
        helper->RemoveDelayTask(ids[0]);  // fired earlier in this pass: no effect
        helper->RemoveDelayTask(ids[1]);
    });
    ids[2] = helper->AddDelayTask(0.f, Mark("2"));
    ids[3] = helper->AddDelayTask(0.f, Mark("3"));
    ids[4] = helper->AddDelayTask(5.f, Mark("4"));
    Engine::Step(0.1f, 0);
    Engine::Step(0.1f, 0);
    EXPECT_EQ(trace, (Trace{"0", "1", "3"}));
    helper->RemoveDelayTask(ids[4]);
    helper->RemoveDelayTask(ids[4]);
    for (int i = 0; i < 60; ++i) Engine::Step(0.1f, 0);
    EXPECT_EQ(trace, (Trace{"0", "1", "3"}));
}

TEST_F(SchedulerTest, RemovalsOfEachKindDuringTheirPasses) {
    int64_t c2 = -1, f2 = -1;
    helper->AddConditionTask(
        [&] {
            helper->RemoveConditionTask(c2);
            return true;
        },
        Mark("c1"), 5.f);
    c2 = helper->AddConditionTask(nullptr, Mark("c2"), 5.f);
    helper->AddConditionTask(nullptr, Mark("c3"), 5.f);
    helper->AddFrameTask(FrameType::Update, [&] {
        trace.push_back("f1");
        helper->RemoveFrameTask(f2);
    });
    f2 = helper->AddFrameTask(FrameType::Update, Mark("f2"));
    helper->AddFrameTask(FrameType::Update, Mark("f3"));
    Engine::Step(0.1f, 0);
    Engine::Step(0.1f, 0);
    EXPECT_EQ(trace, (Trace{"c1", "c3", "f1", "f3"}));
}

TEST_F(SchedulerTest, RemoversKnowOnlyTheirOwnKind) {
    const int64_t d = helper->AddDelayTask(0.15f, Mark("d"));
    const int64_t c = helper->AddConditionTask(nullptr, Mark("c"), 5.f);
    const int64_t f = helper->AddFrameTask(FrameType::FixedUpdate, Mark("f"), 1);
    helper->RemoveFrameTask(d);
    helper->RemoveFrameTask(c);
    helper->RemoveDelayTask(c);
    helper->RemoveDelayTask(f);
    helper->RemoveConditionTask(d);
    helper->RemoveConditionTask(f);
    helper->RemoveDelayTask(123456789);
    Engine::Step(0.1f, 1);
    Engine::Step(0.1f, 0);
    EXPECT_EQ(trace, (Trace{"f", "c", "d"}));
}

TEST_F(SchedulerTest, ACallbackThatRemovesItsOwnTaskKeepsItsState) {
    // Were the callable freed when its task goes, reading the capture would be
    // a use after free (the sanitizer stops the test).
    auto text = std::make_shared<std::string>(200, 'x');
    int64_t self = -1;
    self = helper->AddDelayTask(0.f, [this, text, &self] {
        helper->RemoveDelayTask(self);
        for (int i = 0; i < 50; ++i) helper->AddDelayTask(9.f, nullptr);  // moves the task storage
        trace.push_back(*text);
    });
    int64_t frameSelf = -1;
    frameSelf = helper->AddFrameTask(FrameType::Update, [this, text, &frameSelf] {
        helper->RemoveFrameTask(frameSelf);
        for (int i = 0; i < 50; ++i) helper->AddFrameTask(FrameType::Update, nullptr, 99);
        trace.push_back(*text);
    });
    int64_t condSelf = -1;
    condSelf = helper->AddConditionTask(
        [this, text, &condSelf] {
            helper->RemoveConditionTask(condSelf);
            for (int i = 0; i < 50; ++i) helper->AddConditionTask(nullptr, nullptr, 0.f);
            return text->size() == 200;
        },
        Mark("cond"), 5.f);
    text.reset();
    Engine::Step(0.1f, 0);
    ASSERT_EQ(trace.size(), 3u);
    EXPECT_EQ(trace[0].size(), 200u);
    EXPECT_EQ(trace[1], "cond");  // its turn had come: the action runs
    EXPECT_EQ(trace[2].size(), 200u);
}

TEST_F(SchedulerTest, TasksAddedByCallbacks) {
    // Of the same kind: first visited at the next pass.
    helper->AddDelayTask(0.f, [this] {
        trace.push_back("d1");
        helper->AddDelayTask(0.f, Mark("d2"));
        // A per-frame task added before this frame's frame pass runs in it.
        helper->AddFrameTask(FrameType::Update, Mark("f-same-frame"));
    });
    helper->AddFrameTask(FrameType::Update, [this] {
        trace.push_back("f1");
        helper->AddFrameTask(FrameType::Update, Mark("f2"), 1);
    });
    Engine::Step(0.1f, 0);
    EXPECT_EQ(trace, (Trace{"d1", "f1", "f-same-frame"}));
    Engine::Step(0.1f, 0);
    EXPECT_EQ(trace, (Trace{"d1", "f1", "f-same-frame", "d2", "f2"}));
}

Routine Step(Trace& trace, std::string name, CoroutineHelper* helper, bool queueAnother) {
    trace.push_back(name);
    if (queueAnother) {
        helper->AddRoutine(Step(trace, name + "+", helper, false));
    }
    co_yield WaitFrame();
    trace.push_back(name + ".2");
}

TEST_F(SchedulerTest, OrderWithinAFrame) {
    helper->AddFrameTask(FrameType::Update, Mark("frame"));
    helper->AddConditionTask(nullptr, Mark("condition"), 1.f);
    helper->AddDelayTask(0.f, Mark("delay"));
    helper->AddRoutine(Step(trace, "r1", helper.get(), true));
    helper->AddRoutine(Step(trace, "r2", helper.get(), false));
    EXPECT_TRUE(trace.empty());  // queued, not started
    Engine::Step(0.1f, 0);
    EXPECT_EQ(trace, (Trace{"r1", "r2", "r1+", "delay", "condition", "frame"}));
}

TEST_F(SchedulerTest, ANullQueuedRoutineEndsThatFramesWork) {
    helper->AddDelayTask(0.f, Mark("delay"));
    helper->AddRoutine(std::shared_ptr<IEnumerator>());
    helper->AddRoutine(Step(trace, "r", helper.get(), false));
    Engine::Step(0.1f, 0);
    EXPECT_TRUE(trace.empty());
    EXPECT_EQ(ExceptionEntries(), 1u);
    Engine::Step(0.1f, 0);
    EXPECT_EQ(trace, (Trace{"r", "delay"}));
}

TEST_F(SchedulerTest, PassesRunOnlyWhileTheComponentIsDelivered) {
    helper->AddDelayTask(0.f, Mark("d"));
    helper->AddFrameTask(FrameType::FixedUpdate, Mark("f"));
    helper->SetEnabled(false);
    Engine::Step(0.1f, 1);
    go->SetActive(false);
    helper->SetEnabled(true);
    Engine::Step(0.1f, 1);
    EXPECT_TRUE(trace.empty());
    go->SetActive(true);
    Engine::Step(0.1f, 1);
    EXPECT_EQ(trace, (Trace{"f", "d"}));

    // Destroying the object drops what is queued, without a call.
    helper->AddDelayTask(0.f, Mark("dropped"));
    EngineObject::DestroyImmediate(go);
    Engine::Step(0.1f, 1);
    EXPECT_EQ(trace, (Trace{"f", "d"}));
}

TEST_F(SchedulerTest, ManyTasksKeepTheirOrderThroughRemovals) {
    // Removals outside a pass compact the storage; order and lookups must survive it.
    std::vector<int64_t> ids;
    ids.reserve(200);
    for (int i = 0; i < 200; ++i) ids.push_back(helper->AddDelayTask(0.f, Mark(std::to_string(i))));
    Trace expected;
    for (int i = 0; i < 200; ++i) {
        if (i % 3 != 0) helper->RemoveDelayTask(ids[i]);
        else expected.push_back(std::to_string(i));
    }
    Engine::Step(0.1f, 0);
    EXPECT_EQ(trace, expected);
}

TEST_F(SchedulerTest, RemovalsFindTheirTaskHoweverSpreadTheIdsAre) {
    // Long gaps in one kind's ids (many ids going to other kinds or other
    // schedulers) change how removers look tasks up, never what they find,
    // including removals made before the gaps appeared.
    auto other = SceneObject::Create("Other")->AddComponent<CoroutineHelper>();
    std::vector<int64_t> ids;
    Trace expected;
    for (int round = 0; round < 4; ++round) {
        for (int i = 0; i < 30; ++i) {
            const size_t n = ids.size();
            ids.push_back(helper->AddDelayTask(0.f, Mark(std::to_string(n))));
            if (n % 4 == 1) {
                helper->RemoveDelayTask(ids[n]);
                helper->RemoveDelayTask(ids[n]);
            } else {
                expected.push_back(std::to_string(n));
            }
        }
        for (int i = 0; i < 6000 * round; ++i) other->AddFrameTask(FrameType::Update, nullptr, 1);
    }
    for (size_t i = 1; i < ids.size(); i += 4) helper->RemoveDelayTask(ids[i]);  // already gone
    helper->RemoveDelayTask(ids.back() + 1);                                     // an id of the other scheduler
    helper->RemoveDelayTask(-1);
    helper->RemoveDelayTask(ids[2]);
    expected.erase(std::find(expected.begin(), expected.end(), "2"));
    Engine::Step(0.1f, 0);
    EXPECT_EQ(trace, expected);
}

TEST_F(SchedulerTest, ManyRemovalsWhilePassesDoNotRun) {
    // A disabled scheduler gets no passes, so removals have to clean up after
    // themselves; what is left must still run in order once it is enabled.
    helper->SetEnabled(false);
    std::vector<int64_t> ids;
    ids.reserve(3000);
    for (int i = 0; i < 3000; ++i) ids.push_back(helper->AddDelayTask(0.f, Mark(std::to_string(i))));
    Engine::Step(0.1f, 0);
    Engine::Step(0.1f, 0);
    Trace expected;
    for (int i = 0; i < 3000; ++i) {
        if (i % 10 == 3) expected.push_back(std::to_string(i));
        else helper->RemoveDelayTask(ids[i]);
    }
    for (int i = 0; i < 3000; i += 10) helper->RemoveDelayTask(ids[i]);  // already gone
    ids.push_back(helper->AddDelayTask(0.f, Mark("new")));
    expected.push_back("new");
    helper->SetEnabled(true);
    Engine::Step(0.1f, 0);
    EXPECT_EQ(trace, expected);
}

// Against a plain model of the rules: every task adds the frame time to its own
// float sum at each pass that began after it was added, and fires at the first
// pass where that sum reaches its delay; the due tasks of a pass fire in order
// of adding, and a removed task never fires. Frame times, delays (repeats,
// zero, negative, NaN) and removals are drawn at random.
TEST_F(SchedulerTest, DelayTasksFireAsEachOneCountingItsOwnTimeWould) {
    struct Model {
        int64_t id;
        float delay, time = 0.f;
        bool live = true;
        std::string name;
    };
    std::vector<Model> model;
    Platform::Random r(17);
    const float steps[] = {0.1f, 1.f / 60.f, 0.033f, 0.f, 0.25f};
    const float delays[] = {0.f, -1.f, 0.1f, 0.2f, 0.3f, 0.5f, 1.f, std::nanf("")};
    for (int frame = 0; frame < 120; ++frame) {
        const int adds = r.Next(12);
        for (int k = 0; k < adds; ++k) {
            const float delay = r.Next(4) == 0 ? delays[r.Next(8)] : static_cast<float>(r.NextDouble() * 1.5);
            const std::string name = std::to_string(model.size());
            model.push_back({helper->AddDelayTask(delay, Mark(name)), delay, 0.f, true, name});
        }
        for (int k = r.Next(4); k > 0 && !model.empty(); --k) {
            Model& m = model[static_cast<size_t>(r.Next(static_cast<int32_t>(model.size())))];
            helper->RemoveDelayTask(m.id);
            m.live = false;
        }
        const float dt = steps[r.Next(5)];
        Trace expected;
        for (Model& m : model) {
            if (!m.live) continue;
            m.time += dt;
            if (m.time >= m.delay) {
                m.live = false;
                expected.push_back(m.name);
            }
        }
        trace.clear();
        Engine::Step(dt, 0);
        ASSERT_EQ(trace, expected) << "frame " << frame;
    }
}

}  // namespace
