// Starts the process's Java VM as its command line says and makes one call
// through it, for the tests of VM starts that only a fresh process can make.
// Prints "begun" once BeginStart has returned, then "twice: 42" after the call;
// an error ends it with "error: <text>" and status 1.
#include <CLI/CLI.hpp>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/java/JavaClass.h"
#include "platform/java/JavaVm.h"

using namespace Platform;
using namespace Platform::Java;

namespace {

int Run(int argc, char** argv) {
    CLI::App cli{"Starts a Java VM and calls Probe.twice(21)."};
    bool begin = false, finish = false;
    VmSettings settings;
    settings.quickStart = true;
    cli.add_flag("--begin", begin, "start on a worker (BeginStart)");
    cli.add_flag("--finish", finish, "wait for it with FinishStart before the call");
    cli.add_option("--archive", settings.classDataArchive, "the class-data archive");
    cli.add_option("--class-path", settings.classPath, "a jar of the class path (repeatable)");
    cli.add_option("--option", settings.options, "a VM option (repeatable)")->allow_extra_args(false);
    CLI11_PARSE(cli, argc, argv);
    if (begin) {
        JavaVm::BeginStart(settings);
        std::printf("begun\n");
        std::fflush(stdout);
        if (finish) JavaVm::FinishStart();
    } else {
        JavaVm::Start(settings);
    }
    auto probe = JavaClass::Find("com.felcor.qel.engine.probe.Probe");
    std::printf("twice: %d\n", probe->CallStatic<int32_t>("twice", {int32_t{21}}));
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    try {
        return Run(argc, argv);
    } catch (const std::exception& e) {
        std::printf("error: %s\n", e.what());
    }
    return 1;
}
