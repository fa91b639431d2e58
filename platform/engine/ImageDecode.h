#pragma once
// Decoding of PNG and JPEG pictures from untrusted bytes (libpng, libjpeg-turbo)
// into 8-bit RGBA pixels, top row first as the file stores them. Every failure
// (unknown or malformed data, a truncated file, a decoder warning, a picture
// beyond the size caps) returns false and leaves `out` untouched.
#include <cstdint>
#include <span>
#include <vector>

namespace Platform {

enum class ImageKind { Png, Jpeg };

struct DecodedImage {
    int32_t width = 0, height = 0;
    ImageKind kind = ImageKind::Png;
    std::vector<uint8_t> rgba;  // width * height * 4 bytes, top row first
};

class ImageDecode {
public:
    // Caps on a picture's size, checked before any pixel memory is taken.
    static constexpr int32_t MaxSide = 16384;
    static constexpr int64_t MaxPixels = 4096LL * 4096LL;

    static bool Decode(std::span<const uint8_t> data, DecodedImage& out);
};

}  // namespace Platform
