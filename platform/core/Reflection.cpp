#include "platform/core/Reflection.h"

#include <cxxabi.h>

#include <deque>
#include <mutex>
#include <unordered_map>

#include "platform/core/Errors.h"

namespace Platform {

namespace {

struct Registry {
    std::recursive_mutex mutex;
    std::deque<Type*> owned;  // descriptors are never freed: pointers to them stay valid
    std::unordered_map<std::type_index, Type*> byCpp;
    std::vector<CodeUnit*> units;
};

Registry& Reg() {
    static Registry* r = new Registry();  // lives for the process, like loaded code
    return *r;
}

// "ns::Outer::Name" -> namespace "ns.Outer", name "Name".
void NamesFromCpp(const std::type_info& info, String& full, String& ns, String& name) {
    int status = 0;
    char* d = abi::__cxa_demangle(info.name(), nullptr, nullptr, &status);
    std::string s = (status == 0 && d) ? d : info.name();
    std::free(d);
    std::string dotted;
    int depth = 0;
    size_t lastSep = std::string::npos;
    for (size_t i = 0; i < s.size(); ++i) {
        char c = s[i];
        if (c == '<') ++depth;
        if (c == '>') --depth;
        if (depth == 0 && c == ':' && i + 1 < s.size() && s[i + 1] == ':') {
            lastSep = dotted.size();
            dotted.push_back('.');
            ++i;
            continue;
        }
        dotted.push_back(c);
    }
    full = String(dotted);
    if (lastSep == std::string::npos) {
        ns = String::Empty();
        name = full;
    } else {
        ns = String(dotted.substr(0, lastSep));
        name = String(dotted.substr(lastSep + 1));
    }
}

}  // namespace

Type& TypeRegistry::Mutable(const std::type_info& info) {
    Registry& r = Reg();
    std::lock_guard lock(r.mutex);
    auto it = r.byCpp.find(std::type_index(info));
    if (it != r.byCpp.end()) return *it->second;
    Type* t = new Type(std::type_index(info));
    NamesFromCpp(info, t->fullName_, t->namespace_, t->name_);
    t->flags_ = TypeFlags::Class;
    r.owned.push_back(t);
    r.byCpp.emplace(std::type_index(info), t);
    return *t;
}

const Type& TypeRegistry::Of(const std::type_info& info) { return Mutable(info); }

void TypeRegistry::EnsureFactory(const Type& t, std::function<std::shared_ptr<Object>()> f) {
    std::lock_guard lock(Reg().mutex);
    Type& m = const_cast<Type&>(t);
    if (!m.factory_) m.factory_ = std::move(f);
}

void TypeRegistry::Place(CodeUnit& unit, Type& type, const String& ns, const String& name, const Type* declaring) {
    std::lock_guard lock(Reg().mutex);
    if (type.unit_) throw InvalidOperationException(String("Type registered twice: ") + type.fullName_);
    type.namespace_ = String::IsNullOrEmpty(ns) ? String::Empty() : ns;
    type.name_ = name;
    type.declaring_ = declaring;
    if (declaring)
        type.fullName_ = declaring->FullName() + String("+") + name;
    else
        type.fullName_ = type.namespace_.IsEmpty() ? name : type.namespace_ + String(".") + name;
    type.unit_ = &unit;
    type.explicit_ = true;
    unit.types_.push_back(&type);
}

CodeUnit& TypeRegistry::LoadUnit(const String& name) {
    Registry& r = Reg();
    std::lock_guard lock(r.mutex);
    for (CodeUnit* u : r.units)
        if (u->name_ == name) return *u;
    r.units.push_back(new CodeUnit(name));
    return *r.units.back();
}

std::vector<const CodeUnit*> TypeRegistry::CodeUnits() {
    Registry& r = Reg();
    std::lock_guard lock(r.mutex);
    return {r.units.begin(), r.units.end()};
}

const CodeUnit* TypeRegistry::FindUnit(const String& name) {
    Registry& r = Reg();
    std::lock_guard lock(r.mutex);
    for (CodeUnit* u : r.units)
        if (u->name_ == name) return u;
    return nullptr;
}

const Type* TypeRegistry::FindByFullName(const String& fullName) {
    Registry& r = Reg();
    std::lock_guard lock(r.mutex);
    for (CodeUnit* u : r.units)
        for (const Type* t : u->types_)
            if (t->FullName() == fullName) return t;
    return nullptr;
}

bool Type::IsSubclassOf(const Type* other) const noexcept {
    if (!other) return false;
    for (const Type* b = base_; b; b = b->base_)
        if (b == other) return true;
    return false;
}

bool Type::IsAssignableFrom(const Type* other) const noexcept {
    if (!other) return false;
    if (cpp_ == std::type_index(typeid(Object))) return true;  // the root of every type
    for (const Type* t = other; t; t = t->base_) {
        if (t == this) return true;
        if (IsInterface()) {
            std::vector<const Type*> todo(t->interfaces_.begin(), t->interfaces_.end());
            while (!todo.empty()) {
                const Type* i = todo.back();
                todo.pop_back();
                if (i == this) return true;
                todo.insert(todo.end(), i->interfaces_.begin(), i->interfaces_.end());
            }
        }
    }
    return false;
}

std::shared_ptr<Object> Type::CreateInstance() const {
    if (!factory_ || IsAbstract() || IsInterface())
        throw InvalidOperationException(String("No parameterless constructor defined for type '") + fullName_ +
                                        String("'."));
    return factory_();
}

String Type::EnumName(int64_t value) const {
    for (const auto& [v, n] : enumNames_)
        if (v == value) return n;
    return nullptr;
}

String Object::ToString() const { return GetType().FullName(); }

const Type& Object::GetType() const { return TypeRegistry::Of(typeid(*this)); }

}  // namespace Platform
