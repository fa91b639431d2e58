// The guide's shipped game (docs/guide.md, "Ship your game"): the code unit the
// boot loads as "MainGame", with a module that the launcher of the "Login" scene
// starts and a component of the game's own that the scene sets up by its field.
#include <string>

#include "Orvane.Core/runtime/Module.h"
#include "Orvane.Core/utility/Debug.h"
#include "platform/core/ReflectionMembers.h"
#include "platform/engine/Scene.h"
#include "platform/interp/CodeUnitEntry.h"

namespace MyGame {

using Orvane::Utility::Debug;

class MyGameModule : public Orvane::Module<MyGameModule> {
public:
    void OnInitialization() override { Debug::LogInfo("[MyGame] the game runs"); }
};

class Title : public Platform::Behaviour {
public:
    Platform::String text;  // set by the scene

protected:
    void Start() override { Debug::LogInfo("[MyGame] title: " + text.ToUtf8()); }
};

void RegisterTypes(Platform::CodeUnit& unit) {
    Orvane::RegisterModule<MyGameModule>(unit, "MyGame", "MyGameModule");
    Platform::TypeRegistry::Register<Title>(unit, "MyGame", "Title")
        .Base<Platform::Behaviour>()
        .Field("text", &Title::text);
}

}  // namespace MyGame

ORVANE_CODE_UNIT("MainGame", MyGame::RegisterTypes)
