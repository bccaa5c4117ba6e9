// The drawing half of the intraday chart: the layout of field row, title line, panes and axes,
// a full paint with title, time-axis labels and corner icons, the data-type switch, the
// immediate repaint and the cursor dispatch to the panes.
#include "src/intradaychart/OLQuotes.h"
#include "src/intradaychart/OffscreenDraw.h"
#include "src/intradaychart/PaneDraw.h"

#include "src/appstate/GlobalState.h"
#include "src/appstate/NumberFormat.h"
#include "src/appstate/SysConfig.h"
#include "src/panelbase/PanelView.h"
#include "src/stockdb/Stock.h"
#include "src/stockdb/StockTable.h"

#include "outside/sweepview/Radar.h"
#include "outside/tablectl/Field.h"

#include "platform/gdi/PenScope.h"
#include "platform/afx/Wnd.h"
#include "platform/controls/ImageList.h"
#include "platform/gdi/Dc.h"
#include "platform/gdi/OnWindow.h"
#include "platform/core/Process.h"
#include "platform/user/Resources.h"
#include "platform/user/Window.h"

#include <algorithm>
#include <chrono>
#include <climits>
#include <cstdio>
#include <string>

using intraday::Colour;

namespace {

// The room a name cell of four Chinese characters takes in the chart font: the text, the cell's
// margins (two pixels a side) and a gap before the figure after it. The figures' cells are eight
// character units wide; a font whose Chinese characters are wider than two of those units would
// have the price cell cover the name's last character.
int NameCellRoom(const intraday::PaneMetrics& pm) {
    // Measuring needs no window, so a memory context will do. Returning 0 on failure leaves the
    // caller's std::max with the ordinary cell width.
    CDC dc;
    if (!dc.CreateCompatibleDC(nullptr)) return 0;
    CFont* old = pm.chart ? dc.SelectObject(pm.chart) : nullptr;
    // The 6 pixels are twice the two-pixel margin plus a gap of 2.
    const int room = dc.GetTextExtent("国国国国", 8).cx + 6;
    if (old) dc.SelectObject(old);
    return room;
}

}  // namespace

// ---- layout --------------------------------------------------------------------------------------

void COLQuotes::Size(CRect rc) {
    // The layout works inwards from the outer rectangle: border, field row or title line, axis
    // margins, time strip. What is left becomes m_rcDraw and is shared out among the panes, so a
    // new element has to take its room before that assignment.
    CModule::Size(rc);
    const intraday::PaneMetrics& pm = intraday::Metrics();
    CRect area = rc;
    if (m_bBorder) area.DeflateRect(1, 1);
    if (!m_Fields.empty()) {
        int x = area.left;
        for (size_t i = 0; i < m_Fields.size(); ++i) {
            CField& cell = *m_Fields[i];
            // The first of several cells with field -1 may grow to the measured name width, and it
            // alone is not cut off at the right edge. A single cell with that field counts as an
            // ordinary one.
            const bool plainFirst = i == 0 && m_Fields.size() > 1 && cell.m_nFieldID == -1;
            // With a character width of 6 a cell is 48 pixels wide, or 73 for field 5.
            int width = 8 * pm.charWidth + (cell.m_nFieldID == 5 ? 25 : 0);
            if (plainFirst) width = std::max(width, NameCellRoom(pm));
            CRect cellRect(x, area.top, x + width, area.top + pm.lineHeight);
            if (!plainFirst) cellRect.right = std::min<int>(cellRect.right, rc.right);
            cell.Size(cellRect);
            x += width;
        }
        area.top += pm.lineHeight;
    } else if (m_bSettingsOwner || m_layout_view_type == 1) {
        // The title line gets room here only when there is no field row. Its height, lineHeight +
        // 3, is also that of the rectangle in DrawTitle; change both together.
        area.top += pm.lineHeight + 3;
    }
    // The left value axis takes its seven characters in every layout, the right one only when
    // switched on. At a character width of 6 that is 42 pixels a side.
    area.left += 7 * pm.charWidth;
    if (m_bRightAxis) area.right -= 7 * pm.charWidth;
    // Draw tests the same condition before calling DrawTimeAxis, which writes between
    // m_rcDraw.bottom and the lower edge of the chart. If the two conditions differed, labels
    // would have no strip or a strip would stay blank.
    if (m_bTimeAxis || m_lDate != 0) area.bottom -= pm.digitHeight + 1;
    m_rcDraw = area;

    const int h = area.Height();
    COLQuotesPane* sub = SubChart();
    auto band = [&](int from, int to) {
        return CRect(area.left, area.top + from, area.right, area.top + to);
    };
    // Each band starts at the very expression where the one above ends, so rounding leaves neither
    // gap nor overlap. A height of 100 gives 0-66 and 66-100 without a sub pane, and 0-50, 50-75
    // and 75-100 with one.
    if (!sub) {
        m_PChart.Size(band(0, 2 * h / 3));
        m_VChart.Size(band(2 * h / 3, h));
    } else {
        m_PChart.Size(band(0, h / 2));
        m_VChart.Size(band(h / 2, 3 * h / 4));
        sub->Size(band(3 * h / 4, h));
    }
}

// The type is written through a pointer, so whatever else reads that short sees the change too.
// The layout follows the write because Size asks SubChart() again, and the tab row, if there is
// one, is brought into line last.
void COLQuotes::set_DataType(short type) {
    *m_pDataType = type;
    KeepSettings();
    Size(m_rect);
    if (!m_pTabRow) return;
    const int tab = m_pTabRow->Turn_TabSel_from_DataType(type);
    // The selection is set only when it differs, so a change that came from the tab row itself
    // does not select the same tab again.
    if (m_pTabRow->GetCurSel() != tab) m_pTabRow->SetCurSel(tab);
}

// Recomputes today's values from minute 0 and those of each loaded past day, and shows them at
// once from the data in hand. Fresh data is requested after that, so the new type appears without
// waiting for the reply.
void COLQuotes::OnTabChanged(short, short type) {
    // The old type has to be read before set_DataType overwrites it, as the test for a request
    // below depends on it.
    const short old = *m_pDataType;
    set_DataType(type);
    Size(m_rect);
    AnaCalc(0, m_nReceived);
    for (auto& day : m_HisDays)
        if (day) AnaCalcHis(day.get());
    Redraw();
    // Types 0 and 2 draw on the same data, so a switch between them sends no request. Any other
    // call does, even one that names the current type again.
    const bool sameData = (old == 0 && type == 2) || (old == 2 && type == 0);
    if (!sameData) RequestData();
}

CRect COLQuotes::GetChartRect() {
    return m_PChart.m_rect;
}

float COLQuotes::Y2Value(int y) {
    return m_PChart.Y2Value(y);
}

// ---- paint ---------------------------------------------------------------------------------------

CWnd* COLQuotes::PaintWindow() {
    // The tick window comes first, but only while it is visible and shows this very chart;
    // otherwise the cursor is drawn on the owner. The result is null when neither has a window,
    // and callers must test for that.
    if (s_pTickWindow && s_pTickWindow->IsVisible() && s_pTickWindow->GetChart() == this &&
        s_pTickWindow->GetWindow())
        return s_pTickWindow->GetWindow();
    return (m_pOwner && ::IsWindow(m_pOwner->m_hWnd)) ? m_pOwner : nullptr;
}

// Paints at once through the off-screen bitmap. A chart that cannot paint yet leaves m_bNeedRedraw
// set instead, while a hidden one returns before that and leaves no mark.
void COLQuotes::Redraw() {
    if (m_bHide) return;
    CWnd* window = (m_pOwner && ::IsWindow(m_pOwner->m_hWnd)) ? m_pOwner : nullptr;
    if (!m_bCanPaint || !window) {
        m_bNeedRedraw = 1;
        return;
    }
    intraday::DrawOffscreen(*this, window, &m_offscreen);
}

// Paints from back to front: background, field cells, title, panes, time axis, borders, drawing
// tools, icons. Later steps lie over earlier ones, so the order matters.
void COLQuotes::Draw(CDC* pDC, int erase) {
    if (m_bHide || !pDC) return;
    // Nothing the panes do while drawing changes the time axis: its columns are worked out once.
    m_drawColumns = ColumnsNow();
    // The destructor drops the stored columns on every way out, including the early return for a
    // missing stock. Left in place, they would outlive this paint and go stale once the layout or
    // the data changed.
    struct Done {
        std::optional<Columns>& columns;
        ~Done() { columns.reset(); }
    } done{m_drawColumns};
    // The background is filled whatever erase says, so nothing of the previous picture shows
    // through.
    pDC->FillSolidRect(&m_rect, Colour(0));
    CStock* stock = g_MyGetStock(m_lStockID);
    if (m_lStockID == -1 || !stock) {
        if (m_bBorder) intraday::FrameBox(pDC, m_rect);
        return;
    }
    if (!m_Fields.empty()) {
        // The cells are as wide as the chart font's characters (eight each: a name of four
        // Chinese characters), so they draw in that font whatever the context holds.
        CFont* old = pDC->SelectObject(intraday::Metrics().chart);
        for (auto& cell : m_Fields) {
            cell->m_nTag = m_nTileIndex;
            cell->m_lStockID = m_lStockID;
            // Field 52 has its place in the row but is not drawn there; DrawTitle writes its value
            // into the title line.
            if (cell->m_nFieldID != 52) cell->Draw(pDC, erase, 0);
        }
        if (old) pDC->SelectObject(old);
    }
    if (m_bSettingsOwner || m_layout_view_type == 1) DrawTitle(pDC);
    m_PChart.Draw(pDC, erase);
    m_VChart.Draw(pDC, erase);
    if (COLQuotesPane* sub = SubChart()) sub->Draw(pDC, erase);
    if (m_bTimeAxis || m_lDate != 0) DrawTimeAxis(pDC, erase);
    if (m_nReceived > 0 && *m_lDrawnStockID != m_lStockID) {
        // When a stock's chart first shows its data on the window (monotonic clock,
        // milliseconds): how long a chart takes from the request to the picture is read from
        // here. Drawn off-screen, the picture is there once the copy to the window is made.
        std::weak_ptr<LONG> shown = m_lDrawnStockID;
        // The callback may run after the chart is gone, so it takes copies of these values and not
        // the object itself. The weak pointer then fails to lock and the callback does nothing.
        const LONG id = m_lStockID;
        const long code = static_cast<long>(stock->m_lCode);
        const int minutes = m_nReceived;
        platform::WhenOnWindow(pDC, [shown, id, code, minutes] {
            const std::shared_ptr<LONG> last = shown.lock();
            // Several paints can queue a callback before the first one runs. The second test lets
            // just the first of them write the trace line.
            if (!last || *last == id) return;
            *last = id;
            const double ms =
                std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now().time_since_epoch())
                    .count();
            char line[128];
            std::snprintf(line, sizeof line, "intraday chart: %06ld drawn with %d minutes at %.3f ms", code,
                          minutes, ms);
            OutputDebugString(line);
        });
    }

    if (m_pView) {
        platform::PenScope pen(pDC, PS_SOLID, 1, Colour(6));
        // A rectangle's right and bottom edges lie outside it, so those two borders are drawn one
        // pixel further in.
        const CRect& r = m_rect;
        if (m_pView->m_bBorderLeft) intraday::Line(pDC, r.left, r.top, r.left, r.bottom);
        if (m_pView->m_bBorderTop) intraday::Line(pDC, r.left, r.top, r.right, r.top);
        if (m_pView->m_bBorderRight) intraday::Line(pDC, r.right - 1, r.top, r.right - 1, r.bottom);
        if (m_pView->m_bBorderBottom) intraday::Line(pDC, r.right, r.bottom - 1, r.left - 1, r.bottom - 1);
    }
    if (m_layout_view_type == 0) CToolChart::DrawTool(pDC);
    // An empty rectangle stands for a chart without corner icons, which then leaves out the third
    // icon at the bottom as well.
    if (!TopCornerIcons().IsRectEmpty()) {
        DrawCornerIcon(pDC, ArrowLeftDownImage(), get_arrow_left_down().TopLeft());
        DrawCornerIcon(pDC, ArrowLeftDownDoubleImage(), get_arrow_left_down_double().TopLeft());
        if (!m_bTypeBitsFlag)
            DrawCornerIcon(pDC, ArrowDownUpImage(), CPoint(m_rect.right - 17, m_rect.bottom - 17));
    }
}

// This 16-pixel square serves both for placing the icon and for the click test in LButtonUp. With
// the right edge at 500 and the top at 0 it spans 484-500 by 2-18.
CRect COLQuotes::get_arrow_left_down() {
    return CRect(m_rect.right - 16, m_rect.top + 2, m_rect.right, m_rect.top + 18);
}

// Returns the box around both upper icons, or an empty one when the chart is not the settings
// owner, has no stock or its stock has type bit 0x800.
CRect COLQuotes::TopCornerIcons() {
    const CStock* stock = g_MyGetStock(m_lStockID);
    if (!m_bSettingsOwner || !stock || (stock->m_dwType & 0x800)) return CRect(0, 0, 0, 0);
    CRect both;
    both.UnionRect(get_arrow_left_down_double(), get_arrow_left_down());
    return both;
}

CRect COLQuotes::get_arrow_left_down_double() {
    CRect rc = get_arrow_left_down();
    // Twenty pixels are the icon's 16 and a gap of 4, so the two click areas do not overlap.
    rc.OffsetRect(-20, 0);
    return rc;
}

CRect COLQuotes::get_arrow_down_up() {
    return CRect(m_rect.right - 17, m_rect.bottom - 12, m_rect.right - 2, m_rect.bottom + 3);
}

namespace {

// The library's bitmaps, drawn by the build into the program folder.
const char* ResourceLibraryName() {
    // The initialiser of a static runs once, so the bitmap files are registered on the first call
    // and later calls just return the name. ImageStrip gets the name from here, which puts the
    // registration ahead of the first load.
    static const char* name = [] {
        HINSTANCE library = platform::ui::ResourceLibrary("intradaychart.dll");
        const std::string folder = platform::ProgramFolder() + "\\definesys\\intradaychart\\";
        platform::ui::SetImageResourceFile(library, RT_BITMAP, MAKEINTRESOURCE(intraday::kCornerIconsBitmap),
                                           folder + "corner_icons.bmp");
        platform::ui::SetImageResourceFile(library, RT_BITMAP, MAKEINTRESOURCE(intraday::kMarkerBitmap),
                                           folder + "markers.bmp");
        platform::ui::SetImageResourceFile(
            library, RT_BITMAP, MAKEINTRESOURCE(intraday::kFormulaIconBitmap),
            platform::ProgramFolder() + "\\definesys\\periodchart\\formula_icons.bmp");
        return "intradaychart.dll";
    }();
    return name;
}

// An image list of one of the library's bitmaps, cut into 18-pixel images with the key colour
// RGB(128,0,0) left out; made on first use, empty when the bitmap is missing.
CImageList& ImageStrip(std::unique_ptr<CImageList>& list, UINT id, int cell = 18,
                       COLORREF key = RGB(128, 0, 0)) {
    if (!list) {
        list = std::make_unique<CImageList>();
        // The scope has to last through Create, which looks up the bitmap by its number in the
        // library selected here.
        platform::ui::ScopedResourceLibrary library(ResourceLibraryName());
        // After a failed Create the list object stays, without a handle, and loading is not tried
        // again. That is why the drawing methods test GetSafeHandle first.
        list->Create(id, cell, 0, key);
    }
    return *list;
}

}  // namespace

void COLQuotes::DrawCornerIcon(CDC* pDC, int index, CPoint pt) {
    CImageList& list = ImageStrip(m_pCornerIcons, intraday::kCornerIconsBitmap);
    if (list.GetSafeHandle()) list.Draw(pDC, index, pt, ILD_TRANSPARENT);
}

void COLQuotes::DrawMarker(CDC* pDC, int index, CPoint pt) {
    CImageList& list = ImageStrip(m_pMarkers, intraday::kMarkerBitmap);
    if (list.GetSafeHandle()) list.Draw(pDC, index, pt, ILD_TRANSPARENT);
}

void COLQuotes::DrawFormulaIcon(CDC* pDC, int index, CPoint pt, int cell) {
    // An image list has one fixed image width, so each size keeps its own list. Any cell other
    // than 16 uses the 18-pixel one.
    const int small = cell == 16 ? 1 : 0;
    CImageList& list =
        ImageStrip(m_pFormulaIcons[small], intraday::kFormulaIconBitmap, small ? 16 : 18, RGB(0, 0, 0));
    if (list.GetSafeHandle() && index >= 0) list.Draw(pDC, index, pt, ILD_TRANSPARENT);
}

void COLQuotes::DrawTitle(CDC* pDC) {
    CStock* stock = g_MyGetStock(m_lStockID);
    if (!stock) return;
    const intraday::PaneMetrics& pm = intraday::Metrics();
    CRect rc(m_rect.left + 7 * pm.charWidth, m_rect.top, m_rect.right - 7 * pm.charWidth - 16,
             m_rect.top + pm.lineHeight + 3);
    CFont* old = pDC->SelectObject(pm.axis);
    pDC->SetBkColor(Colour(0));
    // Each piece is clipped to what is left of the line and moves its left edge on.
    auto piece = [&](const CString& text, COLORREF colour, int extra = 0) {
        // Once the line is full the remaining pieces are dropped, so on a narrow chart the ones
        // added last go first.
        if (rc.left >= rc.right) return;
        rc.left += intraday::Text(pDC, text, rc, colour, DT_LEFT | DT_NOPREFIX) + extra;
    };
    CString text;
    if (m_nDays > 1)
        text.Format("%s  最近%d日分时 ", stock->GetName().GetString(), static_cast<int>(m_nDays));
    else
        text.Format("%s  分时 ", stock->GetName().GetString());
    piece(text, Colour(10));
    // One word is split into three pieces because a piece has a single colour.
    piece("成", Colour(3));
    piece("交", Colour(4));
    piece("量 ", Colour(5));
    float up = 0, down = 0;
    // The limit prices are worked out last, after the setting and the kind of stock have been
    // checked, and are shown only if the call returns 1.
    if (g_MySysConfig.IsShowOLUpDownPrice && !stock->IsIndex() && !stock->IsZQ() && !stock->IsHKStock() &&
        g_myCalcRFLimitPrice(m_lStockID, up, down) == 1) {
        text.Format(m_bPrice3Decimal ? "涨停:%.3f " : "涨停:%.2f ", up);
        piece(text, Colour(3));
        text.Format(m_bPrice3Decimal ? "跌停:%.3f " : "跌停:%.2f ", down);
        piece(text, Colour(4));
    }
    if (stock->m_cMarket != 2) {
        for (int i = 0; i < m_RefStocks.GetSize(); ++i)
            piece(m_RefStocks.GetRefName(i) + " ", m_RefStocks.GetRefColor(i), 3);
    }
    if (g_MypUserRadar) {
        const LONG id = m_pView ? m_pView->GetStockID() : m_lStockID;
        if (g_MypUserRadar->GetUpDownPric(id, &up, &down)) {
            // A price of 0.5 or less counts as not set and is left out; the two are tested
            // separately, so one can show without the other.
            if (up > 0.5f) {
                text.Format("上破价 %.2f  ", up);
                piece(text, Colour(25));
            }
            if (down > 0.5f) {
                text.Format("下破价 %.2f  ", down);
                piece(text, Colour(13));
            }
        }
    }
    for (const auto& cell : m_Fields) {
        if (cell->m_nFieldID == 52) {
            text.Format("短期压力/支撑价 %.2f  ", cell->m_fValue);
            piece(text, Colour(13));
            break;
        }
    }
    pDC->SelectObject(old);
}

void COLQuotes::DrawTimeAxis(CDC* pDC, int erase) {
    const CStock* stock = g_MyGetStock(m_lStockID);
    const intraday::PaneMetrics& pm = intraday::Metrics();
    CFont* old = pDC->SelectObject(pm.axis);
    pDC->SetBkColor(Colour(0));
    const CRect strip(m_rect.left + (m_bBorder ? 1 : 0), m_rcDraw.bottom, m_rect.right,
                      m_rect.bottom - (m_bBorder ? 1 : 0));
    if (erase) pDC->FillSolidRect(&strip, Colour(0));
    // The label's box reaches four digit widths to either side of its minute, and the text is
    // centred in it.
    const int half = 4 * pm.digitWidth;
    // A label that would run into the one before it is left out: on a narrow chart two
    // neighbouring times would otherwise read as one ("6:008:00").
    int lastRight = INT_MIN;
    const int gap = std::max(2, pm.digitWidth / 2);
    auto label = [&](const CString& text, int x) {
        const int width = pDC->GetTextExtent(text).cx;
        if (lastRight != INT_MIN && x - width / 2 < lastRight + gap) return;
        // The half width is rounded up so that an odd width is not understated. With a digit width
        // of 6 the gap is 3: a 30-pixel label at 100 ends at 115, and the next one of that width
        // needs an x of at least 133.
        lastRight = x + (width + 1) / 2;
        intraday::Text(pDC, text, CRect(x - half, strip.top, x + half, strip.bottom), Colour(10), DT_CENTER);
    };
    CString text;
    const char market = stock ? stock->m_cMarket : m_cMarket;
    if (m_nDays <= 1) {
        // This label goes first, so a segment label too close to it is the one left out.
        if (IsShowBidChart()) label("9:15", m_rcDraw.left);
        const int segments = CStock::get_ml_segment(market);
        const int step = CStock::get_ml_step(market);
        const bool sparse = m_rect.Width() < 450 && (market == 3 || market == 4);
        for (int j = 0; j < segments; ++j) {
            // On a narrow chart of these markets the first label and the odd ones stay: 0, 1, 3, 5
            // and so on.
            if (sparse && j != 0 && j % 2 == 0) continue;
            const short hhmm = CStock::Pos2Time(static_cast<short>(j * step), market);
            // The time is a number like 930, which splits into 9 and 30; the two-digit minutes
            // turn 905 into 9:05.
            text.Format("%d:%02d", hhmm / 100, hhmm % 100);
            label(text, Pos2X(static_cast<short>(j * step)));
        }
    } else {
        for (int k = 0; k < m_nDays; ++k) {
            // Each day is labelled at its first position, from the oldest on the left to the
            // current one on the right.
            const int x = Pos2X(static_cast<short>(k * m_nDayPos));
            if (k == m_nDays - 1) {
                const short hhmm = CStock::Pos2Time(0, market);
                text.Format("%d:%02d", hhmm / 100, hhmm % 100);
            } else {
                // Past days are stored newest first. With five days k = 0 takes entry 3 and k = 3
                // takes entry 0, while k = 4 is the current day, handled above. A day not loaded
                // yet simply gets no label.
                const size_t index = static_cast<size_t>(m_nDays - k - 2);
                if (index >= m_HisDays.size() || !m_HisDays[index]) continue;
                const LONG date = m_HisDays[index]->lDate;
                // The date is read as year, month and day digits, so one ending in 0315 gives
                // 03/15.
                text.Format("%02d/%02d", static_cast<int>(date / 100 % 100), static_cast<int>(date % 100));
            }
            label(text, x);
        }
    }
    pDC->SelectObject(old);
}

// ---- cursor --------------------------------------------------------------------------------------

void COLQuotes::DrawCheck(CDC* pDC, int erase) {
    // The volume pane has no part in this step; it takes part in the cursor lines alone.
    m_PChart.DrawCheck(pDC, static_cast<short>(m_CheckPos), erase);
    if (COLQuotesPane* sub = SubChart()) sub->DrawCheck(pDC, static_cast<short>(m_CheckPos), erase);
}

void COLQuotes::DrawCheckLine(CDC* pDC) {
    // A second call with the same position and height removes the lines, so callers draw once with
    // the old m_CheckPos and m_nCursorY, change them and draw again. Changing either before the
    // first call would leave the old lines standing.
    const short pos = static_cast<short>(m_CheckPos);
    m_PChart.DrawCheckLine(pDC, pos, m_nCursorY);
    m_VChart.DrawCheckLine(pDC, pos, m_nCursorY);
    if (COLQuotesPane* sub = SubChart()) sub->DrawCheckLine(pDC, pos, m_nCursorY);
}
