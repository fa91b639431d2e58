#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/engine/Scene.h"
#include "platform/tests/CorePrinters.h"
#include "platform/tests/EngineFixture.h"

namespace {

using namespace Platform;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

struct Raised {
    std::string condition;
    LogType type;
};

class EngineLog : public PlatformTest::EngineFixture {
protected:
    void TearDown() override {
        for (const auto& h : handlers_) Log::MessageReceived() -= h;
        EngineFixture::TearDown();
    }
    void Handle(const Log::Handler& h) {
        handlers_.push_back(h);
        Log::MessageReceived() += h;
    }
    // A handler that records what it was raised with.
    void Record() {
        Handle([this](String condition, String, LogType type) { raised_.push_back({condition.ToUtf8(), type}); });
    }
    std::vector<std::string> SinkMessages() const {
        std::vector<std::string> out;
        for (const auto& e : sink_->Entries()) out.push_back(e.message.ToUtf8());
        return out;
    }
    std::vector<Log::Handler> handlers_;
    std::vector<Raised> raised_;
};

TEST_F(EngineLog, EntriesReachEverySinkWithTheirDetails) {
    auto second = std::make_shared<CaptureSink>();
    Log::AddSink(second);
    Ref<SceneObject> ctx = SceneObject::Create("ctx");
    Log::Warning("careful", ctx);
    Log::Write(LogType::Error, "broken", nullptr, "at somewhere");
    Log::Exception(FormatException("bad format"));
    Log::RemoveSink(second);
    Log::Info("after");

    auto entries = sink_->Entries();
    ASSERT_EQ(entries.size(), 4u);
    EXPECT_EQ(second->Entries().size(), 3u);
    EXPECT_EQ(entries[0].type, LogType::Warning);
    EXPECT_EQ(entries[0].context, Ref<EngineObject>(ctx));
    EXPECT_EQ(entries[0].thread, std::this_thread::get_id());
    EXPECT_TRUE(entries[0].raised);
    EXPECT_EQ(entries[1].stackTrace, String("at somewhere"));
    EXPECT_EQ(entries[2].type, LogType::Exception);
    EXPECT_TRUE(entries[2].message.Contains("bad format"));
    EXPECT_EQ(entries[3].stackTrace, String::Empty());
    EXPECT_THROW(Log::AddSink(nullptr), ArgumentNullException);

    const std::pair<LogType, const char*> names[] = {{LogType::Error, "Error"},
                                                     {LogType::Assert, "Assert"},
                                                     {LogType::Warning, "Warning"},
                                                     {LogType::Log, "Log"},
                                                     {LogType::Exception, "Exception"}};
    for (const auto& [type, name] : names) EXPECT_EQ(LogTypeName(type), String(name));
}

TEST_F(EngineLog, OnlyMainThreadEntriesAreRaised) {
    Record();
    constexpr int kThreads = 4, kEach = 200;
    std::vector<std::thread> threads;
    threads.reserve(kThreads);
    std::vector<std::thread::id> ids(kThreads);
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([t, &ids] {
            ids[static_cast<size_t>(t)] = std::this_thread::get_id();
            for (int i = 0; i < kEach; ++i) Log::Info("worker");
        });
    Log::Info("main");
    for (auto& t : threads) t.join();

    auto entries = sink_->Entries();
    ASSERT_EQ(entries.size(), static_cast<size_t>(kThreads * kEach + 1));
    int fromWorkers = 0;
    for (const auto& e : entries) {
        const bool main = e.thread == std::this_thread::get_id();
        EXPECT_EQ(e.raised, main);
        EXPECT_EQ(e.message.ToUtf8(), main ? "main" : "worker");
        fromWorkers += std::find(ids.begin(), ids.end(), e.thread) != ids.end();
    }
    EXPECT_EQ(fromWorkers, kThreads * kEach);
    ASSERT_EQ(raised_.size(), 1u);
    EXPECT_EQ(raised_[0].condition, "main");
    EXPECT_EQ(raised_[0].type, LogType::Log);
}

TEST_F(EngineLog, AThrowingHandlerIsReportedOnceAndTheOthersStillRun) {
    int throwerCalls = 0;
    Handle([&](String, String, LogType) {
        ++throwerCalls;
        throw InvalidOperationException("handler broke");
    });
    Handle([](String, String, LogType) { throw 42; });
    Record();

    EXPECT_NO_THROW(Log::Error("first"));
    EXPECT_EQ(throwerCalls, 1);
    ASSERT_EQ(raised_.size(), 1u);
    EXPECT_EQ(raised_[0].condition, "first");
    EXPECT_EQ(raised_[0].type, LogType::Error);

    auto entries = sink_->Entries();
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_EQ(entries[0].message, String("first"));
    EXPECT_TRUE(entries[0].raised);
    for (size_t i = 1; i < 3; ++i) {
        EXPECT_EQ(entries[i].type, LogType::Exception);
        EXPECT_FALSE(entries[i].raised);
    }
    EXPECT_TRUE(entries[1].message.Contains("handler broke"));

    // The log is not left in its raising state.
    Log::Info("second");
    EXPECT_EQ(throwerCalls, 2);
    EXPECT_EQ(raised_.size(), 2u);
}

TEST_F(EngineLog, EntriesLoggedByAHandlerGoToSinksButAreNotRaised) {
    int calls = 0;
    Handle([&](String condition, String, LogType) {
        ++calls;
        Log::Warning(String("seen ") + condition);
    });
    Log::Info("outer");
    EXPECT_EQ(calls, 1);
    EXPECT_THAT(SinkMessages(), ElementsAre("outer", "seen outer"));
    EXPECT_FALSE(sink_->Entries()[1].raised);
    Log::Info("again");
    EXPECT_EQ(calls, 2);
}

TEST_F(EngineLog, HandlersAddedOrRemovedDuringARaiseTakeEffectNextTime) {
    int late = 0;
    Log::Handler lateHandler = [&](String, String, LogType) { ++late; };
    handlers_.push_back(lateHandler);
    bool added = false;
    Handle([&](String, String, LogType) {
        if (!std::exchange(added, true)) Log::MessageReceived() += lateHandler;
    });
    Log::Info("one");
    EXPECT_EQ(late, 0);
    Log::Info("two");
    EXPECT_EQ(late, 1);
}

TEST_F(EngineLog, ConsoleRenderingOfRichText) {
    struct Case {
        const char* message;
        LogType type;
        const char* plain;
        const char* coloured;
    };
    const Case cases[] = {
        {"plain text", LogType::Log, "plain text", "plain text"},
        {"<b>bold</b> end", LogType::Log, "bold end", "\x1b[1mbold\x1b[0m end"},
        {"<color=red>hot</color>", LogType::Warning, "Warning: hot", "Warning: \x1b[91mhot\x1b[0m"},
        {"<color=\"green\">go</color>", LogType::Error, "Error: go", "Error: \x1b[32mgo\x1b[0m"},
        {"<color=#ff8800>hex</color>", LogType::Log, "hex", "\x1b[39mhex\x1b[0m"},
        {"<b>a<color=yellow>b</color>c</b>", LogType::Log, "abc", "\x1b[1ma\x1b[93mb\x1b[0m\x1b[1mc\x1b[0m"},
        {"<b>open", LogType::Log, "open", "\x1b[1mopen\x1b[0m"},
        {"<i>kept</i> 1 < 2 > 0", LogType::Log, "<i>kept</i> 1 < 2 > 0", "<i>kept</i> 1 < 2 > 0"},
        {"oops", LogType::Exception, "Exception: oops", "Exception: oops"},
        {"why", LogType::Assert, "Assert: why", "Assert: why"},
    };
    const ConsoleSink plain(false), colour(true);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        LogEntry e;
        e.type = c.type;
        e.message = c.message;
        EXPECT_EQ(plain.Render(e), c.plain);
        EXPECT_EQ(colour.Render(e), c.coloured);
    }
    LogEntry traced;
    traced.message = "<b>x</b>";
    traced.stackTrace = "at A\nat B";
    EXPECT_EQ(plain.Render(traced), "x\nat A\nat B");
}

}  // namespace
