#include "Orvane.Core/runtime/DebugWindowBase.h"

namespace Orvane {

DebugWindowBase::~DebugWindowBase() = default;

}  // namespace Orvane
