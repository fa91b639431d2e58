// The platform library's code unit, "Platform": the one place that opens it, so
// that its types are listed in one fixed order (static initialisation order
// across the files of one library is unspecified). The core's root types come
// first, then the engine's, so that components report their class hierarchy at
// run time.
#include "platform/core/CoreTypes.h"
#include "platform/core/Reflection.h"
#include "platform/engine/Asset.h"
#include "platform/engine/Camera.h"
#include "platform/engine/Mesh.h"
#include "platform/engine/MeshFilter.h"
#include "platform/engine/RawImage.h"
#include "platform/engine/RenderTexture.h"
#include "platform/engine/Scene.h"
#include "platform/engine/Sprite.h"
#include "platform/engine/Texture.h"
#include "platform/engine/Texture2D.h"

namespace Platform {

namespace {

void RegisterEngineTypes(CodeUnit& unit) {
    // Engine objects and the scene classes.
    TypeRegistry::Register<EngineObject>(unit, "Engine", "Object").Base<Object>();
    TypeRegistry::Register<Component>(unit, "Engine", "Component").Base<EngineObject>();
    TypeRegistry::Register<Behaviour>(unit, "Engine", "Behaviour").Base<Component>();
    TypeRegistry::Register<Transform>(unit, "Engine", "Transform").Base<Component>().Flags(TypeFlags::Sealed);
    TypeRegistry::Register<SceneObject>(unit, "Engine", "SceneObject").Base<EngineObject>().Flags(TypeFlags::Sealed);
    // Assets and the components that show or hold them.
    TypeRegistry::Register<Asset>(unit, "Engine", "Asset").Base<EngineObject>().Flags(TypeFlags::Abstract);
    TypeRegistry::Register<Mesh>(unit, "Engine", "Mesh").Base<Asset>().Flags(TypeFlags::Sealed);
    TypeRegistry::Register<Texture>(unit, "Engine", "Texture").Base<Asset>().Flags(TypeFlags::Abstract);
    TypeRegistry::Register<Texture2D>(unit, "Engine", "Texture2D").Base<Texture>().Flags(TypeFlags::Sealed);
    TypeRegistry::Register<RenderTexture>(unit, "Engine", "RenderTexture").Base<Texture>().Flags(TypeFlags::Sealed);
    TypeRegistry::Register<Sprite>(unit, "Engine", "Sprite").Base<Asset>().Flags(TypeFlags::Sealed);
    TypeRegistry::Register<MeshFilter>(unit, "Engine", "MeshFilter").Base<Component>().Flags(TypeFlags::Sealed);
    TypeRegistry::Register<Camera>(unit, "Engine", "Camera").Base<Behaviour>().Flags(TypeFlags::Sealed);
    TypeRegistry::Register<RawImage>(unit, "Engine.UI", "RawImage").Base<Behaviour>().Flags(TypeFlags::Sealed);
}

// Runs when the library is loaded, before any library that depends on it, so the
// platform's unit comes first in load order.
[[maybe_unused]] const bool registered = [] {
    CodeUnit& unit = TypeRegistry::LoadUnit("Platform");
    RegisterCoreTypes(unit);
    RegisterEngineTypes(unit);
    return true;
}();

}  // namespace

}  // namespace Platform
