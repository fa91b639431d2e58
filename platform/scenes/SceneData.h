#pragma once
// Scenes as data: a scene asset is JSON naming its objects (name, active, parent),
// their components by type full name and the components' settings by field name.
// Register validates the whole asset first: an unknown type or field, or a value
// that does not fit its field, throws and registers nothing. Settings are written
// through the reflection registry before the component's creation callback runs.
#include <string>
#include <string_view>

#include "platform/core/String.h"

namespace Platform::SceneData {

// Validates `json` and registers a builder for `sceneName` with
// SceneManager::RegisterScene. Throws FormatException for JSON that is not a
// scene asset, ArgumentException naming the unknown type or field otherwise.
void Register(const Platform::String& sceneName, std::string_view json);

// The checks of Register alone, against the types registered now; registers
// nothing (the content tool checks the scenes it packs this way).
void Check(const Platform::String& sceneName, std::string_view json);

// Reads a scene asset from a file (bounded size) and registers it under
// `sceneName`. Throws FileNotFoundException / IOException when the file cannot
// be read, and what Register throws otherwise.
void RegisterFile(const Platform::String& sceneName, const std::string& path);

}  // namespace Platform::SceneData
