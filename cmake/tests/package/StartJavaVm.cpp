// Starts the Java VM with the default settings of an installed framework and
// finds a class of the bridge's own jar: the jar must come from the prefix,
// wherever the prefix was moved. Exit status 0 when it does.
#include <cstdio>
#include <exception>

#include "platform/java/JavaClass.h"
#include "platform/java/JavaVm.h"

int main() {
    try {
        Platform::Java::JavaVm::Start(Platform::Java::VmSettings{});
        if (!Platform::Java::JavaClass::Find("com.felcor.qel.engine.EngineMessages")) {
            std::fprintf(stderr, "the bridge's class com.felcor.qel.engine.EngineMessages is not found\n");
            return 1;
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "the Java VM did not start with the default settings: %s\n", e.what());
        return 1;
    }
    std::printf("the Java VM started with the bridge's jar of the prefix\n");
    return 0;
}
