// The K-line panel view under a pointer that leaves: the date and value tags, the tooltips and
// the main quote page's interval when the pointer goes off the view, when the view's page is
// hidden under a pointer that stays, and when Escape ends cursor mode.
#include "ViewFixture.h"

#include "src/widgets/ToolTipCtrlEx.h"

#include "platform/gdi/DcRecorder.h"
#include "platform/core/Thread.h"
#include "platform/user/Input.h"
#include "platform/user/Window.h"

#include <algorithm>
#include <cmath>

namespace viewtest {
namespace {

// The current panel view of the child view: the intervals it is told.
class IntervalPanel : public CPanelView {
public:
    void DoPaneViewMsg(ST_PANEVIEW_MSG* msg) override {
        if (msg->type == 4) intervals.push_back(*static_cast<ST_PANEVIEW_INTERVAL*>(msg->data));
    }
    std::vector<ST_PANEVIEW_INTERVAL> intervals;
};

class ViewPointerTest : public ViewTest {
protected:
    void SetUp() override {
        ViewTest::SetUp();
        testsupport::InstallSkinImages();
        periodchart::SetToolTipMaker(nullptr);  // the tooltips the terminal runs with
        hl::MouseMove(POINT{880, 580});         // on the host, off the view
        view->m_pCurView = &current;
    }
    void TearDown() override {
        view->m_pCurView = nullptr;
        ViewTest::TearDown();
    }
    // A view of 60 day bars with the page that hosts it.
    CHisQuotesView& Loaded() {
        CHisQuotesView& v = View();
        std::vector<periodtest::Bar> bars;
        const std::vector<LONG> dates = Weekdays(60);
        for (int i = 0; i < 60; ++i) {
            const float close = 10 + std::sin(i / 6.0f);
            bars.push_back(periodtest::Bar{static_cast<uint32_t>(dates[static_cast<size_t>(i)]), close - 0.3f,
                                           close + 0.5f, close - 0.5f, close, close * 1000, 1000, 0});
        }
        EXPECT_TRUE(periodtest::Load(*v.GetChart(), bars));
        v.GetChart()->m_pHostPage = &page;
        v.Invalidate(FALSE);
        hl::PumpPending();
        return v;
    }
    // The pointer on drawn bar i, halfway up its candle (screen and view coordinates agree).
    static POINT OnBar(CHisQuotes& q, short i) {
        const CHisDay& b = q.m_Drawn[static_cast<size_t>(i)];
        return POINT{q.Pos2X(i), q.Value2Y((b.m_fOpen + b.m_fClose) / 2)};
    }
    // The owner-drawn tooltips of the view that show now (a pop-up made on a child window is
    // owned by its top-level window).
    static int ShownTips(CHisQuotesView& v) {
        struct Walk {
            HWND owner;
            int shown;
        } walk{::GetAncestor(v.GetSafeHwnd(), GA_ROOT), 0};
        ::EnumThreadWindows(
            ::GetCurrentThreadId(),
            [](HWND hwnd, LPARAM p) -> BOOL {
                auto* w = reinterpret_cast<Walk*>(p);
                CWnd* wnd = CWnd::FromHandlePermanent(hwnd);
                if (wnd && wnd->IsKindOf(RUNTIME_CLASS(CToolTipCtrlEx)) &&
                    ::GetWindow(hwnd, GW_OWNER) == w->owner && ::IsWindowVisible(hwnd))
                    ++w->shown;
                return TRUE;
            },
            reinterpret_cast<LPARAM>(&walk));
        return walk.shown;
    }
    // The texts of the view's tooltips that show now; `window`, when given, gets the last tooltip
    // that shows one.
    static std::vector<std::string> ShownTipTexts(CHisQuotesView& v, HWND* window = nullptr) {
        struct Walk {
            CHisQuotesView* view;
            HWND owner;
            std::vector<std::string> texts;
            HWND last;
        } walk{&v, ::GetAncestor(v.GetSafeHwnd(), GA_ROOT), {}, nullptr};
        ::EnumThreadWindows(
            ::GetCurrentThreadId(),
            [](HWND hwnd, LPARAM p) -> BOOL {
                auto* w = reinterpret_cast<Walk*>(p);
                auto* tip = dynamic_cast<CToolTipCtrlEx*>(CWnd::FromHandlePermanent(hwnd));
                if (!tip || ::GetWindow(hwnd, GW_OWNER) != w->owner || !::IsWindowVisible(hwnd)) return TRUE;
                for (UINT tool = 1; tool <= 3; ++tool) {
                    CString text;
                    tip->GetText(text, w->view, tool);
                    if (text.IsEmpty()) continue;
                    w->texts.emplace_back(text.GetString());
                    w->last = hwnd;
                }
                return TRUE;
            },
            reinterpret_cast<LPARAM>(&walk));
        if (window) *window = walk.last;
        return walk.texts;
    }
    // The texts the chart paints, a full paint recorded.
    static std::vector<std::string> Painted(CHisQuotes& q) {
        Canvas canvas(900, 600, g_MyUiColor[0]);
        auto rec = std::make_shared<platform::DcRecorder>();
        canvas.dc.SetRecorder(rec);
        q.Draw(&canvas.dc, 1);
        canvas.dc.SetRecorder(nullptr);
        std::vector<std::string> out;
        for (const platform::DrawCall& c : rec->Calls())
            if (c.kind == platform::DrawKind::Text) out.push_back(c.text);
        return out;
    }
    static bool Has(const std::vector<std::string>& texts, const CString& text) {
        return std::find(texts.begin(), texts.end(), std::string(text.GetString())) != texts.end();
    }
    static std::string Png(const char* name) { return (testsupport::PictureFolder() / name).string(); }

    IntervalPanel current;
};

// The pointer rests on a bar (tags and bar tip), then leaves the view for the page around it:
// tags and tip go, and the page's interval returns to the newest bar.
TEST_F(ViewPointerTest, LeavingTheViewTakesTheTagsAndTipsAndReturnsTheIntervalToTheNewestBar) {
    CHisQuotesView& v = Loaded();
    CHisQuotes& q = *v.GetChart();
    const short bar = static_cast<short>(q.m_nDrawEnd - 20);
    const CString date = q.turn_date_to_str(q.m_nPeriod, q.m_Drawn[static_cast<size_t>(bar)].m_lDate);
    hl::MouseMove(OnBar(q, bar));
    ASSERT_TRUE(hl::PumpUntil([&] { return ShownTips(v) > 0; }, 5000));  // the bar tip
    EXPECT_EQ(q.m_nMouseBar, bar);
    EXPECT_TRUE(Has(Painted(q), date));
    ASSERT_FALSE(current.intervals.empty());
    EXPECT_EQ(current.intervals.back().start, q.m_Drawn[static_cast<size_t>(bar)].m_lDate);
    v.Invalidate(FALSE);
    hl::PumpPending();
    EXPECT_TRUE(hl::SaveWindowPng(m_host.GetSafeHwnd(), Png("periodchart_pointer_on_bar.png")));

    current.intervals.clear();
    hl::MouseMove(POINT{350, 560});  // below the view, on its page
    ASSERT_TRUE(hl::PumpUntil([&] { return q.m_nMouseBar == -1; }, 3000));
    hl::PumpPending();
    EXPECT_EQ(ShownTips(v), 0);
    EXPECT_FALSE(Has(Painted(q), date));
    ASSERT_EQ(current.intervals.size(), 1u);
    const LONG newest = q.m_Drawn[static_cast<size_t>(q.m_nCount - 1)].m_lDate;
    EXPECT_EQ(current.intervals[0].start, newest);
    EXPECT_EQ(current.intervals[0].end, newest);
    EXPECT_EQ(current.intervals[0].count, 1);
    EXPECT_TRUE(hl::SaveWindowPng(m_host.GetSafeHwnd(), Png("periodchart_pointer_left.png")));
}

// Another page comes up while the pointer stays where it was (a key switched pages): the tip
// does not float over the new page, and the interval is left to that page.
TEST_F(ViewPointerTest, AViewHiddenUnderThePointerTakesItsTipsAlong) {
    CHisQuotesView& v = Loaded();
    CHisQuotes& q = *v.GetChart();
    hl::MouseMove(OnBar(q, static_cast<short>(q.m_nDrawEnd - 10)));
    ASSERT_TRUE(hl::PumpUntil([&] { return ShownTips(v) > 0; }, 5000));
    current.intervals.clear();
    parent.ShowWindow(SW_HIDE);
    ASSERT_TRUE(hl::PumpUntil([&] { return ShownTips(v) == 0; }, 3000));
    EXPECT_EQ(q.m_nMouseBar, -1);
    EXPECT_TRUE(current.intervals.empty());
    parent.ShowWindow(SW_SHOW);
}

// Escape ends cursor mode, and the tags the keyboard cursor had placed go with the cross-hair.
TEST_F(ViewPointerTest, EscapeEndsCursorModeWithItsTags) {
    CHisQuotesView& v = Loaded();
    CHisQuotes& q = *v.GetChart();
    hl::MouseMove(OnBar(q, static_cast<short>(q.m_nDrawEnd - 5)));
    hl::PumpPending();
    EXPECT_EQ(v.KeyDown(VK_LEFT), 1);
    ASSERT_EQ(q.m_bCursor, 1);
    hl::PumpPending();
    ASSERT_GE(q.m_nMouseBar, 0);
    const CString date =
        q.turn_date_to_str(q.m_nPeriod, q.m_Drawn[static_cast<size_t>(q.m_nMouseBar)].m_lDate);
    EXPECT_TRUE(Has(Painted(q), date));
    EXPECT_EQ(v.KeyDown(VK_ESCAPE), 1);
    EXPECT_EQ(q.m_bCursor, 0);
    EXPECT_EQ(q.m_nMouseBar, -1);
    EXPECT_FALSE(Has(Painted(q), date));
    hl::PumpPending();
    EXPECT_TRUE(hl::SaveWindowPng(m_host.GetSafeHwnd(), Png("periodchart_cursor_mode_ended.png")));
}

// An ex-rights mark at the foot of the price pane: the pointer on it shows the record's text,
// off it the text goes.
TEST_F(ViewPointerTest, TheExRightsMarkUnderThePointerShowsItsRecord) {
    CHisQuotesView& v = Loaded();
    CHisQuotes& q = *v.GetChart();
    const short bar = static_cast<short>(q.m_nDrawEnd - 15);
    const LONG date = q.m_Drawn[static_cast<size_t>(bar)].m_lDate;
    q.m_Power.Add(periodtest::Power(q.m_lStockID, date, 0, 0, 0, 1.5f));
    v.Invalidate(FALSE);
    hl::PumpPending();
    const CString record = q.GetToolTipText_CQ(0);
    ASSERT_FALSE(record.IsEmpty());
    CHisChartModule* pane = q.Pane(0);
    ASSERT_TRUE(pane->m_bMainChart);
    const POINT mark{q.Time2X(date), pane->m_rect.bottom - 8};
    int index = -1;
    ASSERT_EQ(pane->PtInCQ(CPoint(mark), index), 1);
    hl::MouseMove(mark);
    ASSERT_TRUE(hl::PumpUntil(
        [&] {
            const std::vector<std::string> texts = ShownTipTexts(v);
            return std::find(texts.begin(), texts.end(), std::string(record.GetString())) != texts.end();
        },
        5000));
    v.Invalidate(FALSE);
    hl::PumpPending();
    EXPECT_TRUE(hl::SaveWindowPng(m_host.GetSafeHwnd(), Png("periodchart_ex_rights_mark.png")));
    HWND tip = nullptr;
    ShownTipTexts(v, &tip);
    ASSERT_NE(tip, nullptr);
    EXPECT_TRUE(hl::SaveWindowPng(tip, Png("periodchart_ex_rights_tip.png")));

    const auto shows = [&] {
        const std::vector<std::string> texts = ShownTipTexts(v);
        return std::find(texts.begin(), texts.end(), std::string(record.GetString())) != texts.end();
    };
    hl::MouseMove(OnBar(q, static_cast<short>(q.m_nDrawEnd - 3)));
    ASSERT_TRUE(hl::PumpUntil([&] { return !shows(); }, 3000));

    // Off the view straight from the mark, then back onto it: the mark's tip comes again.
    hl::MouseMove(mark);
    ASSERT_TRUE(hl::PumpUntil(shows, 5000));
    hl::MouseMove(POINT{350, 560});
    ASSERT_TRUE(hl::PumpUntil([&] { return !shows(); }, 3000));
    hl::MouseMove(mark);
    EXPECT_TRUE(hl::PumpUntil(shows, 5000));
}

}  // namespace
}  // namespace viewtest
