// The writer of object-graph streams. Ids come from one counter shared by
// objects, strings and libraries: an object gets its id when it is first met
// (and is queued, written after the current one), a string or library when its
// record is written. Objects and strings are identified by address, so a shared
// object or a cycle is written once and referred to by id afterwards.
#include <bit>
#include <cstring>
#include <deque>
#include <string>
#include <string_view>
#include <typeinfo>
#include <unordered_map>

#include "platform/core/Utf.h"
#include "platform/serialization/BinaryFormatter.h"
#include "platform/serialization/NrbfFormat.h"

namespace Platform::Serialization {

namespace {

using namespace Nrbf;

// Turns a Value graph into one byte vector. Serialize runs a Writer, whose Run emits the header,
// writes the root or queues it, then drains the queue until the graph is exhausted. ObjectRecord
// sends each queued object to ArrayRecord or ClassRecord, and their items pass through MemberValue
// or Slot, which may queue further objects. Strings, enumerations and most value types are written
// in place instead. The maps filled on the way decide whether a later record repeats a description
// or just cites an id, so bytes must be appended in exactly the order the calls are made.
static_assert(std::endian::native == std::endian::little, "the stream is little-endian; add byte swaps here");

// Holds the state of a single run. The id counter and the maps describe what is already in out_,
// so an instance cannot serve a second graph.
class Writer {
public:
    std::vector<uint8_t> Run(const Value& root);

private:
    void U8(uint8_t v) { out_.push_back(v); }
    void I32(int32_t v) { Raw(v); }
    template <class T>
    void Raw(T v) {
        // The value is copied bytewise because the end of the stream may fall on any offset,
        // aligned for T or not.
        size_t n = out_.size();
        out_.resize(n + sizeof(T));
        std::memcpy(out_.data() + n, &v, sizeof(T));
    }
    void Rec(Record r) { U8(static_cast<uint8_t>(r)); }
    void Text(std::string_view utf8);  // LengthPrefixedString
    void Text(const String& s);
    void Primitive(PrimitiveType code, const Value& v);
    void IntegerRaw(PrimitiveType code, int64_t raw);

    const Schema& SchemaOf(const Type& t);
    const Type& TypeOfObject(const Object& o);
    int32_t Library(const CodeUnit* unit);
    void TypeInfo(const MemberType& t);

    void ObjectRecord(const std::shared_ptr<Object>& o, int32_t id);
    void ClassRecord(const Schema& s, const Value& v, Object* o, int32_t id);
    void ArrayRecord(const ArrayBase& a, int32_t id);
    void MemberValue(const MemberType& t, const Value& v);
    void Slot(const Value& v);  // a value whose declared type is not a primitive
    void StringValue(const String& s);
    void Inline(const Schema& s, const Value& v, Object* o);

    std::vector<uint8_t> out_;
    std::string textBytes_;  // the UTF-8 of the text being written; one buffer serves every text
    int32_t nextId_ = 1;
    // Counts ClassRecord calls in progress. Queued objects start again from zero, so a long chain
    // of references does not add to it; values nested in place do.
    int depth_ = 0;
    std::unordered_map<const Object*, int32_t> objectIds_;
    // The key is the address of the characters, not their content: equal texts in two buffers get
    // two ids and two records.
    std::unordered_map<const char16_t*, int32_t> stringIds_;
    std::vector<String> keptStrings_;  // keeps each identified buffer alive, so no address is reused
    std::deque<std::pair<std::shared_ptr<Object>, int32_t>> queue_;
    std::unordered_map<const CodeUnit*, int32_t> libraries_;
    std::unordered_map<const Type*, int32_t> metadata_;  // id of the first class record of each type
    // SchemaOf hands out references into this map. Nested values add entries while an outer
    // ClassRecord still walks its schema, which works because unordered_map keeps references to
    // elements valid when it grows.
    std::unordered_map<const Type*, Schema> schemas_;
    std::unordered_map<const std::type_info*, const Type*> types_;
};

// Throws before the increment could overflow, so the highest id given out is INT32_MAX - 1.
int32_t NextId(int32_t& counter) {
    if (counter == INT32_MAX) throw SerializationException(String("The object graph has too many objects."));
    return counter++;
}

void Writer::Text(std::string_view utf8) {
    if (utf8.size() > static_cast<size_t>(INT32_MAX)) throw SerializationException(String("A text is too long."));
    auto v = static_cast<uint32_t>(utf8.size());
    // The length goes out seven bits at a time, lowest first, with the top bit set on all bytes
    // but the last. A length of 300 becomes AC 02: the low seven bits 2C with the top bit added,
    // then 300 >> 7 = 2. An empty text is the single byte 00.
    while (v >= 0x80) {
        U8(static_cast<uint8_t>(v | 0x80));
        v >>= 7;
    }
    U8(static_cast<uint8_t>(v));
    out_.insert(out_.end(), utf8.begin(), utf8.end());
}

// A lone surrogate has no UTF-8 form; writing U+FFFD instead would change the text unseen.
void Writer::Text(const String& s) {
    // AppendUtf8 adds to the buffer, so the previous text must be removed first.
    textBytes_.clear();
    if (!Utf::AppendUtf8(s.View(), textBytes_, Utf::LoneSurrogate::Refuse))
        throw SerializationException(String("A text with a lone surrogate cannot be written."));
    Text(std::string_view(textBytes_));
}

// Writes the bare value without a tag; the reader must already know the type code. The type given
// to Get also fixes the width that Raw writes.
void Writer::Primitive(PrimitiveType code, const Value& v) {
    switch (code) {
        case PrimitiveType::Boolean: U8(v.Get<bool>() ? 1 : 0); return;
        case PrimitiveType::Byte: U8(v.Get<uint8_t>()); return;
        case PrimitiveType::SByte: Raw(v.Get<int8_t>()); return;
        case PrimitiveType::Int16: Raw(v.Get<int16_t>()); return;
        case PrimitiveType::UInt16: Raw(v.Get<uint16_t>()); return;
        case PrimitiveType::Int32: Raw(v.Get<int32_t>()); return;
        case PrimitiveType::UInt32: Raw(v.Get<uint32_t>()); return;
        case PrimitiveType::Int64: Raw(v.Get<int64_t>()); return;
        case PrimitiveType::UInt64: Raw(v.Get<uint64_t>()); return;
        case PrimitiveType::Single: Raw(v.Get<float>()); return;
        case PrimitiveType::Double: Raw(v.Get<double>()); return;
        case PrimitiveType::Char: {
            // One character as UTF-8; a lone surrogate has no such form.
            const char16_t c = v.Get<char16_t>();
            // The bytes go straight into the stream with no length before them. One UTF-16 unit
            // takes one to three bytes, for example E2 82 AC for U+20AC.
            if (!Utf::AppendUtf8(std::u16string_view(&c, 1), out_, Utf::LoneSurrogate::Refuse))
                throw SerializationException(String("A lone surrogate cannot be written as a character."));
            return;
        }
        default: throw SerializationException(String("A primitive of this kind cannot be written."));
    }
}

// Keeps the low bytes of raw that the underlying type holds: -1 as Int16 gives FF FF.
void Writer::IntegerRaw(PrimitiveType code, int64_t raw) {
    switch (code) {
        case PrimitiveType::Byte: U8(static_cast<uint8_t>(raw)); return;
        case PrimitiveType::SByte: Raw(static_cast<int8_t>(raw)); return;
        case PrimitiveType::Int16: Raw(static_cast<int16_t>(raw)); return;
        case PrimitiveType::UInt16: Raw(static_cast<uint16_t>(raw)); return;
        case PrimitiveType::Int32: Raw(static_cast<int32_t>(raw)); return;
        case PrimitiveType::UInt32: Raw(static_cast<uint32_t>(raw)); return;
        case PrimitiveType::Int64: Raw(raw); return;
        case PrimitiveType::UInt64: Raw(static_cast<uint64_t>(raw)); return;
        default: throw SerializationException(String("An enumeration needs an integer underlying type."));
    }
}

const Schema& Writer::SchemaOf(const Type& t) {
    auto it = schemas_.find(&t);
    if (it != schemas_.end()) return it->second;
    return schemas_.emplace(&t, BuildSchema(t)).first->second;
}

// The registry is locked on each lookup; a graph has few classes and many objects.
const Type& Writer::TypeOfObject(const Object& o) {
    // The key is the dynamic type of the object, so GetType is called just for the first object of
    // each C++ type.
    auto [it, added] = types_.try_emplace(&typeid(o), nullptr);
    if (added) it->second = &o.GetType();
    return *it->second;
}

// On first use this appends a whole record at the current position, so callers must obtain the id
// before they begin a record of their own.
int32_t Writer::Library(const CodeUnit* unit) {
    auto it = libraries_.find(unit);
    if (it != libraries_.end()) return it->second;
    int32_t id = NextId(nextId_);
    Rec(Record::BinaryLibrary);
    I32(id);
    Text(LibraryName(*unit));
    libraries_.emplace(unit, id);
    return id;
}

void Writer::TypeInfo(const MemberType& t) {
    switch (t.binary) {
        case BinaryType::Primitive:
        case BinaryType::PrimitiveArray: U8(static_cast<uint8_t>(t.primitive)); return;
        case BinaryType::Class:
            Text(t.type->FullName());
            // Throws if the library has no id yet; ClassRecord registers the libraries of all
            // Class members before it gets here.
            I32(libraries_.at(t.type->Unit()));
            return;
        default: return;
    }
}

// An enumeration is read from v and may come with a null o; for other types the fields are read
// from o, which must then be set.
void Writer::ClassRecord(const Schema& s, const Value& v, Object* o, int32_t id) {
    if (++depth_ > kMaxDepth) throw SerializationException(String("Value types are nested too deeply."));
    auto known = metadata_.find(s.type);
    // The first record of a type carries its full description, and later ones cite the id of that
    // record. If the first was id 1, another instance with id 5 starts with ClassWithId, 5, 1.
    if (known != metadata_.end()) {
        Rec(Record::ClassWithId);
        I32(id);
        I32(known->second);
    } else {
        // Every library the record names must come before it.
        int32_t lib = Library(s.type->Unit());
        for (const Member& m : s.members)
            if (m.type.binary == BinaryType::Class) Library(m.type.type->Unit());
        Rec(Record::ClassWithMembersAndTypes);
        I32(id);
        Text(s.type->FullName());
        I32(static_cast<int32_t>(s.members.size()));
        // Names, kinds and extra type data are three parallel lists matched by position, so the
        // loops must all follow the order of s.members.
        for (const Member& m : s.members) Text(m.name);
        for (const Member& m : s.members) U8(static_cast<uint8_t>(m.type.binary));
        for (const Member& m : s.members) TypeInfo(m.type);
        I32(lib);
        // Registered before the values are written, so a boxed value of the same type inside these
        // members can already cite this id.
        metadata_.emplace(s.type, id);
    }
    if (s.isEnum) {
        IntegerRaw(s.members[0].type.primitive, s.mark->EnumRaw(v));
    } else {
        // Values carry no names; the reader pairs them with the description by order alone.
        for (const Member& m : s.members) MemberValue(m.type, m.field->GetValue(o));
    }
    --depth_;
}

void Writer::ArrayRecord(const ArrayBase& a, int32_t id) {
    const Type& element = a.ElementType();
    const int32_t n = a.Length();
    // Primitive items are packed without tags, as the code is given once. Three Int32 items take
    // 22 bytes: tag 1, id 4, length 4, code 1, items 12.
    if (PrimitiveType p = PrimitiveOf(&element); p != PrimitiveType::None) {
        Rec(Record::ArraySinglePrimitive);
        I32(id);
        I32(n);
        U8(static_cast<uint8_t>(p));
        for (int32_t i = 0; i < n; ++i) Primitive(p, a.GetItem(i));
        return;
    }
    if (&element == &TypeOf<String>() || &element == &TypeOf<Object>()) {
        Rec(&element == &TypeOf<String>() ? Record::ArraySingleString : Record::ArraySingleObject);
        I32(id);
        I32(n);
        // One null record per null item: every item costs at least one byte, which
        // keeps the reader's bound on items per byte of the stream.
        for (int32_t i = 0; i < n; ++i) Slot(a.GetItem(i));
        return;
    }
    MemberType itemType = MemberTypeOf(element);
    // Must precede the array's own tag, since it may write a library record. The array's id was
    // taken earlier, so a new library gets a higher id although it comes first in the stream.
    int32_t lib = Library(element.Unit());
    Rec(Record::BinaryArray);
    I32(id);
    U8(static_cast<uint8_t>(BinaryArrayType::Single));
    // One dimension, followed by its length.
    I32(1);
    I32(n);
    U8(static_cast<uint8_t>(itemType.binary));
    Text(element.FullName());
    I32(lib);
    for (int32_t i = 0; i < n; ++i) Slot(a.GetItem(i));
}

void Writer::ObjectRecord(const std::shared_ptr<Object>& o, int32_t id) {
    // Arrays are Objects too, so they must be singled out before a class schema is looked up.
    if (auto a = dynamic_cast<const ArrayBase*>(o.get())) {
        ArrayRecord(*a, id);
        return;
    }
    ClassRecord(SchemaOf(TypeOfObject(*o)), Value(o), o.get(), id);
}

void Writer::StringValue(const String& s) {
    const char16_t* key = s.View().data();
    auto it = stringIds_.find(key);
    if (it != stringIds_.end()) {
        Rec(Record::MemberReference);
        I32(it->second);
        return;
    }
    int32_t id = NextId(nextId_);
    stringIds_.emplace(key, id);
    keptStrings_.push_back(s);
    Rec(Record::BinaryObjectString);
    I32(id);
    Text(s);
}

// The fresh id is not entered in objectIds_, so no member refers to this value, but metadata_ may
// keep it as the description that later records of the type cite.
void Writer::Inline(const Schema& s, const Value& v, Object* o) { ClassRecord(s, v, o, NextId(nextId_)); }

// A declared primitive needs no tag because the class description gives its type; everything else
// goes to Slot, which starts with a record tag.
void Writer::MemberValue(const MemberType& t, const Value& v) {
    if (t.binary == BinaryType::Primitive) {
        Primitive(t.primitive, v);
        return;
    }
    Slot(v);
}

void Writer::Slot(const Value& v) {
    switch (v.GetKind()) {
        case Value::Kind::Null: Rec(Record::ObjectNull); return;
        case Value::Kind::String: StringValue(v.Get<String>()); return;
        case Value::Kind::Enum: Inline(SchemaOf(*v.GetType()), v, nullptr); return;
        case Value::Kind::Object: {
            auto o = v.Get<std::shared_ptr<Object>>();
            const Type& t = TypeOfObject(*o);
            // These value types are copied into the stream at each occurrence, without a lookup by
            // address. One for which ElementTypeOf finds an element type is handled by reference
            // like a class.
            if (t.IsValueType() && !ElementTypeOf(t)) {
                Inline(SchemaOf(t), v, o.get());
                return;
            }
            // The 0 is a placeholder, so an object met again does not use up an id.
            auto [it, added] = objectIds_.try_emplace(o.get(), 0);
            if (added) {
                it->second = NextId(nextId_);
                queue_.emplace_back(o, it->second);
            }
            // Written even on the first meeting, when the object's record is still to come.
            // Following references through the queue rather than by recursion keeps the call stack
            // flat on long chains.
            Rec(Record::MemberReference);
            I32(it->second);
            return;
        }
        default: {
            PrimitiveType p = PrimitiveOf(v.GetKind());
            // The declared type does not tell the reader which primitive is here, so the type code
            // is stored beside the value.
            Rec(Record::MemberPrimitiveTyped);
            U8(static_cast<uint8_t>(p));
            Primitive(p, v);
            return;
        }
    }
}

std::vector<uint8_t> Writer::Run(const Value& root) {
    Rec(Record::SerializedStreamHeader);
    I32(1);   // the root is always the first id
    I32(-1);  // no remoting headers
    I32(1);
    I32(0);
    switch (root.GetKind()) {
        case Value::Kind::Null: Rec(Record::ObjectNull); break;
        case Value::Kind::String: StringValue(root.Get<String>()); break;
        case Value::Kind::Enum: Inline(SchemaOf(*root.GetType()), root, nullptr); break;
        case Value::Kind::Object: {
            auto o = root.Get<std::shared_ptr<Object>>();
            // This takes the first id, 1, matching the header and the queue entry below.
            // Registering the root here lets a cycle back to it become a reference to 1.
            objectIds_.emplace(o.get(), NextId(nextId_));
            queue_.emplace_back(o, 1);
            break;
        }
        default: {
            // A boxed primitive: the system class of its type with the one member "m_value".
            PrimitiveType p = PrimitiveOf(root.GetKind());
            // This record kind names no library, so Library is not called.
            Rec(Record::SystemClassWithMembersAndTypes);
            I32(NextId(nextId_));
            Text(std::string_view(SystemNameOf(p)));
            I32(1);
            Text(std::string_view("m_value"));
            U8(static_cast<uint8_t>(BinaryType::Primitive));
            U8(static_cast<uint8_t>(p));
            Primitive(p, root);
            break;
        }
    }
    // ObjectRecord may append to the queue, but each object enters once, so cycles end. With A and
    // B of one library pointing at each other and A as root, A is 1, the library 2 and B 3; B's
    // record then just refers to 1. The entry is moved out before popping, so the object stays
    // owned while it is written.
    while (!queue_.empty()) {
        auto [o, id] = std::move(queue_.front());
        queue_.pop_front();
        ObjectRecord(o, id);
    }
    Rec(Record::MessageEnd);
    return std::move(out_);
}

}  // namespace

std::vector<std::uint8_t> Serialize(const Platform::Value& graph) { return Writer().Run(graph); }

}  // namespace Platform::Serialization
