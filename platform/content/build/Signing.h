#pragma once
// The maker's side of the catalogue signatures: a new Ed25519 key pair, and
// signing with its private key. Only the content tool (and tests) link this;
// the app carries the public key alone and checks (platform/content/Trust.h).
// Keys travel as PEM text; keep the private one out of any repository.
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace Platform::Content {

struct KeyPair {
    std::string privatePem;
    std::string publicPem;
};
KeyPair GenerateKeyPair();
// Throws ArgumentException when the key does not parse as an Ed25519 private key.
std::string Sign(std::string_view privateKeyPem, std::span<const std::uint8_t> data);
// The public key of a private key, PEM; throws as Sign.
std::string PublicKeyOf(std::string_view privateKeyPem);

}  // namespace Platform::Content
