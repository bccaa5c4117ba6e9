// The intraday chart's keys and mouse: the keyboard cursor and the cursor mode, the hover
// linkage to the current panel view, the corner icons of the main quote page, double clicks
// and the drawing tools' share of the mouse.
#include "src/intradaychart/OLQuotes.h"

#include "src/intradaychart/OLQuotesView.h"
#include "src/intradaychart/PaneDraw.h"

#include "src/appstate/CommandIds.h"
#include "src/appstate/NumberFormat.h"
#include "src/shellhost/ChildView.h"
#include "src/shellhost/LayoutView.h"
#include "src/stockdb/Stock.h"
#include "src/stockdb/StockTable.h"
#include "src/widgets/AxeTip.h"
#include "src/panelbase/PanelView.h"

#include "platform/afx/ToolTip.h"
#include "platform/afx/WindowDc.h"
#include "platform/core/Process.h"
#include "platform/user/Input.h"
#include "platform/user/Window.h"

#include <algorithm>

namespace {

void TraceCursor(const char* format, int pos) {
    CString line;
    line.Format(format, pos);
    OutputDebugString(line);
}

bool CtrlHeld() {
    return (::GetKeyState(VK_CONTROL) & 0x8000) != 0;
}

bool AltHeld() {
    return (::GetKeyState(VK_MENU) & 0x8000) != 0;
}

}  // namespace

int COLQuotes::LastCursorPos() const {
    return (m_nDays - 1) * m_nDayPos + m_nReceived - 1;
}

// ---- cursor mode ----

void COLQuotes::MoveCursor(int pos) {
    if (pos == m_CheckPos) return;
    CWnd* window = PaintWindow();
    if (!window) return;
    CClientDC dc(window);
    dc.SetBkMode(TRANSPARENT);
    TraceCursor("Start m_CheckPos = %d\n", m_CheckPos);
    DrawCheckLine(&dc);  // drawn again on the same place, the old lines are gone
    TraceCursor("sCheckPos = %d\n", pos);
    m_CheckPos = pos;
    m_nCursorY = Pos2Y(static_cast<short>(pos));
    const int x = Pos2X(static_cast<short>(pos));
    POINT mouse{};
    ::GetCursorPos(&mouse);
    window->ScreenToClient(&mouse);
    if (mouse.x != x) MovePointerTo(window, CPoint(x, m_nCursorY));
    DrawCheckLine(&dc);
    DrawCheck(&dc, 1);
    TraceCursor("End m_CheckPos = %d\n", m_CheckPos);
}

void COLQuotes::EnterCursorMode(int pos) {
    m_bCursorShown = 1;
    CWnd* window = PaintWindow();
    m_CheckPos = pos;
    if (!window) return;
    POINT mouse{};
    ::GetCursorPos(&mouse);
    window->ScreenToClient(&mouse);
    m_nCursorY = mouse.y;
    const int x = Pos2X(static_cast<short>(pos));
    if (mouse.x != x) MovePointerTo(window, CPoint(x, mouse.y));
    CClientDC dc(window);
    dc.SetBkMode(TRANSPARENT);
    DrawCheckLine(&dc);
    DrawCheck(&dc, 1);
}

void COLQuotes::MovePointerTo(CWnd* window, CPoint client) {
    // Moving the pointer makes a mouse move, and the display may report it again once more as
    // the pointer arrives: the places the keys sent it to are remembered, so that those moves
    // are known for the keys' own and do not take the cursor to the minute under them.
    std::rotate(std::begin(m_ptKeyPointer), std::end(m_ptKeyPointer) - 1, std::end(m_ptKeyPointer));
    m_ptKeyPointer[0] = client;
    POINT to{client.x, client.y};
    window->ClientToScreen(&to);
    ::SetCursorPos(to.x, to.y);
}

bool COLQuotes::IsKeysPointer(CPoint pt) const {
    return std::find(std::begin(m_ptKeyPointer), std::end(m_ptKeyPointer), pt) != std::end(m_ptKeyPointer);
}

void COLQuotes::LeaveCursorMode() {
    m_bCursorShown = 0;
    m_CheckPos = -1;
    m_nCursorY = -1;
    std::fill(std::begin(m_ptKeyPointer), std::end(m_ptKeyPointer), CPoint(-1, -1));
    Redraw();
    // The keyboard cursor had put the pointer, and so the axis tips, on its minute; they show
    // again with the next pointer move.
    CAxeTipEx* valueTip = nullptr;
    CAxeTipEx* timeTip = nullptr;
    HostTips(valueTip, timeTip);
    if (valueTip) valueTip->Hide();
    if (timeTip) timeTip->Hide();
}

void COLQuotes::MouseLeft() {
    if (m_pToolTip && m_pToolTip->GetSafeHwnd()) {
        m_pToolTip->Pop();
        const CRect none(0, 0, 0, 0);
        m_pToolTip->SetToolRect(m_pOwner, 1, &none);
    }
    s_nMineTip = s_nLogTip = -1;
    // As for a pointer outside the chart area: the page's interval returns to the newest minute.
    // A window hidden with its page leaves the interval to the page shown now.
    if (!IsTipHost() || m_nStatLink != 0 || m_nReceived <= 0 || !m_pOwner->IsWindowVisible()) return;
    const int p = m_nReceived - 1;
    ST_PANEVIEW_INTERVAL hover{1, 1, p, p, 1};
    SendPaneViewMsg(4, &hover);
}

// ---- keys ----

int COLQuotes::KeyDown(UINT nChar) {
    const int handled = RunKey(nChar);
    KeepSettings();
    return handled;
}

int COLQuotes::RunKey(UINT nChar) {
    const bool ctrl = CtrlHeld();
    if (ctrl && (nChar == 'O' || nChar == VK_DIVIDE)) return OnCmdMsg(appstate::kCmdOverlayStock);
    if (ctrl && (nChar == 'G' || nChar == VK_NUMPAD7)) return OnCmdMsg(appstate::kCmdOverlayRemove);
    // Alt+1 ... Alt+9 show that many days and Alt+0 ten, the keys the menu's 多日分时图 names.
    if (!ctrl && AltHeld() && nChar >= '0' && nChar <= '9') {
        const UINT days = nChar == '0' ? 10 : nChar - '0';
        return OnCmdMsg(appstate::kCmdMultiDayFirst + days - 1);
    }
    switch (nChar) {
        case VK_UP:
        case VK_DOWN:
            if (ctrl && (m_layout_view_type == 1 || m_bSettingsOwner))
                HisData_Alt0_9(nChar == VK_UP ? m_nDays - 1 : m_nDays + 1);
            return 0;
        case VK_DELETE:
            if (m_pSelTool) {
                DeleteTool(m_pSelTool);
                m_pSelTool = nullptr;
                m_nSelPoints = 0;
                SaveTool();
                Redraw();
            }
            return 0;
        case VK_RETURN:
            if (m_bCursorShown)
                LocateBargins();
            else if (m_pPage)
                m_pPage->Input("05");
            return 0;
        default:
            break;
    }
    const bool arrow = nChar == VK_LEFT || nChar == VK_RIGHT;
    if (arrow && m_pChildView && m_pChildView->m_nViewType == 4) {
        // In the multi-stock view the arrows step through its tiles, not the minutes.
        if (s_pMultiView && s_pMultiView->GetSelectedTile() == m_nTileIndex) s_pMultiView->RedrawTiles();
        return 1;
    }
    const int last = LastCursorPos();
    if (m_bCursorShown) {
        switch (nChar) {
            case VK_ESCAPE:
            case VK_SPACE:
                LeaveCursorMode();
                return 1;
            case VK_HOME:
                MoveCursor(0);
                return 1;
            case VK_END:
                MoveCursor(last);
                return 1;
            case VK_LEFT:
                if (m_CheckPos > 0) MoveCursor(ctrl ? std::max(0, m_CheckPos - 5) : m_CheckPos - 1);
                return 1;
            case VK_RIGHT:
                if (m_CheckPos >= 0 && m_CheckPos < last)
                    MoveCursor(ctrl ? std::min(last, m_CheckPos + 5) : m_CheckPos + 1);
                return 1;
            default:
                return 0;
        }
    }
    switch (nChar) {
        case VK_RIGHT:
            EnterCursorMode((m_nDays - 1) * m_nDayPos);
            return 1;
        case VK_SPACE:
        case VK_LEFT:
            EnterCursorMode(last);
            return 1;
        default:
            return 0;
    }
}

// ---- mouse ----

void COLQuotes::LButtonDown(CPoint pt) {
    m_nStatLink = 0;
    if (m_layout_view_type == 0 && (IsDragging() || (m_nToolCmd == 0 && (m_pSelTool || DrawingAt(pt))))) {
        // The drawings take a channel's third click wherever it lands; and with the drawing tool
        // bar off as well, a press on a drawing selects it (to move it or delete it) and a press
        // beside the selection takes it away.
        CToolChart::LButtonDown(pt);
        return;
    }
    if (m_nToolCmd != 0 && m_PChart.m_rect.PtInRect(pt)) CToolChart::LButtonDown(pt);
}

void COLQuotes::LButtonUp(CPoint pt) {
    if (m_bSettingsOwner && m_pPage) {
        if (!m_bTypeBitsFlag && get_arrow_down_up().PtInRect(pt)) {
            m_bLargeChartVert = !m_bLargeChartVert;
            m_pPage->set_flag_of_large_char_vert(m_bLargeChartVert);
            m_pPage->ResizeToClient();
            m_pPage->SendLastSize();
        }
        if (get_arrow_left_down().PtInRect(pt)) {
            m_pPage->set_flag_of_large_char(m_pPage->get_flag_of_large_char() == 0 ? 2 : 0);
            m_bLargeChart = m_pPage->get_flag_of_large_char();
            if (m_bLargeChart == 2) m_bMiddleChart = 0;
            m_pPage->ResizeToClient();
            m_pPage->RequestData();
            return;
        }
        if (get_arrow_left_down_double().PtInRect(pt)) {
            m_pPage->set_flag_of_mid_char(m_pPage->get_flag_of_mid_char() ? 0 : 1);
            m_bMiddleChart = m_pPage->get_flag_of_mid_char();
            if (m_bMiddleChart == 1) m_bLargeChart = 0;
            m_pPage->ResizeToClient();
            m_pPage->RequestData();
            return;
        }
    }
    if (m_nToolCmd != 0 || IsDragging()) CToolChart::LButtonUp(pt);
}

bool COLQuotes::IsTipHost() const {
    if (!m_pOwner) return false;
    return dynamic_cast<COLQuotesView*>(m_pOwner) || m_pOwner->IsKindOf(RUNTIME_CLASS(CLayoutView));
}

void COLQuotes::HostTips(CAxeTipEx*& value, CAxeTipEx*& time) const {
    value = m_pValueTip;
    time = m_pTimeTip;
    if (value || time || !m_pOwner || !m_pOwner->IsKindOf(RUNTIME_CLASS(CLayoutView))) return;
    auto* layout = static_cast<CLayoutView*>(m_pOwner);
    value = &layout->m_ValueTip;
    time = &layout->m_TimeTip;
}

void COLQuotes::ShowAxisTips(CPoint pt, bool inArea) {
    CAxeTipEx* valueTip = nullptr;
    CAxeTipEx* timeTip = nullptr;
    HostTips(valueTip, timeTip);
    if (!inArea || m_nHostMode != kHostPanel) {
        if (timeTip) timeTip->Hide();
        if (valueTip) valueTip->Hide();
        return;
    }
    const intraday::PaneMetrics& metrics = intraday::Metrics();
    const int pos = X2Pos(pt.x);
    if (timeTip && m_bTimeAxis && pos >= 0 && !m_Minutes.empty() && m_nDayPos > 0) {
        const LONG t = CStock::Pos2Time(static_cast<short>(pos % m_nDayPos), m_cMarket);
        CString text;
        text.Format("%d:%02d", static_cast<int>(t / 100), static_cast<int>(t % 100));
        const int width = (text.GetLength() + 2) * metrics.digitWidth;
        timeTip->Draw(text, pt.x - width / 2, m_rcDraw.bottom, width, metrics.digitHeight + 1);
    }
    if (!valueTip) return;
    const CStock* stock = g_MyGetStock(m_lStockID);
    const int handUnit = stock && stock->IsHandUnit() ? 1 : 0;
    const int bond = stock && stock->IsZQ() ? 1 : 0;
    CString text;
    COLQuotesPane* sub = SubChart();
    if (m_PChart.m_rect.PtInRect(pt)) {
        text.Format(m_bPrice3Decimal ? "%.03f" : "%.02f", m_PChart.Y2Value(pt.y));
    } else if (m_VChart.m_rect.PtInRect(pt)) {
        text = g_MyformatVolume(handUnit, bond, m_VChart.Y2Value(pt.y));
    } else if (sub && sub->m_rect.PtInRect(pt)) {
        const float v = sub->Y2Value(pt.y);
        switch (GetDataType()) {
            case 1:
                text = g_MyformatVolume(handUnit, bond, v);
                break;
            case 3:
            case 4:
            case 65:
                text = g_MyformatAmount(v);
                break;
            case 5:
            case 66:
                text.Format("%.0f", v);
                break;
            case 2:
            case 6:
            case 16:
            case 67:
                text.Format("%.02f", v);
                break;
            default:
                break;
        }
    }
    if (text.IsEmpty()) {
        valueTip->Hide();
        return;
    }
    const int height = metrics.digitHeight + 1;
    valueTip->Draw(text, m_rcDraw.right, pt.y - height / 2, m_rect.right - m_rcDraw.right + 1, height);
}

void COLQuotes::MouseMove(CPoint pt) {
    const bool inArea = m_rcDraw.PtInRect(pt) != FALSE;
    const bool tipHost = IsTipHost();
    if (tipHost) ShowAxisTips(pt, inArea);
    if (tipHost && m_nStatLink == 0) {
        int p = inArea ? X2Pos(pt.x) : -1;
        if (p < 0 || p > m_nReceived - 1) p = m_nReceived - 1;
        ST_PANEVIEW_INTERVAL hover{1, 1, p, p, 1};
        SendPaneViewMsg(4, &hover);
    }
    if (m_bDrawing || (m_pSelTool && m_nSelPoints > 0) || (m_nToolCmd != 0 && m_PChart.m_rect.PtInRect(pt)) ||
        (m_layout_view_type == 0 && m_nToolCmd == 0 && DrawingAt(pt)))
        CToolChart::MouseMove(pt);
    if (!m_bCursorShown) {
        ShowMineTips(pt);
        return;
    }
    COLQuotesPane* sub = SubChart();
    const bool inPane =
        m_PChart.m_rect.PtInRect(pt) || m_VChart.m_rect.PtInRect(pt) || (sub && sub->m_rect.PtInRect(pt));
    int pos = X2Pos(pt.x);
    // The pointer on the cursor's own column points at the cursor's minute (the column of a
    // minute does not always map back to it), and a place the keys sent the pointer to is no
    // move of the person's: either leaves the minute where it is.
    if (m_CheckPos >= 0 && (pt.x == Pos2X(static_cast<short>(m_CheckPos)) || IsKeysPointer(pt)))
        pos = m_CheckPos;
    if (!inPane || pos < 0 || (pos == m_CheckPos && pt.y == m_nCursorY)) return;
    CWnd* window = PaintWindow();
    if (!window) return;
    CClientDC dc(window);
    dc.SetBkMode(TRANSPARENT);
    DrawCheckLine(&dc);
    m_nCursorY = pt.y;
    if (pos == m_CheckPos) {
        DrawCheckLine(&dc);
        return;
    }
    // While an arrow key is held on a long day the keyboard keeps the cursor.
    const bool arrowHeld = (::GetKeyState(VK_LEFT) & 0x8000) || (::GetKeyState(VK_RIGHT) & 0x8000);
    if (!(arrowHeld && m_nMinutes > 1000)) m_CheckPos = pos;
    TraceCursor("MouseMove m_CheckPos = %d\n", m_CheckPos);
    DrawCheckLine(&dc);
    DrawCheck(&dc, 1);
}

void COLQuotes::ReplayMouseMove() {
    if (!m_pOwner || !::IsWindow(m_pOwner->m_hWnd)) return;
    POINT at{};
    ::GetCursorPos(&at);
    m_pOwner->ScreenToClient(&at);
    MouseMove(CPoint(at.x, at.y));
}

void COLQuotes::ShowMineTips(CPoint pt) {
    // Only the intraday panel view has the tooltip, and only outside custom layouts.
    if (m_layout_view_type != 0 || !m_pToolTip || !m_pToolTip->GetSafeHwnd() || !m_pMineData) return;
    if (!dynamic_cast<COLQuotesView*>(m_pOwner)) return;
    struct Marker {
        int& shown;  // the marker whose caption the tooltip carries, -1 none
        int diary;   // the caption's list: 0 real-time mines, 1 trade log
        int (CPChart::*hit)(CPoint, int&);
    };
    const Marker markers[] = {{s_nMineTip, 0, &CPChart::PtInInfoMine},
                              {s_nLogTip, 1, &CPChart::PtInHideInfo}};
    bool onMarker = false, left = false;
    for (const Marker& m : markers) {
        int index = -1;
        if ((m_PChart.*m.hit)(pt, index)) {
            onMarker = true;
            if (m.shown == index) continue;
            m.shown = index;
            m_pToolTip->UpdateTipText(m_pMineData->GetMineCaption(m.diary, 0, index), m_pOwner, 1);
            m_pToolTip->SetToolRect(m_pOwner, 1, &m_rect);
            // The view relayed this move before the tool had its area: relay it again, so that the
            // tip comes up for a pointer that comes to rest on its first move over the marker.
            MSG msg{};
            msg.hwnd = m_pOwner->m_hWnd;
            msg.message = WM_MOUSEMOVE;
            msg.lParam = MAKELPARAM(pt.x, pt.y);
            msg.pt = pt;
            m_pToolTip->RelayEvent(&msg);
        } else if (m.shown != -1) {
            m.shown = -1;
            left = true;
        }
    }
    if (left && !onMarker) {
        const CRect none(0, 0, 0, 0);
        m_pToolTip->SetToolRect(m_pOwner, 1, &none);
    }
}

void COLQuotes::LButtonDblClk(CPoint pt) {
    const int axisWidth = 7 * std::max(1, static_cast<int>(m_pChildView ? m_pChildView->m_nCharWidth : 6));
    auto axisStrip = [axisWidth](const CRect& pane) {
        return CRect(pane.right, pane.top, pane.right + axisWidth, pane.bottom);
    };
    if (axisStrip(m_PChart.m_rect).PtInRect(pt) || axisStrip(m_VChart.m_rect).PtInRect(pt)) {
        if (m_pPage) m_pPage->Input("05");
        return;
    }
    int index = -1;
    if (m_PChart.m_rect.PtInRect(pt)) {
        if (m_PChart.PtInInfoMine(pt, index)) {
            HiLight_MineInfoBar(0, 0, index);
            return;
        }
        if (m_PChart.PtInHideInfo(pt, index)) {
            HiLight_MineInfoBar(1, 0, index);
            return;
        }
    }
    COLQuotesPane* sub = SubChart();
    const bool inPane =
        m_PChart.m_rect.PtInRect(pt) || m_VChart.m_rect.PtInRect(pt) || (sub && sub->m_rect.PtInRect(pt));
    const int pos = inPane ? X2Pos(pt.x) : -1;
    if (pos >= 0 && pos != m_CheckPos) {
        CWnd* window = PaintWindow();
        if (!window) return;
        CClientDC dc(window);
        dc.SetBkMode(TRANSPARENT);
        if (m_bCursorShown) DrawCheckLine(&dc);
        m_CheckPos = pos;
        m_nCursorY = pt.y;
        m_bCursorShown = 1;
        DrawCheckLine(&dc);
        DrawCheck(&dc, 1);
    } else if (m_bCursorShown) {
        LeaveCursorMode();
    }
}
