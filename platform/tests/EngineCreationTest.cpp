#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/Reflection.h"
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

class Probe : public Behaviour {
public:
    std::string tag = "?";
    // What the component could see of itself during Awake.
    bool foundSelfOnObject = false;
    bool foundSelfInScene = false;
    void Awake() override {
        g_trace.push_back(tag + ":Awake");
        foundSelfOnObject = gameObject()->GetComponent<Probe>().get() == this;
        foundSelfInScene = SceneObject::FindObjectOfType<Probe>().get() == this;
    }
    void OnEnable() override { g_trace.push_back(tag + ":OnEnable"); }
    void Start() override { g_trace.push_back(tag + ":Start"); }
    void OnDisable() override { g_trace.push_back(tag + ":OnDisable"); }
};

class DerivedProbe : public Probe {};

class Single : public Behaviour {
public:
    bool OnePerObject() const override { return true; }
};

class AbstractPart : public Behaviour {
public:
    virtual int Kind() const = 0;
};

class NotAComponent : public Object {};

class Base : public Behaviour {};
class Derived : public Base {};

// Named types for the reflection-based lookups; registered once per process.
void RegisterTypes() {
    static const bool done = [] {
        CodeUnit& u = TypeRegistry::LoadUnit("EngineCreationTests");
        TypeRegistry::Register<Base>(u, "EngineCreationTests", "Base").Base<Behaviour>();
        TypeRegistry::Register<Derived>(u, "EngineCreationTests", "Derived").Base<Base>();
        TypeRegistry::Register<AbstractPart>(u, "EngineCreationTests", "AbstractPart").Base<Behaviour>();
        TypeRegistry::Register<NotAComponent>(u, "EngineCreationTests", "NotAComponent").Base<Object>();
        return true;
    }();
    (void)done;
}

class EngineCreation : public PlatformTest::TraceFixture {
protected:
    void SetUp() override {
        TraceFixture::SetUp();
        RegisterTypes();
    }
    static Ref<Probe> AddProbe(const Ref<SceneObject>& go, const std::string& tag) {
        return go->AddComponent<Probe>([tag](Probe& p) { p.tag = tag; });
    }
};

TEST_F(EngineCreation, AwakeRunsInsideAddComponentOnAnActiveObject) {
    Ref<SceneObject> go = SceneObject::Create("go");
    Ref<Probe> p = AddProbe(go, "p");
    // The initialiser ran first: Awake already saw the tag.
    EXPECT_THAT(g_trace, ElementsAre("p:Awake", "p:OnEnable"));
    EXPECT_TRUE(p->foundSelfOnObject);
    EXPECT_TRUE(p->foundSelfInScene);
    EXPECT_TRUE(p->isActiveAndEnabled());
    EXPECT_EQ(p->gameObject(), go);
    EXPECT_EQ(p->GetName(), String("go"));
}

TEST_F(EngineCreation, AwakeWaitsForTheFirstActivation) {
    struct Case {
        const char* name;
        bool selfInactive;  // else the parent is inactive
    };
    for (const Case& c : {Case{"inactive self", true}, Case{"inactive parent", false}}) {
        SCOPED_TRACE(c.name);
        Engine::Reset();
        g_trace.clear();
        Ref<SceneObject> parent = SceneObject::Create("parent");
        Ref<SceneObject> go = SceneObject::Create("go");
        go->transform()->SetParent(parent->transform());
        Ref<SceneObject> switched = c.selfInactive ? go : parent;
        switched->SetActive(false);

        Ref<Probe> p = AddProbe(go, "p");
        EXPECT_THAT(g_trace, IsEmpty());
        Engine::Step(0.125f);
        EXPECT_THAT(g_trace, IsEmpty());

        switched->SetActive(true);
        EXPECT_THAT(g_trace, ElementsAre("p:Awake", "p:OnEnable"));
        EXPECT_TRUE(p->foundSelfInScene);
        g_trace.clear();
        switched->SetActive(false);
        switched->SetActive(true);
        EXPECT_THAT(g_trace, ElementsAre("p:OnDisable", "p:OnEnable"));  // Awake once only
    }
}

TEST_F(EngineCreation, DisabledComponentAwakesButIsNotEnabled) {
    Ref<SceneObject> go = SceneObject::Create("go");
    go->SetActive(false);
    Ref<Probe> p = AddProbe(go, "p");
    p->SetEnabled(false);
    go->SetActive(true);
    EXPECT_THAT(g_trace, ElementsAre("p:Awake"));
    Engine::Step(0.125f);
    p->SetEnabled(true);
    Engine::Step(0.125f);
    EXPECT_THAT(g_trace, ElementsAre("p:Awake", "p:OnEnable", "p:Start"));
}

TEST_F(EngineCreation, InitialiserErrorReachesTheCallerAndAddsNothing) {
    Ref<SceneObject> go = SceneObject::Create("go");
    EXPECT_THROW(go->AddComponent<Probe>([](Probe&) { throw FormatException("bad"); }), FormatException);
    EXPECT_THAT(g_trace, IsEmpty());
    EXPECT_EQ(go->Components().size(), 1u);
    EXPECT_TRUE(go->GetComponent<Probe>().IsMissing());
}

TEST_F(EngineCreation, OnePerObjectComponentsRefuseASecondAdd) {
    Ref<SceneObject> go = SceneObject::Create("go");
    EXPECT_THROW(go->AddComponent<Transform>(), InvalidOperationException);
    Ref<Single> first = go->AddComponent<Single>();
    EXPECT_THROW(go->AddComponent<Single>(), InvalidOperationException);
    EXPECT_EQ(go->GetComponents<Single>().size(), 1u);
    EXPECT_EQ(go->GetComponent<Single>(), first);
    EXPECT_EQ(go->Components().size(), 2u);
    // Once the first is gone, another may be added; other objects are independent.
    EngineObject::DestroyImmediate(first);
    EXPECT_NO_THROW(go->AddComponent<Single>());
    EXPECT_NO_THROW(SceneObject::Create("other")->AddComponent<Single>());
    // Ordinary components may be added many times.
    AddProbe(go, "a");
    AddProbe(go, "b");
    EXPECT_EQ(go->GetComponents<Probe>().size(), 2u);
}

TEST_F(EngineCreation, AddComponentByTypeRefusesWhatIsNotAConcreteComponent) {
    Ref<SceneObject> go = SceneObject::Create("go");
    const Type* refused[] = {&TypeOf<AbstractPart>(), &TypeOf<NotAComponent>(), &TypeOf<int32_t>(), &TypeOf<String>()};
    for (const Type* t : refused) {
        SCOPED_TRACE(t->FullName().ToUtf8());
        EXPECT_THROW(go->AddComponent(*t), ArgumentException);
    }
    EXPECT_EQ(go->Components().size(), 1u);
    EXPECT_THROW(go->AddComponent(TypeOf<Transform>()), InvalidOperationException);

    Ref<Component> added = go->AddComponent(TypeOf<Derived>());
    ASSERT_TRUE(added);
    EXPECT_TRUE(added.As<Derived>());
    EXPECT_EQ(go->GetComponent(TypeOf<Base>()), added);
    EXPECT_EQ(go->GetComponent<Base>().get(), added.get());
}

TEST_F(EngineCreation, GetComponentMatchesDerivedTypesInAttachOrder) {
    Ref<SceneObject> go = SceneObject::Create("go");
    Ref<DerivedProbe> d = go->AddComponent<DerivedProbe>();
    Ref<Probe> p = AddProbe(go, "p");
    EXPECT_EQ(go->GetComponent<Probe>().get(), d.get());
    EXPECT_EQ(go->GetComponent<DerivedProbe>(), d);
    EXPECT_EQ(go->GetComponent<Behaviour>().get(), d.get());
    EXPECT_EQ(go->GetComponent<Transform>(), go->transform());
    EXPECT_EQ(go->GetComponents<Probe>().size(), 2u);
    EXPECT_EQ(p->GetComponent<DerivedProbe>(), d);
    EXPECT_TRUE(go->GetComponent<Single>().IsMissing());
}

TEST_F(EngineCreation, FindObjectOfTypeFollowsCreationOrderAndActivity) {
    Ref<SceneObject> hidden = SceneObject::Create("hidden");
    Ref<Probe> onHidden = AddProbe(hidden, "hidden");
    hidden->SetActive(false);
    Ref<SceneObject> a = SceneObject::Create("a");
    Ref<DerivedProbe> derived = a->AddComponent<DerivedProbe>();
    derived->SetEnabled(false);  // disabled components on active objects still count
    Ref<SceneObject> b = SceneObject::Create("b");
    Ref<Probe> plain = AddProbe(b, "b");

    EXPECT_EQ(SceneObject::FindObjectOfType<Probe>().get(), derived.get());
    EXPECT_EQ(SceneObject::FindObjectOfType<DerivedProbe>(), derived);
    EXPECT_EQ(SceneObject::FindObjectsOfType<Probe>().size(), 2u);
    EXPECT_EQ(SceneObject::FindObjectsOfType<Probe>(true).size(), 3u);
    EXPECT_EQ(SceneObject::FindObjectsOfType<Probe>(true).front().get(), onHidden.get());

    a->SetActive(false);
    EXPECT_EQ(SceneObject::FindObjectOfType<Probe>(), plain);
    EXPECT_TRUE(SceneObject::FindObjectOfType<DerivedProbe>().IsMissing());
    EngineObject::DestroyImmediate(b);
    EXPECT_TRUE(SceneObject::FindObjectOfType<Probe>().IsMissing());
    hidden->SetActive(true);
    EXPECT_EQ(SceneObject::FindObjectOfType<Probe>(), onHidden);
}

TEST_F(EngineCreation, FindObjectOfTypeIncludesTheKeptScene) {
    Ref<SceneObject> kept = SceneObject::Create("kept");
    Ref<Probe> p = AddProbe(kept, "k");
    EngineObject::DontDestroyOnLoad(kept);
    EXPECT_EQ(kept->scene(), SceneManager::KeepAcrossLoadsScene());
    EXPECT_EQ(SceneObject::FindObjectOfType<Probe>(), p);
    EXPECT_EQ(SceneObject::Find("kept"), kept);
}

TEST_F(EngineCreation, FindObjectOfTypeByTypeObjectMatchesSubclasses) {
    Ref<SceneObject> a = SceneObject::Create("a");
    Ref<Base> base = a->AddComponent<Base>();
    Ref<Derived> derived = SceneObject::Create("b")->AddComponent<Derived>();
    EXPECT_EQ(SceneObject::FindObjectOfType(TypeOf<Derived>()).get(), derived.get());
    EXPECT_EQ(SceneObject::FindObjectOfType(TypeOf<Base>()).get(), base.get());
    a->SetActive(false);
    EXPECT_EQ(SceneObject::FindObjectOfType(TypeOf<Base>()).get(), derived.get());
}

TEST_F(EngineCreation, FindByNameAndPathSeesActiveObjectsOnly) {
    auto make = [](const char* name, const Ref<SceneObject>& parent) {
        Ref<SceneObject> go = SceneObject::Create(name);
        if (parent) go->transform()->SetParent(parent->transform());
        return go;
    };
    Ref<SceneObject> ui = make("UI", nullptr);
    Ref<SceneObject> panel = make("Panel", ui);
    Ref<SceneObject> button = make("Button", panel);
    Ref<SceneObject> off = make("Off", ui);
    Ref<SceneObject> under = make("Under", off);
    off->SetActive(false);
    Ref<SceneObject> otherUi = make("UI", nullptr);
    Ref<SceneObject> otherButton = make("Button", otherUi);

    struct Case {
        const char* query = nullptr;
        Ref<SceneObject> expected;
    };
    const Case cases[] = {
        {"UI", ui},
        {"Button", button},  // depth first from the first root
        {"UI/Panel/Button", button},
        {"/UI/Panel", panel},
        {"UI/Button", otherButton},  // the second root of that name
        {"Off", nullptr},
        {"Under", nullptr},
        {"UI/Off/Under", nullptr},
        {"Panel/Button", nullptr},  // paths start at a root
        {"Nope", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.query);
        EXPECT_EQ(SceneObject::Find(c.query), c.expected);
    }
    EXPECT_THROW(SceneObject::Find(String()), ArgumentNullException);
    panel->SetActive(false);
    EXPECT_EQ(SceneObject::Find("Button"), otherButton);
}

}  // namespace
