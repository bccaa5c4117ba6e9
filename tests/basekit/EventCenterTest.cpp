#include "src/basekit/EventCenter.h"

#include "tests/basekit/BasekitTestSupport.h"

#include "platform/core/Thread.h"
#include "platform/user/MessageLoop.h"
#include "platform/user/Msg.h"
#include "platform/user/Window.h"

#include <gtest/gtest.h>

#include <memory>
#include <thread>

namespace {

using basekittest::LifeWatch;
using basekittest::PumpFor;
using basekittest::PumpUntil;

class EventCenterTest : public testing::Test {
protected:
    void SetUp() override { basekittest::PrepareEventCenter(); }

    // Sends a timer tick for `id` straight to the centre's window, as the loop would.
    static void Tick(uint32_t id) { SendMessage(GetEventCenter().GetWindowHandle(), WM_TIMER, id, 0); }
};

TEST_F(EventCenterTest, OwnerDestroyedBeforeDeliveryCancelsTheCallback) {
    int runs = 0;
    LifeWatch watch;
    {
        CLifeCycle owner;
        GetEventCenter().PostEvent(new CEventBack([&runs, t = watch.Take()] { ++runs; }, 1), &owner);
    }                               // the owner dies with the message still queued
    EXPECT_FALSE(watch.Deleted());  // the delivery still holds its reference
    EXPECT_TRUE(PumpUntil([&] { return watch.Deleted(); }));
    EXPECT_EQ(runs, 0);
}

TEST_F(EventCenterTest, DeliveredEventStaysWithItsLivingOwner) {
    int runs = 0;
    LifeWatch watch;
    auto owner = std::make_unique<CLifeCycle>();
    GetEventCenter().PostEvent(new CEventBack([&runs, t = watch.Take()] { ++runs; }, 1), owner.get());
    EXPECT_EQ(runs, 0);  // nothing runs before the loop does
    EXPECT_TRUE(PumpUntil([&] { return runs > 0; }));
    PumpFor(20);
    EXPECT_EQ(runs, 1);
    EXPECT_FALSE(watch.Deleted());  // held by the token
    owner.reset();
    EXPECT_TRUE(watch.Deleted());
    EXPECT_EQ(runs, 1);
}

TEST_F(EventCenterTest, PostWithoutOwnerRunsOnceAndFrees) {
    int runs = 0;
    LifeWatch watch;
    GetEventCenter().PostEvent(new CEventBack([&runs, t = watch.Take()] { ++runs; }, 1), nullptr);
    EXPECT_TRUE(PumpUntil([&] { return watch.Deleted(); }));
    EXPECT_EQ(runs, 1);

    GetEventCenter().PostEvent(nullptr, nullptr);  // an empty message is ignored
    CLifeCycle owner;
    GetEventCenter().PostEvent(nullptr, &owner);
    PumpFor(20);
    EXPECT_EQ(owner.RecordedCount(), 0u);
}

TEST_F(EventCenterTest, ParamEventGetsItsArgumentAndMemberEventIsNotDeleted) {
    auto argument = std::make_shared<int>(42);
    int seen = 0;
    GetEventCenter().PostEvent(
        new CEventBackParam([&seen](std::shared_ptr<void> arg) { seen = *static_cast<int*>(arg.get()); },
                            argument, 1),
        nullptr);
    EXPECT_TRUE(PumpUntil([&] { return seen == 42; }));
    PumpFor(10);
    EXPECT_EQ(argument.use_count(), 1);  // the event and its copy of the argument are gone

    // An event kept as a member (auto-delete 0) is only released.
    int runs = 0;
    CEventBack member([&runs] { ++runs; }, 0);
    member.AddRef();  // the reference that travels with the message
    GetEventCenter().PostEvent(&member, nullptr);
    EXPECT_TRUE(PumpUntil([&] { return runs == 1; }));
    EXPECT_EQ(member.GetRefCount(), 1);
}

TEST_F(EventCenterTest, PostFromAnotherThreadRunsOnTheCentresThread) {
    const DWORD mine = GetCurrentThreadId();
    DWORD ranOn = 0;
    std::thread worker([&] {
        GetEventCenter().PostEvent(new CEventBack([&] { ranOn = GetCurrentThreadId(); }, 1), nullptr);
    });
    worker.join();
    EXPECT_TRUE(PumpUntil([&] { return ranOn != 0; }));
    EXPECT_EQ(ranOn, mine);
}

TEST_F(EventCenterTest, ReleaseCallsReleaseOnceOnTheStepToZero) {
    int deleted = 0;
    struct Counted : IEvent {
        explicit Counted(int* d) : deletions(d) {}
        void Process() override {}
        void Release_() override { ++*deletions; }
        int* deletions;
    } event(&deleted);
    event.AddRef();
    event.Release();
    EXPECT_EQ(deleted, 0);
    event.Release();
    EXPECT_EQ(deleted, 1);
    event.Release();  // below zero: not again
    EXPECT_EQ(deleted, 1);
    EXPECT_EQ(event.GetRefCount(), -1);
}

TEST_F(EventCenterTest, TimerIdsCountUpFromWhereTheyAre) {
    const uint32_t first = GetEventCenter().GetUniqueTimeID();
    EXPECT_EQ(GetEventCenter().GetUniqueTimeID(), first + 1);
}

TEST_F(EventCenterTest, TimerTicksUntilKilledAndIdZeroIsValid) {
    int ticks = 0;
    LifeWatch watch;
    GetEventCenter().SetTimer(0, 10, new CEventBack([&ticks, t = watch.Take()] { ++ticks; }, 1));
    EXPECT_TRUE(PumpUntil([&] { return ticks >= 3; }));
    GetEventCenter().KillTimer(0);
    EXPECT_TRUE(watch.Deleted());
    const int stopped = ticks;
    PumpFor(50);
    EXPECT_EQ(ticks, stopped);
    Tick(0);  // a tick still queued for a killed id finds nothing
    EXPECT_EQ(ticks, stopped);
    GetEventCenter().KillTimer(0);  // unknown now: harmless
}

TEST_F(EventCenterTest, TimerKillingItselfFromItsCallback) {
    CEventCenter& centre = GetEventCenter();
    const uint32_t id = centre.GetUniqueTimeID();
    int ticks = 0;
    bool aliveAfterKill = false;
    LifeWatch watch;
    centre.SetTimer(id, 5,
                    new CEventBack(
                        [&, t = watch.Take()] {
                            ++ticks;
                            centre.KillTimer(id);
                            aliveAfterKill =
                                !watch.Deleted();  // the running callback is not destroyed under itself
                        },
                        1));
    EXPECT_TRUE(PumpUntil([&] { return ticks == 1; }));
    EXPECT_TRUE(aliveAfterKill);
    EXPECT_TRUE(watch.Deleted());  // freed once the callback returned
    PumpFor(40);
    Tick(id);
    EXPECT_EQ(ticks, 1);
}

TEST_F(EventCenterTest, TimerCallbackMayKillAndSetOtherTimers) {
    CEventCenter& centre = GetEventCenter();
    const uint32_t a = centre.GetUniqueTimeID();
    const uint32_t b = centre.GetUniqueTimeID();
    const uint32_t c = centre.GetUniqueTimeID();
    int ticksB = 0;
    int ticksC = 0;
    centre.SetTimer(b, 1000, new CEventBack([&] { ++ticksB; }, 1));
    centre.SetTimer(a, 1000,
                    new CEventBack(
                        [&] {
                            centre.KillTimer(b);
                            centre.SetTimer(c, 1000, new CEventBack([&] { ++ticksC; }, 1));
                        },
                        1));
    Tick(a);
    Tick(b);  // killed by a's callback
    Tick(c);  // set by it
    EXPECT_EQ(ticksB, 0);
    EXPECT_EQ(ticksC, 1);
    centre.KillTimer(a);
    centre.KillTimer(c);
}

TEST_F(EventCenterTest, SettingAnIdInUseKeepsTheFirstTimer) {
    CEventCenter& centre = GetEventCenter();
    const uint32_t id = centre.GetUniqueTimeID();
    int first = 0;
    int second = 0;
    centre.SetTimer(id, 1000, new CEventBack([&] { ++first; }, 1));
    LifeWatch watch;
    auto* other = new CEventBack([&second, t = watch.Take()] { ++second; }, 1);
    centre.SetTimer(id, 1000, other);
    Tick(id);
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 0);
    centre.KillTimer(id);
    EXPECT_FALSE(watch.Deleted());  // never adopted: still the caller's
    other->Release();
    EXPECT_TRUE(watch.Deleted());

    centre.SetTimer(id, 1000, nullptr);  // a null event changes nothing
    Tick(id);
    EXPECT_EQ(first, 1);
}

TEST_F(EventCenterTest, CancelledTimerEventIsNotProcessed) {
    CEventCenter& centre = GetEventCenter();
    const uint32_t id = centre.GetUniqueTimeID();
    int ticks = 0;
    CEventBack member([&] { ++ticks; }, 0);  // a member event can be set and killed again and again
    for (int round = 0; round < 2; ++round) {
        member.AddRef();
        centre.SetTimer(id, 1000, &member);
        Tick(id);
        centre.KillTimer(id);
    }
    EXPECT_EQ(ticks, 2);
    member.SetInvalid();
    member.AddRef();
    centre.SetTimer(id, 1000, &member);
    Tick(id);
    centre.KillTimer(id);
    EXPECT_EQ(ticks, 2);
}

TEST_F(EventCenterTest, LongLivedOwnerDoesNotAccumulateDeliveredEvents) {
    CLifeCycle owner;
    int runs = 0;
    for (int i = 0; i < 1000; ++i) {
        GetEventCenter().PostEvent(new CEventBack([&runs] { ++runs; }, 1), &owner);
        if (i % 50 == 49) PumpUntil([&] { return runs == i + 1; });
    }
    EXPECT_TRUE(PumpUntil([&] { return runs == 1000; }));
    EXPECT_LT(owner.RecordedCount(), 200u);
}

}  // namespace

// A test ending its thread's windows destroys the hidden window too: its timers end with it
// (their events released), and the owner thread's next call makes a new window that delivers.
TEST_F(EventCenterTest, AWindowDestroyedFromOutsideIsMadeAgainOnTheOwnerThread) {
    LifeWatch timerWatch;
    const uint32_t id = GetEventCenter().GetUniqueTimeID();
    GetEventCenter().SetTimer(id, 10, new CEventBack([t = timerWatch.Take()] {}, 1));
    const HWND old = GetEventCenter().GetWindowHandle();
    ASSERT_TRUE(DestroyWindow(old));
    EXPECT_TRUE(timerWatch.Deleted());

    int runs = 0;
    GetEventCenter().PostEvent(new CEventBack([&runs] { ++runs; }, 1), nullptr);
    EXPECT_TRUE(IsWindow(GetEventCenter().GetWindowHandle()));
    EXPECT_TRUE(PumpUntil([&] { return runs == 1; }));
    EXPECT_EQ(GetEventCenter().GetUniqueTimeID(), id + 1);  // ids go on counting

    // Another thread never makes the window its own.
    DestroyWindow(GetEventCenter().GetWindowHandle());
    HWND seenThere = reinterpret_cast<HWND>(1);
    std::thread([&] { seenThere = GetEventCenter().GetWindowHandle(); }).join();
    EXPECT_EQ(seenThere, nullptr);
    EXPECT_TRUE(IsWindow(GetEventCenter().GetWindowHandle()));
}
