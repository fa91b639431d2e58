// Loads the game project's units from their bytes, as the boot does, and checks
// them. Exit status 0 when every check holds; each failed check prints a line.
//   run_units tiny  <TinyGame.dll.bytes>               the unit's module is registered
//   run_units guide <GuideGame.dll.bytes> <scene.json>  the guide's scene runs as it says
//   run_units snippets <guide.md> <file>...              the guide shows only tested code
//   run_units output <guide.md> <printed.txt>            the guide's output block is what ran
#include <algorithm>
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
    static const std::regex trailing("\\s{2,}(//|#).*$|^\\s+|\\s+$");
    return std::regex_replace(line, trailing, "");
}

bool EndsWith(const std::string& s, const std::string& end) {
    return s.size() >= end.size() && s.compare(s.size() - end.size(), end.size(), end) == 0;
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
    // As docs/guide/RunGuide.cpp (the guide's "Run it") runs it, with the log captured.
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

// The blocks of a guide: its fenced code, by language.
struct Block {
    std::string language;
    std::vector<std::string> lines;
};

std::vector<Block> BlocksOf(const char* guide) {
    std::vector<Block> blocks;
    std::istringstream in(ReadText(guide));
    bool inside = false;
    for (std::string line; std::getline(in, line);) {
        if (line.rfind("```", 0) == 0) {
            if (!inside) blocks.push_back({line.substr(3), {}});
            inside = !inside;
            continue;
        }
        if (inside) blocks.back().lines.push_back(line);
    }
    return blocks;
}

std::string TextOf(const Block& b) {
    std::string text;
    for (const auto& line : b.lines) text += line + "\n";
    return text;
}

// A shell line of the guide is tested when a line of the tested scripts is it,
// or starts with it and only sends its output on (" >", " 2>", " |"). Lines that
// set a variable are the reader's own choices (the test makes its own).
// A command sent to the background (" &") matches one sent there too.
bool IsTestedShellLine(std::string line, const std::vector<std::string>& script) {
    static const std::regex assignment("^[A-Za-z_][A-Za-z0-9_]*=.*$");
    if (line.rfind('#', 0) == 0 || std::regex_match(line, assignment)) return true;
    const bool background = EndsWith(line, " &");
    if (background) line.resize(line.size() - 2);
    for (std::string s : script) {
        if (background != EndsWith(s, " &")) continue;
        if (background) s.resize(s.size() - 2);
        if (s == line) return true;
        if (s.rfind(line, 0) == 0) {
            const std::string rest = s.substr(line.size());
            if (rest.rfind(" >", 0) == 0 || rest.rfind(" 2>", 0) == 0 || rest.rfind(" |", 0) == 0) return true;
        }
    }
    return false;
}

// Every line of the guide's C++, CMake and shell blocks is a line of the tested
// files of that kind, and each JSON block is one of the tested JSON files whole.
void RunSnippets(const char* guide, const std::vector<const char*>& files) {
    std::set<std::string> cpp, cmake;
    std::vector<std::string> shell;
    std::vector<std::string> jsons;
    for (const char* file : files) {
        const std::string name = file;
        if (EndsWith(name, ".json")) {
            jsons.push_back(ReadText(file));
            continue;
        }
        std::istringstream in(ReadText(file));
        for (std::string line; std::getline(in, line);) {
            if (EndsWith(name, ".cpp") || EndsWith(name, ".h")) cpp.insert(CodeOf(line));
            else if (EndsWith(name, ".sh")) shell.push_back(CodeOf(line));
            else cmake.insert(CodeOf(line));
        }
    }
    int cppLines = 0;
    for (const Block& b : BlocksOf(guide)) {
        if (b.language == "json") {
            Check(std::find(jsons.begin(), jsons.end(), TextOf(b)) != jsons.end(),
                  "the guide's JSON block is a tested file whole:\n" + TextOf(b));
            continue;
        }
        for (const auto& line : b.lines) {
            const std::string code = CodeOf(line);
            if (code.empty()) continue;
            if (b.language == "cpp") {
                ++cppLines;
                Check(cpp.count(code) == 1, "the guide's C++ line is tested code: " + line);
            } else if (b.language == "cmake") {
                Check(cmake.count(code) == 1, "the guide's CMake line is tested code: " + line);
            } else if (b.language == "sh") {
                Check(IsTestedShellLine(code, shell), "the guide's shell line is a tested command: " + line);
            }
        }
    }
    Check(cppLines > 0, "the guide shows C++ code");
}

// The guide's first output block is what the program printed.
void RunOutput(const char* guide, const char* printed) {
    for (const Block& b : BlocksOf(guide))
        if (b.language == "text") {
            Check(TextOf(b) == ReadText(printed),
                  "the guide's output block is what the program printed:\n" + ReadText(printed));
            return;
        }
    Check(false, "the guide shows an output block");
}

}  // namespace

int main(int argc, char** argv) {
    const std::string mode = argc > 1 ? argv[1] : "";
    try {
        if (mode == "tiny" && argc == 3) RunTiny(argv[2]);
        else if (mode == "guide" && argc == 4) RunGuide(argv[2], argv[3]);
        else if (mode == "snippets" && argc >= 4) RunSnippets(argv[2], {argv + 3, argv + argc});
        else if (mode == "output" && argc == 4) RunOutput(argv[2], argv[3]);
        else {
            std::fprintf(
                stderr, "usage: run_units tiny UNIT | guide UNIT SCENE | snippets GUIDE FILE... | output GUIDE FILE\n");
            return 2;
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "FAILED: %s\n", e.what());
        return 1;
    }
    return failures == 0 ? 0 : 1;
}
