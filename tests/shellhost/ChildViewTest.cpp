// The child view base: its fonts and measured cells, the non-client band, the dashed lines, the
// typed-code lookup, and the page list.
#include "ChildViewFixture.h"

#include "src/panelbase/PanelView.h"

#include "src/appstate/GlobalState.h"
#include "src/stockdb/AfterDownDataDialog.h"
#include "src/stockdb/StockTable.h"

#include "platform/afx/Dialog.h"
#include "platform/gdi/Dc.h"
#include "platform/gdi/DcRecorder.h"
#include "platform/user/Resources.h"
#include "platform/user/Window.h"

#include <cstring>
#include <memory>

namespace shelltest {
namespace {

namespace hl = platform::display::headless;

class ChildViewTest : public ChildViewFixture {};

// The size of text in a font, measured on a memory context of our own.
CSize Measure(CFont& font, const char* text) {
    CDC dc;
    dc.CreateCompatibleDC(nullptr);
    CFont* old = dc.SelectObject(&font);
    CSize size = dc.GetTextExtent(text, static_cast<int>(std::strlen(text)));
    // The old font goes back before dc is destroyed, so the caller's font is not left selected in
    // a dying context.
    dc.SelectObject(old);
    return size;
}

TEST_F(ChildViewTest, CreateFontsMakesTheTenFonts) {
    view->CreateFonts();
    struct Case {
        CFont* font;
        const char* face;
        LONG height;
        LONG weight;
        BYTE charset;
        BYTE underline;
    };
    // Each row is checked against what GetLogFont reads back from the font, so the heights are
    // negative: character heights in pixels, not cell heights.
    const Case cases[] = {
        // A point font of size 10 (tenths of a point) is one pixel high at 96 dpi.
        {&view->m_fontSys1, "System", -1, 0, DEFAULT_CHARSET, 0},
        {&view->m_fontSys2, "System", -1, 0, DEFAULT_CHARSET, 0},
        {&view->m_fontSys3, "System", -1, 0, DEFAULT_CHARSET, 0},
        {&view->m_fontSong16Bold, "宋体", -16, 700, GB2312_CHARSET, 0},
        {&view->m_fontSystem16, "System", -16, 500, ANSI_CHARSET, 0},
        {&view->m_fontLink, "SysTem", -14, 500, ANSI_CHARSET, 1},
        {&view->m_fontArial12, "Arial", -12, 200, ANSI_CHARSET, 0},
        {&view->m_fontSong12, "宋体", -12, 400, ANSI_CHARSET, 0},
        {&view->m_fontSong12Bold, "宋体", -12, 700, ANSI_CHARSET, 0},
        {&view->m_fontSong16BoldAnsi, "宋体", -16, 700, ANSI_CHARSET, 0},
    };
    for (const Case& c : cases) {
        LOGFONT lf{};
        ASSERT_TRUE(c.font->GetLogFont(&lf)) << c.face;
        EXPECT_STREQ(lf.lfFaceName, c.face);
        EXPECT_EQ(lf.lfHeight, c.height) << c.face;
        EXPECT_EQ(lf.lfWeight, c.weight) << c.face << " " << c.height;
        EXPECT_EQ(lf.lfCharSet, c.charset) << c.face << " " << c.height;
        EXPECT_EQ(lf.lfUnderline, c.underline) << c.face << " " << c.height;
        // Weight 0 marks the three point fonts, for which only the face, height, weight, charset
        // and underline are compared.
        if (c.weight) {
            // The fonts built from the stock system font keep its other fields.
            EXPECT_EQ(lf.lfWidth, 0);
            EXPECT_EQ(lf.lfQuality, PROOF_QUALITY);
            EXPECT_EQ(lf.lfPitchAndFamily, 0x32);
        }
    }
    // Made again, each is replaced, not leaked or refused.
    view->CreateFonts();
    LOGFONT lf{};
    ASSERT_TRUE(view->m_fontLink.GetLogFont(&lf));
    EXPECT_EQ(lf.lfHeight, -14);
}

TEST_F(ChildViewTest, FirstSizingMeasuresTheCellsAndLaterOnesOnlyKeepTheClientRectangle) {
    // The fonts must exist before the window does, because the first sizing measures the cells
    // with them.
    view->CreateFonts();
    ASSERT_TRUE(MakeView(RECT{0, 0, 400, 300}));
    hl::PumpPending();
    EXPECT_EQ(view->m_nMeasured, 15);
    // The System fonts are one 16-pixel raster cell, so the small cells do not collapse.
    EXPECT_EQ(view->m_nCharWidth, 8);
    EXPECT_EQ(view->m_nCharHeight, 16);
    EXPECT_EQ(view->m_nDigitWidth, 8);
    EXPECT_EQ(view->m_nDigitHeight, 16);
    // The big cell's width is a quarter of the sample's width, rounded up and never below 8: a
    // sample 32 pixels wide gives 35 / 4 = 8, one of 33 gives 36 / 4 = 9. The height is the
    // sample's, but at least 16.
    const CSize song = Measure(view->m_fontSong16Bold, "测试");
    EXPECT_EQ(view->m_nBigCharWidth, std::max<int>((song.cx + 3) / 4, 8));
    EXPECT_EQ(view->m_nBigCharHeight, std::max<int>(song.cy, 16));

    // Larger fonts and a new size: the cells stay, the client rectangle follows.
    LOGFONT big{};
    big.lfHeight = -40;
    std::strcpy(big.lfFaceName, "宋体");
    // If a later sizing measured again, this 40-pixel font would change the small cell. That the
    // cell is still 8 by 16 after the move shows that only the first sizing measures.
    view->m_fontSys1.DeleteObject();
    view->m_fontSys1.CreateFontIndirect(&big);
    view->MoveWindow(0, 0, 500, 200);
    hl::PumpPending();
    EXPECT_EQ(view->m_nCharWidth, 8);
    EXPECT_EQ(view->m_nCharHeight, 16);
    CRect client;
    view->GetClientRect(&client);
    EXPECT_EQ(view->m_rcClient, client);
    EXPECT_EQ(client.Width(), 500);
}

TEST_F(ChildViewTest, WindowStylesAndClientEdge) {
    // The border asked for here must be gone once the window exists, with the client edge style in
    // its place. The 400 by 300 size does not last either, since a shown view is maximised to the
    // parent's client area.
    ASSERT_TRUE(MakeView(RECT{10, 20, 410, 320}, WS_CHILD | WS_VISIBLE | WS_BORDER));
    EXPECT_TRUE(view->GetExStyle() & WS_EX_CLIENTEDGE);
    EXPECT_FALSE(view->GetStyle() & WS_BORDER);
    // The client edge takes no room.
    CRect window;
    view->GetWindowRect(&window);
    CRect client;
    view->GetClientRect(&client);
    EXPECT_EQ(client.Size(), window.Size());
    // Shown, it is maximised over its parent's client area.
    CRect parent;
    host.GetClientRect(&parent);
    EXPECT_EQ(window.Size(), parent.Size());
    EXPECT_TRUE(view->IsZoomed());
}

// The band around the client area below the tool-bar height is black; above it nothing is
// painted.
TEST_F(ChildViewTest, NonClientBandIsBlackBelowTheToolBarHeight) {
    // The height is a global that outlives the test, so the old value is put back at the end.
    const int saved = g_MyMainFrameToolBarHight;
    g_MyMainFrameToolBarHight = 10;
    ASSERT_TRUE(MakeView(RECT{0, 0, 200, 100}, WS_CHILD | WS_VISIBLE | WS_THICKFRAME));
    // Nothing moves or changes size; SWP_FRAMECHANGED alone makes the window work out its frame
    // again, now that it is fully created.
    view->SetWindowPos(nullptr, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_FRAMECHANGED);
    hl::PumpPending();
    CRect window;
    view->GetWindowRect(&window);
    CRect client;
    view->GetClientRect(&client);
    view->ClientToScreen(&client);
    // Both rectangles are in screen coordinates by now, so the difference is the width of the left
    // frame. At 0 there would be no band to sample.
    const int border = client.left - window.left;
    ASSERT_GT(border, 0) << "the test needs a frame wider than the client edge";
    // The band lies outside the view's client area, so its pixels are read from the host, by way
    // of screen coordinates.
    auto pixel = [&](int x, int y) {
        // Host client coordinates of the view's window point (x, y).
        CPoint pt(window.left + x, window.top + y);
        host.ScreenToClient(&pt);
        return hl::ClientPixel(host.m_hWnd, pt);
    };
    // With a tool-bar height of 10, row 11 is inside the black band while row 10, checked below,
    // is not.
    EXPECT_EQ(pixel(0, 11), RGB(0, 0, 0)) << "left strip below the tool bar";
    EXPECT_EQ(pixel(0, window.Height() - 1), RGB(0, 0, 0));
    EXPECT_EQ(pixel(window.Width() - 1, 50), RGB(0, 0, 0)) << "right strip";
    EXPECT_EQ(pixel(window.Width() / 2, window.Height() - 1), RGB(0, 0, 0)) << "bottom strip";
    EXPECT_NE(pixel(0, 10), RGB(0, 0, 0)) << "the tool-bar rows are left alone";
    EXPECT_NE(pixel(window.Width() / 2, 0), RGB(0, 0, 0)) << "the top strip is left alone";
    g_MyMainFrameToolBarHight = saved;
}

TEST(DrawDotLine, DashesOfVerticalAndHorizontalLinesOnly) {
    struct Case {
        int dash, gap, x1, y1, x2, y2;
        std::vector<std::pair<POINT, POINT>> lines;
    };
    // A dash begins every dash + gap pixels and the last one is cut at the end of the line. For
    // 2/2 from 0 to 5 the dashes begin at 0 and 4, and the second stops at 5 instead of 6. For 3/1
    // from 2 to 9 they begin at 2 and 6; the next would begin at 10, past the end.
    const Case cases[] = {
        {2, 2, 0, 0, 0, 5, {{{0, 0}, {0, 2}}, {{0, 4}, {0, 5}}}},
        {2, 2, 0, 0, 5, 0, {{{0, 0}, {2, 0}}, {{4, 0}, {5, 0}}}},
        {3, 1, 1, 2, 1, 9, {{{1, 2}, {1, 5}}, {{1, 6}, {1, 9}}}},
        {2, 2, 0, 0, 5, 5, {}},   // diagonal: nothing
        {2, 2, 0, 5, 0, 0, {}},   // upwards: nothing
        {0, 0, 0, 0, 0, 5, {}},   // a step of 0 would never end
        {-3, 1, 0, 0, 0, 5, {}},  // nor would a step back
    };
    // This view never gets a window; the drawing goes wholly to the context passed in.
    class View : public CChildView {
        void OnKeyboardChar(int) override {}
        void ClosePanelViewByType(int) override {}
    } view;
    for (const Case& c : cases) {
        // A new context and recorder for each case, so the lines of one case are not counted in
        // the next.
        CDC dc;
        ASSERT_TRUE(dc.CreateCompatibleDC(nullptr));
        auto recorder = std::make_shared<platform::DcRecorder>();
        dc.SetRecorder(recorder);
        view.DrawDotLine(&dc, c.dash, c.gap, c.x1, c.y1, c.x2, c.y2);
        // Each dash is a line of two points of its own.
        const auto lines = recorder->CallsOf(platform::DrawKind::Polyline);
        // The counts must match before the loop, which indexes the expected lines by the recorded
        // ones.
        ASSERT_EQ(lines.size(), c.lines.size()) << c.dash << "/" << c.gap << " " << recorder->Dump();
        for (size_t i = 0; i < lines.size(); ++i) {
            ASSERT_EQ(lines[i].points.size(), 2u);
            EXPECT_EQ(lines[i].points[0].x, c.lines[i].first.x);
            EXPECT_EQ(lines[i].points[0].y, c.lines[i].first.y);
            EXPECT_EQ(lines[i].points[1].x, c.lines[i].second.x);
            EXPECT_EQ(lines[i].points[1].y, c.lines[i].second.y);
        }
    }
}

TEST_F(ChildViewTest, String2StockIDAcceptsSevenOrEightDigitsOfAKnownStock) {
    stockdb::ApplyCodeListRecord(1000001, "浦发银行", 8, 10.0f);
    stockdb::ApplyCodeListRecord(12345678, "八位代码", 8, 1.0f);
    stockdb::ApplyCodeListRecord(600000, "浦发银行", 8, 1.0f);  // a Shanghai id has six digits
    struct Case {
        const char* text;
        LONG id;
    };
    // The length is judged on the text and the lookup on the number. "600000" is in the table but
    // has six characters, while "0600000" has seven and yields the same stock. "1000002" is well
    // formed but unknown, and "-100000" has seven characters of which one is not a digit.
    const Case cases[] = {
        {"1000001", 1000001}, {"12345678", 12345678}, {"600000", -1}, {"0600000", 600000}, {"1000002", -1},
        {"10000a1", -1},      {"1000001 ", -1},       {"", -1},       {"123456789", -1},   {"-100000", -1},
    };
    for (const Case& c : cases) EXPECT_EQ(view->String2StockID(c.text), c.id) << c.text;
    // The stock table is global, so the records made here must not stay for other tests.
    g_MyRemoveStocks();
}

TEST_F(ChildViewTest, GetStockIDReadsTheCurrentStock) {
    const LONG saved = g_MyCurStockID;
    g_MyCurStockID = 1399001;
    EXPECT_EQ(view->GetStockID(), 1399001);
    g_MyCurStockID = saved;
}

// A page that only notes the wheel steps passed to it. The tests never give it a window; the view
// knows it by its pointer.
class WheelView : public CPanelView {
public:
    void MouseWheel(UINT, short zDelta, CPoint) override { deltas.push_back(zDelta); }
    std::vector<short> deltas;
};

TEST_F(ChildViewTest, WheelGoesToTheCurrentViewAndDestroyedViewsLeaveThePageList) {
    ASSERT_TRUE(MakeView(RECT{0, 0, 300, 200}));
    // The delta travels in the high word of wParam as 16 bits, and must come out as a signed -120,
    // not as 65416.
    EXPECT_EQ(view->SendMessage(WM_MOUSEWHEEL, MAKEWPARAM(0, static_cast<WORD>(-120)), MAKELPARAM(150, 150)),
              1)
        << "answered without a current view";
    // On the heap because the test destroys it while the view is still alive.
    auto* page = new WheelView;
    view->m_pCurView = page;
    view->m_arrPages.Add(page);
    view->SendMessage(WM_MOUSEWHEEL, MAKEWPARAM(0, static_cast<WORD>(-120)), MAKELPARAM(150, 150));
    ASSERT_EQ(page->deltas.size(), 1u);
    EXPECT_EQ(page->deltas[0], -120);
    // Nobody tells the view that the page goes: destroying it must both take it off the list and
    // clear the current view, or the view would keep two dangling pointers.
    delete page;
    EXPECT_EQ(view->m_arrPages.GetSize(), 0);
    EXPECT_EQ(view->m_pCurView, nullptr);
}

TEST_F(ChildViewTest, PopupRegistrationAppendsOnceAndRemoves) {
    ASSERT_TRUE(MakeView(RECT{0, 0, 300, 200}));
    WheelView a;
    WheelView b;
    // lParam 1 adds the view and 0 removes it. Three additions of two views leave two entries, in
    // the order of their first registration.
    view->SendMessage(WM_REGISTER_POPUP_VIEW, reinterpret_cast<WPARAM>(&a), 1);
    view->SendMessage(WM_REGISTER_POPUP_VIEW, reinterpret_cast<WPARAM>(&a), 1);
    view->SendMessage(WM_REGISTER_POPUP_VIEW, reinterpret_cast<WPARAM>(&b), 1);
    ASSERT_EQ(view->m_arrPages.GetSize(), 2);
    EXPECT_EQ(view->m_arrPages[0], &a);
    view->SendMessage(WM_REGISTER_POPUP_VIEW, reinterpret_cast<WPARAM>(&a), 0);
    ASSERT_EQ(view->m_arrPages.GetSize(), 1);
    // b is still listed when the test ends. It is destroyed before TearDown deletes the view, so
    // its destruction has a live list to leave.
    EXPECT_EQ(view->m_arrPages[0], &b);
}

TEST_F(ChildViewTest, SessionsReachTheViewThroughItsLink) {
    ASSERT_TRUE(MakeView(RECT{0, 0, 300, 200}));
    // The sessions see the view only through this interface; each call below must land in the same
    // view object, its socket, its text and its ProcData.
    datalink::ChildViewLink* link = datalink::ChildViewOf(view);
    ASSERT_NE(link, nullptr);
    EXPECT_EQ(link->GetViewWindow(), view->m_hWnd);
    EXPECT_EQ(link->GetGJSDataSocket(), &view->m_GJSDataSocket);
    link->ProcData();
    EXPECT_EQ(view->procData, 1);
    link->SetServerText("停机维护");
    EXPECT_EQ(view->m_strText, "停机维护");
    // The bridge has no dialog yet: it is never open and its calls do nothing.
    ASSERT_NE(link->GetLoginBridge(), nullptr);
    EXPECT_FALSE(link->GetLoginBridge()->IsDialogOpen());
    EXPECT_EQ(datalink::OpenLoginBridge(view), nullptr);
    // These two calls have nothing to check afterwards; they must simply return while no dialog
    // exists.
    view->m_LoginProxy.setProgressState("连接中");
    view->m_LoginProxy.OnTestResult(0, 1, 2);
    view->m_LoginProxy.set_child_view(view);
    EXPECT_EQ(view->m_LoginProxy.get_child_view(), view);
}

TEST_F(ChildViewTest, HistoryDownloadCommandShowsItsDialogModallyWithoutParent) {
    platform::ui::DialogTemplate t;
    t.caption = "盘后数据下载";
    t.rect = RECT{0, 0, 293, 249};
    t.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME;
    // The template is registered under the library and id of the dialog's resource, and has to be
    // there before the command creates the dialog.
    platform::ui::SetDialogTemplate(platform::ui::ResourceLibrary("stockdb.dll"),
                                    MAKEINTRESOURCE(CAfterDownDataDialog::IDD), t);
    ASSERT_TRUE(MakeView(RECT{0, 0, 300, 200}));
    std::vector<std::string> shown;
    // Starts as a pointer that is neither null nor real, so the null expected at the end can only
    // have been written by the callback.
    CWnd* parent = reinterpret_cast<CWnd*>(1);
    // Armed before the command, because DownDataFile does not return until the dialog closes: the
    // timer has to read the caption and cancel from inside the modal loop.
    ModalAnswer answer(false, [&](CDialog* dialog) {
        CString caption;
        dialog->GetWindowText(caption);
        shown.emplace_back(caption.GetString());
        if (auto* d = dynamic_cast<CAfterDownDataDialog*>(dialog)) parent = d->m_pParentWnd;
    });
    // The neighbouring command comes first, while the list is empty; a dialog opened by it would
    // leave its caption there.
    view->DownDataFile(33044);
    EXPECT_TRUE(shown.empty()) << "only command 33045 opens it";
    view->DownDataFile(ID_DOWN_DATA_FILE);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0], "盘后数据下载");
    EXPECT_EQ(parent, nullptr);
}

}  // namespace
}  // namespace shelltest
