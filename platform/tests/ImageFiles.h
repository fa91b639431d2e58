#pragma once
// Small PNG and JPEG files made in memory for the decoder tests and the fuzz
// seeds. Pixels are 8-bit RGBA, top row first, as the files store them.
#include <png.h>

#include <concepts>
#include <csetjmp>
#include <cstdint>
#include <cstdio>
#include <stdexcept>
#include <vector>

#include <jpeglib.h>
#include <zlib.h>

namespace PlatformTest {

inline std::vector<uint8_t> MakeTestPixels(int w, int h) {
    std::vector<uint8_t> px(static_cast<size_t>(w) * h * 4);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            uint8_t* p = &px[(static_cast<size_t>(y) * w + x) * 4];
            p[0] = static_cast<uint8_t>(x * 255 / (w > 1 ? w - 1 : 1));
            p[1] = static_cast<uint8_t>(y * 255 / (h > 1 ? h - 1 : 1));
            p[2] = static_cast<uint8_t>((x + y) % 2 ? 200 : 40);
            p[3] = static_cast<uint8_t>(y == 0 ? 128 : 255);
        }
    return px;
}

// The pixels of a w x h picture, top row first, whose pixel (x, y) is
// pixel(x, y): anything with 8-bit r, g, b and a.
template <std::invocable<int, int> F>
std::vector<uint8_t> PixelsOf(int w, int h, F pixel) {
    std::vector<uint8_t> px;
    px.reserve(static_cast<size_t>(w) * h * 4);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const auto c = pixel(x, y);
            px.insert(px.end(), {c.r, c.g, c.b, c.a});
        }
    return px;
}

// `pixels` in the given simplified-API format (PNG_FORMAT_RGBA, PNG_FORMAT_GRAY, ...).
inline std::vector<uint8_t> EncodePng(int w, int h, const void* pixels, png_uint_32 format) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(w);
    image.height = static_cast<png_uint_32>(h);
    image.format = format;
    png_alloc_size_t size = 0;
    if (!png_image_write_to_memory(&image, nullptr, &size, 0, pixels, 0, nullptr)) throw std::runtime_error("png size");
    std::vector<uint8_t> out(size);
    if (!png_image_write_to_memory(&image, out.data(), &size, 0, pixels, 0, nullptr))
        throw std::runtime_error("png write");
    out.resize(size);
    return out;
}

inline std::vector<uint8_t> EncodePng(int w, int h, const std::vector<uint8_t>& rgba) {
    return EncodePng(w, h, rgba.data(), PNG_FORMAT_RGBA);
}

inline std::vector<uint8_t> EncodePng(int w, int h) { return EncodePng(w, h, MakeTestPixels(w, h)); }

template <std::invocable<int, int> F>
std::vector<uint8_t> EncodePng(int w, int h, F pixel) {
    return EncodePng(w, h, PixelsOf(w, h, pixel));
}

// Baseline (or progressive) JPEG of the RGB channels, at the given quality.
inline std::vector<uint8_t> EncodeJpeg(int w, int h, const std::vector<uint8_t>& rgba, int quality = 95,
                                       bool progressive = false) {
    jpeg_compress_struct info{};
    jpeg_error_mgr err{};
    info.err = jpeg_std_error(&err);  // test inputs are well formed: the default handler exits
    jpeg_create_compress(&info);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&info, &buffer, &size);
    info.image_width = static_cast<JDIMENSION>(w);
    info.image_height = static_cast<JDIMENSION>(h);
    info.input_components = 4;
    info.in_color_space = JCS_EXT_RGBA;
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, quality, TRUE);
    if (progressive) jpeg_simple_progression(&info);
    jpeg_start_compress(&info, TRUE);
    while (info.next_scanline < info.image_height) {
        JSAMPROW row = const_cast<uint8_t*>(rgba.data()) + static_cast<size_t>(info.next_scanline) * w * 4;
        jpeg_write_scanlines(&info, &row, 1);
    }
    jpeg_finish_compress(&info);
    std::vector<uint8_t> out(buffer, buffer + size);
    jpeg_destroy_compress(&info);
    free(buffer);
    return out;
}

inline std::vector<uint8_t> EncodeJpeg(int w, int h, bool progressive = false) {
    return EncodeJpeg(w, h, MakeTestPixels(w, h), 95, progressive);
}

// `png` with its header (IHDR, the first chunk after the signature) claiming
// w x h and its checksum made anew: a file that passes the header's checks
// whatever its data holds.
inline std::vector<uint8_t> WithPngSize(std::vector<uint8_t> png, uint32_t w, uint32_t h) {
    auto put32 = [&](size_t at, uint32_t v) {
        for (size_t i = 0; i < 4; ++i) png.at(at + i) = static_cast<uint8_t>(v >> (24 - 8 * i));
    };
    put32(16, w);
    put32(20, h);
    put32(29, static_cast<uint32_t>(crc32(0, png.data() + 12, 17)));  // over the chunk's type and data
    return png;
}

// A PNG header (signature and IHDR of 8-bit RGBA) claiming w x h, and nothing more.
inline std::vector<uint8_t> PngHeaderOnly(uint32_t w, uint32_t h) {
    std::vector<uint8_t> header = WithPngSize(EncodePng(1, 1), w, h);
    header.resize(33);  // the signature (8) and IHDR (length, type, 13 bytes of data, checksum)
    return header;
}

}  // namespace PlatformTest
