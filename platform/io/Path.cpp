#include "platform/io/Path.h"

#include <algorithm>
#include <cerrno>
#include <string>
#include <unistd.h>

#include "platform/core/Errors.h"
#include "platform/io/IoErrors.h"

namespace Platform::IO::Path {

bool IsRooted(const String& path) { return !path.View().empty() && path.View().front() == u'/'; }

String CurrentDirectory() {
    std::string buf(256, '\0');
    while (::getcwd(buf.data(), buf.size()) == nullptr) {
        if (errno != ERANGE) ThrowError(errno, String("."), true);
        buf.resize(buf.size() * 2);
    }
    buf.resize(buf.find('\0'));
    return String(buf);
}

String GetFullPath(const String& path) {
    if (path.IsNull()) throw ArgumentNullException(String("path"));
    if (String::IsNullOrWhiteSpace(path)) throw ArgumentException(String("The path is empty."), String("path"));
    if (path.View().find(u'\0') != std::u16string_view::npos)
        throw ArgumentException(String("Null character in path."), String("path"));

    std::u16string whole;
    if (!IsRooted(path)) {
        whole = std::u16string(CurrentDirectory().View());
        whole += u'/';
    }
    whole += path.View();
    const bool trailing = whole.size() > 1 && whole.back() == u'/';

    // Segments kept so far, as [start, end) ranges of `whole`.
    std::vector<std::pair<size_t, size_t>> kept;
    size_t i = 0;
    while (i < whole.size()) {
        while (i < whole.size() && whole[i] == u'/') ++i;
        const size_t start = i;
        while (i < whole.size() && whole[i] != u'/') ++i;
        const std::u16string_view seg(whole.data() + start, i - start);
        if (seg.empty() || seg == u".") continue;
        if (seg == u"..") {
            if (!kept.empty()) kept.pop_back();
            continue;
        }
        kept.emplace_back(start, i);
    }
    std::u16string out;
    out.reserve(whole.size());
    for (auto [s, e] : kept) {
        out += u'/';
        out.append(whole, s, e - s);
    }
    if (out.empty() || trailing) out += u'/';
    return String(std::move(out));
}

String GetDirectoryName(const String& path) {
    if (path.IsNull()) return String();
    if (path.IsEmpty()) throw ArgumentException(String("The path is empty."), String("path"));
    const std::u16string_view v = path.View();
    size_t slash = v.rfind(u'/');
    if (slash == std::u16string_view::npos) return String::Empty();
    // Separators right before the name belong to no folder name.
    size_t end = slash;
    while (end > 0 && v[end - 1] == u'/') --end;
    if (end == 0) return v.find_first_not_of(u'/') == std::u16string_view::npos ? String() : String(u"/");
    return String(v.substr(0, end));
}

String GetFileName(const String& path) {
    if (path.IsNull()) return String();
    const std::u16string_view v = path.View();
    const size_t slash = v.rfind(u'/');
    return slash == std::u16string_view::npos ? path : String(v.substr(slash + 1));
}

bool StaysBelow(const String& relative) {
    if (relative.IsNull() || IsRooted(relative)) return false;
    const std::u16string_view v = relative.View();
    if (v.find(u'\0') != std::u16string_view::npos) return false;
    int depth = 0;
    for (size_t i = 0; i <= v.size();) {
        const size_t end = std::min(v.find(u'/', i), v.size());
        const std::u16string_view seg = v.substr(i, end - i);
        if (seg == u"..") {
            if (--depth < 0) return false;
        } else if (!seg.empty() && seg != u".") {
            ++depth;
        }
        i = end + 1;
    }
    return true;
}

String Combine(const std::vector<String>& parts) {
    for (const auto& p : parts)
        if (p.IsNull()) throw ArgumentNullException(String("paths"));
    size_t first = 0;
    for (size_t k = 0; k < parts.size(); ++k)
        if (IsRooted(parts[k])) first = k;
    std::u16string out;
    for (size_t k = first; k < parts.size(); ++k) {
        const std::u16string_view p = parts[k].View();
        if (p.empty()) continue;
        if (!out.empty() && out.back() != u'/') out += u'/';
        out += p;
    }
    return String(std::move(out));
}

String Combine(const String& a, const String& b) { return Combine(std::vector<String>{a, b}); }

}  // namespace Platform::IO::Path
