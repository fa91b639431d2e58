#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "Orvane.Core/extensions/SceneObjectExts.h"
#include "TestSupport.h"

using namespace Platform;
using Orvane::SceneObjectExts;

namespace {

class Tag : public Behaviour {};
class SubTag : public Tag {};
class Other : public Behaviour {};

class Toggles : public Behaviour {
public:
    int enables = 0, disables = 0;

protected:
    void OnEnable() override { ++enables; }
    void OnDisable() override { ++disables; }
};

const bool registered = [] {
    CodeUnit& unit = TypeRegistry::LoadUnit("Orvane.Core.Tests");
    TypeRegistry::Register<Tag>(unit, "SceneExtsTest", "Tag").Base<Behaviour>();
    TypeRegistry::Register<SubTag>(unit, "SceneExtsTest", "SubTag").Base<Tag>();
    TypeRegistry::Register<Other>(unit, "SceneExtsTest", "Other").Base<Behaviour>();
    return true;
}();

class SceneObjectExtsTest : public OrvaneTest::EngineTest {
protected:
    static Ref<SceneObject> Make(const char* name, const Ref<SceneObject>& parent = nullptr, bool tag = false) {
        auto go = SceneObject::Create(name);
        if (parent) go->TransformRef().SetParent(parent->transform());
        if (tag) go->AddComponent<Tag>();
        return go;
    }
    static size_t TagCount() { return SceneObject::FindObjectsOfType<Tag>(true).size(); }
};

void ExpectNear(Vector3 a, Vector3 b) {
    EXPECT_NEAR(a.x, b.x, 1e-4f);
    EXPECT_NEAR(a.y, b.y, 1e-4f);
    EXPECT_NEAR(a.z, b.z, 1e-4f);
}

// root R{Tag}: A -> A1 "X"{Tag}; B "X"{Tag}; C (inactive) -> C1 "Y"{Tag}; N (no Tag)
class SceneObjectExtsNamed : public SceneObjectExtsTest {
protected:
    void SetUp() override {
        SceneObjectExtsTest::SetUp();
        r = Make("R", nullptr, true);
        a = Make("A", r);
        a1 = Make("X", a, true);
        b = Make("X", r, true);
        c = Make("C", r);
        c1 = Make("Y", c, true);
        n = Make("N", r);
        c->SetActive(false);
    }
    Ref<SceneObject> r, a, a1, b, c, c1, n;
};

TEST_F(SceneObjectExtsNamed, ChildrenAndParentFormsWalkTheActiveSetsInOrder) {
    struct Case {
        const char* what;
        std::function<Ref<Tag>()> call;
        std::function<Ref<SceneObject>()> expectedHolder;  // null: nothing found
    };
    const std::vector<Case> cases = {
        {"depth-first match beats a later direct child",
         [&] { return SceneObjectExts::GetComponentInChildren<Tag>(r, "X"); }, [&] { return a1; }},
        {"the receiver comes first below", [&] { return SceneObjectExts::GetComponentInChildren<Tag>(r, "R"); },
         [&] { return r; }},
        {"inactive descendants are never found", [&] { return SceneObjectExts::GetComponentInChildren<Tag>(r, "Y"); },
         [] { return Ref<SceneObject>(); }},
        {"an inactive receiver has an empty set below",
         [&] { return SceneObjectExts::GetComponentInChildren<Tag>(c1, "Y"); }, [] { return Ref<SceneObject>(); }},
        {"names match exactly", [&] { return SceneObjectExts::GetComponentInChildren<Tag>(r, "x"); },
         [] { return Ref<SceneObject>(); }},
        {"the receiver comes first above", [&] { return SceneObjectExts::GetComponentInParent<Tag>(a1, "X"); },
         [&] { return a1; }},
        {"an ancestor by name", [&] { return SceneObjectExts::GetComponentInParent<Tag>(a1, "R"); }, [&] { return r; }},
        {"above an inactive object only active ancestors count",
         [&] { return SceneObjectExts::GetComponentInParent<Tag>(c1, "R"); }, [&] { return r; }},
        {"an inactive ancestor is skipped", [&] { return SceneObjectExts::GetComponentInParent<Tag>(c1, "C"); },
         [] { return Ref<SceneObject>(); }},
        {"descendants are not above", [&] { return SceneObjectExts::GetComponentInParent<Tag>(r, "X"); },
         [] { return Ref<SceneObject>(); }},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.what);
        Ref<Tag> got = k.call();
        Ref<SceneObject> holder = k.expectedHolder();
        if (!holder) {
            EXPECT_FALSE(got);
        } else {
            ASSERT_TRUE(got);
            EXPECT_EQ(got->gameObject(), holder);
        }
    }
    EXPECT_EQ(TagCount(), 4u) << "lookups add nothing";
}

TEST_F(SceneObjectExtsNamed, GetOrAddFormsAddToTheFoundObjectOnlyOnce) {
    EXPECT_FALSE(SceneObjectExts::GetComponentInChildren<Tag>(r, "N")) << "found object without a T";
    auto added = SceneObjectExts::GetOrAddComponentInChildren<Tag>(r, "N");
    ASSERT_TRUE(added);
    EXPECT_EQ(added->gameObject(), n);
    EXPECT_EQ(SceneObjectExts::GetOrAddComponentInChildren<Tag>(r, "N"), added);

    auto other = SceneObjectExts::GetOrAddComponentInParent<Other>(a1, "A");
    ASSERT_TRUE(other);
    EXPECT_EQ(other->gameObject(), a);
    EXPECT_EQ(SceneObjectExts::GetOrAddComponentInParent<Other>(a1, "A"), other);

    EXPECT_FALSE(SceneObjectExts::GetOrAddComponentInChildren<Other>(r, "Y")) << "inactive: not found, nothing added";
    EXPECT_FALSE(SceneObjectExts::GetOrAddComponentInParent<Other>(c1, "C"));
    EXPECT_FALSE(SceneObjectExts::GetOrAddComponentInChildren<Other>(r, "nobody"));
    EXPECT_EQ(SceneObject::FindObjectsOfType<Other>(true).size(), 1u);
    EXPECT_EQ(TagCount(), 5u);
}

// parent P: A{Tag}, B{Tag} (receiver), D (no Tag), X (inactive){Tag}, E{Tag}; A -> A1{Tag}
class SceneObjectExtsPeers : public SceneObjectExtsTest {
protected:
    void SetUp() override {
        SceneObjectExtsTest::SetUp();
        p = Make("P");
        a = Make("A", p, true);
        b = Make("B", p, true);
        d = Make("D", p);
        x = Make("X", p, true);
        e = Make("E", p, true);
        a1 = Make("A1", a, true);
        x->SetActive(false);
    }
    static std::vector<Ref<SceneObject>> Holders(const std::vector<Ref<Tag>>& tags) {
        std::vector<Ref<SceneObject>> out;
        out.reserve(tags.size());
        for (const auto& t : tags) out.push_back(t->gameObject());
        return out;
    }
    Ref<SceneObject> p, a, b, d, x, e, a1;
};

TEST_F(SceneObjectExtsPeers, NameFormsUseTheEngineChildFindOnTheParent) {
    EXPECT_EQ(SceneObjectExts::GetComponentInPeer<Tag>(b, "X")->gameObject(), x) << "inactive peers are found";
    EXPECT_EQ(SceneObjectExts::GetComponentInPeer<Tag>(b, "B")->gameObject(), b) << "the receiver itself";
    EXPECT_EQ(SceneObjectExts::GetComponentInPeer<Tag>(b, "A/A1")->gameObject(), a1) << "a path goes deeper";
    EXPECT_FALSE(SceneObjectExts::GetComponentInPeer<Tag>(b, "D"));
    EXPECT_FALSE(SceneObjectExts::GetOrAddComponentInPeer<Tag>(b, "nobody"));
    EXPECT_EQ(TagCount(), 5u);

    auto added = SceneObjectExts::GetOrAddComponentInPeer<Tag>(b, "D");
    ASSERT_TRUE(added);
    EXPECT_EQ(added->gameObject(), d);
    EXPECT_EQ(SceneObjectExts::GetOrAddComponentInPeer<Tag>(b, "D"), added);
    EXPECT_EQ(TagCount(), 6u);
}

TEST_F(SceneObjectExtsPeers, ComponentsOfTheActivePeersInChildOrder) {
    using V = std::vector<Ref<SceneObject>>;
    EXPECT_EQ(Holders(SceneObjectExts::GetComponentsInPeer<Tag>(b)), (V{a, e}));
    EXPECT_EQ(Holders(SceneObjectExts::GetComponentsInPeer<Tag>(b, true)), (V{a, b, e}));
    b->SetActive(false);
    EXPECT_EQ(Holders(SceneObjectExts::GetComponentsInPeer<Tag>(b, true)), (V{a, e}))
        << "an inactive receiver is no peer";
    EXPECT_EQ(Holders(SceneObjectExts::GetComponentsInPeer<Tag>(x, true)), (V{a, e}));
    p->SetActive(false);
    EXPECT_TRUE(SceneObjectExts::GetComponentsInPeer<Tag>(a, true).empty()) << "under an inactive parent";
}

TEST_F(SceneObjectExtsPeers, PeerOperationsOnARootRaiseAndChangeNothing) {
    EXPECT_THROW(SceneObjectExts::GetComponentInPeer<Tag>(p, "P"), NullReferenceException);
    EXPECT_THROW(SceneObjectExts::GetOrAddComponentInPeer<Other>(p, "P"), NullReferenceException);
    EXPECT_THROW(SceneObjectExts::GetComponentsInPeer<Tag>(p), NullReferenceException);
    EXPECT_TRUE(SceneObject::FindObjectsOfType<Other>(true).empty());
}

TEST_F(SceneObjectExtsTest, RemovalFormsDestroyAtTheEndOfTheFrameAndReturnTheReceiver) {
    struct Case {
        const char* what;
        std::function<Ref<SceneObject>(const Ref<SceneObject>&)> call;
        size_t tagsLeft;
    };
    const std::vector<Case> cases = {
        {"first T", [](auto& go) { return SceneObjectExts::TryRemoveComponent<Tag>(go); }, 1},
        {"first of a base type", [](auto& go) { return SceneObjectExts::TryRemoveComponent<Behaviour>(go); }, 1},
        {"first by type object", [](auto& go) { return SceneObjectExts::TryRemoveComponent(go, &TypeOf<Tag>()); }, 1},
        {"first by type name", [](auto& go) { return SceneObjectExts::TryRemoveComponent(go, String("Tag")); }, 1},
        {"unknown type name", [](auto& go) { return SceneObjectExts::TryRemoveComponent(go, String("Nope")); }, 2},
        {"absent type", [](auto& go) { return SceneObjectExts::TryRemoveComponent<Toggles>(go); }, 2},
        {"every T", [](auto& go) { return SceneObjectExts::TryRemoveComponents<Tag>(go); }, 0},
        {"every T by type object",
         [](auto& go) { return SceneObjectExts::TryRemoveComponents<int>(go, &TypeOf<Tag>()); }, 0},
        {"nothing to remove", [](auto& go) { return SceneObjectExts::TryRemoveComponents<Toggles>(go); }, 2},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.what);
        auto go = SceneObject::Create("holder");
        go->AddComponent<Tag>();
        go->AddComponent<SubTag>();
        go->AddComponent<Other>();
        EXPECT_EQ(k.call(go), go);
        EXPECT_EQ(go->GetComponents<Tag>().size(), 2u) << "deferred until the end of the frame";
        Engine::Step(0.01f);
        EXPECT_EQ(go->GetComponents<Tag>().size(), k.tagsLeft);
        EXPECT_TRUE(go->GetComponent<Other>());
        EngineObject::DestroyImmediate(go);
    }
}

TEST_F(SceneObjectExtsTest, RemovalByNameMatchesTheExactTypeOnly) {
    auto go = SceneObject::Create("holder");
    auto sub = go->AddComponent<SubTag>();
    SceneObjectExts::TryRemoveComponent(go, String("Tag"));
    Engine::Step(0.01f);
    EXPECT_TRUE(sub) << "a base class name does not match";
    SceneObjectExts::TryRemoveComponent(go, String("SubTag"));
    Engine::Step(0.01f);
    EXPECT_FALSE(sub);
}

TEST_F(SceneObjectExtsTest, HasComponentInItsThreeForms) {
    auto go = SceneObject::Create("holder");
    go->AddComponent<SubTag>();
    EXPECT_TRUE(SceneObjectExts::HasComponent<Tag>(go));
    EXPECT_TRUE(SceneObjectExts::HasComponent(go, &TypeOf<Tag>()));
    EXPECT_TRUE(SceneObjectExts::HasComponent(go, String("SubTag")));
    EXPECT_TRUE(SceneObjectExts::HasComponent(go, String("Transform")));
    EXPECT_FALSE(SceneObjectExts::HasComponent<Other>(go));
    EXPECT_FALSE(SceneObjectExts::HasComponent(go, &TypeOf<Other>()));
    EXPECT_FALSE(SceneObjectExts::HasComponent(go, String("Tag")));
    EXPECT_FALSE(SceneObjectExts::HasComponent(go, String()));
    EXPECT_THROW(SceneObjectExts::HasComponent(go, static_cast<const Type*>(nullptr)), ArgumentNullException);
    EXPECT_THROW(SceneObjectExts::TryRemoveComponent(go, static_cast<const Type*>(nullptr)), ArgumentNullException);
}

TEST_F(SceneObjectExtsTest, SetLayerReachesEveryDescendant) {
    auto r = Make("R");
    auto a = Make("A", r);
    auto a1 = Make("A1", a);
    a->SetActive(false);
    EXPECT_EQ(SceneObjectExts::SetLayer(r, 9), r);
    for (const auto& go : {r, a, a1}) EXPECT_EQ(go->layer(), 9);
    EXPECT_EQ(SceneObjectExts::SetLayer(r, String("Water")), r);
    for (const auto& go : {r, a, a1}) EXPECT_EQ(go->layer(), 4);
    SceneObjectExts::SetLayer(a, 0);
    EXPECT_EQ(r->layer(), 4) << "ancestors keep theirs";
    EXPECT_EQ(a1->layer(), 0);
}

TEST_F(SceneObjectExtsTest, AnUnknownLayerNameHandsMinusOneToTheEngineSetter) {
    auto r = Make("R");
    auto a = Make("A", r);
    r->SetLayer(3);
    a->SetLayer(3);
    try {
        SceneObjectExts::SetLayer(r, String("No such layer"));
        FAIL() << "the engine's setter refuses -1";
    } catch (const ArgumentOutOfRangeException& e) {
        EXPECT_EQ(e.ParamName(), String("layer"));
    }
    EXPECT_EQ(r->layer(), 3);
    EXPECT_EQ(a->layer(), 3);
}

TEST_F(SceneObjectExtsTest, FindOrCreateReturnsAnExistingChildUnchanged) {
    auto r = Make("R");
    auto kid = Make("kid", r);
    kid->TransformRef().SetLocalPosition({1, 2, 3});
    EXPECT_EQ(SceneObjectExts::FindOrCreateSceneObject(r, "kid"), kid);
    EXPECT_EQ(SceneObjectExts::FindOrCreateGo(r, "kid"), kid);
    EXPECT_EQ(SceneObjectExts::FindOrCreateSceneObject(r, "kid", {&TypeOf<Tag>()}), kid);
    EXPECT_FALSE(kid->GetComponent<Tag>()) << "the list is not applied to an existing child";
    EXPECT_EQ(r->TransformRef().childCount(), 1);

    auto made = SceneObjectExts::FindOrCreateGo(r, "kid/deeper");
    EXPECT_EQ(made->GetName(), String("kid/deeper")) << "a missing path becomes one direct child";
    EXPECT_EQ(made->TransformRef().parent(), r->transform());
    EXPECT_EQ(r->TransformRef().childCount(), 2);
    EXPECT_EQ(SceneObjectExts::CreateSceneObject(r, "kid")->TransformRef().parent(), r->transform());
    EXPECT_EQ(r->TransformRef().childCount(), 3) << "create always makes a further child";
}

TEST_F(SceneObjectExtsTest, CreatedChildrenStayAtTheWorldOriginWithTheirComponentsInOrder) {
    auto r = Make("R");
    r->TransformRef().SetPosition({4, -3, 8});
    r->TransformRef().SetRotation(Quaternion::Euler(20, 70, -10));
    r->TransformRef().SetLocalScale({2, 2, 2});
    for (bool find : {true, false}) {
        SCOPED_TRACE(find ? "find form" : "create form");
        const std::vector<const Type*> types = {&TypeOf<Other>(), &TypeOf<Tag>()};
        auto go = find ? SceneObjectExts::FindOrCreateSceneObject(r, "f", types)
                       : SceneObjectExts::CreateSceneObject(r, "c", types);
        ExpectNear(go->TransformRef().position(), {0, 0, 0});
        EXPECT_NEAR(std::fabs(Quaternion::Dot(go->TransformRef().rotation(), Quaternion::identity())), 1.f, 1e-5f);
        ExpectNear(go->TransformRef().lossyScale(), {1, 1, 1});
        const auto& comps = go->Components();
        ASSERT_EQ(comps.size(), 3u);
        EXPECT_NE(dynamic_cast<Other*>(comps[1].get()), nullptr);
        EXPECT_NE(dynamic_cast<Tag*>(comps[2].get()), nullptr);
    }
    ExpectNear(SceneObjectExts::CreateSceneObject(r, "plain")->TransformRef().position(), {0, 0, 0});
    auto spelled = SceneObjectExts::CreateSceneObject(r, "spelled", &TypeOf<Tag>(), &TypeOf<Other>());
    ASSERT_EQ(spelled->Components().size(), 3u);
    EXPECT_NE(dynamic_cast<Tag*>(spelled->Components()[1].get()), nullptr);
    EXPECT_EQ(SceneObjectExts::FindOrCreateSceneObject(r, "spelled", &TypeOf<Other>()), spelled);
}

TEST_F(SceneObjectExtsTest, ANullTypeInTheListRaisesBeforeAnythingIsMade) {
    auto r = Make("R");
    EXPECT_THROW(SceneObjectExts::CreateSceneObject(r, "c", {&TypeOf<Tag>(), nullptr}), ArgumentNullException);
    EXPECT_THROW(SceneObjectExts::FindOrCreateSceneObject(r, "c", {nullptr}), ArgumentNullException);
    EXPECT_EQ(r->TransformRef().childCount(), 0);
    EXPECT_EQ(SceneManager::GetActiveScene().rootCount(), 1);
}

TEST_F(SceneObjectExtsTest, DestroyAllChildsKeepsTheChildrenUntilTheEndOfTheFrame) {
    auto r = Make("R");
    auto kids = std::vector{Make("a", r), Make("b", r), Make("c", r)};
    Make("grandchild", kids[1]);
    SceneObjectExts::DestroyAllChilds(r);
    EXPECT_EQ(r->TransformRef().childCount(), 3);
    Engine::Step(0.01f);
    EXPECT_EQ(r->TransformRef().childCount(), 0);
    for (const auto& k : kids) EXPECT_FALSE(k);
    EXPECT_TRUE(r);
    SceneObjectExts::DestroyAllChilds(r);  // no children: nothing happens
    Engine::Step(0.01f);
    EXPECT_TRUE(r);
}

TEST_F(SceneObjectExtsTest, DestroyFormsAndKeepingAcrossLoads) {
    SceneManager::RegisterScene("Next", nullptr);
    auto deferred = Make("deferred");
    auto delayed = Make("delayed");
    auto now = Make("now");
    auto kept = Make("kept");
    SceneObjectExts::DestroySelf(deferred);
    SceneObjectExts::DestroySelf(delayed, 0.5f);
    SceneObjectExts::DestroyNow(now);
    EXPECT_FALSE(now);
    EXPECT_TRUE(deferred);
    EXPECT_EQ(SceneObjectExts::DontDestroy(kept), kept);
    Engine::Step(0.25f);
    EXPECT_FALSE(deferred);
    EXPECT_TRUE(delayed);
    Engine::Step(0.3f);
    EXPECT_FALSE(delayed);
    SceneManager::LoadScene("Next");
    Engine::Step(0.01f);
    EXPECT_TRUE(kept);
    // The engine ignores missing objects handed to it.
    EXPECT_NO_THROW(SceneObjectExts::DestroySelf(now));
    EXPECT_NO_THROW(SceneObjectExts::DestroySelf(now, 1.f));
    EXPECT_NO_THROW(SceneObjectExts::DestroyNow(now));
    EXPECT_FALSE(SceneObjectExts::DontDestroy(now));
}

TEST_F(SceneObjectExtsTest, ActivationAndNaming) {
    auto parent = Make("parent");
    auto go = Make("go", parent);
    auto t = go->AddComponent<Toggles>();
    EXPECT_EQ(SceneObjectExts::Deactive(go), go);
    EXPECT_FALSE(go->activeSelf());
    EXPECT_EQ(SceneObjectExts::Active(go), go);
    EXPECT_EQ(t->disables, 1);
    EXPECT_EQ(t->enables, 2);

    parent->SetActive(false);
    EXPECT_EQ(t->disables, 2);
    EXPECT_EQ(SceneObjectExts::SetActiveOptimize(go, true), go);
    EXPECT_TRUE(go->activeSelf());
    EXPECT_FALSE(go->activeInHierarchy()) << "its own flag was already on";
    EXPECT_FALSE(parent->activeSelf());
    SceneObjectExts::SetActiveOptimize(go, false);
    EXPECT_FALSE(go->activeSelf());
    parent->SetActive(true);
    SceneObjectExts::SetActiveOptimize(go, true);
    EXPECT_EQ(t->enables, 3);

    EXPECT_EQ(SceneObjectExts::SetName(go, "renamed"), go);
    EXPECT_EQ(go->GetName(), String("renamed"));
}

TEST_F(SceneObjectExtsTest, AMissingReceiverRaisesBeforeAnyChange) {
    auto live = Make("live");
    auto destroyed = Make("destroyed", live);
    EngineObject::DestroyImmediate(destroyed);
    Ref<SceneObject> dead;
    const std::vector<std::pair<const char*, std::function<void()>>> calls = {
        {"DestroyAllChilds", [&] { SceneObjectExts::DestroyAllChilds(dead); }},
        {"Active", [&] { SceneObjectExts::Active(dead); }},
        {"Deactive", [&] { SceneObjectExts::Deactive(dead); }},
        {"SetActiveOptimize", [&] { SceneObjectExts::SetActiveOptimize(dead, true); }},
        {"SetName", [&] { SceneObjectExts::SetName(dead, "x"); }},
        {"GetComponentInParent", [&] { SceneObjectExts::GetComponentInParent<Tag>(dead, "x"); }},
        {"GetOrAddComponentInParent", [&] { SceneObjectExts::GetOrAddComponentInParent<Tag>(dead, "x"); }},
        {"GetComponentInChildren", [&] { SceneObjectExts::GetComponentInChildren<Tag>(dead, "x"); }},
        {"GetOrAddComponentInChildren", [&] { SceneObjectExts::GetOrAddComponentInChildren<Tag>(dead, "x"); }},
        {"GetComponentInPeer", [&] { SceneObjectExts::GetComponentInPeer<Tag>(dead, "x"); }},
        {"GetOrAddComponentInPeer", [&] { SceneObjectExts::GetOrAddComponentInPeer<Tag>(dead, "x"); }},
        {"GetComponentsInPeer", [&] { SceneObjectExts::GetComponentsInPeer<Tag>(dead, true); }},
        {"TryRemoveComponent<T>", [&] { SceneObjectExts::TryRemoveComponent<Tag>(dead); }},
        {"TryRemoveComponent(type)", [&] { SceneObjectExts::TryRemoveComponent(dead, &TypeOf<Tag>()); }},
        {"TryRemoveComponent(name)", [&] { SceneObjectExts::TryRemoveComponent(dead, String("Tag")); }},
        {"TryRemoveComponents<T>", [&] { SceneObjectExts::TryRemoveComponents<Tag>(dead); }},
        {"TryRemoveComponents<T>(type)", [&] { SceneObjectExts::TryRemoveComponents<int>(dead, &TypeOf<Tag>()); }},
        {"SetLayer(int)", [&] { SceneObjectExts::SetLayer(dead, 1); }},
        {"SetLayer(name)", [&] { SceneObjectExts::SetLayer(dead, String("UI")); }},
        {"FindOrCreateSceneObject", [&] { SceneObjectExts::FindOrCreateSceneObject(dead, "x"); }},
        {"FindOrCreateGo", [&] { SceneObjectExts::FindOrCreateGo(dead, "x"); }},
        {"FindOrCreateSceneObject(types)",
         [&] { SceneObjectExts::FindOrCreateSceneObject(dead, "x", {&TypeOf<Tag>()}); }},
        {"CreateSceneObject", [&] { SceneObjectExts::CreateSceneObject(dead, "x"); }},
        {"CreateSceneObject(types)", [&] { SceneObjectExts::CreateSceneObject(dead, "x", {&TypeOf<Tag>()}); }},
        {"HasComponent<T>", [&] { SceneObjectExts::HasComponent<Tag>(dead); }},
        {"HasComponent(name)", [&] { SceneObjectExts::HasComponent(dead, String("Tag")); }},
        {"HasComponent(type)", [&] { SceneObjectExts::HasComponent(dead, &TypeOf<Tag>()); }},
    };
    for (const Ref<SceneObject>& receiver : {destroyed, Ref<SceneObject>()}) {
        dead = receiver;
        for (const auto& [what, call] : calls) {
            SCOPED_TRACE(what);
            EXPECT_THROW(call(), NullReferenceException);
        }
    }
    EXPECT_EQ(SceneManager::GetActiveScene().rootCount(), 1) << "nothing was created";
    EXPECT_EQ(TagCount(), 0u);
}

}  // namespace
