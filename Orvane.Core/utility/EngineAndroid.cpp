#include "Orvane.Core/utility/EngineAndroid.h"

#include "platform/engine/Application.h"

namespace Orvane::Utility {

void EngineAndroid::Quit() { Platform::Application::Quit(); }

}  // namespace Orvane::Utility
