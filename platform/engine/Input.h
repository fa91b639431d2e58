#pragma once
// The engine's input settings. Writes are recorded in engine/SettingsLog.h.
namespace Platform {

class Input {
public:
    // Whether more than one touch is reported at a time (on at start).
    static bool multiTouchEnabled();
    static void SetMultiTouchEnabled(bool on);
};

}  // namespace Platform
