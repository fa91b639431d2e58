// The headless app: builds a small scene in code, runs a bounded number of
// frames at the target frame rate, prints the engine log in colour and the
// path of the log file it wrote. A launcher drives the modules of a sample
// game unit.
#include <unistd.h>

#include <cstdio>
#include <filesystem>

#include "Orvane.Core/runtime/Logger.h"
#include "Orvane.Core/runtime/OrvaneDriver.h"
#include "Orvane.Core/runtime/OrvaneLauncher.h"
#include "Orvane.Core/utility/Debug.h"
#include "platform/engine/Application.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"

using namespace Platform;
using Orvane::DebugColor;
using Orvane::Utility::Debug;

namespace Sample {
void LoadSampleUnit();
}

namespace {

std::filesystem::path DataRoot() {
    std::error_code ec;
    auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec) return std::filesystem::current_path() / "app-data";
    return exe.parent_path().parent_path() / "app-data";
}

constexpr int kFrames = 45;

}  // namespace

int main() {
    Engine::Reset();
    Log::AddSink(ConsoleSink::ForStdout());
    const auto root = DataRoot();
    Application::SetPersistentDataPath(String((root / "persistent").string()));
    Application::SetStreamingAssetsPath(String((root / "streaming").string()));
    Application::SetTargetFrameRate(30);

    auto loggerObject = SceneObject::Create("Logger");
    loggerObject->AddComponent<Orvane::Logger>([](Orvane::Logger& l) {
        l.logFilePathType = Orvane::LogFilePathType::PersistentPath;
    });

    Debug::LogInfo("Headless app started");
    Debug::LogInfo("A green information line", DebugColor::green);
    Debug::LogWarning("A warning line");
    Debug::LogError("An error line");
    Debug::LogInfo("A line tied to its object", loggerObject, DebugColor::purple);

    auto driver = Orvane::OrvaneDriver::Instance();
    int fixedSteps = 0;
    driver->FixedUpdateHandler += [&] { ++fixedSteps; };
    driver->UpdateHandler += [&] {
        if (Time::frameCount() % 15 == 0)
            Debug::LogInfo(fmt::format("frame {} at {:.2f} s, {} fixed steps so far", Time::frameCount(),
                                       Time::time(), fixedSteps),
                           DebugColor::teal);
        if (Time::frameCount() == kFrames) Application::Quit(0);
    };

    // The sample game unit loads after the framework; the launcher finds its
    // modules, initialises them now, refreshes them each frame and terminates
    // them when it is destroyed.
    Sample::LoadSampleUnit();
    auto launcherObject = SceneObject::Create("Launcher");
    launcherObject->AddComponent<Orvane::OrvaneLauncher>();

    const int frames = Engine::Run(kFrames + 1);
    Debug::LogInfo(fmt::format("Ran {} frames", frames));
    EngineObject::DestroyImmediate(launcherObject);

    const auto logFile = root / "persistent" / "Logs" / "GameLog.log";
    std::printf("Log file: %s\n", logFile.string().c_str());
    Engine::Reset();
    return Application::QuitExitCode();
}
