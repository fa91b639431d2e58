#pragma once
// The desktop app's settings: where its read-only and persistent data folders
// are, the content server, the maker's public key, whether plain http:// may be
// used (development only), the Java class path of the SDK stand-ins, and the
// boot scene. They come from a JSON file the build writes beside the app, and
// the command line overrides them.
#include <string>
#include <vector>

struct AppSettings {
    std::string readOnlyFolder;
    std::string persistentFolder;
    std::string contentServer;  // file://, https:// (http:// only with allowPlainHttp)
    std::string publicKeyPem;   // from "publicKey", or read from "publicKeyFile"
    bool allowPlainHttp = false;
    std::vector<std::string> javaLookupPath;
    std::string bootScene;  // relative to the read-only folder

    // What the command line asks of this run.
    bool pressClear = false;  // press the clear button when a failed boot shows it
    int gameFrames = 90;      // frames the game runs after "Login" opened
    int maxSeconds = 120;     // a boot that takes longer ends the app with an error
    bool timings = false;     // print where the boot's time went, at the end
    bool help = false;
};

// Reads the settings file (the default beside the executable unless --settings
// names one), then applies the command line. Throws std::runtime_error with a
// message for the user on a bad file or option.
AppSettings LoadAppSettings(int argc, char** argv);

const char* AppUsage();
