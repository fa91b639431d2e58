#pragma once
// Decoding of PNG and JPEG pictures from untrusted bytes (libpng, libjpeg-turbo)
// into 8-bit RGBA pixels, top row first as the file stores them. Every failure
// (unknown or malformed data, a truncated file, a decoder warning, a picture
// beyond the size caps) returns false and leaves `out` untouched.
#include <cstdint>
#include <memory>
#include <new>
#include <span>
#include <type_traits>
#include <utility>
#include <vector>

namespace Platform {

enum class ImageKind { Png, Jpeg };

// Leaves the bytes a resize adds unset: the decoders write every one, and a
// picture's megabytes of zeros would only be overwritten.
template <class T>
struct UnsetAllocator : std::allocator<T> {
    template <class U>
    struct rebind {
        using other = UnsetAllocator<U>;
    };
    UnsetAllocator() noexcept = default;
    template <class U>
    UnsetAllocator(const UnsetAllocator<U>&) noexcept {}
    template <class U>
    void construct(U* p) noexcept(std::is_nothrow_default_constructible_v<U>) {
        ::new (static_cast<void*>(p)) U;
    }
    template <class U, class... Args>
    void construct(U* p, Args&&... args) {
        ::new (static_cast<void*>(p)) U(std::forward<Args>(args)...);
    }
};
using PixelBytes = std::vector<uint8_t, UnsetAllocator<uint8_t>>;

struct DecodedImage {
    int32_t width = 0, height = 0;
    ImageKind kind = ImageKind::Png;
    PixelBytes rgba;  // width * height * 4 bytes, top row first
};

class ImageDecode {
public:
    // Caps on a picture's size, checked before any pixel memory is taken.
    static constexpr int32_t MaxSide = 16384;
    static constexpr int64_t MaxPixels = 4096LL * 4096LL;

    static bool Decode(std::span<const uint8_t> data, DecodedImage& out);
};

}  // namespace Platform
