// The headless app, booting as it does on a phone: the load-time hooks run and
// the start-up splash is stopped from a worker, the boot scene (a data file of
// the read-only folder) checks the content server, downloads what changed with a
// progress bar on the terminal, loads the metadata and the four game code units
// from the verified bundles and opens "Login", whose launcher runs the game's
// modules. Exit statuses: AppStatus (app/AppSettings.h).
#include <poll.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>

#include "AOT/SkipSplash.h"
#include "Orvane.Core/runtime/OrvaneDriver.h"
#include "app/AppSettings.h"
#include "platform/content/AssetCatalogue.h"
#include "platform/engine/Application.h"
#include "platform/engine/Console.h"
#include "platform/engine/Engine.h"
#include "platform/engine/LoadHooks.h"
#include "platform/engine/Log.h"
#include "platform/engine/SplashScreen.h"
#include "platform/java/JavaVm.h"
#include "platform/scenes/SceneData.h"
#include "platform/ui/Widgets.h"

using namespace Platform;
namespace fs = std::filesystem;

namespace {

constexpr int kFrameRate = 60;
constexpr double kSplashSeconds = 2.0;

Content::CatalogueSettings CatalogueSettingsOf(const AppSettings& s) {
    Content::CatalogueSettings c;
    c.readOnlyFolder = s.readOnlyFolder;
    c.persistentFolder = s.persistentFolder;
    c.serverAddress = s.contentServer;
    c.publicKeyPem = s.publicKeyPem;
    c.allowPlainHttp = s.allowPlainHttp;
    return c;
}

bool StdinIsTerminal() { return ::isatty(STDIN_FILENO) == 1; }

// A key pressed on the terminal (non-blocking).
bool KeyPressed() {
    pollfd p{STDIN_FILENO, POLLIN, 0};
    if (::poll(&p, 1, 0) <= 0) return false;
    char c;
    return ::read(STDIN_FILENO, &c, 1) == 1;
}

// Watches the boot each frame: on the failure screen presses the clear button
// when asked to, waits for Enter on a terminal, and ends the app at once where
// no key can come; ends the app once the game has run its frames after "Login"
// opened.
struct BootWatch {
    const AppOptions& options;
    int loginFrame = -1;
    bool announcedClear = false;
    bool endedUnattended = false;
    bool plainHttpRefused = false;

    void Watch() {
        Log::MessageReceived() += [this](String text, String, LogType type) {
            if (type == LogType::Error && text.ToUtf8().find("scheme is not allowed") != std::string::npos)
                plainHttpRefused = true;
        };
    }

    void Frame() {
        if (loginFrame < 0) {
            auto clear = SceneObject::Find("BootCanvas/BtnClear");
            if (clear && clear->activeInHierarchy()) OnFailureScreen(*clear);
            return;
        }
        if (Time::frameCount() - loginFrame >= options.gameFrames) Application::Quit(kGameRan);
    }

    void OnFailureScreen(SceneObject& clear) {
        const bool first = !announcedClear;
        announcedClear = true;
        // Through the console, so that a line never lands on the progress bar's row.
        Console& console = *Console::Stdout();
        if (first && plainHttpRefused)
            console.WriteLine(
                "The content server's plain http:// address is refused. For development allow it with "
                "--allow-http or \"allowPlainHttp\": true in the settings; in production use https://.");
        if (!options.pressClear && !StdinIsTerminal()) {
            console.WriteLine(
                "The update failed. Without a terminal nobody can press the clear button: run again with "
                "--press-clear to clean the downloaded content and quit.");
            endedUnattended = true;
            Application::Quit(kFailedWithoutTerminal);
            return;
        }
        if (first && !options.pressClear)
            console.WriteLine("The update failed: press Enter to clean the downloaded content and quit.");
        if (options.pressClear || KeyPressed()) {
            if (auto button = clear.GetComponent<UI::Button>()) button->Click();
        }
    }
};

// Where the boot's time goes: the moments the boot's own log lines mark. The
// splash sequence (from "StartTask" to "StartUpdateAsset") is the flow's fixed
// delays; the rest is work.
struct BootClock {
    using Clock = std::chrono::steady_clock;
    Clock::time_point start = Clock::now(), vm, catalogue, splashStart, splashEnd, login;

    void Watch() {
        Log::MessageReceived() += [this](String text, String, LogType) {
            if (text == String("[test] StartTask")) splashStart = Clock::now();
            else if (text == String("[test] StartUpdateAsset!!")) splashEnd = Clock::now();
        };
    }
    static double Ms(Clock::time_point a, Clock::time_point b) {
        return std::chrono::duration<double, std::milli>(b - a).count();
    }
    void Print() const {
        const double total = Ms(start, login), fixed = Ms(splashStart, splashEnd);
        std::printf(
            "boot timings: %.1f ms to Login; splash sequence (fixed delays) %.1f ms; work %.1f ms "
            "(Java VM %.1f ms, catalogue set-up %.1f ms, update, metadata, code units and scene %.1f ms)\n",
            total, fixed, total - fixed, Ms(start, vm), Ms(vm, catalogue), Ms(splashEnd, login));
    }
};

int Boot(const AppSettings& settings, const AppOptions& options) {
    BootClock clock;
    Application::SetStreamingAssetsPath(settings.readOnlyFolder);
    Application::SetPersistentDataPath(settings.persistentFolder);
    Application::SetTargetFrameRate(kFrameRate);

    Java::VmSettings vm;
    vm.lookupPath = settings.javaLookupPath;
    Java::JavaVm::Start(vm);
    clock.vm = BootClock::Clock::now();
    Content::AssetCatalogue::Configure(CatalogueSettingsOf(settings));
    clock.catalogue = BootClock::Clock::now();
    clock.Watch();

    // Before the splash and the first scene, as the engine runs them on a phone.
    RegisterAotLoadHooks();
    LoadHooks::Run(LoadHookPoint::BeforeSplashScreen);
    SplashScreen::Show(kSplashSeconds);

    SceneData::RegisterFile("Boot", (fs::path(settings.readOnlyFolder) / settings.bootScene).string());
    BootWatch watch{options};
    watch.Watch();
    SceneManager::sceneLoaded() += [&watch, &clock](Scene scene, LoadSceneMode) {
        if (scene.name() != String("Login")) return;
        watch.loginFrame = Time::frameCount();
        clock.login = BootClock::Clock::now();
    };
    Orvane::OrvaneDriver::Instance()->UpdateHandler += [&watch] { watch.Frame(); };
    SceneManager::LoadScene("Boot");

    const int frames = Engine::Run(options.maxSeconds * kFrameRate);
    const bool quit = Application::IsQuitRequested();
    Content::AssetCatalogue::Shutdown();
    if (!quit) {
        std::fprintf(stderr, "orvane_app: the boot did not end within %d s (%d frames)\n", options.maxSeconds, frames);
        return kBootDidNotEnd;
    }
    if (watch.endedUnattended) return kFailedWithoutTerminal;
    if (watch.loginFrame < 0) return kClearedAfterFailure;  // quit from the failure screen
    if (options.timings) clock.Print();
    return Application::QuitExitCode();
}

}  // namespace

int main(int argc, char** argv) {
    AppOptions options;
    if (auto status = ParseAppCommandLine(argc, argv, options)) return *status;
    AppSettings settings;
    try {
        settings = LoadAppSettings(options);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "orvane_app: %s\n", e.what());
        return kBadSettings;
    }
    Engine::Reset();
    Log::AddSink(ConsoleSink::ForStdout());
    int status = kBadSettings;
    try {
        status = Boot(settings, options);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "orvane_app: %s\n", e.what());
    }
    Engine::Reset();
    return status;
}
