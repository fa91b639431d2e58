// Makes a class-data archive of the desktop VM at build time, in two steps: a
// VM started as the app starts its own (quick start, the bridge jar and the
// given jars on the class path) loads and links every class of those jars and
// writes the list of every class it loaded; the JDK's launcher then dumps an
// archive of just those classes. A VM started with that archive
// (VmSettings::classDataArchive) and that class path maps it in place of the
// JDK's own archive, which holds three times as many classes, most of them
// never used here.
#include <spawn.h>
#include <sys/wait.h>

#include <CLI/CLI.hpp>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/java/JavaVm.h"
#include "platform/java/detail/BridgeJar.h"
#include "platform/java/detail/JavaState.h"
#include "platform/java/detail/Jni.h"
#include "platform/java/detail/StartOptions.h"

extern char** environ;

namespace fs = std::filesystem;
using namespace Platform::Java;

namespace {

// Through the lookup loader over the same jars, which finds every class in
// its parent, the class path's loader.
int LoadEveryClass() {
    JNIEnv* env = JavaVm::Env();
    detail::LocalFrame frame(env, 4);
    jobject loader = detail::JavaState::Get().loader;
    jclass loaderClass = detail::Checked(env, env->GetObjectClass(loader));
    jmethodID loadEveryClass = detail::Checked(env, env->GetMethodID(loaderClass, "loadEveryClass", "()I"));
    return detail::Checked(env, env->CallIntMethod(loader, loadEveryClass));
}

// The classes a VM with this class path loads to start and to link them all.
int ListClasses(const fs::path& list, const std::vector<std::string>& classPath) {
    JavaVm::Start({.classPath = classPath,
                   .lookupPath = classPath,
                   .options = {"-XX:DumpLoadedClassList=" + list.string()},
                   .bridgeJar = {},
                   .quickStart = true,
                   .classDataArchive = {}});
    const int classes = LoadEveryClass();
    // The list is complete once the VM has ended.
    if (JavaVm::Vm()->DestroyJavaVM() != JNI_OK) throw std::runtime_error("the VM did not end");
    return classes;
}

// The JDK's launcher dumps the archive; its exit status.
int Dump(const std::string& java, const fs::path& list, const fs::path& archive,
         const std::vector<std::string>& classPath) {
    std::string path = detail::FindBridgeJar("", detail::LibraryFolder());
    for (const auto& jar : classPath) path += ":" + jar;
    std::vector<std::string> args{java, "-Xshare:dump", "-XX:SharedClassListFile=" + list.string(),
                                  "-XX:SharedArchiveFile=" + archive.string()};
    for (const char* option : detail::QuickStartOptions()) args.emplace_back(option);
    args.insert(args.end(), {"-cp", path});
    std::vector<char*> argv;
    argv.reserve(args.size() + 1);
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    if (posix_spawn(&pid, java.c_str(), nullptr, nullptr, argv.data(), environ) != 0) return -1;
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

int Run(int argc, char** argv) {
    CLI::App cli{"Makes the Java VM's class-data archive of the bridge's classes and those of the given jars."};
    std::string out, java;
    std::vector<std::string> classPath;
    cli.add_option("--out", out, "the archive to write")->required();
    cli.add_option("--java", java, "the JDK's java launcher")->required();
    cli.add_option("--class-path", classPath, "a jar of the class path besides the bridge's (repeatable)")->required();
    CLI11_PARSE(cli, argc, argv);
    const fs::path archive(out), list(out + ".classes");
    fs::remove(archive);
    const int classes = ListClasses(list, classPath);
    if (Dump(java, list, archive, classPath) != 0 || !fs::is_regular_file(archive)) {
        std::fprintf(stderr, "orvane_java_class_archive: the JDK wrote no archive to %s\n", out.c_str());
        return 1;
    }
    std::printf("orvane_java_class_archive: %s, with the %d classes of the class path besides the bridge's\n",
                out.c_str(), classes);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    try {
        return Run(argc, argv);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "orvane_java_class_archive: %s\n", e.what());
    }
    return 1;
}
