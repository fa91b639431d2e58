#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/engine/Scene.h"
#include "platform/tests/CorePrinters.h"
#include "platform/tests/FrameTrace.h"

namespace {

using namespace Platform;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

using PlatformTest::g_trace;

class Host : public Behaviour {
public:
    void Update() override { g_trace.push_back("Update"); }
    void LateUpdate() override { g_trace.push_back("LateUpdate"); }
};

// Counts its steps; each step yields the same wait. Parameters by value: the
// frame outlives the call.
Routine Counter(int* steps, Yield wait, int limit = 1000) {
    for (int i = 0; i < limit; ++i) {
        ++*steps;
        co_yield wait;
    }
}

Routine Say(std::string text, Yield wait) {
    g_trace.push_back(text + " 1");
    co_yield wait;
    g_trace.push_back(text + " 2");
}

// A hand-written enumerator, stopped by identity.
class Ticks : public IEnumerator {
public:
    int moves = 0;
    bool MoveNext() override {
        ++moves;
        return true;
    }
    const Yield& Current() const override { return y_; }
    void Reset() override { moves = 0; }

private:
    Yield y_ = WaitFrame();
};

class EngineRoutine : public PlatformTest::TraceFixture {
public:
    void SetUp() override {
        TraceFixture::SetUp();
        go_ = SceneObject::Create("host");
        host_ = go_->AddComponent<Host>();
    }
    // Steps frames of 0.125 s; returns the frame numbers (1-based) on which `steps` grew.
    std::vector<int> FramesThatStepped(int* steps, int frames) {
        std::vector<int> out;
        for (int f = 1; f <= frames; ++f) {
            const int before = *steps;
            Engine::Step(0.125f, 0);
            if (*steps != before) out.push_back(f);
        }
        return out;
    }
    int Exceptions() const { return ExceptionCount(); }
    Ref<SceneObject> go_;
    Ref<Host> host_;
};

TEST_F(EngineRoutine, FirstStepRunsInsideStartRoutine) {
    int steps = 0;
    RoutineHandle h = host_->StartRoutine(Counter(&steps, WaitFrame(), 1));
    EXPECT_EQ(steps, 1);
    EXPECT_FALSE(h.IsDone());
    Engine::Step(0.125f);
    EXPECT_TRUE(h.IsDone());
    EXPECT_EQ(steps, 1);

    // A routine that ends within its first step is done at once.
    RoutineHandle quick = host_->StartRoutine([]() -> Routine { co_return; }());
    EXPECT_TRUE(quick.IsDone());
}

TEST_F(EngineRoutine, WaitsResumeOnTheRightFrame) {
    struct Case {
        const char* name;
        Yield wait;
        float timeScale;
        std::vector<int> frames;
    };
    int gate = 0;
    const Case cases[] = {
        {"frame", WaitFrame(), 1.f, {1, 2, 3, 4, 5, 6}},
        {"empty yield", Yield(), 1.f, {1, 2, 3, 4, 5, 6}},
        // The frame the wait began does not count: 0.25 s is two more frames.
        {"0.25 s", WaitForSeconds(0.25f), 1.f, {2, 4, 6}},
        {"0.3 s", WaitForSeconds(0.3f), 1.f, {3, 6}},
        {"0.25 s at half speed", WaitForSeconds(0.25f), 0.5f, {4}},
        {"0.25 s at double speed", WaitForSeconds(0.25f), 2.f, {1, 2, 3, 4, 5, 6}},
        {"0 s", WaitForSeconds(0.f), 1.f, {1, 2, 3, 4, 5, 6}},
        {"frozen time", WaitForSeconds(0.125f), 0.f, {}},
        {"until", WaitUntil([&gate] { return ++gate % 3 == 0; }), 1.f, {3, 6}},
        // Also tested as each wait begins: one test more per wait.
        {"until done", WaitUntilDone([&gate] { return ++gate % 3 == 0; }), 1.f, {2, 4, 6}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Time::SetTimeScale(c.timeScale);
        gate = 0;
        int steps = 0;
        RoutineHandle h = host_->StartRoutine(Counter(&steps, c.wait));
        EXPECT_EQ(FramesThatStepped(&steps, 6), c.frames);
        host_->StopRoutine(h);
    }
}

TEST_F(EngineRoutine, WaitUntilIsTestedOncePerFrame) {
    int tests = 0;
    bool open = false;
    int steps = 0;
    host_->StartRoutine(Counter(&steps, WaitUntil([&] {
        ++tests;
        return open;
    }),
                                2));
    EXPECT_EQ(tests, 0);  // not tested in the frame the wait began
    for (int i = 0; i < 3; ++i) Engine::Step(0.125f, 3);
    EXPECT_EQ(tests, 3);
    EXPECT_EQ(steps, 1);
    open = true;
    Engine::Step(0.125f);
    EXPECT_EQ(steps, 2);
}

TEST_F(EngineRoutine, AWaitForWorkAlreadyDoneGoesOnInTheSameStepAndOneNotYetDoneFromTheNextFrame) {
    bool done = true;
    int steps = 0;
    RoutineHandle h = host_->StartRoutine(Counter(&steps, WaitUntilDone([&done] { return done; }), 3));
    EXPECT_EQ(steps, 3);  // every step inside StartRoutine
    EXPECT_TRUE(h.IsDone());

    done = false;
    steps = 0;
    h = host_->StartRoutine(Counter(&steps, WaitUntilDone([&done] { return done; }), 3));
    EXPECT_EQ(steps, 1);
    Engine::Step(0.125f);
    EXPECT_EQ(steps, 1);
    done = true;
    Engine::Step(0.125f);
    EXPECT_EQ(steps, 3);
    EXPECT_TRUE(h.IsDone());
}

TEST_F(EngineRoutine, AnErrorInAWaitForDoneWorkAsItBeginsEndsTheRoutineAndIsLoggedOnce) {
    int steps = 0;
    RoutineHandle h = host_->StartRoutine(
        Counter(&steps, WaitUntilDone([]() -> bool { throw InvalidOperationException("not known"); })));
    EXPECT_EQ(steps, 1);
    EXPECT_TRUE(h.IsDone());
    Engine::Step(0.125f);
    EXPECT_EQ(steps, 1);
    EXPECT_EQ(Exceptions(), 1);
}

TEST_F(EngineRoutine, PausedTimeDoesNotCountForSeconds) {
    int steps = 0;
    host_->StartRoutine(Counter(&steps, WaitForSeconds(0.125f), 2));
    Engine::SetPaused(true);
    for (int i = 0; i < 3; ++i) Engine::Step(0.125f);
    EXPECT_EQ(steps, 1);
    Engine::SetPaused(false);
    Engine::Step(0.125f);
    EXPECT_EQ(steps, 2);
}

TEST_F(EngineRoutine, WaitForRoutineResumesAfterTheOtherEnds) {
    RoutineHandle inner;
    host_->StartRoutine([](Host* h, RoutineHandle* started) -> Routine {
        g_trace.push_back("outer 1");
        *started = h->StartRoutine(Say("inner", WaitForSeconds(0.25f)));
        co_yield WaitForRoutine(*started);
        g_trace.push_back("outer 2");
    }(host_.get(), &inner));
    EXPECT_THAT(g_trace, ElementsAre("outer 1", "inner 1"));
    g_trace.clear();
    Engine::Step(0.125f);
    EXPECT_THAT(g_trace, ElementsAre("Update", "LateUpdate"));
    g_trace.clear();
    Engine::Step(0.125f);
    Engine::Step(0.125f);
    EXPECT_TRUE(inner.IsDone());
    EXPECT_THAT(g_trace, ::testing::IsSupersetOf({"inner 2", "outer 2"}));
    const auto at = [](const char* what) { return std::find(g_trace.begin(), g_trace.end(), what); };
    EXPECT_LT(at("inner 2"), at("outer 2"));

    // Waiting for a null or finished routine is one frame.
    int steps = 0;
    host_->StartRoutine(Counter(&steps, WaitForRoutine(nullptr), 3));
    host_->StartRoutine(Counter(&steps, WaitForRoutine(inner), 3));
    Engine::Step(0.125f);
    EXPECT_EQ(steps, 4);
}

TEST_F(EngineRoutine, RoutinesRunAfterUpdateInStartOrder) {
    host_->StartRoutine(Say("a", WaitFrame()));
    host_->StartRoutine(Say("b", WaitFrame()));
    Ref<Host> other = SceneObject::Create("other")->AddComponent<Host>();
    other->StartRoutine(Say("c", WaitFrame()));
    host_->StartRoutine(Say("d", WaitFrame()));
    g_trace.clear();
    Engine::Step(0.125f);
    EXPECT_THAT(g_trace, ElementsAre("Update", "Update", "a 2", "b 2", "c 2", "d 2", "LateUpdate", "LateUpdate"));
}

TEST_F(EngineRoutine, StoppingByHandleByEnumeratorAndAll) {
    int byHandle = 0, kept = 0, all1 = 0;
    RoutineHandle h = host_->StartRoutine(Counter(&byHandle, WaitFrame()));
    auto ticks = std::make_shared<Ticks>();
    RoutineHandle th = host_->StartRoutine(ticks);
    host_->StartRoutine(Counter(&kept, WaitFrame()));
    Engine::Step(0.125f);
    EXPECT_EQ(ticks->moves, 2);

    host_->StopRoutine(h);
    host_->StopRoutine(ticks.get());
    EXPECT_TRUE(h.IsDone());
    EXPECT_TRUE(th.IsDone());
    Engine::Step(0.125f);
    EXPECT_EQ(byHandle, 2);
    EXPECT_EQ(ticks->moves, 2);
    EXPECT_EQ(kept, 3);

    // Another component cannot stop this one's routines; null and done are ignored.
    Ref<Host> other = SceneObject::Create("other")->AddComponent<Host>();
    RoutineHandle otherH = other->StartRoutine(Counter(&all1, WaitFrame()));
    host_->StopRoutine(otherH);
    host_->StopRoutine(RoutineHandle());
    host_->StopRoutine(static_cast<const IEnumerator*>(nullptr));
    host_->StopRoutine(h);
    Engine::Step(0.125f);
    EXPECT_EQ(all1, 2);
    EXPECT_EQ(kept, 4);

    host_->StopAllRoutines();
    Engine::Step(0.125f);
    EXPECT_EQ(kept, 4);
    EXPECT_EQ(all1, 3);
}

TEST_F(EngineRoutine, ARoutineCanStopItself) {
    std::vector<int> seen;
    RoutineHandle h;
    h = host_->StartRoutine([](Host* host, RoutineHandle* self, std::vector<int>* out) -> Routine {
        for (int i = 0;; ++i) {
            out->push_back(i);
            if (i == 1) host->StopRoutine(*self);
            co_yield WaitFrame();
        }
    }(host_.get(), &h, &seen));
    for (int i = 0; i < 4; ++i) Engine::Step(0.125f);
    EXPECT_THAT(seen, ElementsAre(0, 1));
    EXPECT_TRUE(h.IsDone());
}

TEST_F(EngineRoutine, RoutinesEndWithTheirComponentOrObjectActivity) {
    struct Case {
        const char* name;
        std::function<void(EngineRoutine&)> act;
        bool stops;
    };
    const Case cases[] = {
        {"component destroyed now", [](EngineRoutine& t) { EngineObject::DestroyImmediate(t.host_); }, true},
        {"component destroyed later", [](EngineRoutine& t) { EngineObject::Destroy(t.host_); }, true},
        {"object destroyed", [](EngineRoutine& t) { EngineObject::DestroyImmediate(t.go_); }, true},
        {"object inactive", [](EngineRoutine& t) { t.go_->SetActive(false); }, true},
        {"parent inactive",
         [](EngineRoutine& t) {
             Ref<SceneObject> parent = SceneObject::Create("parent");
             t.go_->transform()->SetParent(parent->transform());
             parent->SetActive(false);
         },
         true},
        {"component disabled", [](EngineRoutine& t) { t.host_->SetEnabled(false); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Engine::Reset();
        go_ = SceneObject::Create("host");
        host_ = go_->AddComponent<Host>();
        int steps = 0;
        RoutineHandle h = host_->StartRoutine(Counter(&steps, WaitFrame()));
        Engine::Step(0.125f);
        ASSERT_EQ(steps, 2);
        c.act(*this);
        Engine::Step(0.125f);
        Engine::Step(0.125f);
        if (c.stops) {
            EXPECT_LE(steps, 3);  // a deferred destroy lets the current frame finish
            EXPECT_TRUE(h.IsDone());
        } else {
            EXPECT_EQ(steps, 4);
            EXPECT_FALSE(h.IsDone());
        }
        // Reactivating does not bring a stopped routine back.
        if (go_ && !go_->activeSelf()) {
            go_->SetActive(true);
            Engine::Step(0.125f);
            EXPECT_EQ(steps, 2);
        }
    }
}

TEST_F(EngineRoutine, StartingIsRefusedForNullRoutinesAndInactiveObjects) {
    EXPECT_THROW(host_->StartRoutine(Routine()), ArgumentNullException);
    EXPECT_THROW(host_->StartRoutine(std::shared_ptr<IEnumerator>()), ArgumentNullException);
    go_->SetActive(false);
    int steps = 0;
    EXPECT_THROW(host_->StartRoutine(Counter(&steps, WaitFrame())), InvalidOperationException);
    EXPECT_EQ(steps, 0);
    EXPECT_THROW(WaitUntil(nullptr), ArgumentNullException);
}

TEST_F(EngineRoutine, AnErrorInAStepIsLoggedAndEndsOnlyThatRoutine) {
    int other = 0;
    host_->StartRoutine(Counter(&other, WaitFrame()));
    int failedSteps = 0;
    RoutineHandle bad = host_->StartRoutine([](int* n) -> Routine {
        ++*n;
        co_yield WaitFrame();
        ++*n;
        throw FormatException("step failed");
        co_yield WaitFrame();
        ++*n;
    }(&failedSteps));
    RoutineHandle badFirst = host_->StartRoutine([]() -> Routine {
        throw FormatException("first step failed");
        co_return;
    }());
    EXPECT_TRUE(badFirst.IsDone());
    EXPECT_EQ(Exceptions(), 1);
    for (int i = 0; i < 3; ++i) Engine::Step(0.125f);
    EXPECT_EQ(failedSteps, 2);
    EXPECT_TRUE(bad.IsDone());
    EXPECT_EQ(other, 4);
    auto entries = sink_->Entries();
    ASSERT_EQ(Exceptions(), 2);
    EXPECT_TRUE(entries.back().message.Contains("step failed"));
    EXPECT_EQ(entries.back().context.get(), static_cast<EngineObject*>(host_.get()));
}

TEST_F(EngineRoutine, ARoutineStartedDuringTheRoutinePassWaitsForTheNextFrame) {
    int inner = 0;
    host_->StartRoutine([](Host* h, int* n) -> Routine {
        co_yield WaitFrame();
        g_trace.push_back("starting inner");
        h->StartRoutine(Counter(n, WaitFrame()));
    }(host_.get(), &inner));
    g_trace.clear();
    Engine::Step(0.125f);
    EXPECT_EQ(inner, 1);  // only its first step, inside StartRoutine
    Engine::Step(0.125f);
    EXPECT_EQ(inner, 2);
}

TEST_F(EngineRoutine, ARoutineMayDestroyItsOwnObject) {
    int after = 0;
    RoutineHandle h = host_->StartRoutine([](Ref<SceneObject> go, int* n) -> Routine {
        co_yield WaitFrame();
        EngineObject::DestroyImmediate(go);
        ++*n;  // the step finishes; the routine then ends
        co_yield WaitFrame();
        ++*n;
    }(go_, &after));
    for (int i = 0; i < 3; ++i) Engine::Step(0.125f);
    EXPECT_EQ(after, 1);
    EXPECT_TRUE(h.IsDone());
    EXPECT_TRUE(go_.IsMissing());
}

}  // namespace
