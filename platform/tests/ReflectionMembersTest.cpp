#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/Errors.h"
#include "platform/core/ReflectionMembers.h"
#include "platform/engine/Scene.h"

namespace RefMembers {

using namespace Platform;

struct Marker : Attribute {
    explicit Marker(int v = 0) : value(v) {}
    int value;
};
struct SubMarker : Marker {
    using Marker::Marker;
};
struct NotPassedOn : Attribute {};
struct Many : Attribute {
    explicit Many(int v = 0) : value(v) {}
    int value;
};

struct IThing {
    virtual ~IThing() = default;
};

struct Animal : Object, IThing {
    int legs = 4;
    int secret = 1;  // registered as private
    static inline int population = 0;
    String name;
    Animal() = default;
    explicit Animal(int l) : legs(l) {}
    Animal(int l, String n) : legs(l), name(std::move(n)) {}
    explicit Animal(const std::shared_ptr<Object>&) : legs(-1) {}
    virtual String Speak() const { return "..."; }
    int Add(int a, int b) { return a + b; }
    void Fail() { throw FormatException("inner"); }
    void Hidden() {}
    static int Count() { return population; }
    int Legs() const { return legs; }
    void SetLegs(int l) { legs = l; }
    int At(int i) const { return i * 10; }
};

struct Dog : Animal {
    Dog() = default;
    explicit Dog(int) { throw FormatException("bad dog"); }
    int legs = 3;  // hides Animal::legs
    String Speak() const override { return "woof"; }
    void Fetch() {}
};

struct Puppy : Dog {};

struct Animals {
    static const CodeUnit& Unit() {
        static const CodeUnit& u = []() -> const CodeUnit& {
            CodeUnit& unit = TypeRegistry::LoadUnit("Tests.ReflectionMembers");
            TypeRegistry::Register<Marker>(unit, "RefMembers", "Marker").Base<Attribute>();
            TypeRegistry::Register<SubMarker>(unit, "RefMembers", "SubMarker").Base<Marker>();
            TypeRegistry::Register<NotPassedOn>(unit, "RefMembers", "NotPassedOn")
                .Base<Attribute>()
                .Usage(false, false);
            TypeRegistry::Register<Many>(unit, "RefMembers", "Many").Base<Attribute>().Usage(true, true);
            TypeRegistry::Register<IThing>(unit, "RefMembers", "IThing").Flags(TypeFlags::Interface);
            TypeRegistry::Register<Animal>(unit, "RefMembers", "Animal")
                .Base<Object>()
                .Implements<IThing>()
                .Attr<Marker>(1)
                .Attr<NotPassedOn>()
                .Attr<Many>(1)
                .Ctor<int32_t>()
                .Ctor<int32_t, String>()
                .Ctor<std::shared_ptr<Object>>()
                .REFLECT_FIELD(Animal, legs)
                .REFLECT_FIELD(Animal, secret, MemberFlags::Private)
                .REFLECT_FIELD(Animal, population)
                .REFLECT_FIELD(Animal, name)
                .Property("Legs", &Animal::Legs, &Animal::SetLegs)
                .Property("Population", &Animal::Count)
                .Indexer("Item", &Animal::At)
                .Method("Speak", &Animal::Speak, MemberFlags::Virtual, {MakeAttribute<Marker>(5)})
                .REFLECT_METHOD(Animal, Add)
                .REFLECT_METHOD(Animal, Fail)
                .Method("Hidden", &Animal::Hidden, MemberFlags::Private, {MakeAttribute<Marker>(6)})
                .REFLECT_METHOD(Animal, Count);
            TypeRegistry::Register<Dog>(unit, "RefMembers", "Dog")
                .Base<Animal>()
                .Attr<Marker>(2)
                .Attr<Many>(2)
                .Ctor<int32_t>()
                .REFLECT_FIELD(Dog, legs)
                .Method("Speak", &Dog::Speak, MemberFlags::Virtual)
                .REFLECT_METHOD(Dog, Fetch);
            TypeRegistry::Register<Puppy>(unit, "RefMembers", "Puppy").Base<Dog>();
            return unit;
        }();
        return u;
    }
};

}  // namespace RefMembers

namespace {

using namespace Platform;
using namespace RefMembers;
using ::testing::ElementsAre;

class ReflectionMembers : public ::testing::Test {
protected:
    void SetUp() override { (void)Animals::Unit(); }
};

template <class Info>
std::vector<std::string> Names(const std::vector<const Info*>& list) {
    std::vector<std::string> out;
    out.reserve(list.size());
    for (const Info* m : list) out.push_back(m->Name().ToUtf8() + "@" + m->DeclaringType()->Name().ToUtf8());
    return out;
}

TEST_F(ReflectionMembers, MemberSetsListOwnThenInheritedNonPrivateInstanceMembers) {
    const Type& dog = TypeOf<Dog>();
    EXPECT_THAT(Names(dog.GetFields(MemberSet::All)), ElementsAre("legs@Dog", "legs@Animal", "name@Animal"));
    EXPECT_THAT(Names(TypeOf<Animal>().GetFields(MemberSet::All)),
                ElementsAre("legs@Animal", "secret@Animal", "population@Animal", "name@Animal"));
    EXPECT_THAT(Names(TypeOf<Animal>().GetFields(MemberSet::Instance)),
                ElementsAre("legs@Animal", "secret@Animal", "name@Animal"));
    EXPECT_THAT(Names(TypeOf<Animal>().GetFields(MemberSet::Static)), ElementsAre("population@Animal"));
    EXPECT_TRUE(dog.GetFields(MemberSet::Static).empty());
    // The most derived field wins a by-name lookup; a base's private one is out of reach.
    EXPECT_EQ(dog.GetField("legs", MemberSet::All)->DeclaringType(), &dog);
    EXPECT_EQ(dog.GetField("secret", MemberSet::All), nullptr);
    EXPECT_EQ(dog.GetField("Legs", MemberSet::All), nullptr);  // names compare exactly
}

TEST_F(ReflectionMembers, OverridesReplaceBaseMethodsAndOverloadsAreAmbiguous) {
    EXPECT_THAT(Names(TypeOf<Puppy>().GetMethods(MemberSet::All)),
                ElementsAre("Speak@Dog", "Fetch@Dog", "Add@Animal", "Fail@Animal"));
    const MethodInfo* speak = TypeOf<Dog>().GetMethod("Speak", MemberSet::All);
    ASSERT_NE(speak, nullptr);
    EXPECT_EQ(speak->BaseDefinition(), TypeOf<Animal>().GetMethod("Speak", MemberSet::All));
    EXPECT_EQ(TypeOf<Animal>().GetMethod("Count", MemberSet::Static)->Invoke(nullptr, {}), Value(0));

    struct Overloads : Object {
        int F(int x) { return x; }
        int F(String) { return 0; }
    };
    static const Type& t = []() -> const Type& {
        CodeUnit& u = TypeRegistry::LoadUnit("Tests.ReflectionMembers.Overloads");
        return TypeRegistry::Register<Overloads>(u, "RefMembers", "Overloads")
            .Method("F", static_cast<int (Overloads::*)(int)>(&Overloads::F))
            .Method("F", static_cast<int (Overloads::*)(String)>(&Overloads::F))
            .Get();
    }();
    EXPECT_THROW((void)t.GetMethod("F", MemberSet::All), AmbiguousMatchException);
}

TEST_F(ReflectionMembers, InvocationChecksCountKindsAndTargetAndWrapsUserErrors) {
    auto dog = std::make_shared<Dog>();
    const MethodInfo* add = TypeOf<Animal>().GetMethod("Add", MemberSet::All);
    EXPECT_EQ(add->Invoke(dog.get(), {Value(2), Value(3)}), Value(5));
    EXPECT_THROW(add->Invoke(dog.get(), {Value(2)}), TargetParameterCountException);
    EXPECT_THROW(add->Invoke(dog.get(), {Value(2), Value(int64_t{3})}), ArgumentException);  // no widening
    EXPECT_THROW(add->Invoke(nullptr, {Value(2), Value(3)}), TargetException);
    auto other = std::make_shared<Object>();
    EXPECT_THROW(add->Invoke(other.get(), {Value(2), Value(3)}), TargetException);
    // Virtual dispatch through the base method.
    EXPECT_EQ(TypeOf<Animal>().GetMethod("Speak", MemberSet::All)->Invoke(dog.get(), {}), Value("woof"));
    try {
        TypeOf<Animal>().GetMethod("Fail", MemberSet::All)->Invoke(dog.get(), {});
        FAIL();
    } catch (const TargetInvocationException& e) {
        EXPECT_THROW(std::rethrow_exception(e.InnerException()), FormatException);
    }
    EXPECT_TRUE(TypeOf<Dog>().GetMethod("Fetch", MemberSet::All)->Invoke(dog.get(), {}).IsNull());  // void
}

TEST_F(ReflectionMembers, FieldsAndPropertiesReadAndWriteExactly) {
    auto a = std::make_shared<Animal>();
    const Type& t = TypeOf<Animal>();
    t.GetField("legs", MemberSet::All)->SetValue(a.get(), Value(6));
    EXPECT_EQ(a->legs, 6);
    EXPECT_THROW(t.GetField("legs", MemberSet::All)->SetValue(a.get(), Value(6.0f)), ArgumentException);
    EXPECT_THROW(t.GetField("legs", MemberSet::All)->SetValue(nullptr, Value(6)), TargetException);
    t.GetField("name", MemberSet::All)->SetValue(a.get(), Value());  // null into a reference type
    EXPECT_TRUE(a->name.IsNull());
    t.GetField("population", MemberSet::All)->SetValue(nullptr, Value(9));
    EXPECT_EQ(Animal::population, 9);
    Animal::population = 0;
    EXPECT_THROW((void)t.GetField("legs", MemberSet::All)->GetValue(std::make_shared<Object>().get()),
                 ArgumentException);

    const PropertyInfo* legs = t.GetProperty("Legs", MemberSet::All);
    legs->SetValue(a.get(), Value(2));
    EXPECT_EQ(legs->GetValue(a.get()), Value(2));
    EXPECT_THROW(t.GetProperty("Population", MemberSet::All)->SetValue(nullptr, Value(1)), ArgumentException);
    EXPECT_EQ(t.GetProperty("Population", MemberSet::Static)->GetValue(nullptr), Value(0));
    const PropertyInfo* item = t.GetProperty("Item", MemberSet::All);
    EXPECT_THROW((void)item->GetValue(a.get()), TargetParameterCountException);
    EXPECT_EQ(item->GetValue(a.get(), {Value(4)}), Value(40));
}

TEST_F(ReflectionMembers, ConstructorBinderPicksByRunTimeKinds) {
    const Type& t = TypeOf<Animal>();
    auto one = std::dynamic_pointer_cast<Animal>(t.CreateInstance({Value(7)}));
    EXPECT_EQ(one->legs, 7);
    auto two = std::dynamic_pointer_cast<Animal>(t.CreateInstance({Value(2), Value("rex")}));
    EXPECT_EQ(two->name, String("rex"));
    auto byObject = std::dynamic_pointer_cast<Animal>(t.CreateInstance({Value(std::make_shared<Dog>())}));
    EXPECT_EQ(byObject->legs, -1);
    // A null fits the object parameter but not the integer one.
    EXPECT_EQ(std::dynamic_pointer_cast<Animal>(t.CreateInstance({Value()}))->legs, -1);
    EXPECT_EQ(std::dynamic_pointer_cast<Animal>(t.CreateInstance({}))->legs, 4);
    EXPECT_THROW((void)t.CreateInstance({Value(int64_t{7})}), InvalidOperationException);  // no widening
    EXPECT_THROW((void)t.CreateInstance({Value(1), Value(2), Value(3)}), InvalidOperationException);
    EXPECT_THROW((void)TypeOf<Dog>().CreateInstance({Value(1)}), TargetInvocationException);
}

TEST_F(ReflectionMembers, MostSpecificConstructorWinsElseAmbiguous) {
    struct Pick : Object {
        int which = 0;
        Pick() = default;
        explicit Pick(const std::shared_ptr<Object>&) : which(1) {}
        explicit Pick(const std::shared_ptr<Animal>&) : which(2) {}
        Pick(const std::shared_ptr<Animal>&, const std::shared_ptr<Object>&) : which(3) {}
        Pick(const std::shared_ptr<Object>&, const std::shared_ptr<Animal>&) : which(4) {}
    };
    static const Type& t = []() -> const Type& {
        CodeUnit& u = TypeRegistry::LoadUnit("Tests.ReflectionMembers.Pick");
        return TypeRegistry::Register<Pick>(u, "RefMembers", "Pick")
            .Ctor<std::shared_ptr<Object>>()
            .Ctor<std::shared_ptr<Animal>>()
            .Ctor<std::shared_ptr<Animal>, std::shared_ptr<Object>>()
            .Ctor<std::shared_ptr<Object>, std::shared_ptr<Animal>>()
            .Get();
    }();
    auto dog = Value(std::make_shared<Dog>());
    EXPECT_EQ(std::dynamic_pointer_cast<Pick>(t.CreateInstance({dog}))->which, 2);
    EXPECT_EQ(std::dynamic_pointer_cast<Pick>(t.CreateInstance({Value(std::make_shared<Object>())}))->which, 1);
    EXPECT_THROW((void)t.CreateInstance({dog, dog}), AmbiguousMatchException);
    EXPECT_EQ(std::dynamic_pointer_cast<Pick>(t.CreateInstance({dog, Value(std::make_shared<Object>())}))->which, 3);
}

std::vector<int> Values(const std::vector<std::shared_ptr<Attribute>>& attrs) {
    std::vector<int> out;
    for (const auto& a : attrs) {
        if (auto m = std::dynamic_pointer_cast<Marker>(a)) out.push_back(m->value);
        else if (auto n = std::dynamic_pointer_cast<Many>(a)) out.push_back(100 + n->value);
        else out.push_back(-1);
    }
    return out;
}

TEST_F(ReflectionMembers, AttributesInheritOnlyInheritableKindsAndMergeSingleUseKinds) {
    const Type* any = &TypeOf<Attribute>();
    EXPECT_THAT(Values(TypeOf<Animal>().GetCustomAttributes(any, false)), ElementsAre(1, -1, 101));
    EXPECT_THAT(Values(TypeOf<Dog>().GetCustomAttributes(any, false)), ElementsAre(2, 102));
    // Marker allows one use: the base's copy is skipped; Many allows several.
    EXPECT_THAT(Values(TypeOf<Dog>().GetCustomAttributes(any, true)), ElementsAre(2, 102, 101));
    EXPECT_THAT(Values(TypeOf<Puppy>().GetCustomAttributes(any, true)), ElementsAre(2, 102, 101));
    EXPECT_TRUE(TypeOf<Puppy>().GetCustomAttributes(any, false).empty());
    EXPECT_FALSE(TypeOf<Puppy>().IsDefined(&TypeOf<NotPassedOn>(), true));
    EXPECT_TRUE(TypeOf<Animal>().IsDefined(&TypeOf<NotPassedOn>(), true));
    EXPECT_FALSE(TypeOf<Animal>().IsDefined(&TypeOf<SubMarker>(), false));  // a base kind is not the derived one
    EXPECT_THROW((void)TypeOf<Animal>().GetCustomAttributes(nullptr, false), ArgumentNullException);

    const MethodInfo* dogSpeak = TypeOf<Dog>().GetMethod("Speak", MemberSet::All);
    EXPECT_TRUE(dogSpeak->GetCustomAttributes(any, false).empty());
    EXPECT_THAT(Values(dogSpeak->GetCustomAttributes(&TypeOf<Marker>(), true)), ElementsAre(5));
}

TEST_F(ReflectionMembers, EngineObjectsReportTheirRunTimeHierarchy) {
    const Type& behaviour = TypeOf<Behaviour>();
    EXPECT_EQ(behaviour.FullName(), String("Engine.Behaviour"));
    EXPECT_EQ(behaviour.BaseType(), &TypeOf<Component>());
    EXPECT_EQ(TypeOf<Component>().BaseType()->BaseType(), &TypeOf<Object>());
    EXPECT_EQ(behaviour.Unit(), TypeRegistry::FindUnit("Platform"));
    EXPECT_TRUE(TypeOf<Attribute>().IsAbstract());
}

TEST_F(ReflectionMembers, GenericDefinitionsAndConstructedTypes) {
    struct IHolder {
        virtual ~IHolder() = default;
    };
    struct Slot : Object {};
    struct Open : Object, IHolder {};
    struct Closed : Object, IHolder {};
    static const CodeUnit& u = []() -> const CodeUnit& {
        CodeUnit& unit = TypeRegistry::LoadUnit("Tests.ReflectionMembers.Generic");
        TypeRegistry::Register<IHolder>(unit, "RefMembers", "IHolder").Flags(TypeFlags::Interface);
        TypeRegistry::Register<Slot>(unit, "RefMembers", "Slot");
        const Type& def = TypeRegistry::Register<Open>(unit, "RefMembers", "Holder`1")
                              .Implements<IHolder>()
                              .GenericDefinition()
                              .Get();
        TypeRegistry::Construct<Closed>(def, {&TypeOf<Slot>()}).BaseType(TypeOf<Object>()).Implements<IHolder>();
        return unit;
    }();
    const Type& def = TypeOf<Open>();
    EXPECT_EQ(def.FullName(), String("RefMembers.Holder`1"));
    EXPECT_TRUE(def.IsGenericTypeDefinition());
    EXPECT_FALSE(def.IsAbstract());
    EXPECT_THROW((void)def.CreateInstance(), InvalidOperationException);
    const Type& closed = TypeOf<Closed>();
    EXPECT_EQ(closed.FullName(), String("RefMembers.Holder`1[RefMembers.Slot]"));
    EXPECT_EQ(closed.Unit(), &u);
    EXPECT_EQ(u.FindType(closed.FullName()), nullptr);  // listed in no unit
    EXPECT_EQ(u.Types().size(), 3u);
    EXPECT_TRUE(TypeOf<IHolder>().IsAssignableFrom(&closed));
    EXPECT_NE(closed.CreateInstance(), nullptr);
}

TEST_F(ReflectionMembers, DynamicTypesAreListedFoundAndMadeByTheirFactory) {
    struct Scripted : Object {
        const Type* defined = nullptr;
    };
    CodeUnit& u = TypeRegistry::LoadUnit("Tests.ReflectionMembers.Dynamic");
    const Type& a =
        TypeRegistry::RegisterDynamic(u, "Script", "Enemy", &TypeOf<Animal>(), TypeFlags::Class, [](const Type& self) {
            auto o = std::make_shared<Scripted>();
            o->defined = &self;
            return o;
        });
    const Type& b = TypeRegistry::RegisterDynamic(u, "Script", "Data", nullptr, TypeFlags::ValueType);
    EXPECT_THAT(u.Types(), ElementsAre(&a, &b));
    EXPECT_EQ(u.FindType("Script.Enemy"), &a);
    EXPECT_TRUE(TypeOf<IThing>().IsAssignableFrom(&a));  // through its base
    auto made = std::dynamic_pointer_cast<Scripted>(a.CreateInstance());
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->defined, &a);
    EXPECT_THROW((void)b.CreateInstance(), InvalidOperationException);
}

}  // namespace
