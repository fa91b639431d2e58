// The headless app, booting as it does on a phone: the load-time hooks run and
// the start-up splash is stopped from a worker, the boot scene (a data file of
// the read-only folder) checks the content server, downloads what changed with a
// progress bar on the terminal, loads the metadata and the four game code units
// from the verified bundles and opens "Login", whose launcher runs the game's
// modules. Exit statuses: AppStatus (app/AppSettings.h).
#include <poll.h>
#include <unistd.h>

#include <cstdio>
#include <exception>
#include <filesystem>

#include "AOT/SkipSplash.h"
#include "Orvane.Core/runtime/OrvaneDriver.h"
#include "app/AppSettings.h"
#include "app/BootClock.h"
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

int Boot(const AppSettings& settings, const AppOptions& options, BootClock& clock) {
    Application::SetStreamingAssetsPath(settings.readOnlyFolder);
    Application::SetPersistentDataPath(settings.persistentFolder);
    Application::SetTargetFrameRate(kFrameRate);

    // The Java VM is made on a worker while the engine starts (the boot scene's
    // creation makes the first Java call). The stand-ins go on its class path,
    // where the bridge's lookup loader finds them through its parent: so they
    // come from the build's class-data archive without the loader's own Java
    // code running first.
    Java::VmSettings vm;
    vm.classPath = settings.javaLookupPath;
    vm.quickStart = true;
    vm.classDataArchive = Java::JavaVm::DefaultClassArchive();
    Java::JavaVm::BeginStart(vm);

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
        clock.Set(BootClock::Login);
    };
    Orvane::OrvaneDriver::Instance()->UpdateHandler += [&watch] { watch.Frame(); };

    // The first frame waits for the VM, then loads the boot scene, whose
    // creation makes the first Java call. The wait is a part of that frame, so
    // the next one follows it at once instead of a frame period after the VM
    // was ready. A VM that could not be made ends the app there, before the boot.
    std::exception_ptr vmFailed;
    MainThread::Post([&vmFailed, &clock, &settings] {
        try {
            Java::JavaVm::FinishStart();
        } catch (...) {
            vmFailed = std::current_exception();
            Application::Quit();
            return;
        }
        clock.Set(BootClock::VmReady);
        Content::AssetCatalogue::Configure(CatalogueSettingsOf(settings));
        SceneManager::LoadScene("Boot");
    });
    clock.Watch();

    const int frames = Engine::Run(options.maxSeconds * kFrameRate);
    const bool quit = Application::IsQuitRequested();
    Content::AssetCatalogue::Shutdown();
    if (vmFailed) std::rethrow_exception(vmFailed);
    if (!quit) {
        std::fprintf(stderr, "orvane_app: the boot did not end within %d s (%d frames)\n", options.maxSeconds, frames);
        return kBootDidNotEnd;
    }
    if (watch.endedUnattended) return kFailedWithoutTerminal;
    if (watch.loginFrame < 0) return kClearedAfterFailure;  // quit from the failure screen
    if (options.timings) clock.Print(stdout);
    return Application::QuitExitCode();
}

}  // namespace

int main(int argc, char** argv) {
    BootClock clock;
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
        status = Boot(settings, options, clock);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "orvane_app: %s\n", e.what());
    }
    Engine::Reset();
    return status;
}
