#pragma once
// The platform's pseudo-random generator, with one fixed algorithm so that a
// seed gives the same sequence on every build and library: xoshiro256**
// (Blackman and Vigna), its 256-bit state filled from the seed by splitmix64.
// Bounded draws use Lemire's multiply-and-reject method, which is unbiased.
// The standard library's distributions are not used: their output differs
// between library implementations.
#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/core/String.h"

namespace Platform {

class Random {
public:
    // Seeded from the system's entropy source: a different sequence every time.
    Random();
    // Reproducible: the same seed gives the same sequence.
    explicit Random(int32_t seed);

    // [0, 2147483647).
    int32_t Next();
    // [0, maxValue); 0 gives 0; a negative maxValue raises ArgumentOutOfRangeException.
    int32_t Next(int32_t maxValue);
    // [minValue, maxValue); equal bounds give minValue; minValue above maxValue
    // raises ArgumentOutOfRangeException. Any span up to 2^32 - 1 is drawn uniformly.
    int32_t Next(int32_t minValue, int32_t maxValue);
    // [0, 1) on a grid of 2^-53.
    double NextDouble();
    // Fills the bytes, eight per step of the generator, little-endian.
    void NextBytes(uint8_t* data, size_t count);
    void NextBytes(std::vector<uint8_t>& bytes) { NextBytes(bytes.data(), bytes.size()); }

    // The raw 64-bit output.
    uint64_t NextUInt64();
    // [0, bound); bound 0 gives 0.
    uint64_t NextBelow(uint64_t bound);

private:
    void Seed(uint64_t seed);
    std::array<uint64_t, 4> s_{};
};

// A random (version 4) UUID.
class Uuid {
public:
    static Uuid NewUuid();
    const std::array<uint8_t, 16>& Bytes() const noexcept { return bytes_; }
    // The 32-bit hash that seeds generators: the XOR of the four little-endian
    // 32-bit words of the bytes.
    int32_t Hash() const noexcept;
    // "xxxxxxxx-xxxx-4xxx-yxxx-xxxxxxxxxxxx", lower case.
    String ToString() const;

private:
    std::array<uint8_t, 16> bytes_{};
};

}  // namespace Platform
