// Writes the metadata blobs of platform code units from the reflection registry
// of this program, which links the platform and the framework:
//   orvane_metadata OUT_DIR UNIT...
// writes OUT_DIR/UNIT.dll.bytes for each unit, in the order given. A unit the
// registry does not hold (a part of the platform with no reflectable types of
// its own in this build) gets a blob that declares no types.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "Orvane.Core/utility/Assembly.h"
#include "platform/core/Reflection.h"
#include "platform/interp/Metadata.h"
#include "tools/CommandLine.h"

using namespace Platform;

namespace {

int Run(int argc, char** argv) {
    CLI::App cli("Writes the metadata blobs of platform code units, from this program's type registry.",
                 "orvane_metadata");
    std::string outDir;
    std::vector<std::string> units;
    cli.add_option("out-dir", outDir, "the folder to write <unit>.dll.bytes into")->required();
    cli.add_option("units", units, "the code units, in the order to write them")->required();
    if (auto status = CommandLine::Parse(cli, argc, argv)) return *status;
    // Touches the framework so that its library, and with it its unit, is loaded.
    (void)Orvane::Utility::Assembly::DomainAssemblies();
    const std::filesystem::path out = outDir;
    std::error_code ec;
    std::filesystem::create_directories(out, ec);
    for (const std::string& name : units) {
        if (name.empty() || name.find('/') != std::string::npos || name.starts_with(".")) {
            std::fprintf(stderr, "orvane_metadata: invalid unit name '%s'\n", name.c_str());
            return 2;
        }
        const CodeUnit* unit = TypeRegistry::FindUnit(String(name));
        const std::string blob = unit ? Interp::WriteMetadata(*unit) : Interp::WriteMetadata(String(name));
        const auto path = out / (name + ".dll.bytes");
        const auto temp = out / (name + ".dll.bytes.tmp");
        {
            std::ofstream f(temp, std::ios::binary | std::ios::trunc);
            f << blob;
            if (!f.flush()) {
                std::fprintf(stderr, "orvane_metadata: cannot write %s\n", temp.c_str());
                return 1;
            }
        }
        std::filesystem::rename(temp, path, ec);
        if (ec) {
            std::fprintf(stderr, "orvane_metadata: cannot write %s: %s\n", path.c_str(), ec.message().c_str());
            return 1;
        }
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    try {
        return Run(argc, argv);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "orvane_metadata: %s\n", e.what());
        return 1;
    }
}
