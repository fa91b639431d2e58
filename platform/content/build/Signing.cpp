/*
 * Makes Ed25519 keys and signatures with OpenSSL, taking and giving keys as PEM text. Signing and
 * deriving the public key both parse the private key first and throw when that fails; no key is
 * kept between calls.
 */
#include "platform/content/build/Signing.h"

#include <openssl/pem.h>

#include "platform/content/detail/OpenSslKeys.h"
#include "platform/core/Errors.h"

namespace Platform::Content {

using detail::BioPtr;
using detail::MdCtxPtr;
using detail::PkeyPtr;

namespace {

std::string WritePem(EVP_PKEY* key, bool isPrivate) {
    BioPtr bio(BIO_new(BIO_s_mem()));
    int ok = isPrivate ? PEM_write_bio_PrivateKey(bio.get(), key, nullptr, nullptr, 0, nullptr, nullptr)
                       : PEM_write_bio_PUBKEY(bio.get(), key);
    if (!ok) throw InvalidOperationException("The key could not be written.");
    char* data = nullptr;
    long n = BIO_get_mem_data(bio.get(), &data);
    // The memory BIO owns these bytes and they have no closing zero, so they are copied out by
    // length before the BIO is freed.
    return std::string(data, static_cast<std::size_t>(n));
}

PkeyPtr PrivateKey(std::string_view privateKeyPem) {
    PkeyPtr key = detail::ReadEd25519Key(privateKeyPem, true);
    if (!key) throw ArgumentException("The signing key is not an Ed25519 private key.", "privateKeyPem");
    return key;
}

}  // namespace

KeyPair GenerateKeyPair() {
    PkeyPtr key(EVP_PKEY_Q_keygen(nullptr, nullptr, "ED25519"));
    if (!key) throw InvalidOperationException("An Ed25519 key pair could not be made.");
    return KeyPair{WritePem(key.get(), true), WritePem(key.get(), false)};
}

std::string Sign(std::string_view privateKeyPem, std::span<const std::uint8_t> data) {
    PkeyPtr key = PrivateKey(privateKeyPem);
    MdCtxPtr ctx(EVP_MD_CTX_new());
    // An Ed25519 signature is 64 bytes. The digest argument below is null because Ed25519 does its
    // own hashing, and the data has to go in with one call.
    std::size_t n = 64;
    std::string sig(n, '\0');
    if (!ctx || EVP_DigestSignInit(ctx.get(), nullptr, nullptr, nullptr, key.get()) != 1 ||
        EVP_DigestSign(ctx.get(), reinterpret_cast<unsigned char*>(sig.data()), &n, data.data(), data.size()) != 1)
        throw InvalidOperationException("The catalogue could not be signed.");
    sig.resize(n);
    return sig;
}

std::string PublicKeyOf(std::string_view privateKeyPem) { return WritePem(PrivateKey(privateKeyPem).get(), false); }

}  // namespace Platform::Content
