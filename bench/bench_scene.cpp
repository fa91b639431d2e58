// Scene lookups and pose setters against their plain counterparts:
// FindChildren and GetComponentInChildren by name over a hierarchy of 10,000
// objects against a plain depth-first loop over the same objects, and setting
// a world position on an object five levels deep against the bare matrix
// arithmetic (parent chain, inverse, one point).
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "Orvane.Core/extensions/SceneObjectExts.h"
#include "Orvane.Core/extensions/TransformExts.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Scene.h"
#include "platform/math/Matrix4x4.h"

using namespace Platform;
using Orvane::SceneObjectExts;
using Orvane::TransformExts;

namespace {

class Mark : public Behaviour {};

// The set position walks 0 to 100 and back to 0, in steps that stay well above
// a float's resolution there, so every set is a real change.
float NextX(float x) { return x >= 100.f ? 0.f : x + 0.001f; }

// A root and 9,999 descendants, ten children per node, filled breadth first;
// every object holds a Mark. The searched name is on no object, so each lookup
// walks the whole hierarchy.
Ref<SceneObject> BuildHierarchy() {
    Engine::Reset();
    std::vector<Ref<SceneObject>> all{SceneObject::Create("root")};
    all.front()->AddComponent<Mark>();
    for (int i = 1; i < 10'000; ++i) {
        auto go = SceneObject::Create("node" + std::to_string(i));
        go->TransformRef().SetParent(all[static_cast<size_t>((i - 1) / 10)]->transform());
        go->AddComponent<Mark>();
        all.push_back(go);
    }
    return all.front();
}

const String kMissing("missing");

// The plain loops: recursion over the child lists, names compared in place.
const Transform* PlainFind(const Transform& t, const String& name) {
    for (const Transform* c : t.Children()) {
        if (c->OwnerRaw()->GetName() == name) return c;
        if (const Transform* f = PlainFind(*c, name)) return f;
    }
    return nullptr;
}

const SceneObject* PlainFindActive(const Transform& t, const String& name) {
    const SceneObject* go = t.OwnerRaw();
    if (!go->activeSelf()) return nullptr;
    if (go->GetName() == name) return go;
    for (const Transform* c : t.Children())
        if (const SceneObject* f = PlainFindActive(*c, name)) return f;
    return nullptr;
}

void BM_FindChildren_ByName(benchmark::State& state) {
    auto root = BuildHierarchy();
    auto t = root->transform();
    for (auto _ : state) benchmark::DoNotOptimize(TransformExts::FindChildren(t, kMissing));
    Engine::Reset();
}
BENCHMARK(BM_FindChildren_ByName);

void BM_PlainDepthFirst_ByName(benchmark::State& state) {
    auto root = BuildHierarchy();
    for (auto _ : state) benchmark::DoNotOptimize(PlainFind(root->TransformRef(), kMissing));
    Engine::Reset();
}
BENCHMARK(BM_PlainDepthFirst_ByName);

void BM_GetComponentInChildren_ByName(benchmark::State& state) {
    auto root = BuildHierarchy();
    for (auto _ : state) benchmark::DoNotOptimize(SceneObjectExts::GetComponentInChildren<Mark>(root, kMissing));
    Engine::Reset();
}
BENCHMARK(BM_GetComponentInChildren_ByName);

void BM_PlainDepthFirstActive_ByName(benchmark::State& state) {
    auto root = BuildHierarchy();
    for (auto _ : state) {
        const SceneObject* found = PlainFindActive(root->TransformRef(), kMissing);
        benchmark::DoNotOptimize(found ? found->GetComponent<Mark>() : Ref<Mark>());
    }
    Engine::Reset();
}
BENCHMARK(BM_PlainDepthFirstActive_ByName);

// Five levels: four posed ancestors and the object set.
Ref<Transform> BuildChain() {
    Engine::Reset();
    Ref<Transform> parent;
    for (int i = 0; i < 5; ++i) {
        auto t = SceneObject::Create("level" + std::to_string(i))->transform();
        if (parent) t->SetParent(parent);
        t->SetLocalPosition({1.f + i, -2.f, 0.5f * i});
        t->SetLocalRotation(Quaternion::Euler(10.f * i, 20.f, -5.f * i));
        t->SetLocalScale({1.f + 0.1f * i, 1.f, 0.9f});
        parent = t;
    }
    return parent;
}

void BM_SetPosition_FiveDeep(benchmark::State& state) {
    auto t = BuildChain();
    float x = 0.f;
    for (auto _ : state) {
        t->SetPosition({x, 2.f, 3.f});
        x = NextX(x);
    }
    benchmark::DoNotOptimize(t->localPosition());
    Engine::Reset();
}
BENCHMARK(BM_SetPosition_FiveDeep);

void BM_SetPositionX_FiveDeep(benchmark::State& state) {
    auto t = BuildChain();
    float x = 0.f;
    for (auto _ : state) {
        TransformExts::SetPositionX(t, x);
        x = NextX(x);
    }
    benchmark::DoNotOptimize(t->localPosition());
    Engine::Reset();
}
BENCHMARK(BM_SetPositionX_FiveDeep);

// The same solve done by hand: the parent's world matrix from the four
// ancestors' poses, its inverse, one point.
void BM_BareMatrix_FiveDeep(benchmark::State& state) {
    struct Pose {
        Vector3 p;
        Quaternion r;
        Vector3 s;
    };
    std::vector<Pose> chain;
    chain.reserve(4);
    for (int i = 0; i < 4; ++i)
        chain.push_back({{1.f + i, -2.f, 0.5f * i},
                         Quaternion::Normalize(Quaternion::Euler(10.f * i, 20.f, -5.f * i)),
                         {1.f + 0.1f * i, 1.f, 0.9f}});
    Vector3 local;
    float x = 0.f;
    for (auto _ : state) {
        benchmark::DoNotOptimize(chain.data());
        Matrix4x4 m = Matrix4x4::TRS(chain[3].p, chain[3].r, chain[3].s);
        for (int i = 2; i >= 0; --i) m = Matrix4x4::TRS(chain[i].p, chain[i].r, chain[i].s) * m;
        local = m.inverse().MultiplyPoint3x4({x, 2.f, 3.f});
        benchmark::DoNotOptimize(local);
        x = NextX(x);
    }
}
BENCHMARK(BM_BareMatrix_FiveDeep);

}  // namespace

BENCHMARK_MAIN();
