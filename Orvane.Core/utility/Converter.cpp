#include "Orvane.Core/utility/Converter.h"

#include <string_view>

#include "platform/core/Base64.h"
#include "platform/core/Culture.h"
#include "platform/core/Errors.h"
#include "platform/core/NumberFormat.h"

namespace Orvane::Utility {

using Platform::String;

namespace {

String FromUtf8(const uint8_t* data, size_t size) {
    return String(Platform::Utf8ToUtf16(std::string_view(reinterpret_cast<const char*>(data), size)));
}

}  // namespace

String Converter::DecodeFromBase64(const String& context) {
    if (context.IsNull()) throw Platform::ArgumentNullException("s");
    const std::vector<uint8_t> bytes = Platform::Base64::Decode(context.View());
    return FromUtf8(bytes.data(), bytes.size());
}

String Converter::EncodeToBase64(const String& context) {
    if (context.IsNull()) throw Platform::ArgumentNullException("s");
    return String(Platform::Base64::Encode(context.ToUtf8()));
}

String Converter::FormatBytes(double bytes, int32_t decimalPlaces) {
    static constexpr const char16_t* units[] = {u"Byte", u"KB", u"MB", u"GB", u"TB", u"PB", u"EB"};
    if (decimalPlaces < 0)
        throw Platform::ArgumentOutOfRangeException("count", String("Count cannot be less than zero."));
    int i = 0;
    while (i < 6 && bytes >= 1024) {
        bytes *= 0.0009765625;
        ++i;
    }
    const double rounded = Platform::NumberFormat::RoundDecimals(bytes, decimalPlaces);
    std::u16string out;
    Platform::NumberFormat::AppendFixed(out, rounded, decimalPlaces, Platform::Culture::Current());
    out.append(units[i]);
    return String(std::move(out));
}

String Converter::Convert2String(const std::vector<uint8_t>& bytes) { return FromUtf8(bytes.data(), bytes.size()); }

String Converter::Convert2String(const std::vector<uint8_t>* bytes) {
    if (!bytes) throw Platform::ArgumentNullException("bytes");
    return Convert2String(*bytes);
}

}  // namespace Orvane::Utility
