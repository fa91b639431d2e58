#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "Orvane.Core/utility/Assembly.h"
#include "platform/core/Errors.h"

namespace AsmMembers {

using namespace Platform;

struct Creature : Object {
    int hp = 10;      // public
    int secret = 7;   // private
    int guarded = 3;  // protected
    static inline int census = 2;
    static inline int mood = 5;
    String label = "c";
    int Level() const { return hp / 10; }
    void SetLevel(int l) { hp = l * 10; }
    static int Census() { return census; }
    virtual String Call() const { return "creature"; }
    String Whisper() const { return "psst"; }  // private
    int Twice(int x) const { return 2 * x; }
    void Boom() { throw FormatException("boom"); }
    static int StaticTwice(int x) { return 2 * x; }
    int Over(int x) const { return x; }
    int Over(String) const { return 0; }
    int At(int i) const { return i; }
};

struct Wolf : Creature {
    int hp = 99;  // hides Creature::hp
    long long pack = 1;
    String Call() const override { return "howl"; }
    String Own() const { return "own"; }
};

struct Cub : Wolf {};

struct Indexed : Object {
    int before = 1;
    int Before() const { return before; }
    int At(int i) const { return i; }
    int After() const { return 2; }
};

struct Source : Object {
    int a = 1;
    int b = 2;
    String c = "text";
};
struct Target : Object {
    int a = 0;
    long long b = 0;  // another type: nothing copied
    String c;
    String c2;
};

bool registered = [] {
    CodeUnit& u = TypeRegistry::LoadUnit("Tests.Asm.Members");
    TypeRegistry::Register<Creature>(u, "Asm", "Creature")
        .Base<Object>()
        .REFLECT_FIELD(Creature, hp)
        .REFLECT_FIELD(Creature, secret, MemberFlags::Private)
        .REFLECT_FIELD(Creature, guarded, MemberFlags::Protected)
        .REFLECT_FIELD(Creature, census)
        .REFLECT_FIELD(Creature, mood, MemberFlags::Private)
        .REFLECT_FIELD(Creature, label)
        .Property("Level", &Creature::Level, &Creature::SetLevel)
        .Property("Census", &Creature::Census)
        .REFLECT_METHOD(Creature, Call, MemberFlags::Virtual)
        .REFLECT_METHOD(Creature, Whisper, MemberFlags::Private)
        .REFLECT_METHOD(Creature, Twice)
        .REFLECT_METHOD(Creature, Boom)
        .REFLECT_METHOD(Creature, StaticTwice)
        .Method("Over", static_cast<int (Creature::*)(int) const>(&Creature::Over))
        .Method("Over", static_cast<int (Creature::*)(String) const>(&Creature::Over));
    TypeRegistry::Register<Wolf>(u, "Asm", "Wolf")
        .Base<Creature>()
        .REFLECT_FIELD(Wolf, hp)
        .REFLECT_FIELD(Wolf, pack)
        .REFLECT_METHOD(Wolf, Call, MemberFlags::Virtual)
        .REFLECT_METHOD(Wolf, Own);
    TypeRegistry::Register<Cub>(u, "Asm", "Cub").Base<Wolf>();
    TypeRegistry::Register<Indexed>(u, "Asm", "Indexed")
        .Base<Object>()
        .Property("Before", &Indexed::Before)
        .Indexer("Item", &Indexed::At)
        .Property("After", &Indexed::After);
    TypeRegistry::Register<Source>(u, "Asm", "Source")
        .Base<Object>()
        .REFLECT_FIELD(Source, a)
        .REFLECT_FIELD(Source, b)
        .REFLECT_FIELD(Source, c);
    TypeRegistry::Register<Target>(u, "Asm", "Target")
        .Base<Object>()
        .REFLECT_FIELD(Target, a)
        .REFLECT_FIELD(Target, b)
        .REFLECT_FIELD(Target, c)
        .Field("c", &Target::c2);  // the same name twice: written twice
    return true;
}();

}  // namespace AsmMembers

namespace {

using namespace Platform;
using namespace AsmMembers;
using Orvane::Utility::Assembly;
using ::testing::ElementsAre;

std::vector<std::string> Texts(const std::vector<String>& v) {
    std::vector<std::string> out;
    out.reserve(v.size());
    for (const String& s : v) out.push_back(s.ToUtf8());
    return out;
}

// Runs `f` and returns "Kind: message" of what it raised, "" when nothing.
template <class F>
std::string Raised(F&& f) {
    try {
        f();
    } catch (const Exception& e) {
        return e.ToString().ToUtf8();
    }
    return "";
}

const std::string kNull = "System.ArgumentNullException: Value cannot be null.\nParameter name: ";
const std::string kDefaultNre = "System.NullReferenceException: Object reference not set to an instance of an object.";

TEST(AssemblyMembers, ListingsFollowTheMemberSets) {
    EXPECT_THAT(Texts(Assembly::GetTypeAllFields<Wolf>()), ElementsAre("hp", "pack", "hp", "guarded", "label"));
    EXPECT_THAT(Texts(Assembly::GetTypeAllFields<Creature>()),
                ElementsAre("hp", "secret", "guarded", "census", "mood", "label"));
    EXPECT_THAT(Texts(Assembly::GetTypeAllProperties<Cub>()), ElementsAre("Level"));
    EXPECT_THAT(Texts(Assembly::GetTypeAllProperties(&TypeOf<Creature>())), ElementsAre("Level", "Census"));
    EXPECT_EQ(Raised([] { Assembly::GetTypeAllFields(nullptr); }), kDefaultNre);

    const auto map = Assembly::GetTypeFieldsNameAndTypeMapping(&TypeOf<Creature>());
    EXPECT_EQ(map.at("label"), &TypeOf<String>());
    EXPECT_EQ(map.at("census"), &TypeOf<int32_t>());
    EXPECT_EQ(Assembly::GetTypePropertyNameAndTypeMapping(&TypeOf<Creature>()).size(), 2u);
    EXPECT_THROW((void)Assembly::GetTypeFieldsNameAndTypeMapping(&TypeOf<Wolf>()), DuplicateKeyException);
}

TEST(AssemblyMembers, FieldAccessByNameOnTheRunTimeClass) {
    auto cub = std::make_shared<Cub>();
    EXPECT_EQ(Assembly::GetFieldValue(cub, "hp"), Value(99));  // the hiding field wins
    EXPECT_EQ(Assembly::GetFieldValue(cub, "guarded"), Value(3));
    Assembly::SetFieldValue(cub, "label", Value("x"));
    EXPECT_EQ(cub->label, String("x"));
    Assembly::SetFieldValue(&TypeOf<Creature>(), cub, "hp", Value(1));
    EXPECT_EQ(cub->Creature::hp, 1);
    // Static fields: reachable on the declaring type without an object, not through a derived one.
    Assembly::SetFieldValue(&TypeOf<Creature>(), nullptr, "census", Value(4));
    EXPECT_EQ(Creature::census, 4);
    Creature::census = 2;

    struct Case {
        std::function<void()> call;
        std::string raised;
    };
    const std::vector<Case> cases = {
        {[&] { Assembly::GetFieldValue(cub, "secret"); },
         "System.NullReferenceException: Type : Asm.Cub can not find field: secret !"},
        {[&] { Assembly::GetFieldValue(cub, "census"); },
         "System.NullReferenceException: Type : Asm.Cub can not find field: census !"},
        {[&] { Assembly::GetFieldValue(cub, ""); }, kNull + "FieldName is invalid !"},
        {[&] { Assembly::GetFieldValue(nullptr, "hp"); }, "System.NullReferenceException: Obj is invalid !"},
        {[&] { Assembly::SetFieldValue(nullptr, "hp", Value(1)); }, "System.NullReferenceException: Obj is invalid !"},
        {[&] { Assembly::SetFieldValue(nullptr, cub, "hp", Value(1)); }, kNull + "Type is invalid !"},
        {[&] { Assembly::SetFieldValue(&TypeOf<Creature>(), cub, nullptr, Value(1)); },
         kNull + "FieldName is invalid !"},
        {[&] { Assembly::SetFieldValue(&TypeOf<Creature>(), nullptr, "hp", Value(1)); },
         "System.Reflection.TargetException: Non-static field requires a target."},
        {[&] { Assembly::SetFieldValue(&TypeOf<Wolf>(), cub, "nope", Value(1)); },
         "System.NullReferenceException: Type : Asm.Wolf can not find field: nope !"},
    };
    for (const Case& c : cases) EXPECT_EQ(Raised(c.call), c.raised);
    // A value of another kind is refused without widening.
    EXPECT_THAT(Raised([&] { Assembly::SetFieldValue(cub, "pack", Value(5)); }),
                ::testing::StartsWith("System.ArgumentException: "));
}

TEST(AssemblyMembers, PropertyAccessUsesItsOwnSetsAndMessages) {
    auto wolf = std::make_shared<Wolf>();
    Assembly::SetPropertyValue(wolf, "Level", Value(3));
    EXPECT_EQ(Assembly::GetPropertyValue(wolf, "Level"), Value(3));
    Assembly::SetPropertyValue(&TypeOf<Creature>(), wolf, "Level", Value(4));
    EXPECT_EQ(wolf->Creature::hp, 40);
    EXPECT_EQ(Assembly::GetProperty(&TypeOf<Creature>(), "Census")->Name(), String("Census"));
    EXPECT_EQ(Assembly::GetNonInstancePropertyValue(&TypeOf<Creature>(), "Census"), Value(2));

    auto creature = std::make_shared<Creature>();
    const std::vector<std::pair<std::function<void()>, std::string>> cases = {
        {[&] { Assembly::GetPropertyValue(creature, "Census"); },
         "System.NullReferenceException: Type : Asm.Creature can not find property: Census !"},
        {[&] { Assembly::GetPropertyValue(creature, nullptr); }, kNull + "PropertyName is invalid !"},
        {[&] { Assembly::SetPropertyValue(creature, "Nope", Value(1)); }, kDefaultNre},
        {[&] { Assembly::SetPropertyValue(nullptr, "Level", Value(1)); },
         "System.NullReferenceException: Obj is invalid !"},
        {[&] { Assembly::SetPropertyValue(nullptr, creature, "Level", Value(1)); }, kNull + "Type is invalid !"},
        {[&] { Assembly::GetProperty(&TypeOf<Creature>(), "Nope"); },
         "System.NullReferenceException: Type : Asm.Creature can not find property: Nope !"},
        {[&] { Assembly::GetNonInstancePropertyValue(&TypeOf<Creature>(), "Level"); }, kDefaultNre},
        {[&] { Assembly::GetNonInstancePropertyValue(nullptr, "Census"); }, kDefaultNre},
    };
    for (const auto& [call, raised] : cases) EXPECT_EQ(Raised(call), raised);
}

TEST(AssemblyMembers, InvokeMethodByObjectSearchesTheBaseOfItsClass) {
    auto wolf = std::make_shared<Wolf>();
    EXPECT_EQ(Assembly::InvokeMethod(wolf, "Call"), Value("howl"));     // base method, override runs
    EXPECT_EQ(Assembly::InvokeMethod(wolf, "Whisper"), Value("psst"));  // the base's private method
    const Assembly::Args two = {Value(21)};
    EXPECT_EQ(Assembly::InvokeMethod(wolf, "Twice", &two), Value(42));
    EXPECT_EQ(Raised([&] { Assembly::InvokeMethod(wolf, "Own"); }),
              "System.NullReferenceException: Type : Asm.Wolf can not find method : Own !");
    EXPECT_EQ(Assembly::InvokeMethod(&TypeOf<Wolf>(), wolf, "Own"), Value("own"));
    EXPECT_EQ(Raised([&] { Assembly::InvokeMethod(std::make_shared<Object>(), "ToString"); }), kDefaultNre);
    EXPECT_THROW(Assembly::InvokeMethod(wolf, "Over", &two), AmbiguousMatchException);
    EXPECT_THROW(Assembly::InvokeMethod(wolf, "Twice"), TargetParameterCountException);
    try {
        Assembly::InvokeMethod(wolf, "Boom");
        FAIL();
    } catch (const TargetInvocationException& e) {
        EXPECT_THROW(std::rethrow_exception(e.InnerException()), FormatException);
    }

    const std::vector<std::pair<std::function<void()>, std::string>> cases = {
        {[&] { Assembly::InvokeMethod(nullptr, "Call"); }, "System.NullReferenceException: Obj is invalid !"},
        {[&] { Assembly::InvokeMethod(wolf, ""); }, kNull + "MethodName is invalid !"},
        {[&] { Assembly::InvokeMethod(nullptr, wolf, "Call"); }, kNull + "Type is invalid !"},
        // The descriptor form needs an object even for a static method.
        {[&] { Assembly::InvokeMethod(&TypeOf<Creature>(), nullptr, "StaticTwice"); },
         "System.NullReferenceException: Obj is invalid !"},
        {[&] { Assembly::InvokeStaticMethod("", "StaticTwice"); }, kNull + "ClassName is invalid !"},
        {[&] { Assembly::InvokeStaticMethod("Asm.Creature", nullptr); }, kNull + "MethodName is invalid !"},
        {[&] { Assembly::InvokeStaticMethod("Asm.Nowhere", "StaticTwice"); }, kDefaultNre},
        {[&] { Assembly::InvokeStaticMethod("Asm.Creature", "Twice"); },
         "System.NullReferenceException: Type : Asm.Creature can not find method : Twice !"},
        {[&] { Assembly::InvokeStaticMethod("Asm.Wolf", "StaticTwice"); },
         "System.NullReferenceException: Type : Asm.Wolf can not find method : StaticTwice !"},
    };
    for (const auto& [call, raised] : cases) EXPECT_EQ(Raised(call), raised);
    EXPECT_EQ(Assembly::InvokeStaticMethod("Asm.Creature", "StaticTwice", &two), Value(42));
}

TEST(AssemblyMembers, WalksReportStaticsAndStopAtAnIndexer) {
    auto creature = std::make_shared<Creature>();
    std::vector<std::string> seen;
    auto record = [&](const String& name, const Value& v) {
        seen.push_back(name.ToUtf8() + "=" + v.ToString().ToUtf8());
    };
    Assembly::TraverseInstanceAllFileds<Creature>(creature, record);
    EXPECT_THAT(seen, ElementsAre("hp=10", "secret=7", "guarded=3", "census=2", "mood=5", "label=c"));
    seen.clear();
    Assembly::TraverseTypeFileds<Creature>(record);
    EXPECT_THAT(seen, ElementsAre("census=2", "mood=5"));
    seen.clear();
    EXPECT_THROW(Assembly::TraverseInstanceAllProperties(&TypeOf<Indexed>(), std::make_shared<Indexed>(), record),
                 TargetParameterCountException);
    EXPECT_THAT(seen, ElementsAre("Before=1"));

    const std::vector<std::pair<std::function<void()>, std::string>> cases = {
        {[&] { Assembly::TraverseInstanceAllFileds(nullptr, creature, record); }, kNull + "type is invalid"},
        {[&] { Assembly::TraverseInstanceAllFileds(&TypeOf<Creature>(), nullptr, record); }, kNull + "obj is invalid"},
        {[&] { Assembly::TraverseInstanceAllProperties(&TypeOf<Creature>(), creature, nullptr); },
         kNull + "handler is invalid"},
        {[&] { Assembly::TraverseTypeFileds(nullptr, record); }, kNull + "type is invalid"},
        {[&] { Assembly::TraverseTypeFileds(&TypeOf<Creature>(), nullptr); }, kNull + "handler is invalid"},
    };
    for (const auto& [call, raised] : cases) EXPECT_EQ(Raised(call), raised);
}

TEST(AssemblyMembers, AssignSameFieldValueCopiesMatchingNamesAndSkipsMisfits) {
    auto source = std::make_shared<Source>();
    auto target = std::make_shared<Target>();
    EXPECT_EQ(Assembly::AssignSameFieldValue(source, target), target);
    EXPECT_EQ(target->a, 1);
    EXPECT_EQ(target->b, 0);  // int into a 64-bit field: not copied, no error
    EXPECT_EQ(target->c, String("text"));
    EXPECT_EQ(target->c2, String("text"));  // the second field of that name too
    auto untouched = std::make_shared<Target>();
    EXPECT_EQ(Assembly::AssignSameFieldValue(std::shared_ptr<Source>(), untouched), untouched);
    EXPECT_EQ(untouched->a, 0);
}

TEST(AssemblyMembers, PropertyNameComesFromTheMemberAccessWithoutReadingIt) {
    std::shared_ptr<Creature> nobody;  // never dereferenced
    EXPECT_EQ(Assembly::GetPropertyName(ORVANE_MEMBER_EXPR(nobody->Level())), String("Level"));
    EXPECT_EQ(Assembly::GetPropertyName(ORVANE_MEMBER_EXPR(nobody->label)), String("label"));
    EXPECT_EQ(Assembly::GetPropertyName(ORVANE_MEMBER_EXPR(Creature::census)), String("census"));
    EXPECT_THROW(Assembly::GetPropertyName(ORVANE_MEMBER_EXPR(1 + 2)), InvalidCastException);
    EXPECT_THROW(Assembly::GetPropertyName(Orvane::MemberExpression<int>::Computed()), InvalidCastException);
    EXPECT_THROW(Assembly::GetPropertyName(Orvane::MemberExpression<int>(nullptr)), NullReferenceException);
}

// The whole expression decides, not its last word: an expression that merely
// ends in a member access computes a value.
TEST(AssemblyMembers, PropertyNameRejectsExpressionsThatOnlyEndInAMember) {
    std::shared_ptr<Creature> a, b;  // never dereferenced
    const Creature* c = nullptr;
    struct Case {
        Orvane::MemberExpression<int> expr;
        const char* name;  // null: not a member access
    };
    const std::vector<Case> cases = {
        {ORVANE_MEMBER_EXPR(a->hp + b->hp), nullptr},
        {ORVANE_MEMBER_EXPR(-a->hp), nullptr},
        {ORVANE_MEMBER_EXPR((-a->hp)), nullptr},
        {ORVANE_MEMBER_EXPR(a->Level() * b->hp), nullptr},
        {ORVANE_MEMBER_EXPR(a->Twice(2)), nullptr},
        {ORVANE_MEMBER_EXPR(a ? a->hp : b->hp), nullptr},
        {ORVANE_MEMBER_EXPR(Creature::StaticTwice(1)), nullptr},
        {Orvane::MemberExpression<int>::FromSource("hp"), nullptr},
        {Orvane::MemberExpression<int>::FromSource("a->"), nullptr},
        {Orvane::MemberExpression<int>::FromSource("a->b)"), nullptr},
        {ORVANE_MEMBER_EXPR((a->hp)), "hp"},
        {ORVANE_MEMBER_EXPR(c->hp), "hp"},
        {ORVANE_MEMBER_EXPR((*c).hp), "hp"},
        {ORVANE_MEMBER_EXPR(a->Level()), "Level"},
        {ORVANE_MEMBER_EXPR(AsmMembers::Creature::census), "census"},
    };
    for (const auto& [expr, name] : cases) {
        if (name) EXPECT_EQ(Assembly::GetPropertyName(expr), String(name)) << name;
        else EXPECT_THROW(Assembly::GetPropertyName(expr), InvalidCastException);
    }
}

// Boxed texts and numbers have the platform's root classes as bases, so a
// by-name call on them reports the missing member, not a missing base.
TEST(AssemblyMembers, BoxedTextsAndNumbersReportAMissingMethodByName) {
    const Type* object = TypeRegistry::FindByFullName("System.Object");
    const Type* valueType = TypeRegistry::FindByFullName("System.ValueType");
    ASSERT_NE(object, nullptr);
    ASSERT_NE(valueType, nullptr);
    EXPECT_EQ(valueType->BaseType(), object);
    EXPECT_TRUE(valueType->IsAbstract());
    EXPECT_EQ(TypeOf<String>().BaseType(), object);
    for (const Type* t :
         {&TypeOf<bool>(), &TypeOf<char16_t>(), &TypeOf<int32_t>(), &TypeOf<uint64_t>(), &TypeOf<double>()}) {
        EXPECT_EQ(t->BaseType(), valueType) << t->FullName().ToUtf8();
        EXPECT_TRUE(t->IsSubclassOf(object)) << t->FullName().ToUtf8();
    }
    EXPECT_EQ(Raised([] { Assembly::InvokeMethod(Value("abc"), "Nope"); }),
              "System.NullReferenceException: Type : System.String can not find method : Nope !");
    EXPECT_EQ(Raised([] { Assembly::InvokeMethod(Value(5), "Nope"); }),
              "System.NullReferenceException: Type : System.Int32 can not find method : Nope !");
}

}  // namespace
