#include "app/AppSettings.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>

#include <nlohmann/json.hpp>

namespace fs = std::filesystem;

namespace {

fs::path DefaultSettingsFile() {
    std::error_code ec;
    auto exe = fs::read_symlink("/proc/self/exe", ec);
    return (ec ? fs::current_path() : exe.parent_path().parent_path()) / "app-data" / "settings.json";
}

std::string ReadFile(const fs::path& p, const char* what) {
    std::ifstream in(p, std::ios::binary);
    if (!in) throw std::runtime_error(std::string("cannot read the ") + what + " " + p.string());
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

template <class T>
void Take(const nlohmann::json& j, const char* key, T& out) {
    if (auto it = j.find(key); it != j.end() && !it->is_null()) {
        try {
            out = it->get<T>();
        } catch (const nlohmann::json::exception&) {
            throw std::runtime_error(std::string("the setting \"") + key + "\" has the wrong kind of value");
        }
    }
}

void ApplyFile(const fs::path& file, AppSettings& s) {
    auto j = nlohmann::json::parse(ReadFile(file, "settings file"), nullptr, false);
    if (j.is_discarded() || !j.is_object())
        throw std::runtime_error("the settings file " + file.string() + " is not a JSON object");
    Take(j, "readOnlyFolder", s.readOnlyFolder);
    Take(j, "persistentFolder", s.persistentFolder);
    Take(j, "contentServer", s.contentServer);
    Take(j, "publicKey", s.publicKeyPem);
    Take(j, "allowPlainHttp", s.allowPlainHttp);
    Take(j, "javaLookupPath", s.javaLookupPath);
    Take(j, "bootScene", s.bootScene);
    std::string keyFile;
    Take(j, "publicKeyFile", keyFile);
    if (s.publicKeyPem.empty() && !keyFile.empty()) s.publicKeyPem = ReadFile(keyFile, "public key file");
}

int PositiveNumber(const std::string& option, const char* text) {
    try {
        size_t used = 0;
        int v = std::stoi(text, &used);
        if (used == std::string(text).size() && v > 0) return v;
    } catch (const std::exception&) {
    }
    throw std::runtime_error(option + " needs a positive number");
}

}  // namespace

const char* AppUsage() {
    return "usage: orvane_app [--settings FILE] [--server URL] [--allow-http] [--press-clear]\n"
           "                  [--game-frames N] [--max-seconds N]\n"
           "  --server URL     content server (file://, https://; http:// needs --allow-http)\n"
           "  --press-clear    when the update fails, press the clear button (clean the cache, quit)\n"
           "  --game-frames N  frames the game runs after the login scene opened (default 90)\n"
           "  --timings        print where the boot's time went\n";
}

AppSettings LoadAppSettings(int argc, char** argv) {
    AppSettings s;
    fs::path file = DefaultSettingsFile();
    for (int i = 1; i < argc; ++i)
        if (std::string(argv[i]) == "--settings" && i + 1 < argc) file = argv[i + 1];
    ApplyFile(file, s);
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        auto next = [&]() -> const char* {
            if (i + 1 >= argc) throw std::runtime_error(a + " needs a value");
            return argv[++i];
        };
        if (a == "--settings") next();
        else if (a == "--server") s.contentServer = next();
        else if (a == "--allow-http") s.allowPlainHttp = true;
        else if (a == "--press-clear") s.pressClear = true;
        else if (a == "--game-frames") s.gameFrames = PositiveNumber(a, next());
        else if (a == "--max-seconds") s.maxSeconds = PositiveNumber(a, next());
        else if (a == "--timings") s.timings = true;
        else if (a == "--help" || a == "-h") s.help = true;
        else throw std::runtime_error("unknown option " + a);
    }
    if (s.readOnlyFolder.empty() || s.persistentFolder.empty())
        throw std::runtime_error("the settings name no read-only or persistent data folder");
    return s;
}
