#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <limits>
#include <string>
#include <thread>
#include <vector>

#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/engine/Scene.h"
#include "platform/tests/CorePrinters.h"
#include "platform/tests/FrameTrace.h"

namespace {

using namespace Platform;
using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::IsEmpty;

using PlatformTest::g_trace;

class Recorder : public Behaviour {
public:
    std::string tag = "?";
    bool fixedSawFixedTime = true;
    void Note(const std::string& what) { g_trace.push_back(tag + ":" + what); }
    void Awake() override { Note("Awake"); }
    void OnEnable() override { Note("OnEnable"); }
    void Start() override { Note("Start"); }
    void FixedUpdate() override {
        Note("FixedUpdate");
        fixedSawFixedTime &= Time::inFixedTimeStep() && Time::deltaTime() == Time::fixedDeltaTime();
    }
    void Update() override { Note("Update"); }
    void LateUpdate() override { Note("LateUpdate"); }
    void OnGUI() override { Note("OnGUI"); }
    void OnDisable() override { Note("OnDisable"); }
    void OnDestroy() override { Note("OnDestroy"); }
    void OnPing(String arg) { Note("Ping " + arg.ToUtf8()); }
    const MessageTable* Messages() const override {
        static const MessageTable t = MessageTable::Of<Recorder>({{"Ping", &Recorder::OnPing}});
        return &t;
    }
};

Routine TwoSteps(Recorder* r) {
    r->Note("routine 1");
    co_yield WaitFrame();
    r->Note("routine 2");
}

class EngineFrameOrder : public PlatformTest::TraceFixture {
protected:
    static Ref<Recorder> Make(const char* name) {
        std::string tag = name;
        return SceneObject::Create(name)->AddComponent<Recorder>([tag](Recorder& r) { r.tag = tag; });
    }
    std::vector<LogEntry> Exceptions() const { return EntriesOf(LogType::Exception); }
};

TEST_F(EngineFrameOrder, OneFrameRunsEveryPhaseInOrder) {
    Ref<Recorder> a = Make("A");
    Ref<Recorder> b = Make("B");
    SceneManager::RegisterScene("Extra", [] {
        g_trace.push_back("build Extra");
        Make("C");
    });
    SceneManager::sceneLoaded() += [](Scene s, LoadSceneMode) { g_trace.push_back("loaded " + s.name().ToUtf8()); };
    a->StartRoutine(TwoSteps(a.get()));
    g_trace.clear();

    // Queued before the frame, in this order.
    SceneManager::LoadScene("Extra", LoadSceneMode::Additive);
    MainThread::Post([] { g_trace.push_back("post"); });
    Engine::SendMessage("A", "Ping", "hi");
    EngineObject::Destroy(b->gameObject());
    EXPECT_THAT(g_trace, IsEmpty());

    Engine::Step(0.125f, 2);
    EXPECT_THAT(g_trace, ElementsAreArray<std::string>({
                             "post",          "A:Ping hi",                                       // posts and messages
                             "build Extra",   "C:Awake",       "C:OnEnable",    "loaded Extra",  // scene loads
                             "A:Start",       "B:Start",       "C:Start",        // Start, creation order
                             "A:FixedUpdate", "B:FixedUpdate", "C:FixedUpdate",  // fixed step 1
                             "A:FixedUpdate", "B:FixedUpdate", "C:FixedUpdate",  // fixed step 2
                             "A:Update",      "B:Update",      "C:Update",       //
                             "A:routine 2",                                      // routines
                             "A:LateUpdate",  "B:LateUpdate",  "C:LateUpdate",   //
                             "A:OnGUI",       "B:OnGUI",       "C:OnGUI",        //
                             "B:OnDisable",   "B:OnDestroy",                     // end-of-frame destroys
                         }));
    EXPECT_TRUE(a->fixedSawFixedTime);
    EXPECT_FALSE(Time::inFixedTimeStep());

    g_trace.clear();
    Engine::Step(0.125f, 0);
    EXPECT_THAT(g_trace, ElementsAre("A:Update", "C:Update", "A:LateUpdate", "C:LateUpdate", "A:OnGUI", "C:OnGUI"));
}

TEST_F(EngineFrameOrder, ExplicitFixedStepCountIsExact) {
    Ref<Recorder> r = Make("R");
    for (int steps : {0, 1, 4}) {
        g_trace.clear();
        Engine::Step(1.f, steps);  // a long frame: the accumulator plays no part
        EXPECT_EQ(std::count(g_trace.begin(), g_trace.end(), "R:FixedUpdate"), steps) << steps;
    }
    EXPECT_THROW(Engine::Step(0.125f, -1), ArgumentOutOfRangeException);
}

TEST_F(EngineFrameOrder, AccumulatedFixedStepsFollowScaledTime) {
    struct Case {
        float fixedDelta;
        float timeScale;
        bool paused;
        std::vector<int> stepsPerFrame;  // with frames of 0.125 s
    };
    const Case cases[] = {
        {0.25f, 1.f, false, {0, 1, 0, 1}},   {0.0625f, 1.f, false, {2, 2, 2}}, {0.25f, 2.f, false, {1, 1, 1}},
        {0.125f, 0.5f, false, {0, 1, 0, 1}}, {0.125f, 1.f, true, {0, 0}},      {0.125f, 0.f, false, {0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "fixed " << c.fixedDelta << " scale " << c.timeScale << " paused "
                                        << c.paused);
        Engine::Reset();
        Time::SetFixedDeltaTime(c.fixedDelta);
        Time::SetTimeScale(c.timeScale);
        Engine::SetPaused(c.paused);
        Make("R");
        std::vector<int> seen;
        for (size_t f = 0; f < c.stepsPerFrame.size(); ++f) {
            g_trace.clear();
            Engine::Step(0.125f);
            seen.push_back(static_cast<int>(std::count(g_trace.begin(), g_trace.end(), "R:FixedUpdate")));
        }
        EXPECT_EQ(seen, c.stepsPerFrame);
    }
}

TEST_F(EngineFrameOrder, ALongFrameIsCappedForFixedSteps) {
    Time::SetFixedDeltaTime(0.125f);
    Make("R");
    Engine::Step(10.f);
    EXPECT_LE(std::count(g_trace.begin(), g_trace.end(), "R:FixedUpdate"), 3);
}

TEST_F(EngineFrameOrder, StartRunsOnceAndDisabledComponentsSkipFrameCallbacks) {
    Ref<Recorder> r = Make("R");
    r->SetEnabled(false);
    g_trace.clear();
    Engine::Step(0.125f, 1);
    EXPECT_THAT(g_trace, IsEmpty());
    r->SetEnabled(true);
    Engine::Step(0.125f, 0);
    Engine::Step(0.125f, 0);
    EXPECT_THAT(g_trace, ElementsAre("R:OnEnable", "R:Start", "R:Update", "R:LateUpdate", "R:OnGUI", "R:Update",
                                     "R:LateUpdate", "R:OnGUI"));
    g_trace.clear();
    r->gameObject()->SetActive(false);
    Engine::Step(0.125f, 1);
    EXPECT_THAT(g_trace, ElementsAre("R:OnDisable"));
}

TEST_F(EngineFrameOrder, ComponentsAddedDuringAPassStartNextFrame) {
    // Adds a recorder from inside one callback kind, once.
    struct Spawner : Behaviour {
        std::string when;
        bool done = false;
        void Spawn(const char* now) {
            if (done || when != now) return;
            done = true;
            gameObject()->AddComponent<Recorder>([](Recorder& r) { r.tag = "new"; });
        }
        void Start() override { Spawn("Start"); }
        void FixedUpdate() override { Spawn("FixedUpdate"); }
        void Update() override { Spawn("Update"); }
        void LateUpdate() override { Spawn("LateUpdate"); }
    };
    for (const char* when : {"Start", "FixedUpdate", "Update", "LateUpdate"}) {
        SCOPED_TRACE(when);
        Engine::Reset();
        Ref<SceneObject> go = SceneObject::Create("host");
        go->AddComponent<Spawner>([when](Spawner& s) { s.when = when; });
        g_trace.clear();
        Engine::Step(0.125f, 1);
        EXPECT_THAT(g_trace, ElementsAre("new:Awake", "new:OnEnable"));
        g_trace.clear();
        Engine::Step(0.125f, 1);
        EXPECT_THAT(g_trace, ElementsAre("new:Start", "new:FixedUpdate", "new:Update", "new:LateUpdate", "new:OnGUI"));
    }
}

TEST_F(EngineFrameOrder, ACallbackErrorIsLoggedAndTheNextCallbackRuns) {
    struct Thrower : Behaviour {
        void Boom(const char* where) { throw InvalidOperationException(String("boom in ") + String(where)); }
        void Start() override { Boom("Start"); }
        void FixedUpdate() override { Boom("FixedUpdate"); }
        void Update() override { Boom("Update"); }
        void LateUpdate() override { Boom("LateUpdate"); }
        void OnGUI() override { Boom("OnGUI"); }
        void OnDisable() override { Boom("OnDisable"); }
        void OnDestroy() override { Boom("OnDestroy"); }
    };
    Ref<Thrower> t = SceneObject::Create("T")->AddComponent<Thrower>();
    Ref<Recorder> r = Make("R");
    g_trace.clear();

    ASSERT_NO_THROW(Engine::Step(0.125f, 1));
    EXPECT_THAT(g_trace, ElementsAre("R:Start", "R:FixedUpdate", "R:Update", "R:LateUpdate", "R:OnGUI"));
    auto errors = Exceptions();
    ASSERT_EQ(errors.size(), 5u);
    for (const char* where : {"Start", "FixedUpdate", "Update", "LateUpdate", "OnGUI"}) {
        const bool found = std::any_of(errors.begin(), errors.end(), [&](const LogEntry& e) {
            return e.message.Contains(String("boom in ") + String(where));
        });
        EXPECT_TRUE(found) << where;
    }
    for (const auto& e : errors) EXPECT_EQ(e.context.get(), static_cast<EngineObject*>(t.get()));

    // Start is not retried; destruction callbacks that fail do not stop destruction.
    sink_->Clear();
    Engine::Step(0.125f, 0);
    EXPECT_EQ(Exceptions().size(), 3u);
    sink_->Clear();
    EngineObject::DestroyImmediate(t->gameObject());
    EXPECT_TRUE(t.IsMissing());
    EXPECT_EQ(Exceptions().size(), 2u);
}

TEST_F(EngineFrameOrder, ErrorsOfAnyKindFromAnyCallbackAreContained) {
    // Each case makes one callback throw something that is not a std::exception;
    // the frame must go on and a later callback of the same kind must still run.
    struct Case {
        const char* name;
        std::function<void(Recorder&)> arrange;
        const char* after;  // what must still run this frame
    };
    struct Bad : Behaviour {
        void Update() override { throw 42; }
    };
    const Case cases[] = {
        {"update", [](Recorder&) { SceneObject::Create("bad")->AddComponent<Bad>(); }, "late:Update"},
        {"post",
         [](Recorder&) {
             MainThread::Post([] { throw 42; });
             MainThread::Post([] { g_trace.push_back("second post"); });
         },
         "second post"},
        {"routine step",
         [](Recorder& r) {
             r.StartRoutine([]() -> Routine {
                 co_yield WaitFrame();
                 throw 42;
             }());
         },
         "late:LateUpdate"},
        {"wait predicate",
         [](Recorder& r) { r.StartRoutine([]() -> Routine { co_yield WaitUntil([]() -> bool { throw 42; }); }()); },
         "late:LateUpdate"},
        {"scene builder",
         [](Recorder&) {
             SceneManager::RegisterScene("Bad", [] { throw 42; });
             SceneManager::LoadScene("Bad", LoadSceneMode::Additive);
         },
         "late:Start"},
        {"message receiver",
         [](Recorder&) {
             struct BadReceiver : Behaviour {
                 void OnPing(String) { throw 42; }
                 const MessageTable* Messages() const override {
                     static const MessageTable t = MessageTable::Of<BadReceiver>({{"Ping", &BadReceiver::OnPing}});
                     return &t;
                 }
             };
             Ref<SceneObject> target = SceneObject::Create("target");
             target->AddComponent<BadReceiver>();
             target->AddComponent<Recorder>([](Recorder& r) { r.tag = "second"; });
             Engine::SendMessage("target", "Ping", "x");
         },
         "second:Ping x"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Engine::Reset();
        sink_->Clear();
        Ref<Recorder> first = Make("first");
        c.arrange(*first);
        Make("late");
        g_trace.clear();
        ASSERT_NO_THROW(Engine::Step(0.125f, 0));
        EXPECT_THAT(g_trace, ::testing::Contains(c.after));
        EXPECT_EQ(Exceptions().size(), 1u);
    }
}

TEST_F(EngineFrameOrder, TimeFollowsScalePauseAndFrames) {
    struct Case {
        float timeScale;
        bool paused;
        float expectedDelta;
    };
    for (const Case& c : {Case{1.f, false, 0.125f}, Case{2.f, false, 0.25f}, Case{0.5f, false, 0.0625f},
                          Case{0.f, false, 0.f}, Case{1.f, true, 0.f}, Case{2.f, true, 0.f}}) {
        SCOPED_TRACE(testing::Message() << "scale " << c.timeScale << " paused " << c.paused);
        Engine::Reset();
        Time::SetTimeScale(c.timeScale);
        Engine::SetPaused(c.paused);
        EXPECT_EQ(Engine::IsPaused(), c.paused);
        for (int i = 0; i < 8; ++i) Engine::Step(0.125f);
        EXPECT_EQ(Time::frameCount(), 8);
        EXPECT_EQ(Time::deltaTime(), c.expectedDelta);
        EXPECT_EQ(Time::unscaledDeltaTime(), 0.125f);
        EXPECT_EQ(Time::time(), 8 * c.expectedDelta);  // exact: binary fractions
        EXPECT_EQ(Time::unscaledTime(), 1.f);
    }
}

TEST_F(EngineFrameOrder, TimeSettingsRejectBadValues) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    EXPECT_THROW(Time::SetTimeScale(-0.5f), ArgumentOutOfRangeException);
    EXPECT_THROW(Time::SetTimeScale(nan), ArgumentOutOfRangeException);
    EXPECT_THROW(Time::SetFixedDeltaTime(0.f), ArgumentOutOfRangeException);
    EXPECT_THROW(Time::SetFixedDeltaTime(nan), ArgumentOutOfRangeException);
    EXPECT_THROW(Engine::Step(-0.125f), ArgumentOutOfRangeException);
    EXPECT_THROW(Engine::Step(nan), ArgumentOutOfRangeException);
    EXPECT_EQ(Time::timeScale(), 1.f);
    EXPECT_EQ(Time::fixedDeltaTime(), 0.02f);
    EXPECT_EQ(Time::frameCount(), 0);
}

TEST_F(EngineFrameOrder, StepRefusesOtherThreads) {
    bool refused = false;
    std::thread([&] {
        try {
            Engine::Step(0.125f);
        } catch (const InvalidOperationException&) {
            refused = true;
        }
    }).join();
    EXPECT_TRUE(refused);
    EXPECT_EQ(Time::frameCount(), 0);
}

}  // namespace
