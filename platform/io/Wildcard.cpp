#include "platform/io/Wildcard.h"

namespace Platform::IO {

bool MatchesAll(std::u16string_view pattern) {
    return pattern.empty() || pattern == u"." || pattern == u"*" || pattern == u"*.*";
}

bool MatchesPattern(std::u16string_view name, std::u16string_view pattern) {
    if (MatchesAll(pattern)) return true;
    // Greedy with one back-track point: the last "*" seen and where it stood in the name.
    size_t n = 0, p = 0, star = std::u16string_view::npos, mark = 0;
    while (n < name.size()) {
        if (p < pattern.size() && (pattern[p] == u'?' || pattern[p] == name[n])) {
            ++n, ++p;
        } else if (p < pattern.size() && pattern[p] == u'*') {
            star = p++;
            mark = n;
        } else if (star != std::u16string_view::npos) {
            p = star + 1;
            n = ++mark;
        } else {
            return false;
        }
    }
    while (p < pattern.size() && pattern[p] == u'*') ++p;
    return p == pattern.size();
}

}  // namespace Platform::IO
