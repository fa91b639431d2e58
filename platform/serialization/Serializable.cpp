/*
 * Holds the process-wide tables that tie array types to their element types and factories, and
 * code units to the library names written for them. The arrays of primitives, text and Value are
 * entered while the library loads, and RegisterArrayOf adds further ones through
 * detail::AddArrayType. The maps are keyed by the address of a Type or CodeUnit, so those objects
 * must keep their address once entered. One mutex guards all three maps, and CreateArray lets go
 * of it before it runs a factory.
 */
#include "platform/serialization/Serializable.h"

#include <mutex>
#include <unordered_map>

namespace Platform::Serialization {

namespace {

struct ArrayEntry {
    const Type* element = nullptr;
    // Makes an empty array; CreateArray gives it its length afterwards.
    std::function<std::shared_ptr<ArrayBase>()> factory;
};

// Filled at load time and by RegisterArrayOf; read by every writer and reader.
struct Tables {
    std::mutex mutex;
    std::unordered_map<const Type*, ArrayEntry> byArray;
    std::unordered_map<const Type*, const Type*> byElement;
    std::unordered_map<const CodeUnit*, String> libraryNames;
};

Tables& Tab() {
    // Built on the first call, so registrations that run during static initialization of other
    // source files find the tables ready, whatever the order.
    static Tables* t = new Tables();  // lives for the process, like the registry it extends
    return *t;
}

template <class T>
void AddSystemArray(CodeUnit& unit) {
    const Type& element = *Reflect::Boxer<T>::Of();
    const Type& t = TypeRegistry::Register<Array<T>>(unit, "System", element.Name() + String("[]"))
                        .template Base<ArrayBase>()
                        .Get();
    detail::AddArrayType(t, element, [] { return std::make_shared<Array<T>>(); });
}

// Runs when the library is loaded: the mark's own kind and the arrays of the
// platform's primitives, of text and of "any object".
[[maybe_unused]] const bool registered = [] {
    CodeUnit& unit = TypeRegistry::LoadUnit("Platform.Serialization");
    TypeRegistry::Register<SerializableAttribute>(unit, "System", "SerializableAttribute")
        .Base<Attribute>()
        .Usage(false, false)
        .Flags(TypeFlags::Sealed);
    // Registered before the arrays below, which name ArrayBase as their base.
    TypeRegistry::Register<ArrayBase>(unit, "System", "Array").Base<Object>();
    AddSystemArray<bool>(unit);
    AddSystemArray<char16_t>(unit);
    AddSystemArray<int8_t>(unit);
    AddSystemArray<uint8_t>(unit);
    AddSystemArray<int16_t>(unit);
    AddSystemArray<uint16_t>(unit);
    AddSystemArray<int32_t>(unit);
    AddSystemArray<uint32_t>(unit);
    AddSystemArray<int64_t>(unit);
    AddSystemArray<uint64_t>(unit);
    AddSystemArray<float>(unit);
    AddSystemArray<double>(unit);
    AddSystemArray<String>(unit);
    AddSystemArray<Value>(unit);
    return true;
}();

}  // namespace

const SerializableAttribute* SerializableMark(const Type& type) {
    for (const auto& a : type.DeclaredAttributes())
        if (auto m = dynamic_cast<const SerializableAttribute*>(a.get())) return m;
    return nullptr;
}

void SetLibraryName(const CodeUnit& unit, const String& fullName) {
    if (String::IsNullOrEmpty(fullName))
        throw ArgumentException(String("A library name is needed."), String("fullName"));
    std::lock_guard lock(Tab().mutex);
    // A second call for the same unit replaces the earlier name.
    Tab().libraryNames[&unit] = fullName;
}

String LibraryName(const CodeUnit& unit) {
    {
        std::lock_guard lock(Tab().mutex);
        auto it = Tab().libraryNames.find(&unit);
        if (it != Tab().libraryNames.end()) return it->second;
    }
    return unit.Name() + String(", Version=0.0.0.0, Culture=neutral, PublicKeyToken=null");
}

const Type* ArrayTypeOf(const Type& element) {
    std::lock_guard lock(Tab().mutex);
    auto it = Tab().byElement.find(&element);
    return it == Tab().byElement.end() ? nullptr : it->second;
}

const Type* ElementTypeOf(const Type& arrayType) {
    std::lock_guard lock(Tab().mutex);
    auto it = Tab().byArray.find(&arrayType);
    return it == Tab().byArray.end() ? nullptr : it->second.element;
}

std::shared_ptr<ArrayBase> CreateArray(const Type& arrayType, int32_t length) {
    std::function<std::shared_ptr<ArrayBase>()> factory;
    {
        std::lock_guard lock(Tab().mutex);
        auto it = Tab().byArray.find(&arrayType);
        if (it == Tab().byArray.end()) return nullptr;
        // The factory is copied out so that it can run without the lock. std::mutex is not
        // recursive, so a factory that came back to these tables while it was held could not
        // proceed.
        factory = it->second.factory;
    }
    auto a = factory();
    // The length must not be negative: Array::Resize casts it to size_t, where -1 becomes a size
    // that std::vector refuses with an exception.
    a->Resize(length);
    return a;
}

void detail::AddArrayType(const Type& arrayType, const Type& element,
                          std::function<std::shared_ptr<ArrayBase>()> factory) {
    std::lock_guard lock(Tab().mutex);
    // Both directions change under one lock, so they stay in step; registering the same pair again
    // overwrites its entries.
    Tab().byArray[&arrayType] = ArrayEntry{&element, std::move(factory)};
    Tab().byElement[&element] = &arrayType;
}

}  // namespace Platform::Serialization
