#pragma once
// The content tool's work: from a content description (JSON) it writes the server
// side (catalogues, their .hash and .sig, bundles) and the app side (installed
// catalogues and bundles, the version file, files the app carries as they are).
// Every path in a description is checked; a bad description throws and names it.
#include <cstdint>
#include <string>
#include <vector>

namespace Platform::Content {

struct BuildOptions {
    std::string descriptionPath;  // source files are relative to its folder
    std::string privateKeyPem;
    std::string serverOut;
    std::string appOut;  // empty: no app side
    // Seconds since 1970 written as the catalogues' build time; -1: SOURCE_DATE_EPOCH or now.
    int64_t built = -1;
};

struct BuildReport {
    std::vector<std::string> catalogues;  // ids written
    std::vector<std::string> bundles;     // server-relative addresses written
};

// Throws ArgumentException / FormatException for a bad description, IOException
// when a file cannot be read or written.
BuildReport BuildContent(const BuildOptions& options);

// Writes a new key pair; the private key file is readable by its owner only.
// Refuses (IOException) to overwrite an existing private key.
void WriteKeyPair(const std::string& privatePath, const std::string& publicPath);

}  // namespace Platform::Content
