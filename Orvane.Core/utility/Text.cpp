#include "Orvane.Core/utility/Text.h"

#include <unicode/uchar.h>

#include "platform/core/Culture.h"
#include "platform/core/Errors.h"
#include "platform/core/Utf.h"

namespace Orvane::Utility {

using Platform::String;

namespace detail {

namespace {
thread_local int builderDepth = 0;

std::u16string& ThreadBuilder() {
    thread_local std::u16string cache = [] {
        std::u16string s;
        s.reserve(1024);
        return s;
    }();
    return cache;
}
}  // namespace

TextBuilder::TextBuilder() {
    if (builderDepth++ == 0) {
        buffer_ = &ThreadBuilder();
        buffer_->clear();
    } else {
        buffer_ = &own_;
    }
}

TextBuilder::~TextBuilder() { --builderDepth; }

const std::u16string& TextBuilder::ThreadBuffer() { return ThreadBuilder(); }

}  // namespace detail

namespace {

struct Cut {
    size_t at, length;
};

// Separator positions of the platform's split, first separator in array order
// winning at each position.
std::vector<Cut> Separators(std::u16string_view s, const std::vector<String>& separator) {
    std::vector<Cut> cuts;
    bool any = false;
    for (const String& sep : separator) any = any || !String::IsNullOrEmpty(sep);
    if (separator.empty()) {
        for (size_t i = 0; i < s.size(); ++i)
            if (Platform::IsWhiteSpace(s[i])) cuts.push_back({i, 1});
        return cuts;
    }
    if (!any) return cuts;
    for (size_t i = 0; i < s.size(); ++i) {
        for (const String& sepText : separator) {
            const std::u16string_view sep = sepText.View();
            if (sep.empty() || sep.size() > s.size() - i || s[i] != sep[0]) continue;
            if (s.compare(i, sep.size(), sep) == 0) {
                cuts.push_back({i, sep.size()});
                i += sep.size() - 1;
                break;
            }
        }
    }
    return cuts;
}

}  // namespace

std::vector<String> Text::Split(const String& context, const std::vector<String>& separator, int32_t count,
                                bool removeEmptyEntries) {
    if (context.IsNull()) throw Platform::NullReferenceException();
    if (count < 0) throw Platform::ArgumentOutOfRangeException("count", String("Count cannot be less than zero."));
    const std::u16string_view s = context.View();
    if (count <= 1 || s.empty()) {
        if (count == 0 || (removeEmptyEntries && s.empty())) return {};
        return {context};
    }
    const std::vector<Cut> cuts = Separators(s, separator);
    if (cuts.empty()) return {context};

    std::vector<String> pieces;
    size_t pos = 0;
    if (!removeEmptyEntries) {
        const size_t replaces = std::min(cuts.size(), static_cast<size_t>(count - 1));
        for (size_t i = 0; i < replaces; ++i) {
            pieces.emplace_back(s.substr(pos, cuts[i].at - pos));
            pos = cuts[i].at + cuts[i].length;
        }
        pieces.emplace_back(s.substr(pos));
        return pieces;
    }
    for (size_t i = 0; i < cuts.size(); ++i) {
        if (cuts[i].at > pos) pieces.emplace_back(s.substr(pos, cuts[i].at - pos));
        pos = cuts[i].at + cuts[i].length;
        if (pieces.size() == static_cast<size_t>(count - 1)) {
            // The rest becomes the last piece; empty pieces before it are skipped.
            while (++i < cuts.size() && cuts[i].at == pos) pos = cuts[i].at + cuts[i].length;
            break;
        }
    }
    if (pos < s.size()) pieces.emplace_back(s.substr(pos));
    return pieces;
}

String Text::Append(std::nullptr_t) { throw Platform::ArgumentNullException("Append is invalid."); }

String Text::Append(const std::vector<Platform::Value>& args) {
    detail::TextBuilder b;
    for (const Platform::Value& v : args) b.Add(v.ToString().View());
    return b.Result();
}

String Text::Append(const std::vector<Platform::Value>* args) {
    if (!args) throw Platform::ArgumentNullException("Append is invalid.");
    return Append(*args);
}

String Text::Combine(std::nullptr_t) { throw Platform::ArgumentNullException("Combine is invalid."); }

String Text::Combine(const std::vector<String>* strings) {
    if (!strings) throw Platform::ArgumentNullException("Combine is invalid.");
    return Combine(*strings);
}

bool Text::IsNumeric(const String& str) {
    if (String::IsNullOrEmpty(str)) return false;
    for (char16_t c : str.View()) {
        const int8_t t = u_charType(c);
        if (t != U_DECIMAL_DIGIT_NUMBER && t != U_LETTER_NUMBER && t != U_OTHER_NUMBER) return false;
    }
    return true;
}

String Text::StringSplit(const String& context, const std::vector<String>& separator, bool removeEmptyEntries,
                         int32_t subStringIndex) {
    const std::vector<String> pieces = Split(context, separator, INT32_MAX, removeEmptyEntries);
    if (subStringIndex < 0 || static_cast<size_t>(subStringIndex) >= pieces.size())
        throw Platform::IndexOutOfRangeException();
    return pieces[static_cast<size_t>(subStringIndex)];
}

String Text::StringSplit(const String& context, const std::vector<String>& separator, int32_t count,
                         bool removeEmptyEntries) {
    const std::vector<String> pieces = Split(context, separator, count, removeEmptyEntries);
    return pieces.empty() ? String::Empty() : pieces.back();
}

std::vector<String> Text::StringSplit(const String& context, const std::vector<String>& separator) {
    return Split(context, separator, INT32_MAX, false);
}

int32_t Text::CharCount(const String& context, char16_t separator) {
    if (String::IsNullOrEmpty(context)) throw Platform::ArgumentNullException("charCount \n string invaild!");
    int32_t n = 0;
    for (char16_t c : context.View()) n += c == separator;
    return n;
}

int32_t Text::SubstringCount(const String& context, const String& word) {
    if (context.IsNull()) throw Platform::NullReferenceException();
    if (word.IsNull()) throw Platform::ArgumentNullException("value");
    if (word.IsEmpty()) throw Platform::ArgumentException(String("The word to count cannot be empty."), String("word"));
    const Platform::Culture& culture = Platform::Culture::Current();
    int32_t n = 0;
    for (int32_t i = 0;;) {
        const Platform::TextMatch m = culture.IndexOf(context.View(), word.View(), i);
        if (!m) return n;
        if (m.Length == 0)
            throw Platform::ArgumentException(String("The word to count matches an empty text."), String("word"));
        ++n;
        i = m.Index + m.Length;
    }
}

int32_t Text::SubstringCountWithRegex(const String& context, const String& word) {
    if (word.IsNull()) throw Platform::ArgumentNullException("str");
    if (context.IsNull()) throw Platform::ArgumentNullException("input");
    const std::u16string_view s = context.View(), w = word.View();
    if (w.empty()) return static_cast<int32_t>(s.size()) + 1;
    int32_t n = 0;
    for (size_t at = s.find(w); at != std::u16string_view::npos; at = s.find(w, at + w.size())) ++n;
    return n;
}

int32_t Text::GetUTF8Length(const String& context) {
    if (context.IsNull()) throw Platform::ArgumentNullException("s");
    return static_cast<int32_t>(Platform::Utf::Utf8Length(context.View()));  // an unpaired surrogate as U+FFFD
}

bool Text::StringContans(const String& context, const std::vector<String>& values) {
    for (const String& v : values) {
        if (context.IsNull()) throw Platform::NullReferenceException();
        if (v.IsNull()) throw Platform::ArgumentNullException("value");
        if (context.View().find(v.View()) != std::u16string_view::npos) return true;
    }
    return false;
}

bool Text::StringContans(const String& context, const std::vector<String>* values) {
    if (!values) throw Platform::NullReferenceException();
    return StringContans(context, *values);
}

bool Text::IsStringValid(const String& context) { return !String::IsNullOrEmpty(context); }

void Text::IsStringValid(const String& context, const String& exceptionContext) {
    if (String::IsNullOrEmpty(context)) throw Platform::ArgumentNullException(exceptionContext);
}

String Text::Replace(const String& context, const std::vector<String>& oldContext, const String& newContext) {
    return Replace(context, &oldContext, newContext);
}

String Text::Replace(const String& context, const std::vector<String>* oldContext, const String& newContext) {
    if (String::IsNullOrEmpty(context)) throw Platform::ArgumentNullException("context is invalid.");
    if (!oldContext) throw Platform::ArgumentNullException("oldContext is invalid.");
    if (String::IsNullOrEmpty(newContext)) throw Platform::ArgumentNullException("newContext is invalid.");
    String result = context;
    for (const String& word : *oldContext) result = result.Replace(word, newContext);
    return result;
}

}  // namespace Orvane::Utility
