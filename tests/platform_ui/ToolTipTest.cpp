// Tooltips: tips shown after the initial delay over a tool whose mouse messages are relayed (or
// watched with TTF_SUBCLASS), hidden by the auto-pop delay, a press or leaving the tool; texts
// from the tool, a string resource or the tool window's answer; maximum width, tracking tools,
// and a control that paints itself from its window text.
#include "UiTestSupport.h"

#include "platform/core/CString.h"
#include "platform/user/Resources.h"
#include "platform/afx/ToolTip.h"

#include <string>
#include <vector>

using namespace uitest;
namespace headless = platform::display::headless;

namespace {

// A window whose mouse moves are relayed to its tooltip, as the views do in PreTranslateMessage,
// and that answers TTN_NEEDTEXT and records TTN_SHOW / TTN_POP.
class Host : public CWnd {
public:
    CToolTipCtrl* tip = nullptr;
    std::vector<UINT> notes;
    std::string callbackText = "回调";

    BOOL PreTranslateMessage(MSG* pMsg) override {
        if (tip && pMsg->hwnd == m_hWnd && pMsg->message >= WM_MOUSEFIRST && pMsg->message <= WM_MOUSELAST)
            tip->RelayEvent(pMsg);
        return CWnd::PreTranslateMessage(pMsg);
    }
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) override {
        auto* h = reinterpret_cast<NMHDR*>(lParam);
        notes.push_back(h->code);
        if (h->code == TTN_NEEDTEXT) {
            auto* di = reinterpret_cast<NMTTDISPINFO*>(h);
            std::snprintf(di->szText, sizeof di->szText, "%s%d", callbackText.c_str(),
                          static_cast<int>(h->idFrom));
            return TRUE;
        }
        return CWnd::OnNotify(wParam, lParam, pResult);
    }
};

class ToolTipTest : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        ASSERT_TRUE(
            m_host.CreateEx(0, nullptr, "host", WS_POPUP | WS_VISIBLE, 100, 100, 400, 300, nullptr, nullptr));
        SetForegroundWindow(m_host.m_hWnd);
        SetActiveWindow(m_host.m_hWnd);
    }
    void TearDown() override {
        if (m_host.m_hWnd) m_host.DestroyWindow();
        UiTest::TearDown();
    }
    void MakeTip(CToolTipCtrl& tip, DWORD style = TTS_ALWAYSTIP | TTS_NOPREFIX) {
        ASSERT_TRUE(tip.Create(&m_host, style));
        tip.SetDelayTime(TTDT_INITIAL, 30);
        tip.SetDelayTime(TTDT_AUTOPOP, 3000);
        tip.SetDelayTime(TTDT_RESHOW, 10);
        m_host.tip = &tip;
    }
    void MoveTo(POINT client) { headless::MoveToClient(m_host.m_hWnd, client); }
    static std::string TextOf(CWnd& wnd) {
        CString s;
        wnd.GetWindowText(s);
        return std::string(s.GetString());
    }
    Host m_host;
};

TEST_F(ToolTipTest, ATipShowsAfterTheDelayAndGoesWhenTheMouseLeavesOrPresses) {
    CToolTipCtrl tip;
    MakeTip(tip);
    CRect left(0, 0, 100, 100), right(200, 0, 300, 100);
    ASSERT_TRUE(tip.AddTool(&m_host, "左边", &left, 1));
    ASSERT_TRUE(tip.AddTool(&m_host, "右边", &right, 2));
    EXPECT_EQ(tip.GetToolCount(), 2);

    MoveTo(POINT{50, 50});
    EXPECT_FALSE(tip.IsWindowVisible());  // not before the delay
    PumpFor([&] { return tip.IsWindowVisible() != FALSE; });
    EXPECT_EQ(TextOf(tip), "左边");
    CRect r;
    tip.GetWindowRect(&r);
    POINT cursor{};
    GetCursorPos(&cursor);
    EXPECT_GT(r.top, cursor.y);  // below the cursor
    EXPECT_NEAR(r.left, cursor.x, 2);
    EXPECT_EQ(std::count(m_host.notes.begin(), m_host.notes.end(), TTN_SHOW), 1);

    // To the other tool: the tip follows with the other text.
    MoveTo(POINT{250, 50});
    PumpFor([&] { return tip.IsWindowVisible() && TextOf(tip) == "右边"; });
    // Off every tool: it goes.
    MoveTo(POINT{150, 200});
    PumpFor([&] { return !tip.IsWindowVisible(); });
    EXPECT_GE(std::count(m_host.notes.begin(), m_host.notes.end(), TTN_POP), 1);

    // A press hides it, and it stays away while the mouse stays on the tool.
    MoveTo(POINT{50, 50});
    PumpFor([&] { return tip.IsWindowVisible() != FALSE; });
    headless::ClickClient(m_host.m_hWnd, POINT{51, 51});
    MoveTo(POINT{52, 52});
    Drain();
    EXPECT_FALSE(tip.IsWindowVisible());
    platform::display::headless::PumpUntil([] { return false; }, 80);
    EXPECT_FALSE(tip.IsWindowVisible());
    // An inactive tooltip shows nothing.
    tip.Activate(FALSE);
    MoveTo(POINT{250, 50});
    platform::display::headless::PumpUntil([] { return false; }, 80);
    EXPECT_FALSE(tip.IsWindowVisible());
}

TEST_F(ToolTipTest, TheAutoPopDelayHidesTheTip) {
    CToolTipCtrl tip;
    MakeTip(tip);
    tip.SetDelayTime(TTDT_AUTOPOP, 60);
    EXPECT_EQ(tip.GetDelayTime(TTDT_AUTOPOP), 60);
    CRect all(0, 0, 400, 300);
    tip.AddTool(&m_host, "全部", &all, 1);
    MoveTo(POINT{10, 10});
    PumpFor([&] { return tip.IsWindowVisible() != FALSE; });
    PumpFor([&] { return !tip.IsWindowVisible(); });
}

TEST_F(ToolTipTest, TextsComeFromTheToolAResourceOrTheToolWindow) {
    HINSTANCE lib = platform::ui::ResourceLibrary("tooltiptest.dll");
    platform::ui::SetStringResource(lib, 700, "资源文字");
    HINSTANCE previous = AfxGetResourceHandle();
    AfxSetResourceHandle(lib);
    CToolTipCtrl tip;
    MakeTip(tip);
    CRect a(0, 0, 100, 100), b(100, 0, 200, 100);
    tip.AddTool(&m_host, 700, &a, 3);
    AfxSetResourceHandle(previous);
    tip.AddTool(&m_host, LPSTR_TEXTCALLBACK, &b, 4);
    CString text;
    tip.GetText(text, &m_host, 3);
    EXPECT_STREQ(text, "资源文字");
    MoveTo(POINT{50, 50});
    PumpFor([&] { return tip.IsWindowVisible() && TextOf(tip) == "资源文字"; });
    MoveTo(POINT{150, 50});
    PumpFor([&] { return tip.IsWindowVisible() && TextOf(tip) == "回调4"; });
    EXPECT_GE(std::count(m_host.notes.begin(), m_host.notes.end(), TTN_NEEDTEXT), 1);

    // Updating the text of the shown tool shows the new text at once.
    tip.UpdateTipText("新的", &m_host, 4);
    EXPECT_EQ(TextOf(tip), "新的");
    // Tools can be moved, found and removed.
    CRect moved(300, 200, 400, 300);
    tip.SetToolRect(&m_host, 3, &moved);
    TOOLINFO info{};
    EXPECT_TRUE(tip.HitTest(&m_host, CPoint(350, 250), &info));
    EXPECT_EQ(info.uId, 3u);
    EXPECT_FALSE(tip.HitTest(&m_host, CPoint(50, 50), &info));
    tip.DelTool(&m_host, 4);
    EXPECT_EQ(tip.GetToolCount(), 1);
}

TEST_F(ToolTipTest, TheMaximumWidthWrapsLongTexts) {
    CToolTipCtrl tip;
    MakeTip(tip);
    CRect all(0, 0, 400, 300);
    std::string longText = "这是一个很长的提示文字，用来检查换行是否按照最大宽度进行";
    tip.AddTool(&m_host, longText.c_str(), &all, 1);
    MoveTo(POINT{10, 10});
    PumpFor([&] { return tip.IsWindowVisible() != FALSE; });
    CRect oneLine;
    tip.GetWindowRect(&oneLine);
    tip.Pop();
    EXPECT_EQ(tip.SetMaxTipWidth(150), -1);
    tip.Popup();
    CRect wrapped;
    tip.GetWindowRect(&wrapped);
    EXPECT_LE(wrapped.Width(), 150 + 20);
    EXPECT_GT(wrapped.Height(), oneLine.Height());
    EXPECT_GT(oneLine.Width(), 150 + 20);
}

TEST_F(ToolTipTest, TrackingToolsShowWhereTheyAreTold) {
    CToolTipCtrl tip;
    MakeTip(tip);
    TOOLINFO ti{};
    ti.cbSize = sizeof ti;
    ti.uFlags = TTF_TRACK | TTF_ABSOLUTE;
    ti.hwnd = m_host.m_hWnd;
    ti.uId = 9;
    ti.lpszText = const_cast<char*>("跟随");
    ASSERT_TRUE(tip.SendMessage(TTM_ADDTOOL, 0, reinterpret_cast<LPARAM>(&ti)));
    tip.SendMessage(TTM_TRACKPOSITION, 0, MAKELPARAM(500, 420));
    tip.SendMessage(TTM_TRACKACTIVATE, TRUE, reinterpret_cast<LPARAM>(&ti));
    EXPECT_TRUE(tip.IsWindowVisible());
    CRect r;
    tip.GetWindowRect(&r);
    EXPECT_EQ(r.TopLeft(), CPoint(500, 420));
    tip.SendMessage(TTM_TRACKPOSITION, 0, MAKELPARAM(600, 430));
    tip.GetWindowRect(&r);
    EXPECT_EQ(r.TopLeft(), CPoint(600, 430));
    // The mouse does not show or hide it.
    MoveTo(POINT{10, 10});
    Drain();
    EXPECT_TRUE(tip.IsWindowVisible());
    tip.SendMessage(TTM_TRACKACTIVATE, FALSE, reinterpret_cast<LPARAM>(&ti));
    EXPECT_FALSE(tip.IsWindowVisible());
}

// A tooltip that paints itself from its window text and resizes itself, as the chart views' do.
class SelfPaintedTip : public CToolTipCtrl {
public:
    std::vector<std::string> painted;

protected:
    void OnPaint() override {
        CString text;
        GetWindowText(text);
        painted.emplace_back(text.GetString());
        CRect r;
        GetWindowRect(&r);
        MoveWindow(r.left, r.top, 123, 45, FALSE);
        PAINTSTRUCT ps;
        BeginPaint(&ps);
        EndPaint(&ps);
    }
};

TEST_F(ToolTipTest, AControlThatPaintsItselfReadsTheTipFromItsWindowText) {
    SelfPaintedTip tip;
    MakeTip(tip);
    CRect all(0, 0, 400, 300);
    tip.AddTool(&m_host, "第一行\n第二行", &all, 1);
    MoveTo(POINT{20, 20});
    PumpFor([&] { return !tip.painted.empty(); });
    EXPECT_EQ(tip.painted.back(), "第一行\n第二行");
    CRect r;
    tip.GetWindowRect(&r);
    EXPECT_EQ(r.Width(), 123);
}

TEST_F(ToolTipTest, SubclassingToolsWatchTheirWindowWithoutRelaying) {
    CWnd child;
    ASSERT_TRUE(
        child.Create(nullptr, "child", WS_CHILD | WS_VISIBLE, CRect(200, 150, 300, 250), &m_host, 77));
    CToolTipCtrl tip;
    MakeTip(tip);
    m_host.tip = nullptr;  // nothing is relayed by hand
    TOOLINFO ti{};
    ti.cbSize = sizeof ti;
    ti.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
    ti.hwnd = m_host.m_hWnd;
    ti.uId = reinterpret_cast<UINT_PTR>(child.m_hWnd);
    ti.lpszText = const_cast<char*>("子窗口");
    ASSERT_TRUE(tip.SendMessage(TTM_ADDTOOL, 0, reinterpret_cast<LPARAM>(&ti)));
    headless::MoveToClient(child.m_hWnd, POINT{50, 50});
    PumpFor([&] { return tip.IsWindowVisible() && TextOf(tip) == "子窗口"; });
    MoveTo(POINT{20, 20});  // off the child: it leaves
    PumpFor([&] { return !tip.IsWindowVisible(); });
    child.DestroyWindow();
}

}  // namespace
