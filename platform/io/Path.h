#pragma once
// The platform's path rules, written out rather than taken from std::filesystem,
// whose normalising, parent and join rules differ from them. Paths use "/" as the
// one separator; "\" is an ordinary character. Nothing here touches the disk
// except GetFullPath, which reads the current folder for a relative path.
#include <vector>

#include "platform/core/String.h"

namespace Platform::IO::Path {

bool IsRooted(const String& path);

// The process's current folder (absolute, no trailing "/" except the root).
String CurrentDirectory();

// Absolute form: relative paths resolved against the current folder, "." and ".."
// resolved lexically (".." at the root stays at the root), repeated "/" folded
// to one, a written trailing "/" kept; symbolic links are not resolved.
// Null: ArgumentNullException; empty or blank: ArgumentException.
String GetFullPath(const String& path);

// The folder part: everything before the last "/", with the root kept
// ("/x.txt" gives "/") and repeated "/" before it dropped; a path without "/"
// gives "", the root gives null. Null gives null; empty raises ArgumentException.
String GetDirectoryName(const String& path);

// Everything after the last "/" (the whole path when there is none; null stays null).
String GetFileName(const String& path);

// Whether `relative`, joined to a folder, names something below that folder:
// not null, not rooted, no NUL unit (which the system would cut the path at),
// and no ".." that climbs above where it starts ("a/../b" stays, "a/../../b"
// does not). For names that come from outside, such as keys. Lexical: links
// inside the folder are the folder's own business.
bool StaysBelow(const String& relative);

// The join rule: parts in order, empty ones skipped, a rooted part discards what
// came before, one "/" put between two parts unless the text so far ends with
// one; separators inside parts stay. A null part raises ArgumentNullException.
String Combine(const std::vector<String>& parts);
String Combine(const String& a, const String& b);

}  // namespace Platform::IO::Path
