#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/engine/Scene.h"
#include "platform/math/Matrix4x4.h"
#include "platform/tests/CorePrinters.h"
#include "platform/tests/FrameTrace.h"

namespace {

using namespace Platform;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

constexpr float kTol = 1e-4f;

::testing::AssertionResult Near(Vector3 a, Vector3 b, float tol = kTol) {
    if (std::fabs(a.x - b.x) <= tol && std::fabs(a.y - b.y) <= tol && std::fabs(a.z - b.z) <= tol)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "(" << a.x << ", " << a.y << ", " << a.z << ") vs (" << b.x << ", " << b.y
                                         << ", " << b.z << ")";
}

// Two rotations are the same when they move the axes to the same places.
::testing::AssertionResult SameRotation(Quaternion a, Quaternion b) {
    for (Vector3 axis : {Vector3::right(), Vector3::up(), Vector3::forward()}) {
        auto r = Near(a * axis, b * axis);
        if (!r) return r;
    }
    return ::testing::AssertionSuccess();
}

using PlatformTest::g_trace;

class Watch : public Behaviour {
public:
    void OnEnable() override { g_trace.push_back(GetName().ToUtf8() + ":OnEnable"); }
    void OnDisable() override { g_trace.push_back(GetName().ToUtf8() + ":OnDisable"); }
};

struct Pose {
    Vector3 position;
    Vector3 euler;
    float scale = 1.f;
};

class EngineTransform : public PlatformTest::TraceFixture {
protected:
    static Ref<Transform> Make(const char* name, const Pose& p = {}, const Ref<Transform>& parent = nullptr) {
        Ref<Transform> t = SceneObject::Create(name)->transform();
        if (parent) t->SetParent(parent, false);
        t->SetLocalPosition(p.position);
        t->SetLocalEulerAngles(p.euler);
        t->SetLocalScale(Vector3::one() * p.scale);
        return t;
    }
};

TEST_F(EngineTransform, MathRoundTrips) {
    const Vector3 angles[] = {{0, 0, 0}, {30, 0, 0}, {0, 45, 0}, {0, 0, 60}, {10, 20, 30}, {-40, 170, 5}, {89, 10, 0}};
    for (Vector3 e : angles) {
        SCOPED_TRACE(testing::Message() << e.x << " " << e.y << " " << e.z);
        const Quaternion q = Quaternion::Euler(e);
        EXPECT_TRUE(SameRotation(Quaternion::Euler(q.eulerAngles()), q));
        EXPECT_TRUE(SameRotation(q * Quaternion::Inverse(q), Quaternion::identity()));
        // z, then x, then y.
        const Quaternion composed = Quaternion::AngleAxis(e.y, Vector3::up()) *
                                    Quaternion::AngleAxis(e.x, Vector3::right()) *
                                    Quaternion::AngleAxis(e.z, Vector3::forward());
        EXPECT_TRUE(SameRotation(q, composed));

        const Matrix4x4 m = Matrix4x4::TRS({1, -2, 3}, q, {2, 2, 2});
        const Matrix4x4 id = m * m.inverse();
        for (int c = 0; c < 4; ++c)
            for (int r = 0; r < 4; ++r) EXPECT_NEAR(id.m[c][r], c == r ? 1.f : 0.f, kTol) << c << "," << r;
        const Vector3 p{0.5f, 4, -7};
        EXPECT_TRUE(Near(m.inverse().MultiplyPoint3x4(m.MultiplyPoint3x4(p)), p));
        EXPECT_TRUE(Near(m.MultiplyPoint3x4(p), q * (p * 2.f) + Vector3(1, -2, 3)));
    }
    // Rotating the forward axis a quarter turn about up gives right.
    EXPECT_TRUE(Near(Quaternion::Euler(0, 90, 0) * Vector3::forward(), Vector3::right()));
    EXPECT_TRUE(Near(Quaternion::Euler(90, 0, 0) * Vector3::forward(), -Vector3::up()));
    EXPECT_TRUE(Near(Quaternion::Euler(0, 0, 90) * Vector3::right(), Vector3::up()));
}

TEST_F(EngineTransform, WorldPoseComposesDownTheHierarchy) {
    Ref<Transform> parent = Make("parent", {{10, 0, 0}, {0, 90, 0}, 2.f});
    Ref<Transform> child = Make("child", {{0, 0, 1}, {0, 90, 0}, 0.5f}, parent);
    // (0,0,1) scaled by 2 and turned a quarter about up is (2,0,0); plus the parent's offset.
    EXPECT_TRUE(Near(child->position(), {12, 0, 0}));
    EXPECT_TRUE(SameRotation(child->rotation(), Quaternion::Euler(0, 180, 0)));
    EXPECT_TRUE(Near(child->lossyScale(), {1, 1, 1}));
    EXPECT_TRUE(Near(child->TransformPoint({0, 0, 1}), {12, 0, -1}));
    EXPECT_TRUE(Near(child->InverseTransformPoint({12, 0, -1}), {0, 0, 1}));

    child->SetPosition({0, 5, 0});
    EXPECT_TRUE(Near(child->position(), {0, 5, 0}));
    EXPECT_TRUE(Near(child->localPosition(), {0, 2.5f, -5}));
    child->SetRotation(Quaternion::identity());
    EXPECT_TRUE(SameRotation(child->rotation(), Quaternion::identity()));
    EXPECT_TRUE(SameRotation(child->localRotation(), Quaternion::Euler(0, -90, 0)));
}

TEST_F(EngineTransform, SetParentKeepsTheWorldPose) {
    struct Case {
        const char* name = nullptr;
        Pose grandparent, parent, child;
    };
    const Case cases[] = {
        {"identity parents", {}, {}, {{1, 2, 3}, {10, 20, 30}, 1.f}},
        {"moved parent", {}, {{5, -3, 2}, {}, 1.f}, {{1, 2, 3}, {0, 0, 0}, 1.f}},
        {"rotated parent", {}, {{0, 0, 0}, {0, 90, 0}, 1.f}, {{1, 0, 0}, {0, 45, 0}, 1.f}},
        {"scaled parent", {}, {{0, 0, 0}, {}, 2.f}, {{1, 1, 1}, {}, 3.f}},
        {"moved rotated scaled", {}, {{3, 1, -2}, {30, -60, 15}, 0.5f}, {{-4, 2, 7}, {70, 10, -20}, 2.f}},
        {"nested", {{1, 1, 1}, {0, 0, 45}, 2.f}, {{3, 1, -2}, {30, -60, 15}, 0.5f}, {{-4, 2, 7}, {5, 80, 0}, 4.f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Engine::Reset();
        Ref<Transform> gp = Make("gp", c.grandparent);
        Ref<Transform> parent = Make("parent", c.parent, gp);
        Ref<Transform> child = Make("child", c.child);
        const Vector3 pos = child->position();
        const Quaternion rot = child->rotation();
        const Vector3 scale = child->lossyScale();

        child->SetParent(parent);
        EXPECT_EQ(child->parent(), parent);
        EXPECT_TRUE(Near(child->position(), pos));
        EXPECT_TRUE(SameRotation(child->rotation(), rot));
        EXPECT_TRUE(Near(child->lossyScale(), scale));

        // And back to the root: the local values are the world values again.
        child->SetParent(nullptr);
        EXPECT_TRUE(child->parent().IsMissing());
        EXPECT_TRUE(Near(child->localPosition(), pos));
        EXPECT_TRUE(SameRotation(child->localRotation(), rot));
        EXPECT_TRUE(Near(child->localScale(), scale));

        // Without keeping the world pose, the local values stay.
        child->SetParent(parent, false);
        EXPECT_TRUE(Near(child->localPosition(), pos));
        EXPECT_TRUE(Near(child->localScale(), scale));
        EXPECT_TRUE(Near(child->position(), parent->TransformPoint(pos)));
    }
}

TEST_F(EngineTransform, ReparentingMovesBetweenParentsAndTheSceneRoot) {
    Ref<Transform> a = Make("a"), b = Make("b"), c = Make("c");
    Scene scene = SceneManager::GetActiveScene();
    EXPECT_EQ(scene.rootCount(), 3);
    c->SetParent(a);
    EXPECT_EQ(scene.rootCount(), 2);
    EXPECT_EQ(a->childCount(), 1);
    c->SetParent(b);
    EXPECT_EQ(a->childCount(), 0);
    EXPECT_EQ(b->GetChild(0), c);
    EXPECT_EQ(c->root(), b);
    EXPECT_TRUE(c->IsChildOf(b));
    EXPECT_TRUE(c->IsChildOf(c));
    EXPECT_FALSE(c->IsChildOf(a));
    c->SetParent(nullptr);
    EXPECT_EQ(b->childCount(), 0);
    EXPECT_EQ(scene.rootCount(), 3);
    auto roots = scene.GetRootGameObjects();
    ASSERT_EQ(roots.size(), 3u);
    EXPECT_EQ(roots.back(), c->gameObject());
    EXPECT_EQ(c->root(), c);
}

TEST_F(EngineTransform, CyclesAreRefused) {
    Ref<Transform> a = Make("a");
    Ref<Transform> b = Make("b", {}, a);
    Ref<Transform> c = Make("c", {}, b);
    for (const auto& [target, parent] :
         std::vector<std::pair<Ref<Transform>, Ref<Transform>>>{{a, a}, {a, b}, {a, c}, {b, c}}) {
        SCOPED_TRACE(target->GetName().ToUtf8() + " under " + parent->GetName().ToUtf8());
        EXPECT_THROW(target->SetParent(parent), InvalidOperationException);
    }
    EXPECT_TRUE(a->parent().IsMissing());
    EXPECT_EQ(b->parent(), a);
    EXPECT_EQ(c->parent(), b);
    EXPECT_EQ(a->childCount(), 1);
    EXPECT_EQ(SceneManager::GetActiveScene().rootCount(), 1);
}

TEST_F(EngineTransform, ChildOrderAndSiblingIndex) {
    Ref<Transform> p = Make("p");
    Ref<Transform> c0 = Make("c0", {}, p), c1 = Make("c1", {}, p), c2 = Make("c2", {}, p);
    auto names = [&] {
        std::vector<std::string> out;
        out.reserve(static_cast<size_t>(p->childCount()));
        for (int i = 0; i < p->childCount(); ++i) out.push_back(p->GetChild(i)->GetName().ToUtf8());
        return out;
    };
    EXPECT_THAT(names(), ElementsAre("c0", "c1", "c2"));
    EXPECT_EQ(c2->GetSiblingIndex(), 2);
    c2->SetAsFirstSibling();
    EXPECT_THAT(names(), ElementsAre("c2", "c0", "c1"));
    c2->SetAsLastSibling();
    EXPECT_THAT(names(), ElementsAre("c0", "c1", "c2"));
    c0->SetSiblingIndex(1);
    EXPECT_THAT(names(), ElementsAre("c1", "c0", "c2"));
    c0->SetSiblingIndex(99);
    EXPECT_THAT(names(), ElementsAre("c1", "c2", "c0"));
    EXPECT_EQ(c0->GetSiblingIndex(), 2);
    EXPECT_THROW(p->GetChild(3), IndexOutOfRangeException);
    EXPECT_THROW(p->GetChild(-1), IndexOutOfRangeException);

    // Roots are ordered within their scene.
    Ref<Transform> q = Make("q");
    EXPECT_EQ(p->GetSiblingIndex(), 0);
    EXPECT_EQ(q->GetSiblingIndex(), 1);
    q->SetAsFirstSibling();
    EXPECT_EQ(SceneManager::GetActiveScene().GetRootGameObjects().front(), q->gameObject());
}

TEST_F(EngineTransform, FindByRelativePath) {
    Ref<Transform> root = Make("root");
    Ref<Transform> a = Make("a", {}, root);
    Ref<Transform> b = Make("b", {}, a);
    Ref<Transform> a2 = Make("a", {}, root);
    Ref<Transform> c = Make("c", {}, a2);
    b->gameObject()->SetActive(false);  // inactive objects are still found by path from a transform
    struct Case {
        const char* path = nullptr;
        Ref<Transform> expected;
    };
    const Case cases[] = {
        {"a", a}, {"a/b", b}, {"b", nullptr}, {"x", nullptr}, {"a/x", nullptr},
    };
    for (const Case& cs : cases) {
        SCOPED_TRACE(cs.path);
        EXPECT_EQ(root->Find(cs.path), cs.expected);
    }
    EXPECT_EQ(a->Find("b"), b);
    EXPECT_THROW(root->Find(String()), ArgumentNullException);
}

TEST_F(EngineTransform, MovingUnderAnInactiveParentDeactivates) {
    Ref<Transform> off = Make("off");
    off->gameObject()->SetActive(false);
    Ref<Transform> on = Make("on");
    Ref<Transform> mover = Make("mover");
    Ref<Transform> moverChild = Make("moverChild", {}, mover);
    mover->gameObject()->AddComponent<Watch>();
    moverChild->gameObject()->AddComponent<Watch>();
    g_trace.clear();

    mover->SetParent(off);
    EXPECT_TRUE(mover->gameObject()->activeSelf());
    EXPECT_FALSE(mover->gameObject()->activeInHierarchy());
    EXPECT_FALSE(moverChild->gameObject()->activeInHierarchy());
    EXPECT_THAT(g_trace, ElementsAre("mover:OnDisable", "moverChild:OnDisable"));
    EXPECT_TRUE(SceneObject::Find("mover").IsMissing());

    g_trace.clear();
    mover->SetParent(on);
    EXPECT_TRUE(moverChild->gameObject()->activeInHierarchy());
    EXPECT_THAT(g_trace, ElementsAre("mover:OnEnable", "moverChild:OnEnable"));
    g_trace.clear();
    mover->SetParent(nullptr);  // active to active: no callbacks
    EXPECT_THAT(g_trace, IsEmpty());
}

TEST_F(EngineTransform, ParentingAcrossScenesMovesTheChild) {
    Ref<Transform> kept = Make("kept");
    EngineObject::DontDestroyOnLoad(kept);
    Ref<Transform> local = Make("local");
    local->SetParent(kept);
    EXPECT_EQ(local->gameObject()->scene(), SceneManager::KeepAcrossLoadsScene());
    EXPECT_EQ(SceneManager::GetActiveScene().rootCount(), 0);
    local->SetParent(nullptr);
    EXPECT_EQ(SceneManager::KeepAcrossLoadsScene().rootCount(), 2);
}

}  // namespace
