#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <string>
#include <vector>

#include "platform/interp/Metadata.h"

using namespace Platform;
using namespace Platform::Interp;
using nlohmann::json;

namespace MetadataTypes {

// One family of types per unit that the tests register (a C++ type belongs to one unit).
template <int N>
struct Family {
    struct IShape {
        virtual ~IShape() = default;
    };
    struct Shape : Object, IShape {};
    struct Circle : Shape {};
    enum class Colour { Red, Green };

    static const CodeUnit& Unit(const char* name) {
        static const CodeUnit& u = [&]() -> const CodeUnit& {
            CodeUnit& unit = TypeRegistry::LoadUnit(name);
            TypeRegistry::Register<IShape>(unit, "Meta", "IShape").Flags(TypeFlags::Interface);
            TypeRegistry::Register<Shape>(unit, "Meta", "Shape")
                .template Base<Object>()
                .template Implements<IShape>()
                .Flags(TypeFlags::Abstract);
            TypeRegistry::Register<Circle>(unit, "Meta", "Circle").template Base<Shape>();
            TypeRegistry::Register<Colour>(unit, "Meta", "Colour");
            return unit;
        }();
        return u;
    }
};

}  // namespace MetadataTypes

namespace {

// The unit the blobs are written from; each test loads them under its own unit
// name, since a unit's metadata loads once per process.
const CodeUnit& SourceUnit() { return MetadataTypes::Family<0>::Unit("Tests.Meta.Source"); }
// A unit with the same types, compared against but never loaded successfully.
const CodeUnit& DiffUnit() { return MetadataTypes::Family<1>::Unit("Tests.Meta.Diff"); }

json SourceBlob(const char* unitName) {
    json j = json::parse(WriteMetadata(SourceUnit()));
    j["unit"] = unitName;
    return j;
}

MetadataResult Load(const std::string& text, MetadataMode mode) {
    return LoadMetadata(std::span(reinterpret_cast<const uint8_t*>(text.data()), text.size()), mode);
}
MetadataResult Load(const json& j, MetadataMode mode) { return Load(j.dump(), mode); }

std::vector<std::string> TypeNames(const CodeUnit& u) {
    std::vector<std::string> out;
    for (const Type* t : u.Types()) out.push_back(t->FullName().ToUtf8());
    return out;
}

}  // namespace

TEST(Metadata, ABlobWrittenFromTheRegistryIsConsistentWithItAndLoadsOnce) {
    const std::string blob = WriteMetadata(SourceUnit());
    EXPECT_EQ(Load(blob, MetadataMode::Consistent), MetadataResult::Ok);
    EXPECT_EQ(Load(blob, MetadataMode::Consistent), MetadataResult::AlreadyLoaded);
    EXPECT_EQ(Load(blob, MetadataMode::SuperSet), MetadataResult::AlreadyLoaded);
}

TEST(Metadata, TheBlobNamesEveryTypeWithItsFacts) {
    json j = json::parse(WriteMetadata(SourceUnit()));
    EXPECT_EQ(j["format"], "orvane.metadata");
    EXPECT_EQ(j["unit"], "Tests.Meta.Source");
    ASSERT_EQ(j["types"].size(), 4u);
    EXPECT_EQ(j["types"][1], json::parse(R"({"fullName":"Meta.Shape","namespace":"Meta","name":"Shape",
        "flags":["Class","Abstract"],"base":"System.Object","interfaces":["Meta.IShape"]})"));
    EXPECT_EQ(j["types"][0]["base"], nullptr);
    EXPECT_EQ(j["types"][3]["flags"], json::parse(R"(["Enum","Sealed","ValueType"])"));
}

TEST(Metadata, SuperSetAddsAUnitTheRegistryLacksWithItsTypesInOrder) {
    ASSERT_EQ(TypeRegistry::FindUnit("Tests.Meta.Added"), nullptr);
    EXPECT_EQ(Load(SourceBlob("Tests.Meta.Added"), MetadataMode::SuperSet), MetadataResult::Ok);
    const CodeUnit* u = TypeRegistry::FindUnit("Tests.Meta.Added");
    ASSERT_NE(u, nullptr);
    EXPECT_EQ(TypeNames(*u), (std::vector<std::string>{"Meta.IShape", "Meta.Shape", "Meta.Circle", "Meta.Colour"}));
    const Type* circle = u->FindType("Meta.Circle");
    ASSERT_NE(circle, nullptr);
    EXPECT_EQ(circle->BaseType(), u->FindType("Meta.Shape"));  // its base from the same blob
    EXPECT_TRUE(u->FindType("Meta.Shape")->IsAbstract());
    EXPECT_TRUE(u->FindType("Meta.IShape")->IsInterface());
    EXPECT_FALSE(circle->HasDefaultConstructor());  // described, not defined
    EXPECT_EQ(TypeRegistry::CodeUnits().back(), u);
}

TEST(Metadata, SuperSetKeepsTheTypesTheRegistryHasAndAddsTheRest) {
    CodeUnit& unit = TypeRegistry::LoadUnit("Tests.Meta.Partial");
    struct Kept : Object {};
    const Type& kept = TypeRegistry::Register<Kept>(unit, "Meta", "Shape").Base<Object>().Get();  // no Abstract
    EXPECT_EQ(Load(SourceBlob("Tests.Meta.Partial"), MetadataMode::SuperSet), MetadataResult::Ok);
    EXPECT_EQ(unit.FindType("Meta.Shape"), &kept);
    EXPECT_FALSE(kept.IsAbstract());
    EXPECT_EQ(TypeNames(unit), (std::vector<std::string>{"Meta.Shape", "Meta.IShape", "Meta.Circle", "Meta.Colour"}));
    EXPECT_EQ(unit.FindType("Meta.Circle")->BaseType(), &kept);
}

TEST(Metadata, ConsistentFailsOnEveryDifferenceAndChangesNothing) {
    auto changed = [](auto edit) {
        json j = json::parse(WriteMetadata(DiffUnit()));
        edit(j);
        return j;
    };
    struct Case {
        const char* what;
        json blob;
    } cases[] = {
        {"unit not loaded", SourceBlob("Tests.Meta.Nowhere")},
        {"flag", changed([](json& j) { j["types"][2]["flags"].push_back("Sealed"); })},
        {"base", changed([](json& j) { j["types"][2]["base"] = "System.Object"; })},
        {"interface", changed([](json& j) { j["types"][1]["interfaces"] = json::array(); })},
        {"extra type", changed([](json& j) {
             j["types"].push_back({{"fullName", "Meta.Extra"},
                                   {"namespace", "Meta"},
                                   {"name", "Extra"},
                                   {"flags", {"Class"}},
                                   {"base", nullptr},
                                   {"interfaces", json::array()}});
         })},
        {"missing type", changed([](json& j) { j["types"].erase(1); })},
        {"order", changed([](json& j) { std::swap(j["types"][0], j["types"][3]); })},
    };
    for (const auto& c : cases) {
        const size_t units = TypeRegistry::CodeUnits().size();
        EXPECT_EQ(Load(c.blob, MetadataMode::Consistent), MetadataResult::Inconsistent) << c.what;
        EXPECT_EQ(TypeRegistry::CodeUnits().size(), units) << c.what;
        EXPECT_EQ(DiffUnit().Types().size(), 4u) << c.what;
    }
}

TEST(Metadata, ABadBlobIsAResultCodeAndAddsNothing) {
    auto edited = [](auto edit) {
        json j = SourceBlob("Tests.Meta.Bad");
        edit(j);
        return j.dump();
    };
    std::string deep(200000, '[');
    deep += std::string(200000, ']');
    struct Case {
        const char* what;
        std::string bytes;
        MetadataResult expected;
    } cases[] = {
        {"empty", "", MetadataResult::Empty},
        {"not json", "types: none", MetadataResult::BadFormat},
        {"truncated", SourceBlob("Tests.Meta.Bad").dump().substr(0, 60), MetadataResult::BadFormat},
        {"an array", "[]", MetadataResult::BadFormat},
        {"deep nesting", deep, MetadataResult::BadFormat},
        {"no format", edited([](json& j) { j.erase("format"); }), MetadataResult::BadFormat},
        {"other format", edited([](json& j) { j["format"] = "scene"; }), MetadataResult::BadFormat},
        {"other version", edited([](json& j) { j["version"] = 2; }), MetadataResult::BadVersion},
        {"version as text", edited([](json& j) { j["version"] = "1"; }), MetadataResult::BadFormat},
        {"no unit", edited([](json& j) { j.erase("unit"); }), MetadataResult::BadFormat},
        {"empty unit", edited([](json& j) { j["unit"] = ""; }), MetadataResult::BadFormat},
        {"unknown key", edited([](json& j) { j["extra"] = 1; }), MetadataResult::BadFormat},
        {"types not a list", edited([](json& j) { j["types"] = json::object(); }), MetadataResult::BadFormat},
        {"type not an object", edited([](json& j) { j["types"][0] = 5; }), MetadataResult::BadFormat},
        {"unknown flag", edited([](json& j) { j["types"][0]["flags"] = {"Magic"}; }), MetadataResult::BadFormat},
        {"name and full name differ", edited([](json& j) { j["types"][0]["name"] = "Other"; }),
         MetadataResult::BadFormat},
        {"duplicate type", edited([](json& j) { j["types"].push_back(j["types"][0]); }), MetadataResult::BadFormat},
        {"base not text", edited([](json& j) { j["types"][2]["base"] = 3; }), MetadataResult::BadFormat},
        {"unresolved base", edited([](json& j) { j["types"][2]["base"] = "Meta.Nowhere"; }),
         MetadataResult::UnresolvedType},
        {"too large", std::string(kMaxMetadataBytes + 1, ' '), MetadataResult::TooLarge},
    };
    for (const auto& c : cases) {
        const size_t units = TypeRegistry::CodeUnits().size();
        EXPECT_EQ(Load(c.bytes, MetadataMode::SuperSet), c.expected) << c.what;
        EXPECT_EQ(TypeRegistry::CodeUnits().size(), units) << c.what;
    }
    EXPECT_EQ(TypeRegistry::FindUnit("Tests.Meta.Bad"), nullptr);
    // A failed load does not count as loaded: the sound blob loads afterwards.
    EXPECT_EQ(Load(SourceBlob("Tests.Meta.Bad"), MetadataMode::SuperSet), MetadataResult::Ok);
}

TEST(Metadata, BasesListedAfterTheirTypesResolveInLinearTimeAndCyclesDoNot) {
    auto entry = [](const std::string& name, const json& base) {
        return json{{"fullName", "Chain." + name}, {"namespace", "Chain"}, {"name", name},
                    {"flags", {"Class"}},          {"base", base},         {"interfaces", json::array()}};
    };
    // T0 derives from T1, T1 from T2, ...: every base comes after its type.
    constexpr int kChain = 2000;
    json chain = {
        {"format", "orvane.metadata"}, {"version", 1}, {"unit", "Tests.Meta.Chain"}, {"types", json::array()}};
    for (int i = 0; i < kChain; ++i)
        chain["types"].push_back(entry(
            "T" + std::to_string(i), i + 1 < kChain ? json("Chain.T" + std::to_string(i + 1)) : json("System.Object")));
    EXPECT_EQ(Load(chain, MetadataMode::SuperSet), MetadataResult::Ok);
    const CodeUnit* u = TypeRegistry::FindUnit("Tests.Meta.Chain");
    ASSERT_NE(u, nullptr);
    ASSERT_EQ(u->Types().size(), static_cast<size_t>(kChain));
    EXPECT_EQ(u->FindType("Chain.T0")->BaseType(), u->FindType("Chain.T1"));

    json cycle = {{"format", "orvane.metadata"},
                  {"version", 1},
                  {"unit", "Tests.Meta.Cycle"},
                  {"types", {entry("A", "Chain.B"), entry("B", "Chain.A")}}};
    cycle["types"][0]["fullName"] = "Chain.A";
    EXPECT_EQ(Load(cycle, MetadataMode::SuperSet), MetadataResult::UnresolvedType);
    EXPECT_EQ(TypeRegistry::FindUnit("Tests.Meta.Cycle"), nullptr);
}

TEST(Metadata, AModeOutsideTheTwoIsAResultCode) {
    EXPECT_EQ(Load(SourceBlob("Tests.Meta.Mode"), static_cast<MetadataMode>(7)), MetadataResult::InvalidMode);
}

TEST(Metadata, ModesAndResultsHavePrintableNames) {
    EXPECT_STREQ(ToName(MetadataMode::SuperSet), "SuperSet");
    EXPECT_STREQ(ToName(MetadataMode::Consistent), "Consistent");
    const std::pair<MetadataResult, const char*> names[] = {
        {MetadataResult::Ok, "Ok"},
        {MetadataResult::Empty, "Empty"},
        {MetadataResult::TooLarge, "TooLarge"},
        {MetadataResult::BadFormat, "BadFormat"},
        {MetadataResult::BadVersion, "BadVersion"},
        {MetadataResult::InvalidMode, "InvalidMode"},
        {MetadataResult::AlreadyLoaded, "AlreadyLoaded"},
        {MetadataResult::UnresolvedType, "UnresolvedType"},
        {MetadataResult::Inconsistent, "Inconsistent"},
    };
    for (const auto& [code, name] : names) EXPECT_STREQ(ToName(code), name);
}

TEST(Metadata, AUnitWithoutTypesHasABlobThatLoadsAsAnEmptyUnit) {
    const std::string blob = WriteMetadata(String("Tests.Meta.Empty"));
    EXPECT_EQ(Load(blob, MetadataMode::Consistent), MetadataResult::Inconsistent);  // not loaded yet
    EXPECT_EQ(Load(blob, MetadataMode::SuperSet), MetadataResult::Ok);
    const CodeUnit* u = TypeRegistry::FindUnit("Tests.Meta.Empty");
    ASSERT_NE(u, nullptr);
    EXPECT_TRUE(u->Types().empty());
}
