#pragma once
// The record and type codes of the object-graph format, and the member list
// ("schema") of a serializable type, shared by the writer and the reader.
// Internal to this library: callers use BinaryFormatter.h.
#include <cstdint>
#include <vector>

#include "platform/core/Reflection.h"
#include "platform/core/ReflectionMembers.h"
#include "platform/core/Value.h"
#include "platform/serialization/Serializable.h"

namespace Platform::Serialization::Nrbf {

enum class Record : uint8_t {
    SerializedStreamHeader = 0,
    ClassWithId = 1,
    SystemClassWithMembers = 2,
    ClassWithMembers = 3,
    SystemClassWithMembersAndTypes = 4,
    ClassWithMembersAndTypes = 5,
    BinaryObjectString = 6,
    BinaryArray = 7,
    MemberPrimitiveTyped = 8,
    MemberReference = 9,
    ObjectNull = 10,
    MessageEnd = 11,
    BinaryLibrary = 12,
    ObjectNullMultiple256 = 13,
    ObjectNullMultiple = 14,
    ArraySinglePrimitive = 15,
    ArraySingleObject = 16,
    ArraySingleString = 17,
    MethodCall = 21,
    MethodReturn = 22,
};

enum class BinaryType : uint8_t {
    Primitive = 0,
    String = 1,
    Object = 2,
    SystemClass = 3,
    Class = 4,
    ObjectArray = 5,
    StringArray = 6,
    PrimitiveArray = 7,
};

enum class PrimitiveType : uint8_t {
    None = 0,
    Boolean = 1,
    Byte = 2,
    Char = 3,
    Decimal = 5,
    Double = 6,
    Int16 = 7,
    Int32 = 8,
    Int64 = 9,
    SByte = 10,
    Single = 11,
    TimeSpan = 12,
    DateTime = 13,
    UInt16 = 14,
    UInt32 = 15,
    UInt64 = 16,
    Null = 17,
    String = 18,
};

enum class BinaryArrayType : uint8_t { Single = 0, Jagged = 1, Rectangular = 2 };

// Nested value-type records (inline) deeper than this are refused by both sides.
inline constexpr int kMaxDepth = 64;

// The primitive code of a platform primitive type or value kind; None otherwise.
PrimitiveType PrimitiveOf(const Type* type);
PrimitiveType PrimitiveOf(Value::Kind kind);
// The platform type of a primitive code this platform can hold, or null
// (Decimal, TimeSpan, DateTime and the codes that are no values).
const Type* TypeOfPrimitive(PrimitiveType code);
// "System.Int32" for Int32 and so on; null for codes without a platform type.
const char* SystemNameOf(PrimitiveType code);

// How a member's declared type travels: its binary type, the primitive code
// (Primitive, PrimitiveArray) and the declared type (Class).
struct MemberType {
    BinaryType binary = BinaryType::Object;
    PrimitiveType primitive = PrimitiveType::None;
    const Type* type = nullptr;
    bool operator==(const MemberType&) const = default;
};

// SerializationException when the declared type cannot travel (not registered).
MemberType MemberTypeOf(const Type& declared);

struct Member {
    String name;
    const FieldInfo* field = nullptr;  // null for an enumeration's "value__"
    MemberType type;
};

struct Schema {
    const Type* type = nullptr;
    const SerializableAttribute* mark = nullptr;
    bool isEnum = false;
    // A structure: written inline where it is used, never shared.
    bool isStruct = false;
    std::vector<Member> members;
};

// The members of a type, checked: SerializationException when the type is not
// marked serializable, or a base class with fields is not.
Schema BuildSchema(const Type& type);

[[noreturn]] void ThrowNotSerializable(const Type& type);

}  // namespace Platform::Serialization::Nrbf
