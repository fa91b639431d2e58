#pragma once
// Scene objects, components, transforms and scenes of the headless engine: every
// scene class at once. Each has its own header (Fwd.h declares them all); include
// the one a file needs. Frame order and the engine's rules are documented in
// platform/README.md.
#include "platform/engine/Behaviour.h"
#include "platform/engine/Component.h"
#include "platform/engine/Fwd.h"
#include "platform/engine/LayerMask.h"
#include "platform/engine/MessageTable.h"
#include "platform/engine/SceneManager.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/Transform.h"
