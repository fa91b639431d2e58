#include "Orvane.Core/utility/Debug.h"

#include <string>

using namespace Platform;

namespace Orvane {

namespace {
constexpr const char16_t* kColorNames[] = {
    u"black",  u"blue", u"brown", u"cyan",   u"darkblue", u"fuchsia", u"green",  u"grey", u"lightblue", u"lime",
    u"maroon", u"navy", u"olive", u"orange", u"purple",   u"red",     u"silver", u"teal", u"white",     u"yellow",
};

void AppendAscii(std::u16string& out, const char* s) {
    while (*s) out.push_back(static_cast<char16_t>(*s++));
}

void AppendColorName(std::u16string& out, DebugColor c) {
    const auto v = static_cast<unsigned>(c);
    if (v < std::size(kColorNames)) out.append(kColorNames[v]);
    else AppendAscii(out, std::to_string(v).c_str());
}
}  // namespace

String DebugColorName(DebugColor c) {
    std::u16string out;
    AppendColorName(out, c);
    return String(std::move(out));
}

namespace Utility {

String Debug::FormatLine(DebugColor color, const char* tag, bool blankAfterTag, const String& text) {
    // Built directly in UTF-16: the same text as the composite format, without
    // converting the message to UTF-8 and back.
    std::u16string out;
    const std::u16string_view body = text.View();
    out.reserve(40 + body.size());
    out.append(u"<b><color=");
    AppendColorName(out, color);
    out.push_back(u'>');
    AppendAscii(out, tag);
    if (blankAfterTag) out.push_back(u' ');
    out.append(u"</color></b>");
    out.append(body);
    return String(std::move(out));
}

void Debug::Emit(LogType type, DebugColor color, const char* tag, bool blankAfterTag, const String& text,
                 const Ref<EngineObject>& context) {
    Log::Write(type, FormatLine(color, tag, blankAfterTag, text), context);
}

}  // namespace Utility
}  // namespace Orvane
