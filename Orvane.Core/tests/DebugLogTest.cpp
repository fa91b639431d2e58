#include <gtest/gtest.h>

#include <thread>

#include "TestSupport.h"
#include "platform/engine/Scene.h"

using namespace Platform;
using Orvane::DebugColor;
using Orvane::Utility::Debug;

namespace {

class DebugLog : public OrvaneTest::EngineTest {
protected:
    LogEntry Last() {
        auto e = Entries();
        EXPECT_FALSE(e.empty());
        return e.empty() ? LogEntry{} : e.back();
    }
};

// Counts how often its text form is taken.
struct Noisy {
    int* calls;
    String ToString() const {
        ++*calls;
        return "noisy";
    }
};

TEST_F(DebugLog, LinesHaveTheirTagColourAndKind) {
    auto go = SceneObject::Create("ctx");
    struct Case {
        std::function<void()> call;
        LogType type;
        const char* text;
        bool withContext;
    };
    const Case cases[] = {
        {[] { Debug::LogInfo("hello"); }, LogType::Log, "<b><color=cyan>[LOG]-->></color></b>hello", false},
        {[] { Debug::LogInfo("hello", DebugColor::green); }, LogType::Log, "<b><color=green>[LOG]-->></color></b>hello",
         false},
        {[&] { Debug::LogInfo("hello", go, DebugColor::yellow); }, LogType::Log,
         "<b><color=yellow>[LOG]-->></color></b>hello", true},
        {[&] { Debug::LogInfo("hello", go); }, LogType::Log, "<b><color=cyan>[LOG]-->></color></b>hello", true},
        {[] { Debug::LogWarning("careful"); }, LogType::Warning, "<b><color=orange>[WARNING]-->></color></b>careful",
         false},
        {[&] { Debug::LogWarning("careful", go); }, LogType::Warning,
         "<b><color=orange>[WARNING]-->></color></b>careful", true},
        {[] { Debug::LogError("bad"); }, LogType::Error, "<b><color=red>[ERROR]--> ></color></b>bad", false},
        {[&] { Debug::LogError("bad", go); }, LogType::Error, "<b><color=red>[ERROR]-->></color></b>bad", true},
        {[] { Debug::LogInfo("x", static_cast<DebugColor>(25)); }, LogType::Log, "<b><color=25>[LOG]-->></color></b>x",
         false},
        {[] { Debug::LogInfo(nullptr); }, LogType::Log, "<b><color=cyan>[LOG]-->></color></b>", false},
        {[] { Debug::LogInfo(String()); }, LogType::Log, "<b><color=cyan>[LOG]-->></color></b>", false},
        {[] { Debug::LogInfo(true); }, LogType::Log, "<b><color=cyan>[LOG]-->></color></b>True", false},
        {[] { Debug::LogInfo(42); }, LogType::Log, "<b><color=cyan>[LOG]-->></color></b>42", false},
        {[] { Debug::LogInfo(0.1f); }, LogType::Log, "<b><color=cyan>[LOG]-->></color></b>0.1", false},
    };
    for (const auto& c : cases) {
        sink_->Clear();
        c.call();
        const LogEntry e = Last();
        std::string expected = c.text;
        // The error form without a context object has a blank before the closing tag.
        if (auto at = expected.find("--> >"); at != std::string::npos) expected.replace(at, 5, "-->> ");
        EXPECT_EQ(e.message.ToUtf8(), expected);
        EXPECT_EQ(e.type, c.type) << expected;
        EXPECT_EQ(static_cast<bool>(e.context), c.withContext) << expected;
    }
}

TEST_F(DebugLog, DisabledWritesNothingAndFormatsNothing) {
    Debug::SetDisableDebugLog(true);
    int calls = 0;
    Noisy n{&calls};
    auto go = SceneObject::Create("ctx");
    Debug::LogInfo(n);
    Debug::LogInfo(n, go);
    Debug::LogWarning(n);
    Debug::LogWarning(n, go);
    Debug::LogError(n);
    Debug::LogError(n, go);
    EXPECT_TRUE(Entries().empty());
    EXPECT_EQ(calls, 0);
    Debug::SetDisableDebugLog(false);
    Debug::LogInfo(n);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(Last().message.ToUtf8(), "<b><color=cyan>[LOG]-->></color></b>noisy");
}

TEST_F(DebugLog, LogsFromOtherThreads) {
    std::thread t([] { Debug::LogWarning("from worker"); });
    t.join();
    const LogEntry e = Last();
    EXPECT_EQ(e.type, LogType::Warning);
    EXPECT_FALSE(e.raised) << "only main-thread messages reach the main-thread log event";
}

TEST(DebugColorNames, AreTheAlphabeticalTable) {
    const char* names[] = {"black",  "blue",      "brown",  "cyan",   "darkblue", "fuchsia", "green",
                           "grey",   "lightblue", "lime",   "maroon", "navy",     "olive",   "orange",
                           "purple", "red",       "silver", "teal",   "white",    "yellow"};
    for (int i = 0; i < 20; ++i) EXPECT_EQ(Orvane::DebugColorName(static_cast<DebugColor>(i)).ToUtf8(), names[i]);
    EXPECT_EQ(Orvane::DebugColorName(static_cast<DebugColor>(200)).ToUtf8(), "200");
    EXPECT_EQ(ToText(DebugColor::orange).ToUtf8(), "orange");
}

}  // namespace

namespace {

// A sink that throws on entries of one kind.
class BreakingSink : public ILogSink {
public:
    explicit BreakingSink(LogType breaksOn) : breaksOn_(breaksOn) {}
    void Write(const LogEntry& e) override {
        if (e.type == breaksOn_) throw InvalidOperationException("sink broke");
    }

private:
    LogType breaksOn_;
};

class LogContainment : public OrvaneTest::EngineTest {
protected:
    void TearDown() override {
        for (const auto& s : added_) Log::RemoveSink(s);
        for (const auto& h : handlers_) Log::MessageReceived() -= h;
        EngineTest::TearDown();
    }
    void AddSink(const std::shared_ptr<ILogSink>& s) {
        added_.push_back(s);
        Log::AddSink(s);
    }
    void Handle(const Log::Handler& h) {
        handlers_.push_back(h);
        Log::MessageReceived() += h;
    }
    std::vector<std::shared_ptr<ILogSink>> added_;
    std::vector<Log::Handler> handlers_;
};

// A handler's error is reported as an exception entry; a sink that breaks on
// that report must neither reach the caller nor leave the log event off.
TEST_F(LogContainment, ASinkThatThrowsOnAReportedErrorLeavesTheLogEventOn) {
    AddSink(std::make_shared<BreakingSink>(LogType::Exception));
    int raised = 0;
    bool broke = true;
    Handle([&](String, String, LogType) {
        ++raised;
        if (broke) throw InvalidOperationException("handler broke");
    });
    EXPECT_NO_THROW(Log::Error("first"));
    broke = false;
    EXPECT_NO_THROW(Log::Info("second"));
    EXPECT_EQ(raised, 2);
    bool sawSecond = false;
    for (const auto& e : Entries()) sawSecond = sawSecond || (e.message == String("second") && e.raised);
    EXPECT_TRUE(sawSecond);
}

TEST_F(LogContainment, ASinkThatThrowsIsReportedToTheOthersAndNotToTheCaller) {
    AddSink(std::make_shared<BreakingSink>(LogType::Warning));
    int raised = 0;
    Handle([&](String, String, LogType) { ++raised; });
    EXPECT_NO_THROW(Log::Warning("careful"));
    EXPECT_EQ(raised, 1);
    const auto entries = Entries();
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].message, String("careful"));
    EXPECT_EQ(entries[1].type, LogType::Exception);
    EXPECT_TRUE(entries[1].message.Contains("sink broke"));
}

}  // namespace
