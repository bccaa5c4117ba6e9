// The stock status bar: the ticker layout (the c = 24 table), double-click routing (open an
// index, connect from a gap, nothing from the right margin or from where a hidden ticker was),
// and the bar with the simulator's values (its picture).
#include "TickerFixture.h"

#include "src/shellhost/MyStockStatusBar.h"

#include "src/appstate/GlobalState.h"
#include "src/stockdb/Index.h"

#include "outside/tablectl/Field.h"

#include "platform/core/CodePage.h"
#include "platform/gdi/Dc.h"
#include "platform/gdi/DcRecorder.h"
#include "platform/gdi/GdiClasses.h"
#include "platform/user/Window.h"

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace shelltest {
namespace {

namespace hl = platform::display::headless;

TEST(MyStockStatusBarLayout, TickerWidthAndGapsForAMeasuredWidthOf24) {
    const struct {
        int width, gjs, tickerWidth, fourth, gap;
        int left[4];  // Shanghai, Shenzhen, growth board, small cap (when shown)
    } cases[] = {
        {841, 0, 210, 1, 0, {0, 210, 420, 630}},    {840, 0, 210, 0, 70, {0, 280, 560, 0}},
        {1200, 0, 210, 1, 120, {0, 330, 660, 990}}, {500, 0, 210, 0, 0, {0, 210, 420, 0}},
        {821, 1, 205, 1, 0, {0, 205, 410, 615}},
    };
    for (const auto& c : cases) {
        const auto l = CMyStockStatusBar::ComputeLayout(CRect(0, 0, c.width, 24), 24, c.gjs);
        EXPECT_EQ(l.width, c.tickerWidth) << c.width;
        EXPECT_EQ(l.fourth, c.fourth) << c.width;
        EXPECT_EQ(l.gap, c.gap) << c.width;
        EXPECT_EQ(l.sh, CRect(c.left[0], 0, c.left[0] + l.width, 24)) << c.width;
        EXPECT_EQ(l.sz.left, c.left[1]) << c.width;
        EXPECT_EQ(l.cyb.left, c.left[2]) << c.width;
        if (c.fourth) {
            EXPECT_EQ(l.zxb.left, c.left[3]) << c.width;
        }
    }
    // A ticker is widened to the room its amount needs, never narrowed below the measured width.
    const struct {
        int width, room, tickerWidth, fourth;
    } widened[] = {{1200, 274, 274, 1}, {1096, 274, 274, 0}, {1200, 150, 210, 1}, {600, 274, 274, 0}};
    for (const auto& c : widened) {
        const auto l = CMyStockStatusBar::ComputeLayout(CRect(0, 0, c.width, 24), 24, 0, c.room);
        EXPECT_EQ(l.width, c.tickerWidth) << c.width << " " << c.room;
        EXPECT_EQ(l.fourth, c.fourth) << c.width << " " << c.room;
    }
}

class MyStockStatusBarTest : public TickerFixture {
protected:
    void SetUp() override {
        TickerFixture::SetUp();
        savedGjs = g_UseGJSHQ;
        g_UseGJSHQ = 0;
        view->onMessage = [this](UINT message, WPARAM wParam, LPARAM) {
            if (message == CMyStockStatusBar::kOpenStockMessage) opened.push_back(static_cast<LONG>(wParam));
            if (message == WM_COMMAND && LOWORD(wParam) == CMyStockStatusBar::kConnectCommand) ++connects;
        };
        ASSERT_TRUE(frame.Make(RECT{0, 700, 1300, 724}));
    }
    void TearDown() override {
        view->onMessage = nullptr;
        if (::IsWindow(bar.m_hWnd)) bar.DestroyWindow();
        g_UseGJSHQ = savedGjs;
        TickerFixture::TearDown();
    }
    void MakeBar(int width) {
        ASSERT_TRUE(bar.Create(&frame));
        bar.MoveWindow(0, 0, width, 24);
    }
    void DoubleClick(CPoint pt) {
        opened.clear();
        connects = 0;
        bar.SendMessage(WM_LBUTTONDBLCLK, 0, MAKELPARAM(pt.x, pt.y));
        Drain();
    }

    HostWnd frame;
    CMyStockStatusBar bar;
    std::vector<LONG> opened;
    int connects = 0;
    int savedGjs = 0;
};

TEST_F(MyStockStatusBarTest, DoubleClicksOpenTheIndexOrConnectFromAGap) {
    MakeBar(1200);
    ASSERT_EQ(bar.m_bShowFourth, 1);
    const int w = bar.m_IndexSH.m_rect.Width();
    ASSERT_GT(w, 100);
    ASSERT_LT(4 * w, 1200);
    const int gap = bar.m_IndexSZ.m_rect.left - bar.m_IndexSH.m_rect.right;
    ASSERT_GT(gap, 10);
    const struct {
        const char* name;
        CPoint pt;
        int connected;
        std::vector<LONG> opened;
        int connects;
    } cases[] = {
        {"Shanghai ticker", bar.m_IndexSH.m_rect.CenterPoint(), 1, {1}, 0},
        {"Shenzhen ticker", bar.m_IndexSZ.m_rect.CenterPoint(), 0, {1399001}, 0},
        {"growth board", bar.m_IndexCYB.m_rect.CenterPoint(), 1, {1399006}, 0},
        {"small cap", bar.m_IndexZXB.m_rect.CenterPoint(), 1, {1399101}, 0},
        {"gap, quote session down", CPoint(bar.m_IndexSH.m_rect.right + gap / 2, 12), 0, {}, 1},
        {"gap, connected", CPoint(bar.m_IndexSH.m_rect.right + gap / 2, 12), 1, {}, 0},
        {"right margin, quote session down", CPoint(1200 - 40, 12), 0, {}, 0},
    };
    for (const auto& c : cases) {
        if (bar.m_IndexZXB.m_rect.PtInRect(c.pt) && c.opened.empty())
            continue;  // the margin lies in a ticker
        view->m_DataSocket.m_bConnected = c.connected;
        DoubleClick(c.pt);
        EXPECT_EQ(opened, c.opened) << c.name;
        EXPECT_EQ(connects, c.connects) << c.name;
    }
    view->m_DataSocket.m_bConnected = 0;

    // With the precious-metals connection enabled and down, a gap connects too.
    g_UseGJSHQ = 1;
    view->m_DataSocket.m_bConnected = 1;
    DoubleClick(CPoint(bar.m_IndexSH.m_rect.right + gap / 2, 12));
    EXPECT_EQ(connects, 1);
    view->m_DataSocket.m_bConnected = 0;
}

TEST_F(MyStockStatusBarTest, ANarrowedBarNeverOpensTheSmallCapIndex) {
    MakeBar(1200);
    const CRect smallCap = bar.m_IndexZXB.m_rect;
    const int w = smallCap.Width();
    bar.MoveWindow(0, 0, 4 * w, 24);
    ASSERT_EQ(bar.m_bShowFourth, 0);
    EXPECT_EQ(bar.m_IndexZXB.m_rect, smallCap) << "the hidden ticker keeps its rectangle";
    view->m_DataSocket.m_bConnected = 1;
    for (int x = smallCap.left; x < std::min<int>(smallCap.right, 4 * w); x += 7) {
        DoubleClick(CPoint(x, 12));
        for (LONG id : opened) EXPECT_NE(id, 1399101) << x;
    }
    view->m_DataSocket.m_bConnected = 0;
}

// The amount, drawn 210 pixels into each ticker, shows whole in its ticker and inside the bar
// for the widest amount the simulator's indices reach, at a narrow and at a wide bar.
TEST_F(MyStockStatusBarTest, TheWidestAmountFitsEveryShownTicker) {
    for (int width : {1024, 1600, 2560}) {
        SCOPED_TRACE(width);
        if (::IsWindow(bar.m_hWnd)) bar.DestroyWindow();
        MakeBar(width);
        CRect client;
        bar.GetClientRect(&client);
        std::vector<CIndexModule*> shown = {&bar.m_IndexSH, &bar.m_IndexSZ, &bar.m_IndexCYB};
        if (bar.m_bShowFourth) shown.push_back(&bar.m_IndexZXB);
        CDC dc;
        dc.CreateCompatibleDC(nullptr);
        CBitmap bitmap;
        bitmap.CreateBitmap(width, 24, 1, 32, nullptr);
        CBitmap* old = dc.SelectObject(&bitmap);
        auto recorder = std::make_shared<platform::DcRecorder>();
        dc.SetRecorder(recorder);
        for (CIndexModule* t : shown) {
            t->GetField(CIndexModule::kLast)->m_fValue = 11477.92f;
            t->GetField(CIndexModule::kAmount)->m_fValue = 1.45514e12f;
            recorder->Clear();
            t->Draw(&dc, 1);
            const platform::DrawCall* amount = nullptr;
            for (const platform::DrawCall& call : recorder->CallsOf(platform::DrawKind::Text))
                if (call.text.find(platform::GbkToUtf8("亿")) != std::string::npos) amount = &call;
            ASSERT_NE(amount, nullptr) << t->GetStockID();
            CFont* before = dc.SelectObject(&view->m_fontSong12Bold);
            const int textWidth = dc.GetTextExtent(platform::Utf8ToGbk(amount->text).c_str()).cx;
            dc.SelectObject(before);
            EXPECT_LE(amount->rect.left + textWidth, t->m_rect.right)
                << t->GetStockID() << " " << amount->text;
            EXPECT_LE(t->m_rect.right, client.right) << t->GetStockID();
        }
        dc.SetRecorder(nullptr);
        dc.SelectObject(old);
    }
}

TEST_F(MyStockStatusBarTest, RepliesReachTheTickersAndThePicture) {
    g_MyIndexSH.m_lStockID = 1;
    g_MyIndexSZ.m_lStockID = 1399001;
    g_MyUiColor[3] = RGB(255, 60, 60);
    g_MyUiColor[4] = RGB(60, 220, 60);
    g_MyUiColor[5] = RGB(230, 230, 230);
    g_MyUiColor[10] = RGB(255, 220, 0);
    g_MyUiColor[16] = RGB(0, 0, 0);
    ASSERT_TRUE(Connect());
    MakeBar(1000);  // its creation sends the four requests
    for (CIndexModule* t : {&bar.m_IndexSH, &bar.m_IndexSZ, &bar.m_IndexZXB, &bar.m_IndexCYB}) {
        ASSERT_TRUE(WaitReply(t->GetDataID())) << t->GetStockID();
        EXPECT_EQ(t->m_bHide, 0);
    }
    bar.ProcData(1);
    for (CIndexModule* t : {&bar.m_IndexSH, &bar.m_IndexSZ, &bar.m_IndexZXB, &bar.m_IndexCYB})
        EXPECT_GT(t->GetField(CIndexModule::kLast)->m_fValue, 0.0f) << t->GetStockID();
    Drain();
    EXPECT_EQ(hl::ClientPixel(bar.m_hWnd, POINT{500, 0}), CMyStockStatusBar::kTopLine);

    // A market step pushes new values; the bar's ProcData takes them (and repaints).
    auto last = [this] {
        std::lock_guard<std::mutex> lock(market.Mutex());
        return market.Find(1)->last;
    };
    const float before = last();
    for (int step = 0; step < 20 && last() == before; ++step) market.Advance();
    ASSERT_NE(last(), before);
    EXPECT_TRUE(PumpUntil([&] {
        bar.ProcData(1);
        return bar.m_IndexSH.GetField(CIndexModule::kLast)->m_fValue == last();
    }));
    Drain();
    EXPECT_TRUE(hl::SaveWindowPng(frame.m_hWnd, PngFolder() + "/shellhost_stock_status_bar.png"));
}

}  // namespace
}  // namespace shelltest
