// The metadata reader: any bytes give a result code, never a crash or an
// escaping error. Consistent mode reads, resolves and compares everything but
// adds nothing, so the registry does not grow over a long run.
#include <cstddef>
#include <cstdint>
#include <span>

#include "platform/interp/Metadata.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const auto result =
        Platform::Interp::LoadMetadata(std::span(data, size), Platform::Interp::MetadataMode::Consistent);
    (void)Platform::Interp::ToName(result);
    return 0;
}
