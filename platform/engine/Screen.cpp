#include "platform/engine/SettingsLog.h"
#include "platform/engine/detail/EngineCore.h"

namespace Platform {

int32_t Screen::sleepTimeout() { return EngineCore::S().sleepTimeout; }

void Screen::SetSleepTimeout(int32_t t) {
    EngineCore::S().sleepTimeout = t;
    SettingsLog::Record("Screen.sleepTimeout", t);
}

ScreenOrientation Screen::orientation() {
    auto& s = EngineCore::S();
    return s.periphery.reportedOrientation.value_or(s.orientation);
}

void Screen::SetOrientation(ScreenOrientation o) {
    EngineCore::S().orientation = o;
    SettingsLog::Record("Screen.orientation", static_cast<int32_t>(o));
}

void Screen::SetReportedOrientation(std::optional<ScreenOrientation> o) {
    EngineCore::S().periphery.reportedOrientation = o;
}

namespace {

void SetAutorotate(bool PeripheryState::*flag, const char* setting, bool on) {
    EngineCore::S().periphery.*flag = on;
    SettingsLog::Record(setting, on ? 1 : 0);
}

}  // namespace

bool Screen::autorotateToPortrait() { return EngineCore::S().periphery.autorotatePortrait; }
void Screen::SetAutorotateToPortrait(bool on) {
    SetAutorotate(&PeripheryState::autorotatePortrait, "Screen.autorotateToPortrait", on);
}
bool Screen::autorotateToPortraitUpsideDown() { return EngineCore::S().periphery.autorotatePortraitUpsideDown; }
void Screen::SetAutorotateToPortraitUpsideDown(bool on) {
    SetAutorotate(&PeripheryState::autorotatePortraitUpsideDown, "Screen.autorotateToPortraitUpsideDown", on);
}
bool Screen::autorotateToLandscapeLeft() { return EngineCore::S().periphery.autorotateLandscapeLeft; }
void Screen::SetAutorotateToLandscapeLeft(bool on) {
    SetAutorotate(&PeripheryState::autorotateLandscapeLeft, "Screen.autorotateToLandscapeLeft", on);
}
bool Screen::autorotateToLandscapeRight() { return EngineCore::S().periphery.autorotateLandscapeRight; }
void Screen::SetAutorotateToLandscapeRight(bool on) {
    SetAutorotate(&PeripheryState::autorotateLandscapeRight, "Screen.autorotateToLandscapeRight", on);
}

int32_t Screen::width() { return EngineCore::S().screenWidth; }
int32_t Screen::height() { return EngineCore::S().screenHeight; }

void Screen::SetResolution(int32_t w, int32_t h) {
    if (w <= 0 || h <= 0) throw ArgumentOutOfRangeException("width", "A screen size must be positive.");
    EngineCore::S().screenWidth = w;
    EngineCore::S().screenHeight = h;
}

}  // namespace Platform
