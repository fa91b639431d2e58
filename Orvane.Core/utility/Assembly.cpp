/*
 * Finds types, instances and members at run time by name, base type or attribute, and parses
 * expression text for the member it ends in. Type names are resolved by GetType through the
 * registry; base types are matched in code units by ScanUnit and FirstPassing, which share the
 * test in Passes, and the found types feed Instances or FullNames. Member access looks a name up
 * on a type, then applies the result to the raw object from TargetOf, or to null for static
 * members. MemberNameOf stands apart from this: it runs ChainReader over the text. Missing names
 * or types give null in some methods and an exception in others, so callers depend on which.
 */
#include "Orvane.Core/utility/Assembly.h"

#include <fmt/format.h>

#include <cctype>
#include <string>
#include <string_view>

#include "platform/core/Errors.h"

using namespace Platform;

// ---------------------------------------------------------------- member expressions

namespace Orvane {

namespace {

// The cast matters here and in the two tests below: the cctype functions are undefined for
// negative values, which a plain char can hold for non-ASCII bytes.
bool IsSpace(char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; }
bool IsNameChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '_'; }
bool IsDigit(char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; }

// Reads a postfix chain, `primary (. | -> | ::) name ...`, from the start of a
// text: its names, its operators and its bracketed groups.
class ChainReader {
public:
    explicit ChainReader(std::string_view text) : s_(text) {}

    size_t Pos() const noexcept { return i_; }
    // Takes the position unchecked; MemberOfChain passes only values it got from Pos.
    void Seek(size_t at) noexcept { i_ = at; }
    bool AtEnd() const noexcept { return i_ >= s_.size(); }
    // Gives '\0' at the end, which matches no operator or bracket, so callers can test the next
    // character without checking AtEnd first.
    char Peek() const noexcept { return AtEnd() ? '\0' : s_[i_]; }
    void SkipSpace() {
        while (!AtEnd() && IsSpace(s_[i_])) ++i_;
    }

    // A name at the reader, or empty when there is none.
    std::string_view Name() {
        // A leading digit is refused, so "2x" yields no name, while "x2" is read whole. The reader
        // does not move when nothing is found.
        if (AtEnd() || !IsNameChar(s_[i_]) || IsDigit(s_[i_])) return {};
        const size_t from = i_;
        while (!AtEnd() && IsNameChar(s_[i_])) ++i_;
        // The result is a view into the original text, not a copy.
        return s_.substr(from, i_ - from);
    }

    // Takes ".", "->" or "::" when one is at the reader.
    bool AccessOperator() {
        if (Peek() == '.') {
            ++i_;
            return true;
        }
        // compare clips the two-character window at the end of the text, so a last lone "-" or ":"
        // just fails to match. It throws when i_ is past the end, so i_ must stay within the size.
        if (s_.compare(i_, 2, "->") == 0 || s_.compare(i_, 2, "::") == 0) {
            i_ += 2;
            return true;
        }
        return false;
    }

    // The bracketed group at the reader, nesting counted; false when it is
    // unbalanced. `empty` tells whether it holds nothing but spaces and brackets.
    bool Group(bool& empty) {
        // The reader must be on an opening bracket, not at the end, because this character is read
        // unchecked and decides which closer ends the group.
        const char close = s_[i_] == '(' ? ')' : ']';
        int depth = 0;
        empty = true;
        for (; !AtEnd(); ++i_) {
            const char c = s_[i_];
            // Both bracket kinds share one depth counter. For "(a[0])" it goes 1, 2, 1, 0 and the
            // group ends at the last character.
            if (c == '(' || c == '[') ++depth;
            else if (c == ')' || c == ']') --depth;
            else if (!IsSpace(c)) empty = false;
            if (depth == 0) {
                // Only the outermost pair has to agree in kind: "(a]" fails here, but "([))" is
                // accepted because inner closers merely lower the depth.
                if (c != close) return false;
                // Leaves the reader just behind the closer, a position MemberOfChain uses to
                // compute the inner text.
                ++i_;
                return true;
            }
        }
        return false;
    }

    // After the primary: the member the rest of the chain ends in, with at most an
    // empty call after it (a getter call); empty after any other call or index,
    // or when an operator follows (the expression computes a value).
    std::string_view LastMember() {
        std::string_view member;
        // True while the last thing read was one empty call on the current member; a second call
        // in a row is thereby told from the first.
        bool called = false;
        // Each round takes one operator with its name, or one bracketed group. "a.b.Get()" sets
        // member to b, then Get, and the empty call keeps Get.
        for (SkipSpace(); !AtEnd(); SkipSpace()) {
            if (AccessOperator()) {
                SkipSpace();
                member = Name();
                // An operator with no name behind it, as in "a." or "a.~b", makes the whole text
                // count as no member.
                if (member.empty()) return {};
                called = false;
            } else if (Peek() == '(' || Peek() == '[') {
                const bool call = Peek() == '(';
                bool empty = false;
                if (!Group(empty)) return {};
                // For "a.Get()()" the first group sets called; the second finds it set, so it
                // becomes false and the member is dropped. Arguments, as in "a.Get(1)", or an
                // index, as in "a.b[0]", drop it at once.
                called = call && empty && !member.empty() && !called;
                // Dropping the member does not end the scan, as a later access can name a new one:
                // "a.b[0].c" still yields c.
                if (!called) member = {};
            } else {
                return {};
            }
        }
        // Empty when the primary stands alone: a bare "x" never enters the loop, so a plain
        // variable has no member name.
        return member;
    }

private:
    // Not owned: the characters must outlive the reader and the names it returns.
    std::string_view s_;
    size_t i_ = 0;
};

// The member a whole text names as one postfix chain, or empty.
std::string_view MemberOfChain(std::string_view text) {
    ChainReader r(text);
    r.SkipSpace();
    // The primary: a name or a bracketed expression such as `(*p)`; brackets
    // around the whole text are looked through.
    if (r.Peek() == '(') {
        const size_t open = r.Pos();
        bool empty = false;
        // An unbalanced group, or one with no content such as "()", cannot be a primary.
        if (!r.Group(empty) || empty) return {};
        const size_t close = r.Pos();
        r.SkipSpace();
        // Brackets around everything are stripped by recursion, one layer a time. In "(p->x)" open
        // is 0 and close is 6, so substr(1, 4) gives "p->x"; the 2 removes both brackets from the
        // length.
        if (r.AtEnd()) return MemberOfChain(text.substr(open + 1, close - open - 2));
        // Something follows the group, so it is the primary, as in "(*p).x", and the chain is read
        // from right behind it.
        r.Seek(close);
    } else if (r.Name().empty()) {
        return {};
    }
    return r.LastMember();
}

}  // namespace

// Null source is treated as empty text. Text that names no member gives a null String rather than
// an empty one, so callers can test for it.
Platform::String MemberNameOf(const char* source) {
    const std::string_view member = MemberOfChain(source ? source : "");
    if (member.empty()) return nullptr;
    // The view is copied into a string first, since it has no terminator of its own and points
    // into the caller's buffer.
    return Platform::String(std::string(member));
}

}  // namespace Orvane

namespace Orvane::Utility {

namespace {

// The shared filter of the scans: assignable to base, a class, and not abstract, so the types
// found are candidates for CreateInstance. A null base throws only once a type is tested; scanning
// a unit without types does not notice it.
bool Passes(const Type* t, const Type* base) {
    if (!base) throw NullReferenceException();
    return base->IsAssignableFrom(t) && t->IsClass() && !t->IsAbstract();
}

// The default place to search when a caller names no unit: the one that defines base. A null base,
// or one without a unit, throws.
const CodeUnit* OwnUnit(const Type* base) {
    if (!base || !base->Unit()) throw NullReferenceException();
    return base->Unit();
}

// Appends to out instead of replacing it, which lets GetDerivedTypes gather several units into one
// list in unit order.
void ScanUnit(const Type* base, const CodeUnit* unit, std::vector<const Type*>& out) {
    if (!unit) throw NullReferenceException();
    for (const Type* t : unit->Types())
        if (Passes(t, base)) out.push_back(t);
}

// Stops at the first match in the unit's type order. unit is dereferenced unchecked, so callers
// must rule out null beforehand.
const Type* FirstPassing(const Type* base, const CodeUnit* unit) {
    for (const Type* t : unit->Types())
        if (Passes(t, base)) return t;
    return nullptr;
}

std::vector<String> FullNames(const std::vector<const Type*>& types) {
    std::vector<String> out;
    out.reserve(types.size());
    for (const Type* t : types) out.push_back(t->FullName());
    return out;
}

// Creates one object for each type, in the same order. If a creation throws, the objects made so
// far are released with the vector and the caller gets none.
std::vector<std::shared_ptr<Object>> Instances(const std::vector<const Type*>& types) {
    std::vector<std::shared_ptr<Object>> out;
    out.reserve(types.size());
    for (const Type* t : types) out.push_back(t->CreateInstance());
    return out;
}

bool NameMissing(const String& s) { return String::IsNullOrEmpty(s); }

// Returns a bare pointer that keeps nothing alive, so obj must hold its object for as long as the
// pointer is used.
Object* TargetOf(const Value& obj) { return obj.As<Object>().get(); }

const Type* RunTimeType(const Value& obj) { return obj.GetType(); }

// what carries its own separator: "method : " with type Game.Player and name Run gives "Type :
// Game.Player can not find method : Run !". Being noreturn, it lets callers use the looked-up
// member right after the null test. type must not be null.
[[noreturn]] void NotFound(const char* what, const Type* type, const String& name) {
    throw NullReferenceException(String(fmt::format("Type : {} can not find {}{} !", type->FullName(), what, name)));
}

}  // namespace

// ---- code units, types and instances ----

Assembly::Units Assembly::DomainAssemblies() { return TypeRegistry::CodeUnits(); }

// A null or empty name gives null without asking the registry.
const Type* Assembly::GetType(const String& typeName) {
    if (NameMissing(typeName)) return nullptr;
    return TypeRegistry::FindByFullName(typeName);  // the first unit in load order that defines it
}

// Only a null name is turned away early; an empty one is still compared with the units. The first
// unit with an equal name wins, and null means none matched.
const CodeUnit* Assembly::GetAssembly(const String& assemblyName) {
    if (assemblyName.IsNull()) return nullptr;
    for (const CodeUnit* u : DomainAssemblies())
        if (u->Name() == assemblyName) return u;
    return nullptr;
}

Assembly::ObjectPtr Assembly::GetTypeInstance(const Type* type) {
    if (!type) throw ArgumentNullException("type");
    return type->CreateInstance();
}

// Null args selects creation without arguments, whereas an empty list still goes to the overload
// that takes arguments.
Assembly::ObjectPtr Assembly::GetTypeInstance(const Type* type, const Args* args) {
    if (!type) throw ArgumentNullException("type");
    return args ? type->CreateInstance(*args) : type->CreateInstance();
}

// An unknown name gives null here, while the overloads taking a Type throw on null.
Assembly::ObjectPtr Assembly::GetTypeInstance(const String& typeName) {
    const Type* t = GetType(typeName);
    return t ? t->CreateInstance() : nullptr;
}

Assembly::ObjectPtr Assembly::GetTypeInstance(const String& typeName, const Args* args) {
    const Type* t = GetType(typeName);
    return t ? GetTypeInstance(t, args) : nullptr;
}

// Searches only the given units, in list order, and creates from the first that defines the name.
// A null entry throws only if reached before a match. With a missing name no unit is asked, yet
// the list is still walked, so a null entry throws there too.
Assembly::ObjectPtr Assembly::GetTypeInstance(const String& typeName, const Units* assemblies) {
    if (!assemblies) throw NullReferenceException();
    for (const CodeUnit* u : *assemblies) {
        if (!u) throw NullReferenceException();
        if (const Type* t = NameMissing(typeName) ? nullptr : u->FindType(typeName)) return t->CreateInstance();
    }
    return nullptr;
}

// ---- derived-type scans ----

std::vector<Assembly::ObjectPtr> Assembly::GetDerivedTypeInstances(const Type* type, const CodeUnit* assembly) {
    return Instances(GetDerivedTypes(type, assembly));
}

// Scans the whole domain, and each unit with a match replaces the candidate of earlier ones: with
// matches in the first and third unit, the third's first match is used. Creation waits until the
// scan ends, so just one object is made.
Assembly::ObjectPtr Assembly::AnyDerivedInstance(const Type* base) {
    const Type* candidate = nullptr;
    for (const CodeUnit* u : DomainAssemblies())
        if (const Type* t = FirstPassing(base, u)) candidate = t;
    return candidate ? candidate->CreateInstance() : nullptr;
}

// An unknown unit name throws, but a known unit without a matching type gives null.
Assembly::ObjectPtr Assembly::AssemblyAnyDerivedInstance(const Type* base, const String& assemblyName) {
    const CodeUnit* unit = GetAssembly(assemblyName);
    if (!unit) throw NullReferenceException();
    const Type* t = FirstPassing(base, unit);
    return t ? t->CreateInstance() : nullptr;
}

std::vector<Assembly::ObjectPtr> Assembly::AllDerivedInstances(const Type* base) {
    // Kept in a local because GetDerivedTypes takes the list by address.
    const Units all = DomainAssemblies();
    return Instances(GetDerivedTypes(base, &all));
}

// OwnUnit is evaluated only when assembly is null, so a type without a unit of its own can still
// be searched for in an explicit one.
const Type* Assembly::GetDerivedType(const Type* type, const CodeUnit* assembly) {
    return FirstPassing(type, assembly ? assembly : OwnUnit(type));
}

std::vector<const Type*> Assembly::GetDerivedTypes(const Type* type, const CodeUnit* assembly) {
    std::vector<const Type*> out;
    ScanUnit(type, assembly ? assembly : OwnUnit(type), out);
    return out;
}

std::vector<const Type*> Assembly::GetDerivedTypes(const Type* type, const Units* assemblies) {
    // The cast picks the single-unit overload; a plain nullptr would fit both pointer types and be
    // ambiguous. A null list thus means the type's own unit, while an empty list means no results.
    if (!assemblies) return GetDerivedTypes(type, static_cast<const CodeUnit*>(nullptr));
    std::vector<const Type*> out;
    // A unit listed twice contributes its types twice, and a null entry throws, discarding what
    // was gathered.
    for (const CodeUnit* u : *assemblies) ScanUnit(type, u, out);
    return out;
}

// Throws when nothing derives from type, unlike GetDerivedTypeNames, which returns an empty list.
String Assembly::GetDerivedTypeName(const Type* type, const CodeUnit* assembly) {
    const Type* t = GetDerivedType(type, assembly);
    if (!t) throw NullReferenceException();
    return t->FullName();
}

std::vector<String> Assembly::GetDerivedTypeNames(const Type* type, const CodeUnit* assembly) {
    return FullNames(GetDerivedTypes(type, assembly));
}

std::vector<String> Assembly::GetDerivedTypeNames(const Type* type, const Units* assemblies) {
    return FullNames(GetDerivedTypes(type, assemblies));
}

// Finds the topmost class in an unbroken run of bases that still satisfy the interface. If A
// implements it, B derives from A and C from B, then asking for C steps to B, then A, and returns
// A because A's base does not satisfy it.
const Type* Assembly::GetInterfaceHigestImplementedType(const Type* derivedType, const Type* interfaceType) {
    if (!derivedType) throw ArgumentNullException("DerivedType is invalid !");
    if (!interfaceType) throw ArgumentNullException("InterfaceType is invalid !");
    if (!interfaceType->IsInterface())
        throw ArgumentException(String(fmt::format("{} is not interface !", interfaceType->FullName())));
    if (!interfaceType->IsAssignableFrom(derivedType))
        throw NotImplementedException(
            String(fmt::format("{} is not inherit from {} !", derivedType->FullName(), interfaceType->FullName())));
    // The checks above guarantee that t satisfies the interface at the start, and each step keeps
    // that true, so the result is never null.
    const Type* t = derivedType;
    while (t->BaseType() && interfaceType->IsAssignableFrom(t->BaseType())) t = t->BaseType();
    return t;
}

// ---- attribute queries ----

std::vector<const Type*> Assembly::DerivedTypesByAttribute(const Type* kind, const Type* base, const CodeUnit* assembly,
                                                           bool inherit) {
    std::vector<const Type*> out;
    for (const Type* t : GetDerivedTypes(base, assembly))
        if (t->IsDefined(kind, inherit)) out.push_back(t);
    return out;
}

// Collects all derived types first, then creates only the first that carries the attribute; null
// when none does.
Assembly::ObjectPtr Assembly::InstanceByAttribute(const Type* kind, const Type* base, const CodeUnit* assembly,
                                                  bool inherit) {
    for (const Type* t : GetDerivedTypes(base, assembly))
        if (t->IsDefined(kind, inherit)) return t->CreateInstance();
    return nullptr;
}

std::vector<Assembly::ObjectPtr> Assembly::InstancesByAttribute(const Type* kind, const Type* base,
                                                                const CodeUnit* assembly, bool inherit) {
    return Instances(DerivedTypesByAttribute(kind, base, assembly, inherit));
}

// Uses type unchecked, so it must not be null; GetTypeMethodsByAttribute is the entry that
// validates its arguments.
std::vector<const MethodInfo*> Assembly::MethodsByAttribute(const Type* type, const Type* kind, bool inherit) {
    std::vector<const MethodInfo*> out;
    for (const MethodInfo* m : type->GetMethods(MemberSet::All))
        if (m->IsDefined(kind, inherit)) out.push_back(m);
    return out;
}

std::vector<const MethodInfo*> Assembly::GetTypeMethodsByAttribute(const Type* type, const Type* attributeType,
                                                                   bool inherit) {
    if (!type) throw ArgumentNullException("Type is invalid !");
    if (!attributeType) throw ArgumentNullException("AttributeType is invalid !");
    // Rejects a type that is not an attribute with an exception, instead of letting the query
    // quietly find nothing.
    if (!TypeOf<Attribute>().IsAssignableFrom(attributeType))
        throw NotImplementedException(
            String(fmt::format("{} is not inherit from Attribute!", attributeType->FullName())));
    return MethodsByAttribute(type, attributeType, inherit);
}

// ---- member access by name ----

void Assembly::CopySameFields(const Type& from, Object* source, const Type& to, Object* target) {
    const auto targets = to.GetFields(MemberSet::Instance);
    for (const FieldInfo* s : from.GetFields(MemberSet::Instance))
        for (const FieldInfo* t : targets) {
            if (t->Name() != s->Name()) continue;
            try {
                // Reading and writing share the try, so a failure in either skips just this pair;
                // copies already made stay in place.
                t->SetValue(target, s->GetValue(source));
            } catch (...) {
                // One pair that does not fit (another field type, no object) is skipped.
            }
        }
}

// Calls the handler once per field, in the order GetFields gives. An exception from the handler or
// from reading a value ends the walk.
void Assembly::TraverseInstanceAllFileds(const Type* type, const Value& obj, const Handler& handler) {
    if (!type) throw ArgumentNullException("type is invalid");
    if (obj.IsNull()) throw ArgumentNullException("obj is invalid");
    if (!handler) throw ArgumentNullException("handler is invalid");
    for (const FieldInfo* f : type->GetFields(MemberSet::All)) handler(f->Name(), f->GetValue(TargetOf(obj)));
}

void Assembly::TraverseInstanceAllProperties(const Type* type, const Value& obj, const Handler& handler) {
    if (!type) throw ArgumentNullException("type is invalid");
    if (obj.IsNull()) throw ArgumentNullException("obj is invalid");
    if (!handler) throw ArgumentNullException("handler is invalid");
    // Property values come from GetValue on the object, one at a time between handler calls, so a
    // handler that changes the object can affect values read later.
    for (const PropertyInfo* p : type->GetProperties(MemberSet::All)) handler(p->Name(), p->GetValue(TargetOf(obj)));
}

void Assembly::TraverseTypeFileds(const Type* type, const Handler& handler) {
    if (!type) throw ArgumentNullException("type is invalid");
    if (!handler) throw ArgumentNullException("handler is invalid");
    // Static fields belong to no object, hence the null target.
    for (const FieldInfo* f : type->GetFields(MemberSet::Static)) handler(f->Name(), f->GetValue(nullptr));
}

// The search goes through the base of obj's run-time type, and a type without a base throws. The
// not-found message names the run-time type, not the base.
Value Assembly::InvokeMethod(const Value& obj, const String& methodName, const Args* parameters) {
    if (obj.IsNull()) throw NullReferenceException("Obj is invalid !");
    if (NameMissing(methodName)) throw ArgumentNullException("MethodName is invalid !");
    const Type* runtime = RunTimeType(obj);
    const Type* base = runtime->BaseType();
    if (!base) throw NullReferenceException();
    const MethodInfo* m = base->GetMethod(methodName, MemberSet::All);
    if (!m) NotFound("method : ", runtime, methodName);
    // Null parameters become an empty argument list, so Invoke gets a list either way.
    return m->Invoke(TargetOf(obj), parameters ? *parameters : Args{});
}

// Searches the type the caller gives, not the run-time type of obj, so a lookup can be aimed at a
// chosen level of the hierarchy.
Value Assembly::InvokeMethod(const Type* type, const Value& obj, const String& methodName, const Args* parameters) {
    if (!type) throw ArgumentNullException("Type is invalid !");
    if (obj.IsNull()) throw NullReferenceException("Obj is invalid !");
    if (NameMissing(methodName)) throw ArgumentNullException("MethodName is invalid !");
    const MethodInfo* m = type->GetMethod(methodName, MemberSet::All);
    if (!m) NotFound("method : ", type, methodName);
    return m->Invoke(TargetOf(obj), parameters ? *parameters : Args{});
}

Value Assembly::InvokeStaticMethod(const String& className, const String& methodName, const Args* parameters) {
    if (NameMissing(className)) throw ArgumentNullException("ClassName is invalid !");
    if (NameMissing(methodName)) throw ArgumentNullException("MethodName is invalid !");
    // className must be a full name, as GetType searches by that; an unknown class throws here
    // rather than giving null.
    const Type* type = GetType(className);
    if (!type) throw NullReferenceException();
    const MethodInfo* m = type->GetMethod(methodName, MemberSet::Static);
    if (!m) NotFound("method : ", type, methodName);
    return m->Invoke(nullptr, parameters ? *parameters : Args{});
}

// Looks in the full member set, whereas GetPropertyValue reads from the instance set only.
void Assembly::SetPropertyValue(const Value& obj, const String& propertyName, const Value& newValue) {
    if (obj.IsNull()) throw NullReferenceException("Obj is invalid !");
    if (NameMissing(propertyName)) throw ArgumentNullException("PropertyName is invalid !");
    const PropertyInfo* p = RunTimeType(obj)->GetProperty(propertyName, MemberSet::All);
    if (!p) throw NullReferenceException();
    p->SetValue(TargetOf(obj), newValue);
}

void Assembly::SetPropertyValue(const Type* type, const Value& obj, const String& propertyName, const Value& value) {
    if (!type) throw ArgumentNullException("Type is invalid !");
    if (obj.IsNull()) throw NullReferenceException("Obj is invalid !");
    if (NameMissing(propertyName)) throw ArgumentNullException("PropertyName is invalid !");
    const PropertyInfo* p = type->GetProperty(propertyName, MemberSet::All);
    if (!p) throw NullReferenceException();
    p->SetValue(TargetOf(obj), value);
}

// obj is passed on without a null test here; type alone decides where the field is looked up.
void Assembly::SetFieldValue(const Type* type, const Value& obj, const String& fieldName, const Value& value) {
    if (!type) throw ArgumentNullException("Type is invalid !");
    if (NameMissing(fieldName)) throw ArgumentNullException("FieldName is invalid !");
    const FieldInfo* f = type->GetField(fieldName, MemberSet::All);
    if (!f) NotFound("field: ", type, fieldName);
    f->SetValue(TargetOf(obj), value);
}

void Assembly::SetFieldValue(const Value& obj, const String& fieldName, const Value& value) {
    if (obj.IsNull()) throw NullReferenceException("Obj is invalid !");
    if (NameMissing(fieldName)) throw ArgumentNullException("FieldName is invalid !");
    const Type* type = RunTimeType(obj);
    const FieldInfo* f = type->GetField(fieldName, MemberSet::All);
    if (!f) NotFound("field: ", type, fieldName);
    f->SetValue(TargetOf(obj), value);
}

Value Assembly::GetPropertyValue(const Value& obj, const String& propertyName) {
    if (obj.IsNull()) throw NullReferenceException("Obj is invalid !");
    if (NameMissing(propertyName)) throw ArgumentNullException("PropertyName is invalid !");
    const Type* type = RunTimeType(obj);
    // Restricted to instance properties; static ones are read through GetNonInstancePropertyValue,
    // which needs no object.
    const PropertyInfo* p = type->GetProperty(propertyName, MemberSet::Instance);
    if (!p) NotFound("property: ", type, propertyName);
    return p->GetValue(TargetOf(obj));
}

// Never returns null: a name that is not found throws with the type and name in the message.
const PropertyInfo* Assembly::GetProperty(const Type* type, const String& propertyName) {
    if (!type) throw NullReferenceException();
    const PropertyInfo* p = type->GetProperty(propertyName, MemberSet::All);
    if (!p) NotFound("property: ", type, propertyName);
    return p;
}

Value Assembly::GetNonInstancePropertyValue(const Type* type, const String& propertyName) {
    if (!type) throw NullReferenceException();
    const PropertyInfo* p = type->GetProperty(propertyName, MemberSet::Static);
    if (!p) throw NullReferenceException();
    return p->GetValue(nullptr);
}

Value Assembly::GetFieldValue(const Value& obj, const String& fieldName) {
    if (obj.IsNull()) throw NullReferenceException("Obj is invalid !");
    if (NameMissing(fieldName)) throw ArgumentNullException("FieldName is invalid !");
    const Type* type = RunTimeType(obj);
    const FieldInfo* f = type->GetField(fieldName, MemberSet::All);
    if (!f) NotFound("field: ", type, fieldName);
    return f->GetValue(TargetOf(obj));
}

// Names keep the order of GetFields, and repeated names stay in the list, unlike in the mapping
// below, which refuses them.
std::vector<String> Assembly::GetTypeAllFields(const Type* type) {
    if (!type) throw NullReferenceException();
    std::vector<String> out;
    for (const FieldInfo* f : type->GetFields(MemberSet::All)) out.push_back(f->Name());
    return out;
}

std::vector<String> Assembly::GetTypeAllProperties(const Type* type) {
    if (!type) throw NullReferenceException();
    std::vector<String> out;
    for (const PropertyInfo* p : type->GetProperties(MemberSet::All)) out.push_back(p->Name());
    return out;
}

std::unordered_map<String, const Type*> Assembly::GetTypeFieldsNameAndTypeMapping(const Type* type) {
    if (!type) throw NullReferenceException();
    std::unordered_map<String, const Type*> out;
    for (const FieldInfo* f : type->GetFields(MemberSet::All))
        if (!out.try_emplace(f->Name(), f->FieldType()).second) throw DuplicateKeyException();
    return out;
}

// Follows the same rule as the field mapping: property names must be unique within the set, or the
// call throws. The map has no defined order, so callers that need one should use
// GetTypeAllProperties.
std::unordered_map<String, const Type*> Assembly::GetTypePropertyNameAndTypeMapping(const Type* type) {
    if (!type) throw NullReferenceException();
    std::unordered_map<String, const Type*> out;
    for (const PropertyInfo* p : type->GetProperties(MemberSet::All))
        if (!out.try_emplace(p->Name(), p->PropertyType()).second) throw DuplicateKeyException();
    return out;
}

}  // namespace Orvane::Utility
