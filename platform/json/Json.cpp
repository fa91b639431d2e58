/*
 * Writes numbers and texts as compact JSON, and fills records from JSON text as a streaming parser
 * reads it, with no document tree in between. ParseInto first patches unpaired surrogate escapes
 * in a copy, then lets the library drive RecordSax: a key picks a field, and the next value is set
 * on it or opens a nested record. A callback that returns false stops the parse, and the handler's
 * public members then tell ParseInto what to throw. Positions are byte offsets into the caller's
 * text, so the patching must keep its length.
 */
#include "platform/json/Json.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <type_traits>
#include <vector>

#include <nlohmann/json.hpp>
#include <unicode/utf16.h>

#include "platform/core/Utf.h"

namespace Platform::Json {

// The base is initialised before the members, so the message gets its copy of `reason` before the
// last line moves from it.
ParseError::ParseError(size_t position, std::string reason)
    : Exception(String("JSON parse error at position ") + String(std::to_string(position)) + String(": ") +
                String(reason)),
      position_(position),
      reason_(std::move(reason)) {}

namespace {

// The shortest text that reads back as the same number; NaN and infinities,
// which JSON has not, as 0.
template <class T>
void AppendNumber(std::string& out, T v) {
    if constexpr (std::is_floating_point_v<T>) {
        if (!std::isfinite(v)) {
            out += '0';
            return;
        }
    }
    // Room for the longest result: 20 characters for the smallest int64_t, 24 for a double such as
    // -1.7976931348623157e+308. The conversion cannot run out of space, so its error code is not
    // looked at.
    char buf[32];
    auto r = std::to_chars(buf, buf + sizeof buf, v);
    out.append(buf, r.ptr);
}

}  // namespace

void JsonWriter::Int(int64_t v) {
    Separate();
    AppendNumber(out_, v);
}

void JsonWriter::Double(double v) {
    Separate();
    AppendNumber(out_, v);
}

// Kept apart from Double because the shortest text depends on the type: 0.1f gives 0.1 here, but
// widened to double it would give 0.10000000149011612.
void JsonWriter::Float(float v) {
    Separate();
    AppendNumber(out_, v);
}

namespace {

void AppendEscapedAscii(std::string& out, char32_t c) {
    switch (c) {
        case '"': out += "\\\""; return;
        case '\\': out += "\\\\"; return;
        case '\b': out += "\\b"; return;
        case '\f': out += "\\f"; return;
        case '\n': out += "\\n"; return;
        case '\r': out += "\\r"; return;
        case '\t': out += "\\t"; return;
        default: break;
    }
    if (c < 0x20) {
        static const char hex[] = "0123456789abcdef";
        out += "\\u00";
        out += hex[(c >> 4) & 0xF];
        out += hex[c & 0xF];
        return;
    }
    out += static_cast<char>(c);
}

}  // namespace

void JsonWriter::Text(const String& s) {
    Separate();
    out_ += '"';
    const std::u16string_view v = s.View();
    for (size_t i = 0; i < v.size();) {
        if (v[i] < 0x80) {
            AppendEscapedAscii(out_, v[i++]);
            continue;
        }
        // A run of other characters goes to UTF-8 whole, so that a pair stays a pair.
        const size_t start = i;
        while (i < v.size() && v[i] >= 0x80) ++i;
        Utf::AppendUtf8(v.substr(start, i - start), out_);  // a lone surrogate becomes U+FFFD
    }
    out_ += '"';
}

void JsonWriter::Text(std::string_view utf8) {
    Separate();
    out_ += '"';
    for (char ch : utf8) {
        // Where char is signed, a byte such as 0xC3 is negative and would pass for ASCII without
        // this cast.
        auto c = static_cast<unsigned char>(ch);
        if (c < 0x80) AppendEscapedAscii(out_, c);
        else out_ += ch;
    }
    out_ += '"';
}

namespace detail {

bool FitsInt32(const Scalar& v, int32_t& out) {
    // The parser reports negative integers as Int and the others as Uint, so both kinds are
    // tested. A Float is refused even when whole, such as 1.0.
    if (v.kind == Scalar::Kind::Int && v.i >= std::numeric_limits<int32_t>::min() &&
        v.i <= std::numeric_limits<int32_t>::max()) {
        out = static_cast<int32_t>(v.i);
        return true;
    }
    if (v.kind == Scalar::Kind::Uint && v.u <= static_cast<uint64_t>(std::numeric_limits<int32_t>::max())) {
        out = static_cast<int32_t>(v.u);
        return true;
    }
    return false;
}

bool FitsInt64(const Scalar& v, int64_t& out) {
    if (v.kind == Scalar::Kind::Int) {
        out = v.i;
        return true;
    }
    // 9223372036854775807 still fits; 9223372036854775808 would turn negative in the cast and is
    // refused.
    if (v.kind == Scalar::Kind::Uint && v.u <= static_cast<uint64_t>(std::numeric_limits<int64_t>::max())) {
        out = static_cast<int64_t>(v.u);
        return true;
    }
    return false;
}

bool FitsDouble(const Scalar& v, double& out) {
    switch (v.kind) {
        case Scalar::Kind::Int: out = static_cast<double>(v.i); return true;
        case Scalar::Kind::Uint: out = static_cast<double>(v.u); return true;
        case Scalar::Kind::Float: out = v.d; return std::isfinite(v.d);
        default: return false;
    }
}

namespace {

int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// The \uXXXX escape at s[i] (s[i] == '\\', s[i+1] == 'u'), or -1.
int EscapeAt(const std::string& s, size_t i) {
    // The length test comes first, so an index past the end is allowed: the caller also asks about
    // the place after an escape, where the text may be over.
    if (i + 6 > s.size() || s[i] != '\\' || s[i + 1] != 'u') return -1;
    int v = 0;
    for (size_t k = i + 2; k < i + 6; ++k) {
        int h = HexValue(s[k]);
        if (h < 0) return -1;
        v = v * 16 + h;
    }
    return v;
}

// The parser refuses escapes of unpaired surrogates; they stand for U+FFFD.
// Each such six-character escape is replaced in place by "\uFFFD".
void ReplaceLoneSurrogateEscapes(std::string& s) {
    bool inString = false;
    for (size_t i = 0; i < s.size(); ++i) {
        char c = s[i];
        if (!inString) {
            if (c == '"') inString = true;
            continue;
        }
        if (c == '"') {
            inString = false;
        } else if (c == '\\') {
            int v = EscapeAt(s, i);
            if (v < 0) {
                ++i;  // the escaped character, whatever it is
                continue;
            }
            if (U16_IS_LEAD(v)) {
                // EscapeAt's -1 is not a trail surrogate, so a lead before anything but a trail
                // escape falls through to the replacement.
                if (U16_IS_TRAIL(EscapeAt(s, i + 6))) {
                    i += 11;
                    continue;
                }
                s.replace(i, 6, "\\uFFFD");
            } else if (U16_IS_TRAIL(v)) {
                s.replace(i, 6, "\\uFFFD");
            }
            i += 5;
        }
    }
}

// The library's syntax messages read "[json.exception.parse_error.101] parse
// error at line L, column C: syntax error while parsing CONTEXT - DETAIL;
// last read: 'TEXT'; expected TOKEN". CONTEXT, DETAIL and TOKEN are the
// library's own words; TEXT is input, and so is the number that other messages
// quote. The reason keeps the library's words and drops everything else.
constexpr int kSyntaxError = 101;
constexpr int kNumberOverflow = 406;

std::string SyntaxReason(const std::string& m) {
    const size_t start = m.find("syntax error");
    if (start == std::string::npos) return "invalid JSON";
    const size_t quoted = m.find("; last read: '", start);
    // The first marker stands before the quoted input, so input that repeats the marker is cut off
    // with the rest.
    std::string reason = m.substr(start, quoted == std::string::npos ? std::string::npos : quoted - start);
    // The one detail that names a character of the input.
    if (const size_t c = reason.find("control character"); c != std::string::npos)
        reason.replace(c, std::string::npos, "control character must be escaped");
    if (quoted == std::string::npos) return reason;
    // What the parser expected follows the quoted text, which may hold the same
    // words: only a whole token name of the library's counts.
    static const char* const kTokens[] = {"end of input", "string literal",        "':'", "','", "']'",
                                          "'}'",          "'[', '{', or a literal"};
    for (const char* token : kTokens)
        if (m.ends_with(std::string("'; expected ") + token)) return reason + "; expected " + token;
    return reason;
}

std::string ReasonOf(const nlohmann::json::exception& ex) {
    if (ex.id == kNumberOverflow) return "a number is out of range";
    if (ex.id == kSyntaxError) return SyntaxReason(ex.what());
    return "invalid JSON";
}

// Turns parser events into field assignments. stack_ has a frame for each open object or array; a
// frame without a record marks content to pass over, with all that is nested in it. Frames do not
// own their records: a nested one belongs to the field that nest put it in.
class RecordSax {
public:
    RecordSax(void* record, const RecordOps& ops) : root_{record, &ops} {}

    bool null() { return Value(Scalar{}); }
    bool boolean(bool b) {
        Scalar s;
        s.kind = Scalar::Kind::Bool;
        s.b = b;
        return Value(s);
    }
    bool number_integer(int64_t i) {
        Scalar s;
        s.kind = Scalar::Kind::Int;
        s.i = i;
        return Value(s);
    }
    bool number_unsigned(uint64_t u) {
        Scalar s;
        s.kind = Scalar::Kind::Uint;
        s.u = u;
        return Value(s);
    }
    bool number_float(double d, const std::string&) {
        Scalar s;
        s.kind = Scalar::Kind::Float;
        s.d = d;
        return Value(s);
    }
    bool string(std::string& text) {
        Scalar s;
        s.kind = Scalar::Kind::Text;
        // The scalar only views this text, so a setter must be done with it before the call
        // returns.
        s.text = std::move(text);  // the lexer's buffer: it starts afresh for the next token
        return Value(s);
    }
    bool binary(nlohmann::json::binary_t&) { return Value(Scalar{}); }

    bool start_object(size_t) {
        if (!Open()) return false;
        if (stack_.empty() && !started_) {
            started_ = true;
            stack_.push_back(root_);
            return true;
        }
        Frame child;
        // An unknown key, an array element or a field that is not a record leaves the child frame
        // empty, so its content is skipped. A repeated key puts a new record in place of the
        // earlier one.
        if (pending_ && pending_->nest && !stack_.back().Skip()) {
            const RecordOps* ops = nullptr;
            child.record = pending_->nest(stack_.back().record, &ops);
            child.ops = ops;
        }
        pending_ = nullptr;
        stack_.push_back(child);
        return true;
    }
    bool key(std::string& k) {
        pending_ = stack_.back().Skip() ? nullptr : stack_.back().ops->Find(k);
        return true;
    }
    bool end_object() { return Close(); }
    bool start_array(size_t) {
        if (!Open()) return false;
        if (stack_.empty()) return NotAnObject();
        pending_ = nullptr;
        stack_.push_back(Frame{});
        return true;
    }
    bool end_array() { return Close(); }
    bool parse_error(size_t position, const std::string&, const nlohmann::json::exception& ex) {
        // A failure the handler has already recorded is kept. The library counts characters read,
        // so the last one's offset is one less: in {"a":SECRET} the S is the sixth, at offset 5.
        if (!failed_) Fail(position > 0 ? position - 1 : 0, ReasonOf(ex));
        return false;
    }

    bool failed_ = false;
    size_t position_ = 0;
    std::string reason_;
    int deepestAt_ = 0;  // object/array events seen when the depth limit was passed

private:
    struct Frame {
        void* record = nullptr;
        const RecordOps* ops = nullptr;
        bool Skip() const { return !record; }
    };

    void Fail(size_t pos, std::string reason) {
        failed_ = true;
        position_ = pos;
        reason_ = std::move(reason);
    }
    bool NotAnObject() {
        // The 0 is a placeholder: ParseInto recognises this wording and works out the offset
        // itself, so the two texts must change together.
        Fail(0, "the text is not a JSON object");
        return false;
    }
    bool Open() {
        ++opened_;
        // The root object is level 1, so 128 levels pass and the 129th fails. Events carry no
        // position, hence the count of openings kept for OffsetOfOpening.
        if (++depth_ > kMaxDepth) {
            deepestAt_ = opened_;
            Fail(0, "nesting deeper than " + std::to_string(kMaxDepth) + " levels");
            return false;
        }
        return true;
    }
    bool Close() {
        --depth_;
        stack_.pop_back();
        pending_ = nullptr;
        return true;
    }
    bool Value(const Scalar& v) {
        if (stack_.empty()) return NotAnObject();
        if (pending_ && pending_->set && !stack_.back().Skip()) pending_->set(stack_.back().record, v);
        pending_ = nullptr;
        return true;
    }

    Frame root_;
    std::vector<Frame> stack_;
    // The field named by the last key, waiting for its value. It is cleared after one use, so that
    // array elements cannot land in it.
    const FieldOps* pending_ = nullptr;
    int depth_ = 0;
    int opened_ = 0;
    bool started_ = false;
};

// The byte offset of the n-th '{' or '[' outside strings (1-based).
size_t OffsetOfOpening(std::string_view s, int n) {
    // Must count the same openings as RecordSax::Open. In {"a":[[1]]} the second is at offset 5.
    bool inString = false;
    for (size_t i = 0; i < s.size(); ++i) {
        char c = s[i];
        if (inString) {
            if (c == '\\') ++i;
            else if (c == '"') inString = false;
        } else if (c == '"') {
            inString = true;
        } else if ((c == '{' || c == '[') && --n == 0) {
            return i;
        }
    }
    return s.size();
}

size_t FirstNonSpace(std::string_view s) {
    size_t i = 0;
    while (i < s.size() && (s[i] == ' ' || s[i] == '\t' || s[i] == '\n' || s[i] == '\r')) ++i;
    return i;
}

}  // namespace

void ParseInto(std::string_view utf8, void* record, const RecordOps& ops) {
    RecordSax sax(record, ops);
    std::string fixed;
    std::string_view text = utf8;
    if (utf8.find("\\u") != std::string_view::npos) {
        fixed.assign(utf8);
        ReplaceLoneSurrogateEscapes(fixed);
        text = fixed;
    }
    // The last argument makes the parser strict: text after the object, as in {} {}, is an error.
    bool ok = nlohmann::json::sax_parse(text.begin(), text.end(), &sax, nlohmann::json::input_format_t::json, true);
    if (ok && !sax.failed_) return;
    // Depth and root failures are located from the text, so they are sorted out before the
    // parser's own position is used. Fields set before a failure stay set in the record.
    if (sax.deepestAt_ > 0) throw ParseError(OffsetOfOpening(text, sax.deepestAt_), sax.reason_);
    if (sax.reason_ == "the text is not a JSON object") throw ParseError(FirstNonSpace(text), sax.reason_);
    throw ParseError(sax.position_, sax.failed_ ? sax.reason_ : std::string("invalid JSON"));
}

}  // namespace detail
}  // namespace Platform::Json
