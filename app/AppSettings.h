#pragma once
// The desktop app's settings: where its read-only and persistent data folders
// are, the content server, the maker's public key, whether plain http:// may be
// used (development only), the Java class path of the SDK stand-ins, and the
// boot scene. They come from a JSON file (the build writes one beside the app;
// an installed app takes one with --settings), and the command line overrides
// them. The command line is read first, so --help needs no settings file; a bad
// setting is found here, before the boot touches the cache.
#include <optional>
#include <string>
#include <vector>

struct AppSettings {
    std::string readOnlyFolder;
    std::string persistentFolder;
    std::string contentServer;  // file://, https:// (http:// only with allowPlainHttp)
    std::string publicKeyPem;   // from "publicKey", or read from "publicKeyFile"
    bool allowPlainHttp = false;
    // Without "javaLookupPath": the SDK and phone stand-in jars installed beside the app.
    std::vector<std::string> javaLookupPath;
    std::string bootScene = "Scenes/Boot.json";  // relative to the read-only folder
};

// What the command line asks of this run.
struct AppOptions {
    std::string settingsFile;  // empty: app-data/settings.json in the folder above the app's
    std::string server;        // empty: the settings' contentServer
    bool allowHttp = false;
    bool pressClear = false;  // press the clear button when a failed boot shows it
    int gameFrames = 90;      // frames the game runs after "Login" opened
    int maxSeconds = 120;     // a boot that takes longer ends the app with an error
    bool timings = false;     // print where the boot's time went, at the end
};

// Exit statuses of the app (the README lists them).
enum AppStatus : int {
    kGameRan = 0,
    kClearedAfterFailure = 1,    // the boot failed; the clear button cleaned the cache and quit
    kBadSettings = 2,            // bad command line or settings
    kBootDidNotEnd = 2,          // the boot took longer than --max-seconds
    kFailedWithoutTerminal = 3,  // the boot failed and no terminal could press the clear button
};

// Reads the command line into `options`. No value: the app goes on; otherwise
// the status to end with (after --help, or a bad argument), already printed.
std::optional<int> ParseAppCommandLine(int argc, char** argv, AppOptions& options);

// Reads the settings file the options name and applies the command line's
// overrides. Throws std::runtime_error with a message for the user on a bad
// file or setting (a public key that is no Ed25519 public key among them).
AppSettings LoadAppSettings(const AppOptions& options);
