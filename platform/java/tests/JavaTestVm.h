#pragma once
// The one Java VM of a test process, started on first use with the probe
// classes on the lookup path.
#include "platform/java/BuildPaths.h"
#include "platform/java/JavaVm.h"
#include "platform/java/detail/JavaTesting.h"

namespace JavaTest {

inline void EnsureVm() {
    if (!Platform::Java::JavaVm::IsRunning())
        Platform::Java::JavaVm::Start(
            {.classPath = {}, .lookupPath = {ORVANE_JAVA_PROBE_JAR_PATH}, .options = {"-Xmx256m"}, .bridgeJar = {}});
}

}  // namespace JavaTest
