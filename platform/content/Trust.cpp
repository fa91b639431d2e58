/*
 * Hashes bytes with SHA-256 and checks Ed25519 signatures through OpenSSL's EVP calls. A hash
 * takes its input in any number of Update calls and is then ended once, by Final or by Hex, which
 * calls Final itself. Signature checks and the public key test share one PEM reader, so they
 * accept the same keys.
 */
#include "platform/content/Trust.h"

#include <openssl/pem.h>

#include "platform/content/detail/OpenSslKeys.h"
#include "platform/core/Errors.h"

namespace Platform::Content {

namespace detail {

// PEM texts are small; anything larger is not a key.
constexpr std::size_t kMaxPem = std::size_t{16} * 1024;

PkeyPtr ReadEd25519Key(std::string_view pem, bool isPrivate) {
    // The upper bound also keeps the size within the int that the BIO call takes.
    if (pem.empty() || pem.size() > kMaxPem) return nullptr;
    BioPtr bio(BIO_new_mem_buf(pem.data(), static_cast<int>(pem.size())));
    if (!bio) return nullptr;
    PkeyPtr key(isPrivate ? PEM_read_bio_PrivateKey(bio.get(), nullptr, nullptr, nullptr)
                          : PEM_read_bio_PUBKEY(bio.get(), nullptr, nullptr, nullptr));
    // The PEM readers accept other key types, such as RSA, so the type is checked here.
    if (!key || EVP_PKEY_get_id(key.get()) != EVP_PKEY_ED25519) return nullptr;
    return key;
}

}  // namespace detail

struct Sha256::Ctx {
    EVP_MD_CTX* md;
};

Sha256::Sha256()
    : ctx_(new Ctx{EVP_MD_CTX_new()}, [](Ctx* c) {
          // Also runs when the constructor body throws, as the member is already built by then;
          // EVP_MD_CTX_free accepts null.
          EVP_MD_CTX_free(c->md);
          delete c;
      }) {
    if (!ctx_->md || EVP_DigestInit_ex(ctx_->md, EVP_sha256(), nullptr) != 1)
        throw InvalidOperationException("SHA-256 is not available.");
}

Sha256::~Sha256() = default;

void Sha256::Update(const void* data, std::size_t size) {
    if (size) EVP_DigestUpdate(ctx_->md, data, size);
}

std::array<std::uint8_t, 32> Sha256::Final() {
    std::array<std::uint8_t, 32> out{};
    unsigned int n = 0;
    EVP_DigestFinal_ex(ctx_->md, out.data(), &n);
    return out;
}

std::string Sha256::Hex() {
    auto d = Final();
    return ToHex(d);
}

std::string Sha256::HexOf(std::span<const std::uint8_t> bytes) {
    Sha256 h;
    h.Update(bytes.data(), bytes.size());
    return h.Hex();
}

std::string Sha256::HexOf(std::string_view bytes) {
    Sha256 h;
    h.Update(bytes.data(), bytes.size());
    return h.Hex();
}

std::string ToHex(std::span<const std::uint8_t> bytes) {
    static const char* digits = "0123456789abcdef";
    std::string s;
    s.reserve(bytes.size() * 2);
    for (std::uint8_t b : bytes) {
        // High half first: 0xA7 gives 'a' (10), then '7'.
        s.push_back(digits[b >> 4]);
        s.push_back(digits[b & 15]);
    }
    return s;
}

bool IsSha256Hex(std::string_view text) {
    // Upper-case digits are refused below, in line with what ToHex writes.
    if (text.size() != 64) return false;
    for (char c : text)
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
    return true;
}

using detail::MdCtxPtr;
using detail::PkeyPtr;

bool VerifySignature(std::string_view publicKeyPem, std::span<const std::uint8_t> data,
                     std::span<const std::uint8_t> signature) {
    PkeyPtr key = detail::ReadEd25519Key(publicKeyPem, false);
    if (!key || signature.size() != 64) return false;
    MdCtxPtr ctx(EVP_MD_CTX_new());
    // No digest is named because Ed25519 does its own hashing; the data therefore goes in whole,
    // in one call.
    if (!ctx || EVP_DigestVerifyInit(ctx.get(), nullptr, nullptr, nullptr, key.get()) != 1) return false;
    return EVP_DigestVerify(ctx.get(), signature.data(), signature.size(), data.data(), data.size()) == 1;
}

bool IsPublicKey(std::string_view publicKeyPem) { return detail::ReadEd25519Key(publicKeyPem, false) != nullptr; }

}  // namespace Platform::Content
