#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <sstream>

#include "Orvane.Core/runtime/Logger.h"
#include "TestSupport.h"
#include "platform/core/Clock.h"

using namespace Platform;
using Orvane::LogFilePathType;
using Orvane::Logger;
using Orvane::Utility::Debug;

namespace {

class LoggerTest : public OrvaneTest::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        using namespace std::chrono;
        // 2026-03-04 05:06:07 UTC, shown at +08:00.
        const UtcTime at = sys_days{year{2026} / 3 / 4} + hours{5} + minutes{6} + seconds{7};
        Clock::SetSource(std::make_shared<ManualClock>(at, hours{8}));
    }
    void TearDown() override {
        EngineTest::TearDown();
        Clock::SetSource(nullptr);
    }
    Ref<Logger> AddLogger(LogFilePathType type, String path = "GameLog.log") {
        auto go = SceneObject::Create("logger");
        return go->AddComponent<Logger>([&](Logger& l) {
            l.logFilePathType = type;
            l.path = path;
        });
    }
    std::filesystem::path LogFile(const char* name = "GameLog.log") const { return tmp / "Logs" / name; }
    static std::string Read(const std::filesystem::path& p) {
        std::ifstream in(p, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
};

TEST_F(LoggerTest, PersistentPathWritesEntriesUnderLogs) {
    AddLogger(LogFilePathType::PersistentPath);
    EXPECT_TRUE(std::filesystem::is_directory(tmp / "Logs")) << "the folder is made at creation";
    Log::Write(LogType::Log, "plain text", nullptr, "at Frame()");
    Log::Write(LogType::Warning, "careful", nullptr, "");
    EXPECT_EQ(Read(LogFile()),
              "2026-03-04 13:06:07 EngineLog [ - ] plain text \nstackTrace At:\nat Frame()\n"
              "2026-03-04 13:06:07 EngineWarning [ - ] careful \nstackTrace At:\n\n");
}

TEST_F(LoggerTest, TagIsRemovedFromFacadeLinesAndOtherTextsAreKept) {
    AddLogger(LogFilePathType::PersistentPath);
    struct Case {
        const char* condition;
        const char* text;
    };
    const Case cases[] = {
        {"<b><color=cyan>[LOG]-->></color></b>hello", "hello"},
        {"a</color></b>middle</color></b>rest", "middle"},
        {"ends with tag</color></b>", "ends with tag</color></b>"},
        {"no tag at all", "no tag at all"},
        {"", ""},
    };
    std::string expected;
    for (const auto& c : cases) {
        Log::Write(LogType::Error, c.condition);
        expected += std::string("2026-03-04 13:06:07 EngineError [ - ] ") + c.text + " \nstackTrace At:\n\n";
    }
    EXPECT_EQ(Read(LogFile()), expected);
}

TEST_F(LoggerTest, FacadeLineOfTheColouredLog) {
    AddLogger(LogFilePathType::PersistentPath);
    Debug::LogError("broken");
    EXPECT_EQ(Read(LogFile()), "2026-03-04 13:06:07 EngineError [ - ] broken \nstackTrace At:\n\n");
}

TEST_F(LoggerTest, KindNames) {
    AddLogger(LogFilePathType::PersistentPath);
    for (LogType t : {LogType::Log, LogType::Warning, LogType::Error, LogType::Assert, LogType::Exception})
        Log::Write(t, "m");
    const std::string text = Read(LogFile());
    for (const char* kind : {"EngineLog [", "EngineWarning [", "EngineError [", "EngineAssert [", "EngineException ["})
        EXPECT_NE(text.find(kind), std::string::npos) << kind;
}

TEST_F(LoggerTest, IdleLocationsTouchNothing) {
    for (auto type : {LogFilePathType::EngineEditorPath, LogFilePathType::CustomePath}) {
        AddLogger(type);
        EXPECT_TRUE(Log::MessageReceived().Empty());
    }
    // A blank name would join to the folder itself; such a logger stays idle.
    AddLogger(LogFilePathType::PersistentPath, "   ");
    AddLogger(LogFilePathType::PersistentPath, "");
    EXPECT_TRUE(Log::MessageReceived().Empty());
    Log::Write(LogType::Log, "x");
    EXPECT_FALSE(std::filesystem::exists(tmp / "Logs"));
}

TEST_F(LoggerTest, NoByteOrderMarkAndOnlyAppends) {
    std::filesystem::create_directories(tmp / "Logs");
    { std::ofstream(LogFile(), std::ios::binary) << "before\n"; }
    AddLogger(LogFilePathType::PersistentPath);
    Log::Write(LogType::Log, "\xC3\xA9t\xC3\xA9");  // "été" in UTF-8
    const std::string text = Read(LogFile());
    EXPECT_EQ(text.rfind("before\n", 0), 0u);
    EXPECT_NE(text.find("EngineLog [ - ] \xC3\xA9t\xC3\xA9 \n"), std::string::npos);

    std::filesystem::remove(LogFile());
    Log::Write(LogType::Log, "first");
    const std::string fresh = Read(LogFile());
    ASSERT_GE(fresh.size(), 3u);
    EXPECT_NE(fresh.substr(0, 3), "\xEF\xBB\xBF");
}

TEST_F(LoggerTest, RelativeAndAbsolutePaths) {
    AddLogger(LogFilePathType::PersistentPath, "sub/dir/app.log");
    const auto absolute = tmp / "elsewhere" / "abs.log";
    AddLogger(LogFilePathType::PersistentPath, String(absolute.string()));
    Log::Write(LogType::Log, "both");
    EXPECT_NE(Read(tmp / "Logs" / "sub" / "dir" / "app.log").find("both"), std::string::npos);
    EXPECT_NE(Read(absolute).find("both"), std::string::npos);
}

TEST_F(LoggerTest, TwoLoggersOnOneFileEachWriteTheirCopy) {
    AddLogger(LogFilePathType::PersistentPath);
    AddLogger(LogFilePathType::PersistentPath);
    Log::Write(LogType::Log, "twice");
    const std::string text = Read(LogFile());
    EXPECT_NE(text.find("twice"), text.rfind("twice"));
}

TEST_F(LoggerTest, OtherThreadsAreNotWritten) {
    AddLogger(LogFilePathType::PersistentPath);
    std::thread([] { Log::Write(LogType::Log, "worker"); }).join();
    Log::Write(LogType::Log, "main");
    const std::string text = Read(LogFile());
    EXPECT_EQ(text.find("worker"), std::string::npos);
    EXPECT_NE(text.find("main"), std::string::npos);
}

TEST_F(LoggerTest, DestroyUnsubscribes) {
    auto l = AddLogger(LogFilePathType::PersistentPath);
    EXPECT_EQ(Log::MessageReceived().Count(), 1u);
    EngineObject::DestroyImmediate(l->gameObject());
    EXPECT_TRUE(Log::MessageReceived().Empty());
    Log::Write(LogType::Log, "after");
    EXPECT_FALSE(std::filesystem::exists(LogFile()));
}

TEST_F(LoggerTest, AWriteFailureIsReportedOnceAndNeverReachesTheCaller) {
    AddLogger(LogFilePathType::PersistentPath);
    // The file's place is taken by a folder, so every open fails.
    std::filesystem::create_directories(LogFile());
    EXPECT_NO_THROW(Log::Write(LogType::Log, "lost"));
    EXPECT_NO_THROW(Debug::LogError("also lost"));
    int reports = 0;
    for (const auto& e : Entries())
        if (e.type == LogType::Exception) {
            ++reports;
            EXPECT_FALSE(e.raised);
            EXPECT_TRUE(e.message.StartsWith("System.UnauthorizedAccessException")) << e.message.ToUtf8();
        }
    EXPECT_EQ(reports, 2) << "one report per failed message, no recursion";
}

TEST_F(LoggerTest, AFolderThatCannotBeMadeFailsTheCreationStep) {
    { std::ofstream(tmp / "Logs", std::ios::binary) << "a file where the folder should be"; }
    auto l = AddLogger(LogFilePathType::PersistentPath);
    EXPECT_TRUE(l) << "the engine reports the error and the component stays";
    EXPECT_TRUE(Log::MessageReceived().Empty());
    bool reported = false;
    for (const auto& e : Entries()) reported |= e.type == LogType::Exception && e.message.StartsWith("System.IO.");
    EXPECT_TRUE(reported);
}

}  // namespace
