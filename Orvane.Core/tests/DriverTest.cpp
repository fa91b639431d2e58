#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Orvane.Core/runtime/AsyncOperationMonitor.h"
#include "Orvane.Core/runtime/OrvaneDriver.h"
#include "TestSupport.h"

using namespace Platform;
using Orvane::OrvaneDriver;
using namespace Orvane::AsyncOperation;

namespace {

using PlatformTest::Trace;

// An operation that records what the monitor calls on it.
class Op : public IAsyncOperation, public IComparableOperation {
public:
    Op(std::string name, Trace& trace, int order = 0, uint32_t priority = 0)
        : name_(std::move(name)), trace_(trace), order_(order), priority_(priority) {}
    uint32_t Priority() const override { return priority_; }
    bool IsFinish() const override { return finish_; }
    bool IsDone() const override { return updatesLeft_ <= 0; }
    void SetFinish() override {
        trace_.push_back(name_ + ".finish");
        finish_ = finishTakes_;
    }
    void OnUpdate() override {
        trace_.push_back(name_ + ".update");
        --updatesLeft_;
        if (throwOnUpdate_) throw InvalidOperationException("op failed");
    }
    int CompareTo(const IAsyncOperation& other) const override {
        return order_ - dynamic_cast<const Op&>(other).order_;
    }

    std::string name_;
    Trace& trace_;
    int order_;
    uint32_t priority_;
    int updatesLeft_ = 1;
    bool finish_ = false;
    bool finishTakes_ = true;
    bool throwOnUpdate_ = false;
};

class Uncomparable : public IAsyncOperation {
public:
    uint32_t Priority() const override { return 1; }
    bool IsFinish() const override { return false; }
    bool IsDone() const override { return false; }
    void SetFinish() override {}
    void OnUpdate() override {}
};

class DriverTest : public OrvaneTest::EngineTest {
protected:
    std::shared_ptr<Op> Make(std::string name, int order = 0, uint32_t priority = 0) {
        auto op = std::make_shared<Op>(std::move(name), trace, order, priority);
        return op;
    }
    static std::vector<std::string> Names(const AsyncOperationMonitor::List& l) {
        std::vector<std::string> out;
        for (auto& o : l) out.push_back(std::dynamic_pointer_cast<Op>(o)->name_);
        return out;
    }
};

TEST_F(DriverTest, DriverNamesItsObjectAndKeepsItAcrossLoads) {
    auto d = OrvaneDriver::Instance();
    EXPECT_EQ(d->GetName(), String("OrvaneDriver"));
    EXPECT_EQ(d->gameObject()->scene(), SceneManager::KeepAcrossLoadsScene());
    SceneManager::RegisterScene("Other", [] {});
    SceneManager::LoadScene("Other");
    Engine::Step(0.125f);
    EXPECT_TRUE(d);
}

TEST_F(DriverTest, EventsAreRaisedAtTheirPointsOfTheFrame) {
    auto d = OrvaneDriver::Instance();
    Trace order;
    d->UpdateHandler += [&] { order.push_back("update"); };
    d->LateUpdateHandler += [&] { order.push_back("late"); };
    d->FixedUpdateHandler += [&] { order.push_back("fixed"); };
    Engine::Step(0.125f, 2);
    EXPECT_EQ(order, (Trace{"fixed", "fixed", "update", "late"}));
    order.clear();
    Engine::Step(0.125f, 0);
    EXPECT_EQ(order, (Trace{"update", "late"}));
}

TEST_F(DriverTest, MonitorTicksBeforeTheUpdateEvent) {
    auto d = OrvaneDriver::Instance();
    d->UpdateHandler += [&] { trace.push_back("event"); };
    RegisterOperation(Make("a"));
    Engine::Step(0.125f);
    EXPECT_EQ(trace, (Trace{"a.update", "a.finish", "event"}));
}

TEST_F(DriverTest, RemovalTakesTheLastEqualCallbackAndARaiseRunsItsSnapshot) {
    auto d = OrvaneDriver::Instance();
    Trace order;
    Action selfRemoving;
    selfRemoving = Action([&] {
        order.push_back("self");
        d->UpdateHandler -= selfRemoving;
    });
    Action late([&] { order.push_back("late"); });
    d->UpdateHandler += selfRemoving;
    d->UpdateHandler += late;
    Engine::Step(0.125f);
    EXPECT_EQ(order, (Trace{"self", "late"}));
    order.clear();
    Engine::Step(0.125f);
    EXPECT_EQ(order, (Trace{"late"}));
}

TEST_F(DriverTest, ACallbackErrorEndsThatFramesRaiseOnly) {
    auto d = OrvaneDriver::Instance();
    Trace order;
    int calls = 0;
    d->UpdateHandler += [&] {
        if (++calls == 1) throw InvalidOperationException("boom");
    };
    d->UpdateHandler += [&] { order.push_back("after"); };
    Engine::Step(0.125f);
    EXPECT_TRUE(order.empty());
    Engine::Step(0.125f);
    EXPECT_EQ(order, (Trace{"after"}));
    bool logged = false;
    for (auto& e : Entries()) logged |= e.type == LogType::Exception && e.message.Contains("boom");
    EXPECT_TRUE(logged);
}

TEST_F(DriverTest, ANewDriverStartsWithEmptyLists) {
    auto d = OrvaneDriver::Instance();
    int calls = 0;
    d->UpdateHandler += [&] { ++calls; };
    EngineObject::DestroyImmediate(d->gameObject());
    auto fresh = OrvaneDriver::Instance();
    Engine::Step(0.125f);
    EXPECT_EQ(calls, 0);
    EXPECT_FALSE(fresh.SameObject(d));
}

TEST_F(DriverTest, EmptyMonitorTickDoesNothing) {
    AsyncOperationMonitor::Update();
    EXPECT_TRUE(AsyncOperationMonitor::operationList().empty());
    EXPECT_GE(AsyncOperationMonitor::operationList().capacity(), 512u);
    EXPECT_GE(AsyncOperationMonitor::newList().capacity(), 512u);
}

TEST_F(DriverTest, ZeroPriorityOperationsAreAppendedInRegistrationOrder) {
    auto a = Make("a", 3), b = Make("b", 1), c = Make("c", 2);
    for (auto* op : {&a, &b, &c}) (*op)->updatesLeft_ = 5;
    RegisterOperation(a);
    RegisterOperation(b);
    AsyncOperationMonitor::Update();
    RegisterOperation(c);
    AsyncOperationMonitor::Update();
    EXPECT_EQ(Names(AsyncOperationMonitor::operationList()), (std::vector<std::string>{"a", "b", "c"}));
}

TEST_F(DriverTest, ANonZeroPrioritySortsTheWholeList) {
    auto a = Make("a", 3), b = Make("b", 1), c = Make("c", 2, 7);
    for (auto* op : {&a, &b, &c}) (*op)->updatesLeft_ = 5;
    RegisterOperation(a);
    RegisterOperation(b);
    AsyncOperationMonitor::Update();
    RegisterOperation(c);
    AsyncOperationMonitor::Update();
    EXPECT_EQ(Names(AsyncOperationMonitor::operationList()), (std::vector<std::string>{"b", "c", "a"}));
}

TEST_F(DriverTest, OperationLifeCases) {
    auto doneAtStart = Make("done");
    doneAtStart->updatesLeft_ = 0;
    auto twoFrames = Make("two");
    twoFrames->updatesLeft_ = 2;
    auto stubborn = Make("stubborn");
    stubborn->updatesLeft_ = 0;
    stubborn->finishTakes_ = false;
    RegisterOperation(doneAtStart);
    RegisterOperation(twoFrames);
    RegisterOperation(stubborn);

    AsyncOperationMonitor::Update();
    EXPECT_EQ(trace, (Trace{"done.finish", "two.update", "stubborn.finish"}));
    EXPECT_EQ(Names(AsyncOperationMonitor::operationList()), (std::vector<std::string>{"two", "stubborn"}));
    trace.clear();
    AsyncOperationMonitor::Update();
    EXPECT_EQ(trace, (Trace{"two.update", "two.finish", "stubborn.finish"}));
    EXPECT_EQ(Names(AsyncOperationMonitor::operationList()), (std::vector<std::string>{"stubborn"}));
}

TEST_F(DriverTest, AnOperationFinishedByOtherMeansIsSkippedThenRemoved) {
    auto a = Make("a");
    a->updatesLeft_ = 5;
    RegisterOperation(a);
    AsyncOperationMonitor::Update();
    a->finish_ = true;
    trace.clear();
    AsyncOperationMonitor::Update();
    EXPECT_TRUE(trace.empty());
    EXPECT_TRUE(AsyncOperationMonitor::operationList().empty());
}

TEST_F(DriverTest, RegisteringDuringATickWaitsForTheNextTick) {
    struct Spawner : Op {
        using Op::Op;
        std::shared_ptr<Op> child;
        void OnUpdate() override {
            Op::OnUpdate();
            RegisterOperation(child);
        }
    };
    auto s = std::make_shared<Spawner>("s", trace);
    s->child = Make("child");
    RegisterOperation(s);
    AsyncOperationMonitor::Update();
    EXPECT_EQ(trace, (Trace{"s.update", "s.finish"}));
    EXPECT_EQ(AsyncOperationMonitor::newList().size(), 1u);
    trace.clear();
    AsyncOperationMonitor::Update();
    EXPECT_EQ(trace, (Trace{"child.update", "child.finish"}));
}

TEST_F(DriverTest, AnOperationErrorEndsTheTickAndTheUpdateEvent) {
    auto d = OrvaneDriver::Instance();
    d->UpdateHandler += [&] { trace.push_back("event"); };
    auto bad = Make("bad");
    bad->throwOnUpdate_ = true;
    bad->updatesLeft_ = 3;
    auto next = Make("next");
    RegisterOperation(bad);
    RegisterOperation(next);
    Engine::Step(0.125f);
    EXPECT_EQ(trace, (Trace{"bad.update"}));
    EXPECT_EQ(AsyncOperationMonitor::operationList().size(), 2u);
}

TEST_F(DriverTest, AFailedSortKeepsEveryOperationInMergeOrder) {
    auto a = Make("a", 2);
    a->updatesLeft_ = 5;
    RegisterOperation(a);
    AsyncOperationMonitor::Update();
    auto u = std::make_shared<Uncomparable>();
    RegisterOperation(u);
    EXPECT_THROW(AsyncOperationMonitor::Update(), InvalidOperationException);
    auto& ops = AsyncOperationMonitor::operationList();
    ASSERT_EQ(ops.size(), 2u);
    EXPECT_EQ(ops[0], a);
    EXPECT_EQ(ops[1], u);
    trace.clear();
    AsyncOperationMonitor::Update();  // later frames tick them unsorted
    EXPECT_EQ(trace, (Trace{"a.update"}));
}

TEST_F(DriverTest, RegistrationChecksItsInput) {
    EXPECT_THROW(RegisterOperation(nullptr), ArgumentNullException);
    std::exception_ptr fromWorker;
    std::thread worker([&] {
        try {
            RegisterOperation(std::make_shared<Uncomparable>());
        } catch (...) {
            fromWorker = std::current_exception();
        }
    });
    worker.join();
    EXPECT_THROW(std::rethrow_exception(fromWorker), InvalidOperationException);
    EXPECT_TRUE(AsyncOperationMonitor::newList().empty());
}

}  // namespace
