/*
 * Opens libcurl at run time and fills a table of its entry points, which Curl() hands out; a
 * missing library or symbol surfaces as an exception, not as a null pointer called later.
 */
#include "platform/content/detail/Curl.h"

#include <dlfcn.h>

#include <stdexcept>
#include <string>

namespace Platform::Content::detail {

namespace {

// F is deduced from the table's field, so each symbol is cast to the type declared there; name and
// field must match.
template <typename F>
void Bind(void* library, const char* name, F& entry) {
    void* symbol = ::dlsym(library, name);
    if (!symbol) throw std::runtime_error(std::string("libcurl has no ") + name);
    entry = reinterpret_cast<F>(symbol);  // NOLINT(cppcoreguidelines-pro-type-reinterpret-cast): dlsym's contract
}

CurlLibrary Open() {
    // RTLD_NOW resolves symbols here, so an unresolved function fails the open and not a later
    // transfer.
    void* library = ::dlopen(ORVANE_CURL_SONAME, RTLD_NOW | RTLD_LOCAL);
    if (!library) {
        const char* why = ::dlerror();
        throw std::runtime_error(std::string("libcurl cannot be opened (") + (why ? why : ORVANE_CURL_SONAME) + ")");
    }
    CurlLibrary c{};
    Bind(library, "curl_global_init", c.global_init);
    Bind(library, "curl_easy_init", c.easy_init);
    Bind(library, "curl_easy_setopt", c.easy_setopt);
    Bind(library, "curl_easy_getinfo", c.easy_getinfo);
    Bind(library, "curl_easy_cleanup", c.easy_cleanup);
    Bind(library, "curl_easy_strerror", c.easy_strerror);
    Bind(library, "curl_multi_init", c.multi_init);
    Bind(library, "curl_multi_add_handle", c.multi_add_handle);
    Bind(library, "curl_multi_remove_handle", c.multi_remove_handle);
    Bind(library, "curl_multi_perform", c.multi_perform);
    Bind(library, "curl_multi_info_read", c.multi_info_read);
    Bind(library, "curl_multi_poll", c.multi_poll);
    Bind(library, "curl_multi_wakeup", c.multi_wakeup);
    Bind(library, "curl_multi_cleanup", c.multi_cleanup);
    // Global setup must come before any handle is made.
    if (c.global_init(CURL_GLOBAL_DEFAULT) != CURLE_OK) throw std::runtime_error("libcurl cannot be initialised");
    return c;  // the library stays open for the life of the process
}

}  // namespace

// If Open throws, the static stays uninitialised and the next call tries again.
const CurlLibrary& Curl() {
    static const CurlLibrary library = Open();
    return library;
}

}  // namespace Platform::Content::detail
