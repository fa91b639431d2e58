// Reflection against direct code: a method invoked and a field read by name
// (looked up on every call, and through a member handle kept by the caller)
// against a std::function call and a plain read; a type looked up by full name
// with few and with a thousand more registered types; the launcher's refresh
// over 1,000 modules against a plain loop of virtual calls over the same count.
#include <benchmark/benchmark.h>

#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "Orvane.Core/runtime/Module.h"
#include "Orvane.Core/runtime/OrvaneLauncher.h"
#include "Orvane.Core/utility/Assembly.h"
#include "platform/core/ReflectionMembers.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Scene.h"

using namespace Platform;
using Orvane::Utility::Assembly;

namespace BenchReflection {

struct Player : Object {
    int32_t level = 3;
    int32_t Add(int32_t a, int32_t b) { return a + b; }
};

// Module classes as an interpreted game unit defines them: one C++ class, a
// thousand registered types, each object keyed by the type that made it.
struct BenchModuleBase : Orvane::Module<BenchModuleBase> {
    const Type* ModuleType() const override { return defined; }
    void OnRefresh() override { ++refreshes; }
    const Type* defined = nullptr;
    int64_t refreshes = 0;
};

// Exposes the launcher's frame callback, which the engine calls.
struct BenchLauncher : Orvane::OrvaneLauncher {
    void Refresh() { Update(); }
};

constexpr int kModules = 1000;

const CodeUnit& PlayerUnit() {
    static const CodeUnit& u = []() -> const CodeUnit& {
        CodeUnit& unit = TypeRegistry::LoadUnit("Bench.Reflection");
        TypeRegistry::Register<Player>(unit, "Bench", "Player")
            .Base<Object>()
            .REFLECT_FIELD(Player, level)
            .REFLECT_METHOD(Player, Add);
        return unit;
    }();
    return u;
}

void RegisterFillers(CodeUnit& unit, int count) {
    for (int i = 0; i < count; ++i)
        TypeRegistry::RegisterDynamic(unit, "Bench.Filler", String("Filler" + std::to_string(i)), &TypeOf<Object>());
}

void RegisterModules(CodeUnit& unit, int count) {
    const Type& base = Orvane::RegisterModule<BenchModuleBase>(unit, "Bench.Modules", "BenchModuleBase")
                           .Flags(TypeFlags::Abstract)
                           .Get();
    for (int i = 0; i < count; ++i)
        TypeRegistry::RegisterDynamic(unit, "Bench.Modules", String("Module" + std::to_string(i)), &base,
                                      TypeFlags::Class, [](const Type& self) {
                                          auto m = std::make_shared<BenchModuleBase>();
                                          m->defined = &self;
                                          return m;
                                      });
}

}  // namespace BenchReflection

namespace {

using namespace BenchReflection;

void BM_DirectFunctionCall(benchmark::State& state) {
    auto p = std::make_shared<Player>();
    std::function<int32_t(int32_t, int32_t)> f = [p](int32_t a, int32_t b) { return p->Add(a, b); };
    benchmark::DoNotOptimize(f);
    for (auto _ : state) benchmark::DoNotOptimize(f(1, 2));
}
BENCHMARK(BM_DirectFunctionCall);

void BM_InvokeCachedHandle(benchmark::State& state) {
    (void)PlayerUnit();
    auto p = std::make_shared<Player>();
    const MethodInfo* m = TypeOf<Player>().GetMethod("Add", MemberSet::All);
    const std::vector<Value> args = {Value(1), Value(2)};
    for (auto _ : state) benchmark::DoNotOptimize(m->Invoke(p.get(), args));
}
BENCHMARK(BM_InvokeCachedHandle);

void BM_InvokeByName(benchmark::State& state) {
    (void)PlayerUnit();
    auto p = std::make_shared<Player>();
    const Value obj(p);
    const String name("Add");
    const std::vector<Value> args = {Value(1), Value(2)};
    for (auto _ : state) benchmark::DoNotOptimize(Assembly::InvokeMethod(&TypeOf<Player>(), obj, name, &args));
}
BENCHMARK(BM_InvokeByName);

void BM_DirectFieldRead(benchmark::State& state) {
    auto p = std::make_shared<Player>();
    for (auto _ : state) {
        benchmark::DoNotOptimize(p);
        benchmark::DoNotOptimize(p->level);
    }
}
BENCHMARK(BM_DirectFieldRead);

void BM_FieldReadCachedHandle(benchmark::State& state) {
    (void)PlayerUnit();
    auto p = std::make_shared<Player>();
    const FieldInfo* f = TypeOf<Player>().GetField("level", MemberSet::All);
    for (auto _ : state) benchmark::DoNotOptimize(f->GetValue(p.get()));
}
BENCHMARK(BM_FieldReadCachedHandle);

void BM_FieldReadByName(benchmark::State& state) {
    (void)PlayerUnit();
    const Value obj(std::make_shared<Player>());
    const String name("level");
    for (auto _ : state) benchmark::DoNotOptimize(Assembly::GetFieldValue(obj, name));
}
BENCHMARK(BM_FieldReadByName);

size_t RegisteredTypes() {
    size_t n = 0;
    for (const CodeUnit* u : TypeRegistry::CodeUnits()) n += u->Types().size();
    return n;
}

// A name no unit defines: every unit is asked. The types counter tells how many
// were registered when it ran (with interleaved runs, the fillers may be there).
void BM_GetTypeFewTypes(benchmark::State& state) {
    (void)PlayerUnit();
    const String name("Bench.Missing");
    for (auto _ : state) benchmark::DoNotOptimize(Assembly::GetType(name));
    state.counters["types"] = static_cast<double>(RegisteredTypes());
}
BENCHMARK(BM_GetTypeFewTypes);

void BM_GetTypeManyMoreTypes(benchmark::State& state) {
    static const bool once = [] {
        RegisterFillers(TypeRegistry::LoadUnit("Bench.Filler"), 1000);
        return true;
    }();
    (void)once;
    const String name("Bench.Missing");
    for (auto _ : state) benchmark::DoNotOptimize(Assembly::GetType(name));
    state.counters["types"] = static_cast<double>(RegisteredTypes());
}
BENCHMARK(BM_GetTypeManyMoreTypes);

struct ModuleSet {
    Ref<BenchLauncher> launcher;
    std::vector<Orvane::IModule*> plain;
};

ModuleSet& Modules() {
    static ModuleSet set = [] {
        ModuleSet s;
        Engine::Reset();
        RegisterModules(TypeRegistry::LoadUnit("Bench.Modules"), kModules);
        // The plain loop runs over modules of its own, kept for the process.
        static const auto keep =
            Assembly::GetDerivedTypeInstances<Orvane::IModule>(TypeRegistry::FindUnit("Bench.Modules"));
        for (const auto& m : keep) s.plain.push_back(m.get());
        s.launcher = SceneObject::Create("launcher")->AddComponent<BenchLauncher>();
        return s;
    }();
    return set;
}

void BM_LauncherRefresh(benchmark::State& state) {
    BenchLauncher* launcher = Modules().launcher.get();
    for (auto _ : state) launcher->Refresh();
    state.SetItemsProcessed(state.iterations() * kModules);
}
BENCHMARK(BM_LauncherRefresh);

void BM_PlainVirtualLoop(benchmark::State& state) {
    ModuleSet& s = Modules();
    for (auto _ : state)
        for (Orvane::IModule* m : s.plain) m->OnRefresh();
    state.SetItemsProcessed(state.iterations() * kModules);
}
BENCHMARK(BM_PlainVirtualLoop);

}  // namespace

BENCHMARK_MAIN();
