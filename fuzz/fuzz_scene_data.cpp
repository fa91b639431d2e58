// The scene reader: any bytes either register a scene or raise one of the
// platform's errors; nothing else escapes and nothing crashes. Scenes are
// registered, not built: building would run arbitrary components' callbacks
// (files written, say), which is not the reader under test.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/core/Errors.h"
#include "platform/engine/Engine.h"
#include "platform/scenes/SceneData.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool ready = [] {
        Platform::Engine::Reset();
        return true;
    }();
    (void)ready;
    try {
        Platform::SceneData::Register("Fuzz", std::string_view(reinterpret_cast<const char*>(data), size));
    } catch (const Platform::Exception&) {
        // A refused scene asset: the expected outcome for most inputs.
    }
    return 0;
}
