#include "platform/scenes/SceneData.h"

#include <nlohmann/json.hpp>

#include <cmath>
#include <fstream>
#include <limits>
#include <memory>
#include <vector>

#include "platform/core/Errors.h"
#include "platform/core/ReflectionMembers.h"
#include "platform/engine/Scene.h"

namespace Platform::SceneData {

namespace {

constexpr size_t kMaxSceneBytes = size_t{4} << 20;
constexpr size_t kMaxObjects = 10000;
constexpr size_t kMaxComponents = 256;

using nlohmann::json;

struct Setting {
    const FieldInfo* field;
    Value value;
    // A reference to another object of the scene, by name: the object itself
    // for a scene-object field, else its component of the field's type.
    String refName;
    int64_t refObject = -1;
};
struct ComponentPlan {
    const Type* type;
    std::vector<Setting> settings;
};
struct ObjectPlan {
    String name;
    bool active = true;
    int64_t parent = -1;  // index of an earlier object, -1 for a root
    std::vector<ComponentPlan> components;
};
using ScenePlan = std::vector<ObjectPlan>;

// Reads one scene asset into a plan; every check happens here, so a plan
// always builds.
class Reader {
public:
    explicit Reader(const String& scene) : scene_(scene) {}

    ScenePlan Read(std::string_view text) {
        if (text.size() > kMaxSceneBytes) Bad("is larger than a scene asset may be");
        // The parser keeps its nesting on the heap: a deep document costs memory
        // bounded by the size limit, never stack.
        json j = json::parse(text.begin(), text.end(), nullptr, false);
        if (j.is_discarded()) Bad("is not valid JSON");
        if (!j.is_object()) Bad("must be a JSON object");
        OnlyKeys(j, {"objects"}, "the scene");
        const json& objects = Required(j, "objects", "the scene");
        if (!objects.is_array()) Bad("needs a list of objects");
        if (objects.size() > kMaxObjects) Bad("has more objects than a scene may have");
        ScenePlan plan;
        for (const json& o : objects) plan.push_back(ReadObject(o, plan));
        ResolveReferences(plan);
        return plan;
    }

private:
    [[noreturn]] void Bad(const std::string& what) const {
        throw FormatException(String("Scene '") + scene_ + String("' ") + String(what) + String("."));
    }
    [[noreturn]] void Unknown(const std::string& what) const {
        throw ArgumentException(String("Scene '") + scene_ + String("': ") + String(what) + String("."));
    }

    const json& Required(const json& obj, const char* key, const std::string& where) const {
        auto it = obj.find(key);
        if (it == obj.end()) Bad("has no \"" + std::string(key) + "\" in " + where);
        return *it;
    }

    void OnlyKeys(const json& obj, std::initializer_list<const char*> keys, const std::string& where) const {
        for (auto it = obj.begin(); it != obj.end(); ++it) {
            bool known = false;
            for (const char* k : keys) known = known || it.key() == k;
            if (!known) Bad("has an unknown key \"" + it.key() + "\" in " + where);
        }
    }

    ObjectPlan ReadObject(const json& o, const ScenePlan& earlier) const {
        if (!o.is_object()) Bad("has an object that is not a JSON object");
        const std::string where = "object " + std::to_string(earlier.size());
        OnlyKeys(o, {"name", "active", "parent", "components"}, where);
        ObjectPlan plan;
        const json& name = Required(o, "name", where);
        if (!name.is_string()) Bad("needs a text name for " + where);
        plan.name = String(name.get_ref<const std::string&>());
        if (auto it = o.find("active"); it != o.end()) {
            if (!it->is_boolean()) Bad("needs true or false for \"active\" of " + where);
            plan.active = it->get<bool>();
        }
        if (auto it = o.find("parent"); it != o.end() && !it->is_null()) {
            if (!it->is_string()) Bad("needs an object name for \"parent\" of " + where);
            plan.parent = FindParent(String(it->get_ref<const std::string&>()), earlier);
        }
        if (auto it = o.find("components"); it != o.end()) {
            if (!it->is_array()) Bad("needs a list of components for " + where);
            if (it->size() > kMaxComponents) Bad("has more components than an object may have in " + where);
            for (const json& c : *it) plan.components.push_back(ReadComponent(c, where));
        }
        return plan;
    }

    // References may name any object of the scene, before or after the one that
    // holds the field; the name must be unique and the object must hold what the
    // field takes.
    void ResolveReferences(ScenePlan& plan) const {
        for (ObjectPlan& o : plan)
            for (ComponentPlan& c : o.components)
                for (Setting& s : c.settings) {
                    if (s.refName.IsNull()) continue;
                    const std::string field =
                        "field '" + s.field->Name().ToUtf8() + "' of '" + c.type->FullName().ToUtf8() + "'";
                    for (size_t i = 0; i < plan.size(); ++i)
                        if (plan[i].name == s.refName) {
                            if (s.refObject >= 0)
                                Unknown(field + " names '" + s.refName.ToUtf8() + "', which several objects are");
                            s.refObject = static_cast<int64_t>(i);
                        }
                    if (s.refObject < 0)
                        Unknown(field + " names '" + s.refName.ToUtf8() + "', which is no object of the scene");
                    const Type* want = s.field->FieldType();
                    if (want == &TypeOf<SceneObject>() || want == &TypeOf<Transform>()) continue;
                    bool held = false;
                    for (const ComponentPlan& other : plan[static_cast<size_t>(s.refObject)].components)
                        held = held || want->IsAssignableFrom(other.type);
                    if (!held)
                        Unknown(field + " needs a '" + want->FullName().ToUtf8() + "' on '" + s.refName.ToUtf8() +
                                "', which it does not hold");
                }
    }

    // A parent is named, and must be one object defined before its children.
    int64_t FindParent(const String& name, const ScenePlan& earlier) const {
        int64_t found = -1;
        for (size_t i = 0; i < earlier.size(); ++i)
            if (earlier[i].name == name) {
                if (found >= 0) Bad("names the parent '" + name.ToUtf8() + "', which several earlier objects are");
                found = static_cast<int64_t>(i);
            }
        if (found < 0) Bad("names the parent '" + name.ToUtf8() + "', which is no earlier object");
        return found;
    }

    ComponentPlan ReadComponent(const json& c, const std::string& where) const {
        if (!c.is_object()) Bad("has a component that is not a JSON object in " + where);
        OnlyKeys(c, {"type", "settings"}, "a component of " + where);
        const json& typeName = Required(c, "type", "a component of " + where);
        if (!typeName.is_string()) Bad("needs a text type name for a component of " + where);
        const std::string& name = typeName.get_ref<const std::string&>();
        const Type* type = TypeRegistry::FindByFullName(String(name));
        if (!type) Unknown("unknown component type '" + name + "'");
        const Type& component = TypeOf<Component>();
        if (!component.IsAssignableFrom(type) || !type->IsClass() || type->IsAbstract() ||
            !type->HasDefaultConstructor() || type == &TypeOf<Transform>())
            Unknown("'" + name + "' is not a component type that can be added");
        ComponentPlan plan{type, {}};
        if (auto it = c.find("settings"); it != c.end()) {
            if (!it->is_object()) Bad("needs an object of settings for '" + name + "'");
            for (auto s = it->begin(); s != it->end(); ++s) {
                const FieldInfo* field = type->GetField(String(s.key()), MemberSet::Instance);
                if (!field) Unknown("unknown field '" + s.key() + "' on component type '" + name + "'");
                if (IsReference(*field)) {
                    if (!s.value().is_string())
                        Unknown("field '" + s.key() + "' of '" + name + "' needs the name of an object of the scene");
                    plan.settings.push_back({field, Value(), String(s.value().get_ref<const std::string&>()), -1});
                    continue;
                }
                plan.settings.push_back({field, Convert(*field, s.value(), name), String(), -1});
            }
        }
        return plan;
    }

    static bool IsReference(const FieldInfo& field) {
        const Type* t = field.FieldType();
        return t && TypeOf<EngineObject>().IsAssignableFrom(t);
    }

    template <class I>
    Value Integer(const json& v, bool& ok) const {
        if (v.is_number_unsigned()) {
            const uint64_t u = v.get<uint64_t>();
            ok = u <= static_cast<uint64_t>(std::numeric_limits<I>::max());
            return ok ? Value(static_cast<I>(u)) : Value();
        }
        if (v.is_number_integer()) {
            const int64_t s = v.get<int64_t>();
            ok = std::numeric_limits<I>::is_signed
                     ? s >= static_cast<int64_t>(std::numeric_limits<I>::min()) &&
                           s <= static_cast<int64_t>(std::numeric_limits<I>::max())
                     : s >= 0 && static_cast<uint64_t>(s) <= static_cast<uint64_t>(std::numeric_limits<I>::max());
            return ok ? Value(static_cast<I>(s)) : Value();
        }
        ok = false;
        return Value();
    }

    // The JSON value as exactly the field's type; a value of another kind or out
    // of range fails, so nothing is narrowed or guessed.
    Value Convert(const FieldInfo& field, const json& v, const std::string& typeName) const {
        const Type* t = field.FieldType();
        bool ok = false;
        Value out;
        if (t == &TypeOf<bool>()) {
            ok = v.is_boolean();
            if (ok) out = Value(v.get<bool>());
        } else if (t == &TypeOf<int8_t>()) out = Integer<int8_t>(v, ok);
        else if (t == &TypeOf<uint8_t>()) out = Integer<uint8_t>(v, ok);
        else if (t == &TypeOf<int16_t>()) out = Integer<int16_t>(v, ok);
        else if (t == &TypeOf<uint16_t>()) out = Integer<uint16_t>(v, ok);
        else if (t == &TypeOf<int32_t>()) out = Integer<int32_t>(v, ok);
        else if (t == &TypeOf<uint32_t>()) out = Integer<uint32_t>(v, ok);
        else if (t == &TypeOf<int64_t>()) out = Integer<int64_t>(v, ok);
        else if (t == &TypeOf<uint64_t>()) out = Integer<uint64_t>(v, ok);
        else if (t == &TypeOf<float>()) {
            ok = v.is_number() && std::fabs(v.get<double>()) <= std::numeric_limits<float>::max();
            if (ok) out = Value(static_cast<float>(v.get<double>()));
        } else if (t == &TypeOf<double>()) {
            ok = v.is_number();
            if (ok) out = Value(v.get<double>());
        } else if (t == &TypeOf<String>()) {
            ok = v.is_string() || v.is_null();
            if (v.is_string()) out = Value(String(v.get_ref<const std::string&>()));
        } else if (t == &TypeOf<char16_t>()) {
            String s = v.is_string() ? String(v.get_ref<const std::string&>()) : String();
            ok = !s.IsNull() && s.Length() == 1;
            if (ok) out = Value(s[0]);
        } else if (t && t->IsEnum()) {
            out = Enumeration(*t, v, ok);
        } else {
            Unknown("field '" + field.Name().ToUtf8() + "' of '" + typeName + "' has a type a scene cannot set");
        }
        if (!ok)
            Unknown("field '" + field.Name().ToUtf8() + "' of '" + typeName + "' cannot take the value " + v.dump());
        return out;
    }

    // An enumeration value by name, or by number when it names a value.
    Value Enumeration(const Type& t, const json& v, bool& ok) const {
        for (const auto& [raw, name] : t.EnumValues()) {
            const bool match = v.is_string() ? name == String(v.get_ref<const std::string&>())
                                             : v.is_number_integer() && v.get<int64_t>() == raw;
            if (match) {
                ok = true;
                return Value(EnumBox{&t, raw});
            }
        }
        ok = false;
        return Value();
    }

    String scene_;
};

// Objects are made inactive, parented and given their components and settings
// first; then they are activated in file order, so each component's creation
// runs with its settings in place and after its parent's.
void Build(const ScenePlan& plan) {
    std::vector<Ref<SceneObject>> made;
    made.reserve(plan.size());
    for (const ObjectPlan& o : plan) {
        made.push_back(SceneObject::Create(o.name));
        made.back()->SetActive(false);
    }
    for (size_t i = 0; i < plan.size(); ++i)
        if (plan[i].parent >= 0) made[i]->transform()->SetParent(made[plan[i].parent]->transform(), false);
    std::vector<std::vector<Ref<Component>>> components(plan.size());
    for (size_t i = 0; i < plan.size(); ++i)
        for (const ComponentPlan& c : plan[i].components) {
            Ref<Component> component = made[i]->AddComponent(*c.type);
            components[i].push_back(component);
            for (const Setting& s : c.settings)
                if (s.refObject < 0) s.field->SetValue(component.get(), s.value);
        }
    // References once every component exists, still before any creation callback.
    for (size_t i = 0; i < plan.size(); ++i)
        for (size_t k = 0; k < plan[i].components.size(); ++k)
            for (const Setting& s : plan[i].components[k].settings) {
                if (s.refObject < 0) continue;
                const Ref<SceneObject>& target = made[static_cast<size_t>(s.refObject)];
                const Type& want = *s.field->FieldType();
                EngineObject* object = &want == &TypeOf<SceneObject>()
                                           ? static_cast<EngineObject*>(target.get())
                                           : static_cast<EngineObject*>(target->GetComponent(want).get());
                Value v = object ? Value(std::static_pointer_cast<Object>(object->shared_from_this())) : Value();
                s.field->SetValue(components[i][k].get(), v);
            }
    for (size_t i = 0; i < plan.size(); ++i)
        if (plan[i].active && made[i]) made[i]->SetActive(true);
}

}  // namespace

void Register(const String& sceneName, std::string_view json) {
    if (String::IsNullOrEmpty(sceneName)) throw ArgumentNullException("sceneName");
    auto plan = std::make_shared<const ScenePlan>(Reader(sceneName).Read(json));
    SceneManager::RegisterScene(sceneName, [plan] { Build(*plan); });
}

void Check(const String& sceneName, std::string_view json) { (void)Reader(sceneName).Read(json); }

void RegisterFile(const String& sceneName, const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw FileNotFoundException(String("Could not find scene file '") + String(path) + String("'."));
    std::string text;
    char buffer[65536];
    while (in.read(buffer, sizeof buffer) || in.gcount() > 0) {
        text.append(buffer, static_cast<size_t>(in.gcount()));
        if (text.size() > kMaxSceneBytes)
            throw IOException(String("Scene file '") + String(path) + String("' is larger than a scene asset may be."));
    }
    if (in.bad()) throw IOException(String("Could not read scene file '") + String(path) + String("'."));
    Register(sceneName, text);
}

}  // namespace Platform::SceneData
