// The reader of object-graph streams, written for hostile input. It builds only
// types that carry the serializable mark, matches every class record's members
// against the type's own, bounds every length and count by the bytes that are
// left, budgets the memory of what it builds, limits inline nesting, and
// refuses remoting and unknown records. A
// reference to an object read already is assigned at once, one to an object
// further on after the end record, so forward references and cycles resolve;
// each assignment is type-checked.
#include <bit>
#include <cstring>
#include <unordered_map>

#include "platform/core/Utf.h"
#include "platform/serialization/BinaryFormatter.h"
#include "platform/serialization/NrbfFormat.h"

namespace Platform::Serialization {

namespace {

using namespace Nrbf;

static_assert(std::endian::native == std::endian::little, "the stream is little-endian; add byte swaps here");

// The memory the graph a stream builds may take, as the reader estimates it
// before it builds each part. A run of nulls costs five bytes of the stream
// whatever its length, so the bound cannot come from the stream's size alone: a
// base that holds any graph a game keeps (an array of a million items takes
// 24 MB), and room in proportion to the stream for larger graphs, which take
// bytes to write. A run of 2^27 nulls (3 GB) is refused before it is built.
constexpr size_t kResultBytesBase = size_t{64} << 20;
constexpr size_t kResultBytesPerStreamByte = 64;
// An object's own allocation beside its members; each member, array item or
// reference held counts as one value.
constexpr size_t kObjectBytes = 64;
constexpr size_t kValueBytes = sizeof(Value);
// Members of one class record: far more than any registered type has, few enough
// that the names of a refused record cost little.
constexpr int32_t kMaxMembers = 4096;

[[noreturn]] void Fail(const char* why) {
    throw SerializationException(String("Not a valid object-graph stream: ") + String(why));
}

[[noreturn]] void Fail(const String& why) {
    throw SerializationException(String("Not a valid object-graph stream: ") + why);
}

[[noreturn]] void FailCut() { Fail("the stream ends inside a record"); }

// A member's type as the record states it, before it is matched to the registry.
struct StatedType {
    BinaryType binary = BinaryType::Object;
    PrimitiveType primitive = PrimitiveType::None;
    String className;
    int32_t libraryId = 0;
};

// What a class record says about its class; shared by later ClassWithId records.
struct Meta {
    const Schema* schema = nullptr;             // registered class, structure or enumeration
    PrimitiveType boxed = PrimitiveType::None;  // a system class boxing a primitive
    std::vector<int32_t> slots;                 // record member i -> schema member
    std::vector<MemberType> types;              // record member i's type
};

// The value of a slot: a value at hand, a reference to resolve later, or a run of nulls.
struct Slot {
    enum class Kind { Value, Reference, Nulls } kind = Kind::Value;
    Value value;
    int32_t count = 0;   // reference id, or number of nulls
    int32_t index = -1;  // the value's place among the stream's objects, if it has one
};

class Reader {
public:
    explicit Reader(std::span<const uint8_t> bytes)
        : p_(bytes.data()),
          end_(bytes.data() + bytes.size()),
          budget_(kResultBytesBase + bytes.size() * kResultBytesPerStreamByte) {}
    Value Run();
    // After a failure: undoes every reference assigned, so that no cycle of the
    // half-built graph outlives the reader.
    void Abandon();

private:
    size_t Left() const noexcept { return static_cast<size_t>(end_ - p_); }
    void Need(size_t n) const {
        if (Left() < n) FailCut();
    }
    uint8_t U8() {
        Need(1);
        return *p_++;
    }
    template <class T>
    T Raw() {
        Need(sizeof(T));
        T v;
        std::memcpy(&v, p_, sizeof(T));
        p_ += sizeof(T);
        return v;
    }
    int32_t I32() { return Raw<int32_t>(); }
    int32_t Count();  // a length or count: not negative, at most the bytes left
    String Text();
    char16_t Character();  // one UTF-16 unit in UTF-8, within the 16-bit range and not a surrogate
    // Takes `bytes` of the result's memory budget, or refuses the stream.
    void Charge(size_t bytes);

    Value Primitive(PrimitiveType code);
    int64_t Integer(PrimitiveType code);
    PrimitiveType PrimitiveCode();

    void Library();
    const CodeUnit* UnitOf(int32_t libraryId);
    const Type* ResolveClass(const String& name, int32_t libraryId);
    const Schema& SchemaOf(const Type& t);
    std::vector<StatedType> MemberTypes(int32_t count);
    std::shared_ptr<Meta> ClassMeta(const Type* type, const std::vector<String>& names,
                                    const std::vector<StatedType>* stated);
    std::shared_ptr<Meta> SystemMeta(const String& name, const std::vector<String>& names,
                                     const std::vector<StatedType>* stated);

    int32_t Define(int32_t id, Value v);  // its place among the stream's objects
    int32_t StringRecord();
    Slot ReadSlot(int depth);
    int32_t ClassRecord(Record kind, int depth, bool nested);
    int32_t ArrayRecord(Record kind, int depth);
    void Fill(int32_t self, ArrayBase& a, int32_t n, PrimitiveType primitive, int depth);
    void Assign(int32_t self, Object* o, const FieldInfo* f, const Value& v, int32_t child);
    void AssignItem(int32_t self, ArrayBase& a, int32_t i, const Value& v, int32_t child);
    void DropUnreachable(int32_t root);

    const uint8_t* p_;
    const uint8_t* end_;
    size_t budget_;
    std::unordered_map<int32_t, int32_t> ids_;  // id -> place in values_
    std::vector<Value> values_;
    std::unordered_map<int32_t, const CodeUnit*> libraries_;  // null: a library this process does not have
    std::unordered_map<int32_t, std::shared_ptr<Meta>> metas_;
    std::unordered_map<const Type*, Schema> schemas_;

    // A reference member or item: where it is (the holder's place and the member's
    // index in its schema, or the item's index) and the id it names. References to
    // objects read already are assigned at once (id stored negated); the others
    // after the end record.
    struct Ref {
        int32_t holder;
        int32_t slot;
        int32_t id;
    };
    void Reference(int32_t holder, int32_t slot, int32_t id);
    void Resolve(const Ref& r, int32_t target);
    void Clear(const Ref& r);
    std::vector<Ref> refs_;
    std::vector<const Schema*> schemaAt_;  // per place: the schema of a class object, else null
    // Which place holds which: the graph the caller gets is what the root reaches.
    std::vector<std::pair<int32_t, int32_t>> edges_;
};

int32_t Reader::Count() {
    int32_t n = I32();
    if (n < 0 || static_cast<size_t>(n) > Left()) Fail("a count exceeds the stream");
    return n;
}

void Reader::Charge(size_t bytes) {
    if (bytes > budget_) Fail("the graph would take more memory than the stream may build");
    budget_ -= bytes;
}

String Reader::Text() {
    uint32_t len = 0;
    for (int shift = 0;; shift += 7) {
        uint8_t b = U8();
        if (shift == 28 && b > 0x07) Fail("a text length is out of range");
        len |= static_cast<uint32_t>(b & 0x7F) << shift;
        if (!(b & 0x80)) break;
    }
    Need(len);
    String s(std::string_view(reinterpret_cast<const char*>(p_), len));
    p_ += len;
    return s;
}

char16_t Reader::Character() {
    const Utf::UnitRead read = Utf::ReadUnit(std::span<const uint8_t>(p_, Left()));
    switch (read.status) {
        case Utf::UnitStatus::Ok: break;
        case Utf::UnitStatus::NotOneUnit: Fail("a character is not one UTF-8 character of 16 bits");
        case Utf::UnitStatus::Invalid: Fail("a character is not valid UTF-8");
        case Utf::UnitStatus::Truncated: FailCut();
    }
    p_ += read.length;
    return read.unit;
}

PrimitiveType Reader::PrimitiveCode() {
    auto code = static_cast<PrimitiveType>(U8());
    if (code == PrimitiveType::Decimal || code == PrimitiveType::TimeSpan || code == PrimitiveType::DateTime)
        Fail("decimal, time-span and date values are not supported");
    if (!TypeOfPrimitive(code)) Fail("a primitive type code is invalid");
    return code;
}

int64_t Reader::Integer(PrimitiveType code) {
    switch (code) {
        case PrimitiveType::Byte: return U8();
        case PrimitiveType::SByte: return Raw<int8_t>();
        case PrimitiveType::Int16: return Raw<int16_t>();
        case PrimitiveType::UInt16: return Raw<uint16_t>();
        case PrimitiveType::Int32: return Raw<int32_t>();
        case PrimitiveType::UInt32: return Raw<uint32_t>();
        case PrimitiveType::Int64: return Raw<int64_t>();
        case PrimitiveType::UInt64: return static_cast<int64_t>(Raw<uint64_t>());
        default: Fail("an enumeration's value is not an integer");
    }
}

Value Reader::Primitive(PrimitiveType code) {
    switch (code) {
        case PrimitiveType::Boolean: {
            uint8_t b = U8();
            if (b > 1) Fail("a boolean is neither 0 nor 1");
            return Value(b == 1);
        }
        case PrimitiveType::Byte: return Value(U8());
        case PrimitiveType::SByte: return Value(Raw<int8_t>());
        case PrimitiveType::Int16: return Value(Raw<int16_t>());
        case PrimitiveType::UInt16: return Value(Raw<uint16_t>());
        case PrimitiveType::Int32: return Value(Raw<int32_t>());
        case PrimitiveType::UInt32: return Value(Raw<uint32_t>());
        case PrimitiveType::Int64: return Value(Raw<int64_t>());
        case PrimitiveType::UInt64: return Value(Raw<uint64_t>());
        case PrimitiveType::Single: return Value(Raw<float>());
        case PrimitiveType::Double: return Value(Raw<double>());
        case PrimitiveType::Char: return Value(Character());
        default: Fail("a primitive type code is invalid");
    }
}

void Reader::Library() {
    int32_t id = I32();
    String name = Text();
    if (id <= 0) Fail("a library id is not positive");
    // The library's simple name names the code unit; version and key are not compared.
    int32_t comma = name.IndexOf(u',');
    String simple = (comma < 0 ? name : name.Substring(0, comma)).Trim();
    if (!libraries_.emplace(id, TypeRegistry::FindUnit(simple)).second) Fail("a library id is used twice");
}

const CodeUnit* Reader::UnitOf(int32_t libraryId) {
    auto it = libraries_.find(libraryId);
    if (it == libraries_.end()) Fail("a record names a library that was not defined before it");
    return it->second;
}

// Looked up in the named library's unit only: never a search across units by name.
const Type* Reader::ResolveClass(const String& name, int32_t libraryId) {
    const CodeUnit* unit = UnitOf(libraryId);
    const Type* t = unit ? unit->FindType(name) : nullptr;
    if (!t) Fail(String("type '") + name + String("' is not registered"));
    return t;
}

const Schema& Reader::SchemaOf(const Type& t) {
    auto it = schemas_.find(&t);
    if (it != schemas_.end()) return it->second;
    return schemas_.emplace(&t, BuildSchema(t)).first->second;
}

std::vector<StatedType> Reader::MemberTypes(int32_t count) {
    std::vector<StatedType> types(static_cast<size_t>(count));
    for (auto& t : types) {
        uint8_t b = U8();
        if (b > static_cast<uint8_t>(BinaryType::PrimitiveArray)) Fail("a member type code is invalid");
        t.binary = static_cast<BinaryType>(b);
    }
    for (auto& t : types) {
        switch (t.binary) {
            case BinaryType::Primitive:
            case BinaryType::PrimitiveArray: t.primitive = PrimitiveCode(); break;
            case BinaryType::SystemClass: t.className = Text(); break;
            case BinaryType::Class:
                t.className = Text();
                t.libraryId = I32();
                break;
            default: break;
        }
    }
    return types;
}

std::shared_ptr<Meta> Reader::ClassMeta(const Type* type, const std::vector<String>& names,
                                        const std::vector<StatedType>* stated) {
    if (!SerializableMark(*type) || ElementTypeOf(*type))
        Fail(String("type '") + type->FullName() + String("' is not serializable"));
    if (type->IsAbstract()) Fail(String("type '") + type->FullName() + String("' is abstract"));
    auto meta = std::make_shared<Meta>();
    meta->schema = &SchemaOf(*type);
    const auto& members = meta->schema->members;
    if (names.size() != members.size())
        Fail(String("the members of '") + type->FullName() + String("' do not match its registration"));
    std::vector<bool> used(members.size(), false);
    for (size_t i = 0; i < names.size(); ++i) {
        size_t k = 0;
        while (k < members.size() && (used[k] || members[k].name != names[i])) ++k;
        if (k == members.size())
            Fail(String("member '") + names[i] + String("' is not a member of '") + type->FullName() + String("'"));
        used[k] = true;
        meta->slots.push_back(static_cast<int32_t>(k));
        const MemberType& declared = members[k].type;
        if (stated) {
            const StatedType& s = (*stated)[i];
            bool same = s.binary == declared.binary && s.primitive == declared.primitive;
            if (same && s.binary == BinaryType::Class) same = ResolveClass(s.className, s.libraryId) == declared.type;
            if (!same)
                Fail(String("member '") + names[i] + String("' of '") + type->FullName() +
                     String("' has another type than registered"));
        }
        meta->types.push_back(declared);
    }
    return meta;
}

std::shared_ptr<Meta> Reader::SystemMeta(const String& name, const std::vector<String>& names,
                                         const std::vector<StatedType>* stated) {
    // Only boxed primitives: "System.Int32" with the one member "m_value".
    for (int c = 1; c <= static_cast<int>(PrimitiveType::UInt64); ++c) {
        auto code = static_cast<PrimitiveType>(c);
        const char* n = SystemNameOf(code);
        if (!n || name != String(n)) continue;
        if (names.size() != 1 || names[0] != String("m_value")) break;
        if (stated && ((*stated)[0].binary != BinaryType::Primitive || (*stated)[0].primitive != code)) break;
        auto meta = std::make_shared<Meta>();
        meta->boxed = code;
        return meta;
    }
    Fail(String("system class '") + name + String("' is not supported"));
}

int32_t Reader::Define(int32_t id, Value v) {
    if (id == 0) Fail("an object id is 0");
    auto place = static_cast<int32_t>(values_.size());
    if (!ids_.emplace(id, place).second) Fail("an object id is used twice");
    values_.push_back(std::move(v));
    schemaAt_.push_back(nullptr);
    return place;
}

int32_t Reader::StringRecord() {
    int32_t id = I32();
    if (id <= 0) Fail("a string id is not positive");
    String text = Text();
    Charge(kObjectBytes + sizeof(char16_t) * static_cast<size_t>(text.Length()));
    return Define(id, Value(std::move(text)));
}

Slot Reader::ReadSlot(int depth) {
    for (;;) {
        auto kind = static_cast<Record>(U8());
        switch (kind) {
            case Record::BinaryLibrary: Library(); continue;
            case Record::ObjectNull: return {Slot::Kind::Nulls, Value(), 1};
            case Record::ObjectNullMultiple256: {
                int32_t n = U8();
                if (n == 0) Fail("a run of nulls is empty");
                return {Slot::Kind::Nulls, Value(), n};
            }
            case Record::ObjectNullMultiple: {
                int32_t n = I32();
                if (n <= 0) Fail("a run of nulls is empty");
                return {Slot::Kind::Nulls, Value(), n};
            }
            case Record::BinaryObjectString: {
                int32_t place = StringRecord();
                return {Slot::Kind::Value, values_[static_cast<size_t>(place)], 0, place};
            }
            case Record::MemberReference: {
                int32_t id = I32();
                if (id <= 0) Fail("a reference id is not positive");
                return {Slot::Kind::Reference, Value(), id};
            }
            case Record::MemberPrimitiveTyped: {
                PrimitiveType code = PrimitiveCode();
                return {Slot::Kind::Value, Primitive(code), 0};
            }
            case Record::ClassWithId:
            case Record::SystemClassWithMembers:
            case Record::ClassWithMembers:
            case Record::SystemClassWithMembersAndTypes:
            case Record::ClassWithMembersAndTypes: {
                int32_t place = ClassRecord(kind, depth + 1, true);
                return {Slot::Kind::Value, values_[static_cast<size_t>(place)], 0, place};
            }
            case Record::BinaryArray:
            case Record::ArraySinglePrimitive:
            case Record::ArraySingleObject:
            case Record::ArraySingleString: {
                int32_t place = ArrayRecord(kind, depth + 1);
                return {Slot::Kind::Value, values_[static_cast<size_t>(place)], 0, place};
            }
            case Record::MethodCall:
            case Record::MethodReturn: Fail("remoting method records are not accepted");
            default: Fail("a record type is unknown or out of place");
        }
    }
}

void Reader::Assign(int32_t self, Object* o, const FieldInfo* f, const Value& v, int32_t child) {
    try {
        f->SetValue(o, v);
    } catch (const Platform::Exception&) {
        Fail(String("member '") + f->Name() + String("' holds a value of another type"));
    }
    if (child >= 0 && v.GetKind() == Value::Kind::Object) edges_.emplace_back(self, child);
}

void Reader::AssignItem(int32_t self, ArrayBase& a, int32_t i, const Value& v, int32_t child) {
    try {
        a.SetItem(i, v);
    } catch (const Platform::Exception&) {
        Fail("an array item holds a value of another type");
    }
    if (child >= 0 && v.GetKind() == Value::Kind::Object) edges_.emplace_back(self, child);
}

void Reader::Reference(int32_t holder, int32_t slot, int32_t id) {
    auto known = ids_.find(id);
    if (known != ids_.end()) {
        Resolve({holder, slot, id}, known->second);
        id = -id;
    }
    refs_.push_back({holder, slot, id});
}

void Reader::Resolve(const Ref& r, int32_t target) {
    const Value& v = values_[static_cast<size_t>(target)];
    Object* o = values_[static_cast<size_t>(r.holder)].As<Object>().get();
    if (const Schema* s = schemaAt_[static_cast<size_t>(r.holder)])
        Assign(r.holder, o, s->members[static_cast<size_t>(r.slot)].field, v, target);
    else AssignItem(r.holder, *static_cast<ArrayBase*>(o), r.slot, v, target);
}

void Reader::Clear(const Ref& r) {
    Object* o = values_[static_cast<size_t>(r.holder)].As<Object>().get();
    try {
        if (const Schema* s = schemaAt_[static_cast<size_t>(r.holder)])
            s->members[static_cast<size_t>(r.slot)].field->SetValue(o, Value());
        else static_cast<ArrayBase*>(o)->SetItem(r.slot, Value());
    } catch (const Platform::Exception&) {
        // A member that cannot be null (an enumeration) holds no reference either.
    }
}

void Reader::Abandon() {
    for (const Ref& r : refs_) Clear(r);
}

// Objects of the stream that the root does not reach are dropped with the
// reader; only references can close a cycle, so clearing theirs frees them.
void Reader::DropUnreachable(int32_t root) {
    const size_t n = values_.size();
    std::vector<int32_t> start(n + 1, 0), targets(edges_.size());
    for (const auto& e : edges_) ++start[static_cast<size_t>(e.first) + 1];
    for (size_t i = 0; i < n; ++i) start[i + 1] += start[i];
    {
        std::vector<int32_t> fill(start.begin(), start.end() - 1);
        for (const auto& e : edges_) targets[static_cast<size_t>(fill[static_cast<size_t>(e.first)]++)] = e.second;
    }
    std::vector<bool> reached(n, false);
    std::vector<int32_t> todo;
    if (root >= 0) todo.push_back(root);
    while (!todo.empty()) {
        auto o = static_cast<size_t>(todo.back());
        todo.pop_back();
        if (reached[o]) continue;
        reached[o] = true;
        for (int32_t k = start[o]; k < start[o + 1]; ++k) todo.push_back(targets[static_cast<size_t>(k)]);
    }
    for (const Ref& r : refs_)
        if (!reached[static_cast<size_t>(r.holder)]) Clear(r);
}

int32_t Reader::ClassRecord(Record kind, int depth, bool nested) {
    if (depth > kMaxDepth) Fail("records are nested too deeply");
    int32_t id = I32();
    std::shared_ptr<Meta> meta;
    if (kind == Record::ClassWithId) {
        auto it = metas_.find(I32());
        if (it == metas_.end()) Fail("a class record refers to metadata that was not defined before it");
        meta = it->second;
    } else {
        String name = Text();
        int32_t count = Count();
        if (count > kMaxMembers) Fail("a class record has too many members");
        std::vector<String> names;
        names.reserve(static_cast<size_t>(count));
        for (int32_t i = 0; i < count; ++i) names.push_back(Text());
        std::vector<StatedType> stated;
        bool typed = kind == Record::ClassWithMembersAndTypes || kind == Record::SystemClassWithMembersAndTypes;
        if (typed) stated = MemberTypes(count);
        if (kind == Record::ClassWithMembersAndTypes || kind == Record::ClassWithMembers) {
            int32_t lib = I32();
            meta = ClassMeta(ResolveClass(name, lib), names, typed ? &stated : nullptr);
        } else {
            meta = SystemMeta(name, names, typed ? &stated : nullptr);
        }
    }
    // Ids of records no reference can reach (inline value types) may be negative.
    const bool valueType = meta->boxed != PrimitiveType::None || meta->schema->isEnum || meta->schema->isStruct;
    if (id < 0 && !(nested && valueType)) Fail("an object id is not positive");
    if (id > 0) metas_.emplace(id, meta);
    Charge(kObjectBytes + meta->slots.size() * kValueBytes);

    if (meta->boxed != PrimitiveType::None) return Define(id, Primitive(meta->boxed));
    const Schema& s = *meta->schema;
    if (s.isEnum) return Define(id, s.mark->BoxEnum(Integer(s.members[0].type.primitive)));
    std::shared_ptr<Object> o;
    try {
        o = s.type->CreateInstance();
    } catch (const Platform::Exception&) {
        Fail(String("type '") + s.type->FullName() + String("' cannot be created"));
    }
    const int32_t self = Define(id, Value(o));
    schemaAt_[static_cast<size_t>(self)] = &s;
    const size_t n = meta->slots.size();
    for (size_t i = 0; i < n; ++i) {
        const Member& m = s.members[static_cast<size_t>(meta->slots[i])];
        if (meta->types[i].binary == BinaryType::Primitive) {
            Assign(self, o.get(), m.field, Primitive(meta->types[i].primitive), -1);
            continue;
        }
        Slot slot = ReadSlot(depth);
        switch (slot.kind) {
            case Slot::Kind::Value: Assign(self, o.get(), m.field, slot.value, slot.index); break;
            case Slot::Kind::Reference: Reference(self, meta->slots[i], slot.count); break;
            case Slot::Kind::Nulls: {
                if (static_cast<size_t>(slot.count) > n - i) Fail("a run of nulls is longer than the members left");
                for (int32_t k = 0; k < slot.count; ++k, ++i) {
                    if (meta->types[i].binary == BinaryType::Primitive) Fail("a primitive member is null");
                    Assign(self, o.get(), s.members[static_cast<size_t>(meta->slots[i])].field, Value(), -1);
                }
                --i;
                break;
            }
        }
    }
    return self;
}

void Reader::Fill(int32_t self, ArrayBase& a, int32_t n, PrimitiveType primitive, int depth) {
    if (primitive != PrimitiveType::None) {
        for (int32_t i = 0; i < n; ++i) AssignItem(self, a, i, Primitive(primitive), -1);
        return;
    }
    for (int32_t i = 0; i < n;) {
        Slot slot = ReadSlot(depth);
        switch (slot.kind) {
            case Slot::Kind::Value: AssignItem(self, a, i++, slot.value, slot.index); break;
            case Slot::Kind::Reference: Reference(self, i++, slot.count); break;
            case Slot::Kind::Nulls:
                // A new array's items are null already.
                if (slot.count > n - i) Fail("a run of nulls is longer than the array");
                i += slot.count;
                break;
        }
    }
}

int32_t Reader::ArrayRecord(Record kind, int depth) {
    if (depth > kMaxDepth) Fail("records are nested too deeply");
    int32_t id = I32();
    if (id <= 0) Fail("an array id is not positive");
    const Type* element = nullptr;
    PrimitiveType primitive = PrimitiveType::None;
    int32_t n = 0;
    switch (kind) {
        case Record::ArraySinglePrimitive:
            n = I32();
            primitive = PrimitiveCode();
            element = TypeOfPrimitive(primitive);
            break;
        case Record::ArraySingleObject:
            n = I32();
            element = &TypeOf<Object>();
            break;
        case Record::ArraySingleString:
            n = I32();
            element = &TypeOf<String>();
            break;
        default: {  // BinaryArray: one dimension, lower bound 0, items of a primitive, text, any object or a class
            auto shape = static_cast<BinaryArrayType>(U8());
            if (shape != BinaryArrayType::Single) Fail("only one-dimensional arrays with lower bound 0 are supported");
            if (I32() != 1) Fail("a one-dimensional array has a rank other than 1");
            n = I32();
            uint8_t b = U8();
            if (b > static_cast<uint8_t>(BinaryType::PrimitiveArray)) Fail("an item type code is invalid");
            switch (static_cast<BinaryType>(b)) {
                case BinaryType::Primitive:
                    primitive = PrimitiveCode();
                    element = TypeOfPrimitive(primitive);
                    break;
                case BinaryType::String: element = &TypeOf<String>(); break;
                case BinaryType::Object: element = &TypeOf<Object>(); break;
                case BinaryType::Class: {
                    String name = Text();
                    element = ResolveClass(name, I32());
                    break;
                }
                default: Fail("arrays of arrays and of system classes are not supported");
            }
            break;
        }
    }
    if (n < 0) Fail("an array length is negative");
    // Every primitive item takes at least one byte (a boolean or a byte).
    if (primitive != PrimitiveType::None && static_cast<size_t>(n) > Left()) Fail("an array is longer than the stream");
    Charge(kObjectBytes + static_cast<size_t>(n) * kValueBytes);
    const Type* arrayType = ArrayTypeOf(*element);
    if (!arrayType) Fail(String("arrays of '") + element->FullName() + String("' are not registered"));
    std::shared_ptr<ArrayBase> a = CreateArray(*arrayType, n);
    const int32_t self = Define(id, Value(std::static_pointer_cast<Object>(a)));
    Fill(self, *a, n, primitive, depth);
    return self;
}

Value Reader::Run() {
    if (U8() != static_cast<uint8_t>(Record::SerializedStreamHeader)) Fail("the header record is missing");
    int32_t rootId = I32();
    (void)I32();  // header id: remoting headers, not used by object graphs
    if (I32() != 1 || I32() != 0) Fail("the format version is not 1.0");
    bool nullRoot = false;
    for (bool end = false; !end;) {
        auto kind = static_cast<Record>(U8());
        switch (kind) {
            case Record::MessageEnd: end = true; break;
            case Record::BinaryLibrary: Library(); break;
            case Record::ObjectNull: nullRoot = values_.empty(); break;
            case Record::BinaryObjectString: StringRecord(); break;
            case Record::ClassWithId:
            case Record::SystemClassWithMembers:
            case Record::ClassWithMembers:
            case Record::SystemClassWithMembersAndTypes:
            case Record::ClassWithMembersAndTypes: ClassRecord(kind, 0, false); break;
            case Record::BinaryArray:
            case Record::ArraySinglePrimitive:
            case Record::ArraySingleObject:
            case Record::ArraySingleString: ArrayRecord(kind, 0); break;
            case Record::MethodCall:
            case Record::MethodReturn: Fail("remoting method records are not accepted");
            default: Fail("a record type is unknown or out of place");
        }
    }
    // Bytes after the end record (the rest of an older, longer stream) are not read.
    for (const Ref& r : refs_) {
        if (r.id < 0) continue;  // assigned when it was read
        auto it = ids_.find(r.id);
        if (it == ids_.end()) Fail("a reference names an object the stream does not hold");
        Resolve(r, it->second);
    }
    auto root = ids_.find(rootId);
    if (root == ids_.end() && !nullRoot) Fail("the root object is missing");
    const int32_t place = root == ids_.end() ? -1 : root->second;
    DropUnreachable(place);
    return place < 0 ? Value() : values_[static_cast<size_t>(place)];
}

}  // namespace

Platform::Value Deserialize(std::span<const std::uint8_t> bytes) {
    Reader reader(bytes);
    try {
        return reader.Run();
    } catch (...) {
        reader.Abandon();
        throw;
    }
}

}  // namespace Platform::Serialization
