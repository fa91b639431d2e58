#pragma once
// The boot flow's constants and the content version state that the boot scene
// fills from the version file and the game code reads afterwards. No locks:
// everything here is read and written on the main thread.
#include <string>
#include <vector>

#include "platform/content/VersionFile.h"
#include "platform/core/Object.h"
#include "platform/core/String.h"
#include "platform/json/Json.h"

class AotConstants : public Platform::Object {
public:
    AotConstants() = default;

    // The list itself, shared and changeable: what is appended here is loaded by
    // the boot too.
    static std::vector<std::string>& AotMetaAssemblyFiles();

    static constexpr const char* MAIN_PACK_BUNDLE_KEY = "Main";
    static constexpr const char* MAIN_PACK_ASSET_KEY = "maingame";
    static constexpr const char* CatalogueVersionFilePath = Platform::Content::kVersionFilePath;

    // Absent (null) until the version file has been read.
    static Platform::String CatalogueVersion;
    static Platform::String State;

private:
    static std::vector<std::string> aotMetaAssemblyFiles;
};

// The record of the content version file, read with the platform's JSON for
// plain records: each key fills the field of its exact name.
class AppStage : public Platform::Object {
public:
    AppStage() = default;
    Platform::String Version;
    Platform::String Stage;
    ORVANE_JSON_RECORD(AppStage, Version, Stage)
};
