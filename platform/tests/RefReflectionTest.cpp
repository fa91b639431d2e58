// Engine references as reflected fields.
#include <gtest/gtest.h>

#include "platform/engine/RefReflection.h"
#include "platform/engine/Scene.h"
#include "platform/tests/EngineFixture.h"

using namespace Platform;

namespace {

class Holder : public Behaviour {
public:
    Ref<SceneObject> target;
    Ref<Transform> where;
};

const Type& HolderType() {
    static const Type& t = [&]() -> const Type& {
        auto& unit = TypeRegistry::LoadUnit("RefReflectionTest");
        return TypeRegistry::Register<Holder>(unit, "RefTest", "Holder")
            .Base<Behaviour>()
            .Field("target", &Holder::target)
            .Field("where", &Holder::where)
            .Get();
    }();
    return t;
}

class RefReflectionTest : public PlatformTest::EngineFixture {};

TEST_F(RefReflectionTest, AReferenceFieldTakesAndGivesTheObjectItself) {
    const Type& t = HolderType();
    auto h = SceneObject::Create("h")->AddComponent<Holder>();
    auto other = SceneObject::Create("other");
    const FieldInfo* target = t.GetField("target", MemberSet::Instance);
    const FieldInfo* where = t.GetField("where", MemberSet::Instance);
    ASSERT_NE(target, nullptr);
    EXPECT_EQ(target->FieldType(), &TypeOf<SceneObject>());

    Value boxed = Reflect::Boxer<Ref<SceneObject>>::Box(other);
    target->SetValue(h.get(), boxed);
    EXPECT_TRUE(h->target == other);
    EXPECT_EQ(target->GetValue(h.get()).As<SceneObject>().get(), other.get());
    // An object of another kind does not fit; null clears.
    EXPECT_THROW(where->SetValue(h.get(), boxed), ArgumentException);
    target->SetValue(h.get(), Value());
    EXPECT_TRUE(h->target.IsMissing());
    // A destroyed object reads back as null.
    target->SetValue(h.get(), boxed);
    EngineObject::DestroyImmediate(Ref<EngineObject>(other));
    EXPECT_TRUE(target->GetValue(h.get()).IsNull());
}

}  // namespace
