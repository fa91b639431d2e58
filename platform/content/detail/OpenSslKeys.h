#pragma once
// Owners of OpenSSL's objects, and Ed25519 keys read from PEM text: the app's
// signature check and the content tool's signing read keys the same way.
#include <openssl/bio.h>
#include <openssl/evp.h>

#include <memory>
#include <string_view>

namespace Platform::Content::detail {

struct PkeyFree {
    void operator()(EVP_PKEY* k) const { EVP_PKEY_free(k); }
};
struct BioFree {
    void operator()(BIO* b) const { BIO_free(b); }
};
struct MdCtxFree {
    void operator()(EVP_MD_CTX* c) const { EVP_MD_CTX_free(c); }
};
using PkeyPtr = std::unique_ptr<EVP_PKEY, PkeyFree>;
using BioPtr = std::unique_ptr<BIO, BioFree>;
using MdCtxPtr = std::unique_ptr<EVP_MD_CTX, MdCtxFree>;

// The Ed25519 key of the PEM text (a private or a public one as asked); null
// when the text is no such key.
PkeyPtr ReadEd25519Key(std::string_view pem, bool isPrivate);

}  // namespace Platform::Content::detail
