#pragma once
// Copies every main-thread message of the engine log into a text file in the
// app's persistent data folder: one entry per message, the file opened,
// appended to and closed each time.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/String.h"
#include "platform/engine/Log.h"
#include "platform/engine/Scene.h"

namespace Orvane {

enum class LogFilePathType : int32_t {
    EngineEditorPath = 0,  // no file; the logger stays idle
    PersistentPath = 1,    // "Logs" under the persistent data folder
    CustomePath = 2,       // no file; the logger stays idle
};

class LoggerHelper {
public:
    virtual ~LoggerHelper() = default;
};

class Logger : public Platform::Behaviour {
public:
    Logger();

    // Scene settings: set them before the component's creation runs (add it with
    // an initialiser, or to an inactive object).
    LogFilePathType logFilePathType = LogFilePathType::EngineEditorPath;
    // File name, or a path relative to "Logs"; an absolute path replaces the folders.
    Platform::String path = "GameLog.log";

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    void OnLogMessageReceived(Platform::String condition, Platform::String stackTrace, Platform::LogType type);
    bool Active() const;

    Platform::String filePath;  // null while absent
    std::string filePathUtf8;   // the same, as the file system takes it
    const std::vector<Platform::String> separator{"</color></b>"};
    std::shared_ptr<LoggerHelper> loggerHelper;  // never set or read
};

}  // namespace Orvane
