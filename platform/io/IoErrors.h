#pragma once
// How the file layer turns a path into its system form and a failed system call
// into the platform's error kinds. Every call of the layer goes through here, so
// the messages are the same whichever operation failed.
#include <string>

#include "platform/core/Errors.h"
#include "platform/core/String.h"

namespace Platform::IO {

// The UTF-8 form of a path for the system calls. A null path raises
// ArgumentNullException("path"); an empty one, or one holding a NUL unit (which
// the system would silently cut), raises ArgumentException.
std::string NativePath(const String& path);

// Throws the platform error for `err` (an errno value) on `path`:
// ENOENT: FileNotFoundException, or DirectoryNotFoundException when the folder
// above is missing too (or `isFolder`); EACCES/EPERM/EROFS/EISDIR:
// UnauthorizedAccessException; EEXIST: IOException "already exists";
// EWOULDBLOCK: SharingViolationException; anything else IOException.
[[noreturn]] void ThrowError(int err, const String& path, bool isFolder = false);

}  // namespace Platform::IO
