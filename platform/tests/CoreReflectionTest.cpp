#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/Errors.h"
#include "platform/core/Reflection.h"
#include "platform/tests/CorePrinters.h"

namespace RefTest {

using Platform::Object;

// Interfaces are pure abstract classes outside the Object tree, so a class can
// implement several without a second Object base.
struct IShape {
    virtual ~IShape() = default;
    virtual double Area() const = 0;
};
struct IRound : IShape {};
struct IColored {
    virtual ~IColored() = default;
    virtual int Color() const = 0;
};

struct Base : Object {};
struct AbstractShape : Base, IRound {
    virtual void Draw() = 0;
};
struct Circle : AbstractShape {
    void Draw() override {}
    double Area() const override { return 3.0; }
};
struct BigCircle : Circle {};
struct NeedsArgument : Base {
    explicit NeedsArgument(int) {}
};
struct Outer : Object {
    struct Inner : Object {};
    struct Hidden {};
};
struct Unregistered {};
template <class T>
struct Box {};
struct Vec2 {
    float x = 0, y = 0;
};
enum class Mode : int32_t { Off = 0, On = 1, Auto = 7 };

// Registered once for the whole test binary, in this order.
const Platform::CodeUnit& Unit() {
    static const Platform::CodeUnit& unit = []() -> const Platform::CodeUnit& {
        using Platform::TypeFlags;
        using Platform::TypeRegistry;
        Platform::CodeUnit& u = TypeRegistry::LoadUnit("Tests.Reflection");
        TypeRegistry::Register<IShape>(u, "RefTest", "IShape").Flags(TypeFlags::Interface);
        TypeRegistry::Register<IRound>(u, "RefTest", "IRound").Flags(TypeFlags::Interface).Implements<IShape>();
        TypeRegistry::Register<IColored>(u, "RefTest", "IColored").Flags(TypeFlags::Interface);
        TypeRegistry::Register<Base>(u, "RefTest", "Base").Base<Object>();
        TypeRegistry::Register<AbstractShape>(u, "RefTest", "AbstractShape").Base<Base>().Implements<IRound>();
        TypeRegistry::Register<Circle>(u, "RefTest", "Circle").Base<AbstractShape>();
        TypeRegistry::Register<BigCircle>(u, "RefTest", "BigCircle").Base<Circle>().Flags(TypeFlags::Sealed);
        TypeRegistry::Register<NeedsArgument>(u, "RefTest", "NeedsArgument").Base<Base>();
        TypeRegistry::Register<Outer>(u, "RefTest", "Outer").Base<Object>();
        TypeRegistry::Register<Outer::Inner>(u, Platform::TypeOf<Outer>(), "Inner").Base<Object>();
        TypeRegistry::Register<Vec2>(u, "RefTest", "Vec2").AsValueType();
        TypeRegistry::Register<Mode>(u, "RefTest", "Mode").EnumValues({{0, "Off"}, {1, "On"}, {7, "Auto"}});
        TypeRegistry::Register<Box<int>>(u, "", "GlobalBox");
        return u;
    }();
    return unit;
}

}  // namespace RefTest

namespace {

using namespace Platform;
using namespace RefTest;
using ::testing::ElementsAreArray;

class CoreReflection : public ::testing::Test {
protected:
    void SetUp() override { (void)RefTest::Unit(); }
};

std::vector<std::string> Names(const std::vector<const Type*>& types) {
    std::vector<std::string> out;
    out.reserve(types.size());
    for (const Type* t : types) out.push_back(t->FullName().ToUtf8());
    return out;
}

TEST_F(CoreReflection, RegisteredNamesAndUnit) {
    const Type& c = TypeOf<Circle>();
    EXPECT_EQ(c.FullName(), String("RefTest.Circle"));
    EXPECT_EQ(c.Name(), String("Circle"));
    EXPECT_EQ(c.Namespace(), String("RefTest"));
    EXPECT_EQ(c.ToString(), String("RefTest.Circle"));
    EXPECT_EQ(c.Unit(), &RefTest::Unit());
    EXPECT_EQ(c.BaseType(), &TypeOf<AbstractShape>());
    EXPECT_EQ(c.DeclaringType(), nullptr);
    EXPECT_EQ(TypeRegistry::FindByFullName("RefTest.Circle"), &c);
    EXPECT_EQ(TypeRegistry::FindByFullName("RefTest.Nothing"), nullptr);

    const Type& g = TypeOf<Box<int>>();
    EXPECT_EQ(g.FullName(), String("GlobalBox"));
    EXPECT_TRUE(g.Namespace().IsEmpty());
    EXPECT_FALSE(g.Namespace().IsNull());
}

TEST_F(CoreReflection, NestedTypesJoinWithPlus) {
    const Type& inner = TypeOf<Outer::Inner>();
    EXPECT_EQ(inner.FullName(), String("RefTest.Outer+Inner"));
    EXPECT_EQ(inner.Name(), String("Inner"));
    EXPECT_EQ(inner.Namespace(), String("RefTest"));
    EXPECT_EQ(inner.DeclaringType(), &TypeOf<Outer>());
    EXPECT_EQ(TypeRegistry::FindByFullName("RefTest.Outer+Inner"), &inner);
    EXPECT_EQ(Outer::Inner().ToString(), String("RefTest.Outer+Inner"));
}

TEST_F(CoreReflection, UnregisteredTypesAreNamedFromCpp) {
    EXPECT_EQ(TypeOf<Unregistered>().FullName(), String("RefTest.Unregistered"));
    EXPECT_EQ(TypeOf<Unregistered>().Namespace(), String("RefTest"));
    EXPECT_EQ(TypeOf<Unregistered>().Name(), String("Unregistered"));
    EXPECT_EQ(TypeOf<Unregistered>().Unit(), nullptr);
    EXPECT_EQ(TypeOf<Outer::Hidden>().FullName(), String("RefTest.Outer.Hidden"));
    EXPECT_EQ(TypeOf<Box<Unregistered>>().FullName(), String("RefTest.Box<RefTest::Unregistered>"));
    EXPECT_EQ(TypeOf<Box<Unregistered>>().Name(), String("Box<RefTest::Unregistered>"));
    EXPECT_EQ(&TypeOf<Unregistered>(), &TypeRegistry::Of(typeid(Unregistered)));  // one descriptor per type
    EXPECT_EQ(TypeRegistry::FindByFullName("RefTest.Unregistered"), nullptr);     // not in any unit
}

TEST_F(CoreReflection, TypesListedInRegistrationOrder) {
    EXPECT_THAT(
        Names(RefTest::Unit().Types()),
        ElementsAreArray({"RefTest.IShape", "RefTest.IRound", "RefTest.IColored", "RefTest.Base",
                          "RefTest.AbstractShape", "RefTest.Circle", "RefTest.BigCircle", "RefTest.NeedsArgument",
                          "RefTest.Outer", "RefTest.Outer+Inner", "RefTest.Vec2", "RefTest.Mode", "GlobalBox"}));
}

TEST_F(CoreReflection, UnitsInLoadOrderPlatformFirst) {
    const auto units = TypeRegistry::CodeUnits();
    ASSERT_FALSE(units.empty());
    EXPECT_EQ(units.front()->Name(), String("Platform"));
    EXPECT_EQ(TypeRegistry::FindUnit("Platform"), units.front());

    CodeUnit& late = TypeRegistry::LoadUnit("Tests.LoadedLate");
    EXPECT_EQ(&TypeRegistry::LoadUnit("Tests.LoadedLate"), &late);  // reopened, not added again
    const auto after = TypeRegistry::CodeUnits();
    EXPECT_EQ(after.back(), &late);
    EXPECT_EQ(std::count(after.begin(), after.end(), &late), 1);
    // Earlier units keep their places.
    for (size_t i = 0; i < units.size(); ++i)
        if (units[i] != &late) {
            EXPECT_EQ(after[i], units[i]);
        }
    EXPECT_EQ(TypeRegistry::FindUnit("Tests.NeverLoaded"), nullptr);
}

TEST_F(CoreReflection, RegisteringTwiceIsRefused) {
    CodeUnit& u = TypeRegistry::LoadUnit("Tests.Reflection");
    EXPECT_THROW(TypeRegistry::Register<Circle>(u, "RefTest", "Circle"), InvalidOperationException);
    EXPECT_EQ(TypeOf<Circle>().FullName(), String("RefTest.Circle"));
}

TEST_F(CoreReflection, IsAssignableFromFollowsBasesAndInterfaces) {
    struct Case {
        const Type* target;
        const Type* source;
        bool assignable;
    };
    const Type *object = &TypeOf<Object>(), *base = &TypeOf<Base>(), *abs = &TypeOf<AbstractShape>(),
               *circle = &TypeOf<Circle>(), *big = &TypeOf<BigCircle>(), *shape = &TypeOf<IShape>(),
               *round = &TypeOf<IRound>(), *colored = &TypeOf<IColored>();
    const std::vector<Case> cases = {
        {circle, circle, true}, {base, circle, true},     {object, big, true},      {abs, big, true},
        {circle, base, false},  {big, circle, false},     {round, circle, true},    {round, big, true},
        {shape, circle, true},  // through IRound, which extends IShape
        {shape, round, true},   {round, shape, false},    {colored, circle, false}, {shape, base, false},
        {circle, shape, false}, {circle, nullptr, false}, {colored, colored, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.target->IsAssignableFrom(c.source), c.assignable)
            << c.target->FullName().ToUtf8() << " <- " << (c.source ? c.source->FullName().ToUtf8() : "null");
}

TEST_F(CoreReflection, IsSubclassOfIsStrictAndIgnoresInterfaces) {
    EXPECT_TRUE(TypeOf<BigCircle>().IsSubclassOf(&TypeOf<Base>()));
    EXPECT_TRUE(TypeOf<Circle>().IsSubclassOf(&TypeOf<Object>()));
    EXPECT_FALSE(TypeOf<Circle>().IsSubclassOf(&TypeOf<Circle>()));
    EXPECT_FALSE(TypeOf<Base>().IsSubclassOf(&TypeOf<Circle>()));
    EXPECT_FALSE(TypeOf<Circle>().IsSubclassOf(&TypeOf<IRound>()));
    EXPECT_FALSE(TypeOf<Circle>().IsSubclassOf(nullptr));
}

TEST_F(CoreReflection, FlagsByKind) {
    EXPECT_TRUE(TypeOf<Circle>().IsClass());
    EXPECT_FALSE(TypeOf<Circle>().IsAbstract());
    EXPECT_FALSE(TypeOf<Circle>().IsValueType());
    EXPECT_TRUE(TypeOf<AbstractShape>().IsAbstract());
    EXPECT_TRUE(TypeOf<IShape>().IsInterface());
    EXPECT_TRUE(TypeOf<BigCircle>().IsSealed());
    EXPECT_TRUE(TypeOf<Mode>().IsEnum());
    EXPECT_TRUE(TypeOf<Mode>().IsValueType());
    EXPECT_FALSE(TypeOf<Mode>().IsClass());
    EXPECT_TRUE(TypeOf<Vec2>().IsValueType());
    EXPECT_TRUE(TypeOf<Vec2>().IsSealed());
    EXPECT_FALSE(TypeOf<Vec2>().IsClass());
}

TEST_F(CoreReflection, CreateInstance) {
    const auto made = TypeOf<Circle>().CreateInstance();
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(&made->GetType(), &TypeOf<Circle>());
    EXPECT_EQ(made->ToString(), String("RefTest.Circle"));
    EXPECT_NE(made, TypeOf<Circle>().CreateInstance());  // a new one each time
    EXPECT_TRUE(TypeOf<Circle>().HasDefaultConstructor());

    struct Refused {
        const Type* type;
        const char* message;
    };
    const std::vector<Refused> refused = {
        {&TypeOf<AbstractShape>(), "No parameterless constructor defined for type 'RefTest.AbstractShape'."},
        {&TypeOf<IShape>(), "No parameterless constructor defined for type 'RefTest.IShape'."},
        {&TypeOf<NeedsArgument>(), "No parameterless constructor defined for type 'RefTest.NeedsArgument'."},
        {&TypeOf<Vec2>(), "No parameterless constructor defined for type 'RefTest.Vec2'."},
        {&TypeOf<Mode>(), "No parameterless constructor defined for type 'RefTest.Mode'."},
    };
    for (const Refused& r : refused) {
        try {
            (void)r.type->CreateInstance();
            ADD_FAILURE() << r.message;
        } catch (const InvalidOperationException& e) {
            EXPECT_EQ(e.Message(), String(r.message));
        }
    }
}

TEST_F(CoreReflection, EnumNames) {
    EXPECT_EQ(TypeOf<Mode>().EnumName(7), String("Auto"));
    EXPECT_EQ(TypeOf<Mode>().EnumName(0), String("Off"));
    EXPECT_TRUE(TypeOf<Mode>().EnumName(2).IsNull());
}

TEST(CorePlatformTypes, PrimitivesCarryThePlatformNames) {
    struct Case {
        const Type* type;
        const char* fullName;
    };
    const std::vector<Case> cases = {
        {&TypeOf<bool>(), "System.Boolean"},  {&TypeOf<char16_t>(), "System.Char"},
        {&TypeOf<int8_t>(), "System.SByte"},  {&TypeOf<uint8_t>(), "System.Byte"},
        {&TypeOf<int16_t>(), "System.Int16"}, {&TypeOf<uint16_t>(), "System.UInt16"},
        {&TypeOf<int32_t>(), "System.Int32"}, {&TypeOf<uint32_t>(), "System.UInt32"},
        {&TypeOf<int64_t>(), "System.Int64"}, {&TypeOf<uint64_t>(), "System.UInt64"},
        {&TypeOf<float>(), "System.Single"},  {&TypeOf<double>(), "System.Double"},
        {&TypeOf<String>(), "System.String"}, {&TypeOf<Object>(), "System.Object"},
    };
    const CodeUnit* platform = TypeRegistry::FindUnit("Platform");
    ASSERT_NE(platform, nullptr);
    ASSERT_GE(platform->Types().size(), cases.size());
    for (size_t i = 0; i < cases.size(); ++i) {
        const Type& t = *cases[i].type;
        EXPECT_EQ(t.FullName(), String(cases[i].fullName));
        EXPECT_EQ(t.Namespace(), String("System"));
        EXPECT_EQ(t.Unit(), platform) << cases[i].fullName;
        EXPECT_EQ(platform->Types()[i], &t) << cases[i].fullName;  // in the listed order
        EXPECT_EQ(TypeRegistry::FindByFullName(cases[i].fullName), &t);
        const bool isPrimitive = i < 12;
        EXPECT_EQ(t.IsValueType(), isPrimitive) << cases[i].fullName;
        EXPECT_EQ(t.IsClass(), !isPrimitive) << cases[i].fullName;
        EXPECT_EQ(t.IsSealed(), i < 13) << cases[i].fullName;
    }
}

TEST(CorePlatformTypes, PlainObjectsAreCreatableAndNamed) {
    const auto o = TypeOf<Object>().CreateInstance();
    ASSERT_NE(o, nullptr);
    EXPECT_EQ(o->ToString(), String("System.Object"));
    EXPECT_FALSE(TypeOf<int32_t>().HasDefaultConstructor());
    EXPECT_THROW((void)TypeOf<int32_t>().CreateInstance(), InvalidOperationException);
    EXPECT_TRUE(TypeOf<Object>().IsAssignableFrom(&TypeOf<Circle>()));
}

// The core and the engine each register their own types, and the library lists
// them in one order: the core's root types, then the engine's.
TEST(CorePlatformTypes, ThePlatformUnitListsTheRootTypesThenTheEngineTypes) {
    const CodeUnit* platform = TypeRegistry::FindUnit("Platform");
    ASSERT_NE(platform, nullptr);
    EXPECT_THAT(
        Names(platform->Types()),
        ElementsAreArray(
            {"System.Boolean",       "System.Char",   "System.SByte",      "System.Byte",      "System.Int16",
             "System.UInt16",        "System.Int32",  "System.UInt32",     "System.Int64",     "System.UInt64",
             "System.Single",        "System.Double", "System.String",     "System.Object",    "System.ValueType",
             "System.Attribute",     "Engine.Object", "Engine.Component",  "Engine.Behaviour", "Engine.Transform",
             "Engine.SceneObject",   "Engine.Asset",  "Engine.Mesh",       "Engine.Texture",   "Engine.Texture2D",
             "Engine.RenderTexture", "Engine.Sprite", "Engine.MeshFilter", "Engine.Camera",    "Engine.UI.RawImage"}));
}

}  // namespace
