#pragma once
// The content tool's work: from a content description (JSON) it writes the server
// side (catalogues, their .hash and .sig, bundles) and the app side (installed
// catalogues and bundles, the version file, files the app carries as they are).
// A description is read and checked whole before anything is written: an
// unknown key, a value of the wrong kind, an unsafe path or a missing source
// file throws and names it. A build that fails leaves no output folder it made.
// Part of the build-time library (Orvane.Platform.ContentBuild), which the
// content tool, tests and benchmarks link and the app does not.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace Platform::Content {

// A content description as read and checked; source files are resolved against
// the description's folder.
struct DescribedAsset {
    std::string path;        // in the catalogue
    std::string sourceFile;  // on disk
    bool compress = true;
    std::vector<std::string> keys;  // labels besides the path
};
struct DescribedScene {
    std::string name;  // the key the boot opens it by
    std::string path;  // in the catalogue; "Scenes/<name>.scene.json" unless given
    std::string sourceFile;
};
struct DescribedBundle {
    std::string name;
    bool installed = false;  // shipped with the app as well
    std::vector<DescribedAsset> assets;
    std::vector<DescribedScene> scenes;
};
struct DescribedCatalogue {
    std::string id;
    std::vector<DescribedBundle> bundles;
};
struct DescribedAppFile {
    std::string path;  // in the app's read-only folder
    std::string sourceFile;
};
struct ContentDescription {
    std::vector<DescribedCatalogue> catalogues;
    // The version file's Version and Stage; it is written when either is given.
    std::optional<std::string> version, stage;
    std::vector<DescribedAppFile> appFiles;
};

// Throws FormatException naming what is wrong, FileNotFoundException or
// IOException when the description cannot be read.
ContentDescription ReadContentDescription(const std::string& path);

struct BuildOptions {
    std::string descriptionPath;  // for the BuildContent that reads it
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

// Throws FormatException for a bad description or signing key, IOException when
// a file cannot be read or written.
BuildReport BuildContent(const ContentDescription& description, const BuildOptions& options);
// Reads options.descriptionPath, then builds it.
BuildReport BuildContent(const BuildOptions& options);

// Writes a new key pair; the private key file is readable by its owner only.
// Refuses (IOException) to overwrite an existing private key.
void WriteKeyPair(const std::string& privatePath, const std::string& publicPath);

}  // namespace Platform::Content
