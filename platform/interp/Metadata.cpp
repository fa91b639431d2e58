#include "platform/interp/Metadata.h"

#include <nlohmann/json.hpp>

#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace Platform::Interp {

namespace {

constexpr const char* kFormat = "orvane.metadata";
constexpr int kVersion = 1;

struct FlagName {
    TypeFlags flag;
    const char* name;
};
constexpr FlagName kFlagNames[] = {
    {TypeFlags::Class, "Class"},         {TypeFlags::Abstract, "Abstract"},
    {TypeFlags::Interface, "Interface"}, {TypeFlags::GenericDefinition, "GenericDefinition"},
    {TypeFlags::Enum, "Enum"},           {TypeFlags::Sealed, "Sealed"},
    {TypeFlags::ValueType, "ValueType"},
};

struct TypeEntry {
    String fullName, ns, name;
    TypeFlags flags = TypeFlags::None;
    String base;  // null: none
    std::vector<String> interfaces;
};

struct Blob {
    String unit;
    std::vector<TypeEntry> types;
};

// A field of the blob's JSON that has the wrong shape: the blob is malformed.
struct Malformed {};

const nlohmann::json& Member(const nlohmann::json& obj, const char* key) {
    auto it = obj.find(key);
    if (it == obj.end()) throw Malformed{};
    return *it;
}

String Text(const nlohmann::json& v) {
    if (!v.is_string()) throw Malformed{};
    return String(v.get_ref<const std::string&>());
}

void OnlyKeys(const nlohmann::json& obj, std::initializer_list<const char*> keys) {
    for (auto it = obj.begin(); it != obj.end(); ++it) {
        bool known = false;
        for (const char* k : keys) known = known || it.key() == k;
        if (!known) throw Malformed{};
    }
}

TypeEntry ReadType(const nlohmann::json& j) {
    if (!j.is_object()) throw Malformed{};
    OnlyKeys(j, {"fullName", "namespace", "name", "flags", "base", "interfaces"});
    TypeEntry t;
    t.fullName = Text(Member(j, "fullName"));
    t.ns = Text(Member(j, "namespace"));
    t.name = Text(Member(j, "name"));
    // The full name is composed as the registry composes it, so an added type
    // is found again under the name the blob gives.
    const String composed = t.ns.IsEmpty() ? t.name : t.ns + String(".") + t.name;
    if (t.name.IsEmpty() || composed != t.fullName) throw Malformed{};
    const auto& flags = Member(j, "flags");
    if (!flags.is_array()) throw Malformed{};
    for (const auto& f : flags) {
        if (!f.is_string()) throw Malformed{};
        bool known = false;
        for (const auto& [flag, name] : kFlagNames)
            if (f.get_ref<const std::string&>() == name) {
                t.flags = t.flags | flag;
                known = true;
            }
        if (!known) throw Malformed{};
    }
    const auto& base = Member(j, "base");
    if (!base.is_null()) t.base = Text(base);
    const auto& interfaces = Member(j, "interfaces");
    if (!interfaces.is_array()) throw Malformed{};
    for (const auto& i : interfaces) t.interfaces.push_back(Text(i));
    return t;
}

MetadataResult Parse(std::span<const uint8_t> bytes, Blob& out) {
    if (bytes.empty()) return MetadataResult::Empty;
    if (bytes.size() > kMaxMetadataBytes) return MetadataResult::TooLarge;
    // The parser keeps its nesting on the heap, so a deep document costs memory
    // bounded by the size limit, never stack.
    auto j = nlohmann::json::parse(bytes.begin(), bytes.end(), nullptr, false);
    if (j.is_discarded() || !j.is_object()) return MetadataResult::BadFormat;
    try {
        OnlyKeys(j, {"format", "version", "unit", "types"});
        if (Text(Member(j, "format")) != String(kFormat)) return MetadataResult::BadFormat;
        const auto& version = Member(j, "version");
        if (!version.is_number_integer()) return MetadataResult::BadFormat;
        if (version.get<int64_t>() != kVersion) return MetadataResult::BadVersion;
        out.unit = Text(Member(j, "unit"));
        if (out.unit.IsEmpty()) return MetadataResult::BadFormat;
        const auto& types = Member(j, "types");
        if (!types.is_array()) return MetadataResult::BadFormat;
        if (types.size() > kMaxMetadataTypes) return MetadataResult::TooLarge;
        std::unordered_set<String, TypeNameHash> seen;
        for (const auto& t : types) {
            out.types.push_back(ReadType(t));
            if (!seen.insert(out.types.back().fullName).second) return MetadataResult::BadFormat;
        }
    } catch (const Malformed&) {
        return MetadataResult::BadFormat;
    }
    return MetadataResult::Ok;
}

String NameOrNull(const Type* t) { return t ? t->FullName() : String(); }

bool Same(const Type& have, const TypeEntry& want) {
    if (have.FullName() != want.fullName || have.Flags() != want.flags || NameOrNull(have.BaseType()) != want.base)
        return false;
    if (have.Interfaces().size() != want.interfaces.size()) return false;
    for (size_t i = 0; i < want.interfaces.size(); ++i)
        if (have.Interfaces()[i]->FullName() != want.interfaces[i]) return false;
    return true;
}

MetadataResult CheckConsistent(const Blob& blob) {
    const CodeUnit* unit = TypeRegistry::FindUnit(blob.unit);
    if (!unit || unit->Types().size() != blob.types.size()) return MetadataResult::Inconsistent;
    for (size_t i = 0; i < blob.types.size(); ++i)
        if (!Same(*unit->Types()[i], blob.types[i])) return MetadataResult::Inconsistent;
    return MetadataResult::Ok;
}

// Adds the types the registry lacks, each after its base. Everything is
// resolved before the first type is added, so an unresolved base adds nothing.
MetadataResult AddMissing(const Blob& blob) {
    const CodeUnit* existing = TypeRegistry::FindUnit(blob.unit);
    std::vector<const TypeEntry*> pending;
    for (const auto& t : blob.types)
        if (!existing || !existing->FindType(t.fullName)) pending.push_back(&t);
    if (pending.empty()) {
        if (!existing) TypeRegistry::LoadUnit(blob.unit);
        return MetadataResult::Ok;
    }

    // Types keep the blob's order, except that one whose base comes later in
    // the blob waits for it and follows it (linear in the number of types).
    std::unordered_set<String, TypeNameHash> pendingNames, placed;
    for (const TypeEntry* t : pending) pendingNames.insert(t->fullName);
    std::unordered_map<String, std::vector<const TypeEntry*>, TypeNameHash> waiting;  // by base name
    std::vector<const TypeEntry*> order;
    auto place = [&](const TypeEntry* first) {
        std::vector<const TypeEntry*> todo{first};
        while (!todo.empty()) {
            const TypeEntry* t = todo.back();
            todo.pop_back();
            order.push_back(t);
            placed.insert(t->fullName);
            auto it = waiting.find(t->fullName);
            if (it == waiting.end()) continue;
            todo.insert(todo.end(), it->second.rbegin(), it->second.rend());
            waiting.erase(it);
        }
    };
    for (const TypeEntry* t : pending) {
        if (t->base.IsNull() ||
            placed.count(
                t->base)) {  // NOLINT(bugprone-branch-clone): a base loaded with this blob is waited for even when a
                             // type of that name is known, so the registry test comes after the pending one
            place(t);
        } else if (pendingNames.count(t->base)) {
            waiting[t->base].push_back(t);
        } else if (TypeRegistry::FindByFullName(t->base) || (existing && existing->FindType(t->base))) {
            place(t);
        } else {
            return MetadataResult::UnresolvedType;
        }
    }
    if (order.size() < pending.size()) return MetadataResult::UnresolvedType;  // bases in a cycle

    CodeUnit& unit = TypeRegistry::LoadUnit(blob.unit);
    for (const TypeEntry* t : order) {
        const Type* base = nullptr;
        if (!t->base.IsNull()) {
            base = unit.FindType(t->base);
            if (!base) base = TypeRegistry::FindByFullName(t->base);
        }
        // Described, not defined here: the type is listed and not creatable.
        TypeRegistry::RegisterDynamic(unit, t->ns, t->name, base, t->flags);
    }
    return MetadataResult::Ok;
}

struct Loaded {
    std::mutex mutex;
    std::set<String> units;
};
Loaded& LoadedUnits() {
    static Loaded* l = new Loaded();  // lives for the process, like the registry
    return *l;
}

}  // namespace

const char* ToName(MetadataMode mode) noexcept {
    switch (mode) {
        case MetadataMode::Consistent: return "Consistent";
        case MetadataMode::SuperSet: return "SuperSet";
    }
    return "Unknown";
}

const char* ToName(MetadataResult result) noexcept {
    switch (result) {
        case MetadataResult::Ok: return "Ok";
        case MetadataResult::Empty: return "Empty";
        case MetadataResult::TooLarge: return "TooLarge";
        case MetadataResult::BadFormat: return "BadFormat";
        case MetadataResult::BadVersion: return "BadVersion";
        case MetadataResult::InvalidMode: return "InvalidMode";
        case MetadataResult::AlreadyLoaded: return "AlreadyLoaded";
        case MetadataResult::UnresolvedType: return "UnresolvedType";
        case MetadataResult::Inconsistent: return "Inconsistent";
    }
    return "Unknown";
}

MetadataResult LoadMetadata(std::span<const uint8_t> bytes, MetadataMode mode) noexcept {
    if (mode != MetadataMode::Consistent && mode != MetadataMode::SuperSet) return MetadataResult::InvalidMode;
    try {
        Blob blob;
        if (MetadataResult r = Parse(bytes, blob); r != MetadataResult::Ok) return r;
        Loaded& loaded = LoadedUnits();
        std::lock_guard lock(loaded.mutex);
        if (loaded.units.count(blob.unit)) return MetadataResult::AlreadyLoaded;
        MetadataResult r = mode == MetadataMode::Consistent ? CheckConsistent(blob) : AddMissing(blob);
        if (r == MetadataResult::Ok) loaded.units.insert(blob.unit);
        return r;
    } catch (const std::exception&) {
        // Out of memory or a registry refusal while adding: the blob is not usable.
        return MetadataResult::BadFormat;
    }
}

namespace {

nlohmann::ordered_json Describe(const Type& t) {
    nlohmann::ordered_json j;
    j["fullName"] = t.FullName().ToUtf8();
    j["namespace"] = t.Namespace().ToUtf8();
    const std::string full = t.FullName().ToUtf8(), ns = t.Namespace().ToUtf8();
    j["name"] = ns.empty() ? full : full.substr(ns.size() + 1);
    auto flags = nlohmann::ordered_json::array();
    for (const auto& [flag, name] : kFlagNames)
        if (HasFlag(t.Flags(), flag)) flags.push_back(name);
    j["flags"] = flags;
    j["base"] = t.BaseType() ? nlohmann::ordered_json(t.BaseType()->FullName().ToUtf8()) : nullptr;
    auto interfaces = nlohmann::ordered_json::array();
    for (const Type* i : t.Interfaces()) interfaces.push_back(i->FullName().ToUtf8());
    j["interfaces"] = interfaces;
    return j;
}

std::string Write(const String& unitName, const std::vector<const Type*>& types) {
    nlohmann::ordered_json j;
    j["format"] = kFormat;
    j["version"] = kVersion;
    j["unit"] = unitName.ToUtf8();
    auto list = nlohmann::ordered_json::array();
    for (const Type* t : types) list.push_back(Describe(*t));
    j["types"] = list;
    return j.dump(1) + "\n";
}

}  // namespace

std::string WriteMetadata(const CodeUnit& unit) { return Write(unit.Name(), unit.Types()); }

std::string WriteMetadata(const String& unitName) { return Write(unitName, {}); }

}  // namespace Platform::Interp
