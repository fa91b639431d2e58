#include "platform/engine/EngineCore.h"

namespace Platform {

int32_t Screen::sleepTimeout() { return EngineCore::S().sleepTimeout; }
void Screen::SetSleepTimeout(int32_t t) { EngineCore::S().sleepTimeout = t; }
ScreenOrientation Screen::orientation() { return EngineCore::S().orientation; }
void Screen::SetOrientation(ScreenOrientation o) { EngineCore::S().orientation = o; }
int32_t Screen::width() { return EngineCore::S().screenWidth; }
int32_t Screen::height() { return EngineCore::S().screenHeight; }
void Screen::SetResolution(int32_t w, int32_t h) {
    if (w <= 0 || h <= 0) throw ArgumentOutOfRangeException("width", "A screen size must be positive.");
    EngineCore::S().screenWidth = w;
    EngineCore::S().screenHeight = h;
}

}  // namespace Platform
