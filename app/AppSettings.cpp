#include "app/AppSettings.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>

#include <nlohmann/json.hpp>

#include "platform/content/Trust.h"
#include "tools/CommandLine.h"

namespace fs = std::filesystem;

namespace {

fs::path AppFolder() {
    std::error_code ec;
    auto exe = fs::read_symlink("/proc/self/exe", ec);
    return ec ? fs::current_path() : exe.parent_path();
}

fs::path DefaultSettingsFile() { return AppFolder().parent_path() / "app-data" / "settings.json"; }

// The stand-in jars an installed app finds beside itself (the build names them,
// separated by ':').
std::vector<std::string> InstalledStandInJars() {
    std::vector<std::string> jars;
    const fs::path dir = AppFolder() / ORVANE_APP_JAVA_DIR;
    std::string names = ORVANE_APP_STANDIN_JARS;
    for (size_t start = 0; start <= names.size();) {
        const size_t end = std::min(names.find(':', start), names.size());
        if (end > start) jars.push_back((dir / names.substr(start, end - start)).lexically_normal().string());
        start = end + 1;
    }
    return jars;
}

std::string ReadFile(const fs::path& p, const std::string& what) {
    std::ifstream in(p, std::ios::binary);
    if (!in) throw std::runtime_error("cannot read the " + what + " " + p.string());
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

// A relative path in the settings file is relative to the file's folder.
void Anchor(const fs::path& folder, std::string& path) {
    if (!path.empty() && fs::path(path).is_relative()) path = (folder / path).lexically_normal().string();
}

const char* const kKnownSettings[] = {"readOnlyFolder", "persistentFolder", "contentServer",  "publicKey",
                                      "publicKeyFile",  "allowPlainHttp",   "javaLookupPath", "bootScene"};

void ApplyFile(const fs::path& file, AppSettings& s) {
    auto j = nlohmann::json::parse(ReadFile(file, "settings file"), nullptr, false);
    if (j.is_discarded() || !j.is_object())
        throw std::runtime_error("the settings file " + file.string() + " is not a JSON object");
    for (const auto& item : j.items())
        if (std::find(std::begin(kKnownSettings), std::end(kKnownSettings), item.key()) == std::end(kKnownSettings))
            throw std::runtime_error("the settings file " + file.string() + " has an unknown setting \"" + item.key() +
                                     "\"");
    const fs::path folder = file.parent_path();
    Take(j, "readOnlyFolder", s.readOnlyFolder);
    Take(j, "persistentFolder", s.persistentFolder);
    Take(j, "contentServer", s.contentServer);
    Take(j, "publicKey", s.publicKeyPem);
    Take(j, "allowPlainHttp", s.allowPlainHttp);
    Take(j, "javaLookupPath", s.javaLookupPath);
    Take(j, "bootScene", s.bootScene);
    Anchor(folder, s.readOnlyFolder);
    Anchor(folder, s.persistentFolder);
    for (auto& jar : s.javaLookupPath) Anchor(folder, jar);
    std::string keyFile;
    Take(j, "publicKeyFile", keyFile);
    Anchor(folder, keyFile);
    if (s.publicKeyPem.empty() && !keyFile.empty()) s.publicKeyPem = ReadFile(keyFile, "public key file");
    if (!j.contains("javaLookupPath")) s.javaLookupPath = InstalledStandInJars();
}

// Settings the boot cannot work with, found before it starts (and so before it
// could offer to clean the cache).
void Check(const AppSettings& s) {
    if (s.readOnlyFolder.empty() || s.persistentFolder.empty())
        throw std::runtime_error("the settings name no read-only or persistent data folder");
    if (s.publicKeyPem.empty())
        throw std::runtime_error("the settings give no content public key (\"publicKey\" or \"publicKeyFile\")");
    if (!Platform::Content::IsPublicKey(s.publicKeyPem))
        throw std::runtime_error(
            "the content public key of the settings (\"publicKey\" or \"publicKeyFile\") is no Ed25519 public "
            "key in PEM form");
}

}  // namespace

std::optional<int> ParseAppCommandLine(int argc, char** argv, AppOptions& o) {
    CLI::App cli("The headless app: boots from the content server to the game's \"Login\" scene.", "orvane_app");
    cli.add_option("--settings", o.settingsFile,
                   "the settings file (default: app-data/settings.json in the folder above the app's)");
    cli.add_option("--server", o.server,
                   "the content server, overriding the settings (file://, https://; http:// needs --allow-http)");
    cli.add_flag("--allow-http", o.allowHttp, "allow a plain http:// content server (development only)");
    cli.add_flag("--press-clear", o.pressClear,
                 "when the update fails, press the clear button (clean the downloaded content, quit)");
    cli.add_option("--game-frames", o.gameFrames, "frames the game runs after \"Login\" opened")
        ->check(CLI::PositiveNumber)
        ->capture_default_str();
    cli.add_option("--max-seconds", o.maxSeconds, "a boot that takes longer ends the app with status 2")
        ->check(CLI::PositiveNumber)
        ->capture_default_str();
    cli.add_flag("--timings", o.timings, "print where the boot's time went");
    cli.footer(
        "Exit status: 0 the game ran; 1 the update failed and the clear button cleaned the downloaded content;\n"
        "2 bad arguments or settings, or a boot that did not end; 3 the update failed without a terminal to\n"
        "press the clear button (nothing cleaned; run again with --press-clear).");
    return CommandLine::Parse(cli, argc, argv);
}

AppSettings LoadAppSettings(const AppOptions& o) {
    AppSettings s;
    ApplyFile(o.settingsFile.empty() ? DefaultSettingsFile() : fs::path(o.settingsFile), s);
    if (!o.server.empty()) s.contentServer = o.server;
    if (o.allowHttp) s.allowPlainHttp = true;
    Check(s);
    return s;
}
