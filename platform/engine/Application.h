#pragma once
// The engine's application and screen settings. Every setter of the settings
// the app may change at run time (frame rate, background running, sleep
// time-out, orientation, auto-rotation) also appends to the ordered write log
// of engine/SettingsLog.h, so tests see what was written and in which order.
#include <cstdint>
#include <optional>

#include "platform/core/String.h"

namespace Platform {

enum class RuntimePlatform { LinuxPlayer = 13, Android = 11, IPhonePlayer = 8, WindowsPlayer = 2 };

enum class SystemLanguage {
    Afrikaans,
    Arabic,
    Basque,
    Belarusian,
    Bulgarian,
    Catalan,
    Chinese,
    Czech,
    Danish,
    Dutch,
    English,
    Estonian,
    Faroese,
    Finnish,
    French,
    German,
    Greek,
    Hebrew,
    Hungarian,
    Icelandic,
    Indonesian,
    Italian,
    Japanese,
    Korean,
    Latvian,
    Lithuanian,
    Norwegian,
    Polish,
    Portuguese,
    Romanian,
    Russian,
    SerboCroatian,
    Slovak,
    Slovenian,
    Spanish,
    Swedish,
    Thai,
    Turkish,
    Ukrainian,
    Vietnamese,
    ChineseSimplified,
    ChineseTraditional,
    Hindi,
    Unknown
};

enum class ScreenOrientation : int32_t {
    Unknown = 0,
    Portrait = 1,
    PortraitUpsideDown = 2,
    LandscapeLeft = 3,
    LandscapeRight = 4,
    AutoRotation = 5
};

class Application {
public:
    // Records the request; the app loop ends after the current frame.
    static void Quit(int32_t exitCode = 0);
    static bool IsQuitRequested();
    static int32_t QuitExitCode();

    static bool runInBackground();
    static void SetRunInBackground(bool on);
    // -1: the platform's default rate.
    static int32_t targetFrameRate();
    static void SetTargetFrameRate(int32_t fps);
    static RuntimePlatform platform();
    static void SetPlatform(RuntimePlatform p);
    static SystemLanguage systemLanguage();
    static void SetSystemLanguage(SystemLanguage l);
    // The writable data folder and the read-only data folder of the app package.
    static String persistentDataPath();
    static void SetPersistentDataPath(const String& path);
    static String streamingAssetsPath();
    static void SetStreamingAssetsPath(const String& path);
};

class Screen {
public:
    static constexpr int32_t NeverSleep = -1;
    static constexpr int32_t SystemSetting = -2;
    static int32_t sleepTimeout();
    static void SetSleepTimeout(int32_t t);
    // What the device reports: the last orientation requested, unless the
    // platform reports another one (SetReportedOrientation).
    static ScreenOrientation orientation();
    static void SetOrientation(ScreenOrientation o);
    // For tests: the orientation the device reports from now on whatever is
    // requested (a phone held sideways); nullopt reads back the last request.
    static void SetReportedOrientation(std::optional<ScreenOrientation> o);
    // Which orientations auto-rotation may turn to (all allowed at start).
    static bool autorotateToPortrait();
    static void SetAutorotateToPortrait(bool on);
    static bool autorotateToPortraitUpsideDown();
    static void SetAutorotateToPortraitUpsideDown(bool on);
    static bool autorotateToLandscapeLeft();
    static void SetAutorotateToLandscapeLeft(bool on);
    static bool autorotateToLandscapeRight();
    static void SetAutorotateToLandscapeRight(bool on);
    static int32_t width();
    static int32_t height();
    static void SetResolution(int32_t width, int32_t height);
};

}  // namespace Platform
