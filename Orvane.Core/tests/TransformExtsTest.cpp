#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "Orvane.Core/extensions/TransformExts.h"
#include "TestSupport.h"

using namespace Platform;
using Orvane::TransformExts;

namespace {

class Mark : public Behaviour {};

// Records the order in which objects are torn down.
class Recorder : public Behaviour {
public:
    static inline std::vector<std::string> destroyed;

protected:
    void OnDestroy() override { destroyed.push_back(GetName().ToUtf8()); }
};

void ExpectNear(Vector3 a, Vector3 b, const char* what = "") {
    EXPECT_NEAR(a.x, b.x, 1e-4f) << what;
    EXPECT_NEAR(a.y, b.y, 1e-4f) << what;
    EXPECT_NEAR(a.z, b.z, 1e-4f) << what;
}

void ExpectSameRotation(Quaternion a, Quaternion b) { EXPECT_NEAR(std::fabs(Quaternion::Dot(a, b)), 1.f, 1e-5f); }

class TransformExtsTest : public OrvaneTest::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        Recorder::destroyed.clear();
    }
    static Ref<Transform> Node(const char* name, const Ref<Transform>& parent = nullptr, bool active = true) {
        auto go = SceneObject::Create(name);
        if (parent) go->TransformRef().SetParent(parent);
        if (!active) go->SetActive(false);
        return go->transform();
    }
    static std::vector<std::string> Names(const std::vector<Ref<Transform>>& v) {
        std::vector<std::string> out;
        out.reserve(v.size());
        for (const auto& t : v) out.push_back(t->GetName().ToUtf8());
        return out;
    }
    using Names_ = std::vector<std::string>;
};

TEST_F(TransformExtsTest, PerAxisOperationsChangeOneAxisOfTheirVector) {
    enum Which { World, Local, Scale };
    struct Case {
        const char* what;
        void (*op)(const Ref<Transform>&, float);
        Which which;
        int axis;
        bool add;
    };
    const std::vector<Case> cases = {
        {"SetPositionX", &TransformExts::SetPositionX, World, 0, false},
        {"SetPositionY", &TransformExts::SetPositionY, World, 1, false},
        {"SetPositionZ", &TransformExts::SetPositionZ, World, 2, false},
        {"AddPositionX", &TransformExts::AddPositionX, World, 0, true},
        {"AddPositionY", &TransformExts::AddPositionY, World, 1, true},
        {"AddPositionZ", &TransformExts::AddPositionZ, World, 2, true},
        {"SetLocalPositionX", &TransformExts::SetLocalPositionX, Local, 0, false},
        {"SetLocalPositionY", &TransformExts::SetLocalPositionY, Local, 1, false},
        {"SetLocalPositionZ", &TransformExts::SetLocalPositionZ, Local, 2, false},
        {"AddLocalPositionX", &TransformExts::AddLocalPositionX, Local, 0, true},
        {"AddLocalPositionY", &TransformExts::AddLocalPositionY, Local, 1, true},
        {"AddLocalPositionZ", &TransformExts::AddLocalPositionZ, Local, 2, true},
        {"SetLocalScaleX", &TransformExts::SetLocalScaleX, Scale, 0, false},
        {"SetLocalScaleY", &TransformExts::SetLocalScaleY, Scale, 1, false},
        {"SetLocalScaleZ", &TransformExts::SetLocalScaleZ, Scale, 2, false},
        {"AddLocalScaleX", &TransformExts::AddLocalScaleX, Scale, 0, true},
        {"AddLocalScaleY", &TransformExts::AddLocalScaleY, Scale, 1, true},
        {"AddLocalScaleZ", &TransformExts::AddLocalScaleZ, Scale, 2, true},
    };
    auto read = [](const Transform& t, Which w) {
        return w == World ? t.position() : (w == Local ? t.localPosition() : t.localScale());
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Under a rotated, scaled parent, so world and local axes differ.
        auto parent = Node("parent");
        parent->SetPosition({3, -1, 2});
        parent->SetRotation(Quaternion::Euler(30, 60, -20));
        parent->SetLocalScale({2, 0.5f, 3});
        auto t = Node("t", parent);
        t->SetLocalPosition({1, 2, 3});
        t->SetLocalScale({2, 3, 4});
        const Vector3 before = read(*t, c.which);
        const Vector3 otherBefore = read(*t, c.which == World ? Local : World);
        c.op(t, 5.f);
        Vector3 expected = before;
        float* axis = c.axis == 0 ? &expected.x : (c.axis == 1 ? &expected.y : &expected.z);
        *axis = c.add ? *axis + 5.f : 5.f;
        ExpectNear(read(*t, c.which), expected);
        if (c.which == Scale) ExpectNear(read(*t, World), otherBefore, "scale leaves the position alone");
        EngineObject::DestroyImmediate(parent->gameObject());
    }
}

TEST_F(TransformExtsTest, LookAt2DTurnsTowardsAGroundPoint) {
    struct Case {
        const char* what;
        Vector2 point;
        bool turns;
        Vector3 forward;  // expected world forward when it turns
    };
    const float h = std::sqrt(0.5f);
    const std::vector<Case> cases = {
        {"ahead along +z", {1, 5}, true, {0, 0, 1}},
        {"along +x", {4, 2}, true, {1, 0, 0}},
        {"diagonal behind", {-2, -1}, true, {-h, 0, -h}},
        {"straight below: the height plays no part", {1, 2}, false, {}},
        {"closer than 0.00001 on the ground", {1.000005f, 2}, false, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto parent = Node("parent");
        parent->SetRotation(Quaternion::Euler(0, 40, 15));
        auto t = Node("t", parent);
        t->SetPosition({1, 7, 2});
        const Quaternion start = Quaternion::Euler(10, 20, 30);
        t->SetRotation(start);
        TransformExts::LookAt2D(t, c.point);
        if (c.turns) {
            ExpectNear(t->rotation() * Vector3::forward(), c.forward);
            ExpectNear(t->rotation() * Vector3::up(), {0, 1, 0}, "+Y stays up");
        } else {
            ExpectSameRotation(t->rotation(), start);
        }
        EngineObject::DestroyImmediate(parent->gameObject());
    }
}

TEST_F(TransformExtsTest, LookRotationIsDefinedForEveryDirection) {
    ExpectSameRotation(Quaternion::LookRotation({0, 0, 0}), Quaternion::identity());
    ExpectSameRotation(Quaternion::LookRotation({1, 0, 0}), Quaternion::Euler(0, 90, 0));
    for (Vector3 f : {Vector3{0, 1, 0}, Vector3{0, -2, 0}, Vector3{0.3f, -0.4f, 5}, Vector3{-1, 1, -1}}) {
        const Quaternion q = Quaternion::LookRotation(f);
        ExpectNear(q * Vector3::forward(), f.normalized(), "looks along forward");
        EXPECT_NEAR(Quaternion::Dot(q, q), 1.f, 1e-5f);
    }
    ExpectNear(Quaternion::LookRotation({0, 0, 1}, {0, 0, 1}) * Vector3::forward(), {0, 0, 1}, "up on forward");
}

// R: A "enemy_a" -> A1 "enemy_a1" (inactive) -> A11 "enemy_deep"; B "enemy_b" (inactive) -> B1 "enemy_b1";
// C "friend"
class TransformExtsSearch : public TransformExtsTest {
protected:
    void SetUp() override {
        TransformExtsTest::SetUp();
        r = Node("R");
        a = Node("enemy_a", r);
        a1 = Node("enemy_a1", a, false);
        a11 = Node("enemy_deep", a1);
        b = Node("enemy_b", r, false);
        b1 = Node("enemy_b1", b);
        c = Node("friend", r);
    }
    Ref<Transform> r, a, a1, a11, b, b1, c;
};

TEST_F(TransformExtsSearch, FindChildrenIsADepthFirstSearchOfTheDescendants) {
    EXPECT_EQ(TransformExts::FindChildren(r, "enemy_deep"), a11) << "inactive ones too";
    EXPECT_EQ(TransformExts::FindChildren(r, "R"), nullptr) << "the receiver is not tested";
    EXPECT_EQ(TransformExts::FindChildren(r, "ENEMY_B"), nullptr);
    auto late = Node("enemy_deep", r);
    EXPECT_EQ(TransformExts::FindChildren(r, "enemy_deep"), a11) << "the first subtree wins over a later child";
    a1->SetSiblingIndex(0);
    EXPECT_EQ(TransformExts::FindChildren(a, "enemy_deep"), a11);
    late->SetSiblingIndex(0);
    EXPECT_EQ(TransformExts::FindChildren(r, "enemy_deep"), late);
}

TEST_F(TransformExtsSearch, FindChildrenContainsNameAppliesItsFlagToDirectChildrenOnly) {
    struct Case {
        const char* name;
        bool activeOnly;
        Names_ expected;
    };
    const std::vector<Case> cases = {
        {"enemy", false, {"enemy_a", "enemy_a1", "enemy_deep", "enemy_b", "enemy_b1"}},
        {"enemy", true, {"enemy_a", "enemy_a1", "enemy_deep"}},
        {"", false, {"enemy_a", "enemy_a1", "enemy_deep", "enemy_b", "enemy_b1", "friend"}},
        {"", true, {"enemy_a", "enemy_a1", "enemy_deep", "friend"}},
        {"_b", false, {"enemy_b", "enemy_b1"}},
        {"Enemy", false, {}},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(std::string(k.name) + (k.activeOnly ? " active only" : ""));
        EXPECT_EQ(Names(TransformExts::FindChildrenContainsName(r, k.name, k.activeOnly)), k.expected);
    }
    EXPECT_EQ(Names(TransformExts::FindChildrenContainsName(r, "enemy")),
              Names(TransformExts::FindChildrenContainsName(r, "enemy", false)));
}

TEST_F(TransformExtsSearch, ParentsByName) {
    // a11's ancestors: enemy_a1 (inactive), enemy_a, R.
    EXPECT_EQ(TransformExts::RecursiveFindParent(a11, "enemy_a1"), a1) << "inactive ancestors count";
    EXPECT_EQ(TransformExts::RecursiveFindParent(a11, "R"), r);
    EXPECT_EQ(TransformExts::RecursiveFindParent(a11, "enemy_deep"), nullptr) << "the receiver is not tested";
    EXPECT_EQ(TransformExts::RecursiveFindParent(r, "R"), nullptr) << "a root has no ancestors";

    EXPECT_EQ(TransformExts::FindParent(a11, "enemy_a1"), nullptr) << "only active ancestors";
    EXPECT_EQ(TransformExts::FindParent(a11, "enemy_a"), a);
    EXPECT_EQ(TransformExts::FindParent(a11, "R"), r);
    EXPECT_EQ(TransformExts::FindParent(a11, "enemy_deep"), nullptr);
    EXPECT_EQ(TransformExts::FindParent(a1, "enemy_a"), a);
    EXPECT_THROW(TransformExts::FindParent(r, "R"), NullReferenceException);
}

// P: A{Mark}, B (receiver){Mark}, X (inactive){Mark}, D (no Mark), B2 "B"
class TransformExtsPeers : public TransformExtsTest {
protected:
    void SetUp() override {
        TransformExtsTest::SetUp();
        p = Node("P");
        a = Node("A", p);
        b = Node("B", p);
        x = Node("X", p, false);
        d = Node("D", p);
        b2 = Node("B", p);
        for (const auto& t : {a, b, x, b2}) t->gameObject()->AddComponent<Mark>();
    }
    static Names_ Holders(const std::vector<Ref<Mark>>& v) {
        Names_ out;
        for (const auto& m : v) out.push_back(m->GetName().ToUtf8());
        return out;
    }
    Ref<Transform> p, a, b, x, d, b2;
};

TEST_F(TransformExtsPeers, PeersAreTheActiveSiblingsInChildOrder) {
    EXPECT_EQ(Names(TransformExts::FindPeers(b)), (Names_{"A", "D", "B"}));
    EXPECT_EQ(Names(TransformExts::FindPeers(b, true)), (Names_{"A", "B", "D", "B"}));
    EXPECT_EQ(TransformExts::FindPeers(b, true)[1], b);
    EXPECT_EQ(Holders(TransformExts::PeerComponets<Mark>(b)), (Names_{"A", "B"}));
    EXPECT_EQ(TransformExts::PeerComponets<Mark>(b)[1]->gameObject(), b2->gameObject());
    EXPECT_EQ(Holders(TransformExts::PeerComponets<Mark>(b, true)), (Names_{"A", "B", "B"}));
    EXPECT_EQ(Names(TransformExts::FindPeers(x, true)), (Names_{"A", "B", "D", "B"})) << "an inactive receiver";
    p->gameObject()->SetActive(false);
    EXPECT_TRUE(TransformExts::FindPeers(a, true).empty());
    EXPECT_TRUE(TransformExts::PeerComponets<Mark>(a, true).empty());
}

TEST_F(TransformExtsPeers, FindPeerUsesTheChildFindOfTheParent) {
    EXPECT_EQ(TransformExts::FindPeer(b, "B"), b) << "no earlier sibling of that name";
    EXPECT_EQ(TransformExts::FindPeer(b2, "B"), b) << "an earlier sibling of the same name comes first";
    EXPECT_EQ(TransformExts::FindPeer(b, "X"), x) << "inactive peers too";
    auto deeper = Node("deeper", d);
    EXPECT_EQ(TransformExts::FindPeer(b, "D/deeper"), deeper);
    EXPECT_EQ(TransformExts::FindPeer(b, "nobody"), nullptr);
}

TEST_F(TransformExtsPeers, RootReceiversRaiseForPeerQueries) {
    EXPECT_THROW(TransformExts::FindPeers(p), NullReferenceException);
    EXPECT_THROW(TransformExts::PeerComponets<Mark>(p, true), NullReferenceException);
    EXPECT_THROW(TransformExts::FindPeer(p, "P"), NullReferenceException);
}

TEST_F(TransformExtsTest, DestroyingChildrenIsDeferredAndOrdered) {
    struct Case {
        const char* what;
        void (*op)(const Ref<Transform>&);
        Names_ order;
    };
    const std::vector<Case> cases = {
        {"DeleteChildrens", &TransformExts::DeleteChildrens, {"c0", "c1", "c2"}},
        {"DestroyAllChilds", &TransformExts::DestroyAllChilds, {"c0", "c1", "c2"}},
        {"ClearChild", &TransformExts::ClearChild, {"c2", "c1", "c0"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Recorder::destroyed.clear();
        auto r = Node("r");
        for (const char* n : {"c0", "c1", "c2"}) Node(n, r)->gameObject()->AddComponent<Recorder>();
        c.op(r);
        EXPECT_EQ(r->childCount(), 3);
        EXPECT_TRUE(Recorder::destroyed.empty());
        Engine::Step(0.01f);
        EXPECT_EQ(r->childCount(), 0);
        EXPECT_EQ(Recorder::destroyed, c.order);
        c.op(r);  // no children: nothing to do
        EngineObject::DestroyImmediate(r->gameObject());
    }
    auto dead = Node("dead");
    EngineObject::DestroyImmediate(dead->gameObject());
    EXPECT_NO_THROW(TransformExts::ClearChild(dead));
    EXPECT_NO_THROW(TransformExts::ClearChild(nullptr));
}

TEST_F(TransformExtsTest, PoseResets) {
    auto parent = Node("parent");
    parent->SetPosition({2, 3, -4});
    parent->SetRotation(Quaternion::Euler(15, -30, 45));
    parent->SetLocalScale({2, 2, 2});
    auto setUp = [&] {
        auto t = Node("t");
        t->SetPosition({9, 8, 7});
        t->SetRotation(Quaternion::Euler(5, 6, 7));
        t->SetLocalScale({3, 3, 3});
        return t;
    };

    auto aligned = setUp();
    TransformExts::SetAlignParent(aligned, parent);
    EXPECT_EQ(aligned->parent(), parent);
    ExpectNear(aligned->position(), parent->position());
    ExpectSameRotation(aligned->rotation(), parent->rotation());
    ExpectNear(aligned->lossyScale(), {2, 2, 2});

    auto world = setUp();
    world->SetParent(parent);
    TransformExts::ResetWorldTransform(world);
    ExpectNear(world->position(), {0, 0, 0});
    ExpectSameRotation(world->rotation(), Quaternion::identity());
    ExpectNear(world->localScale(), {1, 1, 1});

    auto local = setUp();
    local->SetParent(parent);
    TransformExts::ResetLocalTransform(local);
    ExpectNear(local->localPosition(), {0, 0, 0});
    ExpectSameRotation(local->localRotation(), Quaternion::identity());
    ExpectNear(local->localScale(), {1, 1, 1});
    ExpectNear(local->position(), parent->position());
}

TEST_F(TransformExtsTest, ResetRectTransformPutsTheEdgesOnTheAnchors) {
    auto t = Node("panel", Node("canvas"));
    auto rect = t->gameObject()->AddComponent<RectTransform>();
    rect->SetAnchorMin({0.2f, 0.1f});
    rect->SetAnchorMax({0.8f, 0.9f});
    rect->SetPivot({0.3f, 0.7f});
    rect->SetSizeDelta({50, 20});
    rect->SetAnchoredPosition({5, 6});
    t->SetLocalRotation(Quaternion::Euler(0, 0, 30));
    t->SetLocalScale({2, 2, 1});

    TransformExts::ResetRectTransform(rect);
    ExpectNear(t->localPosition(), {0, 0, 0});
    ExpectSameRotation(t->localRotation(), Quaternion::identity());
    ExpectNear(t->localScale(), {1, 1, 1});
    for (Vector2 v : {rect->offsetMin(), rect->offsetMax(), rect->sizeDelta(), rect->anchoredPosition()}) {
        EXPECT_NEAR(v.x, 0.f, 1e-4f);
        EXPECT_NEAR(v.y, 0.f, 1e-4f);
    }
    EXPECT_EQ(rect->anchorMin(), Vector2(0.2f, 0.1f));
    EXPECT_EQ(rect->anchorMax(), Vector2(0.8f, 0.9f));
    EXPECT_EQ(rect->pivot(), Vector2(0.3f, 0.7f));
}

TEST_F(TransformExtsTest, RectEdgeSettersMoveOneEdgeOnly) {
    auto rect = Node("panel")->gameObject()->AddComponent<RectTransform>();
    rect->SetPivot({0.25f, 0.5f});
    rect->SetSizeDelta({40, 10});
    rect->SetAnchoredPosition({8, 2});
    EXPECT_EQ(rect->offsetMin(), Vector2(-2, -3));
    EXPECT_EQ(rect->offsetMax(), Vector2(38, 7));
    rect->SetOffsetMax({50, 9});
    EXPECT_EQ(rect->offsetMin(), Vector2(-2, -3));
    EXPECT_EQ(rect->offsetMax(), Vector2(50, 9));
    EXPECT_EQ(rect->sizeDelta(), Vector2(52, 12));
    rect->SetOffsetMin({0, 0});
    EXPECT_EQ(rect->offsetMin(), Vector2(0, 0));
    EXPECT_EQ(rect->offsetMax(), Vector2(50, 9));
    rect->transform()->SetLocalPosition({1, 1, 4});
    EXPECT_EQ(rect->anchoredPosition(), Vector2(1, 1)) << "the local position moves the anchored position";
}

TEST_F(TransformExtsTest, AMissingReceiverRaises) {
    auto live = Node("live");
    auto destroyed = Node("destroyed", live);
    EngineObject::DestroyImmediate(destroyed->gameObject());
    Ref<Transform> t;
    const std::vector<std::pair<const char*, std::function<void()>>> calls = {
        {"SetPositionX", [&] { TransformExts::SetPositionX(t, 1); }},
        {"AddLocalPositionY", [&] { TransformExts::AddLocalPositionY(t, 1); }},
        {"SetLocalScaleZ", [&] { TransformExts::SetLocalScaleZ(t, 1); }},
        {"LookAt2D",
         [&] {
             TransformExts::LookAt2D(t, {1, 1});
         }},
        {"DeleteChildrens", [&] { TransformExts::DeleteChildrens(t); }},
        {"FindChildren", [&] { TransformExts::FindChildren(t, "x"); }},
        {"FindChildrenContainsName", [&] { TransformExts::FindChildrenContainsName(t, "x"); }},
        {"FindPeers", [&] { TransformExts::FindPeers(t); }},
        {"FindPeer", [&] { TransformExts::FindPeer(t, "x"); }},
        {"RecursiveFindParent", [&] { TransformExts::RecursiveFindParent(t, "x"); }},
        {"FindParent", [&] { TransformExts::FindParent(t, "x"); }},
        {"PeerComponets", [&] { TransformExts::PeerComponets<Mark>(t); }},
        {"DestroyAllChilds", [&] { TransformExts::DestroyAllChilds(t); }},
        {"SetAlignParent", [&] { TransformExts::SetAlignParent(t, live); }},
        {"ResetWorldTransform", [&] { TransformExts::ResetWorldTransform(t); }},
        {"ResetLocalTransform", [&] { TransformExts::ResetLocalTransform(t); }},
        {"ResetRectTransform", [&] { TransformExts::ResetRectTransform(nullptr); }},
    };
    for (const Ref<Transform>& r : {destroyed, Ref<Transform>()}) {
        t = r;
        for (const auto& [what, call] : calls) {
            SCOPED_TRACE(what);
            EXPECT_THROW(call(), NullReferenceException);
        }
    }
}

}  // namespace
