#pragma once
// Extension operations on vectors, receiver first.
#include "platform/math/Vector2.h"
#include "platform/math/Vector3.h"

namespace Orvane {

class VectorExts {
public:
    // Onto the ground plane: (x, y) becomes (x, 0, y).
    static Platform::Vector3 ConvertToVector3(Platform::Vector2 self) { return {self.x, 0.f, self.y}; }
};

}  // namespace Orvane
