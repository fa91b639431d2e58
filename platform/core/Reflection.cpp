#include "platform/core/Reflection.h"

#include <cxxabi.h>

#include <algorithm>
#include <deque>
#include <mutex>
#include <unordered_map>

#include "platform/core/Errors.h"
#include "platform/core/ReflectionMembers.h"
#include "platform/core/Value.h"

namespace Platform {

namespace {

struct Registry {
    std::recursive_mutex mutex;
    std::deque<Type*> owned;  // descriptors are never freed: pointers to them stay valid
    std::unordered_map<std::type_index, Type*> byCpp;
    std::vector<CodeUnit*> units;
    // Full name -> the type of the earliest unit in load order that defines it.
    std::unordered_map<String, const Type*, TypeNameHash> firstByName;
};

size_t LoadIndex(const Registry& r, const CodeUnit* u) {
    for (size_t i = 0; i < r.units.size(); ++i)
        if (r.units[i] == u) return i;
    return r.units.size();
}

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
    if (declaring) type.fullName_ = declaring->FullName() + String("+") + name;
    else type.fullName_ = type.namespace_.IsEmpty() ? name : type.namespace_ + String(".") + name;
    type.unit_ = &unit;
    type.explicit_ = true;
}

void TypeRegistry::Publish(Type& type) {
    Registry& r = Reg();
    std::lock_guard lock(r.mutex);
    if (type.listed_ || !type.unit_) return;
    type.listed_ = true;
    CodeUnit& unit = *const_cast<CodeUnit*>(type.unit_);
    unit.Append(&type);
    unit.byName_.emplace(type.fullName_, &type);  // a later same-named type stays listed, not found
    auto [it, added] = r.firstByName.emplace(type.fullName_, &type);
    if (!added && LoadIndex(r, &unit) < LoadIndex(r, it->second->Unit())) it->second = &type;
}

void TypeRegistry::PlaceConstructed(Type& type, const Type& definition, const std::vector<const Type*>& arguments) {
    std::lock_guard lock(Reg().mutex);
    if (type.unit_) throw InvalidOperationException(String("Type registered twice: ") + type.fullName_);
    std::vector<String> args;
    args.reserve(arguments.size());
    for (const Type* a : arguments) args.push_back(a->FullName());
    type.namespace_ = definition.Namespace();
    type.name_ = definition.Name();
    type.fullName_ = definition.FullName() + String("[") + String::Join(",", args) + String("]");
    type.declaring_ = definition.DeclaringType();
    type.unit_ = definition.Unit();  // defined there, but listed in no unit
    type.explicit_ = true;
}

const Type& TypeRegistry::RegisterDynamic(CodeUnit& unit, const String& ns, const String& name, const Type* base,
                                          TypeFlags flags,
                                          std::function<std::shared_ptr<Object>(const Type&)> factory) {
    Type* t = nullptr;
    {
        Registry& r = Reg();
        std::lock_guard lock(r.mutex);
        t = new Type(std::type_index(typeid(void)));  // not reachable from any C++ type
        r.owned.push_back(t);
    }
    Place(unit, *t, ns, name, nullptr);
    t->base_ = base;
    t->flags_ = flags;
    if (factory) t->factory_ = [t, f = std::move(factory)] { return f(*t); };
    Publish(*t);
    return *t;
}

const Type* CodeUnit::FindType(const String& fullName) const {
    std::lock_guard lock(Reg().mutex);
    auto it = byName_.find(fullName);
    return it == byName_.end() ? nullptr : it->second;
}

void CodeUnit::Append(const Type* type) {
    const size_t n = count_.load(std::memory_order_relaxed);
    const Type** slots = slots_.load(std::memory_order_relaxed);
    if (n == capacity_) {
        const size_t grown = capacity_ == 0 ? 16 : capacity_ * 2;
        blocks_.push_back(std::make_unique<const Type*[]>(grown));  // the old one stays: readers may hold it
        const Type** next = blocks_.back().get();
        std::copy(slots, slots + n, next);
        capacity_ = grown;
        slots = next;
        slots_.store(slots, std::memory_order_release);
    }
    slots[n] = type;
    count_.store(n + 1, std::memory_order_release);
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
    auto it = r.firstByName.find(fullName);
    return it == r.firstByName.end() ? nullptr : it->second;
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
    if (IsGenericTypeDefinition())
        throw InvalidOperationException(String("Cannot create an instance of ") + fullName_ +
                                        String(" because Type.ContainsGenericParameters is true."));
    if (!factory_ || IsAbstract() || IsInterface())
        throw InvalidOperationException(String("No parameterless constructor defined for type '") + fullName_ +
                                        String("'."));
    try {
        return factory_();
    } catch (...) {
        throw TargetInvocationException(std::current_exception());
    }
}

namespace {

// Each parameter of `a` can be passed where `b` expects its parameter.
bool AtLeastAsSpecific(const ConstructorInfo& a, const ConstructorInfo& b) {
    for (size_t i = 0; i < a.ParameterTypes().size(); ++i)
        if (!b.ParameterTypes()[i]->IsAssignableFrom(a.ParameterTypes()[i])) return false;
    return true;
}

}  // namespace

std::shared_ptr<Object> Type::CreateInstance(const std::vector<Value>& args) const {
    if (args.empty()) return CreateInstance();
    if (IsGenericTypeDefinition() || IsAbstract() || IsInterface()) return CreateInstance();
    std::vector<const ConstructorInfo*> fitting;
    for (const auto& c : ctors_) {
        if (c->IsPublic() && c->Accepts(args)) fitting.push_back(c.get());
    }
    if (fitting.empty())
        throw InvalidOperationException(String("Constructor on type '") + fullName_ + String("' not found."));
    const ConstructorInfo* best = nullptr;
    for (const ConstructorInfo* c : fitting) {
        bool beatsAll = true;
        for (const ConstructorInfo* o : fitting)
            if (o != c && (!AtLeastAsSpecific(*c, *o) || AtLeastAsSpecific(*o, *c))) beatsAll = false;
        if (beatsAll) {
            best = c;
            break;
        }
    }
    if (!best) throw AmbiguousMatchException();
    return best->Invoke(args);
}

void ThrowUnsuitable(const Value& value, const Type* type) {
    const Type* from = value.GetType();
    throw ArgumentException(String("Object of type '") + (from ? from->FullName() : String("null")) +
                            String("' cannot be converted to type '") + (type ? type->FullName() : String("?")) +
                            String("'."));
}

// ---- members ----

namespace {

bool Inheritable(const MemberInfo& m) { return !m.IsStatic() && !m.IsPrivate(); }

bool Takes(MemberSet set, const MemberInfo& m) {
    switch (set) {
        case MemberSet::All: return true;
        case MemberSet::Instance: return !m.IsStatic();
        case MemberSet::Static: return m.IsStatic();
    }
    return false;
}

template <class Info, class Own>
std::vector<const Info*> Listing(const Type* type, MemberSet set, Own own) {
    std::vector<const Info*> out;
    for (const auto& m : own(type))
        if (Takes(set, *m)) out.push_back(m.get());
    if (set == MemberSet::Static) return out;
    for (const Type* b = type->BaseType(); b; b = b->BaseType())
        for (const auto& m : own(b))
            if (Inheritable(*m)) out.push_back(m.get());
    return out;
}

template <class Info>
const Info* Single(const std::vector<const Info*>& list, const String& name) {
    const Info* found = nullptr;
    for (const Info* m : list)
        if (m->Name() == name) {
            if (found) throw AmbiguousMatchException();
            found = m;
        }
    return found;
}

bool SameParameters(const MethodInfo& a, const MethodInfo& b) { return a.ParameterTypes() == b.ParameterTypes(); }

}  // namespace

std::vector<const FieldInfo*> Type::GetFields(MemberSet set) const {
    return Listing<FieldInfo>(
        this, set, [](const Type* t) -> const auto& { return t->fields_; });
}

std::vector<const PropertyInfo*> Type::GetProperties(MemberSet set) const {
    return Listing<PropertyInfo>(
        this, set, [](const Type* t) -> const auto& { return t->props_; });
}

std::vector<const MethodInfo*> Type::GetMethods(MemberSet set) const {
    auto all = Listing<MethodInfo>(
        this, set, [](const Type* t) -> const auto& { return t->methods_; });
    // An override replaces the method it overrides.
    std::vector<const MethodInfo*> out;
    for (const MethodInfo* m : all) {
        bool overridden = false;
        for (const MethodInfo* o : out)
            for (const MethodInfo* b = o->BaseDefinition(); b && !overridden; b = b->BaseDefinition())
                overridden = b == m;
        if (!overridden) out.push_back(m);
    }
    return out;
}

const FieldInfo* Type::GetField(const String& name, MemberSet set) const {
    for (const FieldInfo* f : GetFields(set))
        if (f->Name() == name) return f;  // the most derived one
    return nullptr;
}

const PropertyInfo* Type::GetProperty(const String& name, MemberSet set) const {
    return Single(GetProperties(set), name);
}

const MethodInfo* Type::GetMethod(const String& name, MemberSet set) const { return Single(GetMethods(set), name); }

bool Type::AttributeInherited() const noexcept {
    for (const Type* t = this; t; t = t->base_)
        if (t->usageInherited_ >= 0) return t->usageInherited_ == 1;
    return true;
}

bool Type::AttributeAllowMultiple() const noexcept {
    for (const Type* t = this; t; t = t->base_)
        if (t->usageAllowMultiple_ >= 0) return t->usageAllowMultiple_ == 1;
    return false;
}

namespace {

// Own attributes first, then each further level's inheritable ones; a kind
// that allows one use is taken from the most derived level only.
template <class Levels>
std::vector<std::shared_ptr<Attribute>> CollectAttributes(const Type* kind, bool inherit, Levels levels) {
    std::vector<std::shared_ptr<Attribute>> out;
    std::vector<const Type*> seenSingle;
    bool own = true;
    levels([&](const std::vector<std::shared_ptr<Attribute>>& attrs) {
        std::vector<const Type*> levelKinds;
        for (const auto& a : attrs) {
            const Type* k = &a->GetType();
            if (!kind->IsAssignableFrom(k)) continue;
            if (!own) {
                if (!k->AttributeInherited()) continue;
                if (!k->AttributeAllowMultiple() &&
                    std::find(seenSingle.begin(), seenSingle.end(), k) != seenSingle.end())
                    continue;
            }
            out.push_back(a);
            levelKinds.push_back(k);
        }
        seenSingle.insert(seenSingle.end(), levelKinds.begin(), levelKinds.end());
        own = false;
        return inherit;
    });
    return out;
}

}  // namespace

std::vector<std::shared_ptr<Attribute>> Type::GetCustomAttributes(const Type* kind, bool inherit) const {
    if (!kind) throw ArgumentNullException("attributeType");
    return CollectAttributes(kind, inherit, [this](auto&& visit) {
        for (const Type* t = this; t; t = t->base_)
            if (!visit(t->attributes_)) break;
    });
}

bool Type::IsDefined(const Type* kind, bool inherit) const { return !GetCustomAttributes(kind, inherit).empty(); }

const MethodInfo* MethodInfo::BaseDefinition() const {
    if (!IsVirtual() || !declaring_) return nullptr;
    for (const Type* b = declaring_->BaseType(); b; b = b->BaseType())
        for (const auto& m : b->DeclaredMethods())
            if (m->IsVirtual() && m->Name() == name_ && SameParameters(*m, *this)) return m.get();
    return nullptr;
}

std::vector<std::shared_ptr<Attribute>> MethodInfo::GetCustomAttributes(const Type* kind, bool inherit) const {
    if (!kind) throw ArgumentNullException("attributeType");
    return CollectAttributes(kind, inherit, [this](auto&& visit) {
        for (const MethodInfo* m = this; m; m = m->BaseDefinition())
            if (!visit(m->attributes_)) break;
    });
}

bool MethodInfo::IsDefined(const Type* kind, bool inherit) const { return !GetCustomAttributes(kind, inherit).empty(); }

Value MethodInfo::Invoke(Object* target, const std::vector<Value>& args) const {
    if (!IsStatic()) {
        if (!target) throw TargetException();
        if (!fits_(target)) throw TargetException("Object does not match target type.");
    }
    return invoke_(target, args);
}

std::shared_ptr<Object> ConstructorInfo::Invoke(const std::vector<Value>& args) const { return invoke_(args); }

Object* FieldInfo::Check(Object* target) const {
    if (IsStatic()) return target;
    if (!target) throw TargetException("Non-static field requires a target.");
    if (!fits_(target))
        throw ArgumentException(String("Field '") + name_ + String("' defined on type '") + declaring_->FullName() +
                                String("' is not a field on the target object which is of type '") +
                                target->GetType().FullName() + String("'."));
    return target;
}

Value FieldInfo::GetValue(Object* target) const { return get_(Check(target)); }

void FieldInfo::SetValue(Object* target, const Value& value) const { set_(Check(target), value); }

Object* PropertyInfo::Check(Object* target) const {
    if (IsStatic()) return target;
    if (!target) throw TargetException();
    if (!fits_(target)) throw TargetException("Object does not match target type.");
    return target;
}

Value PropertyInfo::GetValue(Object* target) const { return GetValue(target, {}); }

void PropertyInfo::SetValue(Object* target, const Value& value) const { SetValue(target, value, {}); }

Value PropertyInfo::GetValue(Object* target, const std::vector<Value>& index) const {
    if (!get_) throw ArgumentException("Property get method not found.");
    if (index.size() != index_.size()) throw TargetParameterCountException();
    return get_(Check(target), index);
}

void PropertyInfo::SetValue(Object* target, const Value& value, const std::vector<Value>& index) const {
    if (!set_) throw ArgumentException("Property set method not found.");
    if (index.size() != index_.size()) throw TargetParameterCountException();
    set_(Check(target), value, index);
}

String Type::EnumName(int64_t value) const {
    for (const auto& [v, n] : enumNames_)
        if (v == value) return n;
    return nullptr;
}

String Object::ToString() const { return GetType().FullName(); }

const Type& Object::GetType() const { return TypeRegistry::Of(typeid(*this)); }

}  // namespace Platform
