/*
 * Shows the star chart in a pane: a band with three selectors and a stock count, and below it the
 * scatter with its axes. Feed replies reach ProcData, which posts one rebuild; RebuildNow then
 * lets the chart recompute its points and invalidates what moved. Market and axis choices, from
 * the menus or a saved layout, go through ShowGroup and SetAxes, which rebuild directly. Layout
 * sets the rectangles that painting, hit testing and the tip share, so it has to run before any of
 * them gives useful results.
 */
#include "views/ratingboard/StarView.h"

#include "src/appstate/GlobalState.h"
#include "src/pricegrid/PageCalls.h"
#include "src/shellhost/ChildView.h"
#include "src/shellhost/PanelLinks.h"
#include "src/shellhost/XInfoTip.h"
#include "src/stockdb/Stock.h"
#include "src/stockdb/StockTable.h"

#include "outside/tablectl/Field.h"

#include "platform/afx/MessageTable.h"
#include "platform/afx/WindowDc.h"
#include "platform/controls/Menu.h"
#include "platform/core/Profile.h"
#include "platform/gdi/Dc.h"
#include "platform/user/Input.h"
#include "platform/user/Window.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>

namespace {

using ratingboard::kAxes;
using ratingboard::StarPoint;
using ratingboard::Tone;

constexpr const char* kGroupKey = "star_group";
constexpr const char* kXKey = "star_x";
constexpr const char* kYKey = "star_y";
constexpr int kGap = 8;

// The markets the selector offers: the shortcut codes of the ranking pages.
constexpr const char* kMarketCodes[] = {"81", "82", "83", "84", "85", "86", "87", "88", "89", "811", "812"};

// The palette is read at each call, so changed colours show with the next paint.
COLORREF Scheme(int slot) {
    return static_cast<COLORREF>(g_MyUiColor[slot]);
}

COLORREF ToneColour(Tone tone) {
    return Scheme(tone == Tone::Up ? 3 : tone == Tone::Down ? 4 : 5);
}

// A figure as the tip shows it: percentages signed with "%", the amount in 万/亿, the rest plain.
CString FigureText(const ratingboard::StarAxisSpec& axis, double value) {
    CString text;
    // The amount is tested first, as it has its own 万/亿 form. For signed figures the plus is
    // written out: 2.5 becomes "+2.50%".
    if (axis.field == 6) return tablectl::VolumeText(value);
    if (axis.signedValue)
        text.Format("%+.2f%%", value);
    else if (axis.field == 67 || axis.field == 71)
        text.Format("%.2f%%", value);
    else
        text.Format("%.2f", value);
    return text;
}

// The axis title without the trailing "%" the tip puts after the figure.
CString AxisName(const ratingboard::StarAxisSpec& axis) {
    CString name(axis.title);
    if (name.Right(1) == "%") name = name.Left(name.GetLength() - 1);
    return name;
}

}  // namespace

IMPLEMENT_DYNAMIC(CStarView, CPanelView)

CStarView::CStarView() : m_feed(ratingboard::FeedFields()) {
    // The mask is set here too, so that a rebuild before any SetGroup already filters by the
    // default market.
    m_Group.MakeGroup(kDefaultGroup);
    m_chart.SetMask(m_Group.m_dwType);
}

CStarView::~CStarView() {
    // The tip's window is taken down while its object still exists. It may already be gone by now,
    // hence the IsWindow test.
    if (m_pTip && ::IsWindow(m_pTip->m_hWnd)) m_pTip->DestroyWindow();
}

// ---- Data ----------------------------------------------------------------------------------------

void CStarView::RequestData() {
    // m_bLive keeps whether the request was made; ShowGroup reads it to decide if a new market
    // needs a new request.
    m_bLive = m_feed.Request(shellhost::ChildQuoteSession(), m_Group.m_dwType);
}

void CStarView::RemoveData(int) {
    m_feed.Cancel(shellhost::ChildQuoteSession());
    m_bLive = false;
}

void CStarView::ProcData(int) {
    // TakeReply has to come first, as it takes in the data; AnswerDone then tells whether more
    // pages of this answer are to come.
    if (!m_feed.TakeReply(shellhost::ChildQuoteSession()) || !m_feed.AnswerDone()) return;
    // The pages of one push are drawn once, after the last.
    if (m_bRebuildPosted || !::IsWindow(m_hWnd)) return;
    // The flag is set from the result of the post. If posting fails it stays false, so the next
    // reply tries again instead of waiting for a message that never comes.
    m_bRebuildPosted = PostMessage(kMsgRebuild) != FALSE;
}

LRESULT CStarView::OnRebuild(WPARAM, LPARAM) {
    // Cleared before the rebuild, so that a reply taken from here on can queue another one.
    m_bRebuildPosted = false;
    RebuildNow();
    return 0;
}

void CStarView::RebuildNow() {
    m_feed.TakeChanged();
    // Where every dot was drawn, to repaint only the places that change.
    std::map<LONG, std::pair<CRect, Tone>> before;
    // The old places must be worked out before Build, which replaces both the points and the
    // scales that Place uses. The tone is kept as well, since a dot can change colour without
    // moving.
    for (const StarPoint& p : m_chart.Points()) before[p.id] = {DotRect(m_chart.Place(p, m_rcPlot)), p.tone};
    const ratingboard::AxisScale xWas = m_chart.XScale();
    const ratingboard::AxisScale yWas = m_chart.YScale();
    const int leftWas = m_chart.LeftOut();
    const size_t countWas = m_chart.Points().size();
    m_chart.Build(m_feed);
    // Without a window the points are still brought up to date; there is just nothing to repaint.
    if (!::IsWindow(m_hWnd)) return;
    // A changed scale moves the grid, the labels and potentially all dots, so comparing them one
    // by one gains nothing and the whole chart is repainted.
    if (!(m_chart.XScale() == xWas) || !(m_chart.YScale() == yWas)) {
        InvalidateRect(m_rcChart, FALSE);
        InvalidateRect(m_rcCount, FALSE);
        return;
    }
    if (m_chart.LeftOut() != leftWas || m_chart.Points().size() != countWas) InvalidateRect(m_rcCount, FALSE);
    CRect dirty;
    auto add = [&dirty](const CRect& rc) {
        if (dirty.IsRectEmpty())
            dirty = rc;
        else
            dirty.UnionRect(&dirty, &rc);
    };
    // Dots with the same place and tone are skipped. The others add their new rectangle and, if
    // they were shown before, the old one, so that no trace stays behind. Matched stocks leave the
    // map, and what remains in it afterwards are the dots that vanished. The result is one
    // bounding rectangle: two changed dots in opposite corners repaint nearly the whole plot.
    for (const StarPoint& p : m_chart.Points()) {
        const CRect now = DotRect(m_chart.Place(p, m_rcPlot));
        const auto was = before.find(p.id);
        if (was != before.end() && was->second.first == now && was->second.second == p.tone) {
            before.erase(was);
            continue;
        }
        add(now);
        if (was != before.end()) {
            add(was->second.first);
            before.erase(was);
        }
    }
    for (const auto& [id, gone] : before) add(gone.first);  // dots no longer shown
    if (!dirty.IsRectEmpty()) InvalidateRect(dirty, FALSE);
}

void CStarView::SetGroup(short nGroup) {
    ShowGroup(nGroup);
}

// The index is tried on a local group first. One that yields an empty mask is ignored, and the
// market shown stays as it was.
void CStarView::ShowGroup(short index) {
    CGroup group;
    group.MakeGroup(index);
    if (group.m_dwType == 0) return;
    m_nGroupIndex = index;
    // It is the mask that counts, not the index: two groups with equal masks select the same
    // stocks, so then just the name and index change.
    const bool newMarket = group.m_dwType != m_Group.m_dwType;
    m_Group.MakeGroup(index);
    if (newMarket) {
        m_chart.SetMask(m_Group.m_dwType);
        if (m_bLive) RequestData();
        // Built at once from what the feed holds now, so the points do not wait for the reply;
        // that comes through ProcData and rebuilds them again.
        m_chart.Build(m_feed);
    }
    if (::IsWindow(m_hWnd)) Invalidate(FALSE);
}

bool CStarView::SetAxes(int x, int y) {
    if (!m_chart.SetAxes(x, y)) return false;
    // No new request is needed, because the feed already asks for the fields of all axes.
    m_chart.Build(m_feed);
    if (::IsWindow(m_hWnd)) {
        Layout();
        Invalidate(FALSE);
    }
    return true;
}

void CStarView::layout_save(const char* file, const char* section) {
    if (!file || !section) return;
    char value[16];
    std::snprintf(value, sizeof value, "%d", m_nGroupIndex);
    ::WritePrivateProfileString(section, kGroupKey, value, file);
    std::snprintf(value, sizeof value, "%d", m_chart.XAxis());
    ::WritePrivateProfileString(section, kXKey, value, file);
    std::snprintf(value, sizeof value, "%d", m_chart.YAxis());
    ::WritePrivateProfileString(section, kYKey, value, file);
}

void CStarView::layout_load(const char* file, const char* section) {
    if (!file || !section) return;
    const UINT group = ::GetPrivateProfileInt(section, kGroupKey, kDefaultGroup, file);
    // The read returns an unsigned number, so a negative entry arrives as a huge one. Capping at
    // 0x7FFF keeps the cast to short from wrapping round to some other index.
    ShowGroup(static_cast<short>(std::min<UINT>(group, 0x7FFF)));
    const UINT x = ::GetPrivateProfileInt(section, kXKey, ratingboard::kDefaultX, file);
    const UINT y = ::GetPrivateProfileInt(section, kYKey, ratingboard::kDefaultY, file);
    // Capped values stay outside the axis range and are refused by SetAxes: an entry of 300
    // becomes 255, and both axes keep their present setting, even if the other entry was good.
    SetAxes(static_cast<int>(std::min<UINT>(x, 0xFF)), static_cast<int>(std::min<UINT>(y, 0xFF)));
}

// ---- Input ---------------------------------------------------------------------------------------

LONG CStarView::StockAt(CPoint point) const {
    // 0 stands for no stock, both outside the plot and where no dot lies within kHitRadius.
    if (!m_rcPlot.PtInRect(point)) return 0;
    const std::optional<size_t> hit = m_chart.Nearest(point, m_rcPlot, kHitRadius);
    return hit ? m_chart.Points()[*hit].id : 0;
}

CString CStarView::TipText(const StarPoint& point) const {
    const CStock* stock = g_MyGetStock(point.id);
    // The name's length is bounded by its array, so a name that fills it without a closing zero is
    // not read past its end. An unknown stock gets an empty name.
    CString name =
        stock ? CString(stock->m_szName, static_cast<int>(strnlen(stock->m_szName, sizeof stock->m_szName)))
              : CString();
    const auto& ax = kAxes[static_cast<size_t>(m_chart.XAxis())];
    const auto& ay = kAxes[static_cast<size_t>(m_chart.YAxis())];
    CString text;
    // The code is the last six digits of the id with leading zeros kept: an id of 1000001 shows as
    // 000001.
    text.Format("%s %06ld  %s %s  %s %s", name.GetString(), static_cast<long>(point.id % 1000000),
                AxisName(ax).GetString(), FigureText(ax, point.x).GetString(), AxisName(ay).GetString(),
                FigureText(ay, point.y).GetString());
    return text;
}

void CStarView::OnMouseMove(UINT nFlags, CPoint point) {
    const std::optional<size_t> hit =
        m_rcPlot.PtInRect(point) ? m_chart.Nearest(point, m_rcPlot, kHitRadius) : std::nullopt;
    const LONG stock = hit ? m_chart.Points()[*hit].id : 0;
    // Stocks are compared by id and not by position in the points, since a rebuild can renumber
    // them between two moves. Moving about on the same dot repaints nothing.
    if (stock != m_lTipStock) {
        // The ring around the hovered dot moves with it.
        for (const StarPoint& p : m_chart.Points())
            if (p.id == m_lTipStock) InvalidateRect(DotRect(m_chart.Place(p, m_rcPlot)), FALSE);
        m_lTipStock = stock;
        if (hit) InvalidateRect(DotRect(m_chart.Place(m_chart.Points()[*hit], m_rcPlot)), FALSE);
    }
    if (m_pTip) {
        if (hit) {
            const StarPoint& p = m_chart.Points()[*hit];
            CRect hover = DotRect(m_chart.Place(p, m_rcPlot));
            // The tool's area is wider than the dot by the hit radius, to match the reach with
            // which Nearest finds it. Otherwise the tip could close while the dot still counts as
            // hovered.
            hover.InflateRect(kHitRadius, kHitRadius);
            ClientToScreen(&hover);
            m_pTip->RegisterToolText(this, TipText(p), hover);
            // The tip saw this move before the dot under it was registered (the move is relayed
            // first, then handled): it sees it again, so the tip opens without a further move.
            MSG again{};
            again.hwnd = m_hWnd;
            again.message = WM_MOUSEMOVE;
            again.lParam = MAKELPARAM(point.x, point.y);
            m_pTip->RelayEvent(&again);
        } else {
            m_pTip->UnregisterTool(this);
        }
    }
    CPanelView::OnMouseMove(nFlags, point);
}

BOOL CStarView::PreTranslateMessage(MSG* pMsg) {
    // The tip gets the message before it is dispatched, so it sees a mouse move ahead of
    // OnMouseMove; that is why OnMouseMove relays the move once more.
    if (m_pTip) m_pTip->RelayEvent(pMsg);
    return CPanelView::PreTranslateMessage(pMsg);
}

void CStarView::OnLButtonDown(UINT nFlags, CPoint point) {
    // Taking the focus on a click sends the keys that follow to this page.
    if (::GetFocus() != m_hWnd) SetFocus();
    // The selectors come first and return early, so opening a menu does not also report a stock
    // selection.
    for (int s = 0; s < kSelectorCount; ++s) {
        if (m_rcSelectors[s].PtInRect(point)) {
            ChooseFrom(s);
            CPanelView::OnLButtonDown(nFlags, point);
            return;
        }
    }
    // A click beside the dots reports 0 here, as StockAt found no stock.
    pricegrid::TellLayoutSelected(this, StockAt(point));
    CPanelView::OnLButtonDown(nFlags, point);
}

void CStarView::OnLButtonDblClk(UINT nFlags, CPoint point) {
    if (const LONG stock = StockAt(point)) {
        // The list is made afresh from the group index, so the stock page gets the market this
        // chart is showing. It is a local and lives until this block ends.
        CGroup list;
        list.MakeGroup(m_nGroupIndex);
        list.init();
        pricegrid::OpenStockPage(this, stock, &list);
    }
    CPanelView::OnLButtonDblClk(nFlags, point);
}

void CStarView::ChooseFrom(int selector) {
    CMenu menu;
    if (!menu.CreatePopupMenu()) return;
    if (selector == kMarket) {
        for (UINT i = 0; i < std::size(kMarketCodes); ++i) {
            CGroup group;
            // The index returned for a shortcut code is what ShowGroup stores, so comparing the
            // two finds the entry to tick.
            const short index = group.MakeGroupByInputStr(kMarketCodes[i]);
            menu.AppendMenu(MF_STRING | (index == m_nGroupIndex ? MF_CHECKED : 0), kMarketMenuBase + i,
                            group.m_strGroupName);
        }
    } else {
        const int current = selector == kXAxis ? m_chart.XAxis() : m_chart.YAxis();
        for (int a = 0; a < ratingboard::kAxisCount; ++a)
            menu.AppendMenu(MF_STRING | (a == current ? MF_CHECKED : 0), kAxisMenuBase + static_cast<UINT>(a),
                            kAxes[static_cast<size_t>(a)].title);
    }
    CPoint at(m_rcSelectors[selector].left, m_rcSelectors[selector].bottom);
    ClientToScreen(&at);
    // With TPM_RETURNCMD the call waits for the choice and returns the command id instead of
    // sending a command message. A dismissed menu returns 0, which lies in neither range below, so
    // nothing changes.
    const auto chosen = static_cast<UINT>(
        menu.TrackPopupMenu(TPM_RETURNCMD | TPM_NONOTIFY | TPM_LEFTBUTTON, at.x, at.y, this));
    if (chosen >= kMarketMenuBase && chosen < kMarketMenuBase + std::size(kMarketCodes)) {
        CGroup group;
        ShowGroup(group.MakeGroupByInputStr(kMarketCodes[chosen - kMarketMenuBase]));
    } else if (chosen >= kAxisMenuBase && chosen < kAxisMenuBase + ratingboard::kAxisCount) {
        // The offset from the base is the index into kAxes: base + 3 is the fourth entry, 换手率%.
        // The other axis is passed on unchanged.
        const int axis = static_cast<int>(chosen - kAxisMenuBase);
        if (selector == kXAxis)
            SetAxes(axis, m_chart.YAxis());
        else
            SetAxes(m_chart.XAxis(), axis);
    }
}

// ---- Geometry ------------------------------------------------------------------------------------

int CStarView::OnCreate(LPCREATESTRUCT lpCreateStruct) {
    if (CPanelView::OnCreate(lpCreateStruct) == -1) return -1;
    // A negative height asks for a character height of 12 pixels, without the font's internal
    // leading.
    m_font.CreateFont(-12, 0, 0, 0, FW_NORMAL, 0, 0, 0, GB2312_CHARSET, 0, 0, 0, 0, "宋体");
    m_fontBold.CreateFont(-12, 0, 0, 0, FW_BOLD, 0, 0, 0, GB2312_CHARSET, 0, 0, 0, 0, "宋体");
    m_pTip = std::make_unique<CXInfoTip>();
    m_pTip->Create(this);
    m_pTip->SetShowDelay(50);
    // The balloon opens to the right of the pointer, leaving the dot under it free for a click.
    m_pTip->SetPointerSide(TipPointer::Left);
    // It stands clear of the pointer, so a double-click on the dot reaches the chart.
    m_pTip->SetPointerClearance(kHitRadius);
    return 0;
}

void CStarView::OnSize(UINT nType, int cx, int cy) {
    CPanelView::OnSize(nType, cx, cy);
    Layout();
    Invalidate(FALSE);
}

CString CStarView::SelectorText(int selector) const {
    CString text;
    if (selector == kMarket)
        text.Format("市场: %s ▼", m_Group.m_strGroupName.GetString());
    else if (selector == kXAxis)
        text.Format("横轴: %s ▼", kAxes[static_cast<size_t>(m_chart.XAxis())].title);
    else
        text.Format("纵轴: %s ▼", kAxes[static_cast<size_t>(m_chart.YAxis())].title);
    return text;
}

// Works from the client size and m_font, so the font has to exist for the measured widths to fit
// the text. It moves rectangles only; the callers invalidate.
void CStarView::Layout() {
    CRect client;
    GetClientRect(&client);
    CClientDC dc(this);
    CFont* old = dc.SelectObject(&m_font);
    // With a text height of 12 the band is 22 pixels high and the selectors, inset by 3 above and
    // below, are 16.
    m_nTextHeight = std::max<int>(dc.GetTextExtent("0", 1).cy, 12);
    m_rcBand = CRect(client.left, client.top, client.right, client.top + m_nTextHeight + 10);
    int x = client.left + kGap;
    // Each selector as wide as its longest choice, so the band does not move when one changes.
    const char* widest[kSelectorCount] = {"市场: 中小企业 ▼", "横轴: 换手率% ▼", "纵轴: 换手率% ▼"};
    for (int s = 0; s < kSelectorCount; ++s) {
        const int w = dc.GetTextExtent(widest[s], static_cast<int>(std::strlen(widest[s]))).cx + 12;
        m_rcSelectors[s] = CRect(x, m_rcBand.top + 3, x + w, m_rcBand.bottom - 3);
        x += w + kGap;
    }
    m_rcCount = CRect(x, m_rcBand.top, client.right - kGap, m_rcBand.bottom);
    // The chart: tick labels left of the plot and under it, the axis titles above and below.
    const CSize label = dc.GetTextExtent("-1234.5亿", 9);
    dc.SelectObject(old);
    m_rcChart = CRect(client.left, m_rcBand.bottom, client.right, client.bottom);
    // For a text height of 12 the plot starts 20 pixels below the band, leaving room for the
    // vertical title, and ends 32 above the bottom, for the tick labels and the horizontal title.
    m_rcPlot = CRect(m_rcChart.left + label.cx + kGap, m_rcChart.top + m_nTextHeight + kGap,
                     m_rcChart.right - 2 * kGap, m_rcChart.bottom - 2 * m_nTextHeight - kGap);
    // In a very small window the margins can exceed the space. The plot then becomes empty instead
    // of turning inside out, and PtInRect finds no point in it.
    if (m_rcPlot.right < m_rcPlot.left) m_rcPlot.right = m_rcPlot.left;
    if (m_rcPlot.bottom < m_rcPlot.top) m_rcPlot.bottom = m_rcPlot.top;
    // This is the reach on either side of the centre pixel, so 2 draws a 5 by 5 dot and 3 a 7 by 7
    // one.
    m_nDot = m_rcPlot.Height() > 900 ? 3 : 2;
}

// This rectangle is used for invalidating as well as for the ring, so it must cover all that is
// drawn for a dot. At m_nDot 2 it is 7 by 7 around the 5 by 5 dot.
CRect CStarView::DotRect(CPoint p) const {
    // One pixel more for the hover ring.
    return CRect(p.x - m_nDot - 1, p.y - m_nDot - 1, p.x + m_nDot + 2, p.y + m_nDot + 2);
}

// ---- Painting ------------------------------------------------------------------------------------

BOOL CStarView::OnEraseBkgnd(CDC*) {
    // Reports the background as erased, because Draw fills the area itself; a separate erase would
    // flicker.
    return TRUE;
}

void CStarView::OnPaint() {
    AfxPaintClient(this, [this](CDC& dc, const CRect& area) { Draw(dc, area); });
}

void CStarView::Draw(CDC& dc, const CRect& area) {
    dc.FillSolidRect(&area, Scheme(0));
    CFont* oldFont = dc.SelectObject(&m_font);
    const int oldMode = dc.SetBkMode(TRANSPARENT);
    CRect part;
    if (part.IntersectRect(&m_rcBand, &area)) DrawBand(dc);
    // If any part of the chart is touched, the axes are drawn whole and the dots after them, so
    // that the grid lines never run over a dot.
    if (part.IntersectRect(&m_rcChart, &area)) {
        DrawAxes(dc);
        DrawDots(dc, area);
    }
    // The mode and font found on entry go back in, as m_font must not stay selected in a DC that
    // belongs to the caller.
    dc.SetBkMode(oldMode);
    dc.SelectObject(oldFont);
}

void CStarView::DrawBand(CDC& dc) {
    dc.FillSolidRect(m_rcBand.left, m_rcBand.bottom - 1, m_rcBand.Width(), 1, Scheme(6));
    for (int s = 0; s < kSelectorCount; ++s) {
        const CRect& rc = m_rcSelectors[s];
        dc.FillSolidRect(&rc, Scheme(16));
        dc.Draw3dRect(&rc, Scheme(6), Scheme(6));
        dc.SetTextColor(Scheme(8));
        CRect text = rc;
        text.DeflateRect(6, 0);
        dc.DrawText(SelectorText(s), &text, DT_LEFT | DT_VCENTER | DT_SINGLELINE);
    }
    CString count;
    count.Format("显示 %d 只", static_cast<int>(m_chart.Points().size()));
    // The missing count appears only when there is something to report, so a complete market shows
    // one plain number.
    if (m_chart.LeftOut() > 0) {
        CString more;
        more.Format("  数据缺失 %d 只", m_chart.LeftOut());
        count += more;
    }
    dc.SetTextColor(Scheme(7));
    CRect text = m_rcCount;
    dc.DrawText(count, &text, DT_RIGHT | DT_VCENTER | DT_SINGLELINE);
}

void CStarView::DrawAxes(CDC& dc) {
    const auto& ax = kAxes[static_cast<size_t>(m_chart.XAxis())];
    const auto& ay = kAxes[static_cast<size_t>(m_chart.YAxis())];
    const ratingboard::AxisScale& xs = m_chart.XScale();
    const ratingboard::AxisScale& ys = m_chart.YScale();
    dc.SetTextColor(Scheme(7));
    // Grid lines and tick labels; the zero lines of signed figures stand out.
    for (double t : xs.ticks) {
        // The same ends as in StarChart::Place, including right - 1, so a dot whose value equals a
        // tick sits exactly on its line.
        const int x = xs.ToPixel(t, m_rcPlot.left, m_rcPlot.right - 1);
        // Ticks are computed as lo plus a multiple of the step, so the zero tick may be off by a
        // rounding error; a millionth of a step is allowed for.
        const bool zero = std::fabs(t) < xs.step * 1e-6;
        dc.FillSolidRect(x, m_rcPlot.top, 1, m_rcPlot.Height(), zero ? Scheme(6) : Scheme(19));
        CRect label(x - 50, m_rcPlot.bottom + 3, x + 50, m_rcPlot.bottom + 3 + m_nTextHeight + 2);
        dc.DrawText(ratingboard::TickText(t, xs.step, ax.field), &label, DT_CENTER | DT_TOP | DT_SINGLELINE);
    }
    for (double t : ys.ticks) {
        const int y = ys.ToPixel(t, m_rcPlot.bottom - 1, m_rcPlot.top);
        const bool zero = std::fabs(t) < ys.step * 1e-6;
        dc.FillSolidRect(m_rcPlot.left, y, m_rcPlot.Width(), 1, zero ? Scheme(6) : Scheme(19));
        // The label box reaches one text height above and below the line, which centres the text
        // on it, and ends 4 pixels short of the plot.
        CRect label(m_rcChart.left, y - m_nTextHeight, m_rcPlot.left - 4, y + m_nTextHeight);
        dc.DrawText(ratingboard::TickText(t, ys.step, ay.field), &label,
                    DT_RIGHT | DT_VCENTER | DT_SINGLELINE);
    }
    dc.Draw3dRect(&m_rcPlot, Scheme(6), Scheme(6));
    // The axis titles: up at the top left, across at the bottom right.
    dc.SelectObject(&m_fontBold);
    dc.SetTextColor(Scheme(8));
    CRect yTitle(m_rcPlot.left, m_rcChart.top + 2, m_rcPlot.right, m_rcPlot.top - 2);
    dc.DrawText(ay.title, &yTitle, DT_LEFT | DT_VCENTER | DT_SINGLELINE);
    CRect xTitle(m_rcPlot.left, m_rcPlot.bottom + m_nTextHeight + 4, m_rcPlot.right, m_rcChart.bottom);
    dc.DrawText(ax.title, &xTitle, DT_RIGHT | DT_VCENTER | DT_SINGLELINE);
    // Back to the normal font, since the titles were drawn in bold and the caller expects m_font
    // to be selected.
    dc.SelectObject(&m_font);
}

void CStarView::DrawDots(CDC& dc, const CRect& area) {
    CRect part;
    const StarPoint* hovered = nullptr;
    for (const StarPoint& p : m_chart.Points()) {
        const CPoint at = m_chart.Place(p, m_rcPlot);
        const CRect dot(at.x - m_nDot, at.y - m_nDot, at.x + m_nDot + 1, at.y + m_nDot + 1);
        // Dots outside the painted area are skipped, which keeps a small repaint cheap in a market
        // of many stocks.
        if (!part.IntersectRect(&dot, &area)) continue;
        // An outlier is drawn hollow at the edge of the span.
        if (p.outlier)
            dc.Draw3dRect(&dot, ToneColour(p.tone), ToneColour(p.tone));
        else
            dc.FillSolidRect(&dot, ToneColour(p.tone));
        if (p.id == m_lTipStock) hovered = &p;
    }
    // The ring waits until the loop is done, so that dots drawn later cannot cover it. The pointer
    // stays good because nothing rebuilds the points during a paint.
    if (hovered) {
        const CRect ring = DotRect(m_chart.Place(*hovered, m_rcPlot));
        dc.Draw3dRect(&ring, Scheme(9), Scheme(9));
    }
}

// ---- Messages ------------------------------------------------------------------------------------

const platform::ui::MessageTable* CStarView::GetMessageTable() const {
    using Map = platform::ui::MessageMap<CStarView>;
    static constexpr platform::ui::MessageEntry kEntries[] = {
        Map::Message<&CStarView::OnRebuild>(kMsgRebuild),
    };
    // Chained to the base class's table, so messages without an entry here are still looked up
    // there. Being static, it is built once for all windows of this class.
    static const platform::ui::MessageTable kTable(kEntries, CPanelView::GetMessageTable());
    return &kTable;
}
