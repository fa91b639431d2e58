// Base64 decoding of outside text, through the platform decoder and the
// framework's text converter. Text the decoder refuses raises FormatException
// and nothing else; what it accepts encodes back to text that decodes to the
// same bytes; any bytes survive an encode and decode.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "Orvane.Core/utility/Converter.h"
#include "platform/core/Base64.h"
#include "platform/core/Errors.h"
#include "platform/core/String.h"

namespace {

void Check(bool ok) {
    if (!ok) std::abort();
}

void Decodes(const std::u16string& text) {
    using namespace Platform;
    std::vector<uint8_t> bytes;
    try {
        bytes = Base64::Decode(text);
    } catch (const FormatException&) {
        return;
    }
    Check(Base64::Decode(Base64::Encode(bytes)) == bytes);
    Check(bytes.size() <= text.size() * 3 / 4 + 3);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace Platform;
    // Each byte as one unit (Latin-1), so every alphabet and padding case is reachable.
    const std::u16string text(data, data + size);
    Decodes(text);
    Decodes(Utf8ToUtf16(std::string(reinterpret_cast<const char*>(data), size)));

    const std::vector<uint8_t> bytes(data, data + size);
    Check(Base64::Decode(Base64::Encode(bytes)) == bytes);

    try {
        (void)Orvane::Utility::Converter::DecodeFromBase64(String(text));
    } catch (const FormatException&) {
    }
    const String utf(Utf8ToUtf16(std::string(reinterpret_cast<const char*>(data), size)));
    Check(Orvane::Utility::Converter::DecodeFromBase64(Orvane::Utility::Converter::EncodeToBase64(utf)) == utf);
    return 0;
}
