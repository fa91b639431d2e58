#include "platform/interp/CodeUnitLoader.h"

#include <mutex>
#include <string>

#include "platform/interp/CodeUnitEntry.h"
#include "platform/interp/SharedLibrary.h"

namespace Platform::Interp {

namespace {

// A unit name as the catalogue keys and the registry use it: short, printable,
// no path characters.
bool ValidName(const char* name) {
    if (!name) return false;
    size_t n = 0;
    for (; name[n]; ++n) {
        const char c = name[n];
        const bool ok = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '.' ||
                        c == '_' || c == '-';
        if (!ok || n >= 128) return false;
    }
    return n > 0;
}

std::mutex& LoadMutex() {
    static std::mutex m;
    return m;
}

}  // namespace

const CodeUnit& LoadCodeUnit(std::span<const uint8_t> bytes) {
    // Checked before loading: a library that is no code unit never runs any of
    // its code, static initialisers included.
    const String notAUnit("The library does not declare itself a code unit of this platform.");
    if (!SharedLibrary::Exports(bytes, kCodeUnitEntrySymbol)) throw BadImageFormatException(notAUnit);
    SharedLibrary library = SharedLibrary::FromBytes(bytes);
    using Entry = const CodeUnitInfo* (*)();
    auto entry = reinterpret_cast<Entry>(library.Symbol(kCodeUnitEntrySymbol));
    if (!entry) throw BadImageFormatException(notAUnit);
    const CodeUnitInfo* info = entry();
    if (!info || info->abi != kCodeUnitAbi || !info->registerTypes)
        throw BadImageFormatException("The code unit was built for another version of this platform.");
    if (!ValidName(info->name)) throw BadImageFormatException("The code unit declares an invalid name.");

    const String name(info->name);
    // One load at a time, so two loads of one unit cannot both pass the check.
    std::lock_guard lock(LoadMutex());
    if (TypeRegistry::FindUnit(name))
        throw InvalidOperationException(String("Code unit '") + name + String("' is already loaded."));
    CodeUnit& unit = TypeRegistry::LoadUnit(name);
    // From here on the registry refers to the library's code: it stays loaded.
    library.Keep();
    info->registerTypes(unit);
    return unit;
}

}  // namespace Platform::Interp
