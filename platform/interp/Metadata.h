#pragma once
// Metadata blobs: the description of a platform code unit's types (name, flags,
// base, interfaces, in definition order) as JSON written from the registry, and
// its load into the registry. Loading never throws for a bad blob: every outcome
// is a MetadataResult, whose name can be printed.
//
// Blob: {"format":"orvane.metadata","version":1,"unit":"Orvane.Core",
//        "types":[{"fullName":"Orvane.Logger","namespace":"Orvane","name":"Logger",
//                  "flags":["Class"],"base":"Engine.Behaviour","interfaces":[]}, ...]}
// "name" is the full name without the namespace and its point (a nested type's
// "Outer+Inner"); "base" is null for none.
#include <cstdint>
#include <span>
#include <string>

#include "platform/core/Reflection.h"

namespace Platform::Interp {

enum class MetadataMode {
    // The registry must already hold exactly the blob's types: any difference fails.
    Consistent = 1,
    // Types the registry lacks are added (a unit it lacks too); what it has is kept.
    SuperSet = 2,
};

enum class MetadataResult {
    Ok = 0,
    Empty,           // no bytes
    TooLarge,        // more bytes or types than a blob may have
    BadFormat,       // not JSON, or not a metadata blob
    BadVersion,      // a metadata blob of another version
    InvalidMode,     // a mode that is neither of the two
    AlreadyLoaded,   // this unit's metadata was loaded before
    UnresolvedType,  // a type to add names a base that neither the registry nor the blob has
    Inconsistent,    // Consistent mode: the registry differs from the blob
};

const char* ToName(MetadataMode mode) noexcept;
const char* ToName(MetadataResult result) noexcept;

MetadataResult LoadMetadata(std::span<const uint8_t> bytes, MetadataMode mode) noexcept;

// The blob of a unit as the registry holds it now.
std::string WriteMetadata(const CodeUnit& unit);
// The blob of a unit that declares no types (a unit of this name not in the registry).
std::string WriteMetadata(const String& unitName);

inline constexpr size_t kMaxMetadataBytes = size_t{8} << 20;
inline constexpr size_t kMaxMetadataTypes = 100000;

}  // namespace Platform::Interp
