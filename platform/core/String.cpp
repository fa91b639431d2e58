#include "platform/core/String.h"

#include <unicode/uchar.h>
#include <unicode/utf16.h>
#include <unicode/utypes.h>

#include <algorithm>

#include "platform/core/Errors.h"
#include "platform/core/Utf.h"

namespace Platform {

std::u16string Utf8ToUtf16(std::string_view utf8) { return Utf::FromUtf8(utf8); }

std::string Utf16ToUtf8(std::u16string_view units) {
    std::string out;
    Utf::AppendUtf8(units, out);
    return out;
}

bool IsWhiteSpace(char16_t c) noexcept {
    switch (c) {
        case u' ':
        case u'\t':
        case u'\n':
        case u'\v':
        case u'\f':
        case u'\r':
        case 0x85:
        case 0xA0:
        case 0x1680:
        case 0x2028:
        case 0x2029:
        case 0x202F:
        case 0x205F:
        case 0x3000: return true;
        default: return c >= 0x2000 && c <= 0x200A;
    }
}

namespace {
std::shared_ptr<const std::u16string> Make(std::u16string s) {
    return std::make_shared<const std::u16string>(std::move(s));
}
}  // namespace

String::String(const char* utf8) {
    if (utf8) data_ = Make(Utf8ToUtf16(utf8));
}
String::String(std::string_view utf8) : data_(Make(Utf8ToUtf16(utf8))) {}
String::String(std::u16string units) : data_(Make(std::move(units))) {}
String::String(std::u16string_view units) : data_(Make(std::u16string(units))) {}
String::String(const char16_t* units) {
    if (units) data_ = Make(std::u16string(units));
}

const String& String::Empty() {
    static const String empty{std::u16string()};
    return empty;
}

bool String::IsNullOrWhiteSpace(const String& s) noexcept {
    if (!s.data_) return true;
    return std::all_of(s.data_->begin(), s.data_->end(), [](char16_t c) { return IsWhiteSpace(c); });
}

void String::RequireNotNull() const {
    if (!data_) throw NullReferenceException();
}

int32_t String::Length() const {
    RequireNotNull();
    return static_cast<int32_t>(data_->size());
}

char16_t String::operator[](int32_t index) const {
    RequireNotNull();
    if (index < 0 || static_cast<size_t>(index) >= data_->size()) throw IndexOutOfRangeException();
    return (*data_)[static_cast<size_t>(index)];
}

std::string String::ToUtf8() const { return data_ ? Utf16ToUtf8(*data_) : std::string(); }

String String::Substring(int32_t start) const {
    RequireNotNull();
    return Substring(start, Length() - start);
}

String String::Substring(int32_t start, int32_t length) const {
    RequireNotNull();
    const int32_t n = Length();
    if (start < 0 || start > n) throw ArgumentOutOfRangeException("startIndex");
    if (length < 0 || length > n - start) throw ArgumentOutOfRangeException("length");
    if (start == 0 && length == n) return *this;
    return String(data_->substr(static_cast<size_t>(start), static_cast<size_t>(length)));
}

int32_t String::IndexOf(const String& value, int32_t start) const {
    RequireNotNull();
    if (value.IsNull()) throw ArgumentNullException("value");
    if (start < 0 || start > Length()) throw ArgumentOutOfRangeException("startIndex");
    const size_t at = data_->find(*value.data_, static_cast<size_t>(start));
    return at == std::u16string::npos ? -1 : static_cast<int32_t>(at);
}

int32_t String::IndexOf(char16_t ch, int32_t start) const {
    RequireNotNull();
    if (start < 0 || start > Length()) throw ArgumentOutOfRangeException("startIndex");
    const size_t at = data_->find(ch, static_cast<size_t>(start));
    return at == std::u16string::npos ? -1 : static_cast<int32_t>(at);
}

int32_t String::LastIndexOf(const String& value) const {
    RequireNotNull();
    if (value.IsNull()) throw ArgumentNullException("value");
    const size_t at = data_->rfind(*value.data_);
    return at == std::u16string::npos ? -1 : static_cast<int32_t>(at);
}

bool String::Contains(const String& value) const { return IndexOf(value) >= 0; }

bool String::StartsWith(const String& value) const {
    RequireNotNull();
    if (value.IsNull()) throw ArgumentNullException("value");
    return View().starts_with(value.View());
}

bool String::EndsWith(const String& value) const {
    RequireNotNull();
    if (value.IsNull()) throw ArgumentNullException("value");
    return View().ends_with(value.View());
}

String String::Replace(const String& oldValue, const String& newValue) const {
    RequireNotNull();
    if (oldValue.IsNull()) throw ArgumentNullException("oldValue");
    if (oldValue.IsEmpty()) throw ArgumentException("String cannot be of zero length.", "oldValue");
    const std::u16string_view from = oldValue.View(), to = newValue.View();
    std::u16string out;
    size_t pos = 0;
    for (size_t at; (at = data_->find(from, pos)) != std::u16string::npos; pos = at + from.size()) {
        out.append(*data_, pos, at - pos);
        out.append(to);
    }
    if (pos == 0) return *this;
    out.append(*data_, pos, std::u16string::npos);
    return String(std::move(out));
}

String String::Trim() const {
    RequireNotNull();
    size_t b = 0, e = data_->size();
    while (b < e && IsWhiteSpace((*data_)[b])) ++b;
    while (e > b && IsWhiteSpace((*data_)[e - 1])) --e;
    if (b == 0 && e == data_->size()) return *this;
    return String(data_->substr(b, e - b));
}

namespace {
// The platform's invariant casing maps each character on its own (simple case
// mapping), so the length never changes: "\u00DF" stays one unit rather than
// becoming "SS". Surrogate pairs are mapped as one code point; a lone surrogate stays.
template <class Map>
std::u16string MapSimpleCase(std::u16string_view in, Map map) {
    std::u16string out(in);
    for (size_t i = 0; i < out.size();) {
        UChar32 c;
        size_t at = i;
        U16_NEXT(out.data(), i, out.size(), c);
        const UChar32 m = map(c);
        if (m == c || U16_LENGTH(m) != U16_LENGTH(c)) continue;
        size_t w = at;
        U16_APPEND_UNSAFE(out.data(), w, m);
    }
    return out;
}
}  // namespace

String String::ToLowerInvariant() const {
    RequireNotNull();
    if (data_->empty()) return *this;
    return String(MapSimpleCase(*data_, [](UChar32 c) { return u_tolower(c); }));
}

String String::ToUpperInvariant() const {
    RequireNotNull();
    if (data_->empty()) return *this;
    return String(MapSimpleCase(*data_, [](UChar32 c) { return u_toupper(c); }));
}

std::vector<String> String::Split(const String& separator) const {
    RequireNotNull();
    std::vector<String> parts;
    const std::u16string_view sep = separator.View();
    if (sep.empty()) {
        parts.push_back(*this);
        return parts;
    }
    size_t pos = 0;
    for (size_t at; (at = data_->find(sep, pos)) != std::u16string::npos; pos = at + sep.size())
        parts.emplace_back(std::u16string_view(*data_).substr(pos, at - pos));
    parts.emplace_back(std::u16string_view(*data_).substr(pos));
    return parts;
}

String String::Concat(const String& a, const String& b) {
    if (IsNullOrEmpty(a)) return b.IsNull() ? Empty() : b;
    if (IsNullOrEmpty(b)) return a;
    std::u16string out;
    out.reserve(a.data_->size() + b.data_->size());
    out.append(*a.data_).append(*b.data_);
    return String(std::move(out));
}

String String::Join(const String& separator, const std::vector<String>& parts) {
    std::u16string out;
    for (size_t i = 0; i < parts.size(); ++i) {
        if (i) out.append(separator.View());
        out.append(parts[i].View());
    }
    return String(std::move(out));
}

bool operator==(const String& a, const String& b) noexcept {
    if (a.data_ == b.data_) return true;
    if (!a.data_ || !b.data_) return false;
    return *a.data_ == *b.data_;
}

std::strong_ordering operator<=>(const String& a, const String& b) noexcept {
    if (!a.data_ || !b.data_) return !!a.data_ <=> !!b.data_;
    return a.View().compare(b.View()) <=> 0;
}

size_t String::Hash() const noexcept { return data_ ? std::hash<std::u16string_view>()(*data_) : 0x9e3779b9u; }

}  // namespace Platform
