#pragma once
// A whole local file of bounded size, read to its end (a length that reads 0,
// as under /proc, is no limit). Nothing when it cannot be read, is not a
// regular file or holds more than `maxBytes`; `why`, when given, then says
// which: "cannot be read: <reason>", "cannot be read: not a file" or
// "is too large".
#include <cstddef>
#include <optional>
#include <string>

namespace Platform::Content::detail {

std::optional<std::string> ReadLocalFile(const std::string& path, std::size_t maxBytes, std::string* why = nullptr);

}  // namespace Platform::Content::detail
