#pragma once
// The current culture: number symbols and the rules of culture-sensitive text
// comparison and search. The invariant culture ("" name, "." decimal separator,
// "-" sign, root collation) is the default. Collation and search go through ICU;
// ordinal comparison never comes here.
#include <cstdint>
#include <memory>
#include <string_view>

#include "platform/core/String.h"

struct UCollator;

namespace Platform {

// Where a culture-sensitive search found its match; Index is -1 when none.
struct TextMatch {
    int32_t Index = -1;
    int32_t Length = 0;
    explicit operator bool() const noexcept { return Index >= 0; }
};

class Culture {
public:
    // Cultures live for the whole process; the same name gives the same object.
    static const Culture& Invariant();
    // A culture by its name ("de-DE", "zh-CN"); "" is the invariant culture.
    // An unknown name raises ArgumentException.
    static const Culture& Get(std::string_view name);

    // The calling thread's culture: its own when set, else the process default.
    static const Culture& Current();
    static void SetCurrent(const Culture& culture);  // calling thread only
    static void ResetCurrent();                      // back to the process default
    static void SetDefault(const Culture& culture);  // threads without their own

    const String& Name() const noexcept { return name_; }
    const String& DecimalSeparator() const noexcept { return decimal_; }
    const String& GroupSeparator() const noexcept { return group_; }
    const String& NegativeSign() const noexcept { return minus_; }
    bool IsInvariant() const noexcept { return name_.IsEmpty(); }

    // Collation order: negative, zero or positive.
    int Compare(std::u16string_view a, std::u16string_view b, bool ignoreCase = false) const;

    // First match of value in source at or after start, by the collation rules.
    // An empty value matches at start.
    TextMatch IndexOf(std::u16string_view source, std::u16string_view value, int32_t start = 0,
                      bool ignoreCase = false) const;
    // Last match of value in source; an empty value matches at the end of source.
    TextMatch LastIndexOf(std::u16string_view source, std::u16string_view value, bool ignoreCase = false) const;

    Culture(const Culture&) = delete;
    Culture& operator=(const Culture&) = delete;
    ~Culture();

private:
    explicit Culture(const std::string& icuLocale, String name);
    UCollator* Collator(bool ignoreCase) const { return ignoreCase ? caseless_ : exact_; }
    TextMatch Search(std::u16string_view source, std::u16string_view value, int32_t start, bool ignoreCase,
                     bool last) const;

    String name_, decimal_, group_, minus_;
    UCollator* exact_ = nullptr;     // tertiary strength: case and accents count
    UCollator* caseless_ = nullptr;  // secondary strength: case ignored, accents count
};

}  // namespace Platform
