#pragma once
// Packing a bundle: the zip archive of assets that platform/content/Bundle.h
// reads, written reproducibly (fixed times, the given order), so the same
// assets give the same bytes and a rebuild changes no address.
#include <string>
#include <vector>

namespace Platform::Content {

struct BundleAsset {
    std::string path;        // asset path inside the bundle
    std::string sourceFile;  // file whose bytes it holds
    bool compress = true;    // stored as is when false (already compressed data)
};

// Throws ArgumentException for an unsafe asset path and IOException when a file
// cannot be read or written.
void WriteBundle(const std::string& path, const std::vector<BundleAsset>& assets);

}  // namespace Platform::Content
