#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Orvane.Core/runtime/DebugWindow.h"
#include "Orvane.Core/runtime/Module.h"
#include "Orvane.Core/runtime/OrvaneDriver.h"
#include "Orvane.Core/runtime/OrvaneLauncher.h"
#include "Orvane.Core/utility/Assembly.h"
#include "Orvane.Core/utility/Debug.h"
#include "TestSupport.h"
#include "platform/core/Errors.h"
#include "platform/core/ReflectionMembers.h"

// Module units, loaded by the tests that need them (a unit stays loaded for the
// rest of the process, as game units do).
namespace LauncherModules {

std::vector<std::string> calls;
bool failRefresh = false;
bool duplicateKeys = false;

template <class Self>
struct Logged : Orvane::Module<Self> {
    void OnInitialization() override {
        calls.push_back(Name() + " init");
        driven = static_cast<Self*>(this);
    }
    void OnRefresh() override { calls.push_back(Name() + " refresh"); }
    void OnTermination() override { calls.push_back(Name() + " term"); }
    static std::string Name() { return Platform::TypeOf<Self>().Name().ToUtf8(); }
    static inline Self* driven = nullptr;  // the object the launcher initialised
};

struct ModA : Logged<ModA> {
    void OnRefresh() override {
        Logged<ModA>::OnRefresh();
        if (failRefresh) throw Platform::FormatException("refresh");
    }
};
struct ModB : Logged<ModB> {};
struct AbstractMod : Orvane::Module<AbstractMod> {
    virtual void Nothing() = 0;
};
struct ModC : Logged<ModC> {};
struct DupA : Logged<DupA> {};
// Derives from a concrete module: with the switch on it reports DupA's key, as
// an inherited ModuleType does.
struct DupB : DupA {
    const Platform::Type* ModuleType() const override {
        return duplicateKeys ? DupA::ModuleType() : &Platform::TypeOf<DupB>();
    }
    void OnInitialization() override { calls.push_back("DupB init"); }
    void OnRefresh() override { calls.push_back("DupB refresh"); }
    void OnTermination() override { calls.push_back("DupB term"); }
};

void LoadFirstUnits() {
    static const bool once = [] {
        using namespace Platform;
        CodeUnit& first = TypeRegistry::LoadUnit("Tests.Launcher.First");
        Orvane::RegisterModule<ModA>(first, "Game", "ModA");
        Orvane::RegisterModule<ModB>(first, "Game", "ModB");
        Orvane::RegisterModule<AbstractMod>(first, "Game", "AbstractMod");
        CodeUnit& second = TypeRegistry::LoadUnit("Tests.Launcher.Second");
        Orvane::RegisterModule<ModC>(second, "Game", "ModC");
        CodeUnit& dup = TypeRegistry::LoadUnit("Tests.Launcher.Dup");
        Orvane::RegisterModule<DupA>(dup, "Game", "DupA");
        TypeRegistry::Register<DupB>(dup, "Game", "DupB").Base<DupA>();
        return true;
    }();
    (void)once;
}

}  // namespace LauncherModules

namespace {

using namespace Platform;
using namespace LauncherModules;
using Orvane::OrvaneLauncher;
using ::testing::ElementsAre;

class LauncherTest : public OrvaneTest::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        calls.clear();
        failRefresh = duplicateKeys = false;
    }
    // A launcher with its scene settings applied by name before creation.
    static Ref<OrvaneLauncher> AddLauncher(const String& objectName, bool drawDebugWindow = false,
                                           bool disableDebugLog = false) {
        auto go = SceneObject::Create(objectName);
        return go->AddComponent<OrvaneLauncher>([&](OrvaneLauncher& l) {
            const Type& t = TypeOf<OrvaneLauncher>();
            t.GetField("drawDebugWindow", MemberSet::All)->SetValue(&l, Value(drawDebugWindow));
            t.GetField("disableDebugLog", MemberSet::All)->SetValue(&l, Value(disableDebugLog));
        });
    }
    static bool IsInited(const Ref<OrvaneLauncher>& l) {
        return TypeOf<OrvaneLauncher>().GetField("isInited", MemberSet::All)->GetValue(l.get()).Get<bool>();
    }
};

TEST_F(LauncherTest, WithoutModuleClassesEveryPassDoesNothing) {
    if (Orvane::Utility::Assembly::GetAssembly("Tests.Launcher.First"))
        GTEST_SKIP() << "module units were loaded by an earlier test of this process";
    auto launcher = AddLauncher("launcher");
    EXPECT_TRUE(IsInited(launcher));
    Engine::Step(0.1f);
    EngineObject::DestroyImmediate(launcher->gameObject());
    EXPECT_TRUE(calls.empty());
    EXPECT_EQ(ExceptionCount(), 0);
}

TEST_F(LauncherTest, ModulesRunInUnitThenTypeOrderForEveryPass) {
    LoadFirstUnits();
    auto launcher = AddLauncher("launcher");
    EXPECT_THAT(calls, ElementsAre("ModA init", "ModB init", "ModC init", "DupA init", "DupB init"));
    calls.clear();
    Engine::Step(0.1f);
    EXPECT_THAT(calls, ElementsAre("ModA refresh", "ModB refresh", "ModC refresh", "DupA refresh", "DupB refresh"));
    calls.clear();
    EngineObject::DestroyImmediate(launcher->gameObject());
    EXPECT_THAT(calls, ElementsAre("ModA term", "ModB term", "ModC term", "DupA term", "DupB term"));
    EXPECT_TRUE(launcher.IsMissing());
}

TEST_F(LauncherTest, AnErrorEndsThePassAndTheNextFrameStartsAgain) {
    LoadFirstUnits();
    AddLauncher("launcher");
    failRefresh = true;
    calls.clear();
    Engine::Step(0.1f);
    Engine::Step(0.1f);
    EXPECT_THAT(calls, ElementsAre("ModA refresh", "ModA refresh"));
    EXPECT_EQ(ExceptionCount(), 2);
}

TEST_F(LauncherTest, ASecondLauncherRemovesItselfAndChangesNothing) {
    LoadFirstUnits();
    auto first = AddLauncher("first");
    calls.clear();
    auto second = AddLauncher("second", true, true);
    EXPECT_FALSE(IsInited(second));
    EXPECT_TRUE(calls.empty());
    EXPECT_FALSE(Orvane::Utility::Debug::DisableDebugLog());
    const auto secondObject = second->gameObject();
    Engine::Step(0.1f);
    EXPECT_TRUE(second.IsMissing());
    EXPECT_FALSE(secondObject.IsMissing());  // only the component goes
    EXPECT_TRUE(secondObject->GetComponent<Orvane::DebugWindow>().IsMissing());
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "ModA refresh"), 1);  // the first one's pass only
    EXPECT_EQ(OrvaneLauncher::Instance().get(), first.get());

    // Once the active launcher is gone, a new one starts over with new modules.
    const ModA* before = ModA::driven;
    EngineObject::DestroyImmediate(first->gameObject());
    calls.clear();
    auto third = AddLauncher("third");
    EXPECT_TRUE(IsInited(third));
    EXPECT_EQ(calls.front(), "ModA init");
    EXPECT_NE(ModA::driven, before);
}

TEST_F(LauncherTest, SceneSettingsMuteTheLogAndAddTheDebugWindow) {
    LoadFirstUnits();
    auto launcher = AddLauncher("launcher", true, true);
    EXPECT_TRUE(Orvane::Utility::Debug::DisableDebugLog());
    EXPECT_FALSE(launcher->gameObject()->GetComponent<Orvane::DebugWindow>().IsMissing());
    Orvane::Utility::Debug::SetDisableDebugLog(false);
    EngineObject::DestroyImmediate(launcher->gameObject());
    auto other = AddLauncher("other");
    EXPECT_TRUE(other->gameObject()->GetComponent<Orvane::DebugWindow>().IsMissing());
    EXPECT_FALSE(Orvane::Utility::Debug::DisableDebugLog());
}

TEST_F(LauncherTest, ADuplicateModuleTypeEndsTheCreationStep) {
    LoadFirstUnits();
    duplicateKeys = true;
    auto launcher = AddLauncher("launcher", true);
    EXPECT_EQ(ExceptionCount(), 1);
    EXPECT_TRUE(calls.empty());  // nobody initialised
    EXPECT_TRUE(IsInited(launcher));
    EXPECT_TRUE(launcher->gameObject()->GetComponent<Orvane::DebugWindow>().IsMissing());
    Engine::Step(0.1f);
    // Those listed before the refused one are refreshed and terminated all the same.
    EXPECT_THAT(calls, ElementsAre("ModA refresh", "ModB refresh", "ModC refresh", "DupA refresh"));
    calls.clear();
    EngineObject::DestroyImmediate(launcher->gameObject());
    EXPECT_THAT(calls, ElementsAre("ModA term", "ModB term", "ModC term", "DupA term"));
}

TEST_F(LauncherTest, InstanceIsASecondObjectAndInstanceObjectLivesUnderTheDriver) {
    LoadFirstUnits();
    AddLauncher("launcher");
    ASSERT_NE(ModB::driven, nullptr);
    ModB& single = ModB::Instance();
    EXPECT_NE(&single, ModB::driven);
    EXPECT_EQ(&ModB::Instance(), &single);
    EXPECT_EQ(ModB::driven->ModuleType(), &TypeOf<ModB>());

    auto object = ModB::InstanceObject();
    EXPECT_EQ(object->GetName(), String("ModB"));
    EXPECT_EQ(object->transform()->parent().get(), Orvane::OrvaneDriver::Instance()->transform().get());
    EXPECT_EQ(ModB::InstanceObject().get(), object.get());
    EngineObject::DestroyImmediate(object);
    auto again = ModB::InstanceObject();
    EXPECT_FALSE(again.IsMissing());
    EXPECT_NE(again.get(), object.get());
    EXPECT_EQ(again->GetName(), String("ModB"));
}

TEST(LauncherRegistry, ModuleTypesAreRegisteredAsTheirKind) {
    LoadFirstUnits();
    const Type& a = TypeOf<ModA>();
    EXPECT_TRUE(TypeOf<Orvane::IModule>().IsAssignableFrom(&a));
    EXPECT_EQ(a.BaseType()->FullName(), String("Orvane.Module`1[Game.ModA]"));
    EXPECT_TRUE(a.BaseType()->IsAbstract());
    EXPECT_EQ(Orvane::Utility::Assembly::GetType("Orvane.Module`1"), &TypeOf<Orvane::ModuleDefinition>());
    EXPECT_TRUE(Orvane::Utility::Assembly::GetType("Orvane.Module`1")->IsGenericTypeDefinition());
    EXPECT_EQ(Orvane::Utility::Assembly::GetType("Orvane.OrvaneLauncher"), &TypeOf<OrvaneLauncher>());
    EXPECT_EQ(Orvane::Utility::Assembly::GetType("Orvane.IModule"), &TypeOf<Orvane::IModule>());
}

// A module that implements the interface itself, between modules of the
// framework's base class: the pass keeps the load order across the runs of
// modules that share a refresh runner. Loads its own unit, so it runs last.
struct DirectModule : Object, Orvane::IModule {
    const Type* ModuleType() const override { return &TypeOf<DirectModule>(); }
    void OnInitialization() override {}
    void OnRefresh() override { calls.push_back("Direct refresh"); }
    void OnTermination() override {}
};

TEST_F(LauncherTest, APassKeepsTheOrderAcrossModulesOfEveryKind) {
    LoadFirstUnits();
    static const bool once = [] {
        CodeUnit& u = TypeRegistry::LoadUnit("Tests.Launcher.Direct");
        TypeRegistry::Register<DirectModule>(u, "Game", "DirectModule").Base<Object>().Implements<Orvane::IModule>();
        return true;
    }();
    (void)once;
    AddLauncher("launcher");
    calls.clear();
    for (int frame = 0; frame < 2; ++frame) Engine::Step(0.1f);
    EXPECT_THAT(calls, ElementsAre("ModA refresh", "ModB refresh", "ModC refresh", "DupA refresh", "DupB refresh",
                                   "Direct refresh", "ModA refresh", "ModB refresh", "ModC refresh", "DupA refresh",
                                   "DupB refresh", "Direct refresh"));
}

}  // namespace
