#pragma once
// ToText(x): the platform's text form of anything. Booleans are "True"/"False",
// floating point is the shortest text that reads back to the same value,
// errors are "Kind: message", objects use ToString(), absent values give "".
#include <concepts>
#include <cstdint>
#include <exception>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>

#include "platform/core/Errors.h"
#include "platform/core/Object.h"
#include "platform/core/String.h"
#include "platform/core/Value.h"

namespace Platform {

String FloatText(float v);
String DoubleText(double v);

inline String ToText(const String& s) { return s.IsNull() ? String::Empty() : s; }
inline String ToText(const char* s) { return s ? String(s) : String::Empty(); }
inline String ToText(std::string_view s) { return String(s); }
inline String ToText(const std::string& s) { return String(s); }
inline String ToText(std::u16string_view s) { return String(s); }
inline String ToText(std::nullptr_t) { return String::Empty(); }
inline String ToText(bool b) { return String(b ? "True" : "False"); }
inline String ToText(char16_t c) { return String(std::u16string(1, c)); }
inline String ToText(float v) { return FloatText(v); }
inline String ToText(double v) { return DoubleText(v); }
inline String ToText(const Value& v) { return v.ToString(); }
inline String ToText(const Object& o) { return o.ToString(); }
String ToText(const std::exception& e);

template <std::integral I>
    requires(!std::is_same_v<I, bool> && !std::is_same_v<I, char16_t> && !std::is_same_v<I, char>)
String ToText(I v) { return String(fmt::format("{}", v)); }

template <class E>
    requires std::is_enum_v<E> String ToText(E e) { return Value(e).ToString(); }

template <class T>
    requires std::is_base_of_v<Object, T> String ToText(const std::shared_ptr<T>& p) {
        return p ? p->ToString() : String::Empty();
    }

template <class T>
    requires std::is_base_of_v<Object, T> String ToText(const T* p) { return p ? p->ToString() : String::Empty(); }

// Any other type with its own ToString().
template <class T>
    requires(!std::is_base_of_v<Object, T> && requires(const T& t) {
        { t.ToString() } -> std::convertible_to<String>;
    })
String ToText(const T& t) { return t.ToString(); }

template <class T>
String ToText(const std::optional<T>& o) {
    return o ? ToText(*o) : String::Empty();
}

}  // namespace Platform
