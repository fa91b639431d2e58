// VM starts that need a process of their own (one VM per process): a start on
// a worker, one that fails, and the class-data archive, which the VM maps when
// it fits and which never stops a VM from starting when it is missing, stale,
// damaged or made for another class path. Each run is the probe program
// (tests/start), under the test's JNI checks.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/java/BuildPaths.h"
#include "platform/tests/TempFolder.h"

namespace fs = std::filesystem;

namespace {

struct ProbeRun {
    int status = -1;
    std::string out;
    bool Has(const std::string& text) const { return out.find(text) != std::string::npos; }
};

ProbeRun Shell(const std::string& command) {
    ProbeRun r;
    FILE* p = ::popen((command + " 2>&1").c_str(), "r");
    if (!p) return r;
    char buf[4096];
    while (size_t n = std::fread(buf, 1, sizeof buf, p)) r.out.append(buf, n);
    const int status = ::pclose(p);
    r.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
}

ProbeRun Probe(const std::string& args) { return Shell(std::string(ORVANE_JAVA_VM_START_PROBE) + " " + args); }

class VmStartTest : public ::testing::Test {
protected:
    // A copy of the probe jar of its own, so that the test may change it.
    fs::path ProbeJar(const std::string& name) {
        fs::path jar = root_ / name / "probe.jar";
        fs::create_directories(jar.parent_path());
        fs::copy_file(ORVANE_JAVA_PROBE_JAR_PATH, jar);
        return jar;
    }

    const PlatformTest::TempFolder root_;
};

TEST_F(VmStartTest, AVmBegunOnAWorkerServesTheFirstUseWhichWaitsForIt) {
    const ProbeRun r = Probe("--begin --class-path " + ProbeJar("a").string());
    EXPECT_EQ(r.status, 0) << r.out;
    ASSERT_TRUE(r.Has("begun\n") && r.Has("twice: 42\n")) << r.out;
    EXPECT_LT(r.out.find("begun"), r.out.find("twice: 42")) << r.out;
}

TEST_F(VmStartTest, AVmThatCannotBeMadeOnAWorkerIsReportedByFinishStart) {
    const ProbeRun r = Probe("--begin --finish --option -XX:+NoSuchOptionOfThisVm");
    EXPECT_EQ(r.status, 1) << r.out;
    EXPECT_TRUE(r.Has("begun\n")) << r.out;
    EXPECT_TRUE(r.Has("error: The Java VM could not be created.")) << r.out;
}

TEST_F(VmStartTest, TheClassArchiveIsMappedWhenItFitsAndAnyOtherLetsTheVmStartWithoutIt) {
    const fs::path jar = ProbeJar("a"), otherJar = ProbeJar("b");
    const fs::path archive = root_ / "a" / "probe.jsa";
    const ProbeRun made = Shell(std::string(ORVANE_JAVA_CLASS_ARCHIVE_TOOL) + " --out " + archive.string() +
                                " --java " + ORVANE_JAVA_EXECUTABLE + " --class-path " + jar.string());
    ASSERT_EQ(made.status, 0) << made.out;

    const fs::path stale = root_ / "stale" / "probe.jsa";
    fs::create_directories(stale.parent_path());
    fs::copy_file(archive, stale);
    fs::last_write_time(stale, fs::last_write_time(jar) - std::chrono::hours(1));
    const fs::path damaged = root_ / "damaged.jsa";
    std::ofstream(damaged) << std::string(4096, 'x');

    struct Case {
        const char* name;
        fs::path archive;
        fs::path jar;
        bool mapped;
    };
    const Case cases[] = {
        {"the archive made for this class path", archive, jar, true},
        {"no archive", root_ / "missing.jsa", jar, false},
        {"an archive older than a jar of the class path", stale, jar, false},
        {"a damaged archive", damaged, jar, false},
        {"an archive made for another class path", archive, otherJar, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ProbeRun r = Probe("--archive " + c.archive.string() + " --class-path " + c.jar.string() +
                                 " --option -Xlog:class+load=info");
        EXPECT_EQ(r.status, 0) << r.out;
        EXPECT_TRUE(r.Has("twice: 42")) << r.out;
        EXPECT_EQ(r.Has("com.felcor.qel.engine.probe.Probe source: shared objects file"), c.mapped) << r.out;
        EXPECT_FALSE(r.Has("warning")) << r.out;
    }
}

}  // namespace
