/*
 * Checks how one shared instance of a class is obtained, for plain objects and for engine
 * components. The plain case compares addresses and a stored value. The component cases use
 * fixture classes registered with the type registry before the tests run, then call Instance()
 * against scenes that hold no component, an active one, an inactive one or a destroyed one. Static
 * counters in one fixture tell the two outcomes apart: a created instance is initialized, a found
 * one is not.
 */
#include <gtest/gtest.h>

#include "Orvane.Core/runtime/Singleton.h"
#include "TestSupport.h"
#include "platform/engine/Engine.h"

using namespace Platform;
using Orvane::MonoSingleton;
using Orvane::Singleton;

namespace {

class Plain : public Singleton<Plain> {
public:
    Plain() = default;
    int value = 0;
};

TEST(PlainSingleton, InstanceIsMadeOnceAndADirectlyMadeObjectIsNotIt) {
    Plain& a = Plain::Instance();
    // Differs from the default 0, so the last check would fail if a later call returned a fresh
    // object.
    a.value = 7;
    Plain direct;
    EXPECT_EQ(&Plain::Instance(), &a);
    EXPECT_NE(&Plain::Instance(), &direct);
    EXPECT_EQ(Plain::Instance().value, 7);
}

}  // namespace

// Named singletons, registered so their full names are the platform's.
namespace SingletonFixtures {

class Counted : public MonoSingleton<Counted> {
public:
    static inline int initializes = 0;
    static inline int awakes = 0;
    static inline std::string nameInAwake;

protected:
    void Awake() override {
        ++awakes;
        // Read here because Awake runs while the component is being added: it proves the object
        // already had its name by then.
        nameInAwake = GetName().ToUtf8();
    }
    void OnInitialize() override {
        ++initializes;
        // The base version moves the object to the scene kept across loads; without this call the
        // scene-load test would lose its created instance.
        MonoSingleton<Counted>::OnInitialize();
    }
};

class Renaming : public MonoSingleton<Renaming> {
protected:
    void Awake() override { SetName("Renamed"); }
};

class Unnamespaced : public MonoSingleton<Unnamespaced> {};

class Base : public MonoSingleton<Base> {};
class Derived : public Base {};

// The initializer runs during static initialization, so the names and base links exist before a
// test asks for an instance.
const bool registered = [] {
    CodeUnit& unit = TypeRegistry::LoadUnit("Orvane.Core.Tests");
    TypeRegistry::Register<Counted>(unit, "Orvane", "Counted").Base<Behaviour>();
    TypeRegistry::Register<Renaming>(unit, "Orvane", "Renaming").Base<Behaviour>();
    // The registered name differs from the C++ class name and has no namespace, so the expected
    // object name is "HotUpdateLike", with no leading dot.
    TypeRegistry::Register<Unnamespaced>(unit, "", "HotUpdateLike").Base<Behaviour>();
    TypeRegistry::Register<Base>(unit, "Orvane", "Base").Base<Behaviour>();
    TypeRegistry::Register<Derived>(unit, "Orvane", "Derived").Base<Base>();
    return true;
}();

}  // namespace SingletonFixtures

namespace {

using namespace SingletonFixtures;

class MonoSingletonTest : public OrvaneTest::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // Statics outlive each test, and the tests expect exact counts, so they start again from
        // zero here.
        Counted::initializes = Counted::awakes = 0;
        Counted::nameInAwake.clear();
    }
};

TEST_F(MonoSingletonTest, CreatesNamedObjectAddsComponentThenInitializes) {
    auto c = Counted::Instance();
    ASSERT_TRUE(c);
    EXPECT_EQ(c->GetName(), String("Orvane.Counted"));
    EXPECT_EQ(Counted::nameInAwake, "Orvane.Counted") << "creation runs inside the add";
    EXPECT_EQ(Counted::awakes, 1);
    EXPECT_EQ(Counted::initializes, 1);
    EXPECT_EQ(Counted::Instance().get(), c.get());
    EXPECT_EQ(Counted::initializes, 1);
    EXPECT_EQ(c->gameObject()->scene(), SceneManager::KeepAcrossLoadsScene()) << "default OnInitialize keeps it";
}

TEST_F(MonoSingletonTest, UsesAnActiveComponentFoundInTheSceneWithoutInitializing) {
    auto go = SceneObject::Create("placed");
    auto placed = go->AddComponent<Counted>();
    EXPECT_EQ(Counted::Instance().get(), placed.get());
    EXPECT_EQ(Counted::initializes, 0);
    EXPECT_EQ(go->GetName(), String("placed"));
}

TEST_F(MonoSingletonTest, IgnoresAnInactiveComponent) {
    auto go = SceneObject::Create("inactive");
    go->SetActive(false);
    auto placed = go->AddComponent<Counted>();
    auto inst = Counted::Instance();
    EXPECT_NE(inst.get(), nullptr);
    EXPECT_FALSE(inst.SameObject(placed));
    // One initialization shows that a new instance was created and the inactive one passed over.
    EXPECT_EQ(Counted::initializes, 1);
}

TEST_F(MonoSingletonTest, AfterTheStoredComponentIsDestroyedANewOneIsMade) {
    auto first = Counted::Instance();
    EngineObject::DestroyImmediate(first->gameObject());
    EXPECT_FALSE(first);
    auto second = Counted::Instance();
    ASSERT_TRUE(second);
    EXPECT_FALSE(second.SameObject(first));
    // One for each creation: 1 for the first instance, 2 after its replacement.
    EXPECT_EQ(Counted::initializes, 2);
}

TEST_F(MonoSingletonTest, ACreatedSingletonSurvivesASceneLoadAndAFoundOneDoesNot) {
    SceneManager::RegisterScene("Next", [] {});
    auto kept = Counted::Instance();
    auto go = SceneObject::Create("placed");
    // Found rather than created, so OnInitialize doesn't run and the object stays in the scene
    // that the load replaces.
    auto placed = go->AddComponent<Renaming>();
    EXPECT_EQ(Renaming::Instance().get(), placed.get());
    SceneManager::LoadScene("Next");
    Engine::Step(0.125f);
    EXPECT_TRUE(kept);
    EXPECT_FALSE(placed);
    EXPECT_EQ(Counted::Instance().get(), kept.get());
}

TEST_F(MonoSingletonTest, NamesFollowTheRegisteredFullNameAndTheCreationCallback) {
    EXPECT_EQ(Unnamespaced::Instance()->GetName(), String("HotUpdateLike"));
    // Awake runs after the object gets its registered name, so the name set there is the one that
    // stays.
    EXPECT_EQ(Renaming::Instance()->GetName(), String("Renamed"));
}

TEST_F(MonoSingletonTest, FindsADerivedComponent) {
    auto go = SceneObject::Create("d");
    auto d = go->AddComponent<Derived>();
    EXPECT_EQ(Base::Instance().get(), d.get());
}

}  // namespace
