#include "platform/serialization/NrbfFormat.h"

namespace Platform::Serialization::Nrbf {

PrimitiveType PrimitiveOf(const Type* t) {
    if (!t) return PrimitiveType::None;
    if (t == &TypeOf<bool>()) return PrimitiveType::Boolean;
    if (t == &TypeOf<uint8_t>()) return PrimitiveType::Byte;
    if (t == &TypeOf<char16_t>()) return PrimitiveType::Char;
    if (t == &TypeOf<double>()) return PrimitiveType::Double;
    if (t == &TypeOf<int16_t>()) return PrimitiveType::Int16;
    if (t == &TypeOf<int32_t>()) return PrimitiveType::Int32;
    if (t == &TypeOf<int64_t>()) return PrimitiveType::Int64;
    if (t == &TypeOf<int8_t>()) return PrimitiveType::SByte;
    if (t == &TypeOf<float>()) return PrimitiveType::Single;
    if (t == &TypeOf<uint16_t>()) return PrimitiveType::UInt16;
    if (t == &TypeOf<uint32_t>()) return PrimitiveType::UInt32;
    if (t == &TypeOf<uint64_t>()) return PrimitiveType::UInt64;
    return PrimitiveType::None;
}

PrimitiveType PrimitiveOf(Value::Kind kind) {
    switch (kind) {
        case Value::Kind::Bool: return PrimitiveType::Boolean;
        case Value::Kind::Char: return PrimitiveType::Char;
        case Value::Kind::SByte: return PrimitiveType::SByte;
        case Value::Kind::Byte: return PrimitiveType::Byte;
        case Value::Kind::Int16: return PrimitiveType::Int16;
        case Value::Kind::UInt16: return PrimitiveType::UInt16;
        case Value::Kind::Int32: return PrimitiveType::Int32;
        case Value::Kind::UInt32: return PrimitiveType::UInt32;
        case Value::Kind::Int64: return PrimitiveType::Int64;
        case Value::Kind::UInt64: return PrimitiveType::UInt64;
        case Value::Kind::Single: return PrimitiveType::Single;
        case Value::Kind::Double: return PrimitiveType::Double;
        default: return PrimitiveType::None;
    }
}

const Type* TypeOfPrimitive(PrimitiveType code) {
    switch (code) {
        case PrimitiveType::Boolean: return &TypeOf<bool>();
        case PrimitiveType::Byte: return &TypeOf<uint8_t>();
        case PrimitiveType::Char: return &TypeOf<char16_t>();
        case PrimitiveType::Double: return &TypeOf<double>();
        case PrimitiveType::Int16: return &TypeOf<int16_t>();
        case PrimitiveType::Int32: return &TypeOf<int32_t>();
        case PrimitiveType::Int64: return &TypeOf<int64_t>();
        case PrimitiveType::SByte: return &TypeOf<int8_t>();
        case PrimitiveType::Single: return &TypeOf<float>();
        case PrimitiveType::UInt16: return &TypeOf<uint16_t>();
        case PrimitiveType::UInt32: return &TypeOf<uint32_t>();
        case PrimitiveType::UInt64: return &TypeOf<uint64_t>();
        default: return nullptr;
    }
}

const char* SystemNameOf(PrimitiveType code) {
    switch (code) {
        case PrimitiveType::Boolean: return "System.Boolean";
        case PrimitiveType::Byte: return "System.Byte";
        case PrimitiveType::Char: return "System.Char";
        case PrimitiveType::Double: return "System.Double";
        case PrimitiveType::Int16: return "System.Int16";
        case PrimitiveType::Int32: return "System.Int32";
        case PrimitiveType::Int64: return "System.Int64";
        case PrimitiveType::SByte: return "System.SByte";
        case PrimitiveType::Single: return "System.Single";
        case PrimitiveType::UInt16: return "System.UInt16";
        case PrimitiveType::UInt32: return "System.UInt32";
        case PrimitiveType::UInt64: return "System.UInt64";
        default: return nullptr;
    }
}

void ThrowNotSerializable(const Type& type) {
    String unit = type.Unit() ? type.Unit()->Name() : String("(unregistered)");
    throw SerializationException(String("Type '") + type.FullName() + String("' in Assembly '") + unit +
                                 String("' is not marked as serializable."));
}

MemberType MemberTypeOf(const Type& declared) {
    if (&declared == &TypeOf<Object>()) return {BinaryType::Object, PrimitiveType::None, nullptr};
    if (&declared == &TypeOf<String>()) return {BinaryType::String, PrimitiveType::None, nullptr};
    if (PrimitiveType p = PrimitiveOf(&declared); p != PrimitiveType::None) return {BinaryType::Primitive, p, nullptr};
    if (const Type* element = ElementTypeOf(declared)) {
        if (element == &TypeOf<Object>()) return {BinaryType::ObjectArray, PrimitiveType::None, nullptr};
        if (element == &TypeOf<String>()) return {BinaryType::StringArray, PrimitiveType::None, nullptr};
        if (PrimitiveType p = PrimitiveOf(element); p != PrimitiveType::None)
            return {BinaryType::PrimitiveArray, p, nullptr};
    }
    if (!declared.Unit())
        throw SerializationException(String("Type '") + declared.FullName() + String("' is not registered."));
    return {BinaryType::Class, PrimitiveType::None, &declared};
}

Schema BuildSchema(const Type& type) {
    Schema s;
    s.type = &type;
    s.mark = SerializableMark(type);
    if (!s.mark || ElementTypeOf(type)) ThrowNotSerializable(type);
    s.isEnum = type.IsEnum();
    s.isStruct = type.IsValueType() && !s.isEnum;
    if (s.isEnum) {
        if (!s.mark->EnumUnderlying()) ThrowNotSerializable(type);
        s.members.push_back({String("value__"), nullptr, MemberTypeOf(*s.mark->EnumUnderlying())});
        return s;
    }
    // Own fields first, then each base's, nearest first, named "Base+field" so
    // that a hidden base field keeps a name of its own.
    for (const Type* t = &type; t && t != &TypeOf<Object>(); t = t->BaseType()) {
        bool hasFields = false;
        for (const auto& f : t->DeclaredFields()) hasFields = hasFields || !f->IsStatic();
        if (!hasFields) continue;
        if (t != &type && !SerializableMark(*t)) ThrowNotSerializable(*t);
        for (const auto& f : t->DeclaredFields()) {
            if (f->IsStatic()) continue;
            String name = t == &type ? f->Name() : t->Name() + String("+") + f->Name();
            s.members.push_back({name, f.get(), MemberTypeOf(*f->FieldType())});
        }
    }
    return s;
}

}  // namespace Platform::Serialization::Nrbf
