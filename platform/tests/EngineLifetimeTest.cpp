#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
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

// Records the destruction-related callbacks under a tag.
class Tracker : public Behaviour {
public:
    std::string tag = "?";
    void Awake() override { g_trace.push_back(tag + ":Awake"); }
    void OnDisable() override { g_trace.push_back(tag + ":OnDisable"); }
    void OnDestroy() override { g_trace.push_back(tag + ":OnDestroy"); }
};

class Plain : public Component {};

class EngineLifetime : public PlatformTest::TraceFixture {
protected:
    static Ref<Tracker> Track(const Ref<SceneObject>& go, const std::string& tag) {
        return go->AddComponent<Tracker>([tag](Tracker& t) { t.tag = tag; });
    }
    int Exceptions() const { return ExceptionCount(); }
};

TEST_F(EngineLifetime, RefToADestroyedObjectIsMissingAndNeverDangles) {
    Ref<SceneObject> go = SceneObject::Create("Doomed");
    Ref<Tracker> comp = Track(go, "t");
    Ref<Transform> tr = go->transform();
    const Ref<SceneObject> alias = go;  // NOLINT(performance-unnecessary-copy-initialization): a 2nd Ref
    ASSERT_TRUE(go);
    ASSERT_TRUE(comp);

    EngineObject::DestroyImmediate(go);

    for (bool missing : {go.IsMissing(), comp.IsMissing(), tr.IsMissing(), IsMissing(alias)}) EXPECT_TRUE(missing);
    EXPECT_FALSE(go);
    EXPECT_TRUE(go == nullptr);
    EXPECT_TRUE(comp == nullptr);
    EXPECT_THROW(go->GetName(), NullReferenceException);
    EXPECT_THROW(comp->enabled(), NullReferenceException);
    EXPECT_THROW(*tr, NullReferenceException);
    EXPECT_EQ(ToText(go), String("null"));
    // Two missing references compare equal; identity survives destruction.
    EXPECT_TRUE(go == Ref<SceneObject>());
    EXPECT_TRUE(go.SameObject(alias));

    // The memory goes at the end of the frame; the references still test missing.
    Engine::Step(0.125f);
    EXPECT_TRUE(go.IsMissing());
    EXPECT_TRUE(comp.IsMissing());
    EXPECT_THROW(tr->position(), NullReferenceException);
}

TEST_F(EngineLifetime, RefsToLiveObjectsCompareByIdentity) {
    Ref<SceneObject> a = SceneObject::Create("a"), b = SceneObject::Create("b");
    EXPECT_TRUE(a == Ref<SceneObject>(a.get()));
    EXPECT_FALSE(a == b);
    EXPECT_FALSE(a == nullptr);
    Ref<EngineObject> base = a;
    EXPECT_EQ(base.As<SceneObject>().get(), a.get());
    EXPECT_TRUE(base.As<Transform>().IsMissing());
    EXPECT_EQ(ToText(a), String("a (") + a->GetType().FullName() + String(")"));
}

TEST_F(EngineLifetime, DestroyIsDeferredToTheEndOfTheFrame) {
    // A component that destroys its target in Update and checks it in LateUpdate.
    struct Destroyer : Behaviour {
        Ref<SceneObject> target;
        bool aliveInLateUpdate = false;
        void Update() override {
            if (target) EngineObject::Destroy(target);
        }
        void LateUpdate() override { aliveInLateUpdate = static_cast<bool>(target); }
    };
    Ref<SceneObject> target = SceneObject::Create("target");
    Track(target, "t");
    Ref<Destroyer> d = SceneObject::Create("d")->AddComponent<Destroyer>();
    d->target = target;
    g_trace.clear();

    Engine::Step(0.125f);
    EXPECT_TRUE(d->aliveInLateUpdate);
    EXPECT_TRUE(target.IsMissing());
    EXPECT_THAT(g_trace, ElementsAre("t:OnDisable", "t:OnDestroy"));
}

TEST_F(EngineLifetime, DestroyWithDelayWaitsForScaledFrameTime) {
    struct Case {
        float delay;
        float timeScale;
        int framesAlive;  // frames after which the object still exists
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    for (const Case& c : {Case{0.f, 1.f, 0}, Case{0.25f, 1.f, 1}, Case{0.5f, 1.f, 3}, Case{0.25f, 0.5f, 3},
                          Case{-1.f, 1.f, 0}, Case{nan, 1.f, 0}}) {
        SCOPED_TRACE(testing::Message() << "delay " << c.delay << " scale " << c.timeScale);
        Engine::Reset();
        Time::SetTimeScale(c.timeScale);
        Ref<SceneObject> go = SceneObject::Create("later");
        EngineObject::Destroy(go, c.delay);
        for (int f = 0; f < c.framesAlive; ++f) {
            Engine::Step(0.125f);
            ASSERT_TRUE(go) << "destroyed early, after frame " << f + 1;
        }
        Engine::Step(0.125f);
        EXPECT_TRUE(go.IsMissing());
    }
}

TEST_F(EngineLifetime, PausedFramesDoNotCountTowardsADelay) {
    Ref<SceneObject> go = SceneObject::Create("later");
    EngineObject::Destroy(go, 0.125f);
    Engine::SetPaused(true);
    for (int i = 0; i < 4; ++i) Engine::Step(0.125f);
    EXPECT_TRUE(go);
    Engine::SetPaused(false);
    Engine::Step(0.125f);
    EXPECT_TRUE(go.IsMissing());
}

TEST_F(EngineLifetime, DestroyingAnObjectDestroysItsComponentsAndChildren) {
    Ref<SceneObject> root = SceneObject::Create("root");
    Ref<SceneObject> child = SceneObject::Create("child");
    Ref<SceneObject> grandchild = SceneObject::Create("grandchild");
    Ref<SceneObject> sibling = SceneObject::Create("sibling");
    child->transform()->SetParent(root->transform());
    grandchild->transform()->SetParent(child->transform());
    sibling->transform()->SetParent(root->transform());
    Ref<Tracker> rootT = Track(root, "root");
    Ref<Plain> plain = child->AddComponent<Plain>();
    Track(child, "child");
    Track(grandchild, "grand");
    Track(sibling, "sib");
    g_trace.clear();

    EngineObject::DestroyImmediate(child);
    EXPECT_TRUE(child.IsMissing());
    EXPECT_TRUE(grandchild.IsMissing());
    EXPECT_TRUE(plain.IsMissing());
    EXPECT_TRUE(root);
    EXPECT_TRUE(rootT);
    EXPECT_EQ(root->transform()->childCount(), 1);
    EXPECT_EQ(root->transform()->GetChild(0), sibling->transform());
    // Each destroyed behaviour is disabled before it is destroyed; parents go first.
    EXPECT_THAT(g_trace, ElementsAre("child:OnDisable", "grand:OnDisable", "child:OnDestroy", "grand:OnDestroy"));

    g_trace.clear();
    EngineObject::Destroy(root);
    Engine::Step(0.125f);
    EXPECT_TRUE(sibling.IsMissing());
    EXPECT_THAT(g_trace, ElementsAre("root:OnDisable", "sib:OnDisable", "root:OnDestroy", "sib:OnDestroy"));
    EXPECT_EQ(SceneManager::GetActiveScene().rootCount(), 0);
}

TEST_F(EngineLifetime, DestroyingOneComponentLeavesTheObject) {
    Ref<SceneObject> go = SceneObject::Create("go");
    Ref<Tracker> a = Track(go, "a");
    Ref<Tracker> b = Track(go, "b");
    g_trace.clear();
    EngineObject::DestroyImmediate(a);
    EXPECT_TRUE(a.IsMissing());
    EXPECT_TRUE(go);
    EXPECT_EQ(go->GetComponent<Tracker>(), b);
    EXPECT_EQ(go->Components().size(), 2u);  // transform and b
    EXPECT_THAT(g_trace, ElementsAre("a:OnDisable", "a:OnDestroy"));
}

TEST_F(EngineLifetime, OnDestroyRunsOnlyForComponentsThatAwoke) {
    Ref<SceneObject> go = SceneObject::Create("sleeper");
    go->SetActive(false);
    Track(go, "never");
    Ref<SceneObject> woke = SceneObject::Create("woke");
    Track(woke, "once");
    woke->SetActive(false);  // disabled, but Awake ran
    EXPECT_THAT(g_trace, ElementsAre("once:Awake", "once:OnDisable"));
    g_trace.clear();

    EngineObject::DestroyImmediate(go);
    EngineObject::DestroyImmediate(woke);
    EXPECT_THAT(g_trace, ElementsAre("once:OnDestroy"));
}

TEST_F(EngineLifetime, DestroyingTwiceCallsBackOnce) {
    Ref<SceneObject> go = SceneObject::Create("go");
    Track(go, "t");
    g_trace.clear();
    EngineObject::Destroy(go);
    EngineObject::Destroy(go);
    EngineObject::Destroy(go->transform()->gameObject());
    Engine::Step(0.125f);
    EngineObject::DestroyImmediate(go);
    EngineObject::Destroy(nullptr);
    EXPECT_THAT(g_trace, ElementsAre("t:OnDisable", "t:OnDestroy"));
    EXPECT_EQ(Exceptions(), 0);
}

TEST_F(EngineLifetime, TransformCannotBeDestroyedAlone) {
    Ref<SceneObject> go = SceneObject::Create("go");
    EXPECT_THROW(EngineObject::DestroyImmediate(go->transform()), InvalidOperationException);
    EXPECT_TRUE(go->transform());

    // Deferred: the refusal is reported at the end of the frame and the object stays.
    EngineObject::Destroy(go->transform());
    Engine::Step(0.125f);
    EXPECT_TRUE(go);
    EXPECT_TRUE(go->transform());
    EXPECT_EQ(Exceptions(), 1);
}

TEST_F(EngineLifetime, DestroyedMemoryStaysValidUntilTheFrameEnds) {
    // Code in a callback may keep using a raw pointer to what it just destroyed.
    struct Killer : Behaviour {
        Ref<Tracker> victim;
        bool sawDestroyed = false;
        void Update() override {
            Tracker* raw = victim.get();
            if (!raw) return;
            EngineObject::DestroyImmediate(raw->gameObject());
            sawDestroyed = raw->IsDestroyed() && raw->gameObject().IsMissing();
        }
    };
    Ref<Killer> k = SceneObject::Create("k")->AddComponent<Killer>();
    k->victim = Track(SceneObject::Create("v"), "v");
    Engine::Step(0.125f);
    EXPECT_TRUE(k->sawDestroyed);
    Engine::Step(0.125f);
    EXPECT_TRUE(k->victim.IsMissing());
}

TEST_F(EngineLifetime, CallbacksMayDestroyOtherObjectsWhileBeingDestroyed) {
    struct Chain : Behaviour {
        Ref<SceneObject> next;
        void OnDestroy() override { EngineObject::DestroyImmediate(next); }
    };
    Ref<SceneObject> a = SceneObject::Create("a"), b = SceneObject::Create("b"), c = SceneObject::Create("c");
    a->AddComponent<Chain>()->next = b;
    b->AddComponent<Chain>()->next = a;  // back to the object already going
    Track(b, "b");
    c->AddComponent<Chain>()->next = nullptr;
    g_trace.clear();
    EngineObject::DestroyImmediate(a);
    EXPECT_TRUE(a.IsMissing());
    EXPECT_TRUE(b.IsMissing());
    EXPECT_TRUE(c);
    EXPECT_THAT(g_trace, ElementsAre("b:OnDisable", "b:OnDestroy"));
    EXPECT_EQ(Exceptions(), 0);
    Engine::Step(0.125f);
}

TEST_F(EngineLifetime, ResetDestroysEverythingWithCallbacks) {
    Ref<SceneObject> go = SceneObject::Create("go");
    Track(go, "t");
    Ref<SceneObject> kept = SceneObject::Create("kept");
    Track(kept, "k");
    EngineObject::DontDestroyOnLoad(kept);
    g_trace.clear();
    Engine::Reset();
    EXPECT_TRUE(go.IsMissing());
    EXPECT_TRUE(kept.IsMissing());
    EXPECT_THAT(g_trace, ::testing::UnorderedElementsAre("t:OnDisable", "t:OnDestroy", "k:OnDisable", "k:OnDestroy"));
    EXPECT_EQ(SceneManager::sceneCount(), 1);
    EXPECT_EQ(SceneManager::GetActiveScene().name(), String("Untitled"));
    EXPECT_EQ(SceneManager::GetActiveScene().rootCount(), 0);
    EXPECT_EQ(Time::frameCount(), 0);
}

TEST_F(EngineLifetime, ObjectsAttachedWhileBeingDestroyedDoNotOutliveTheirParent) {
    // A teardown callback that parents a new object under the dying one.
    struct Spawner : Behaviour {
        Ref<SceneObject>* spawned = nullptr;
        void OnDestroy() override {
            *spawned = SceneObject::Create("spawned");
            (*spawned)->transform()->SetParent(transform());
        }
    };
    Ref<SceneObject> spawned;
    Ref<SceneObject> go = SceneObject::Create("go");
    go->AddComponent<Spawner>()->spawned = &spawned;
    EngineObject::DestroyImmediate(go);
    Engine::Step(0.125f);
    Engine::Step(0.125f);
    // Either it went with its parent or it was left at the root; it must not point at freed memory.
    if (spawned) {
        EXPECT_TRUE(spawned->transform()->parent().IsMissing());
        EXPECT_TRUE(spawned->activeInHierarchy());
        EXPECT_EQ(SceneObject::Find("spawned"), spawned);
    }
}

TEST_F(EngineLifetime, TeardownCallbacksCanStillReachTheirObject) {
    struct Teardown : Behaviour {
        std::vector<std::string>* seen = nullptr;
        void Look(const char* when) { seen->push_back(std::string(when) + (transform() ? " transform" : " none")); }
        void OnDisable() override { Look("OnDisable"); }
        void OnDestroy() override { Look("OnDestroy"); }
    };
    std::vector<std::string> seen;
    for (bool wholeObject : {false, true}) {
        SCOPED_TRACE(wholeObject ? "object" : "component");
        seen.clear();
        sink_->Clear();
        Ref<SceneObject> go = SceneObject::Create("go");
        Ref<Teardown> t = go->AddComponent<Teardown>();
        t->seen = &seen;
        if (wholeObject) EngineObject::DestroyImmediate(go);
        else EngineObject::DestroyImmediate(t);
        EXPECT_THAT(seen, ElementsAre("OnDisable transform", "OnDestroy transform"));
        EXPECT_EQ(Exceptions(), 0);
    }
}

TEST_F(EngineLifetime, AnObjectDestroyedDuringItsOwnAwakeIsMissingAfterwards) {
    struct SelfDestruct : Behaviour {
        void Awake() override { EngineObject::DestroyImmediate(gameObject()); }
        void OnEnable() override { g_trace.push_back("OnEnable"); }
        void OnDestroy() override { g_trace.push_back("OnDestroy"); }
    };
    Ref<SceneObject> go = SceneObject::Create("go");
    Ref<SelfDestruct> s = go->AddComponent<SelfDestruct>();
    EXPECT_TRUE(s.IsMissing());
    EXPECT_TRUE(go.IsMissing());
    EXPECT_THAT(g_trace, ElementsAre("OnDestroy"));
    Engine::Step(0.125f);
}

TEST_F(EngineLifetime, DestroyingAgainFromATeardownCallbackCallsBackOnce) {
    struct Again : Behaviour {
        std::string when;
        bool wholeObject = false;
        void Repeat(const char* now) {
            g_trace.push_back(now);
            if (when != now) return;
            if (wholeObject) EngineObject::DestroyImmediate(gameObject());
            else EngineObject::DestroyImmediate(this);
        }
        void OnDisable() override { Repeat("OnDisable"); }
        void OnDestroy() override { Repeat("OnDestroy"); }
    };
    for (const char* when : {"OnDisable", "OnDestroy"})
        for (bool wholeObject : {false, true}) {
            SCOPED_TRACE(std::string(when) + (wholeObject ? " object" : " component"));
            g_trace.clear();
            Ref<SceneObject> go = SceneObject::Create("go");
            Ref<Again> a = go->AddComponent<Again>([&](Again& x) {
                x.when = when;
                x.wholeObject = wholeObject;
            });
            EngineObject::DestroyImmediate(a);
            EXPECT_THAT(g_trace, ElementsAre("OnDisable", "OnDestroy"));
            EXPECT_TRUE(a.IsMissing());
            g_trace.clear();
            EngineObject::DestroyImmediate(go);
            EXPECT_THAT(g_trace, IsEmpty());
        }
    Engine::Step(0.125f);
}

}  // namespace
