#include "platform/engine/SettingsLog.h"
#include "platform/engine/detail/EngineCore.h"

namespace Platform {

void Application::Quit(int32_t code) {
    auto& s = EngineCore::S();
    s.quitRequested = true;
    s.quitCode = code;
}
bool Application::IsQuitRequested() { return EngineCore::S().quitRequested; }
int32_t Application::QuitExitCode() { return EngineCore::S().quitCode; }
bool Application::runInBackground() { return EngineCore::S().runInBackground; }
void Application::SetRunInBackground(bool on) {
    EngineCore::S().runInBackground = on;
    SettingsLog::Record("Application.runInBackground", on ? 1 : 0);
}
int32_t Application::targetFrameRate() { return EngineCore::S().targetFrameRate; }
void Application::SetTargetFrameRate(int32_t fps) {
    EngineCore::S().targetFrameRate = fps;
    SettingsLog::Record("Application.targetFrameRate", fps);
}
RuntimePlatform Application::platform() { return EngineCore::S().platform; }
void Application::SetPlatform(RuntimePlatform p) { EngineCore::S().platform = p; }
SystemLanguage Application::systemLanguage() { return EngineCore::S().language; }
void Application::SetSystemLanguage(SystemLanguage l) { EngineCore::S().language = l; }
String Application::persistentDataPath() { return EngineCore::S().persistentDataPath; }
void Application::SetPersistentDataPath(const String& p) { EngineCore::S().persistentDataPath = p; }
String Application::streamingAssetsPath() { return EngineCore::S().streamingAssetsPath; }
void Application::SetStreamingAssetsPath(const String& p) { EngineCore::S().streamingAssetsPath = p; }

}  // namespace Platform
