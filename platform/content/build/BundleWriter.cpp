/*
 * Packs the given files, in list order, into one zip archive; entries are only registered in the
 * loop, and libzip reads the source files and writes the archive at zip_close, so they must stay
 * in place until then.
 */
#include "platform/content/build/BundleWriter.h"

#include <zip.h>

#include <cstdio>

#include "platform/content/CatalogueFile.h"
#include "platform/core/Errors.h"

namespace Platform::Content {

void WriteBundle(const std::string& path, const std::vector<BundleAsset>& assets) {
    int err = 0;
    zip_t* z = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &err);
    if (!z) throw IOException(String("cannot write bundle " + path));
    auto fail = [&](const std::string& what) {
        zip_discard(z);
        std::remove(path.c_str());
        throw IOException(String(what));
    };
    for (const auto& a : assets) {
        if (!IsSafeRelativePath(a.path)) {
            zip_discard(z);
            throw ArgumentException(String("unsafe asset path: " + a.path), "assets");
        }
        zip_source_t* src = zip_source_file(z, a.sourceFile.c_str(), 0, -1);
        if (!src) fail("cannot read " + a.sourceFile);
        // Without ZIP_FL_OVERWRITE a second asset with the same path fails here. On success the
        // archive owns the source; on failure it is still ours to free.
        zip_int64_t i = zip_file_add(z, a.path.c_str(), src, ZIP_FL_ENC_UTF_8);
        if (i < 0) {
            zip_source_free(src);
            fail("cannot add " + a.path + " to " + path);
        }
        // A fixed time makes a rebuild of the same content byte-identical.
        zip_file_set_mtime(z, static_cast<zip_uint64_t>(i), 315532800, 0);
        zip_set_file_compression(z, static_cast<zip_uint64_t>(i), a.compress ? ZIP_CM_DEFLATE : ZIP_CM_STORE,
                                 a.compress ? 9 : 0);
    }
    // A failed close leaves the archive open, so fail still has to discard it.
    if (zip_close(z) != 0) fail("cannot write bundle " + path + ": " + zip_strerror(z));
}

}  // namespace Platform::Content
