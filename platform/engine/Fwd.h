#pragma once
// Forward declarations of the engine's object and scene classes, for headers
// that name them without using them. Each class has its own header; Scene.h
// brings them all.
namespace Platform {

class EngineObject;
template <class T>
class Ref;

class Scene;               // SceneManager.h
enum class LoadSceneMode;  // SceneManager.h
class SceneManager;        // SceneManager.h
class MessageTable;        // MessageTable.h
class Component;           // Component.h
class Behaviour;           // Behaviour.h
class Transform;           // Transform.h
class SceneObject;         // SceneObject.h
class LayerMask;           // LayerMask.h

// The engine's state and the operations the public classes forward to; internal
// to the engine's own sources (platform/engine/detail/EngineCore.h).
class EngineCore;

}  // namespace Platform
