#pragma once
// The content version file: the content tool writes it into an app package's
// read-only folder when a description gives a version or a stage, and the boot
// reads it from there. One JSON object with the text keys "Version" and "Stage".
// The build's own rules name the file too: platform/content/CMakeLists.txt reads
// the path from this line.
namespace Platform::Content {

inline constexpr const char* kVersionFilePath = "opv/catalogVerison.txt";

}  // namespace Platform::Content
