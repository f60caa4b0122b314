/*
 * Tests HookDispatcher, which keeps an ordered list of subscribers per hook type and hands each
 * event to them in turn until one clears the next-proc flag. An install handler hears "+type" when
 * a type gets its first subscriber and "-type" when its last one leaves. The tests also cover bad
 * types, duplicates, and subscribers that join or leave while an event is being handed out.
 */
#include "vireow/util/hook_dispatcher.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace vireow::util {
namespace {

// Records its calls into a shared log; what it does is set per test.
class Subscriber final : public clsWinHook {
public:
    Subscriber(std::string name, std::vector<std::string>& log) : name_(std::move(name)), log_(log) {}
    std::function<void(qintptr&, qintptr&, bool&)> action;
    // The " (flag clear)" suffix would show a subscriber reached with the flag already false; no
    // expected log holds it.
    void HookProc(int hookType, int nCode, qintptr& wParam, qintptr& lParam, bool& nextProc) override
    {
        log_.push_back(name_ + ":" + std::to_string(hookType) + ":" + std::to_string(nCode) + ":" +
                       std::to_string(wParam) + (nextProc ? "" : " (flag clear)"));
        if (action) action(wParam, lParam, nextProc);
    }

private:
    std::string name_;
    std::vector<std::string>& log_;
};

class Hooks : public testing::Test {
protected:
    void SetUp() override
    {
        hooks.setInstallHandler(
            [this](int type, bool on) { installs.push_back((on ? "+" : "-") + std::to_string(type)); });
    }
    // Dispatches with code 0; the result is true only when some subscriber swallowed the event.
    bool key(int type, qintptr vk, qintptr lParam = 0) { return hooks.dispatch(type, 0, vk, lParam); }

    std::vector<std::string> log, installs;
    HookDispatcher hooks;
    Subscriber a{"a", log}, b{"b", log}, c{"c", log};
};

const auto swallow = [](qintptr&, qintptr&, bool& next) { next = false; };

TEST_F(Hooks, CallsInOrderAndStopsAfterTheFirstThatSwallows)
{
    for (auto* s : {&a, &b, &c}) hooks.subscribe(HookDispatcher::kKeyboard, s);
    EXPECT_FALSE(key(2, 65));
    b.action = swallow;
    // b swallows the second key, so c is never called for it.
    EXPECT_TRUE(key(2, 27));
    EXPECT_EQ(log, (std::vector<std::string>{"a:2:0:65", "b:2:0:65", "c:2:0:65", "a:2:0:27", "b:2:0:27"}));
}

TEST_F(Hooks, ChangedParametersReachLaterSubscribersAndTheCaller)
{
    hooks.subscribe(2, &a);
    hooks.subscribe(2, &b);
    a.action = [](qintptr& w, qintptr& l, bool&) { w = 66, l = 7; };
    qintptr w = 65, l = 0;
    // wParam and lParam are passed by reference along the chain, so b sees a's 66 and the caller
    // gets both changes back.
    EXPECT_FALSE(hooks.dispatch(2, 3, w, l));
    EXPECT_EQ(log.back(), "b:2:3:66");
    EXPECT_EQ(w, 66);
    EXPECT_EQ(l, 7);
}

TEST_F(Hooks, RangeDuplicatesAndInstalledFlag)
{
    // Types outside -1 to 12 and a null subscriber are ignored without installing anything.
    hooks.subscribe(-2, &a);
    hooks.subscribe(13, &a);
    hooks.subscribe(2, nullptr);
    EXPECT_TRUE(installs.empty());

    hooks.subscribe(-1, &a);
    hooks.subscribe(12, &a);
    hooks.subscribe(2, &a);
    hooks.subscribe(2, &a);  // already there
    hooks.subscribe(2, &b);
    EXPECT_EQ(hooks.subscriberCount(2), 2);
    EXPECT_TRUE(hooks.installed(-1) && hooks.installed(12) && hooks.installed(2));
    EXPECT_FALSE(hooks.installed(3));
    EXPECT_FALSE(key(2, 1));
    EXPECT_EQ(log.size(), 2u);  // a once, b once

    hooks.unsubscribe(2, &c);  // not subscribed
    hooks.unsubscribe(2, &a);
    EXPECT_TRUE(hooks.installed(2));
    hooks.unsubscribe(2, &b);
    EXPECT_FALSE(hooks.installed(2));
    EXPECT_TRUE(hooks.installed(12));
    // The ignored calls leave no trace here: the duplicate adds no second install, and removing c,
    // which never subscribed, changes nothing.
    EXPECT_EQ(installs, (std::vector<std::string>{"+-1", "+12", "+2", "-2"}));
    EXPECT_FALSE(key(2, 1));
    EXPECT_FALSE(key(13, 1));
    EXPECT_EQ(log.size(), 2u);
}

TEST_F(Hooks, RemovalKeepsTheOrderOfTheOthers)
{
    for (auto* s : {&a, &b, &c}) hooks.subscribe(2, s);
    hooks.unsubscribe(2, &a);
    hooks.subscribe(2, &a);  // now last
    key(2, 9);
    EXPECT_EQ(log, (std::vector<std::string>{"b:2:0:9", "c:2:0:9", "a:2:0:9"}));
}

TEST_F(Hooks, OnlyTheDispatchedTypeIsCalled)
{
    hooks.subscribe(2, &a);
    hooks.subscribe(3, &b);
    b.action = swallow;
    EXPECT_FALSE(key(2, 1));
    EXPECT_TRUE(key(3, 1));
    EXPECT_EQ(log, (std::vector<std::string>{"a:2:0:1", "b:3:0:1"}));
}

TEST_F(Hooks, SubscribersMayLeaveOrJoinDuringDispatch)
{
    for (auto* s : {&a, &b, &c}) hooks.subscribe(2, s);
    // a removes itself and b; c still runs, b does not, and the hook goes when c leaves too.
    a.action = [this](qintptr&, qintptr&, bool&) {
        hooks.unsubscribe(2, &a);
        hooks.unsubscribe(2, &b);
    };
    c.action = [this](qintptr&, qintptr&, bool& next) {
        hooks.unsubscribe(2, &c);
        hooks.subscribe(2, &b);  // joins for the next event
        next = false;
    };
    EXPECT_TRUE(key(2, 27));
    // Within one event a subscriber removed by an earlier one is skipped, and one added is called
    // only from the next event; the single remaining subscriber is b.
    EXPECT_EQ(log, (std::vector<std::string>{"a:2:0:27", "c:2:0:27"}));
    EXPECT_EQ(hooks.subscriberCount(2), 1);
    EXPECT_FALSE(key(2, 28));
    EXPECT_EQ(log.back(), "b:2:0:28");
    EXPECT_EQ(installs, (std::vector<std::string>{"+2", "-2", "+2"}));
}

}  // namespace
}  // namespace vireow::util
