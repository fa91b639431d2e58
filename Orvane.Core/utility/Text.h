#pragma once
// Utility::Text: joining values through a reusable per-thread builder, splitting,
// counting, validity checks with fixed failure texts, and multi-word replace.
// Everything counts UTF-16 units. The fixed failure texts travel as the
// parameter name of ArgumentNullException.
#include <concepts>
#include <cstdint>
#include <ranges>
#include <string>
#include <vector>

#include "platform/core/String.h"
#include "platform/core/ToText.h"
#include "platform/core/Value.h"

namespace Orvane::Utility {

namespace detail {

// The builder of one Append or Combine call. The outermost call on a thread
// reuses the thread's builder (1024 units at first, never shrunk); a call made
// while another is in progress, e.g. from a value's text conversion, gets its
// own, so it cannot wipe the outer call's text.
class TextBuilder {
public:
    TextBuilder();
    ~TextBuilder();
    TextBuilder(const TextBuilder&) = delete;
    TextBuilder& operator=(const TextBuilder&) = delete;
    void Add(std::u16string_view text) { buffer_->append(text); }
    Platform::String Result() const { return Platform::String(std::u16string_view(*buffer_)); }
    // The thread's builder, for tests of its reuse.
    static const std::u16string& ThreadBuffer();

private:
    std::u16string* buffer_;
    std::u16string own_;
};

// The text of any value Text joins and the log facade shows: the platform's
// ToText, or a type's own ToText found beside the type.
template <class T>
Platform::String TextOf(const T& value) {
    using Platform::ToText;  // and unqualified, so that a type's own ToText is found next to it
    return ToText(value);
}

}  // namespace detail

class Text {
public:
    // The values' texts joined without separator; a null value adds nothing.
    template <class... Args>
    static Platform::String Append(const Args&... args) {
        detail::TextBuilder b;
        (b.Add(detail::TextOf(args).View()), ...);
        return b.Result();
    }
    // A null argument list raises ArgumentNullException "Append is invalid.".
    static Platform::String Append(std::nullptr_t);
    static Platform::String Append(const std::vector<Platform::Value>& args);
    static Platform::String Append(const std::vector<Platform::Value>* args);

    // The texts joined without separator; a null text adds nothing. A null list
    // raises ArgumentNullException "Combine is invalid.".
    template <class... S>
        requires(std::convertible_to<const S&, Platform::String>&&...)
    static Platform::String Combine(const S&... strings) {
        detail::TextBuilder b;
        (b.Add(Platform::String(strings).View()), ...);
        return b.Result();
    }
    static Platform::String Combine(std::nullptr_t);
    static Platform::String Combine(const std::vector<Platform::String>* strings);
    // A sequence, visited once in its order.
    template <std::ranges::input_range R>
        requires std::convertible_to<std::ranges::range_reference_t<R>, Platform::String>
    static Platform::String Combine(R&& strings) {
        detail::TextBuilder b;
        for (auto&& s : strings) b.Add(Platform::String(s).View());
        return b.Result();
    }

    // Every unit is a Unicode number (Nd, Nl, No); false for null or empty.
    static bool IsNumeric(const Platform::String& str);

    // Ordinal split: at each position the first separator, in array order, that
    // occurs there ends a piece; empty separators are ignored; no separators (an
    // empty array stands for the null array too) split at white space.
    // The piece at subStringIndex (IndexOutOfRangeException outside the pieces).
    static Platform::String StringSplit(const Platform::String& context, const std::vector<Platform::String>& separator,
                                        bool removeEmptyEntries, int32_t subStringIndex);
    // At most count pieces, the last holding the rest; returns that last piece,
    // or an empty text when there is none. A negative count raises
    // ArgumentOutOfRangeException.
    static Platform::String StringSplit(const Platform::String& context, const std::vector<Platform::String>& separator,
                                        int32_t count, bool removeEmptyEntries);
    // Every piece, empty ones kept.
    static std::vector<Platform::String> StringSplit(const Platform::String& context,
                                                     const std::vector<Platform::String>& separator);

    // Occurrences of one unit; a null or empty text raises
    // ArgumentNullException "charCount \n string invaild!".
    static int32_t CharCount(const Platform::String& context, char16_t separator);
    // Non-overlapping occurrences under the current culture's rules; each search
    // goes on after the match it found. An empty word, or one that matches an
    // empty text, raises ArgumentException.
    static int32_t SubstringCount(const Platform::String& context, const Platform::String& word);
    // Non-overlapping exact occurrences; an empty word counts length + 1.
    static int32_t SubstringCountWithRegex(const Platform::String& context, const Platform::String& word);
    // Bytes of the UTF-8 form; an unpaired surrogate counts as 3.
    static int32_t GetUTF8Length(const Platform::String& context);
    // Whether any of the values occurs (ordinal); an empty value does.
    static bool StringContans(const Platform::String& context, const std::vector<Platform::String>& values);
    static bool StringContans(const Platform::String& context, const std::vector<Platform::String>* values);
    static bool IsStringValid(const Platform::String& context);
    // ArgumentNullException named exceptionContext when context is null or empty.
    static void IsStringValid(const Platform::String& context, const Platform::String& exceptionContext);
    // Each word in turn replaced by newContext in the result of the previous step.
    static Platform::String Replace(const Platform::String& context, const std::vector<Platform::String>& oldContext,
                                    const Platform::String& newContext);
    static Platform::String Replace(const Platform::String& context, const std::vector<Platform::String>* oldContext,
                                    const Platform::String& newContext);

    // The platform's split, shared by the three StringSplit forms.
    static std::vector<Platform::String> Split(const Platform::String& context,
                                               const std::vector<Platform::String>& separator, int32_t count,
                                               bool removeEmptyEntries);
};

}  // namespace Orvane::Utility
