#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <type_traits>
#include <vector>

#include "Orvane.Core/utility/Assembly.h"
#include "platform/core/Errors.h"

namespace AsmAttrs {

using namespace Platform;

struct Tag : Attribute {
    explicit Tag(int v = 0) : value(v) {}
    int value;
};
struct SubTag : Tag {
    using Tag::Tag;
};
struct Sticky : Attribute {};  // stays on the class that declares it
struct Unused : Attribute {};

struct IService {
    virtual ~IService() = default;
};
struct AbstractService : Object, IService {
    virtual void Serve() = 0;
};
struct Service : Object, IService {
    virtual void Run() {}
    void Secret() {}
    static void Helper() {}
    void Plain() {}
};
struct Derived : Service {
    void Run() override {}
};
struct Other : Service {};
struct Lonely : Service {};
struct NotAnAttribute : Object {};

bool registered = [] {
    CodeUnit& u = TypeRegistry::LoadUnit("Tests.Asm.Attributes");
    TypeRegistry::Register<Tag>(u, "Asm", "Tag").Base<Attribute>();
    TypeRegistry::Register<SubTag>(u, "Asm", "SubTag").Base<Tag>();
    TypeRegistry::Register<Sticky>(u, "Asm", "Sticky").Base<Attribute>().Usage(false, false);
    TypeRegistry::Register<Unused>(u, "Asm", "Unused").Base<Attribute>();
    TypeRegistry::Register<IService>(u, "Asm", "IService").Flags(TypeFlags::Interface).Attr<Tag>(10);
    TypeRegistry::Register<AbstractService>(u, "Asm", "AbstractService").Base<Object>().Attr<Tag>(11);
    TypeRegistry::Register<Service>(u, "Asm", "Service")
        .Base<Object>()
        .Implements<IService>()
        .Attr<Tag>(1)
        .Method("Run", &Service::Run, MemberFlags::Virtual, {MakeAttribute<Tag>(20)})
        .Method("Secret", &Service::Secret, MemberFlags::Private, {MakeAttribute<Tag>(21)})
        .Method("Helper", &Service::Helper, MemberFlags::Public, {MakeAttribute<SubTag>(22)})
        .REFLECT_METHOD(Service, Plain);
    TypeRegistry::Register<Derived>(u, "Asm", "Derived")
        .Base<Service>()
        .Method("Run", &Derived::Run, MemberFlags::Virtual);
    TypeRegistry::Register<Other>(u, "Asm", "Other").Base<Service>().Attr<SubTag>(2);
    TypeRegistry::Register<Lonely>(u, "Asm", "Lonely").Base<Service>().Attr<Sticky>();
    TypeRegistry::Register<NotAnAttribute>(u, "Asm", "NotAnAttribute").Base<Object>();
    return true;
}();

}  // namespace AsmAttrs

namespace {

using namespace Platform;
using namespace AsmAttrs;
using Orvane::Utility::Assembly;
using ::testing::ElementsAre;

const CodeUnit* Unit() { return TypeRegistry::FindUnit("Tests.Asm.Attributes"); }

std::vector<std::string> Names(const std::vector<const Type*>& types) {
    std::vector<std::string> out;
    out.reserve(types.size());
    for (const Type* t : types) out.push_back(t->Name().ToUtf8());
    return out;
}
template <class O>
std::vector<std::string> NamesOf(const std::vector<std::shared_ptr<O>>& objects) {
    std::vector<std::string> out;
    out.reserve(objects.size());
    for (const auto& o : objects) out.push_back(dynamic_cast<const Object&>(*o).GetType().Name().ToUtf8());
    return out;
}
std::vector<std::string> Methods(const std::vector<const MethodInfo*>& methods) {
    std::vector<std::string> out;
    out.reserve(methods.size());
    for (const MethodInfo* m : methods) out.push_back(m->DeclaringType()->Name().ToUtf8() + "." + m->Name().ToUtf8());
    return out;
}

TEST(AssemblyAttributes, DerivedTypesCarryingAKindWithAndWithoutInherit) {
    EXPECT_THAT(Names(Assembly::GetDerivedTypesByAttribute<Tag, Service>()), ElementsAre("Service", "Other"));
    EXPECT_THAT(Names(Assembly::GetDerivedTypesByAttribute<Tag, Service>(true)),
                ElementsAre("Service", "Derived", "Other", "Lonely"));
    EXPECT_THAT(Names(Assembly::GetDerivedTypesByAttribute<Sticky>(&TypeOf<Service>(), true)), ElementsAre("Lonely"));
    // An interface base: classes carrying the kind themselves; the interface never.
    EXPECT_THAT(Names(Assembly::GetDerivedTypesByAttribute<Tag>(&TypeOf<IService>(), Unit())),
                ElementsAre("Service", "Other"));
    EXPECT_THAT(Names(Assembly::GetTypesByAttribute<Tag>(Unit())),
                ElementsAre("IService", "AbstractService", "Service", "Other"));
    EXPECT_THAT(Names(Assembly::GetTypesByAttribute<SubTag>(Unit(), true)), ElementsAre("Other"));
    EXPECT_THROW((void)Assembly::GetTypesByAttribute<Tag>(nullptr), NullReferenceException);
    EXPECT_THROW((void)Assembly::GetDerivedTypesByAttribute<Tag>(nullptr), NullReferenceException);
}

TEST(AssemblyAttributes, InstancesOfTheCarryingTypes) {
    const auto services = Assembly::GetInstancesByAttribute<Tag, Service>(Unit());
    EXPECT_THAT(NamesOf(services), ElementsAre("Service", "Other"));
    static_assert(std::is_same_v<decltype(services), const std::vector<std::shared_ptr<Service>>>);
    EXPECT_THAT(NamesOf(Assembly::GetInstancesByAttribute<Tag, Service>(true)),
                ElementsAre("Service", "Derived", "Other", "Lonely"));
    EXPECT_THAT(NamesOf(Assembly::GetInstancesByAttribute<Sticky>(&TypeOf<Service>())), ElementsAre("Lonely"));
    EXPECT_THAT(NamesOf(Assembly::GetInstancesByAttribute<Tag>(&TypeOf<Service>(), true, Unit())).size(), 4u);

    EXPECT_EQ((Assembly::GetInstanceByAttribute<Sticky, Service>()->GetType().Name()), String("Lonely"));
    EXPECT_EQ(Assembly::GetInstanceByAttribute<SubTag>(&TypeOf<Service>(), Unit(), true)->GetType().Name(),
              String("Other"));
    EXPECT_EQ((Assembly::GetInstanceByAttribute<Unused, Service>()), nullptr);
    EXPECT_THROW((void)Assembly::GetInstanceByAttribute<Tag>(nullptr, Unit()), NullReferenceException);
}

TEST(AssemblyAttributes, AttributesOwnFirstThenInheritedNearestFirst) {
    std::vector<int> values;
    for (const auto& t : Assembly::GetAttributes<Tag>(&TypeOf<Other>(), true)) values.push_back(t->value);
    EXPECT_THAT(values, ElementsAre(2, 1));
    EXPECT_TRUE((Assembly::GetAttributes<Tag, Derived>().empty()));
    EXPECT_EQ((Assembly::GetAttributes<Tag, Derived>(true).size()), 1u);
    EXPECT_TRUE(Assembly::GetAttributes<Sticky>(&TypeOf<Lonely>(), true).size() == 1);
    EXPECT_THROW((void)Assembly::GetAttributes<Tag>(nullptr), ArgumentNullException);

    values.clear();
    for (const auto& t : Assembly::GetAttributesInAssembly<Tag>(Unit())) values.push_back(t->value);
    EXPECT_THAT(values, ElementsAre(10, 11, 1, 2));
    EXPECT_THROW((void)Assembly::GetAttributesInAssembly<Tag>(nullptr), NullReferenceException);
}

TEST(AssemblyAttributes, MethodSetsFilteredByKind) {
    // T is the type searched, K the kind: the roles swap in this form.
    EXPECT_THAT(Methods(Assembly::GetTypeMethodsByAttribute<Service, Tag>()),
                ElementsAre("Service.Run", "Service.Secret", "Service.Helper"));
    EXPECT_TRUE((Assembly::GetTypeMethodsByAttribute<Derived, Tag>().empty()));  // the override has none of its own
    EXPECT_THAT(Methods(Assembly::GetTypeMethodsByAttribute<Derived, Tag>(true)), ElementsAre("Derived.Run"));
    EXPECT_THAT(Methods(Assembly::GetTypeMethodsByAttribute<SubTag>(&TypeOf<Service>())),
                ElementsAre("Service.Helper"));
    EXPECT_THAT(Methods(Assembly::GetTypeMethodsByAttribute(&TypeOf<Other>(), &TypeOf<Attribute>())),
                ElementsAre("Service.Run"));
    // Reported for each class of the unit whose method set holds it.
    EXPECT_THAT(Methods(Assembly::GetAssemblyMethodsByAttribute<Tag>(Unit())),
                ElementsAre("Service.Run", "Service.Secret", "Service.Helper", "Service.Run", "Service.Run"));

    struct Case {
        std::function<void()> call;
        std::string raised;
    };
    const std::string nullMsg = "System.ArgumentNullException: Value cannot be null.\nParameter name: ";
    const std::vector<Case> cases = {
        {[] { Assembly::GetTypeMethodsByAttribute(nullptr, &TypeOf<Tag>()); }, nullMsg + "Type is invalid !"},
        {[] { Assembly::GetTypeMethodsByAttribute(&TypeOf<Service>(), nullptr); },
         nullMsg + "AttributeType is invalid !"},
        {[] { Assembly::GetTypeMethodsByAttribute(&TypeOf<Service>(), &TypeOf<NotAnAttribute>()); },
         "System.NotImplementedException: Asm.NotAnAttribute is not inherit from Attribute!"},
        {[] { Assembly::GetTypeMethodsByAttribute<Tag>(nullptr); }, nullMsg + "Type is invalid !"},
        {[] { Assembly::GetAssemblyMethodsByAttribute<Tag>(nullptr); }, nullMsg + "assembly is invalid !"},
    };
    for (const Case& c : cases) {
        try {
            c.call();
            ADD_FAILURE() << c.raised;
        } catch (const Exception& e) {
            EXPECT_EQ(e.ToString().ToUtf8(), c.raised);
        }
    }
}

}  // namespace
