// UTF-8 and UTF-16 conversion of outside text: the input read as UTF-8 bytes and
// as UTF-16 units. Invalid sequences become U+FFFD, so a converted text is
// always valid and converts back to itself; a unit is only ever replaced, never
// dropped or invented. Refusing lone surrogates refuses exactly the texts that
// hold one; one character read as the object-graph format stores it writes
// back as the same bytes.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <string>
#include <string_view>

#include "Orvane.Core/utility/Text.h"
#include "platform/core/String.h"
#include "platform/core/Utf.h"

namespace {

void Check(bool ok) {
    if (!ok) std::abort();
}

bool IsSurrogate(char16_t c) { return c >= 0xD800 && c <= 0xDFFF; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace Platform;
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);

    // As UTF-8: the result is valid UTF-16, and a second round trip is exact.
    const std::u16string units = Utf8ToUtf16(bytes);
    const std::string utf8 = Utf16ToUtf8(units);
    Check(Utf8ToUtf16(utf8) == units);
    Check(Utf16ToUtf8(Utf8ToUtf16(utf8)) == utf8);
    const String text(units);
    Check(Orvane::Utility::Text::GetUTF8Length(text) >= 0);

    // As UTF-16 units: lone surrogates become U+FFFD one for one, pairs stay.
    std::u16string raw(size / 2, u'\0');
    for (size_t i = 0; i < raw.size(); ++i) raw[i] = static_cast<char16_t>(data[2 * i] | (data[2 * i + 1] << 8));
    const std::u16string back = Utf8ToUtf16(Utf16ToUtf8(raw));
    Check(back.size() == raw.size());
    for (size_t i = 0; i < raw.size(); ++i) Check(back[i] == raw[i] || (IsSurrogate(raw[i]) && back[i] == 0xFFFD));
    bool lone = false;
    for (size_t i = 0; i < raw.size(); ++i) lone |= back[i] != raw[i];
    Check(Utf::Utf8Length(raw) == Utf16ToUtf8(raw).size());
    std::string refused;
    Check(Utf::AppendUtf8(raw, refused, Utf::LoneSurrogate::Refuse) == !lone);
    Check(refused == (lone ? std::string() : Utf16ToUtf8(raw)));

    const Utf::UnitRead one = Utf::ReadUnit(std::span<const uint8_t>(data, size));
    if (one.status == Utf::UnitStatus::Ok) {
        std::string again;
        Check(one.length >= 1 && one.length <= 3 &&
              Utf::AppendUtf8(std::u16string_view(&one.unit, 1), again, Utf::LoneSurrogate::Refuse));
        Check(again == bytes.substr(0, one.length));
    }
    return 0;
}
