#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "Orvane.Core/utility/Engine.h"
#include "TestSupport.h"

using namespace Platform;
using E = Orvane::Utility::Engine;

namespace {

class Keyed : public Behaviour {
public:
    int key = 0;
};
class Unused : public Behaviour {};

using Names = std::vector<std::string>;

class EngineSceneTest : public OrvaneTest::EngineTest {
protected:
    static Ref<Transform> Node(const char* name, const Ref<Transform>& parent = nullptr, int key = -1) {
        auto go = SceneObject::Create(name);
        if (parent) go->TransformRef().SetParent(parent);
        if (key >= 0) go->AddComponent<Keyed>()->key = key;
        return go->transform();
    }
    template <class T>
    static Names NamesOf(const std::vector<Ref<T>>& v) {
        Names out;
        for (const auto& t : v) out.push_back(t->GetName().ToUtf8());
        return out;
    }
    static Names Children(const Ref<Transform>& p) {
        Names out;
        for (Transform* c : p->Children()) out.push_back(c->GetName().ToUtf8());
        return out;
    }
};

TEST_F(EngineSceneTest, FindSceneSceneObjectTestsTheRootsInRootOrder) {
    Scene level = SceneManager::CreateScene("Level");
    SceneManager::SetActiveScene(level);
    auto a = Node("a");
    auto b = Node("b");
    Node("deep", b);
    auto b2 = Node("b");
    auto named = [](const char* n) {
        return Func<bool(Ref<SceneObject>)>([n](const Ref<SceneObject>& go) { return go->GetName() == String(n); });
    };
    EXPECT_EQ(E::FindSceneSceneObject("Level", named("b")), b->gameObject());
    b2->SetAsFirstSibling();
    EXPECT_EQ(E::FindSceneSceneObject("Level", named("b")), b2->gameObject()) << "the first in root order";
    EXPECT_EQ(E::FindSceneSceneObject("Level", named("deep")), nullptr) << "only roots are tested";
    EXPECT_EQ(E::FindSceneSceneObject("Untitled", named("a")), nullptr) << "another scene's roots";
    EXPECT_EQ(E::FindSceneSceneObject("Level", named("a")), a->gameObject());

    try {
        E::FindSceneSceneObject("Nowhere", named("a"));
        FAIL() << "an unknown scene raises";
    } catch (const ArgumentNullException&) {
        FAIL() << "the scene is looked at first";
    } catch (const ArgumentException& e) {
        EXPECT_TRUE(e.Message().StartsWith("The scene is invalid."));
    }
    EXPECT_THROW(E::FindSceneSceneObject("Nowhere", nullptr), ArgumentException);
    EXPECT_THROW(E::FindSceneSceneObject("Level", nullptr), ArgumentNullException);
}

TEST_F(EngineSceneTest, IsSceneLoadedAsksTheLoadedScenes) {
    SceneManager::RegisterScene("Next", nullptr);
    SceneManager::CreateScene("Extra");
    EXPECT_TRUE(E::IsSceneLoaded("Untitled"));
    EXPECT_TRUE(E::IsSceneLoaded("Extra"));
    EXPECT_FALSE(E::IsSceneLoaded("Next")) << "registered, not loaded";
    EXPECT_FALSE(E::IsSceneLoaded("untitled"));
    EXPECT_FALSE(E::IsSceneLoaded(String()));
    SceneManager::LoadScene("Next");
    EXPECT_FALSE(E::IsSceneLoaded("Next")) << "queued until the next frame";
    Engine::Step(0.01f);
    EXPECT_TRUE(E::IsSceneLoaded("Next"));
    EXPECT_FALSE(E::IsSceneLoaded("Untitled"));
}

// P: A{1}, B{3}, X (inactive){4}, C (no Keyed), D{2}
class EngineSceneFamily : public EngineSceneTest {
protected:
    void SetUp() override {
        EngineSceneTest::SetUp();
        p = Node("P");
        a = Node("A", p, 1);
        b = Node("B", p, 3);
        x = Node("X", p, 4);
        c = Node("C", p);
        d = Node("D", p, 2);
        x->gameObject()->SetActive(false);
    }
    Ref<Transform> p, a, b, x, c, d;
};

TEST_F(EngineSceneFamily, PeersAndTheirComponentsLeaveOutInactiveSiblings) {
    EXPECT_EQ(NamesOf(E::Peers(b)), (Names{"A", "C", "D"}));
    EXPECT_EQ(NamesOf(E::Peers(b, true)), (Names{"A", "B", "C", "D"}));
    EXPECT_EQ(NamesOf(E::PeerComponets<Keyed>(b)), (Names{"A", "D"})) << "C has none: no null entry";
    EXPECT_EQ(NamesOf(E::PeerComponets<Keyed>(b, true)), (Names{"A", "B", "D"}));
    EXPECT_TRUE(E::PeerComponets<Unused>(b, true).empty());
    EXPECT_EQ(NamesOf(E::Peers(x, true)), (Names{"A", "B", "C", "D"})) << "an inactive go is left out";
    p->gameObject()->SetActive(false);
    EXPECT_TRUE(E::Peers(b, true).empty());
    EXPECT_TRUE(E::PeerComponets<Keyed>(b, true).empty());
}

TEST_F(EngineSceneFamily, PeerIsTheParentsChildFind) {
    EXPECT_EQ(E::Peer(b, "B"), b);
    EXPECT_EQ(E::Peer(b, "X"), x) << "inactive siblings are found";
    auto deep = Node("deep", c);
    EXPECT_EQ(E::Peer(b, "C/deep"), deep);
    EXPECT_EQ(E::Peer(b, "nobody"), nullptr);
    auto secondA = Node("A", p);
    EXPECT_EQ(E::Peer(secondA, "A"), a) << "a sibling of the same name that comes first";
}

TEST_F(EngineSceneFamily, ParentAndTheComponentLookupsByName) {
    auto leaf = Node("leaf", b, 7);
    auto inner = Node("inner", x);
    auto innerLeaf = Node("leaf", inner, 8);
    EXPECT_EQ(E::Parent(leaf, "leaf"), leaf) << "go itself is a candidate";
    EXPECT_EQ(E::Parent(leaf, "P"), p);
    EXPECT_EQ(E::Parent(leaf, "A"), nullptr);
    EXPECT_EQ(E::Parent(innerLeaf, "X"), nullptr) << "inactive ancestors are left out";
    EXPECT_EQ(E::Parent(innerLeaf, "leaf"), nullptr) << "an inactive go too";
    EXPECT_EQ(E::Parent(innerLeaf, "P"), p);

    EXPECT_EQ(E::ParentComp<Keyed>(leaf, "B")->key, 3);
    EXPECT_EQ(E::ParentComp<Keyed>(leaf, "P"), nullptr) << "P has no Keyed";
    EXPECT_EQ(E::ParentComp<Keyed>(leaf, "nobody"), nullptr);

    EXPECT_EQ(E::ChildComp<Keyed>(p, "leaf")->key, 7) << "first in pre-order";
    x->SetSiblingIndex(0);
    EXPECT_EQ(E::ChildComp<Keyed>(p, "leaf")->key, 8) << "inactive descendants are found";
    EXPECT_EQ(E::ChildComp<Keyed>(p, "P"), nullptr) << "go itself is not tested";
    EXPECT_EQ(E::ChildComp<Keyed>(p, "C"), nullptr) << "found, without the component";
    auto nested = Node("leaf", leaf, 9);
    EXPECT_EQ(E::ChildComp<Keyed>(b, "leaf")->key, 7) << "a node before its own children";
    EXPECT_EQ(E::ChildComp<Keyed>(leaf, "leaf"), nested->gameObject()->GetComponent<Keyed>());
}

TEST_F(EngineSceneFamily, SortsMoveTheObjectsToTheFrontInKeyOrder) {
    auto key = [](const Ref<Keyed>& k) { return k->key; };
    struct Case {
        const char* what;
        bool ascending;
        Names expected;
    };
    const std::vector<Case> cases = {
        {"ascending", true, {"A", "D", "B", "X", "C"}},
        {"descending", false, {"B", "D", "A", "X", "C"}},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.what);
        std::vector<Ref<Keyed>> comps = {b->gameObject()->GetComponent<Keyed>(), a->gameObject()->GetComponent<Keyed>(),
                                         d->gameObject()->GetComponent<Keyed>()};
        if (k.ascending) E::SortCompsByAscending<Keyed, int>(&comps, key);
        else E::SortCompsByDescending<Keyed, int>(&comps, key);
        EXPECT_EQ(Children(p), k.expected) << "the others follow in their previous order";
        EXPECT_EQ(NamesOf(comps), (Names(k.expected.begin(), k.expected.begin() + 3))) << "sorted in place";
    }
}

TEST_F(EngineSceneTest, SortsMoveEachObjectWithinItsOwnParent) {
    auto p = Node("P");
    auto b = Node("B", p, 3), a = Node("A", p, 1), d = Node("D", p, 2);
    auto q = Node("Q");
    auto q1 = Node("q1", q, 5), q2 = Node("q2", q, 0), q3 = Node("q3", q);
    std::vector<Ref<Keyed>> comps;
    for (const auto& t : {b, a, d, q1, q2}) comps.push_back(t->gameObject()->GetComponent<Keyed>());
    E::SortCompsByAscending<Keyed, int>(&comps, [](const Ref<Keyed>& k) { return k->key; });
    EXPECT_EQ(Children(p), (Names{"A", "D", "B"}));
    // q2 (index 0 in the array) goes to index 0 of Q, q1 to index 4, clamped to the end.
    EXPECT_EQ(Children(q), (Names{"q2", "q3", "q1"}));
}

TEST_F(EngineSceneTest, SortFailuresRaiseNullReference) {
    auto p = Node("P");
    Node("Z", p);
    auto b = Node("B", p, 3), a = Node("A", p, 1);
    auto keyOrLast = [](const Ref<Keyed>& k) { return k ? k->key : 99; };
    EXPECT_THROW((E::SortCompsByAscending<Keyed, int>(nullptr, keyOrLast)), NullReferenceException);

    const Ref<Keyed> ka = a->gameObject()->GetComponent<Keyed>(), kb = b->gameObject()->GetComponent<Keyed>();
    std::vector<Ref<Keyed>> comps = {kb, Ref<Keyed>(), ka};
    EXPECT_THROW((E::SortCompsByAscending<Keyed, int>(&comps, keyOrLast)), NullReferenceException);
    EXPECT_EQ(comps, (std::vector<Ref<Keyed>>{ka, kb, Ref<Keyed>()})) << "sorted before the null was met";
    EXPECT_EQ(Children(p), (Names{"A", "B", "Z"})) << "and the elements before it moved";

    auto gone = Node("gone", p, 0);
    std::vector<Ref<Keyed>> withDestroyed = {gone->gameObject()->GetComponent<Keyed>(), kb};
    EngineObject::DestroyImmediate(gone->gameObject());
    EXPECT_THROW((E::SortCompsByDescending<Keyed, int>(&withDestroyed, keyOrLast)), NullReferenceException)
        << "a destroyed element counts as null";

    std::vector<Ref<Keyed>> empty;
    EXPECT_NO_THROW((E::SortCompsByDescending<Keyed, int>(&empty, nullptr))) << "nothing to ask the handler";
    std::vector<Ref<Keyed>> one = {ka};
    EXPECT_THROW((E::SortCompsByDescending<Keyed, int>(&one, nullptr)), NullReferenceException);
}

TEST_F(EngineSceneTest, IsPathLooksForEitherSlash) {
    const std::vector<std::pair<const char*, bool>> cases = {
        {"a/b", true},      {"/a", true},   {"a/", true},
        {"C:\\data", true}, {"\\", true},   {"", false},
        {"plain", false},   {"a|b", false}, {"\xc3\xa9t\xc3\xa9/x", true},
    };
    for (const auto& [text, expected] : cases) {
        SCOPED_TRACE(text);
        EXPECT_EQ(E::IsPath(text), expected);
    }
    EXPECT_THROW(E::IsPath(String()), NullReferenceException);
}

TEST_F(EngineSceneTest, AMissingOrRootGoRaises) {
    auto root = Node("root");
    auto dead = Node("dead", root);
    EngineObject::DestroyImmediate(dead->gameObject());
    Ref<Transform> go;
    const std::vector<std::pair<const char*, std::function<void()>>> calls = {
        {"Peer", [&] { E::Peer(go, "x"); }},
        {"Peers", [&] { E::Peers(go); }},
        {"Parent", [&] { E::Parent(go, "x"); }},
        {"ChildComp", [&] { E::ChildComp<Keyed>(go, "x"); }},
        {"ParentComp", [&] { E::ParentComp<Keyed>(go, "x"); }},
        {"PeerComponets", [&] { E::PeerComponets<Keyed>(go, true); }},
    };
    for (const Ref<Transform>& r : {dead, Ref<Transform>()}) {
        go = r;
        for (const auto& [what, call] : calls) {
            SCOPED_TRACE(what);
            EXPECT_THROW(call(), NullReferenceException);
        }
    }
    EXPECT_THROW(E::Peer(root, "root"), NullReferenceException);
    EXPECT_THROW(E::Peers(root, true), NullReferenceException);
    EXPECT_THROW(E::PeerComponets<Keyed>(root), NullReferenceException);
    EXPECT_EQ(E::Parent(root, "root"), root) << "a root is fine for the upward lookups";
    EXPECT_EQ(E::ParentComp<Keyed>(root, "root"), nullptr);
}

}  // namespace
