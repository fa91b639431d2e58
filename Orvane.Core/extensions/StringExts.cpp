#include "Orvane.Core/extensions/StringExts.h"

#include <unicode/uchar.h>
#include <unicode/utf16.h>

#include "Orvane.Core/utility/Converter.h"
#include "platform/core/Culture.h"
#include "platform/core/Errors.h"

namespace Orvane {

using Platform::String;

namespace {

std::u16string UpperUnits(std::u16string_view s) {
    std::u16string out(s);
    for (char16_t& c : out)
        if (!U16_IS_SURROGATE(c)) {
            const UChar32 u = u_toupper(c);
            if (u <= 0xFFFF) c = static_cast<char16_t>(u);
        }
    return out;
}

}  // namespace

bool StringExts::Contains(const String& self, const String& toCheck, StringComparison comp) {
    if (self.IsNull()) throw Platform::NullReferenceException();
    if (toCheck.IsNull()) throw Platform::ArgumentNullException("value");
    const std::u16string_view s = self.View(), v = toCheck.View();
    switch (comp) {
        case StringComparison::CurrentCulture:
        case StringComparison::CurrentCultureIgnoreCase:
            return static_cast<bool>(
                Platform::Culture::Current().IndexOf(s, v, 0, comp == StringComparison::CurrentCultureIgnoreCase));
        case StringComparison::InvariantCulture:
        case StringComparison::InvariantCultureIgnoreCase:
            return static_cast<bool>(
                Platform::Culture::Invariant().IndexOf(s, v, 0, comp == StringComparison::InvariantCultureIgnoreCase));
        case StringComparison::Ordinal: return s.find(v) != std::u16string_view::npos;
        case StringComparison::OrdinalIgnoreCase: return UpperUnits(s).find(UpperUnits(v)) != std::u16string::npos;
    }
    throw Platform::ArgumentException(String("The string comparison type passed in is currently not supported."),
                                      String("comparisonType"));
}

bool StringExts::IsContainChinese(const String& self) {
    if (self.IsNull()) throw Platform::NullReferenceException();
    for (char16_t c : self.View())
        if (static_cast<uint16_t>(c - 0x4E00) <= 0x51BB) return true;
    return false;
}

String StringExts::StringToBase64(const String& self) { return Utility::Converter::EncodeToBase64(self); }

String StringExts::Base64ToString(const String& self) { return Utility::Converter::DecodeFromBase64(self); }

String StringExts::Between(const String& self, const String& start, const String& end, bool inculdeStartAndEnd) {
    if (start.IsNull()) throw Platform::NullReferenceException();
    if (start == end) throw Platform::ArgumentException(String("Start string can't equals a end string."));
    if (self.IsNull()) throw Platform::NullReferenceException();
    if (end.IsNull()) throw Platform::ArgumentNullException("value");
    const Platform::Culture& culture = Platform::Culture::Current();
    const int32_t s = culture.LastIndexOf(self.View(), start.View()).Index;
    const int32_t e = culture.LastIndexOf(self.View(), end.View()).Index;
    const int32_t ls = start.Length(), le = end.Length();
    if (s < 0 || e < 0) throw Platform::ArgumentOutOfRangeException("startIndex");
    return inculdeStartAndEnd ? self.Substring(s, e - s + le) : self.Substring(s + ls, e - s - ls);
}

String StringExts::LastChar(const String& self) {
    if (self.IsNull()) throw Platform::ArgumentNullException("source");
    if (self.IsEmpty()) throw Platform::InvalidOperationException(String("Sequence contains no elements"));
    return String(std::u16string(1, self.View().back()));
}

}  // namespace Orvane
