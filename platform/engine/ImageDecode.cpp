#include "platform/engine/ImageDecode.h"

#include <csetjmp>
#include <cstdio>  // jpeglib.h needs FILE
#include <cstring>

#include <jpeglib.h>
#include <png.h>

namespace Platform {

namespace {

bool WithinCaps(uint64_t w, uint64_t h) {
    return w >= 1 && h >= 1 && w <= static_cast<uint64_t>(ImageDecode::MaxSide) &&
           h <= static_cast<uint64_t>(ImageDecode::MaxSide) && w * h <= static_cast<uint64_t>(ImageDecode::MaxPixels);
}

// ---- PNG: libpng's simplified reader keeps its error jumps inside libpng and
// reports failure by its result.

bool DecodePng(std::span<const uint8_t> data, DecodedImage& out) {
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, data.data(), data.size())) {
        png_image_free(&image);
        return false;
    }
    if (!WithinCaps(image.width, image.height)) {
        png_image_free(&image);
        return false;
    }
    image.format = PNG_FORMAT_RGBA;
    PixelBytes pixels(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr)) {
        png_image_free(&image);
        return false;
    }
    out.width = static_cast<int32_t>(image.width);
    out.height = static_cast<int32_t>(image.height);
    out.kind = ImageKind::Png;
    out.rgba = std::move(pixels);
    return true;
}

// ---- JPEG: libjpeg reports errors through a handler that must not return.
// The handler jumps back to the setjmp of the step that called into libjpeg;
// the jump passes libjpeg's C frames only. Each step holds nothing but plain
// data, and the C++ objects (the pixel buffer) live in the caller, whose frame
// the jump never leaves.

constexpr int MaxScans = 256;  // a progressive picture with more is a time bomb, not a picture

struct JpegJob {
    jpeg_decompress_struct info;
    jpeg_error_mgr err;
    jpeg_progress_mgr progress;
    std::jmp_buf jump;
    bool created;
};

JpegJob* JobOf(j_common_ptr c) { return static_cast<JpegJob*>(c->client_data); }

extern "C" void JpegErrorExit(j_common_ptr c) { std::longjmp(JobOf(c)->jump, 1); }

// Warnings (level -1: corrupt or truncated data) end the decode too; trace
// messages (level >= 0) are dropped.
extern "C" void JpegEmitMessage(j_common_ptr c, int level) {
    if (level < 0) std::longjmp(JobOf(c)->jump, 1);
}

extern "C" void JpegOutputMessage(j_common_ptr) {}

extern "C" void JpegProgress(j_common_ptr c) {
    if (c->is_decompressor && reinterpret_cast<j_decompress_ptr>(c)->input_scan_number > MaxScans)
        std::longjmp(JobOf(c)->jump, 1);
}

bool JpegReadHeader(JpegJob& job, const uint8_t* data, size_t size) {
    if (setjmp(job.jump)) return false;
    jpeg_create_decompress(&job.info);
    job.created = true;
    job.info.client_data = &job;
    job.info.progress = &job.progress;
    job.info.mem->max_memory_to_use = 512L * 1024L * 1024L;
    jpeg_mem_src(&job.info, data, static_cast<unsigned long>(size));
    if (jpeg_read_header(&job.info, TRUE) != JPEG_HEADER_OK) return false;
    job.info.out_color_space = JCS_EXT_RGBA;
    jpeg_calc_output_dimensions(&job.info);
    return true;
}

bool JpegReadPixels(JpegJob& job, uint8_t* pixels, size_t stride) {
    if (setjmp(job.jump)) return false;
    jpeg_start_decompress(&job.info);
    if (job.info.output_components != 4) return false;
    while (job.info.output_scanline < job.info.output_height) {
        JSAMPROW row = pixels + static_cast<size_t>(job.info.output_scanline) * stride;
        if (jpeg_read_scanlines(&job.info, &row, 1) != 1) return false;
    }
    jpeg_finish_decompress(&job.info);
    return true;
}

bool DecodeJpeg(std::span<const uint8_t> data, DecodedImage& out) {
    JpegJob job{};
    job.info.err = jpeg_std_error(&job.err);
    job.err.error_exit = JpegErrorExit;
    job.err.emit_message = JpegEmitMessage;
    job.err.output_message = JpegOutputMessage;
    job.progress.progress_monitor = JpegProgress;
    // jpeg_create_decompress resets client_data; the handlers find the job
    // through it, so it is set before and again after creation.
    job.info.client_data = &job;

    bool ok =
        JpegReadHeader(job, data.data(), data.size()) && WithinCaps(job.info.output_width, job.info.output_height);
    PixelBytes pixels;
    if (ok) {
        const size_t stride = static_cast<size_t>(job.info.output_width) * 4;
        pixels.resize(stride * job.info.output_height);
        ok = JpegReadPixels(job, pixels.data(), stride);
    }
    if (ok) {
        out.width = static_cast<int32_t>(job.info.output_width);
        out.height = static_cast<int32_t>(job.info.output_height);
        out.kind = ImageKind::Jpeg;
        out.rgba = std::move(pixels);
    }
    if (job.created) jpeg_destroy_decompress(&job.info);
    return ok;
}

}  // namespace

bool ImageDecode::Decode(std::span<const uint8_t> data, DecodedImage& out) {
    static constexpr uint8_t pngSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    if (data.size() >= 8 && std::memcmp(data.data(), pngSignature, 8) == 0) return DecodePng(data, out);
    if (data.size() >= 3 && data[0] == 0xFF && data[1] == 0xD8 && data[2] == 0xFF) return DecodeJpeg(data, out);
    return false;
}

}  // namespace Platform
