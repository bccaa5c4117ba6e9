// Notification sequences of a kit window driven by the mouse and by code: clicks, option
// groups, a 30-ms control timer, the trigger, the builder callback and the order of window
// set-up; and what happens to notifications of controls that die.

#include "DuiTestSupport.h"

#include "platform/core/Time.h"
#include "platform/user/MessageLoop.h"

using namespace DuiLib;
using duitest::Seen;
using duitest::TestWindow;
namespace hl = platform::display::headless;

namespace {

// Custom and Nobody are not kit classes: the fixture's factory supplies the first and nothing
// supplies the second. The &quot; entities let the Default and Constant values carry quoted
// attributes of their own. The options o1 and o2 share the group g, which optConst also names.
const char8_t* kNotifySequenceTestSkin =
    u8R"(<?xml version="1.0" encoding="utf-8"?>
<Window size="400,200">
  <Font id="0" name="宋体" size="12" default="true"/>
  <Default name="Button" value="textcolor=&quot;0xFFFFFFFF&quot; bkcolor=&quot;0xFF303030&quot;"/>
  <Constant name="optConst" value="width=&quot;50&quot; textcolor=&quot;0xFF00FF00&quot; group=&quot;g&quot;"/>
  <VerticalLayout name="root" bkcolor="0xFF000000">
    <HorizontalLayout name="row" height="30">
      <Button name="btn" text="按钮" width="80"/>
      <Option name="o1" group="g" text="A" width="50"/>
      <Option name="o2" group="g" text="B" width="50"/>
      <Button name="trig" text="T" width="40" trigger="target" triggerdata="1399001"/>
      <Control name="target" width="40"/>
      <Custom name="custom" width="30"/>
      <Nobody name="unknown" width="30"/>
    </HorizontalLayout>
    <Control name="filler"/>
  </VerticalLayout>
</Window>)";

// Opens one window on the skin above for each test, with the notification log emptied.
class NotifySequenceTest : public duitest::DuiTest {
protected:
    void SetUp() override {
        DuiTest::SetUp();
        WriteSkin("Seq.xml", kNotifySequenceTestSkin);
        // Must be registered before Open, because the controls are created while the window is set
        // up.
        wnd.factory["Custom"] = [] { return new CLabelUI; };
        ASSERT_TRUE(wnd.Open(100, 100, 400, 200));
        Pump();
        // Drops notifications from the opening, so that tests can compare the whole log. The order
        // log is kept, as the set-up test reads it.
        wnd.seen.clear();
    }
    TestWindow wnd{"Seq.xml"};
};

// Asks GetInterface for the option instead of casting the control itself. The name must exist,
// since the result of Find is used unchecked.
COptionUI* Option(TestWindow& w, const char* name) {
    return static_cast<COptionUI*>(w.Find(name)->GetInterface("Option"));
}

}  // namespace

// The callback is asked for each control in document order, a container before its children, and
// for the kit's own classes too. Window, Font, Default and Constant are not controls and do not
// appear.
TEST_F(NotifySequenceTest, SetUpAsksTheCallbackThenInitialisesControlsThenTheWindow) {
    EXPECT_EQ(wnd.order,
              (std::vector<std::string>{
                  "CreateControl:VerticalLayout", "CreateControl:HorizontalLayout", "CreateControl:Button",
                  "CreateControl:Option", "CreateControl:Option", "CreateControl:Button",
                  "CreateControl:Control", "CreateControl:Custom", "CreateControl:Nobody",
                  "CreateControl:Control", "InitDefControl", "InitWindow"}));
    ASSERT_NE(wnd.Find("custom"), nullptr);
    EXPECT_NE(wnd.Find("custom")->GetInterface("Label"), nullptr);
    EXPECT_EQ(wnd.Find("unknown"), nullptr);  // a class nobody knows is skipped
    // The default list for buttons came first, the control's own attributes after.
    auto* btn = static_cast<CButtonUI*>(wnd.Find("btn")->GetInterface("Button"));
    EXPECT_EQ(btn->GetTextColor(), 0xFFFFFFFFu);
    EXPECT_STREQ(btn->GetText().GetString(), "按钮");  // UTF-8 in the skin, GBK in memory
    // The list comes back as plain attribute text with its entities decoded, ready for
    // ApplyAttributeList.
    EXPECT_STREQ(wnd.GetPaintManager().GetConstantAttributeList("optConst"),
                 "width=\"50\" textcolor=\"0xFF00FF00\" group=\"g\"");
}

// Each click reports "click" first and "selectchanged" only if the selection moved. Selecting o2
// clears o1 without a notification from o1, so four clicks leave six entries.
TEST_F(NotifySequenceTest, MouseClicksAndOptionGroups) {
    wnd.Click("btn");
    wnd.Click("o1");
    wnd.Click("o2");
    wnd.Click("o2");  // a selected option of a group stays selected and says nothing new
    EXPECT_EQ(wnd.seen, (std::vector<Seen>{{"click", "btn", 0},
                                           {"click", "o1", 0},
                                           {"selectchanged", "o1", 0},
                                           {"click", "o2", 0},
                                           {"selectchanged", "o2", 0},
                                           {"click", "o2", 0}}));
    EXPECT_FALSE(Option(wnd, "o1")->IsSelected());
    EXPECT_TRUE(Option(wnd, "o2")->IsSelected());
}

// Press and release must both fall on the button; here the mouse moves to the filler while held
// down.
TEST_F(NotifySequenceTest, PressOutsideReleaseIsNoClick) {
    const POINT inside = wnd.Centre("btn");
    const POINT outside = wnd.Centre("filler");
    hl::MouseDown(hl::ClientToScreenPt(wnd.GetHWND(), inside));
    hl::MouseMove(hl::ClientToScreenPt(wnd.GetHWND(), outside));
    hl::MouseUp(hl::ClientToScreenPt(wnd.GetHWND(), outside));
    Pump();
    EXPECT_TRUE(wnd.seen.empty());
}

// The repeated Selected(true) on o2 adds no entry, and o1 loses its selection silently.
// AllNoSelect is called on o1 yet clears the whole group, including the selected o2, which remains
// a member along with o1.
TEST_F(NotifySequenceTest, SelectingByCodeNotifiesAndAllNoSelectIsSilent) {
    Option(wnd, "o1")->Selected(true);
    Option(wnd, "o2")->Selected(true);
    Option(wnd, "o2")->Selected(true);
    EXPECT_EQ(wnd.seen, (std::vector<Seen>{{"selectchanged", "o1", 0}, {"selectchanged", "o2", 0}}));
    wnd.seen.clear();
    Option(wnd, "o1")->AllNoSelect();
    EXPECT_FALSE(Option(wnd, "o1")->IsSelected());
    EXPECT_FALSE(Option(wnd, "o2")->IsSelected());
    EXPECT_TRUE(wnd.seen.empty());
    CStdPtrArray* group = wnd.GetPaintManager().GetOptionGroup("g");
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(group->GetSize(), 2);
    EXPECT_EQ(group->GetAt(0), Option(wnd, "o1"));
}

TEST_F(NotifySequenceTest, ConstantListPutsANewOptionIntoTheGroup) {
    auto* row = static_cast<CContainerUI*>(wnd.Find("row")->GetInterface("Container"));
    auto* option = new COptionUI;
    // The constant list carries group="g", which is what makes the new option a third member
    // beside o1 and o2.
    option->ApplyAttributeList(wnd.GetPaintManager().GetConstantAttributeList("optConst"));
    option->SetName("o3");
    row->Add(option);
    EXPECT_EQ(wnd.GetPaintManager().GetOptionGroup("g")->GetSize(), 3);
    option->Selected(true);
    // Nothing in the group was selected before, and the single entry comes from the option that
    // code has just selected.
    EXPECT_EQ(wnd.seen, (std::vector<Seen>{{"selectchanged", "o3", 0}}));
    // Removing it leaves the group at once.
    row->Remove(option);
    EXPECT_EQ(wnd.GetPaintManager().GetOptionGroup("g")->GetSize(), 2);
}

// The timer's id, 10, comes back as wParam in each "timer" notification, sent in the name of the
// control that owns it.
TEST_F(NotifySequenceTest, AThirtyMillisecondControlTimerTicksUntilKilled) {
    CControlUI* target = wnd.Find("target");
    ASSERT_TRUE(target->SetTimer(10, 30));
    const DWORD start = ::GetTickCount();
    ASSERT_TRUE(hl::PumpUntil([&] { return wnd.seen.size() >= 3; }, 2000));
    const DWORD elapsed = ::GetTickCount() - start;
    // Three periods add up to 90 ms; the bound of 80 leaves some room for the coarse steps of
    // GetTickCount.
    EXPECT_GE(elapsed, 80u);  // three ticks of 30 ms
    for (const Seen& s : wnd.seen) EXPECT_EQ(s, (Seen{"timer", "target", 10}));
    target->KillTimer(10);
    wnd.seen.clear();
    // The condition never holds, so this pumps for the full 100 ms, long enough for three more
    // ticks if the timer were still running.
    hl::PumpUntil([] { return false; }, 100);
    EXPECT_TRUE(wnd.seen.empty());
}

// The click is reported first; then the button's triggerdata is written to the control named by
// its trigger attribute, and "trigger" is sent with that control as the sender.
TEST_F(NotifySequenceTest, TriggerSetsTheTargetsUserDataAndNotifiesFromIt) {
    wnd.Click("trig");
    EXPECT_EQ(wnd.seen, (std::vector<Seen>{{"click", "trig", 0}, {"trigger", "target", 0}}));
    EXPECT_STREQ(wnd.Find("target")->GetUserData().GetString(), "1399001");
}

// Removal has to cancel two things that still refer to the control: a running timer and a
// notification waiting in the queue.
TEST_F(NotifySequenceTest, TimersAndNotificationsDieWithTheirControl) {
    auto* row = static_cast<CContainerUI*>(wnd.Find("row")->GetInterface("Container"));
    CControlUI* target = wnd.Find("target");
    ASSERT_TRUE(target->SetTimer(1, 30));
    // A queued notification of the control, then the control is removed (and so deleted).
    wnd.GetPaintManager().SendNotify(target, "custom", 0, 0, true);
    row->Remove(target);
    // From here on target points to a deleted control, so it serves only as a value to look up and
    // must not be dereferenced.
    EXPECT_FALSE(wnd.GetPaintManager().IsLive(target));
    EXPECT_EQ(wnd.Find("target"), nullptr);
    // Waits four periods of the 30 ms timer, which also gives the queued notification time to
    // arrive if it had survived.
    hl::PumpUntil([] { return false; }, 120);
    EXPECT_TRUE(wnd.seen.empty());
}

// The window is notified ahead of the added receiver and removes the button inside its own
// "click". The kit then has to notice that the sender is gone before it calls the next receiver or
// fires the trigger.
TEST_F(NotifySequenceTest, AReceiverDeletingTheSenderStopsTheNotificationThere) {
    struct Second : INotifyUI {
        int calls = 0;
        void Notify(TNotifyUI&) override { ++calls; }
    } second;
    wnd.GetPaintManager().AddNotifier(&second);
    auto* row = static_cast<CContainerUI*>(wnd.Find("row")->GetInterface("Container"));
    wnd.onNotify = [&](TNotifyUI& msg) {
        if (msg.sType == "click") row->Remove(msg.pSender);
    };
    wnd.Click("trig");
    // The trigger of the removed button is not fired, and the second receiver saw nothing.
    EXPECT_EQ(wnd.seen, (std::vector<Seen>{{"click", "trig", 0}}));
    EXPECT_EQ(second.calls, 0);
    EXPECT_STREQ(wnd.Find("target")->GetUserData().GetString(), "");
    // The receiver is a local of this test, so it must be unregistered before it goes out of
    // scope.
    wnd.GetPaintManager().RemoveNotifier(&second);
}

// A delegate on OnEvent runs ahead of the control's own handling, and its return value decides:
// true lets the event through, false ends it there. Spy returns false only for the press.
TEST_F(NotifySequenceTest, DelegatesSeeEventsFirstAndMayConsumeThem) {
    struct Spy {
        std::vector<int> types;
        bool Eat(void* p) {
            auto* e = static_cast<TEventUI*>(p);
            types.push_back(e->Type);
            return e->Type != UIEVENT_BUTTONDOWN;  // the press is consumed
        }
    } spy;
    wnd.Find("btn")->OnEvent += MakeDelegate(&spy, &Spy::Eat);
    wnd.Click("btn");
    EXPECT_NE(std::find(spy.types.begin(), spy.types.end(), UIEVENT_BUTTONDOWN), spy.types.end());
    // Pins the numeric value of the constant, so that a renumbering of the events fails here.
    EXPECT_EQ(UIEVENT_BUTTONDOWN, 13);
    // With the press consumed the button was never pushed, so the release is no click.
    EXPECT_TRUE(wnd.seen.empty());
}

// A double click holds two presses and two releases, and the second press arms the button just
// like the first, which gives two clicks.
TEST_F(NotifySequenceTest, DoubleClickCountsAsAPress) {
    hl::DoubleClick(hl::ClientToScreenPt(wnd.GetHWND(), wnd.Centre("btn")));
    Pump();
    EXPECT_EQ(wnd.seen, (std::vector<Seen>{{"click", "btn", 0}, {"click", "btn", 0}}));
}
