#pragma once
// Trust checks of downloaded content: SHA-256 of bundles and Ed25519 signatures
// of catalogues (OpenSSL 3 EVP). A caller uses content only after its check
// returned true; keys travel as PEM text and a public key is no secret. Making
// keys and signing are the content tool's (platform/content/build/Signing.h):
// the app never holds a private key.
#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>

namespace Platform::Content {

// Incremental SHA-256; Hex() ends it.
class Sha256 {
public:
    Sha256();
    ~Sha256();
    Sha256(const Sha256&) = delete;
    Sha256& operator=(const Sha256&) = delete;
    void Update(const void* data, std::size_t size);
    std::array<std::uint8_t, 32> Final();
    std::string Hex();

    static std::string HexOf(std::span<const std::uint8_t> bytes);
    static std::string HexOf(std::string_view bytes);

private:
    struct Ctx;
    std::unique_ptr<Ctx, void (*)(Ctx*)> ctx_;
};

// Lower-case hex of bytes; a valid SHA-256 hex text is 64 of [0-9a-f].
std::string ToHex(std::span<const std::uint8_t> bytes);
bool IsSha256Hex(std::string_view text);

// True when `signature` is a valid Ed25519 signature of `data` under the PEM
// public key. A key that does not parse counts as a failed check.
bool VerifySignature(std::string_view publicKeyPem, std::span<const std::uint8_t> data,
                     std::span<const std::uint8_t> signature);
// True when the text is an Ed25519 public key in PEM form.
bool IsPublicKey(std::string_view publicKeyPem);

}  // namespace Platform::Content
