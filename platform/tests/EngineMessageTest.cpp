#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/engine/Scene.h"
#include "platform/tests/CorePrinters.h"
#include "platform/tests/FrameTrace.h"

namespace {

using namespace Platform;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

using PlatformTest::g_trace;

class Receiver : public Behaviour {
public:
    std::string tag = "r";
    std::thread::id thread;
    void OnPing(String arg) {
        thread = std::this_thread::get_id();
        g_trace.push_back(tag + " ping " + arg.ToUtf8());
    }
    void OnPong(String arg) { g_trace.push_back(tag + " pong " + arg.ToUtf8()); }
    const MessageTable* Messages() const override {
        static const MessageTable t =
            MessageTable::Of<Receiver>({{"Ping", &Receiver::OnPing}, {"Pong", &Receiver::OnPong}});
        return &t;
    }
};

class PingOnly : public Behaviour {
public:
    void OnPing(String arg) { g_trace.push_back("only ping " + arg.ToUtf8()); }
    const MessageTable* Messages() const override {
        static const MessageTable t = MessageTable::Of<PingOnly>({{"Ping", &PingOnly::OnPing}});
        return &t;
    }
};

class Deaf : public Behaviour {};

class EngineMessage : public PlatformTest::TraceFixture {
protected:
    std::vector<std::string> Warnings() const {
        std::vector<std::string> out;
        for (const auto& e : EntriesOf(LogType::Warning)) out.push_back(e.message.ToUtf8());
        return out;
    }
};

TEST_F(EngineMessage, AMessageFromAnotherThreadIsDeliveredOnTheMainThreadNextFrame) {
    Ref<SceneObject> target = SceneObject::Create("Bridge");
    Ref<Receiver> r = target->AddComponent<Receiver>();
    target->AddComponent<Deaf>();
    target->AddComponent<PingOnly>();
    Ref<Receiver> second = target->AddComponent<Receiver>([](Receiver& x) { x.tag = "second"; });

    std::thread([] {
        Engine::SendMessage("Bridge", "Ping", "1");
        Engine::SendMessage("Bridge", "Pong", "2");
    }).join();
    EXPECT_THAT(g_trace, IsEmpty());
    Engine::Step(0.125f);
    EXPECT_THAT(g_trace, ElementsAre("r ping 1", "only ping 1", "second ping 1", "r pong 2", "second pong 2"));
    EXPECT_EQ(r->thread, std::this_thread::get_id());
    EXPECT_THAT(Warnings(), IsEmpty());
    g_trace.clear();
    Engine::Step(0.125f);
    EXPECT_THAT(g_trace, IsEmpty());  // delivered once
}

TEST_F(EngineMessage, UndeliverableMessagesAreWarnedAbout) {
    Ref<SceneObject> target = SceneObject::Create("Bridge");
    target->AddComponent<Receiver>();
    Ref<SceneObject> hidden = SceneObject::Create("Hidden");
    hidden->AddComponent<Receiver>();
    hidden->SetActive(false);
    struct Case {
        const char* object;
        const char* method;
    };
    const Case cases[] = {{"Nobody", "Ping"}, {"Bridge", "Missing"}, {"Hidden", "Ping"}, {"", "Ping"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.object) + "." + c.method);
        sink_->Clear();
        Engine::SendMessage(c.object, c.method, "x");
        Engine::Step(0.125f);
        auto warnings = Warnings();
        ASSERT_EQ(warnings.size(), 1u);
        EXPECT_THAT(warnings[0], ::testing::HasSubstr(*c.object ? c.object : "SendMessage"));
    }
    EXPECT_THAT(g_trace, IsEmpty());
}

TEST_F(EngineMessage, PostsRunNextFrameInOrder) {
    constexpr int kThreads = 4, kEach = 50;
    std::vector<std::vector<int>> seen(kThreads);
    std::vector<std::thread> threads;
    threads.reserve(kThreads);
    std::atomic<int> notMain{0};
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([t, &seen, &notMain] {
            notMain += !MainThread::IsCurrent();
            for (int i = 0; i < kEach; ++i)
                MainThread::Post([t, i, &seen] {
                    if (MainThread::IsCurrent()) seen[static_cast<size_t>(t)].push_back(i);
                });
        });
    for (auto& t : threads) t.join();
    EXPECT_EQ(notMain, kThreads);
    EXPECT_TRUE(MainThread::IsCurrent());
    for (const auto& s : seen) EXPECT_THAT(s, IsEmpty());

    Engine::Step(0.125f);
    for (const auto& s : seen) {
        ASSERT_EQ(s.size(), static_cast<size_t>(kEach));
        EXPECT_TRUE(std::is_sorted(s.begin(), s.end()));
    }
}

TEST_F(EngineMessage, WorkPostedWhileDrainingWaitsAFrameAndErrorsAreContained) {
    MainThread::Post([] {
        g_trace.push_back("a");
        MainThread::Post([] { g_trace.push_back("later"); });
    });
    MainThread::Post([] { throw FormatException("post failed"); });
    MainThread::Post([] { g_trace.push_back("b"); });
    Engine::Step(0.125f);
    EXPECT_THAT(g_trace, ElementsAre("a", "b"));
    int exceptions = 0;
    for (const auto& e : sink_->Entries()) exceptions += e.type == LogType::Exception;
    EXPECT_EQ(exceptions, 1);
    Engine::Step(0.125f);
    EXPECT_THAT(g_trace, ElementsAre("a", "b", "later"));
    EXPECT_THROW(MainThread::Post(nullptr), ArgumentNullException);

    // Drain runs what was posted so far, on demand.
    MainThread::Post([] { g_trace.push_back("drained"); });
    MainThread::Drain();
    EXPECT_EQ(g_trace.back(), "drained");
}

TEST_F(EngineMessage, ResetDropsQueuedWork) {
    MainThread::Post([] { g_trace.push_back("stale"); });
    Engine::SendMessage("x", "y", "z");
    Engine::Reset();
    Engine::Step(0.125f);
    EXPECT_THAT(g_trace, IsEmpty());
    EXPECT_THAT(Warnings(), IsEmpty());
}

}  // namespace
