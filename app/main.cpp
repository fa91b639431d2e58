// The headless app, booting as it does on a phone: the load-time hooks run and
// the start-up splash is stopped from a worker, the boot scene (a data file of
// the read-only folder) checks the content server, downloads what changed with a
// progress bar on the terminal, loads the metadata and the four game code units
// from the verified bundles and opens "Login", whose launcher runs the game's
// modules. Exit status: 0 once the game ran its frames, 1 when the boot failed
// (the clear button was pressed), 2 for bad settings or a boot that never ended.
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

// A key pressed on the terminal (non-blocking); never on a pipe.
bool KeyPressed() {
    if (::isatty(STDIN_FILENO) != 1) return false;
    pollfd p{STDIN_FILENO, POLLIN, 0};
    if (::poll(&p, 1, 0) <= 0) return false;
    char c;
    return ::read(STDIN_FILENO, &c, 1) == 1;
}

// Watches the boot each frame: presses the clear button when asked to, and ends
// the app once the game has run its frames after "Login" opened.
struct BootWatch {
    const AppSettings& settings;
    int loginFrame = -1;
    bool announcedClear = false;

    void Frame() {
        if (loginFrame < 0) {
            auto clear = SceneObject::Find("BootCanvas/BtnClear");
            if (clear && clear->activeInHierarchy()) {
                if (!announcedClear && !settings.pressClear) {
                    std::printf("The update failed: press Enter to clean the downloaded content and quit.\n");
                    std::fflush(stdout);
                }
                announcedClear = true;
                if (settings.pressClear || KeyPressed()) {
                    if (auto button = clear->GetComponent<UI::Button>()) button->Click();
                }
            }
            return;
        }
        if (Time::frameCount() - loginFrame >= settings.gameFrames) Application::Quit(0);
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

int Boot(const AppSettings& settings) {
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
    BootWatch watch{settings};
    SceneManager::sceneLoaded() += [&watch, &clock](Scene scene, LoadSceneMode) {
        if (scene.name() != String("Login")) return;
        watch.loginFrame = Time::frameCount();
        clock.login = BootClock::Clock::now();
    };
    Orvane::OrvaneDriver::Instance()->UpdateHandler += [&watch] { watch.Frame(); };
    SceneManager::LoadScene("Boot");

    const int frames = Engine::Run(settings.maxSeconds * kFrameRate);
    const bool quit = Application::IsQuitRequested();
    Content::AssetCatalogue::Shutdown();
    if (!quit) {
        std::fprintf(stderr, "orvane_app: the boot did not end within %d s (%d frames)\n", settings.maxSeconds, frames);
        return 2;
    }
    if (watch.loginFrame < 0) return 1;  // quit from the failure screen
    if (settings.timings) clock.Print();
    return Application::QuitExitCode();
}

}  // namespace

int main(int argc, char** argv) {
    AppSettings settings;
    try {
        settings = LoadAppSettings(argc, argv);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "orvane_app: %s\n%s", e.what(), AppUsage());
        return 2;
    }
    if (settings.help) {
        std::printf("%s", AppUsage());
        return 0;
    }
    Engine::Reset();
    Log::AddSink(ConsoleSink::ForStdout());
    int status = 2;
    try {
        status = Boot(settings);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "orvane_app: %s\n", e.what());
    }
    Engine::Reset();
    return status;
}
