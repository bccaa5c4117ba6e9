// The calls the views make on this library, written as the views write them: if a signature the
// views rely on changes, this file stops compiling. The one test checks the defaults views read.

#include "src/widgets/AxeTip.h"
#include "src/widgets/MemDCEx.h"
#include "src/widgets/ScrollWnd.h"
#include "src/widgets/SplitBar.h"
#include "src/widgets/SplitterBar.h"

#include "platform/gdi/GdiClasses.h"

#include <gtest/gtest.h>

#include <type_traits>

namespace {

// Fields the views set and read, with the types they use.
static_assert(std::is_same_v<decltype(CSplitBar::m_nDirection), int>);
static_assert(std::is_same_v<decltype(CSplitBar::m_rcRange), CRect>);
static_assert(std::is_same_v<decltype(CSplitBar::m_nX), int> &&
              std::is_same_v<decltype(CSplitBar::m_nY), int>);
static_assert(std::is_same_v<decltype(CSplitBar::m_nIndex), int>);
static_assert(std::is_same_v<decltype(CSplitBar::m_pWnd), CWnd*>);
static_assert(std::is_same_v<decltype(CSplitBar::m_fRatio), float>);
static_assert(std::is_copy_constructible_v<CSplitBar> && std::is_copy_assignable_v<CSplitBar>);
static_assert(std::is_same_v<decltype(CAxeTip::m_pFont), CFont*>);
static_assert(std::is_same_v<decltype(CAxeTip::m_strTip), CString>);
static_assert(std::is_same_v<decltype(CAxeTipEx::m_pFont), CFont*>);
static_assert(std::is_same_v<decltype(CAxeTipEx::m_pOwner), CWnd*>);
static_assert(std::is_copy_constructible_v<CAxeTipEx> && std::is_copy_assignable_v<CAxeTipEx>);
static_assert(std::is_base_of_v<CDC, CMemDCEx>);

// Never called: it only has to compile.
[[maybe_unused]] void CallsOfTheViews(CWnd* parent, CDC* dc, CHisQuotesView* hisView, CChildView* childView,
                                      CFont* font) {
    // Main frame: the splitter bar under the view area.
    CSplitterBar splitter;
    BOOL ok = splitter.CreateWnd(WS_CHILD | WS_VISIBLE, CRect(0, 0, 100, 2), parent, 3, 1);
    splitter.SetPanes(parent, parent);

    // Period chart and history views: split bars held by value in arrays.
    CSplitBar bars[2];
    CSplitBar copy(bars[0]);
    bars[1] = copy;
    bars[0].m_nDirection = 1;
    bars[0].m_rcRange = CRect(0, 0, 10, 10);
    bars[0].m_nY = 5;
    bars[0].m_nX = 5;
    bars[0].m_nIndex = 1;
    bars[0].m_pWnd = parent;
    float ratio = bars[0].m_fRatio;
    int hit = bars[0].PtInSplitBar(CPoint(1, 1));
    bars[0].MouseDown(hisView, CPoint(1, 1));
    bars[0].MouseDown(CPoint(1, 1));
    bars[0].MouseMove(CPoint(1, 2));
    bars[0].MouseUp(childView);
    bars[0].Draw(dc);
    HCURSOR cursor = bars[0].GetCursor();

    // Charts and dialogs: the two axis tips.
    CAxeTip tip;
    ok = tip.Create(parent);
    tip.m_pFont = font;
    tip.m_strTip = "1.00";
    CAxeTipEx tipEx;
    tipEx.m_pOwner = parent;
    tipEx.m_pFont = font;
    CString text = "1.00";
    tipEx.Draw(text, 1, 2, 30, 16);
    tipEx.Hide();

    // Quote tables: the drawn scroll bars.
    CHScrollWnd hScroll;
    ok = hScroll.Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, 100, 16), parent, 2);
    hScroll.SetScrollRange(0, 10, TRUE);
    int pos = hScroll.SetScrollPos(3, TRUE);
    pos = hScroll.GetScrollPos();
    CVScrollWnd vScroll;
    pos = vScroll.SetScrollPos(4, FALSE);

    // A drawing step through the extended off-screen context.
    CMemDCEx mem(dc, CRect(0, 0, 10, 10));
    (void)ok, (void)ratio, (void)hit, (void)cursor, (void)pos;
}

TEST(ViewCallsTest, DefaultsTheViewsRelyOn) {
    const CSplitBar bar;
    EXPECT_EQ(bar.m_nDirection, 1);
    EXPECT_TRUE(bar.m_rcRange.IsRectEmpty());
    EXPECT_EQ(bar.m_nWidth, 1);
    EXPECT_EQ(bar.m_pWnd, nullptr);
    EXPECT_EQ(bar.m_fRatio, 0.5f);
    const CAxeTipEx tip;
    EXPECT_EQ(tip.m_pOwner, nullptr);
    EXPECT_EQ(tip.m_pFont, nullptr);
    EXPECT_TRUE(tip.m_strTip.IsEmpty());
}

}  // namespace
