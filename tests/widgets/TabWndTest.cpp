/*
 * Drives the tab strip through window messages on a headless display and checks what it stores,
 * draws and sends. The fixture makes a parent and a separate main window that note what reaches
 * them. Its helper creates a strip, inserts captions and pumps messages, so that the first paint
 * fills in the tab rectangles which clicks, scrolling and the geometry checks then read. A probe
 * subclass opens the strip's inner state and can put a recorder on the paint DC: outlines, texts
 * and icons are compared as drawing calls, selection and background as pixels.
 */
#include "src/widgets/TabWnd.h"

#include "TabTestSupport.h"

#include "src/appstate/GlobalState.h"
#include "support/TestSupport.h"

#include "platform/afx/App.h"
#include "platform/afx/Button.h"
#include "platform/afx/InvalidArgException.h"
#include "platform/afx/ToolTip.h"
#include "platform/afx/WindowDc.h"
#include "platform/controls/ImageList.h"
#include "platform/display/Headless.h"
#include "platform/gdi/Dc.h"
#include "platform/gdi/DcRecorder.h"
#include "platform/user/MessageLoop.h"
#include "platform/user/Paint.h"
#include "platform/user/Window.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace hl = platform::display::headless;

namespace {

constexpr UINT kTabId = 31;
// Divides evenly by 2 and 4, so the margins and slants in the expected values are whole pixels:
// h/2 is 12 and h/4 is 6.
constexpr int kTabWndTestH = 24;  // strip height of the fixtures

using tabtest::Recorder;
using tabtest::Seen;

// The strip with its inner state in reach; it records its paints when asked to.
class TabProbe : public CTabWnd {
public:
    using CTabWnd::m_arrRects;
    using CTabWnd::m_crHighText;
    using CTabWnd::m_crSelTab;
    using CTabWnd::m_crTab;
    using CTabWnd::m_crText;
    using CTabWnd::m_font;
    using CTabWnd::m_nHover;
    using CTabWnd::m_nMinTabWidth;
    using CTabWnd::m_nScrolled;
    using CTabWnd::m_nStartX;
    using CTabWnd::m_pParent;
    using CTabWnd::m_pToolTip;

    // Null leaves the paints unrecorded. To catch the first paint it must be set before messages
    // are pumped.
    std::shared_ptr<platform::DcRecorder> recorder;

protected:
    // The recorder goes onto the DC before the base class draws, since calls made ahead of it
    // would be lost.
    void draw_tabwnd(CDC* pDC) override {
        if (recorder) pDC->SetRecorder(recorder);
        CTabWnd::draw_tabwnd(pDC);
    }
};

// Parent and main window are two separate recorders, so a test can tell a notification to the one
// from a command to the other.
class TabWndTest : public ::testing::Test {
protected:
    // The headless display is installed before any window is made. A failed assertion in here
    // keeps googletest from running the test body.
    void SetUp() override {
        platform::display::InstallHeadless();
        // A known colour other than black, so that the edge drawn with it by the look of direction
        // 1 stands out from the black background.
        g_MyUiColor[0] = RGB(60, 60, 60);
        ASSERT_TRUE(host.Make(CRect(100, 100, 600, 300), "host"));
        ASSERT_TRUE(mainWnd.Make(CRect(700, 100, 750, 150), "main"));
        app.m_pMainWnd = &mainWnd;
    }
    void TearDown() override {
        // app is declared before mainWnd and so destroyed after it; clearing the pointer keeps it
        // from outliving the window.
        app.m_pMainWnd = nullptr;
        // Handles what the test left in the queue while host and mainWnd still exist.
        hl::PumpPending(500);
    }
    // Inserting at GetItemCount() appends, so the tabs keep the order of the captions. Whatever
    // the first paint is to use, such as direction, recorder or minimum width, must be set before
    // this call.
    void Make(CTabWnd& tab, const std::vector<const char*>& captions, DWORD style = WS_CHILD | WS_VISIBLE,
              CRect rc = CRect(0, 0, 400, kTabWndTestH)) {
        ASSERT_TRUE(tab.Create(style, rc, &host, kTabId));
        for (const char* c : captions) tab.InsertItem(tab.GetItemCount(), c);
        hl::PumpPending(500);  // the first paint stores the rectangles
    }
    // The width the strip measures for a caption with its font.
    static int TextWidth(TabProbe& tab, const char* text) {
        // A client DC needs the strip's window, so this works only after the strip has been
        // created.
        CClientDC dc(&tab);
        // Measuring with the strip's own font is what makes the expected widths match the ones it
        // computes itself.
        CFont* old = dc.SelectObject(&tab.m_font);
        const int cx = dc.GetTextExtent(text, static_cast<int>(std::strlen(text))).cx;
        // Puts the old font back before the DC goes, so that m_font is not left selected in it.
        dc.SelectObject(old);
        return cx;
    }
    // SendMessage returns after the handler has run, so a test can check the result without
    // pumping messages.
    static void Press(CWnd& wnd, UINT msg, CPoint pt) { wnd.SendMessage(msg, 0, MAKELPARAM(pt.x, pt.y)); }
    // Gives the stored rectangle, not a fresh calculation: after an insertion or a scroll it is
    // right only once the strip has painted again.
    static CRect Rect(CTabWnd& tab, int i) {
        CRect r;
        tab.GetItemRect(i, &r);
        return r;
    }

    CWinApp app;
    Recorder host;
    Recorder mainWnd;
};

// ---- records ----------------------------------------------------------------------------------

TEST(TabRecordTest, CaptionsAreCutTo51BytesOnACharacterBoundary) {
    const std::string ascii52(52, 'a');
    // A Chinese character takes two bytes here, so 25 of them make 50. A 26th would fill bytes 51
    // and 52, and a plain cut at 51 would halve it; the record keeps 50 bytes instead.
    const std::string han25 = [] {
        std::string s;
        for (int i = 0; i < 25; ++i) s += "股";
        return s;
    }();
    struct Case {
        const char* what;
        std::string in;
        size_t keptBytes;
    };
    const Case cases[] = {
        {"51 bytes fit", std::string(51, 'a'), 51},
        {"52 bytes lose one", ascii52, 51},
        {"25 characters and 2 letters: 52 bytes", han25 + "ab", 51},
        {"a letter and 26 characters: the last would be split", "a" + han25 + "股", 51},
        {"26 characters: the 26th would be split", han25 + "股", 50},
    };
    for (const Case& c : cases) {
        TCITEM item{};
        item.pszText = const_cast<char*>(c.in.c_str());
        const tagTTCITEM rec = widgets::MakeTabRecord(item);
        EXPECT_EQ(std::strlen(rec.caption), c.keptBytes) << c.what;
        // The length alone would not show that the bytes kept are the leading ones.
        EXPECT_EQ(std::string(rec.caption), c.in.substr(0, c.keptBytes)) << c.what;
    }
    // An item without a text gives an empty caption; the null pointer is not read.
    TCITEM none{};
    EXPECT_STREQ(widgets::MakeTabRecord(none).caption, "");
}

TEST_F(TabWndTest, ItemsRoundTripAndBadIndicesThrowWithoutChange) {
    TabProbe tab;
    Make(tab, {"上证", "深证"});
    char text[] = "创业板";
    // The values are, in order: mask, state, state mask, text, text size, image index and lParam.
    TCITEM in{TCIF_TEXT | TCIF_PARAM, 3, 5, text, 9, 2, 77};
    EXPECT_EQ(tab.InsertItem(1, &in), 1);
    // The result 1 is not the new index: the tab lands at 3, behind the three already there.
    EXPECT_EQ(tab.InsertItem(99, "科创"), 1);  // beyond the end: appended
    // No text buffer is supplied, so GetItem has to set pszText to a text itself.
    TCITEM out{};
    ASSERT_TRUE(tab.GetItem(1, &out));
    EXPECT_STREQ(out.pszText, "创业板");
    EXPECT_EQ(out.mask, TCIF_TEXT | TCIF_PARAM);
    EXPECT_EQ(out.lParam, 77);
    EXPECT_EQ(out.iImage, 2);
    EXPECT_EQ(out.cchTextMax, 9);
    ASSERT_TRUE(tab.GetItem(3, &out));
    EXPECT_STREQ(out.pszText, "科创");
    EXPECT_EQ(tab.GetItemCount(), 4);

    struct Bad {
        const char* what;
        std::function<void()> call;
    };
    RECT r;
    // With four tabs the valid indices are 0 to 3, so 4 and -1 are the nearest bad ones.
    // InsertItem is listed only with a negative index because one past the end appends.
    const Bad bad[] = {
        {"GetItem past the end", [&] { tab.GetItem(4, &out); }},
        {"GetItem below 0", [&] { tab.GetItem(-1, &out); }},
        {"SetItem past the end", [&] { tab.SetItem(4, &in); }},
        {"GetItemRect past the end", [&] { tab.GetItemRect(4, &r); }},
        {"DeleteItem past the end", [&] { tab.DeleteItem(4); }},
        {"DeleteItem below 0", [&] { tab.DeleteItem(-1); }},
        {"InsertItem below 0", [&] { tab.InsertItem(-1, "x"); }},
    };
    for (const Bad& b : bad) {
        bool threw = false;
        try {
            b.call();
        } catch (CInvalidArgException* e) {
            threw = true;
            // These exceptions are thrown as pointers, and whoever catches one frees it with
            // Delete().
            e->Delete();
        }
        EXPECT_TRUE(threw) << b.what;
        EXPECT_EQ(tab.GetItemCount(), 4) << b.what;
        // The rectangles lie in an array parallel to the tabs, so a rejected call must leave both
        // at the same length.
        EXPECT_EQ(tab.m_arrRects.GetSize(), 4) << b.what;
    }
    ASSERT_TRUE(tab.GetItem(0, &out));
    EXPECT_STREQ(out.pszText, "上证");

    EXPECT_TRUE(tab.DeleteItem(0));
    EXPECT_EQ(tab.GetItemCount(), 3);
    EXPECT_TRUE(tab.DeleteAllItems());
    EXPECT_EQ(tab.GetItemCount(), 0);
}

TEST_F(TabWndTest, AnExceptionInAParentsHandlerStaysInsideThatMessage) {
    TabProbe tab;
    Make(tab, {"上证", "深证"});
    int thrown = 0;
    host.onNotify = [&] {
        ++thrown;
        TCITEM out{};
        tab.GetItem(9, &out);  // throws inside the parent's WM_NOTIFY
    };
    Press(tab, WM_LBUTTONDOWN, Rect(tab, 1).CenterPoint());
    // The second click shows that the strip still selects and notifies after the first handler
    // threw. It moves the selection from 1 back to 0.
    Press(tab, WM_LBUTTONDOWN, Rect(tab, 0).CenterPoint());
    EXPECT_EQ(thrown, 2);
    EXPECT_EQ(tab.GetCurSel(), 0);
    // The handler refers to locals of this test, while host lives until the fixture is destroyed,
    // so it is removed before they go.
    host.onNotify = nullptr;
}

// ---- geometry ---------------------------------------------------------------------------------

TEST_F(TabWndTest, CaptionsGiveTheStoredRectanglesOfBothLooks) {
    const std::vector<const char*> captions = {"上证指数", "AB", "深证成指数据"};
    for (int direction : {0, 1}) {
        TabProbe tab;
        // Look and recorder are set before Make pumps the first paint, which has to use both.
        tab.SetDirection(direction);
        tab.recorder = std::make_shared<platform::DcRecorder>();
        Make(tab, captions);
        // Runs along the strip as the start of the current tab, advancing by the stored width in
        // both looks.
        int x = 0;
        for (int i = 0; i < 3; ++i) {
            const int W = TextWidth(tab, captions[i]);
            // With W = 48 the first tab is stored as (0, 0, 66, 23) in look 0 and as (6, 1, 72,
            // 23) in look 1. Both are 66 wide, and the next rectangle begins where this one ends,
            // without gap or overlap.
            const CRect want = direction == 0
                                   ? CRect(x, 0, x + W + kTabWndTestH / 2 + 6, kTabWndTestH - 1)
                                   : CRect(x + kTabWndTestH / 4, 1,
                                           x + W + kTabWndTestH + 6 - kTabWndTestH / 4, kTabWndTestH - 1);
            EXPECT_EQ(Rect(tab, i), want) << "direction " << direction << " tab " << i;
            x += W + kTabWndTestH / 2 + 6;
        }
        // The look's outlines: a rectangle per tab reaching under the next one, or one trapezoid.
        const auto rects = tab.recorder->CallsOf(platform::DrawKind::Rectangle);
        const auto polys = tab.recorder->CallsOf(platform::DrawKind::Polygon);
        const int W0 = TextWidth(tab, captions[0]);
        if (direction == 0) {
            ASSERT_GE(rects.size(), 3u);
            // The outline is W0 + 24 wide but the stored rectangle only W0 + 18, so the last 6
            // pixels lie in the rectangle of the next tab.
            EXPECT_EQ(CRect(rects[0].rect), CRect(0, 0, W0 + kTabWndTestH, kTabWndTestH - 1));
            EXPECT_TRUE(polys.empty());
        } else {
            EXPECT_TRUE(rects.empty());
            ASSERT_GE(polys.size(), 1u);
            const std::vector<POINT>& p = polys[0].points;
            ASSERT_EQ(p.size(), 4u);
            // The corners run bottom left, bottom right, top right, top left. For W0 = 48 they are
            // (0, 24), (78, 24), (66, 0) and (12, 0), and the stored sides at 6 and 72 cross the
            // slants halfway up.
            EXPECT_EQ(CPoint(p[0]), CPoint(0, kTabWndTestH));
            EXPECT_EQ(CPoint(p[1]), CPoint(W0 + kTabWndTestH + 6, kTabWndTestH));
            EXPECT_EQ(CPoint(p[2]), CPoint(W0 + kTabWndTestH / 2 + 6, 0));
            EXPECT_EQ(CPoint(p[3]), CPoint(kTabWndTestH / 2, 0));
        }
        const auto texts = tab.recorder->CallsOf(platform::DrawKind::Text);
        ASSERT_GE(texts.size(), 3u);
        // Masks out the one bit of interest; other text flags may be set as well.
        EXPECT_EQ(texts[0].flags & ETO_CLIPPED, ETO_CLIPPED);
    }
}

TEST_F(TabWndTest, PlaceholderHitsBeforeTheFirstPaint) {
    TabProbe tab;
    Make(tab, {"上证", "深证"});
    tab.InsertItem(0, "新");  // no paint yet: the new tab has the placeholder
    EXPECT_EQ(Rect(tab, 0), CRect(widgets::kPlaceholderTabRect));
    EXPECT_EQ(CRect(widgets::kPlaceholderTabRect), CRect(4, 1, 46, 17));
    // Lies just inside the placeholder, whose top left corner is (4, 1).
    Press(tab, WM_LBUTTONDOWN, {5, 2});
    // A fresh strip already has tab 0 selected, so it is this notification, not the index, that
    // proves the hit.
    ASSERT_EQ(host.seen.size(), 1u);
    EXPECT_EQ(tab.GetCurSel(), 0);
    hl::PumpPending(500);
    EXPECT_NE(Rect(tab, 0), CRect(widgets::kPlaceholderTabRect));
}

TEST_F(TabWndTest, MinimumWidthCentresANarrowCaption) {
    TabProbe tab;
    // -1 sets the default of 50, and the call returns the previous value. That is 0 for a fresh
    // strip, meaning no minimum, which is why the other tests can expect bare caption widths.
    EXPECT_EQ(tab.SetMinTabWidth(-1), 0);
    EXPECT_EQ(tab.m_nMinTabWidth, 50);
    EXPECT_EQ(tab.SetMinTabWidth(70), 50);
    EXPECT_EQ(tab.SetMinTabWidth(-1), 70);
    tab.recorder = std::make_shared<platform::DcRecorder>();
    Make(tab, {"A"});
    // The minimum stands in for the narrower caption width before the margins are added: 50 + 12 +
    // 6 = 68.
    EXPECT_EQ(Rect(tab, 0), CRect(0, 0, 50 + kTabWndTestH / 2 + 6, kTabWndTestH - 1));
    const auto texts = tab.recorder->CallsOf(platform::DrawKind::Text);
    ASSERT_EQ(texts.size(), 1u);
    // Text box from h/2 to W + h/2 + 6; centred, less the look's 2 pixels.
    const int boxLeft = kTabWndTestH / 2, boxRight = 50 + kTabWndTestH / 2 + 6;
    // The box runs from 12 to 68, so x is 12 + 28 - 2 = 38. No caption width enters the sum, as
    // the point is the centre the text is aligned on.
    EXPECT_EQ(texts[0].points[0].x, boxLeft + (boxRight - boxLeft) / 2 - 2);
}

TEST_F(TabWndTest, IconsOnlyWithTheImageFlagAndAList) {
    CImageList images;
    ASSERT_TRUE(images.Create(16, 16, ILC_COLOR32, 2, 1));
    {
        CClientDC screen(&host);
        CDC mem;
        mem.CreateCompatibleDC(&screen);
        CBitmap bmp;
        bmp.CreateCompatibleBitmap(&screen, 16, 16);
        CBitmap* old = mem.SelectObject(&bmp);
        mem.FillSolidRect(0, 0, 16, 16, RGB(0, 200, 0));
        // A bitmap can be selected into only one DC at a time, so it leaves mem before the image
        // list reads it. The list keeps its own copy, and bmp may go at the end of the block.
        mem.SelectObject(old);
        ASSERT_EQ(images.Add(&bmp, CLR_NONE), 0);
    }
    TabProbe tab;
    tab.recorder = std::make_shared<platform::DcRecorder>();
    ASSERT_TRUE(tab.Create(WS_CHILD | WS_VISIBLE, CRect(0, 0, 400, kTabWndTestH), &host, kTabId));
    tab.InsertItem(TCIF_TEXT | TCIF_IMAGE, 0, "图标", 0, 0);
    tab.InsertItem(1, "无标", 0);  // an image index with mask 0: no icon
    hl::PumpPending(500);
    EXPECT_TRUE(tab.recorder->CallsOf(platform::DrawKind::Icon).empty());  // no list yet

    EXPECT_EQ(tab.SetImageList(&images), &images);
    EXPECT_EQ(tab.GetImageList(), images.m_hImageList);
    // Drops the calls of the paint without a list, so that the count below belongs to the new
    // paint alone.
    tab.recorder->Clear();
    tab.Invalidate();
    hl::PumpPending(500);
    const auto icons = tab.recorder->CallsOf(platform::DrawKind::Icon);
    ASSERT_EQ(icons.size(), 1u);
    // The icon starts where a caption otherwise would, at x = 12, and is centred in the height:
    // (24 - 16) / 2 = 4.
    EXPECT_EQ(CRect(icons[0].rect).TopLeft(), CPoint(kTabWndTestH / 2, (kTabWndTestH - 16) / 2));
    // The icon widens its tab.
    EXPECT_EQ(Rect(tab, 0).Width(), TextWidth(tab, "图标") + 16 + kTabWndTestH / 2 + 6);
    // For a caption 24 wide this gives 24 + 18 = 42, against 58 for the same caption with an icon.
    EXPECT_EQ(Rect(tab, 1).Width(), TextWidth(tab, "无标") + kTabWndTestH / 2 + 6);
}

// ---- input ------------------------------------------------------------------------------------

TEST_F(TabWndTest, ClicksAsAMessageTable) {
    struct Case {
        const char* what;
        int tab;      // the tab clicked, -1: a point beyond every tab
        UINT button;  // WM_LBUTTONDOWN or WM_RBUTTONUP
        int selBefore;
        int selAfter;
        UINT notifyCode;   // 0: no WM_NOTIFY to the parent
        bool mainCommand;  // WM_COMMAND 33983 to the main window
    };
    // The cases run in order on one strip, so selBefore of a row must equal selAfter of the row
    // above. Index 2 carries the caption of the special tab and is still selected normally: the
    // caption alone does not make a tab special.
    const Case cases[] = {
        {"an ordinary tab", 1, WM_LBUTTONDOWN, 0, 1, TCN_SELCHANGE, false},
        {"the selected tab again", 1, WM_LBUTTONDOWN, 1, 1, TCN_SELCHANGE, false},
        {"the special tab at index 4", 4, WM_LBUTTONDOWN, 1, 1, 0, true},
        {"the same caption at index 2", 2, WM_LBUTTONDOWN, 1, 2, TCN_SELCHANGE, false},
        {"beyond every tab", -1, WM_LBUTTONDOWN, 2, 2, 0, false},
        {"the right button", 3, WM_RBUTTONUP, 2, 2, NM_RCLICK, false},
    };
    TabProbe tab;
    Make(tab, {"沪深", "港股", "期货现货", "美股", "期货现货", "外汇"});
    for (const Case& c : cases) {
        host.seen.clear();
        mainWnd.seen.clear();
        ASSERT_EQ(tab.GetCurSel(), c.selBefore) << c.what;
        // x = 399 is the last column of the 400 pixel strip, to the right of these six short tabs.
        const CPoint pt = c.tab >= 0 ? Rect(tab, c.tab).CenterPoint() : CPoint(399, 10);
        Press(tab, c.button, pt);
        EXPECT_EQ(tab.GetCurSel(), c.selAfter) << c.what;
        if (c.notifyCode) {
            ASSERT_EQ(host.seen.size(), 1u) << c.what;
            const Seen& s = host.seen[0];
            EXPECT_EQ(s.message, UINT{WM_NOTIFY}) << c.what;
            EXPECT_EQ(s.wParam, WPARAM{c.notifyCode}) << c.what;  // the code, not the id
            EXPECT_EQ(s.code, c.notifyCode) << c.what;
            EXPECT_EQ(s.idFrom, UINT_PTR{kTabId}) << c.what;
            EXPECT_EQ(s.from, tab.m_hWnd) << c.what;
        } else {
            EXPECT_TRUE(host.seen.empty()) << c.what;
        }
        if (c.mainCommand) {
            ASSERT_EQ(mainWnd.seen.size(), 1u) << c.what;
            EXPECT_EQ(mainWnd.seen[0].wParam, WPARAM{33983}) << c.what;
            EXPECT_EQ(mainWnd.seen[0].lParam, 0) << c.what;
        } else {
            EXPECT_TRUE(mainWnd.seen.empty()) << c.what;
        }
    }
    // The codes are negative but travel as unsigned values: -551 reaches wParam as 4294966745,
    // widened without its sign.
    EXPECT_EQ(static_cast<UINT>(TCN_SELCHANGE), static_cast<UINT>(-551));
    EXPECT_EQ(static_cast<UINT>(NM_RCLICK), static_cast<UINT>(-5));
}

TEST_F(TabWndTest, WithoutParentOrMainWindowNobodyHears) {
    TabProbe tab;
    Make(tab, {"一", "二", "三", "四", "期货现货"});
    tab.m_pParent = nullptr;  // as a strip made without a parent
    app.m_pMainWnd = nullptr;
    Press(tab, WM_LBUTTONDOWN, Rect(tab, 2).CenterPoint());
    EXPECT_EQ(tab.GetCurSel(), 2);  // selected, nobody told
    Press(tab, WM_RBUTTONUP, Rect(tab, 2).CenterPoint());
    // The special tab has no main window to command now, and the click must still not select it.
    Press(tab, WM_LBUTTONDOWN, Rect(tab, 4).CenterPoint());
    EXPECT_EQ(tab.GetCurSel(), 2);
    EXPECT_TRUE(host.seen.empty());
    EXPECT_TRUE(mainWnd.seen.empty());
}

TEST_F(TabWndTest, SelectionIsStoredUncheckedAndDrawnOnlyWhenValid) {
    TabProbe tab;
    Make(tab, {"沪深", "港股", "美股"});
    const COLORREF selected = tab.m_crSelTab;
    // Finds the selected tab by colour alone, without asking the strip for its index; -1 means
    // that none is drawn as selected.
    auto selectedShown = [&] {
        for (int i = 0; i < tab.GetItemCount(); ++i) {
            const CRect r = Rect(tab, i);
            // 3 pixels in and 2 down is inside the tab's fill but left of its text, whose box
            // starts at h/2 = 12.
            if (hl::ClientPixel(tab.m_hWnd, {r.left + 3, r.top + 2}) == selected) return i;
        }
        return -1;
    };
    EXPECT_EQ(selectedShown(), 0);
    EXPECT_EQ(tab.SetCurSel(2), 0);
    // Painted at once, before any message is pumped.
    EXPECT_EQ(selectedShown(), 2);
    EXPECT_TRUE(host.seen.empty());  // no notification
    // 7 is stored although only 0 to 2 exist. SetCurSel returns the previous selection, here 2.
    EXPECT_EQ(tab.SetCurSel(7), 2);
    EXPECT_EQ(tab.GetCurSel(), 7);
    EXPECT_EQ(selectedShown(), -1);
    tab.SetCurSel(2);
    tab.DeleteItem(2);  // the selected last tab goes: none is drawn selected
    hl::PumpPending(500);
    // Indices 0 and 1 remain while the stored selection stays 2, so callers must compare GetCurSel
    // with the item count before using it.
    EXPECT_EQ(tab.GetCurSel(), 2);
    EXPECT_EQ(selectedShown(), -1);
}

TEST_F(TabWndTest, HotTrackingAndTips) {
    // A derived owner attaches the tooltip control; the strip relays and fills it.
    class TipOwner : public TabProbe {
    public:
        // Called after Make, since the tooltip control is created with the strip's window as its
        // parent.
        void AttachTips() {
            m_pToolTip = new CToolTipCtrl;
            m_pToolTip->Create(this);
        }
    };
    for (bool hot : {false, true}) {
        TipOwner tab;
        Make(tab, {"沪深", "港股", "美股"}, WS_CHILD | WS_VISIBLE | (hot ? TCS_HOTTRACK : 0));
        tab.AttachTips();
        CStringArray tips;
        tips.Add("沪深市场");
        tips.Add("香港市场");
        tips.Add("美国市场");
        tab.SetTipInfo(&tips);
        // Real pointer moves: the strip asks for WM_MOUSELEAVE, which comes when the pointer goes.
        auto moveTo = [&](CPoint pt) {
            hl::MoveToClient(tab.m_hWnd, pt);
            hl::PumpPending(500);
        };
        moveTo(Rect(tab, 1).CenterPoint());
        // Without TCS_HOTTRACK a pointer move neither sets the hover nor registers a tool.
        EXPECT_EQ(tab.m_nHover, hot ? 1 : -1) << hot;
        EXPECT_EQ(tab.m_pToolTip->GetToolCount(), hot ? 1 : 0) << hot;
        if (!hot) continue;
        CString text;
        tab.m_pToolTip->GetText(text, &tab, 1);
        EXPECT_EQ(text, CString("香港市场"));
        // The tool covers the strip from its left to the last tab's right edge.
        TOOLINFO ti{};
        ASSERT_TRUE(tab.m_pToolTip->GetToolInfo(ti, &tab, 1));
        EXPECT_EQ(CRect(ti.rect), CRect(0, 0, Rect(tab, 2).right, kTabWndTestH));
        // Moving past the tabs keeps the hover.
        moveTo({399, 10});
        EXPECT_EQ(tab.m_nHover, 1);
        // Too few tips for the tabs: the hover follows, the tip stays.
        tips.RemoveAt(2);
        tab.SetTipInfo(&tips);
        moveTo(Rect(tab, 2).CenterPoint());
        // Two tips are left for three tabs. The hover index does not depend on the tips, but the
        // tool's text is left alone when the counts do not match.
        EXPECT_EQ(tab.m_nHover, 2);
        tab.m_pToolTip->GetText(text, &tab, 1);
        EXPECT_EQ(text, CString("香港市场"));
        // Leaving the strip ends the hover.
        hl::MoveToClient(host.m_hWnd, {200, 150});
        hl::PumpPending(500);
        EXPECT_EQ(tab.m_nHover, -1);
    }
}

// A text colour equal to the tab colour is replaced by its inverse: 0xFFFFFF - 0x232323 =
// 0xDCDCDC. Both orders of the two setters are run, because the clash has to be found whichever
// comes last. No window is needed for this.
TEST_F(TabWndTest, ContrastRule) {
    struct Case {
        const char* what;
        COLORREF tab, selected, highlight, text;
        bool tabFirst;  // SetTabColor after SetTabBtnTextColor
        COLORREF wantHighlight, wantText;
    };
    const Case cases[] = {
        {"text equal to the tab colour", 0x232323, 0x276EE0, 0xFFFFFF, 0x232323, false, 0xFFFFFF, 0xDCDCDC},
        {"a tab colour equal to the text", 0xA5A5A5, 0x111111, 0xFFFFFF, 0xA5A5A5, true, 0xFFFFFF, 0x5A5A5A},
        {"both texts equal", 0x000000, 0x000000, 0x000000, 0x000000, true, 0xFFFFFF, 0xFFFFFF},
        {"no clash", 0x101010, 0x101010, 0x202020, 0x303030, true, 0x202020, 0x303030},
    };
    for (const Case& c : cases) {
        TabProbe tab;
        if (c.tabFirst) {
            tab.SetTabBtnTextColor(c.highlight, c.text);
            tab.SetTabColor(c.tab, c.selected);
        } else {
            tab.SetTabColor(c.tab, c.selected);
            tab.SetTabBtnTextColor(c.highlight, c.text);
        }
        EXPECT_EQ(tab.m_crHighText, c.wantHighlight) << c.what;
        EXPECT_EQ(tab.m_crText, c.wantText) << c.what;
        EXPECT_EQ(tab.m_crSelTab, c.selected) << c.what;  // takes no part
    }
    TabProbe fresh;
    // SetTabColor was not called, so the clash is with the tab colour a strip starts with.
    fresh.SetTabBtnTextColor(0xFFFFFF, 0x232323);
    EXPECT_EQ(fresh.m_crText, COLORREF{0xDCDCDC});
}

// m_nScrolled counts the tabs moved out on the left, and m_nStartX is the negative sum of their
// widths. A step uses stored rectangles, which is why the test pumps a paint before relying on new
// positions.
TEST_F(TabWndTest, ScrollButtons) {
    TabProbe tab;
    Make(tab, {"沪深", "港股", "美股"});
    CButton left, right;
    ASSERT_TRUE(left.Create("<", WS_CHILD, CRect(0, 0, 10, 10), &tab, 1014));
    ASSERT_TRUE(right.Create(">", WS_CHILD, CRect(10, 0, 20, 10), &tab, 1015));
    // Sends the command straight to the strip, so its counters and the buttons' enabled state can
    // be checked at once.
    auto click = [&](UINT id) { tab.SendMessage(WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), 0); };
    const int w0 = Rect(tab, 0).Width();
    const int w1 = Rect(tab, 1).Width();

    click(1014);  // nothing scrolled out yet
    EXPECT_EQ(tab.m_nStartX, 0);
    EXPECT_FALSE(left.IsWindowEnabled());
    click(1015);
    EXPECT_EQ(tab.m_nScrolled, 1);
    EXPECT_EQ(tab.m_nStartX, -w0);
    EXPECT_TRUE(left.IsWindowEnabled());
    hl::PumpPending(500);  // the next widths are those of this paint
    EXPECT_EQ(Rect(tab, 0).left, -w0);
    click(1015);
    click(1015);
    // The limit is the number of tabs, so even the last one can be scrolled out.
    EXPECT_EQ(tab.m_nScrolled, 3);
    EXPECT_FALSE(right.IsWindowEnabled());
    click(1015);  // at the end: stays
    EXPECT_EQ(tab.m_nScrolled, 3);
    hl::PumpPending(500);
    click(1014);
    EXPECT_EQ(tab.m_nScrolled, 2);
    EXPECT_TRUE(right.IsWindowEnabled());
    click(1014);
    click(1014);
    EXPECT_EQ(tab.m_nScrolled, 0);
    EXPECT_FALSE(left.IsWindowEnabled());
    EXPECT_TRUE(right.IsWindowEnabled());
    hl::PumpPending(500);
    EXPECT_EQ(Rect(tab, 0).left, 0);
    // The tabs touch in this look, so the second begins at the width of the first.
    EXPECT_EQ(Rect(tab, 1).left, w0);

    // A real click on the button reaches the strip as its BN_CLICKED command.
    right.ShowWindow(SW_SHOW);
    // The button was created without WS_VISIBLE and had to be shown to take a pointer click. (5,
    // 5) is relative to the button, not to the strip.
    hl::ClickClient(right.m_hWnd, {5, 5});
    hl::PumpPending(500);
    EXPECT_EQ(tab.m_nScrolled, 1);
    EXPECT_EQ(tab.m_nStartX, -w0);
    EXPECT_EQ(Rect(tab, 1).left, 0);
    // Scrolling shifts the rectangles and leaves their widths as they were.
    EXPECT_EQ(Rect(tab, 1).Width(), w1);
}

TEST_F(TabWndTest, BackgroundOnlyWithoutTabsOrWithAnUnknownLook) {
    for (int direction : {0, 1, 2}) {
        TabProbe tab;
        tab.SetDirection(direction);
        Make(tab, {});
        EXPECT_EQ(hl::ClientPixel(tab.m_hWnd, {200, 10}), RGB(0, 0, 0)) << direction;
        // Look 1 paints column 0 in g_MyUiColor[0] even when there are no tabs; the other two
        // leave it black.
        EXPECT_EQ(hl::ClientPixel(tab.m_hWnd, {0, 10}), direction == 1 ? g_MyUiColor[0] : RGB(0, 0, 0))
            << direction;
    }
    TabProbe tab;
    tab.SetDirection(2);
    Make(tab, {"沪深"});
    // A paint in look 2 lays out no tabs, so the rectangle given at insertion survives the pumping
    // in Make.
    EXPECT_EQ(Rect(tab, 0), CRect(widgets::kPlaceholderTabRect));  // left as it was
    EXPECT_EQ(hl::ClientPixel(tab.m_hWnd, {10, 10}), RGB(0, 0, 0));
}

}  // namespace
