// The content tool.
//   content keygen <private-key.pem> <public-key.pem>
//   content build <description.json> --key <private-key.pem> --server <dir> [--app <dir>]
// Before it packs, build checks every scene of the description against the
// types the app will have: those of the code units the app carries (this
// program links the same) and those of the code units the description packs,
// which it loads from their files. A scene naming a type or field that none of
// them registers is refused, so it cannot fail later at boot.
// Exit status: 0 done, 1 a failed build or key pair, 2 bad arguments.
#include <cstdio>
#include <exception>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "platform/content/build/ContentBuilder.h"
#include "platform/core/Errors.h"
#include "platform/interp/CodeUnitLoader.h"
#include "platform/scenes/SceneData.h"
#include "tools/CommandLine.h"

using namespace Platform;
using namespace Platform::Content;

namespace {

std::string ReadFile(const std::string& path, const std::string& what) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw IOException(String("cannot read " + what + " " + path));
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

bool IsSharedLibrary(const std::string& bytes) {
    return bytes.rfind(
               "\x7f"
               "ELF",
               0) == 0;
}

// Every packed asset that is a shared library is a code unit the boot may load:
// its types join this program's registry (each file once).
void LoadPackedUnits(const ContentDescription& d) {
    std::set<std::string> loaded;
    for (const auto& c : d.catalogues)
        for (const auto& b : c.bundles)
            for (const auto& a : b.assets) {
                const std::string bytes = ReadFile(a.sourceFile, "asset '" + a.path + "' from");
                if (!IsSharedLibrary(bytes) || !loaded.insert(a.sourceFile).second) continue;
                try {
                    Interp::LoadCodeUnit({reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()});
                } catch (const Exception& e) {
                    throw FormatException(String("asset '" + a.path + "' (" + a.sourceFile +
                                                 ") is no code unit of this platform: " + e.Message().ToUtf8()));
                }
            }
}

void CheckScenes(const ContentDescription& d) {
    for (const auto& c : d.catalogues)
        for (const auto& b : c.bundles)
            for (const auto& s : b.scenes) SceneData::Check(String(s.name), ReadFile(s.sourceFile, "scene"));
}

int Keygen(const std::string& privatePath, const std::string& publicPath) {
    WriteKeyPair(privatePath, publicPath);
    std::printf("key pair written: %s (private, keep it out of the repository), %s\n", privatePath.c_str(),
                publicPath.c_str());
    return 0;
}

int Build(BuildOptions o, const std::string& keyPath) {
    o.privateKeyPem = ReadFile(keyPath, "the key");
    const ContentDescription description = ReadContentDescription(o.descriptionPath);
    LoadPackedUnits(description);
    CheckScenes(description);
    const BuildReport r = BuildContent(description, o);
    std::printf("content: %zu catalogue(s), %zu bundle(s) written to %s\n", r.catalogues.size(), r.bundles.size(),
                o.serverOut.c_str());
    return 0;
}

int Run(int argc, char** argv) {
    CLI::App cli("Makes content signing keys and builds signed content for the app.", "content");
    cli.require_subcommand(1);

    std::string privatePath, publicPath;
    CLI::App* keygen = cli.add_subcommand("keygen", "write a new signing key pair (never overwrites a private key)");
    keygen->add_option("private-key", privatePath, "the private key file to write (owner-only)")->required();
    keygen->add_option("public-key", publicPath, "the public key file to write (for the app's settings)")->required();

    BuildOptions options;
    std::string keyPath;
    CLI::App* build = cli.add_subcommand("build", "build the server side and the app side of a content description");
    build->add_option("description", options.descriptionPath, "the content description (JSON)")->required();
    build->add_option("--key", keyPath, "the private signing key (PEM)")->required();
    build->add_option("--server", options.serverOut, "folder for the server side: catalogues and bundles")->required();
    build->add_option("--app", options.appOut,
                      "folder for the app side: installed catalogues and bundles, version file, app files");

    if (auto status = CommandLine::Parse(cli, argc, argv)) return *status;
    if (keygen->parsed()) return Keygen(privatePath, publicPath);
    return Build(options, keyPath);
}

}  // namespace

int main(int argc, char** argv) {
    try {
        return Run(argc, argv);
    } catch (const Exception& e) {
        // The message alone: the platform's text form would add internal names.
        std::fprintf(stderr, "content: %s\n", e.Message().ToUtf8().c_str());
    } catch (const std::exception& e) {
        std::fprintf(stderr, "content: %s\n", e.what());
    }
    return 1;
}
