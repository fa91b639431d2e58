// Any bytes as a picture: the PNG and JPEG decoding of the engine's textures
// must refuse what it cannot read cleanly, never crash, leak or overrun, and
// leave the texture as it was when it refuses.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>

#include "platform/engine/ImageDecode.h"
#include "platform/engine/Texture2D.h"

using namespace Platform;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::span<const uint8_t> bytes(data, size);
    DecodedImage image;
    const bool ok = ImageDecode::Decode(bytes, image);
    if (ok && (image.width < 1 || image.height < 1 ||
               image.rgba.size() != static_cast<size_t>(image.width) * static_cast<size_t>(image.height) * 4))
        std::abort();
    if (!ok && !image.rgba.empty()) std::abort();

    static Ref<Texture2D> texture = Texture2D::Create(3, 2, TextureFormat::RGBAFloat);
    if (!ok) texture->SetPixel(1, 1, Color{0.25f, 0.5f, 2.f, 1.f});
    const int32_t w = texture->width(), h = texture->height();
    const bool loaded = texture->LoadImage(bytes);
    if (loaded != ok) std::abort();
    if (!loaded && (texture->width() != w || texture->height() != h)) std::abort();
    if (loaded && (texture->width() != image.width || texture->height() != image.height)) std::abort();
    return 0;
}
