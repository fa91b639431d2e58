#pragma once
// Utility::Engine's texture helpers: bilinear scaling by a factor or to a size,
// rotation about the centre, scaling through the engine's bilinear sampling,
// camera screenshots as a texture or a sprite, and image bytes decoded into a
// texture. A null texture or camera raises NullReferenceException; the engine's
// texture errors (unreadable source, unwritable format, size below 1) reach the
// caller. Every result is a new engine object that belongs to the caller.
#include <cstdint>
#include <vector>

#include "platform/engine/Camera.h"
#include "platform/engine/Sprite.h"
#include "platform/engine/Texture2D.h"
#include "platform/math/Vector2.h"

namespace Orvane::Utility {

// One family of the helpers that Utility::Engine gathers (see Engine.h).
class EngineTexture {
public:
    // ceil(w x factor) by ceil(h x factor), each pixel the bilinear kernel at
    // (x / factor, y / factor), channels clamped to [0, 1].
    static Platform::Ref<Platform::Texture2D> ScaleTextureBilinear(
        const Platform::Ref<Platform::Texture2D>& originalTexture, float scaleFactor);
    static Platform::Ref<Platform::Texture2D> SizeTextureBilinear(
        const Platform::Ref<Platform::Texture2D>& originalTexture, Platform::Vector2 size);
    // Counter-clockwise by `eulerAngles` degrees about pixel (w / 2, h / 2); the
    // size stays, corners turned in from outside are transparent.
    static Platform::Ref<Platform::Texture2D> RotateTexture(const Platform::Ref<Platform::Texture2D>& texture,
                                                            float eulerAngles);
    // Truncated target size, the source's format, no mip chain.
    static Platform::Ref<Platform::Texture2D> ScaleTexture(const Platform::Ref<Platform::Texture2D>& source,
                                                           float targetWidth, float targetHeight);

    // After any screenshot the camera renders into the target it had before, no
    // render target is active, and the temporary render target is released and
    // destroyed, also when a step fails.
    static Platform::Ref<Platform::Texture2D> CameraScreenshotAsTexture(const Platform::Ref<Platform::Camera>& camera,
                                                                        Platform::TextureFormat textureFormat);
    static Platform::Ref<Platform::Texture2D> CameraScreenshotAsTextureRGB(
        const Platform::Ref<Platform::Camera>& camera);
    static Platform::Ref<Platform::Texture2D> CameraScreenshotAsTextureRGBA(
        const Platform::Ref<Platform::Camera>& camera);
    static Platform::Ref<Platform::Sprite> CameraScreenshotAsSprite(const Platform::Ref<Platform::Camera>& camera,
                                                                    Platform::TextureFormat textureFormat);
    static Platform::Ref<Platform::Sprite> CameraScreenshotAsSpriteRGB(const Platform::Ref<Platform::Camera>& camera);
    static Platform::Ref<Platform::Sprite> CameraScreenshotAsSpriteRGBA(const Platform::Ref<Platform::Camera>& camera);

    // A width x height texture into which the bytes are decoded; returned
    // whether or not they decoded (then it keeps its size). Null bytes raise
    // ArgumentNullException.
    static Platform::Ref<Platform::Texture2D> BytesToTexture2D(const std::vector<uint8_t>* bytes, int32_t width,
                                                               int32_t height);
};

}  // namespace Orvane::Utility
