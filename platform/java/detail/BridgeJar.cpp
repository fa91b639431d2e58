#include "platform/java/detail/BridgeJar.h"

#include <dlfcn.h>

#include <system_error>

#include "platform/java/JavaErrors.h"

namespace Platform::Java::detail {

namespace {

// Any object of this library: its address tells the loader which file it is in.
const char kInThisLibrary = 0;

}  // namespace

std::filesystem::path LibraryFolder() {
    Dl_info info{};
    std::filesystem::path file;
    if (dladdr(&kInThisLibrary, &info) != 0 && info.dli_fname && info.dli_fname[0] == '/') file = info.dli_fname;
    else file = std::filesystem::read_symlink("/proc/self/exe");  // linked into the program itself
    return std::filesystem::absolute(file).parent_path();
}

std::vector<std::filesystem::path> BridgeJarPlaces(const std::filesystem::path& libraryFolder) {
    std::vector<std::filesystem::path> places;
    for (const char* relative : {ORVANE_BRIDGE_JAR_FROM_INSTALLED_LIBRARY, ORVANE_BRIDGE_JAR_FROM_BUILD_LIBRARY}) {
        auto place = (libraryFolder / relative).lexically_normal();
        if (places.empty() || places.front() != place) places.push_back(std::move(place));
    }
    return places;
}

std::string FindBridgeJar(const std::string& configured, const std::filesystem::path& libraryFolder) {
    const std::vector<std::filesystem::path> places =
        configured.empty() ? BridgeJarPlaces(libraryFolder) : std::vector<std::filesystem::path>{configured};
    std::string lookedAt;
    for (const auto& place : places) {
        std::error_code error;
        if (std::filesystem::is_regular_file(place, error)) return place.string();
        lookedAt += (lookedAt.empty() ? "" : ", ") + place.string();
    }
    throw JavaBridgeException(String("The Java bridge's jar was not found; looked for ") + String(lookedAt));
}

}  // namespace Platform::Java::detail
