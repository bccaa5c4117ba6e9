// The compact-trade and big-order views with recording modules: what each forwards, the
// double click inside and outside the client area, timers, and painting an empty area.
#include "PanelsFixture.h"

#include "src/quotepanels/SBarModules.h"
#include "src/quotepanels/SBarView.h"

#include "platform/display/Headless.h"

#include <string>
#include <vector>

namespace {

namespace hl = platform::display::headless;

// Writes a point as text such as "(3,4)", so that calls with their arguments can be compared as
// plain strings. The recorders also use it for a width and height.
std::string Pt(CPoint p) {
    return "(" + std::to_string(p.x) + "," + std::to_string(p.y) + ")";
}

// Stands in for the compact list behind its view and writes one string per call into the test's
// log. Apart from Size, the overrides do not call the base class, so no request is sent and
// nothing is painted; the log shows only what the view passes on and in which order.
class RecordingSBar : public CSBarModule {
public:
    // The log is held by reference and belongs to the fixture, so it must outlive the module.
    explicit RecordingSBar(std::vector<std::string>& log) : calls(log) {}
    void Draw(CDC*, int) override {
        // Logs the size of m_rect, which the base class's Size has stored. Pt adds its own
        // parentheses, so a 200 by 150 area appears as "Draw((200,150))".
        calls.push_back("Draw(" + Pt(CPoint(m_rect.Width(), m_rect.Height())) + ")");
    }
    void Size(CRect rc) override {
        // The base class has to run here, or m_rect would not follow the window and Draw would log
        // an old size.
        CSBarModule::Size(rc);
        calls.push_back("Size" + Pt(CPoint(rc.Width(), rc.Height())));
    }
    int KeyDown(UINT key) override {
        calls.push_back("KeyDown(" + std::to_string(key) + ")");
        // An arbitrary value that the test looks for in the view's return value, to see that the
        // module's answer is handed back.
        return 7;
    }
    void LButtonDblClk(CPoint pt) override { calls.push_back("LButtonDblClk" + Pt(pt)); }
    void RequestData() override { calls.push_back("RequestData"); }
    void RemoveData(int n) override { calls.push_back("RemoveData(" + std::to_string(n) + ")"); }
    void ProcData(int n) override { calls.push_back("ProcData(" + std::to_string(n) + ")"); }
    void SetStockID(LONG id) override { calls.push_back("SetStockID(" + std::to_string(id) + ")"); }
    void Review(LONG t) override { calls.push_back("Review(" + std::to_string(t) + ")"); }
    void EndReview() override { calls.push_back("EndReview"); }
    void ApplyConfig() override { calls.push_back("ApplyConfig"); }
    void LocateBargins(LONG hhmm) override { calls.push_back("LocateBargins(" + std::to_string(hhmm) + ")"); }
    std::vector<std::string>& calls;
};

// Does the same for the big-order list, with the mouse and timer calls added. Size is not
// overridden, so resizing leaves no entry in the log, and Draw is logged without a size.
class RecordingBigBar : public CStockBigBarModule {
public:
    explicit RecordingBigBar(std::vector<std::string>& log) : calls(log) {}
    void Draw(CDC*, int) override { calls.push_back("Draw"); }
    void LButtonDown(CPoint pt) override { calls.push_back("LButtonDown" + Pt(pt)); }
    void LButtonUp(CPoint pt) override { calls.push_back("LButtonUp" + Pt(pt)); }
    void MouseMove(CPoint pt) override { calls.push_back("MouseMove" + Pt(pt)); }
    void RequestData() override { calls.push_back("RequestData"); }
    void RemoveData(int n) override { calls.push_back("RemoveData(" + std::to_string(n) + ")"); }
    void ProcData(int n) override { calls.push_back("ProcData(" + std::to_string(n) + ")"); }
    void SetStockID(LONG id) override { calls.push_back("SetStockID(" + std::to_string(id) + ")"); }
    void OnTimer(UINT_PTR id) override { calls.push_back("OnTimer(" + std::to_string(id) + ")"); }
    std::vector<std::string>& calls;
};

class SBarViewTest : public paneltest::PanelsFixture {
protected:
    void SetUp() override {
        PanelsFixture::SetUp();
        ASSERT_TRUE(pane.Make(RECT{0, 0, 300, 200}));
    }
    void TearDown() override {
        // The pane goes first, while the base fixture it was made under is still set up.
        pane.DestroyWindow();
        PanelsFixture::TearDown();
    }
    shelltest::HostWnd pane;
    std::vector<std::string> calls;
};

TEST_F(SBarViewTest, TheCompactTradeViewForwardsItsProtocol) {
    auto* v = new CSBarView(new RecordingSBar(calls));
    ASSERT_TRUE(v->Create(CRect(0, 0, 200, 150), &pane, 11));
    // The module reaches its window through m_pOwner, so the view must have entered itself there
    // by the time it has been created.
    EXPECT_EQ(v->Module()->m_pOwner, v);
    // Creating the window leads to sizing and painting calls. They are run and then cleared, so
    // that the log starts empty for the calls under test.
    hl::PumpPending();
    calls.clear();
    v->SetStockID(600036);
    v->RequestData();
    v->ProcData(1);
    // The key code is logged as a number: VK_NEXT is 34.
    EXPECT_EQ(v->KeyDown(VK_NEXT), 7);
    v->Review(100500);
    v->EndReview();
    v->ApplyConfig();
    v->LocateBargins(1305);
    v->LButtonDblClk(CPoint(3, 4));
    v->RemoveData(1);
    EXPECT_EQ(calls,
              (std::vector<std::string>{"SetStockID(600036)", "RequestData", "ProcData(1)", "KeyDown(34)",
                                        "Review(100500)", "EndReview", "ApplyConfig", "LocateBargins(1305)",
                                        "LButtonDblClk(3,4)", "RemoveData(1)"}));
    // The recorder's SetStockID only writes to the log, so this id cannot have been stored by the
    // module's own SetStockID.
    EXPECT_EQ(v->GetStockID(), 600036);

    // ProcData repaints the whole window; a double click counts only inside the client area.
    calls.clear();
    // Painting waits for the message loop, so the repaint asked for during the calls above shows
    // up only now, as a single Draw over the full 200 by 150 area.
    hl::PumpPending();
    EXPECT_EQ(calls, (std::vector<std::string>{"Draw((200,150))"}));
    calls.clear();
    // The window is 200 wide: x = 20 lies inside it and x = 250 outside, so only the first of the
    // two messages may reach the module.
    v->SendMessage(WM_LBUTTONDBLCLK, 0, MAKELPARAM(20, 30));
    v->SendMessage(WM_LBUTTONDBLCLK, 0, MAKELPARAM(250, 30));
    EXPECT_EQ(calls, (std::vector<std::string>{"LButtonDblClk(20,30)"}));

    // An empty client area gives the module an empty rectangle and paints nothing.
    calls.clear();
    // The move alone must produce the Size call. Invalidate then asks for a repaint, to show that
    // even on request no Draw follows for an area without width or height.
    v->MoveWindow(0, 0, 0, 0);
    v->Invalidate();
    hl::PumpPending();
    EXPECT_EQ(calls, (std::vector<std::string>{"Size(0,0)"}));
    v->DestroyWindow();
    delete v;
}

TEST_F(SBarViewTest, TheBigOrderViewPassesMouseAndTimers) {
    auto* v = new CStockBigBarView(new RecordingBigBar(calls));
    ASSERT_TRUE(v->Create(CRect(0, 0, 200, 150), &pane, 12));
    hl::PumpPending();
    calls.clear();
    v->SetStockID(1);
    v->RequestData();
    v->ProcData(1);
    // MAKELPARAM packs x in the low word and y in the high word. Each message has its own
    // coordinates, so a mixed-up or repeated point would show in the log.
    v->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(50, 60));
    v->SendMessage(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(51, 70));
    v->SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(52, 80));
    // Two different timer ids are sent, to show that the view passes the id on unchanged and does
    // not filter by it.
    v->SendMessage(WM_TIMER, 2, 0);
    v->SendMessage(WM_TIMER, 1, 0);
    // The same handlers are called directly as well, with the points (9,9) and (8,8) that no
    // message used, so both ways into the module can be told apart.
    v->MouseMove(CPoint(9, 9));
    v->LButtonUp(CPoint(8, 8));
    v->RemoveData(1);
    EXPECT_EQ(calls,
              (std::vector<std::string>{"SetStockID(1)", "RequestData", "ProcData(1)", "LButtonDown(50,60)",
                                        "MouseMove(51,70)", "LButtonUp(52,80)", "OnTimer(2)", "OnTimer(1)",
                                        "MouseMove(9,9)", "LButtonUp(8,8)", "RemoveData(1)"}));
    calls.clear();
    // Runs any waiting paint message. A Draw in the log here would mean that the view had asked
    // for a repaint itself.
    hl::PumpPending();
    EXPECT_TRUE(calls.empty()) << "ProcData leaves repainting to the module";
    v->DestroyWindow();
    delete v;
}

}  // namespace
