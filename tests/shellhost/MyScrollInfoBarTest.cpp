// The information bar: where its children go, the connection state and button 4's icon, the
// buttons' actions against a test child view, the search box's press, and its picture.

#include "ChildViewFixture.h"

#include "src/appstate/GlobalState.h"
#include "src/datalink/SessionLinks.h"
#include "src/shellhost/MyScrollInfoBar.h"
#include "src/shellhost/ScrollNewsBar.h"
#include "src/widgets/SkinButton.h"

#include "outside/sweepview/Radar.h"

#include "tests/support/TestSupport.h"
#include "tools/quotesim/HttpServer.h"
#include "tools/quotesim/NewsList.h"

#include "platform/core/Profile.h"
#include "platform/user/Input.h"
#include "platform/user/Window.h"

#include <chrono>
#include <memory>
#include <vector>

namespace shelltest {
namespace {

namespace hl = platform::display::headless;

TEST(MyScrollInfoBarLayout, TheNewsBarTakesWhatTheOthersLeave) {
    struct Case {
        int width;
        bool searchBox;
        int newsWidth;
    };
    const Case cases[] = {
        {1000, true, 348}, {1400, true, 748}, {652, true, 0}, {600, true, -52}, {1000, false, 528}};
    for (const Case& c : cases) {
        const auto l = CMyScrollInfoBar::ComputeLayout(CRect(0, 0, c.width, 26), c.searchBox);
        EXPECT_EQ(l.news.Width(), c.newsWidth) << c.width;
        EXPECT_EQ(l.news.left, 106) << c.width;
        EXPECT_EQ(l.news.top, 3);
        EXPECT_EQ(l.news.Height(), 20);
    }
    const auto l = CMyScrollInfoBar::ComputeLayout(CRect(0, 0, 1000, 26), true);
    EXPECT_EQ(l.buttons[1], CRect(10, 3, 96, 23));
    EXPECT_EQ(l.buttons[4], CRect(964, 0, 990, 26));
    EXPECT_EQ(l.buttons[3], CRect(938, 5, 954, 21));
    EXPECT_EQ(l.buttons[2], CRect(894, 3, 928, 23));
    EXPECT_EQ(l.search, CRect(714, 3, 884, 23));
    EXPECT_EQ(l.searchBox, CRect(734, 3, 864, 23));
    EXPECT_EQ(l.buttons[5], CRect(714, 3, 734, 23));
    EXPECT_EQ(l.buttons[6], CRect(844, 3, 864, 23));
    EXPECT_EQ(l.radar, CRect(464, 3, 704, 23));
}

// The condition alert, switched on, counting its list's openings.
class ShownUserRadar : public CUserRadar {
public:
    ShownUserRadar() { m_bOn = 1; }
    void ShowRadarDlg() override { ++shown; }
    int shown = 0;
};

// A child view that counts the keyboard genie's openings.
class GenieView : public TestChildView {
public:
    void OnKeyboardChar(int n) override { genie.push_back(n); }
    std::vector<int> genie;
};

class MyScrollInfoBarTest : public UiFixture {
protected:
    void SetUp() override {
        UiFixture::SetUp();
        testsupport::InstallSkinImages();
        DuiLib::CPaintManagerUI::SetResourcePath(
            (testsupport::ProgramFolder() / "definesys/DuiSkins/").string().c_str());
        quotesim::InstallNewsList(news, {});
        ASSERT_TRUE(news.Start());
        ::WritePrivateProfileString("INTERFACE_SVR", "INFO", news.BaseUrl().c_str(),
                                    CString(g_MyExePath) + "vexourl.ini");
        savedGjs = g_UseGJSHQ;
        ASSERT_TRUE(frame.Make(CRect(0, 700, 1000, 760)));
        view = std::make_unique<GenieView>();
        ASSERT_TRUE(view->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, 1000, 30), &frame, 1));
        g_MyChildView = view.get();
        commands.clear();
        view->onMessage = [this](UINT message, WPARAM wParam, LPARAM) {
            if (message == WM_COMMAND) commands.push_back(LOWORD(wParam));
        };
        bar = std::make_unique<CMyScrollInfoBar>();
        ASSERT_TRUE(bar->Create(&frame));
        bar->MoveWindow(0, 30, 1000, 26);
        Drain();
    }
    void TearDown() override {
        bar.reset();
        g_MypUserRadar = nullptr;
        news.Stop();
        g_MyChildView = nullptr;
        view.reset();
        g_UseGJSHQ = savedGjs;
        UiFixture::TearDown();
    }
    CPoint CentreOf(CWnd* w) {
        CRect rc;
        w->GetWindowRect(&rc);
        return rc.CenterPoint();
    }

    quotesim::HttpServer news;
    HostWnd frame;
    std::unique_ptr<GenieView> view;
    std::unique_ptr<CMyScrollInfoBar> bar;
    std::vector<UINT> commands;
    int savedGjs = 0;
};

TEST_F(MyScrollInfoBarTest, ChildrenAreCreatedAndPlaced) {
    CRect news;
    ASSERT_TRUE(bar->GetNewsBar() && ::IsWindow(bar->GetNewsBar()->GetHWND()));
    ::GetWindowRect(bar->GetNewsBar()->GetHWND(), &news);
    EXPECT_EQ(news.Width(), 348);
    EXPECT_EQ(news.left, 106);
    CRect box;
    bar->GetSearchBox().GetWindowRect(&box);
    EXPECT_EQ(box.Width(), 130);
    EXPECT_EQ(bar->GetEditLeftBottomPoint(), CPoint(box.left - 20, box.bottom));
    // The picture with the news list scrolled a little.
    CScrollNewsBar* ticker = bar->GetNewsBar();
    ASSERT_TRUE(PumpUntil([&] { return !ticker->GetNews().empty(); }, 5000));
    ticker->GetRow()->KillTimer(CScrollNewsBar::kScrollTimer);
    for (int i = 0; i < 60; ++i) ticker->ScrollStep();
    bar->SetServerState(1, 0);
    Drain();
    EXPECT_TRUE(hl::SaveWindowPng(frame.GetSafeHwnd(), PngFolder() + "/information_bar.png"));

    CMyScrollInfoBar unmade;
    EXPECT_EQ(unmade.GetEditLeftBottomPoint(), CPoint(-1, -1));
}

TEST_F(MyScrollInfoBarTest, ServerStateAndItsIcon) {
    struct Step {
        int gjs;
        int quote;
        int precious;
        int state;
        int changed;
        const char* icon;
    };
    const Step steps[] = {
        {0, 0, 0, 2, 1, "Server_Offline_Default.png"},  // the first call always sets the icon
        {0, 1, 0, 1, 1, "Server_Online_Default.png"},  {0, 1, 1, 1, 0, "Server_Online_Default.png"},
        {1, 1, 0, 2, 1, "Server_Online_Default.png"},  {1, 0, 1, 3, 1, "Server_Offline_Default.png"},
        {1, 0, 0, 4, 1, "Server_Offline_Default.png"}, {1, 1, 1, 1, 1, "Server_Online_Default.png"},
    };
    CMyScrollInfoBar fresh;
    EXPECT_EQ(fresh.GetStateIcon(), CString(""));
    for (const Step& s : steps) {
        g_UseGJSHQ = s.gjs;
        EXPECT_EQ(bar->SetServerState(s.quote, s.precious), s.changed) << s.quote << s.precious;
        EXPECT_EQ(bar->GetState(), s.state);
        EXPECT_EQ(bar->GetStateIcon(), CString(s.icon));
    }
    // The sessions' messages reach the bar through their hook.
    g_MyScrollInfoStatus = bar.get();
    datalink::GetSessionHooks().infoBarMessage(bar.get(), CString("已断开"));
    g_MyScrollInfoStatus = nullptr;
    EXPECT_EQ(bar->GetMessage(), CString("已断开"));
}

TEST_F(MyScrollInfoBarTest, TheConnectionMessageIsShownInWordsWhileTheSessionIsDown) {
    auto newsRight = [this] {
        CRect news;
        ::GetWindowRect(bar->GetNewsBar()->GetHWND(), &news);
        bar->ScreenToClient(&news);
        return news.right;
    };
    const int wide = newsRight();
    bar->SetServerState(1, 0);
    bar->SetMessage("系统运行正常...");
    EXPECT_TRUE(bar->GetMessageRect().IsRectEmpty());

    bar->SetServerState(0, 0);
    bar->SetMessage("连接异常断开，12秒后再次连接行情服务器(已尝试5次)");
    Drain();
    const CRect strip = bar->GetMessageRect();
    ASSERT_FALSE(strip.IsRectEmpty());
    // The ticker gives up the strip's width; the radar strip keeps its place.
    EXPECT_LE(newsRight(), strip.left - 10);
    CRect radar;
    bar->GetRadarStrip().GetWindowRect(&radar);
    bar->ScreenToClient(&radar);
    EXPECT_EQ(strip.right + 10, radar.left);
    // The words are there: pixels of the message's yellow (its smoothed edges near it) in the strip.
    int lit = 0;
    for (int x = strip.left; x < strip.right; ++x)
        for (int y = strip.top; y < strip.bottom; ++y) {
            const COLORREF c = hl::ClientPixel(bar->GetSafeHwnd(), POINT{x, y});
            if (GetRValue(c) > 180 && GetGValue(c) > 140 && GetBValue(c) < 90) ++lit;
        }
    EXPECT_GT(lit, 150);
    EXPECT_TRUE(hl::SaveWindowPng(frame.GetSafeHwnd(), PngFolder() + "/information_bar_reconnecting.png"));

    // Back on line: the strip goes and the ticker has its width again.
    bar->SetServerState(1, 0);
    Drain();
    EXPECT_TRUE(bar->GetMessageRect().IsRectEmpty());
    EXPECT_EQ(newsRight(), wide);
}

// A standing notice takes the strip whenever no connection message does: the message while the
// session is down, the notice again once it is back, nothing once the notice is cleared. (Which
// words the strip holds shows in its width: each is as wide as its words.)
TEST_F(MyScrollInfoBarTest, AStandingNoticeTakesTheStripWhenNoConnectionMessageDoes) {
    const CString notice("基础数据下载失败：概念、风格、地区板块暂缺，下次启动重新下载");
    const CString message("连接异常断开");
    bar->SetServerState(0, 0);
    bar->SetMessage(message);
    const int messageWidth = bar->GetMessageRect().Width();
    bar->SetServerState(1, 0);
    bar->SetNotice(notice);
    const int noticeWidth = bar->GetMessageRect().Width();
    EXPECT_GT(messageWidth, 50);
    EXPECT_GT(noticeWidth, messageWidth + 100);
    EXPECT_LE(noticeWidth, 360) << "the notice is read whole, not cut short";
    Drain();
    EXPECT_TRUE(hl::SaveWindowPng(frame.GetSafeHwnd(), PngFolder() + "/information_bar_notice.png"));

    struct Step {
        int quote;
        const char* notice;  // null: left as it is
        int width;           // of the strip; 0 none
    };
    const Step steps[] = {
        {0, nullptr, messageWidth}, {1, nullptr, noticeWidth}, {1, "", 0},
        {0, "", messageWidth},      {0, "x", messageWidth},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(std::to_string(s.quote) + (s.notice ? s.notice : "-"));
        bar->SetServerState(s.quote, 0);
        if (s.notice) bar->SetNotice(s.notice);
        Drain();
        EXPECT_EQ(bar->GetMessageRect().Width(), s.width);
    }
    // Back on line with the later notice.
    bar->SetServerState(1, 0);
    EXPECT_GT(bar->GetMessageRect().Width(), 0);
    EXPECT_LT(bar->GetMessageRect().Width(), messageWidth);
}

TEST_F(MyScrollInfoBarTest, ButtonsRunTheirActions) {
    ShownUserRadar alert;
    g_MypUserRadar = &alert;
    struct Case {
        int button;
        std::vector<UINT> commands;
        int genie;
        int alertList;
    };
    const Case cases[] = {{2, {CMyScrollInfoBar::kPopupMessagesCommand}, 0, 0},
                          {3, {}, 0, 1},
                          {4, {CMyScrollInfoBar::kSystemStateCommand}, 0, 0},
                          {5, {}, 1, 0},
                          {6, {}, 1, 0}};
    for (const Case& c : cases) {
        commands.clear();
        view->genie.clear();
        alert.shown = 0;
        hl::Click(CentreOf(bar->GetButton(c.button)));
        Drain();
        EXPECT_EQ(commands, c.commands) << c.button;
        EXPECT_EQ(static_cast<int>(view->genie.size()), c.genie) << c.button;
        EXPECT_EQ(alert.shown, c.alertList) << c.button;
    }
    g_MypUserRadar = nullptr;
    // A press on the search box opens the genie and never reaches the box.
    view->genie.clear();
    hl::MouseDown(CentreOf(&bar->GetSearchBox()));
    Drain();
    EXPECT_EQ(view->genie, std::vector<int>{0});
    EXPECT_NE(::GetFocus(), bar->GetSearchBox().GetSafeHwnd());
    hl::MouseUp(CentreOf(&bar->GetSearchBox()));
    Drain();
    // Command ids of the children count as handled.
    EXPECT_TRUE(bar->OnCmdMsg(4, 0, nullptr, nullptr));
}

}  // namespace
}  // namespace shelltest

namespace shelltest {
namespace {

TEST_F(MyScrollInfoBarTest, DestroyingTheBarEndsASlowFetchQuickly) {
    bar.reset();
    news.SetFault(quotesim::kNewsListPath, {.delayMs = 3000});
    const size_t before = news.RequestCount();
    bar = std::make_unique<CMyScrollInfoBar>();
    ASSERT_TRUE(bar->Create(&frame));
    ASSERT_TRUE(news.WaitForRequests(before + 1, 3000));
    // Quickly: well before the server's slow answer (3 s) could end the fetch by itself.
    const auto start = std::chrono::steady_clock::now();
    bar->DestroyWindow();
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(1500));
    EXPECT_EQ(bar->GetNewsBar()->Wait(0), 1);
}

}  // namespace
}  // namespace shelltest
