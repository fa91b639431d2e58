#pragma once
// Engine objects that live outside scenes: meshes, textures, render targets and
// sprites. The engine keeps each one alive from its creation until it is
// destroyed (Destroy, DestroyImmediate, or Engine::Reset); code holds Ref<T> to
// it, as to scene objects, and never owns it.
#include <cstddef>
#include <memory>

#include "platform/engine/Ref.h"

namespace Platform {

class Asset : public EngineObject {
public:
    // How many assets the engine keeps alive (for leak tests).
    static size_t LiveCount();

protected:
    // Hands a new asset to the engine and returns the caller's reference.
    template <class T>
    static Ref<T> Adopt(std::shared_ptr<T> asset) {
        Register(asset);
        return Ref<T>(asset);
    }
    // Overrides call this last: it drops the engine's hold (the memory goes at
    // the end of the frame).
    void OnEngineDestroy() override;

private:
    static void Register(std::shared_ptr<EngineObject> asset);
};

}  // namespace Platform
