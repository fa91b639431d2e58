#include "platform/core/Random.h"

#include <cstring>
#include <random>

#include <fmt/format.h>

#include "platform/core/Errors.h"

namespace Platform {

namespace {

uint64_t SplitMix64(uint64_t& x) {
    uint64_t z = (x += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

constexpr uint64_t Rotl(uint64_t x, int k) { return (x << k) | (x >> (64 - k)); }

uint64_t Entropy64() {
    thread_local std::random_device device;
    return (static_cast<uint64_t>(device()) << 32) ^ device();
}

}  // namespace

void Random::Seed(uint64_t seed) {
    for (auto& w : s_) w = SplitMix64(seed);
}

Random::Random() { Seed(Entropy64()); }

Random::Random(int32_t seed) { Seed(static_cast<uint64_t>(static_cast<uint32_t>(seed))); }

uint64_t Random::NextUInt64() {
    const uint64_t result = Rotl(s_[1] * 5, 7) * 9;
    const uint64_t t = s_[1] << 17;
    s_[2] ^= s_[0];
    s_[3] ^= s_[1];
    s_[1] ^= s_[2];
    s_[0] ^= s_[3];
    s_[2] ^= t;
    s_[3] = Rotl(s_[3], 45);
    return result;
}

uint64_t Random::NextBelow(uint64_t bound) {
    if (bound == 0) return 0;
    unsigned __int128 m = static_cast<unsigned __int128>(NextUInt64()) * bound;
    uint64_t low = static_cast<uint64_t>(m);
    if (low < bound) {
        const uint64_t threshold = (0 - bound) % bound;
        while (low < threshold) {
            m = static_cast<unsigned __int128>(NextUInt64()) * bound;
            low = static_cast<uint64_t>(m);
        }
    }
    return static_cast<uint64_t>(m >> 64);
}

int32_t Random::Next() { return static_cast<int32_t>(NextBelow(2147483647u)); }

int32_t Random::Next(int32_t maxValue) {
    if (maxValue < 0) throw ArgumentOutOfRangeException("maxValue", String("'maxValue' must be greater than zero."));
    return static_cast<int32_t>(NextBelow(static_cast<uint64_t>(maxValue)));
}

int32_t Random::Next(int32_t minValue, int32_t maxValue) {
    if (minValue > maxValue)
        throw ArgumentOutOfRangeException("minValue", String("'minValue' cannot be greater than maxValue."));
    const uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(maxValue) - minValue);
    return static_cast<int32_t>(minValue + static_cast<int64_t>(NextBelow(span)));
}

double Random::NextDouble() { return static_cast<double>(NextUInt64() >> 11) * 0x1.0p-53; }

void Random::NextBytes(uint8_t* data, size_t count) {
    for (size_t i = 0; i < count; i += 8) {
        const uint64_t w = NextUInt64();
        for (size_t k = 0; k < 8 && i + k < count; ++k) data[i + k] = static_cast<uint8_t>(w >> (8 * k));
    }
}

Uuid Uuid::NewUuid() {
    Uuid u;
    const uint64_t a = Entropy64(), b = Entropy64();
    std::memcpy(u.bytes_.data(), &a, 8);
    std::memcpy(u.bytes_.data() + 8, &b, 8);
    u.bytes_[6] = static_cast<uint8_t>((u.bytes_[6] & 0x0F) | 0x40);  // version 4
    u.bytes_[8] = static_cast<uint8_t>((u.bytes_[8] & 0x3F) | 0x80);  // RFC 4122 variant
    return u;
}

int32_t Uuid::Hash() const noexcept {
    uint32_t h = 0;
    for (size_t w = 0; w < 4; ++w)
        for (size_t k = 0; k < 4; ++k) h ^= static_cast<uint32_t>(bytes_[w * 4 + k]) << (8 * k);
    return static_cast<int32_t>(h);
}

String Uuid::ToString() const {
    std::string s;
    for (size_t i = 0; i < 16; ++i) {
        if (i == 4 || i == 6 || i == 8 || i == 10) s.push_back('-');
        s += fmt::format("{:02x}", bytes_[i]);
    }
    return String(s);
}

}  // namespace Platform
