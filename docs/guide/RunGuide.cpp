// The guide's "Run it" (docs/guide.md shows this file whole): loads the game
// code unit from its bytes as the boot does, opens the guide's scene, runs two
// seconds of game time and prints the engine log.
//   run_guide GuideGame.dll.bytes Guide.json
#include <cstdint>
#include <fstream>
#include <iterator>
#include <vector>

#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/engine/Scene.h"
#include "platform/interp/CodeUnitLoader.h"
#include "platform/scenes/SceneData.h"

std::vector<uint8_t> ReadBytes(const char* path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

int main(int argc, char** argv) {
    if (argc != 3) return 2;
    Platform::Engine::Reset();
    Platform::Log::AddSink(Platform::ConsoleSink::ForStdout());  // the engine log, to the terminal
    Platform::Interp::LoadCodeUnit(ReadBytes(argv[1]));          // GuideGame.dll.bytes
    Platform::SceneData::RegisterFile("Guide", argv[2]);         // the scene's file
    Platform::SceneManager::LoadScene("Guide");                  // the launcher starts GuideModule
    for (int i = 0; i < 20; ++i) Platform::Engine::Step(0.1f);   // two seconds of game time
    Platform::Engine::Reset();                                   // the scene goes: the module ends
}
