#pragma once
// JSON for plain records: a compact writer and a bounded parser that fills
// records field by field. A record lists its fields once (ORVANE_JSON_RECORD,
// in declaration order); the same list drives both directions.
//
// The one rule for callers: parse errors carry a position and a reason only,
// never any of the input, because records may hold tokens and user ids.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>

#include "platform/core/Errors.h"
#include "platform/core/String.h"

namespace Platform::Json {

// Nesting deeper than this is a ParseError, so hostile input cannot exhaust
// the stack of anything that walks it.
inline constexpr int kMaxDepth = 128;
// A null nested record is written as an object of defaults down to this depth.
inline constexpr int kMaxDefaultDepth = 8;

class ParseError : public Platform::Exception {
public:
    ParseError(size_t position, std::string reason);
    const char* TypeName() const noexcept override { return "Platform.Json.ParseError"; }
    size_t Position() const noexcept { return position_; }
    const std::string& Reason() const noexcept { return reason_; }

private:
    size_t position_;
    std::string reason_;
};

// Compact JSON, no whitespace; keys in the order they are written.
class JsonWriter {
public:
    void BeginObject() {
        Separate();
        out_ += '{';
        first_ = true;
    }
    void EndObject() {
        out_ += '}';
        first_ = false;
    }
    void Key(std::string_view name) {
        Separate();
        out_ += '"';
        out_ += name;  // field names are identifiers: nothing to escape
        out_ += "\":";
        first_ = true;
    }
    void Bool(bool b) {
        Separate();
        out_ += b ? "true" : "false";
    }
    void Null() {
        Separate();
        out_ += "null";
    }
    void Int(int64_t v);
    // NaN and infinities are not JSON: they are written as 0.
    void Double(double v);
    void Float(float v);
    // A null text is written as "".
    void Text(const String& s);
    void Text(std::string_view utf8);

    const std::string& Utf8() const noexcept { return out_; }
    std::string Take() { return std::move(out_); }

private:
    void Separate() {
        if (!first_) out_ += ',';
        first_ = false;
    }
    std::string out_;
    bool first_ = true;
};

// Records that are sent by their run-time type derive from JsonRecord; their
// macro overrides WriteJsonFields.
struct JsonRecord {
    virtual ~JsonRecord() = default;
    virtual void WriteJsonFields(JsonWriter&) const {}
};

// One field of a record: its key and member.
template <class C, class M>
struct Field {
    const char* name;
    M C::*member;
};

namespace detail {

// A JSON value as the parser hands it to a field.
struct Scalar {
    enum class Kind { Null, Bool, Int, Uint, Float, Text } kind = Kind::Null;
    bool b = false;
    int64_t i = 0;
    uint64_t u = 0;
    double d = 0;
    std::string_view text;
};

struct RecordOps;

struct FieldOps {
    std::string_view name;
    // Assigns a scalar of a fitting type; anything else leaves the field.
    void (*set)(void* record, const Scalar& v);
    // For a nested record: creates it in the field and returns it with its ops.
    void* (*nest)(void* record, const RecordOps** ops);
};

struct RecordOps {
    const FieldOps* fields;
    size_t count;
    const FieldOps* Find(std::string_view key) const {
        // The last field of a name wins, as the most derived one in a record
        // that repeats a base's name.
        for (size_t i = count; i-- > 0;)
            if (fields[i].name == key) return &fields[i];
        return nullptr;
    }
};

template <class T>
concept Record = requires {
    T::JsonFields();
};

template <class T>
struct IsSharedRecord : std::false_type {};
template <class R>
struct IsSharedRecord<std::shared_ptr<R>> : std::bool_constant<Record<R>> {
    using type = R;
};

bool FitsInt32(const Scalar& v, int32_t& out);
bool FitsInt64(const Scalar& v, int64_t& out);
bool FitsDouble(const Scalar& v, double& out);

template <class T>
const RecordOps& OpsOf();

template <class M>
void SetValue(M& f, const Scalar& v) {
    using K = Scalar::Kind;
    if constexpr (std::is_same_v<M, String>) {
        if (v.kind == K::Text) f = String(v.text);
        else if (v.kind == K::Null) f = String();
    } else if constexpr (std::is_same_v<M, bool>) {
        if (v.kind == K::Bool) f = v.b;
    } else if constexpr (std::is_same_v<M, int32_t>) {
        int32_t x;
        if (FitsInt32(v, x)) f = x;
    } else if constexpr (std::is_same_v<M, int64_t>) {
        int64_t x;
        if (FitsInt64(v, x)) f = x;
    } else if constexpr (std::is_same_v<M, double>) {
        double x;
        if (FitsDouble(v, x)) f = x;
    } else if constexpr (std::is_same_v<M, float>) {
        double x;
        if (FitsDouble(v, x) && x >= -3.4028234663852886e38 && x <= 3.4028234663852886e38) f = static_cast<float>(x);
    } else if constexpr (IsSharedRecord<M>::value) {
        if (v.kind == K::Null) f.reset();
    } else {
        static_assert(sizeof(M) == 0,
                      "a record field must be String, bool, int32_t, int64_t, float, double or a "
                      "shared_ptr to a record");
    }
}

template <class T, class Tuple, size_t... I>
const RecordOps& BuildOps(const Tuple& fields, std::index_sequence<I...>) {
    static const FieldOps ops[sizeof...(I) + 1] = {
        FieldOps{std::get<I>(fields).name,
                 [](void* rec, const Scalar& v) {
                     constexpr auto f = std::get<I>(T::JsonFields());
                     SetValue(static_cast<T*>(rec)->*f.member, v);
                 },
                 [](void* rec, const RecordOps** out) -> void* {
                     constexpr auto f = std::get<I>(T::JsonFields());
                     using M = std::remove_reference_t<decltype(static_cast<T*>(rec)->*f.member)>;
                     if constexpr (IsSharedRecord<M>::value) {
                         using R = typename IsSharedRecord<M>::type;
                         auto child = std::make_shared<R>();
                         R* raw = child.get();
                         static_cast<T*>(rec)->*f.member = std::move(child);
                         *out = &OpsOf<R>();
                         return raw;
                     } else {
                         return nullptr;
                     }
                 }}...,
        FieldOps{}};
    static const RecordOps r{ops, sizeof...(I)};
    return r;
}

template <class T>
const RecordOps& OpsOf() {
    constexpr auto fields = T::JsonFields();
    return BuildOps<T>(fields, std::make_index_sequence<std::tuple_size_v<decltype(fields)>>{});
}

// Parses `utf8` into `record` (whose ops are given); throws ParseError.
void ParseInto(std::string_view utf8, void* record, const RecordOps& ops);

template <class M>
void WriteValue(JsonWriter& w, const M& v, int depth);

template <class T>
void WriteFields(JsonWriter& w, const T& rec, int depth) {
    std::apply([&](const auto&... f) { ((w.Key(f.name), WriteValue(w, rec.*(f.member), depth)), ...); },
               T::JsonFields());
}

template <class T>
void WriteRecord(JsonWriter& w, const T& rec, int depth) {
    w.BeginObject();
    if constexpr (std::is_base_of_v<JsonRecord, T>) rec.WriteJsonFields(w);  // by its run-time type
    else WriteFields(w, rec, depth);
    w.EndObject();
}

template <class M>
void WriteValue(JsonWriter& w, const M& v, int depth) {
    if constexpr (std::is_same_v<M, String>) w.Text(v);
    else if constexpr (std::is_same_v<M, bool>) w.Bool(v);
    else if constexpr (std::is_same_v<M, int32_t> || std::is_same_v<M, int64_t>) w.Int(v);
    else if constexpr (std::is_same_v<M, float>) w.Float(v);
    else if constexpr (std::is_same_v<M, double>) w.Double(v);
    else if constexpr (IsSharedRecord<M>::value) {
        using R = typename IsSharedRecord<M>::type;
        if (v) {
            WriteRecord(w, *v, depth + 1);
        } else if (depth < kMaxDefaultDepth) {
            // Every key keeps one JSON type: a missing record is its defaults.
            WriteRecord(w, R{}, depth + 1);
        } else {
            w.BeginObject();
            w.EndObject();
        }
    } else {
        static_assert(sizeof(M) == 0, "unsupported record field type");
    }
}

}  // namespace detail

// The record's JSON; a null record gives "".
template <class T>
std::string RecordToJsonUtf8(const T* record) {
    if (!record) return {};
    JsonWriter w;
    detail::WriteRecord(w, *record, 0);
    return w.Take();
}
template <class T>
String RecordToJson(const T* record) {
    if (!record) return String("");
    return String(RecordToJsonUtf8(record));
}

// A new record from its JSON text. The empty text gives no record (nullptr);
// anything else must be one JSON object, else ParseError. Keys present fill
// their fields; missing keys, unknown keys and values of the wrong type or
// range leave the defaults.
template <class T>
std::shared_ptr<T> ParseRecordUtf8(std::string_view utf8) {
    if (utf8.empty()) return nullptr;
    auto rec = std::make_shared<T>();
    detail::ParseInto(utf8, rec.get(), detail::OpsOf<T>());
    return rec;
}
template <class T>
std::shared_ptr<T> ParseRecord(const String& text) {
    if (String::IsNullOrEmpty(text)) return nullptr;
    return ParseRecordUtf8<T>(text.ToUtf8());
}

}  // namespace Platform::Json

// ---- the field-list macros ----

#define ORVANE_JSON_PARENS ()
#define ORVANE_JSON_EXPAND(...) ORVANE_JSON_EXPAND3(ORVANE_JSON_EXPAND3(ORVANE_JSON_EXPAND3(__VA_ARGS__)))
#define ORVANE_JSON_EXPAND3(...) ORVANE_JSON_EXPAND2(ORVANE_JSON_EXPAND2(ORVANE_JSON_EXPAND2(__VA_ARGS__)))
#define ORVANE_JSON_EXPAND2(...) ORVANE_JSON_EXPAND1(ORVANE_JSON_EXPAND1(ORVANE_JSON_EXPAND1(__VA_ARGS__)))
#define ORVANE_JSON_EXPAND1(...) __VA_ARGS__
#define ORVANE_JSON_FOR_EACH(T, ...) __VA_OPT__(ORVANE_JSON_EXPAND(ORVANE_JSON_FOR_EACH_HELPER(T, __VA_ARGS__)))
#define ORVANE_JSON_FOR_EACH_HELPER(T, a1, ...)                                \
    std::make_tuple(::Platform::Json::Field<T, decltype(T::a1)>{#a1, &T::a1}), \
        __VA_OPT__(ORVANE_JSON_FOR_EACH_AGAIN ORVANE_JSON_PARENS(T, __VA_ARGS__))
#define ORVANE_JSON_FOR_EACH_AGAIN() ORVANE_JSON_FOR_EACH_HELPER

// Inside a record: ORVANE_JSON_RECORD(Type, field1, field2, ...).
// Its WriteJsonFields overrides JsonRecord's when the record derives from it,
// so such a record is written by its run-time type too.
#define ORVANE_JSON_RECORD(T, ...)                                                                                     \
    static constexpr auto JsonFields() { return std::tuple_cat(ORVANE_JSON_FOR_EACH(T, __VA_ARGS__) std::tuple<>{}); } \
    void WriteJsonFields(::Platform::Json::JsonWriter& w) const { ::Platform::Json::detail::WriteFields(w, *this, 0); }

// Inside a record derived from a JSON record base (itself a JsonRecord): the
// base's fields first, then its own; written by the run-time type.
#define ORVANE_JSON_RECORD_DERIVED(T, Base, ...)                                                        \
    static constexpr auto JsonFields() {                                                                \
        return std::tuple_cat(Base::JsonFields(), ORVANE_JSON_FOR_EACH(T, __VA_ARGS__) std::tuple<>{}); \
    }                                                                                                   \
    void WriteJsonFields(::Platform::Json::JsonWriter& w) const override {                              \
        ::Platform::Json::detail::WriteFields(w, *this, 0);                                             \
    }
