#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include <fmt/format.h>

#include "Orvane.Core/utility/Assembly.h"
#include "platform/core/Errors.h"

// Fixture units: "Tests.Asm.Shapes" holds a small hierarchy; "Tests.Asm.Plugins.*"
// are three later units, the first and the third with a plugin class.
namespace AsmDiscovery {

using namespace Platform;

struct IDrawable {
    virtual ~IDrawable() = default;
};
struct IFancy : IDrawable {};
struct Shape : Object {};              // concrete base
struct Polygon : Shape, IDrawable {};  // implements the interface directly
struct Square : Polygon {};            // only through its base
struct AbstractShape : Shape {
    virtual void Draw() = 0;
};
struct Container : Object {
    struct Secret : Shape {};  // nested, registered as private
};
struct Point : IDrawable {  // a value type implementing the interface
    int x = 0;
};
struct Generic : Shape, IDrawable {};  // stands in for an open generic definition
struct Exploding : Shape {
    Exploding() { throw FormatException("boom"); }
};
struct Statics {};  // a static class
struct Root : Object, IFancy {};
struct Middle : Root {};
struct Leaf : Middle {};
struct WithArgs : Object {
    int v = 0;
    WithArgs() = default;
    explicit WithArgs(int x) : v(x) {}
};
struct IPlugin {
    virtual ~IPlugin() = default;
    virtual int Id() const = 0;
};
template <int N>
struct Plugin : Object, IPlugin {
    int Id() const override { return N; }
};

bool registered = [] {
    CodeUnit& u = TypeRegistry::LoadUnit("Tests.Asm.Shapes");
    TypeRegistry::Register<IDrawable>(u, "Asm", "IDrawable").Flags(TypeFlags::Interface);
    TypeRegistry::Register<IFancy>(u, "Asm", "IFancy").Flags(TypeFlags::Interface).Implements<IDrawable>();
    TypeRegistry::Register<Shape>(u, "Asm", "Shape").Base<Object>();
    TypeRegistry::Register<Polygon>(u, "Asm", "Polygon").Base<Shape>().Implements<IDrawable>();
    TypeRegistry::Register<Square>(u, "Asm", "Square").Base<Polygon>();
    TypeRegistry::Register<AbstractShape>(u, "Asm", "AbstractShape").Base<Shape>();
    TypeRegistry::Register<Container>(u, "Asm", "Container").Base<Object>();
    TypeRegistry::Register<Container::Secret>(u, TypeOf<Container>(), "Secret").Base<Shape>();
    TypeRegistry::Register<Point>(u, "Asm", "Point").AsValueType().Implements<IDrawable>();
    TypeRegistry::Register<Generic>(u, "Asm", "Generic`1").Base<Shape>().Implements<IDrawable>().GenericDefinition();
    TypeRegistry::Register<Statics>(u, "Asm", "Statics").Flags(TypeFlags::Abstract | TypeFlags::Sealed);
    TypeRegistry::Register<Root>(u, "Asm", "Root").Base<Object>().Implements<IFancy>();
    TypeRegistry::Register<Middle>(u, "Asm", "Middle").Base<Root>();
    TypeRegistry::Register<Leaf>(u, "Asm", "Leaf").Base<Middle>();
    TypeRegistry::Register<WithArgs>(u, "Asm", "WithArgs").Base<Object>().Ctor<int32_t>();
    TypeRegistry::Register<IPlugin>(u, "Asm", "IPlugin").Flags(TypeFlags::Interface);

    CodeUnit& p1 = TypeRegistry::LoadUnit("Tests.Asm.Plugins.One");
    TypeRegistry::Register<Plugin<1>>(p1, "Asm", "PluginOne").Base<Object>().Implements<IPlugin>();
    TypeRegistry::Register<Plugin<2>>(p1, "Asm", "PluginTwo").Base<Object>().Implements<IPlugin>();
    TypeRegistry::LoadUnit("Tests.Asm.Plugins.Empty");
    CodeUnit& p3 = TypeRegistry::LoadUnit("Tests.Asm.Plugins.Three");
    TypeRegistry::Register<Plugin<3>>(p3, "Asm", "PluginThree").Base<Object>().Implements<IPlugin>();
    TypeRegistry::Register<Plugin<4>>(p3, "Asm", "PluginFour").Base<Object>().Implements<IPlugin>();
    // A second unit that defines a name the first one has.
    CodeUnit& dup = TypeRegistry::LoadUnit("Tests.Asm.Shadow");
    TypeRegistry::Register<Plugin<9>>(dup, "Asm", "Shape").Base<Object>();
    return true;
}();

}  // namespace AsmDiscovery

namespace {

using namespace Platform;
using namespace AsmDiscovery;
using Orvane::Utility::Assembly;
using ::testing::ElementsAre;
using ::testing::ElementsAreArray;

std::vector<std::string> Names(const std::vector<const Type*>& types) {
    std::vector<std::string> out;
    out.reserve(types.size());
    for (const Type* t : types) out.push_back(t->FullName().ToUtf8());
    return out;
}
std::vector<std::string> Names(const std::vector<String>& names) {
    std::vector<std::string> out;
    out.reserve(names.size());
    for (const String& n : names) out.push_back(n.ToUtf8());
    return out;
}

const CodeUnit* Shapes() { return TypeRegistry::FindUnit("Tests.Asm.Shapes"); }

TEST(AssemblyUnits, DomainAssembliesListEveryUnitOnceInLoadOrder) {
    const auto units = Assembly::DomainAssemblies();
    ASSERT_GE(units.size(), 3u);
    EXPECT_EQ(units[0]->Name(), String("Platform"));
    // The platform's own facility libraries may bring units of their own; the
    // framework's comes after them and before every unit of the game code.
    const auto core = std::find(units.begin(), units.end(), TypeRegistry::FindUnit("Orvane.Core"));
    const auto shapes = std::find(units.begin(), units.end(), Shapes());
    ASSERT_NE(core, units.end());
    EXPECT_LT(core, shapes);
    const auto three = std::find(units.begin(), units.end(), TypeRegistry::FindUnit("Tests.Asm.Plugins.Three"));
    ASSERT_NE(shapes, units.end());
    EXPECT_LT(shapes, three);
    for (const CodeUnit* u : units) EXPECT_EQ(std::count(units.begin(), units.end(), u), 1);

    CodeUnit& late = TypeRegistry::LoadUnit("Tests.Asm.LoadedAtRunTime");
    EXPECT_EQ(Assembly::DomainAssemblies().back(), &late);
    EXPECT_EQ(Assembly::GetAssembly("Tests.Asm.LoadedAtRunTime"), &late);
    EXPECT_EQ(Assembly::GetAssembly("tests.asm.loadedatruntime"), nullptr);
    EXPECT_EQ(Assembly::GetAssembly(nullptr), nullptr);
}

TEST(AssemblyUnits, GetTypeResolvesFullNamesExactlyFromTheFirstUnit) {
    EXPECT_EQ(Assembly::GetType("Asm.Shape"), &TypeOf<Shape>());  // not the shadowing unit's
    EXPECT_EQ(Assembly::GetType("asm.shape"), nullptr);
    EXPECT_EQ(Assembly::GetType("Asm.Container+Secret"), &TypeOf<Container::Secret>());
    EXPECT_EQ(Assembly::GetType("System.Int32"), &TypeOf<int32_t>());
    EXPECT_EQ(Assembly::GetType(""), nullptr);
    EXPECT_EQ(Assembly::GetType(nullptr), nullptr);
}

TEST(AssemblyScan, ConcreteDerivedTestInDefinitionOrder) {
    EXPECT_THAT(Names(Assembly::GetDerivedTypes<Shape>()),
                ElementsAre("Asm.Shape", "Asm.Polygon", "Asm.Square", "Asm.Container+Secret", "Asm.Generic`1"));
    EXPECT_THAT(Names(Assembly::GetDerivedTypes(&TypeOf<IDrawable>(), Shapes())),
                ElementsAre("Asm.Polygon", "Asm.Square", "Asm.Generic`1", "Asm.Root", "Asm.Middle", "Asm.Leaf"));
    EXPECT_TRUE(Assembly::GetDerivedTypes<AbstractShape>().empty());
    EXPECT_THAT(Names(Assembly::GetDerivedTypeNames<Shape>(Shapes())),
                ElementsAre("Asm.Shape", "Asm.Polygon", "Asm.Square", "Asm.Container+Secret", "Asm.Generic`1"));
    // A returned name resolves again.
    for (const String& n : Assembly::GetDerivedTypeNames(&TypeOf<Shape>())) EXPECT_NE(Assembly::GetType(n), nullptr);
}

TEST(AssemblyScan, ScopesOfTheUnitAndArrayForms) {
    const CodeUnit* one = TypeRegistry::FindUnit("Tests.Asm.Plugins.One");
    const CodeUnit* three = TypeRegistry::FindUnit("Tests.Asm.Plugins.Three");
    // No unit: the base's own unit, which defines no plugin.
    EXPECT_TRUE(Assembly::GetDerivedTypes<IPlugin>().empty());
    const Assembly::Units twice = {three, one, three};
    EXPECT_THAT(Names(Assembly::GetDerivedTypes<IPlugin>(&twice)),
                ElementsAre("Asm.PluginThree", "Asm.PluginFour", "Asm.PluginOne", "Asm.PluginTwo", "Asm.PluginThree",
                            "Asm.PluginFour"));
    const Assembly::Units none;
    EXPECT_TRUE(Assembly::GetDerivedTypes<IPlugin>(&none).empty());
    EXPECT_TRUE(Assembly::GetDerivedTypes(nullptr, &none).empty());  // a missing base tests nothing here
    EXPECT_EQ(Assembly::GetDerivedTypes(&TypeOf<Shape>(), static_cast<const Assembly::Units*>(nullptr)).size(), 5u);
    const Assembly::Units withHole = {one, nullptr};
    EXPECT_THROW((void)Assembly::GetDerivedTypes<IPlugin>(&withHole), NullReferenceException);
    EXPECT_THROW((void)Assembly::GetDerivedTypes(nullptr, one), NullReferenceException);
    EXPECT_THROW((void)Assembly::GetDerivedTypes(static_cast<const Type*>(nullptr)), NullReferenceException);
    EXPECT_THAT(Names(Assembly::GetDerivedTypeNames(&TypeOf<IPlugin>(), &twice)).size(), 6u);
    // The all-units form reaches every loaded unit.
    EXPECT_THAT(Names(Assembly::GetDerivedTypeNames<IPlugin>()),
                ElementsAre("Asm.PluginOne", "Asm.PluginTwo", "Asm.PluginThree", "Asm.PluginFour"));
}

TEST(AssemblyScan, FirstPassingTypeAndItsName) {
    EXPECT_EQ(Assembly::GetDerivedType<Polygon>(), &TypeOf<Polygon>());
    EXPECT_EQ(Assembly::GetDerivedType<AbstractShape>(), nullptr);
    EXPECT_EQ(Assembly::GetDerivedTypeName<Polygon>(), String("Asm.Polygon"));
    EXPECT_THROW((void)Assembly::GetDerivedTypeName<AbstractShape>(), NullReferenceException);
    EXPECT_THROW((void)Assembly::GetDerivedTypeName(&TypeOf<IPlugin>()), NullReferenceException);
}

TEST(AssemblyInstances, OneNewInstancePerPassingTypeOrTheFirstFailure) {
    const auto squares = Assembly::GetDerivedTypeInstances<Polygon>();
    ASSERT_EQ(squares.size(), 2u);
    EXPECT_EQ(&squares[0]->GetType(), &TypeOf<Polygon>());
    EXPECT_EQ(&squares[1]->GetType(), &TypeOf<Square>());
    EXPECT_NE(Assembly::GetDerivedTypeInstances<Polygon>()[0], squares[0]);
    // The open generic definition fails the whole call.
    EXPECT_THROW((void)Assembly::GetDerivedTypeInstances(&TypeOf<IDrawable>(), Shapes()), InvalidOperationException);

    const auto plugins = Assembly::GetAppDomainAllDerivedTypeInstances<IPlugin>();
    std::vector<int> ids;
    ids.reserve(plugins.size());
    for (const auto& p : plugins) ids.push_back(p->Id());
    EXPECT_THAT(ids, ElementsAre(1, 2, 3, 4));
    // The last unit with a passing type wins, and its first passing type.
    EXPECT_EQ(Assembly::GetAppDomainAnyDerivedTypeInstance<IPlugin>()->Id(), 3);
    EXPECT_EQ(Assembly::GetAssemblyAnyDerivedTypeInstance<IPlugin>("Tests.Asm.Plugins.One")->Id(), 1);
    EXPECT_EQ(Assembly::GetAssemblyAnyDerivedTypeInstance<IPlugin>("Tests.Asm.Plugins.Empty"), nullptr);
    EXPECT_THROW((void)Assembly::GetAssemblyAnyDerivedTypeInstance<IPlugin>("Tests.Asm.Nowhere"),
                 NullReferenceException);
    EXPECT_EQ(Assembly::GetAppDomainAnyDerivedTypeInstance<Statics>(), nullptr);
}

TEST(AssemblyInstances, CreationByDescriptorAndByName) {
    const auto made = std::dynamic_pointer_cast<WithArgs>(Assembly::GetTypeInstance("Asm.WithArgs"));
    ASSERT_NE(made, nullptr);
    const Assembly::Args args = {Value(5)};
    EXPECT_EQ(std::dynamic_pointer_cast<WithArgs>(Assembly::GetTypeInstance(&TypeOf<WithArgs>(), &args))->v, 5);
    EXPECT_EQ(std::dynamic_pointer_cast<WithArgs>(Assembly::GetTypeInstance("Asm.WithArgs", &args))->v, 5);
    const Assembly::Args empty;
    EXPECT_EQ(std::dynamic_pointer_cast<WithArgs>(Assembly::GetTypeInstance(&TypeOf<WithArgs>(), &empty))->v, 0);
    EXPECT_EQ(Assembly::GetTypeInstance("Asm.Nothing"), nullptr);
    const Assembly::Units shadowFirst = {TypeRegistry::FindUnit("Tests.Asm.Shadow"), Shapes()};
    EXPECT_EQ(&Assembly::GetTypeInstance("Asm.Shape", &shadowFirst)->GetType(), &TypeOf<Plugin<9>>());
    EXPECT_THROW((void)Assembly::GetTypeInstance("Asm.Shape", static_cast<const Assembly::Units*>(nullptr)),
                 NullReferenceException);

    EXPECT_THROW((void)Assembly::GetTypeInstance(&TypeOf<AbstractShape>()), InvalidOperationException);
    EXPECT_THROW((void)Assembly::GetTypeInstance(&TypeOf<Generic>()), InvalidOperationException);
    const Assembly::Args wrongKind = {Value("five")};
    EXPECT_THROW((void)Assembly::GetTypeInstance(&TypeOf<WithArgs>(), &wrongKind), InvalidOperationException);
}

TEST(AssemblyInstances, AConstructorErrorArrivesAsInvocationErrorWithTheInnerError) {
    static const bool once = [] {
        CodeUnit& u = TypeRegistry::LoadUnit("Tests.Asm.Exploding");
        TypeRegistry::Register<Exploding>(u, "Asm", "Exploding").Base<Shape>();
        return true;
    }();
    (void)once;
    try {
        (void)Assembly::GetDerivedTypeInstances<Exploding>();
        FAIL() << "no error";
    } catch (const TargetInvocationException& e) {
        try {
            std::rethrow_exception(e.InnerException());
        } catch (const FormatException& inner) {
            EXPECT_EQ(inner.Message(), String("boom"));
        }
    }
}

TEST(AssemblyInterfaces, HighestImplementedTypeAndItsFailures) {
    EXPECT_EQ(Assembly::GetInterfaceHigestImplementedType(&TypeOf<Leaf>(), &TypeOf<IFancy>()), &TypeOf<Root>());
    EXPECT_EQ(Assembly::GetInterfaceHigestImplementedType(&TypeOf<Leaf>(), &TypeOf<IDrawable>()), &TypeOf<Root>());
    EXPECT_EQ(Assembly::GetInterfaceHigestImplementedType(&TypeOf<IFancy>(), &TypeOf<IDrawable>()), &TypeOf<IFancy>());
    EXPECT_EQ(Assembly::GetInterfaceHigestImplementedType(&TypeOf<Square>(), &TypeOf<IDrawable>()), &TypeOf<Polygon>());

    struct Case {
        const Type* derived;
        const Type* iface;
        std::string kind;
        std::string message;
    };
    const std::string nullMsg = "Value cannot be null.\nParameter name: ";
    const std::vector<Case> cases = {
        {nullptr, nullptr, "System.ArgumentNullException", nullMsg + "DerivedType is invalid !"},
        {&TypeOf<Leaf>(), nullptr, "System.ArgumentNullException", nullMsg + "InterfaceType is invalid !"},
        {&TypeOf<Leaf>(), &TypeOf<Root>(), "System.ArgumentException", "Asm.Root is not interface !"},
        {&TypeOf<Shape>(), &TypeOf<IDrawable>(), "System.NotImplementedException",
         "Asm.Shape is not inherit from Asm.IDrawable !"},
    };
    for (const Case& c : cases) {
        try {
            (void)Assembly::GetInterfaceHigestImplementedType(c.derived, c.iface);
            ADD_FAILURE() << c.message;
        } catch (const Exception& e) {
            EXPECT_EQ(e.TypeName(), c.kind);
            EXPECT_EQ(e.Message().ToUtf8(), c.message);
        }
    }
}

}  // namespace

namespace AsmDiscoveryConcurrent {

using namespace Platform;
using Orvane::Utility::Assembly;

// A unit that is still registering while the derived-type scans walk it: every
// scan sees a prefix of the final list, never freed or half-written storage.
TEST(AssemblyDiscovery, ScansStaySoundWhileTheUnitIsStillRegistering) {
    constexpr int kTypes = 3000;
    CodeUnit& unit = TypeRegistry::LoadUnit("Tests.Asm.Growing");
    const Type& base = TypeOf<Object>();
    std::atomic<bool> done{false};
    std::thread loader([&] {
        for (int i = 0; i < kTypes; ++i)
            TypeRegistry::RegisterDynamic(unit, "Grow", String(fmt::format("T{}", i)), &base);
        done = true;
    });
    size_t seen = 0;
    while (!done) {
        const TypeList now = unit.Types();
        ASSERT_GE(now.size(), seen);
        for (size_t i = 0; i < now.size(); ++i) {
            ASSERT_EQ(now[i]->Unit(), &unit);
            ASSERT_EQ(now[i]->BaseType(), &base);  // listed only once fully described
        }
        seen = now.size();
        (void)Assembly::GetDerivedTypes(&base, &unit);
        (void)unit.FindType(String("Grow.T1"));
    }
    loader.join();
    EXPECT_EQ(unit.Types().size(), static_cast<size_t>(kTypes));
    EXPECT_EQ(Assembly::GetDerivedTypes(&base, &unit).size(), static_cast<size_t>(kTypes));
    EXPECT_EQ(unit.FindType(String("Grow.T2999")), unit.Types()[kTypes - 1]);
}

}  // namespace AsmDiscoveryConcurrent
