#pragma once
// File-name wildcards: "*" any run of units, "?" exactly one, everything else
// itself (case-sensitive, "\" included). ".", "*.*", "*" and "" match every name,
// names without a dot too.
#include <string_view>

namespace Platform::IO {

bool MatchesAll(std::u16string_view pattern);
bool MatchesPattern(std::u16string_view name, std::u16string_view pattern);

}  // namespace Platform::IO
