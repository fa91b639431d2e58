// Loads the game project's units from their bytes, as the boot does, and checks
// them. Exit status 0 when every check holds; each failed check prints a line.
//   run_units tiny  <TinyGame.dll.bytes>               the unit's module is registered
//   run_units guide <GuideGame.dll.bytes> <scene.json>  the guide's scene runs as it says
//   run_units snippets <guide.md> <scene.json> <source>...  the guide shows only tested code
#include <cstdio>
#include <fstream>
#include <iterator>
#include <memory>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "Orvane.Core/runtime/Module.h"
#include "platform/core/Reflection.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/engine/Scene.h"
#include "platform/interp/CodeUnitLoader.h"
#include "platform/scenes/SceneData.h"

namespace {

int failures = 0;

void Check(bool ok, const std::string& what) {
    if (!ok) {
        std::fprintf(stderr, "FAILED: %s\n", what.c_str());
        ++failures;
    }
}

std::string ReadText(const char* path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error(std::string("cannot read ") + path);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A line without its indent and a trailing comment set off by two spaces: the
// guide aligns its comments differently from the sources.
std::string CodeOf(const std::string& line) {
    static const std::regex trailing("\\s{2,}//.*$|^\\s+|\\s+$");
    return std::regex_replace(line, trailing, "");
}

std::vector<uint8_t> ReadBytes(const char* path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error(std::string("cannot read ") + path);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The position of the first captured line holding `part`, or -1.
long IndexOf(const Platform::CaptureSink& sink, const std::string& part) {
    const auto entries = sink.Entries();
    for (size_t i = 0; i < entries.size(); ++i)
        if (entries[i].message.ToUtf8().find(part) != std::string::npos) return static_cast<long>(i);
    return -1;
}

void CheckModule(const Platform::CodeUnit& unit, const char* unitName, const char* typeName) {
    Check(unit.Name() == Platform::String(unitName), std::string("the unit is named ") + unitName);
    const Platform::Type* type = unit.FindType(Platform::String(typeName));
    Check(type != nullptr, std::string(typeName) + " is registered");
    Check(type && Platform::TypeOf<Orvane::IModule>().IsAssignableFrom(type) && !type->IsAbstract(),
          std::string(typeName) + " is a concrete module the launcher will make");
}

void RunTiny(const char* bytes) {
    CheckModule(Platform::Interp::LoadCodeUnit(ReadBytes(bytes)), "TinyGame", "TinyGame.TinyModule");
}

void RunGuide(const char* bytes, const char* scene) {
    auto sink = std::make_shared<Platform::CaptureSink>();
    Platform::Engine::Reset();
    Platform::Log::AddSink(sink);
    // The lines docs/guide.md shows under "Run it".
    const Platform::CodeUnit& unit = Platform::Interp::LoadCodeUnit(ReadBytes(bytes));
    CheckModule(unit, "GuideGame", "GuideGame.GuideModule");
    Platform::SceneData::RegisterFile("Guide", scene);
    Platform::SceneManager::LoadScene("Guide");
    for (int i = 0; i < 7; ++i) Platform::Engine::Step(0.1f);
    Check(IndexOf(*sink, "[GuideGame] GuideModule started") >= 0, "the launcher started the module");
    Check(IndexOf(*sink, "[GuideGame] 2") >= 0, "the routine counted down to 2 after half a second");
    Check(IndexOf(*sink, "one second later") < 0, "the delay task waits its second");
    for (int i = 0; i < 13; ++i) Platform::Engine::Step(0.1f);
    const long three = IndexOf(*sink, "[GuideGame] 3"), one = IndexOf(*sink, "[GuideGame] 1");
    const long liftOff = IndexOf(*sink, "[GuideGame] lift-off");
    Check(three >= 0 && three < one && one < liftOff, "the routine counts down 3, 2, 1, then lifts off");
    Check(IndexOf(*sink, "[GuideGame] one second later") >= 0, "the delay task ran after its second");

    Platform::Engine::Reset();  // the scene goes: the launcher ends its modules
    Check(IndexOf(*sink, "[GuideGame] ended after 20 frames") >= 0, "the module ended after the 20 frames it ran");
    Platform::Log::RemoveSink(sink);
}

// Every line of the guide's C++ blocks is a line of the tested sources, and its
// JSON block is the scene file the test opens.
void RunSnippets(const char* guide, const char* sceneFile, const std::vector<const char*>& sources) {
    std::set<std::string> known;
    for (const char* source : sources) {
        std::istringstream in(ReadText(source));
        for (std::string line; std::getline(in, line);) known.insert(CodeOf(line));
    }
    std::istringstream in(ReadText(guide));
    std::string block, json;
    int cppLines = 0;
    for (std::string line; std::getline(in, line);) {
        if (line.rfind("```", 0) == 0) {
            block = block.empty() ? line.substr(3) : "";
            continue;
        }
        if (block == "cpp" && !CodeOf(line).empty()) {
            ++cppLines;
            Check(known.count(CodeOf(line)) == 1, "the guide's line is tested code: " + line);
        }
        if (block == "json") json += line + "\n";
    }
    Check(cppLines > 0, "the guide shows C++ code");
    Check(json == ReadText(sceneFile), "the guide's scene is the scene file the test opens");
}

}  // namespace

int main(int argc, char** argv) {
    const std::string mode = argc > 1 ? argv[1] : "";
    try {
        if (mode == "tiny" && argc == 3) RunTiny(argv[2]);
        else if (mode == "guide" && argc == 4) RunGuide(argv[2], argv[3]);
        else if (mode == "snippets" && argc >= 5) RunSnippets(argv[2], argv[3], {argv + 4, argv + argc});
        else {
            std::fprintf(stderr, "usage: run_units tiny UNIT | guide UNIT SCENE | snippets GUIDE SCENE SOURCE...\n");
            return 2;
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "FAILED: %s\n", e.what());
        return 1;
    }
    return failures == 0 ? 0 : 1;
}
