#include "engine/core/Event.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace engine {
namespace {

using ::testing::ElementsAre;

TEST(Event, CallsHandlersInSubscriptionOrderWithTheArguments) {
    Event<int, const std::string&> e;
    std::vector<std::string> calls;
    e.Add([&](int n, const std::string& s) { calls.push_back("first " + std::to_string(n) + s); });
    e.Add([&](int n, const std::string& s) { calls.push_back("second " + std::to_string(n) + s); });
    e.Add([&](int n, const std::string& s) { calls.push_back("third " + std::to_string(n) + s); });
    e.Invoke(7, "x");
    e(8, "y");
    EXPECT_THAT(calls, ElementsAre("first 7x", "second 7x", "third 7x", "first 8y", "second 8y", "third 8y"));
    EXPECT_EQ(e.Count(), 3);
}

TEST(Event, RemovesExactlyTheHandlerOfAToken) {
    Event<> e;
    std::vector<int> calls;
    const EventToken a = e.Add([&] { calls.push_back(1); });
    const EventToken b = e.Add([&] { calls.push_back(2); });
    e.Add([&] { calls.push_back(3); });
    EXPECT_NE(a, b);
    e.Remove(b);
    e.Remove(b);
    e.Remove(12345);
    e();
    EXPECT_THAT(calls, ElementsAre(1, 3));
    e.Remove(a);
    calls.clear();
    e();
    EXPECT_THAT(calls, ElementsAre(3));
    e.Clear();
    EXPECT_FALSE(e.HasSubscribers());
    e();
    EXPECT_THAT(calls, ElementsAre(3));
}

TEST(Event, ATokenIsNeverReusedAfterRemoval) {
    // Otherwise a stale token held by one subscriber could remove another's handler.
    Event<> e;
    const EventToken first = e.Add([] {});
    e.Remove(first);
    std::vector<int> calls;
    e.Add([&] { calls.push_back(1); });
    e.Remove(first);
    e();
    EXPECT_THAT(calls, ElementsAre(1));
}

TEST(Event, RemovalDuringInvokeTakesEffectAtOnceAdditionsFromTheNextRaise) {
    Event<> e;
    std::vector<std::string> calls;
    EventToken self = 0, later = 0, earlier = 0;
    earlier = e.Add([&] { calls.push_back("earlier"); });
    self = e.Add([&] {
        calls.push_back("self");
        e.Remove(self);
        e.Remove(later);
        e.Remove(earlier);
        e.Add([&] { calls.push_back("added"); });
    });
    later = e.Add([&] { calls.push_back("later"); });
    e.Add([&] { calls.push_back("last"); });
    e();
    EXPECT_THAT(calls, ElementsAre("earlier", "self", "last"));
    calls.clear();
    e();
    EXPECT_THAT(calls, ElementsAre("last", "added"));
    EXPECT_EQ(e.Count(), 2);
}

TEST(Event, ClearDuringInvokeStopsTheRestOfTheRaise) {
    Event<> e;
    std::vector<int> calls;
    e.Add([&] {
        calls.push_back(1);
        e.Clear();
    });
    e.Add([&] { calls.push_back(2); });
    e();
    e();
    EXPECT_THAT(calls, ElementsAre(1));
    EXPECT_EQ(e.Count(), 0);
}

TEST(Event, ANestedRaiseSeesHandlersAddedBeforeIt) {
    Event<int> e;
    std::vector<std::string> calls;
    e.Add([&](int depth) {
        calls.push_back("outer " + std::to_string(depth));
        if (depth == 0) {
            e.Add([&](int d) { calls.push_back("new " + std::to_string(d)); });
            e(1);
        }
    });
    e(0);
    EXPECT_THAT(calls, ElementsAre("outer 0", "outer 1", "new 1"));
}

} // namespace
} // namespace engine
