/*
 * Checks a message centre that calls registered callbacks by message type, either at once or later
 * from the event loop. A small listener class registers itself through a transfer member and
 * writes each delivery to a global log, which the tests compare as a whole, so order and number of
 * calls both count. An optional hook in the listener lets a test destroy, add or remove listeners,
 * or send again, in the middle of a delivery. The log is cleared before each test because it
 * outlives them.
 */
#include "src/basekit/MsgCenter.h"

#include "tests/basekit/BasekitTestSupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using MsgCenter::e_MCT;
using MsgCenter::MCT_CHART_SWITCHED;
using MsgCenter::MCT_PERIOD_CHANGED;

// Calls seen by every listener, in order: "<name>:<type>".
std::vector<std::string> g_calls;

// Registers only through m_transfer and has no destructor of its own, so the end of its
// registrations rests on that member's destruction.
class Listener {
public:
    explicit Listener(std::string name) : m_name(std::move(name)) {}

    // Each call adds one more registration, even for a type that is already registered;
    // StopListening takes back one.
    bool Listen(e_MCT type) { return m_transfer.RegMemberCallBack(type, &Listener::OnMessage); }
    void StopListening(e_MCT type) { m_transfer.UnRegCallBack(type); }

    // Run inside the next delivery, before the call is recorded.
    std::function<void()> m_onMessage;

private:
    void OnMessage(e_MCT type) {
        // The hook runs before the log entry, so whatever a nested send records appears ahead of
        // this listener's own entry.
        if (m_onMessage) m_onMessage();
        g_calls.push_back(m_name + ":" + std::to_string(type));
    }

    std::string m_name;
    // Declared last and therefore destroyed first, while the name and the hook that a callback
    // uses still exist.
    MsgCenter::CTransfer m_transfer{this};
};

class MsgCenterTest : public testing::Test {
protected:
    void SetUp() override { g_calls.clear(); }
};

using Calls = std::vector<std::string>;

TEST_F(MsgCenterTest, ListenersRunInRegistrationOrderWithTheType) {
    Listener a("a");
    Listener b("b");
    ASSERT_TRUE(a.Listen(MCT_PERIOD_CHANGED));
    ASSERT_TRUE(b.Listen(MCT_PERIOD_CHANGED));
    ASSERT_TRUE(b.Listen(MCT_CHART_SWITCHED));
    EXPECT_TRUE(MsgCenter::SendMsg(MCT_PERIOD_CHANGED));
    // The number after the colon is the enumerator's value: 1 for the period message, 2 for the
    // chart message.
    EXPECT_EQ(g_calls, (Calls{"a:1", "b:1"}));
    g_calls.clear();
    EXPECT_TRUE(MsgCenter::SendMsg(MCT_CHART_SWITCHED));
    EXPECT_EQ(g_calls, (Calls{"b:2"}));
}

TEST_F(MsgCenterTest, DestroyedListenerIsNoLongerCalled) {
    Listener a("a");
    a.Listen(MCT_PERIOD_CHANGED);
    {
        Listener gone("gone");
        gone.Listen(MCT_PERIOD_CHANGED);
        // The second registration for one type and the third for another make sure that
        // destruction removes all of them and not just the first found.
        gone.Listen(MCT_PERIOD_CHANGED);
        gone.Listen(MCT_CHART_SWITCHED);
    }
    MsgCenter::SendMsg(MCT_PERIOD_CHANGED);
    MsgCenter::SendMsg(MCT_CHART_SWITCHED);
    EXPECT_EQ(g_calls, (Calls{"a:1"}));
}

TEST_F(MsgCenterTest, RegisteringTwiceCallsTwiceAndUnregisterRemovesOne) {
    Listener a("a");
    a.Listen(MCT_CHART_SWITCHED);
    a.Listen(MCT_CHART_SWITCHED);
    MsgCenter::SendMsg(MCT_CHART_SWITCHED);
    EXPECT_EQ(g_calls, (Calls{"a:2", "a:2"}));
    g_calls.clear();
    a.StopListening(MCT_CHART_SWITCHED);
    MsgCenter::SendMsg(MCT_CHART_SWITCHED);
    EXPECT_EQ(g_calls, (Calls{"a:2"}));
    g_calls.clear();
    a.StopListening(MCT_CHART_SWITCHED);
    a.StopListening(MCT_CHART_SWITCHED);                  // nothing left: does nothing
    EXPECT_TRUE(MsgCenter::SendMsg(MCT_CHART_SWITCHED));  // a known type with no listener
    EXPECT_TRUE(g_calls.empty());
}

TEST_F(MsgCenterTest, UnknownTypeAndMissingOwner) {
    // No listener ever registers this value, so sending reports false. A type whose listeners have
    // all gone still reports true, as the test above shows.
    const auto neverUsed = static_cast<e_MCT>(9001);
    EXPECT_FALSE(MsgCenter::SendMsg(neverUsed));
    EXPECT_FALSE(MsgCenter::GetMsgCenter()->RegCallBack(MCT_PERIOD_CHANGED, nullptr, [](e_MCT) {}));
    MsgCenter::GetMsgCenter()->UnRegCallBack(MCT_PERIOD_CHANGED, nullptr);

    struct Nobody {
        void On(e_MCT) { g_calls.push_back("nobody"); }
    };
    // Without an owner there is no object to call the member function on, so registration is
    // refused and the later send must leave the log empty.
    MsgCenter::CTransfer orphan(nullptr);
    EXPECT_FALSE(orphan.RegMemberCallBack(MCT_PERIOD_CHANGED, &Nobody::On));
    MsgCenter::SendMsg(MCT_PERIOD_CHANGED);
    EXPECT_TRUE(g_calls.empty());
}

TEST_F(MsgCenterTest, PostMsgDeliversAfterReturningToTheLoop) {
    basekittest::PrepareEventCenter();
    Listener a("a");
    a.Listen(MCT_PERIOD_CHANGED);
    EXPECT_TRUE(MsgCenter::PostMsg(MCT_PERIOD_CHANGED));
    // Still empty straight after posting: the callback runs only once the loop is pumped.
    EXPECT_TRUE(g_calls.empty());
    EXPECT_TRUE(basekittest::PumpUntil([] { return !g_calls.empty(); }));
    EXPECT_EQ(g_calls, (Calls{"a:1"}));
}

TEST_F(MsgCenterTest, CallbacksMayChangeRegistrationsDuringADelivery) {
    // Held by pointer so that another listener's callback can destroy it during the delivery.
    auto victim = std::make_unique<Listener>("victim");
    Listener killer("killer");
    Listener self("self");
    std::unique_ptr<Listener> latecomer;

    killer.m_onMessage = [&] {
        victim.reset();  // a listener later in the list dies mid-delivery
        // The hook runs again on the second send; the check keeps it from replacing the latecomer
        // then.
        if (!latecomer) {
            latecomer = std::make_unique<Listener>("late");
            latecomer->Listen(MCT_CHART_SWITCHED);
        }
    };
    // Unregisters from inside its own callback. The call already running still finishes, which is
    // why "self:2" is logged once and is gone from the second round.
    self.m_onMessage = [&] { self.StopListening(MCT_CHART_SWITCHED); };

    killer.Listen(MCT_CHART_SWITCHED);
    self.Listen(MCT_CHART_SWITCHED);
    victim->Listen(MCT_CHART_SWITCHED);

    MsgCenter::SendMsg(MCT_CHART_SWITCHED);
    EXPECT_EQ(g_calls, (Calls{"killer:2", "self:2"}));  // the victim is skipped, the latecomer waits
    g_calls.clear();
    MsgCenter::SendMsg(MCT_CHART_SWITCHED);
    EXPECT_EQ(g_calls, (Calls{"killer:2", "late:2"}));
}

TEST_F(MsgCenterTest, CallbackMaySendFurtherMessages) {
    Listener period("period");
    Listener chart("chart");
    chart.m_onMessage = [] { MsgCenter::SendMsg(MCT_PERIOD_CHANGED); };
    period.Listen(MCT_PERIOD_CHANGED);
    chart.Listen(MCT_CHART_SWITCHED);
    MsgCenter::SendMsg(MCT_CHART_SWITCHED);
    // The nested send completes inside the chart listener's hook, before that listener logs
    // itself, so the period entry comes first.
    EXPECT_EQ(g_calls, (Calls{"period:1", "chart:2"}));
}

}  // namespace
