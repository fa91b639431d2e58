#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/Delegate.h"
#include "platform/core/Errors.h"
#include "platform/tests/CorePrinters.h"

namespace {

using namespace Platform;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

int Twice(int x) { return 2 * x; }
int Thrice(int x) { return 3 * x; }

struct Counter {
    int total = 0;
    int Add(int x) { return total += x; }
    int Sub(int x) { return total -= x; }
    int Peek(int) const { return total; }
};

using IntFn = Delegate<int(int)>;

TEST(CoreDelegate, NullDelegate) {
    EXPECT_FALSE(IntFn());
    EXPECT_FALSE(IntFn(nullptr));
    EXPECT_FALSE(IntFn(static_cast<int (*)(int)>(nullptr)));
    EXPECT_EQ(IntFn(), IntFn(nullptr));
    EXPECT_THROW(IntFn()(1), NullReferenceException);
    EXPECT_THROW(IntFn().Invoke(1), NullReferenceException);
}

TEST(CoreDelegate, FreeFunctionIdentityIsItsAddress) {
    const IntFn a(&Twice), b(Twice);
    EXPECT_TRUE(a);
    EXPECT_EQ(a(4), 8);
    EXPECT_EQ(a, b);
    EXPECT_NE(a, IntFn(&Thrice));
    EXPECT_NE(a, IntFn());
}

TEST(CoreDelegate, MemberBindingsOfTheSameObjectAndMemberAreEqual) {
    Counter c, other;
    const IntFn add = IntFn::Bind<&Counter::Add>(&c);
    EXPECT_EQ(add, IntFn::Bind<&Counter::Add>(&c));  // bound again, elsewhere
    EXPECT_NE(add, IntFn::Bind<&Counter::Sub>(&c));
    EXPECT_NE(add, IntFn::Bind<&Counter::Add>(&other));
    EXPECT_EQ(add(5), 5);
    EXPECT_EQ(IntFn::Bind<&Counter::Sub>(&c)(2), 3);
    EXPECT_EQ(c.total, 3);

    const Counter& view = c;
    EXPECT_EQ(IntFn::Bind<&Counter::Peek>(&view)(0), 3);
    EXPECT_THROW(IntFn::Bind<&Counter::Add>(static_cast<Counter*>(nullptr)), ArgumentNullException);
}

TEST(CoreDelegate, WrappedCallableIsItsOwnIdentity) {
    int base = 10;
    auto lambda = [&base](int x) { return base + x; };
    const IntFn a(lambda);
    const IntFn copy = a;  // NOLINT(performance-unnecessary-copy-initialization): the copy is what is compared
    EXPECT_EQ(a(1), 11);
    EXPECT_EQ(a, copy);
    EXPECT_NE(a, IntFn(lambda));  // wrapping the same lambda again is a new handler
    base = 20;
    EXPECT_EQ(copy(1), 21);

    // A captureless lambda is a callable like any other, usable where a handler is expected.
    auto plain = [](int x) { return x + 1; };
    const IntFn p1 = plain;
    const IntFn p2 = p1;  // NOLINT(performance-unnecessary-copy-initialization): the copy is what is compared
    EXPECT_EQ(p1(1), 2);
    EXPECT_EQ(p1, p2);
    EXPECT_NE(p1, IntFn(plain));
}

// Records which handler ran, in order.
class CoreEvent : public ::testing::Test {
protected:
    using Handler = Delegate<void(int)>;
    std::vector<std::string> log;
    Event<void(int)> ev;

    Handler Named(const std::string& name) {
        return Handler([this, name](int x) { log.push_back(name + std::to_string(x)); });
    }
};

TEST_F(CoreEvent, AddAppendsAndRaiseRunsInOrder) {
    EXPECT_TRUE(ev.Empty());
    ev.Invoke(0);  // raising with no handlers does nothing
    const Handler a = Named("a"), b = Named("b");
    ev += a;
    ev += b;
    ev += a;            // the same handler twice runs twice
    ev.Add(Handler());  // null is ignored
    EXPECT_EQ(ev.Count(), 3u);
    ev(1);
    EXPECT_THAT(log, ElementsAre("a1", "b1", "a1"));
}

TEST_F(CoreEvent, RemoveTakesOutTheLastEqualEntry) {
    const Handler a = Named("a"), b = Named("b"), c = Named("c");
    ev += a;
    ev += b;
    ev += a;
    ev += c;
    ev -= a;
    ev(1);
    EXPECT_THAT(log, ElementsAre("a1", "b1", "c1"));
    ASSERT_EQ(ev.Snapshot()->size(), 3u);
    EXPECT_EQ((*ev.Snapshot())[0], a);
    EXPECT_EQ((*ev.Snapshot())[1], b);
}

TEST_F(CoreEvent, RemoveWithoutAMatchChangesNothing) {
    const Handler a = Named("a");
    ev += a;
    const auto before = ev.Snapshot();
    ev -= Named("a");  // an equal-looking but distinct wrapping
    ev -= Handler();
    EXPECT_EQ(ev.Snapshot(), before);
    Event<void(int)> empty;
    empty -= a;
    EXPECT_TRUE(empty.Empty());
}

TEST_F(CoreEvent, RemovingTheLastHandlerEmptiesTheEvent) {
    const Handler a = Named("a");
    ev += a;
    ev -= a;
    EXPECT_TRUE(ev.Empty());
    EXPECT_EQ(ev.Count(), 0u);
    ev(1);
    EXPECT_THAT(log, IsEmpty());
}

TEST_F(CoreEvent, RemoveMatchesBindingsAndFreeFunctions) {
    static std::vector<int>* seen;
    std::vector<int> calls;
    seen = &calls;
    struct Listener {
        std::vector<int>* out;
        void On(int x) { out->push_back(x); }
    } l{&calls};
    ev += Handler::Bind<&Listener::On>(&l);
    ev += +[](int x) { seen->push_back(-x); };
    ev(1);
    ev -= Handler::Bind<&Listener::On>(&l);  // a fresh binding removes the first one
    ev(2);
    EXPECT_THAT(calls, ElementsAre(1, -1, -2));
}

TEST_F(CoreEvent, RaiseRunsTheListAsItWasWhenItBegan) {
    Handler self;
    self = Handler([this, &self](int x) {
        log.push_back("self" + std::to_string(x));
        ev -= self;
        ev += Named("late");
    });
    ev += self;
    ev += Named("b");
    ev(1);  // "b" still runs; "late" waits for the next raise
    EXPECT_THAT(log, ElementsAre("self1", "b1"));
    log.clear();
    ev(2);
    EXPECT_THAT(log, ElementsAre("b2", "late2"));
}

TEST_F(CoreEvent, HandlerRemovingALaterOneDoesNotStopIt) {
    const Handler b = Named("b");
    ev += Handler([this, &b](int) { ev -= b; });
    ev += b;
    ev(1);
    EXPECT_THAT(log, ElementsAre("b1"));
    log.clear();
    ev(2);
    EXPECT_THAT(log, IsEmpty());
}

TEST_F(CoreEvent, ARaiseInsideAHandlerLeavesTheOuterRaiseOnItsOwnList) {
    int depth = 0;
    ev += Handler([this, &depth](int x) {
        log.push_back("outer" + std::to_string(x));
        if (depth++ > 0) return;
        ev(2);  // ends before the outer raise, which still runs the list it began with
        ev.Clear();
        ev += Named("late");
    });
    ev += Named("b");
    ev(1);
    EXPECT_THAT(log, ElementsAre("outer1", "outer2", "b2", "b1"));
    log.clear();
    ev(3);
    EXPECT_THAT(log, ElementsAre("late3"));
}

TEST_F(CoreEvent, ThrowingHandlerEndsTheRaiseAndReachesTheCaller) {
    ev += Named("a");
    ev += Handler([](int) { throw InvalidOperationException(String("stop")); });
    ev += Named("c");
    EXPECT_THROW(ev(1), InvalidOperationException);
    EXPECT_THAT(log, ElementsAre("a1"));
    EXPECT_EQ(ev.Count(), 3u);  // the handlers stay subscribed
}

TEST_F(CoreEvent, SnapshotStaysAsTaken) {
    ev += Named("a");
    const auto snap = ev.Snapshot();
    ev += Named("b");
    ev.Clear();
    EXPECT_EQ(snap->size(), 1u);
    EXPECT_TRUE(ev.Empty());
    EXPECT_EQ(ev.Snapshot(), nullptr);
}

}  // namespace
