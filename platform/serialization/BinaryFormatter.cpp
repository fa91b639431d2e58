#include "platform/serialization/BinaryFormatter.h"

namespace Platform::Serialization {

// Placeholder until the writer and reader land; keeps callers building.
std::vector<std::uint8_t> Serialize(const Platform::Value&) {
    throw SerializationException(String("The object-graph writer is not available yet."));
}

Platform::Value Deserialize(std::span<const std::uint8_t>) {
    throw SerializationException(String("The object-graph reader is not available yet."));
}

}  // namespace Platform::Serialization
