#pragma once
// libcurl, opened on first use instead of at process start: the library and
// the thirty it brings (TLS, Kerberos, LDAP, ...) add some 7 ms to every start
// of the app, and a boot needs none of it before its first transfer: the
// downloader opens it on its own thread. The entry points are those of
// libcurl's stable ABI; `Curl()` opens the library once and throws
// `std::runtime_error` naming what failed when it cannot be opened.
#include <curl/curl.h>

namespace Platform::Content::detail {

struct CurlLibrary {
    CURLcode (*global_init)(long flags);
    CURL* (*easy_init)();
    CURLcode (*easy_setopt)(CURL* handle, CURLoption option, ...);
    CURLcode (*easy_getinfo)(CURL* handle, CURLINFO info, ...);
    void (*easy_cleanup)(CURL* handle);
    const char* (*easy_strerror)(CURLcode code);
    CURLM* (*multi_init)();
    CURLMcode (*multi_add_handle)(CURLM* multi, CURL* handle);
    CURLMcode (*multi_remove_handle)(CURLM* multi, CURL* handle);
    CURLMcode (*multi_perform)(CURLM* multi, int* running);
    CURLMsg* (*multi_info_read)(CURLM* multi, int* left);
    CURLMcode (*multi_poll)(CURLM* multi, curl_waitfd* extra, unsigned int extraCount, int timeoutMs, int* ready);
    CURLMcode (*multi_wakeup)(CURLM* multi);
    CURLMcode (*multi_cleanup)(CURLM* multi);
};

// The library, opened and globally initialised on the first call (thread-safe).
const CurlLibrary& Curl();

}  // namespace Platform::Content::detail
