#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "Orvane.Core/runtime/Logger.h"
#include "Orvane.Core/utility/Assembly.h"
#include "platform/engine/Application.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Scene.h"
#include "platform/interp/CodeUnitLoader.h"
#include "platform/interp/Metadata.h"
#include "platform/scenes/SceneData.h"
#include "platform/tests/EngineFixture.h"
#include "platform/tests/TempFolder.h"

using namespace Platform;
using namespace Platform::Interp;

namespace {

const std::filesystem::path kContent = CONTENT_DIR;

std::vector<std::string> Split(const std::string& list) {
    std::vector<std::string> out;
    std::stringstream in(list);
    for (std::string item; std::getline(in, item, ',');) out.push_back(item);
    return out;
}

std::vector<uint8_t> ReadBytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    EXPECT_TRUE(in) << path;
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// What the boot does once per process: the metadata of the platform units in
// superset mode, then the four game units from their bytes, in order.
struct Boot {
    std::vector<MetadataResult> metadata;
    std::vector<const CodeUnit*> units;
    std::vector<const CodeUnit*> domainBefore;
};
const Boot& BootOnce() {
    static const Boot boot = [] {
        Boot b;
        for (const auto& name : Split(CONTENT_METADATA_UNITS))
            b.metadata.push_back(
                LoadMetadata(ReadBytes(kContent / "AotDlls" / (name + ".dll.bytes")), MetadataMode::SuperSet));
        b.domainBefore = Orvane::Utility::Assembly::DomainAssemblies();
        for (const auto& name : Split(CONTENT_GAME_UNITS))
            b.units.push_back(&LoadCodeUnit(ReadBytes(kContent / "HotfixDlls" / (name + ".dll.bytes"))));
        return b;
    }();
    return boot;
}

class SampleContent : public PlatformTest::EngineFixture {
protected:
    std::vector<std::string> InfoLinesContaining(const std::string& part) const {
        std::vector<std::string> out;
        for (const auto& e : sink_->Entries())
            if (e.message.ToUtf8().find(part) != std::string::npos) out.push_back(e.message.ToUtf8());
        return out;
    }
    static size_t IndexOf(const std::vector<std::string>& lines, const std::string& part) {
        for (size_t i = 0; i < lines.size(); ++i)
            if (lines[i].find(part) != std::string::npos) return i;
        return lines.size();
    }
};

}  // namespace

TEST_F(SampleContent, TheFifteenPlatformUnitsHaveMetadataThatLoadsInSuperSetMode) {
    const auto names = Split(CONTENT_METADATA_UNITS);
    ASSERT_EQ(names.size(), 15u);
    EXPECT_EQ(names[1], "Orvane.Core");
    const Boot& boot = BootOnce();
    for (size_t i = 0; i < names.size(); ++i) EXPECT_STREQ(ToName(boot.metadata[i]), "Ok") << names[i];
    // The framework's blob describes its types, the launcher among them.
    const auto core = ReadBytes(kContent / "AotDlls" / "Orvane.Core.dll.bytes");
    EXPECT_NE(std::string(core.begin(), core.end()).find("\"Orvane.OrvaneLauncher\""), std::string::npos);
}

TEST_F(SampleContent, TheGameUnitsAreListedAfterEveryUnitLoadedBeforeInBootOrder) {
    const Boot& boot = BootOnce();
    const auto names = Split(CONTENT_GAME_UNITS);
    ASSERT_EQ(boot.units.size(), 4u);
    const auto domain = Orvane::Utility::Assembly::DomainAssemblies();
    ASSERT_GE(domain.size(), boot.domainBefore.size() + 4);
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(boot.units[i]->Name(), String(names[i]));
        EXPECT_EQ(domain[boot.domainBefore.size() + i], boot.units[i]);
    }
}

TEST_F(SampleContent, TheLauncherInLoginFindsAndRunsTheModulesOfTheLoadedUnits) {
    BootOnce();
    const PlatformTest::TempFolder tmp;
    const std::filesystem::path persistent = tmp / "persistent";
    Application::SetPersistentDataPath(String(persistent.string()));

    SceneData::RegisterFile("Login", (kContent / "scenes" / "Login.json").string());
    SceneManager::LoadScene("Login");
    for (int i = 0; i < 3; ++i) Engine::Step(0.02f);

    const auto started = InfoLinesContaining("Module started");
    const size_t app = IndexOf(started, "[appcontent] AppContentModule started");
    const size_t halvet = IndexOf(started, "[Halvet.Runtime] HalvetRuntimeModule started");
    const size_t game = IndexOf(started, "[MainGame] MainGameModule started");
    const size_t velm = IndexOf(started, "[velm] VelmModule started");
    ASSERT_LT(velm, started.size()) << "the modules did not all start";
    EXPECT_LT(app, halvet);
    EXPECT_LT(halvet, game);
    EXPECT_LT(game, velm);

    // The scene's settings reached the logger before it started: its file is
    // where the scene put it, with the modules' lines in it.
    std::ifstream log(persistent / "Logs" / "GameLog.log");
    ASSERT_TRUE(log);
    const std::string text{std::istreambuf_iterator<char>(log), std::istreambuf_iterator<char>()};
    EXPECT_NE(text.find("VelmModule started"), std::string::npos);

    Engine::Reset();  // destroys the launcher, which ends its modules
    EXPECT_EQ(InfoLinesContaining("[MainGame] FrameCountModule ended after").size(), 1u);
}
