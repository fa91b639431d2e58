#include <gtest/gtest.h>

#include <cmath>

#include "Orvane.Core/extensions/SceneObjectExts.h"
#include "TestSupport.h"

using namespace Platform;
using Orvane::SceneObjectExts;

namespace {

class Counter : public Behaviour {
public:
    static inline int awakes = 0;

protected:
    void Awake() override { ++awakes; }
};

class DerivedCounter : public Counter {};

class SceneObjectBasics : public OrvaneTest::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        Counter::awakes = 0;
    }
};

void ExpectNear(Vector3 a, Vector3 b) {
    EXPECT_NEAR(a.x, b.x, 1e-4f);
    EXPECT_NEAR(a.y, b.y, 1e-4f);
    EXPECT_NEAR(a.z, b.z, 1e-4f);
}

TEST_F(SceneObjectBasics, GetOrAddComponentAddsOnceThenReturnsTheSame) {
    auto go = SceneObject::Create("a");
    auto first = SceneObjectExts::GetOrAddComponent<Counter>(go);
    auto second = SceneObjectExts::GetOrAddComponent<Counter>(go);
    EXPECT_TRUE(first);
    EXPECT_EQ(first.get(), second.get());
    EXPECT_EQ(go->GetComponents<Counter>().size(), 1u);
    EXPECT_EQ(Counter::awakes, 1);
}

TEST_F(SceneObjectBasics, GetOrAddComponentFindsAnExistingDerivedComponent) {
    auto go = SceneObject::Create("a");
    auto derived = go->AddComponent<DerivedCounter>();
    EXPECT_EQ(SceneObjectExts::GetOrAddComponent<Counter>(go).get(), derived.get());
    EXPECT_EQ(go->GetComponents<Counter>().size(), 1u);
}

TEST_F(SceneObjectBasics, GetOrAddComponentByTypeObject) {
    auto go = SceneObject::Create("a");
    const Type& t = TypeOf<Counter>();
    auto added = SceneObjectExts::GetOrAddComponent(go, &t);
    ASSERT_TRUE(added);
    EXPECT_NE(added.As<Counter>().get(), nullptr);
    EXPECT_EQ(SceneObjectExts::GetOrAddComponent(go, &t).get(), added.get());
    EXPECT_THROW(SceneObjectExts::GetOrAddComponent(go, nullptr), ArgumentNullException);
}

TEST_F(SceneObjectBasics, GetOrAddComponentAfterTheComponentWasDestroyedAddsANewOne) {
    auto go = SceneObject::Create("a");
    auto first = go->AddComponent<Counter>();
    EngineObject::DestroyImmediate(first);
    auto second = SceneObjectExts::GetOrAddComponent<Counter>(go);
    EXPECT_TRUE(second);
    EXPECT_FALSE(first);
    EXPECT_EQ(Counter::awakes, 2);
}

TEST_F(SceneObjectBasics, MissingReceiverOrParentRaisesBeforeAnyChange) {
    auto go = SceneObject::Create("a");
    auto dead = SceneObject::Create("dead");
    EngineObject::DestroyImmediate(dead);
    EXPECT_THROW(SceneObjectExts::GetOrAddComponent<Counter>(dead), NullReferenceException);
    EXPECT_THROW(SceneObjectExts::GetOrAddComponent<Counter>(nullptr), NullReferenceException);
    EXPECT_THROW(SceneObjectExts::SetParent(Ref<SceneObject>(), Ref<SceneObject>(go)), NullReferenceException);
    EXPECT_THROW(SceneObjectExts::SetParent(go, dead), NullReferenceException);
    EXPECT_THROW(SceneObjectExts::SetParent(go, Ref<SceneObject>()), NullReferenceException);
    EXPECT_FALSE(go->transform()->parent());
    EXPECT_EQ(Counter::awakes, 0);
}

TEST_F(SceneObjectBasics, SetParentKeepsTheWorldPoseAndReturnsTheReceiver) {
    auto parent = SceneObject::Create("parent");
    parent->TransformRef().SetPosition({3, -2, 5});
    parent->TransformRef().SetRotation(Quaternion::Euler(10, 45, -30));
    parent->TransformRef().SetLocalScale({2, 2, 2});
    auto child = SceneObject::Create("child");
    child->TransformRef().SetPosition({-1, 4, 7});
    child->TransformRef().SetRotation(Quaternion::Euler(0, -90, 20));
    child->TransformRef().SetLocalScale({0.5f, 0.5f, 0.5f});
    const Vector3 pos = child->TransformRef().position();
    const Quaternion rot = child->TransformRef().rotation();

    auto result = SceneObjectExts::SetParent(child, parent);
    EXPECT_EQ(result.get(), child.get());
    EXPECT_EQ(child->TransformRef().parent().get(), parent->transform().get());
    ExpectNear(child->TransformRef().position(), pos);
    EXPECT_NEAR(std::fabs(Quaternion::Dot(child->TransformRef().rotation(), rot)), 1.f, 1e-5f);
    ExpectNear(child->TransformRef().lossyScale(), {0.5f, 0.5f, 0.5f});
    ExpectNear(child->TransformRef().localScale(), {0.25f, 0.25f, 0.25f});
}

TEST_F(SceneObjectBasics, TransformFormHandsAMissingParentToTheEngine) {
    auto parent = SceneObject::Create("parent");
    parent->TransformRef().SetPosition({1, 2, 3});
    auto child = SceneObject::Create("child");
    SceneObjectExts::SetParent(child->transform(), parent->transform());
    child->TransformRef().SetLocalPosition({1, 0, 0});
    auto result = SceneObjectExts::SetParent(child->transform(), Ref<Transform>());
    EXPECT_EQ(result.get(), child->transform().get());
    EXPECT_FALSE(child->TransformRef().parent());
    ExpectNear(child->TransformRef().position(), {2, 2, 3});
    EXPECT_THROW(SceneObjectExts::SetParent(Ref<Transform>(), parent->transform()), NullReferenceException);
}

TEST_F(SceneObjectBasics, IsObjectNullFollowsTheEngineAwareTest) {
    auto go = SceneObject::Create("a");
    auto c = go->AddComponent<Counter>();
    EXPECT_FALSE(SceneObjectExts::IsObjectNull(go));
    EXPECT_FALSE(SceneObjectExts::IsObjectNull(c));
    EXPECT_TRUE(SceneObjectExts::IsObjectNull(nullptr));
    EngineObject::Destroy(go);
    EXPECT_FALSE(SceneObjectExts::IsObjectNull(go)) << "a deferred destroy happens at the end of the frame";
    Engine::Step(0.125f);
    EXPECT_TRUE(SceneObjectExts::IsObjectNull(go));
    EXPECT_TRUE(SceneObjectExts::IsObjectNull(c));
}

}  // namespace
