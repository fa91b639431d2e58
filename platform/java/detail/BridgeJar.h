#pragma once
// Where the Java bridge's own jar is: the one the VM settings name, or the one
// at a fixed place relative to this library. The build tree is laid out as an
// installed prefix is (`<lib>/../share/Orvane/java/`), so the same lookup
// works in both, and a tree or prefix that is moved as a whole still finds its
// jar. A jar that is not there is an error naming every path looked at.
#include <filesystem>
#include <string>
#include <vector>

namespace Platform::Java::detail {

// The folder of the loaded Orvane.Platform.Java library, as the dynamic
// loader found it (absolute, symbolic links kept as the loader's $ORIGIN does).
std::filesystem::path LibraryFolder();

// The places of the bridge jar for a library in `libraryFolder`, best first:
// where the install rules put it, then where the build tree keeps it (one and
// the same place unless the library folder is nested deeper than one level).
std::vector<std::filesystem::path> BridgeJarPlaces(const std::filesystem::path& libraryFolder);

// `configured` when it is not empty, else the first of the places beside
// `libraryFolder` that holds the jar. JavaBridgeException naming the paths
// looked at when the jar is not there.
std::string FindBridgeJar(const std::string& configured, const std::filesystem::path& libraryFolder);

}  // namespace Platform::Java::detail
