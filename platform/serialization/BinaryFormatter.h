#pragma once
// The platform's binary object-graph format (the published MS-NRBF): `Serialize`
// writes the graph reachable from a root value as one stream, `Deserialize` reads
// one stream back. Only types registered as serializable are written or built;
// anything else, and any byte sequence that is not a valid stream, raises
// SerializationException (never a crash, never code run from the file).
//
// A null root is written as a stream holding one null record and reads back as
// null. Reading stops at the stream's end record; bytes after it are ignored.
// An object met twice is written once, so shared objects and cycles come back
// shared; shared pointers never free a cycle, so a caller that reads one breaks
// it when done (or its types hold weak back-pointers).
#include <cstdint>
#include <span>
#include <vector>

#include "platform/core/Value.h"

namespace Platform::Serialization {

std::vector<std::uint8_t> Serialize(const Platform::Value& graph);
Platform::Value Deserialize(std::span<const std::uint8_t> bytes);

}  // namespace Platform::Serialization
