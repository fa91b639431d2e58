#pragma once
// Writing the catalogue file that platform/content/CatalogueFile.h reads, and
// its content hash (the text of its .hash file). The content tool's side: the
// app only reads catalogues.
#include <string>

#include "platform/content/CatalogueFile.h"

namespace Platform::Content {

// The JSON text of the catalogue (stable: same content, same bytes).
std::string WriteCatalogue(const CatalogueData& catalogue);
// The content hash of bundles and keys (the id and build time do not count, so
// rebuilding the same content changes nothing the app downloads).
std::string ContentHash(const CatalogueData& catalogue);

}  // namespace Platform::Content
