#pragma once
// The platform's text type: an immutable, nullable sequence of UTF-16 code units.
// Copies share one buffer. Lengths and indices count UTF-16 units; a null String
// and an empty String are different values; a lone surrogate can be held.
#include <compare>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <fmt/format.h>

namespace Platform {

class String {
public:
    String() noexcept = default;        // null
    String(std::nullptr_t) noexcept {}  // null
    String(const char* utf8);           // a null pointer gives null
    String(std::string_view utf8);
    String(const std::string& utf8) : String(std::string_view(utf8)) {}
    String(std::u16string units);
    String(std::u16string_view units);
    String(const char16_t* units);  // a null pointer gives null

    static const String& Empty();

    bool IsNull() const noexcept { return !data_; }
    bool IsEmpty() const noexcept { return data_ && data_->empty(); }
    static bool IsNullOrEmpty(const String& s) noexcept { return !s.data_ || s.data_->empty(); }
    static bool IsNullOrWhiteSpace(const String& s) noexcept;

    // Throws NullReferenceException on a null String.
    int32_t Length() const;
    // Throws IndexOutOfRangeException outside [0, Length).
    char16_t operator[](int32_t index) const;

    // The units; a null String gives an empty view.
    std::u16string_view View() const noexcept { return data_ ? std::u16string_view(*data_) : std::u16string_view(); }
    // UTF-8 text; invalid UTF-16 becomes U+FFFD; null gives "".
    std::string ToUtf8() const;

    // Ordinal operations; each throws NullReferenceException on a null receiver.
    String Substring(int32_t start) const;
    String Substring(int32_t start, int32_t length) const;
    int32_t IndexOf(const String& value, int32_t start = 0) const;
    int32_t IndexOf(char16_t ch, int32_t start = 0) const;
    int32_t LastIndexOf(const String& value) const;
    bool Contains(const String& value) const;
    bool StartsWith(const String& value) const;
    bool EndsWith(const String& value) const;
    String Replace(const String& oldValue, const String& newValue) const;
    String Trim() const;
    String ToLowerInvariant() const;
    String ToUpperInvariant() const;
    // Splits at every occurrence of separator, keeping empty parts.
    std::vector<String> Split(const String& separator) const;

    static String Concat(const String& a, const String& b);
    static String Join(const String& separator, const std::vector<String>& parts);

    friend String operator+(const String& a, const String& b) { return Concat(a, b); }

    // Ordinal comparison; null sorts before every non-null String and equals only null.
    friend bool operator==(const String& a, const String& b) noexcept;
    friend std::strong_ordering operator<=>(const String& a, const String& b) noexcept;

    size_t Hash() const noexcept;

private:
    explicit String(std::shared_ptr<const std::u16string> d) noexcept : data_(std::move(d)) {}
    void RequireNotNull() const;

    std::shared_ptr<const std::u16string> data_;
};

// Transcoding helpers: invalid sequences become U+FFFD.
std::u16string Utf8ToUtf16(std::string_view utf8);
std::string Utf16ToUtf8(std::u16string_view units);

bool IsWhiteSpace(char16_t c) noexcept;

}  // namespace Platform

template <>
struct std::hash<Platform::String> {
    size_t operator()(const Platform::String& s) const noexcept { return s.Hash(); }
};

template <>
struct fmt::formatter<Platform::String> : fmt::formatter<std::string_view> {
    template <class Ctx>
    auto format(const Platform::String& s, Ctx& ctx) const {
        std::string u = s.ToUtf8();
        return fmt::formatter<std::string_view>::format(std::string_view(u), ctx);
    }
};
