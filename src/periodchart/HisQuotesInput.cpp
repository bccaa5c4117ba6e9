// The K-line controller's keys and mouse: the keyboard cursor with scrolling, the zoom keys,
// the date-strip zoom drag (pointer confined to the strip), split-bar drags with the weight
// rescale, the period button's menu, the page's layout buttons and the double click.
#include "src/periodchart/HisQuotes.h"

#include "src/periodchart/PeriodchartModule.h"

#include "src/appstate/CommandIds.h"
#include "src/appstate/GlobalState.h"
#include "src/shellhost/ChildView.h"
#include "src/panelbase/PanelView.h"
#include "src/formulakit/Indicator.h"

#include "outside/bcmenu/BCMenu.h"

#include "platform/afx/Frame.h"
#include "platform/afx/WindowDc.h"
#include "platform/controls/MessageBox.h"
#include "platform/afx/Wnd.h"
#include "platform/gdi/MemDC.h"
#include "platform/user/Input.h"
#include "platform/user/Window.h"

#include <algorithm>
#include <cmath>

using namespace periodchart;

namespace {

// Must equal the id under which RegisterChartMenu stores its template, since LButtonUp loads the
// period button's menu by this number.
constexpr UINT kMenuResource = 40002;
// Popups are found by position counted from zero, so this is the fourth entry of the items list in
// ChartMenu; a popup added ahead of it there shifts this number.
constexpr int kPopupCustom = 3;  // "自定义模块的右键菜单"
// Also a position, and separators count: three indicator entries take 0 to 2, a separator 3,
// expert signs, overlays and ex-rights 4 to 6, and the periods 7.
constexpr int kPeriodItem = 7;   // its "分析周期" popup

// GetKeyState keeps "held down" in the high bit, which makes the SHORT negative; the low bit is
// just the toggle state.
bool KeyHeld(int vk) {
    return ::GetKeyState(vk) < 0;
}

}  // namespace

// ---- keys --------------------------------------------------------------------------------------

int CHisQuotes::KeyDown(UINT key) {
    // Ctrl, Alt and the plain keys form one chain, so zooming and Delete are not reached while
    // Ctrl or Alt is held. A Ctrl key without a command falls through to the cursor part below,
    // which is how Ctrl with an arrow, Home or End gets to MoveCursor.
    const bool ctrl = KeyHeld(VK_CONTROL);
    const bool alt = KeyHeld(VK_MENU);
    if (ctrl) {
        UINT command = 0;
        switch (key) {
            case 'B':
            case 'b':
                command = appstate::kCmdExRightsBackward;
                break;
            case 'V':
            case 'v':
                command = appstate::kCmdExRightsForward;
                break;
            case 'O':
            case 'o':
                command = appstate::kCmdOverlayStock;
                break;
            case 'G':
            case 'g':
                command = appstate::kCmdOverlayRemove;
                break;
            case 'K':
            case 'k':
                command = appstate::kCmdColouredKLines;
                break;
            case 'E':
            case 'e':
                command = appstate::kCmdTradeSystem;
                break;
            case 'H':
            case 'h':
                command = appstate::kCmdDeleteExpertSigns;
                break;
            default:
                break;
        }
        if (command) return OnCmdMsg(command);
    } else if (alt) {
        // The digits map to consecutive ids: Alt+3 gives kCmdPaneCountFirst + 2, the same id
        // PaneCounts puts on its third entry.
        if (key >= '1' && key <= '6') return OnCmdMsg(appstate::kCmdPaneCountFirst + (key - '1'));
    } else if ((key == VK_UP || key == VK_DOWN) && m_nTotal != 0) {
        GiveUpUnansweredRequests();
        // The key counts as handled though nothing is zoomed. m_bLoading is read after
        // GiveUpUnansweredRequests, so that call has to stay in front.
        if (m_bLoading == 1 || m_RefStocks.IsFixedMode()) return 1;
        const short old = m_nScreenBars;
        if (key == VK_UP) {
            // One press drops a third of the bars: 90 becomes 60, then 40. From 15 it goes to 10
            // and stops there, because fewer than 15 are left alone.
            if (m_nScreenBars >= 15) m_nScreenBars = static_cast<short>(m_nScreenBars * 2 / 3);
        } else if (m_nScreenBars < m_nCount || m_nLoadFirst > 0 || m_nScreenBars <= 80) {
            int bars;
            if (m_nPeriod == kPeriod1Min) {
                // One-minute charts grow by a fixed 240 bars instead of by half, and stop at 3600.
                bars = std::min(m_nScreenBars + 240, 3600);
            } else {
                bars = m_nScreenBars * 3 / 2;
                // The half-again growth is cut to the stock's total plus three: with 100 bars in
                // all and 90 on screen, 135 becomes 103.
                if (m_nTotal > 0 && m_nTotal < bars) bars = m_nTotal + 3;
            }
            m_nScreenBars = static_cast<short>(bars);
        }
        if (m_nScreenBars != old) {
            // More bars are wanted than are loaded, and m_nLoadFirst says older ones remain, so
            // the wanted range is worked out before both requests are sent. This branch does not
            // redraw.
            if (m_nScreenBars > m_nCount && m_nLoadFirst > 0) {
                CalcWant();
                RequestData();
                m_RefStocks.RequestData();
            } else {
                const short first = m_nDrawFirst;
                const short end = m_nDrawEnd;
                CalcDraw();
                if (first != m_nDrawFirst || end != m_nDrawEnd) MakeMaxMin();
                ResetCursorPos();
                Redraw();
            }
        }
    } else if (key == VK_DELETE && m_pSelTool) {
        DeleteTool(m_pSelTool);
        // The pointer is cleared straight after DeleteTool, so SaveTool and Redraw run without a
        // selection that refers to the removed drawing.
        m_pSelTool = nullptr;
        m_nSelPoints = 0;
        SaveTool();
        Redraw();
    }

    if (m_bCursor) {
        if (key == VK_ESCAPE || key == VK_SPACE) {
            LeaveCursorMode();
            return 1;
        }
        // The cursor keys go on to CModule::KeyDown after the move; of the keys handled in cursor
        // mode, only Escape and Space stop here.
        if (key == VK_LEFT || key == VK_RIGHT || key == VK_HOME || key == VK_END) MoveCursor(key, ctrl);
        return CModule::KeyDown(key);
    }
    if (key == VK_SPACE || key == VK_LEFT || key == VK_RIGHT) {
        // m_nDrawEnd is one past the last drawn bar, so Space and Left start on the newest bar in
        // view and Right on the oldest.
        EnterCursorMode(static_cast<short>(key == VK_RIGHT ? m_nDrawFirst : m_nDrawEnd - 1));
        return 1;
    }
    return CModule::KeyDown(key);
}

// The flag and the position are set before ResetCursorPos and the two draw calls, which are given
// no position of their own. Without a host window the mode still starts, but nothing is painted.
void CHisQuotes::EnterCursorMode(short pos) {
    m_bCursor = 1;
    if (s_pValueBar && !s_pValueBar->IsVisible()) s_pValueBar->Show();
    m_nCursorPos = pos;
    ResetCursorPos();
    if (CWnd* wnd = HostWindow()) {
        CClientDC dc(wnd);
        DrawCheckLine(&dc);
        DrawCheck(&dc);
    }
}

// The check line is drawn once more at the old position to take it off the screen, so m_nCursorPos
// may become -1 only after that call. DrawCheck follows the reset and therefore paints the state
// without a cursor.
void CHisQuotes::LeaveCursorMode() {
    m_bCursor = 0;
    HideValueBar();
    CWnd* wnd = HostWindow();
    if (wnd) {
        CClientDC dc(wnd);
        DrawCheckLine(&dc);
    }
    m_nCursorPos = -1;
    m_nCursorY = -1;
    if (wnd) {
        CClientDC dc(wnd);
        DrawCheck(&dc);
    }
    // The keyboard cursor had put the pointer, and so the tags, on its bar.
    ClearMouseTags();
}

// Drops both tags and invalidates the two places where they appear, the strip along the right edge
// and the date axis. With neither tag set it returns at once, so repeated calls cause no
// repainting.
void CHisQuotes::ClearMouseTags() {
    if (m_nMouseBar < 0 && m_strValueTag.IsEmpty()) return;
    m_nMouseBar = -1;
    m_strValueTag.Empty();
    if (m_pPanel) m_pPanel->HideAxisTip(0);
    CWnd* wnd = HostWindow();
    if (!wnd || !::IsWindow(wnd->m_hWnd)) return;
    CRect strip(m_rect.right - 6 * CharUnit(), m_rect.top, m_rect.right, m_rect.bottom);
    wnd->InvalidateRect(&strip, TRUE);
    wnd->InvalidateRect(&m_rcDateAxe, TRUE);
}

// After the tips and tags are gone, the newest loaded bar is sent as a one-bar interval, so the
// receiver returns from the bar last pointed at to the latest one. The count and m_Drawn are
// tested first because m_nCount - 1 is used as an index.
void CHisQuotes::MouseLeft() {
    HideToolTips();
    ClearMouseTags();
    CWnd* wnd = HostWindow();
    // A window hidden with its page leaves the interval to the page shown now.
    if (m_layout_view_type != 0 || !m_pHostPage || m_nMouseState != 0 || m_nCount <= 0 || m_Drawn.empty() ||
        !wnd || !wnd->IsWindowVisible())
        return;
    const LONG date = m_Drawn[static_cast<size_t>(m_nCount - 1)].m_lDate;
    SendDateInterval(date, date, 1);
}

// Works on local copies: s is the first drawn bar, e one past the last, m the right margin, p the
// loaded count, c the old cursor and d the new one. Members change only at the end, where a moved
// range costs a full redraw and a mere cursor step just the check line.
void CHisQuotes::MoveCursor(UINT key, bool ctrl) {
    const int c = m_nCursorPos;
    int s = m_nDrawFirst;
    int e = m_nDrawEnd;
    int m = m_nRightMargin;
    const int p = m_nCount;
    int d = c;
    switch (key) {
        case VK_LEFT:
            if (c == -1) {
                d = e - 1;
            } else if (ctrl) {
                if (c > s + 5) {
                    d = c - 5;
                } else if (s > 0) {
                    // Too near the left edge for a jump inside the view, so the view scrolls as
                    // well: with s = 20 and c = 24, s becomes 15 and the cursor 19. Both stop at
                    // bar 0.
                    s = std::max(s - 5, 0);
                    d = std::max(c - 5, 0);
                    e -= 5;
                    m = 0;
                } else {
                    s = 0;
                    d = 0;
                }
            } else if (c > s) {
                d = c - 1;
            } else if (s > 0) {
                s -= 1;
                d = c - 1;
                // Scrolling left uses up the empty right margin before it gives up a bar at the
                // right, so the bars and margin together keep their width: 20 to 100 with margin 3
                // becomes 19 to 100 with margin 2.
                if (m > 0)
                    m -= 1;
                else
                    e -= 1;
            }
            break;
        case VK_RIGHT:
            if (c == -1) {
                d = s;
            } else if (ctrl) {
                if (c >= 0 && c < e - 5) {
                    d = c + 5;
                } else {
                    // The end grows by at most five and never passes the loaded count, and the
                    // cursor stays inside it: with e = 100, p = 103 and c = 98, e becomes 103 and
                    // the cursor 102.
                    if (e < p) e = std::min(e + 5, p);
                    d = std::min(c + 5, e - 1);
                }
            } else if (c >= 0 && c < e - 1) {
                d = c + 1;
            } else if (e < p) {
                e += 1;
                d = c + 1;
            }
            break;
        case VK_HOME:
            if (ctrl) {
                s = 0;
                m = 0;
                e = m_nScreenBars;
            }
            d = s;
            break;
        case VK_END:
            if (ctrl) e = p;
            d = e - 1;
            break;
        default:
            return;
    }
    if (s != m_nDrawFirst || e != m_nDrawEnd) {
        m_nDrawFirst = static_cast<short>(s);
        m_nDrawEnd = static_cast<short>(e);
        m_nRightMargin = static_cast<short>(m);
        // The cursor is taken away while the range and the extremes are recalculated and gets its
        // new bar only afterwards, when ResetCursorPos can place it in the new range.
        m_nCursorPos = -1;
        CalcDraw();
        MakeMaxMin();
        m_nCursorPos = static_cast<short>(d);
        ResetCursorPos();
        Redraw();
        return;
    }
    if (d == c) return;
    CWnd* wnd = HostWindow();
    if (!wnd) {
        m_nCursorPos = static_cast<short>(d);
        return;
    }
    CClientDC dc(wnd);
    // DrawCheckLine runs once at the old bar and once at the new one, the first call removing the
    // line, so the position must change between the two calls.
    DrawCheckLine(&dc);
    m_nCursorPos = static_cast<short>(d);
    ResetCursorPos();
    DrawCheckLine(&dc);
    DrawCheck(&dc);
}

// ---- mouse -------------------------------------------------------------------------------------

void CHisQuotes::EndZoomDrag() {
    // The flag guards ClipCursor(nullptr), which lifts the pointer clip for the whole desktop;
    // without a zoom drag of its own the controller leaves the clip alone. It also makes a second
    // call harmless.
    if (!m_bZoomDrag) return;
    m_bZoomDrag = 0;
    ::ClipCursor(nullptr);
}

// The interval lives on this stack frame and goes out by pointer, so it is valid only until
// DoPaneViewMsg returns. A single bar is sent as equal start and end with count 1.
void CHisQuotes::SendDateInterval(LONG start, LONG end, int count) {
    if (m_layout_view_type != 0 || !m_pChildView || !m_pChildView->m_pCurView) return;
    ST_PANEVIEW_INTERVAL interval;
    interval.tag = 2;
    interval.kind = 2;
    interval.start = start;
    interval.end = end;
    interval.count = count;
    ST_PANEVIEW_MSG msg{m_pView, 4, &interval};
    m_pChildView->m_pCurView->DoPaneViewMsg(&msg);
}

void CHisQuotes::RedrawPane(CHisChartModule* pane, CRect rc) {
    CWnd* wnd = HostWindow();
    if (!pane || !wnd || rc.IsRectEmpty()) return;
    CDC* dc = wnd->GetDC();
    if (!dc) return;
    {
        // The inner block ends the memory DC's life before ReleaseDC, because it still needs the
        // window DC when it is destroyed.
        CMemDC mem(dc, rc);
        pane->Draw(&mem, 1);
    }
    wnd->ReleaseDC(dc);
}

void CHisQuotes::LButtonDown(CPoint pt) {
    // A press on the period button does nothing here; its menu opens in LButtonUp.
    if (m_rcPeriodBtn.PtInRect(pt)) return;
    for (int i = 0; i < static_cast<int>(m_arrSplitBar.GetSize()); ++i) {
        if (m_arrSplitBar[i].PtInSplitBar(pt) != 1) continue;
        m_nDragSplit = i;
        m_arrSplitBar[i].MouseDown(nullptr, pt);
        // Painting stays off from here until LButtonUp sets the flag again, after the split bar
        // has been let go.
        m_bCanPaint = 0;
        return;
    }
    m_nMouseState = 0;
    if (m_rcDateAxe.PtInRect(pt) && m_nDragSplit < 0) {
        if (m_layout_view_type == 0 && get_arrow_up_down_rc().PtInRect(pt)) {
            ::SetCursor(g_MyCursorArrow);
            return;
        }
        ::SetCursor(g_MyCursorZoomin);
        CRect clip = m_rcDateAxe;
        // ClipCursor takes screen coordinates, while the date strip's rectangle is in client ones.
        if (CWnd* wnd = HostWindow()) wnd->ClientToScreen(&clip);
        ::ClipCursor(&clip);
        m_bZoomDrag = 1;
        m_ptZoomDrag = pt;
        return;
    }
    if (m_layout_view_type == 0 && (IsDragging() || (m_nToolCmd == 0 && (m_pSelTool || DrawingAt(pt))))) {
        // The drawings take a channel's third click wherever it lands; and with the drawing tool
        // bar off as well, a press on a drawing selects it (to move it or delete it) and a press
        // beside the selection takes it away.
        CToolChart::LButtonDown(pt);
        return;
    }
    if (m_nToolCmd == 0) return;
    for (int i = 0; i < static_cast<int>(m_arrChart.GetSize()); ++i) {
        CHisChartModule* pane = Pane(i);
        // Pane 0 cannot be closed. The pane leaves the array and m_pMenuChart lets go of it before
        // the delete, and the selection is pulled back into range: closing pane 1 of three with
        // pane 2 selected leaves two panes and selects 1. The return matters, since pane now
        // dangles.
        if (i > 0 && pane->PtInCloseBtn(pt)) {
            m_arrChart.RemoveAt(i);
            if (m_pMenuChart == pane) m_pMenuChart = nullptr;
            delete pane;
            m_nChartNum = std::max(m_nChartNum - 1, 1);
            m_nSelChart = std::min(m_nSelChart, static_cast<int>(m_arrChart.GetSize()) - 1);
            SizeChart();
            Redraw();
            return;
        }
        if (pane->PtInTipsBtn(pt)) {
            pane->OpenTipsDlg();
            return;
        }
    }
    const int oldSel = m_nSelChart;
    for (int i = 0; i < static_cast<int>(m_arrChart.GetSize()); ++i) {
        if (Pane(i)->PtInChart(pt) != 1) continue;
        m_nSelChart = i;
        for (int k = 0; k < static_cast<int>(m_arrChart.GetSize()); ++k)
            Pane(k)->m_bSelected = k == i ? 1 : 0;
        if (m_layout_view_type == 0) CToolChart::LButtonDown(pt);
        break;
    }
    const int oldLine = m_nSelLine;
    // Line marks are cleared in every pane first, then only the pane under the pointer is asked;
    // an answer of 0 keeps the old m_nSelLine.
    for (int i = 0; i < static_cast<int>(m_arrChart.GetSize()); ++i) Pane(i)->ClearSelLineFlag();
    for (int i = 0; i < static_cast<int>(m_arrChart.GetSize()); ++i) {
        if (!Pane(i)->m_rect.PtInRect(pt)) continue;
        const int answer = Pane(i)->PtInTechSelLine(pt);
        if (answer != 0) m_nSelLine = answer;
        break;
    }
    if (oldSel != m_nSelChart || oldLine != m_nSelLine || m_nSelLine == 1) Redraw();
}

void CHisQuotes::MouseMove(CPoint pt) {
    if (m_rcPeriodBtn.PtInRect(pt)) return;
    if (m_layout_view_type == 0 && get_arrow_up_down_rc().PtInRect(pt)) {
        ::SetCursor(g_MyCursorArrow);
        return;
    }
    CWnd* wnd = HostWindow();
    const short oldBar = m_nMouseBar;
    m_nMouseBar = -1;
    const bool drawn = m_nCount > 0 && !m_Drawn.empty();
    IHisQuotesPage* page = m_layout_view_type == 0 ? m_pHostPage : nullptr;
    if (m_rcChart.PtInRect(pt) && m_nDragSplit < 0) {
        const short p = X2Pos(pt.x);
        if (p >= 0 && p < m_nCount && drawn) {
            m_nMouseBar = p;
            // The tag is two characters wider than the date text and centred on the pointer: 10
            // characters at digit width 6 give 72 pixels, so at x = 300 it runs from 264 to 336.
            const int w =
                (turn_date_to_str(m_nPeriod, m_Drawn[static_cast<size_t>(p)].m_lDate).GetLength() + 2) *
                (m_pChildView ? m_pChildView->m_nDigitWidth : 6);
            if (wnd) m_rcDateTag = CRect(pt.x - w / 2, m_rcDateAxe.top, pt.x - w / 2 + w, m_rcDateAxe.bottom);
        }
        m_strValueTag.Empty();
        for (int i = 0; i < static_cast<int>(m_arrChart.GetSize()); ++i) {
            if (Pane(i)->PtInChart(pt) != 1) continue;
            m_strValueTag.Format("%s", static_cast<const char*>(Pane(i)->GetYAxeTip(pt.y)));
            break;
        }
        if (!drawn || m_strValueTag.IsEmpty()) {
            if (m_pPanel) m_pPanel->HideAxisTip(0);
        } else if (wnd) {
            const int h = m_rcDateAxe.Height();
            m_rcValueTag = CRect(m_rcChart.right, pt.y - h / 2, m_rect.right, pt.y - h / 2 + h);
        }
        // Repainting is tied to a change of bar, so moving up and down within one bar does not
        // invalidate anything here.
        if (m_nMouseBar != oldBar && wnd && m_nMouseState == 0) {
            if (page && drawn) {
                int pos = X2Pos(pt.x);
                if (pos >= m_nCount) pos = 0;
                const LONG date = m_Drawn[static_cast<size_t>(pos)].m_lDate;
                SendDateInterval(date, date, 1);
            }
            CRect strip(m_rect.right - 6 * CharUnit(), m_rect.top, m_rect.right, m_rect.bottom);
            wnd->InvalidateRect(&strip, TRUE);
            wnd->InvalidateRect(&m_rcDateAxe, TRUE);
            if (oldBar >= 0 && m_nMouseBar == -1) wnd->UpdateWindow();
        }
    } else {
        if (m_pPanel) {
            m_pPanel->HideAxisTip(0);
            m_pPanel->HideAxisTip(1);
        }
        if (m_rcDateAxe.PtInRect(pt) && m_nDragSplit < 0) {
            ::SetCursor(g_MyCursorZoomin);
            if (m_bZoomDrag) {
                const float w = WidthPerPos();
                const int dx = pt.x - m_ptZoomDrag.x;
                // A move shorter than one bar returns without touching the anchor, so slow
                // movement adds up until it is worth a bar.
                if (w <= 0 || std::abs(static_cast<float>(dx)) < w) return;
                // Dragging right adds bars and left removes them, one per bar width: at width 8,
                // 20 pixels give 2 bars. The result is held between 15 and the loaded count, or at
                // 15 when fewer are loaded.
                int bars = m_nScreenBars + static_cast<int>(static_cast<float>(dx) / w);
                bars = std::min(std::max(bars, 15), static_cast<int>(std::max<short>(m_nCount, 15)));
                m_nScreenBars = static_cast<short>(bars);
                m_ptZoomDrag = pt;
                const short first = m_nDrawFirst;
                const short end = m_nDrawEnd;
                CalcDraw();
                if (first != m_nDrawFirst || end != m_nDrawEnd) MakeMaxMin();
                Redraw();
                return;
            }
        } else if (page && drawn) {
            const int pos = X2Pos(pt.x);
            if (pos < 0 || pos > m_nCount) {
                const LONG date = m_Drawn[static_cast<size_t>(m_nCount - 1)].m_lDate;
                SendDateInterval(date, date, 1);
            }
        }
    }
    if (m_nDragSplit >= 0 && m_nDragSplit < m_arrSplitBar.GetSize()) {
        m_arrSplitBar[m_nDragSplit].MouseMove(pt);
        return;
    }
    if (m_layout_view_type == 0 && (m_bDrawing || (m_pSelTool && m_nSelPoints > 0))) {
        CToolChart::MouseMove(pt);
        return;
    }
    for (int i = 0; i < static_cast<int>(m_arrSplitBar.GetSize()); ++i) {
        if (m_arrSplitBar[i].PtInSplitBar(pt)) {
            ::SetCursor(m_arrSplitBar[i].GetCursor());
            return;
        }
    }
    if (m_nToolCmd != 0) {
        for (int i = 0; i < static_cast<int>(m_arrChart.GetSize()); ++i) {
            if (Pane(i)->PtInChart(pt) == 1) CToolChart::MouseMove(pt);
            // For tool commands from this id upwards only pane 0 is tested.
            if (m_nToolCmd >= appstate::kCmdPageItemFirst) break;
        }
    } else if (m_layout_view_type == 0 && DrawingAt(pt)) {
        CToolChart::Cursor(pt);  // a drawing can be taken with the tool bar off too
    } else {
        ::SetCursor(g_MyCursorArrow);
    }
    if (m_bCursor) {
        // A pointer exactly at the x of the cursor's bar keeps that bar, whatever X2Pos would make
        // of the pixel. A purely vertical move then redraws the line but not the rest of the check
        // display.
        const short q = pt.x == Pos2X(m_nCursorPos) ? m_nCursorPos : X2Pos(pt.x);
        if (q >= m_nDrawFirst && q < m_nDrawEnd && (q != m_nCursorPos || pt.y != m_nCursorY) && wnd) {
            CClientDC dc(wnd);
            DrawCheckLine(&dc);
            m_nCursorY = pt.y;
            if (q == m_nCursorPos) {
                DrawCheckLine(&dc);
            } else {
                m_nCursorPos = q;
                DrawCheckLine(&dc);
                DrawCheck(&dc);
            }
        }
    }
    // The chip notifications go to any host: the main quote page, or the chip cells of a layout.
    // A replayed position is passed on only once the user has pointed at this stock's bars
    // (before that the chip keeps to the newest bar, Paint).
    if (m_pHostPage && drawn) {
        if (!m_bReplaying) m_lPointedStockID = m_lStockID;
        if (m_lPointedStockID == m_lStockID) m_pHostPage->CostMouseMove(X2Pos(pt.x), Y2Value(pt.y));
    }
    UpdateToolTips(pt);
}

void CHisQuotes::LButtonUp(CPoint pt) {
    // Comes before the early returns below, so the pointer is released from the date strip
    // wherever the button goes up.
    EndZoomDrag();
    CWnd* wnd = HostWindow();
    if (m_bRButton == 0 && m_rcPeriodBtn.PtInRect(pt) && wnd) {
        BCMenu menu;
        {
            // The resource switch covers just the loading and ends with this block, before the
            // popup runs its own message loop.
            const CModuleResources resources;
            menu.LoadMenu(kMenuResource);
        }
        CMenu* custom = menu.GetSubMenu(kPopupCustom);
        CMenu* periods = custom ? custom->GetSubMenu(kPeriodItem) : nullptr;
        if (periods) {
            CPoint at;
            ::GetCursorPos(&at);
            const UINT id = static_cast<UINT>(periods->TrackPopupMenu(
                TPM_BOTTOMALIGN | TPM_RIGHTALIGN | TPM_RETURNCMD | TPM_NONOTIFY, at.x, at.y, wnd));
            // TPM_RETURNCMD makes the call return the chosen id, or 0 when the menu is dismissed;
            // the range test drops that 0.
            if (id >= appstate::kCmdPeriodFirst && id <= appstate::kCmdPeriodLast) OnCmdMsg(id);
        }
        return;
    }
    if (!m_bGjs && m_layout_view_type == 0 && get_arrow_up_down_rc().PtInRect(pt)) {
        if (m_pPageAbove) {
            m_pPageAbove->set_flag_of_large_char_vert(m_pPageAbove->get_flag_of_large_chart_vert() ? 0 : 2);
            m_bLargeChartVert = m_pPageAbove->get_flag_of_large_chart_vert();
            const CRect client = m_pPageAbove->GetClientRect();
            m_pPageAbove->Resize(client.Width(), client.Height());
            m_pPageAbove->RequestDataOnResize();
        }
        return;
    }
    if (m_nDragSplit >= 0 && m_nDragSplit < m_arrSplitBar.GetSize()) {
        CSplitBar& bar = m_arrSplitBar[m_nDragSplit];
        bar.MouseUp(m_pChildView);
        m_bCanPaint = 1;
        const int u = bar.m_nIndex;
        const int y = bar.m_nY;
        const int n = static_cast<int>(m_arrChart.GetSize());
        if (u >= 0 && u < n - 1) {
            CHisChartModule* upper = Pane(u);
            CHisChartModule* lower = Pane(u + 1);
            const int text = TextHeight();
            // Each pane must keep more than one text line: with the upper top at 100, the lower
            // bottom at 500 and text 16 high, y may be 117 to 483. Otherwise the bar goes back to
            // the upper pane's bottom edge.
            if (y > upper->m_rect.top + text && y < lower->m_rect.bottom - text) {
                const int oldUpper = upper->m_rect.Height();
                const int oldLower = lower->m_rect.Height();
                CRect ru = upper->m_rect;
                CRect rl = lower->m_rect;
                ru.bottom = y;
                rl.top = y;
                upper->Size(ru);
                lower->Size(rl);
                // Weights follow the pixel heights, measured before the resize: a pane of weight
                // 30 dragged from 300 to 150 pixels gets 15, while its neighbour of weight 10
                // going from 100 to 250 gets 25. A zero old height is skipped, as it would be the
                // divisor.
                if (oldUpper > 0)
                    upper->m_nHeight =
                        static_cast<int>(static_cast<float>(ru.Height()) / oldUpper * upper->m_nHeight);
                if (oldLower > 0)
                    lower->m_nHeight =
                        static_cast<int>(static_cast<float>(rl.Height()) / oldLower * lower->m_nHeight);
                const int extra = 6 * CharUnit();
                RedrawPane(upper, CRect(ru.left, ru.top, ru.right + extra, ru.bottom));
                RedrawPane(lower, CRect(rl.left, rl.top, rl.right + extra, rl.bottom));
                if (m_pPanel) m_pPanel->SaveModelToIni();
            } else {
                bar.m_nY = upper->m_rect.bottom;
            }
        }
        m_nDragSplit = -1;
        KeepSettings();
        if (u == 0 && m_pHostPage) m_pHostPage->OnSizeChange();
    } else if (m_arrChart.GetSize() > 0) {
        // Codes 4 and 7 switch the large and the middle layout. Turning one on clears the local
        // flag of the other, and resizing the page to its present size lays it out again before
        // data is requested.
        const int code = Pane(0)->PtInChart(pt);
        if (m_layout_view_type == 0 && m_pPageAbove && (code == 4 || code == 7)) {
            if (code == 4) {
                m_pPageAbove->set_flag_of_large_char(m_pPageAbove->get_flag_of_large_chart() ? 0 : 2);
                m_bBigChart = m_pPageAbove->get_flag_of_large_chart();
                if (m_bBigChart == 2) m_bMidChart = 0;
            } else {
                m_pPageAbove->set_flag_of_mid_char(m_pPageAbove->get_flag_of_mid_chart() ? 0 : 1);
                m_bMidChart = m_pPageAbove->get_flag_of_mid_chart();
                if (m_bMidChart == 1) m_bBigChart = 0;
            }
            const CRect client = m_pPageAbove->GetClientRect();
            m_pPageAbove->Resize(client.Width(), client.Height());
            m_pPageAbove->RequestDataOnResize();
        }
        for (int i = 0; i < static_cast<int>(m_arrChart.GetSize()); ++i) {
            CHisChartModule* pane = Pane(i);
            if (pane->PtInChart(pt) != 3 || pane->m_bNotesDown != 1) continue;
            ::ReleaseCapture();
            // Capture, flag and picture are settled before the modal message box opens, because it
            // holds this call until the user closes it.
            pane->m_bNotesDown = 0;
            Redraw();
            if (!pane->m_pInd) continue;
            CString usage = pane->m_pInd->m_strUsage;
            usage.TrimRight();
            if (usage.IsEmpty() || !wnd) continue;
            wnd->MessageBox(usage, pane->m_pInd->m_strName + " - " + pane->m_pInd->m_strDesc, MB_OK);
        }
    }
    EndZoomDrag();
    if (m_layout_view_type == 0 && (m_nToolCmd != 0 || IsDragging())) CToolChart::LButtonUp(pt);
}

void CHisQuotes::LButtonDblClk(CPoint pt) {
    CModule::LButtonDblClk(pt);
    if (chat_number_switch(pt)) return;
    for (int i = 0; i < static_cast<int>(m_arrChart.GetSize()); ++i) {
        CHisChartModule* pane = Pane(i);
        if (pane->m_bMainChart) {
            int index = -1;
            // The second test runs only when the first misses; mine then tells which of the two
            // filled index, and so which list HiLightItem is given, 0 or 1.
            const bool mine = pane->PtInInfoMine(pt, index);
            if (mine || pane->PtInMineDiraryRecord(pt, index)) {
                if (IHisMineBar* bar = s_pMineBar) {
                    bar->TakeMineData(m_pPanel);
                    // SendMessage returns only after the command has been processed, so the
                    // highlight below follows the opening of the bar.
                    if (!bar->IsOpen() && g_Skinshell && ::IsWindow(g_Skinshell->m_hWnd))
                        g_Skinshell->SendMessage(WM_COMMAND, appstate::kCmdInfoMine, 0);
                    bar->HiLightItem(mine ? 0 : 1, 1, index);
                }
                return;
            }
            if (pane->PtInLeftAxe(pt)) {
                if (m_layout_view_type == 0 && m_pHostPage) m_pHostPage->Input("05");
                return;
            }
        }
        if (pane->PtInChart(pt) != 1) continue;
        const short q = X2Pos(pt.x);
        CWnd* wnd = HostWindow();
        // A double click on the cursor's own bar, or left of the drawn range, ends cursor mode; on
        // another bar it moves the cursor there and starts the mode if needed.
        if (q < m_nDrawFirst || q == m_nCursorPos) {
            if (m_bCursor) LeaveCursorMode();
            return;
        }
        if (wnd) {
            CClientDC dc(wnd);
            DrawCheckLine(&dc);
        }
        m_nCursorPos = q;
        m_nCursorY = pt.y;
        if (!m_bCursor) {
            m_bCursor = 1;
            if (s_pValueBar && !s_pValueBar->IsVisible()) s_pValueBar->Show();
        }
        if (wnd) {
            CClientDC dc(wnd);
            DrawCheckLine(&dc);
            DrawCheck(&dc);
        }
        return;
    }
}
