// The K-line controller's commands and typed text, its menu hooks, the interval menu after a
// drag with the interval statistics, the regression channel of the drawing tools and the small
// text hooks (tip, memo, tool type).
#include "src/periodchart/HisQuotes.h"

#include "src/periodchart/PeriodchartModule.h"

#include "src/appstate/CommandIds.h"
#include "src/appstate/GlobalState.h"
#include "src/formulakit/FormulaDialogs.h"
#include "src/formulakit/Indicator.h"
#include "src/formulakit/IndicatorRegistry.h"
#include "src/panelbase/PanelView.h"
#include "src/shellhost/ChildView.h"
#include "src/stockdb/Stock.h"
#include "src/stockdb/StockTable.h"

#include "outside/bcmenu/BCMenu.h"

#include "platform/afx/Wnd.h"
#include "platform/gdi/MemDC.h"
#include "platform/user/Input.h"
#include "platform/user/Resources.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

using namespace periodchart;

namespace {

// Turns command ids and typed text into changes of the K-line chart, and serves the menu after a
// drag and the line fitted for the drawing tools. Commands and text each pass through a thin
// wrapper that runs a worker and saves the settings only when the worker returns non-zero.
// Chart-style commands go back in as typed text, so both routes share one path. AddMenu notes the
// pane under the pointer, and later indicator commands act on that pane. The range command and the
// drag menu both end in ShowStatDialog, which orders and limits the bar positions.
constexpr UINT kMenuResource = 40002;
constexpr int kPopupAfterDrag = 4;  // "拖动后的菜单"

// The formula library's indicator choice dialog over one kind of indicator (2 trading systems,
// 3 colour K-lines), run with the library's resources; false when the terminal installed no
// dialog or the user cancelled.
bool ChooseExpertIndicator(int kind, CString& name) {
    const auto& make = formulakit::FormulaDialogs().selectIndicator;
    if (!make) return false;
    // Declared before the dialog, so it is destroyed after it: the library's resources stay
    // selected while the dialog is made, run and torn down.
    const platform::ui::ScopedResourceLibrary resources("formulakit");
    std::unique_ptr<IDlgSelectIndicator> dialog = make();
    short type = static_cast<short>(kind);
    return dialog && dialog->DoModal(false, name, type) == IDOK;
}

// Takes the same numbers as m_cPowerType; every value other than 1 and 2 reads as unadjusted.
const char* ModeText(int powerType) {
    return powerType == 2 ? "前复权" : powerType == 1 ? "后复权" : "不复权";
}

}  // namespace

// ---- commands ------------------------------------------------------------------------------------

int CHisQuotes::OnCmdMsg(UINT id) {
    const int handled = RunCommand(id);
    if (handled) KeepSettings();
    return handled;
}

// Id ranges are tested first and single ids in the switch. The result decides whether OnCmdMsg
// saves the settings, so a path that changes nothing to keep, such as a cancelled dialog, returns
// 0.
int CHisQuotes::RunCommand(UINT id) {
    CHisChartModule* main = m_arrChart.GetSize() > 0 && Pane(0)->m_bMainChart ? Pane(0) : nullptr;
    if (id >= appstate::kCmdPeriodFirst && id <= appstate::kCmdPeriodLast) {
        g_MyPeriod = static_cast<LONG>(id);
        ChangeDataType(OutConvertInType(static_cast<LONG>(id)));
        return 1;
    }
    if (id >= appstate::kCmdExRightsFirst && id <= appstate::kCmdExRightsLast) {
        // Choosing the mode already in force switches back to unadjusted. The distance from
        // kCmdUnadjusted is then the mode number that m_cPowerType stores.
        g_MyFuQuanType = g_MyFuQuanType == static_cast<LONG>(id) ? kCmdUnadjusted : static_cast<LONG>(id);
        const int type = static_cast<int>(g_MyFuQuanType - kCmdUnadjusted);
        if (type != m_cPowerType) {
            m_cPowerType = static_cast<BYTE>(type);
            RequestRestOfSeries();
            Fresh(0, m_nCount, 1, 1);
            // Ids from 2000000 to 2999999 give 2 here and leave the reference stocks as they are.
            if (m_lStockID / 1000000 != 2) m_RefStocks.ChangePowerType();
        }
        return 1;
    }
    if (id >= appstate::kCmdPaneCountFirst && id <= appstate::kCmdPaneCountLast) {
        move_hide_chat_to_show_queue();
        // The main pane's share of the height, when sub-panes stood under it.
        const int height = m_rcChart.Height();
        // In thousandths, and taken before CreateChart rebuilds the panes, because the old height
        // is gone afterwards. A main pane 300 high in a chart of 500 gives 600; a lone pane gives
        // 0.
        const int mainShare =
            m_arrChart.GetSize() >= 2 && height > 0 ? Pane(0)->m_rect.Height() * 1000 / height : 0;
        // The first id of the range means one pane, the next two, and so on.
        m_nChartNum = static_cast<int>(id - appstate::kCmdPaneCountFirst) + 1;
        CreateChart();
        SharePaneHeights(mainShare);
        ShowNewPanes();
        return 1;
    }
    if (id >= appstate::kCmdAxisFirst && id <= appstate::kCmdAxisLast) {
        m_nAxisType = static_cast<int>(id - appstate::kCmdAxisFirst);
        // The extremes are worked out again for the new axis type before anything is drawn with
        // them.
        MakeMaxMin();
        Redraw();
        return 1;
    }
    // The drawing tools (the pointer, then one id per tool) are the drawing base's.
    if (id >= appstate::kCmdDrawToolFirst && id <= appstate::kCmdDrawToolLast)
        return CToolChart::OnCmdMsg(id);
    if (id >= appstate::kCmdChartStyleCandles && id <= appstate::kCmdChartStyleClose) {
        static const char* const letters[] = {"K", "B", "P"};
        // Input matches the letter against its own style list, so the order here must follow the
        // ids while the letters must exist there. The fourth style, H, has no id in this range and
        // is reached by typing.
        Input(letters[id - appstate::kCmdChartStyleCandles]);
        return 1;
    }
    switch (id) {
        case appstate::kCmdDrawingTools:
            if (m_layout_view_type == 0) CToolChart::OnCmdMsg(appstate::kCmdDrawingTools);
            return 1;
        case appstate::kCmdChooseIndicator:
        case appstate::kCmdEditIndicatorFormula:
        case appstate::kCmdIndicatorParameters:
        case appstate::kCmdIndicatorNotes:
            // Without a context pane the last pane takes the command, as a right click on it would.
            if (!m_pMenuChart && id == appstate::kCmdChooseIndicator && m_arrChart.GetSize() > 0)
                m_pMenuChart = Pane(static_cast<int>(m_arrChart.GetSize()) - 1);
            if (m_pMenuChart) m_pMenuChart->OnCmdMsg(id);
            return 1;
        case appstate::kCmdOverlayIndex:
        case appstate::kCmdOverlayStock:
        case appstate::kCmdOverlayRemove:
        case appstate::kCmdOverlayIndustry:
            return OverlayCommand(id);
        case appstate::kCmdColouredKLines:
        case appstate::kCmdTradeSystem: {
            CString name;
            const int kind = id == appstate::kCmdColouredKLines ? 3 : 2;
            // An installed chooser takes precedence over the formula library's dialog.
            const bool chosen = s_pIndicatorChooser ? s_pIndicatorChooser->Choose(kind, name)
                                                    : ChooseExpertIndicator(kind, name);
            if (!chosen) return 0;
            if (main) {
                if (id == appstate::kCmdColouredKLines)
                    main->SetIndicator_Wckx(name);
                else
                    main->SetIndicator_Jyxt(name);
            }
            return 1;
        }
        case appstate::kCmdDeleteExpertSigns:
            if (main) main->DeleteIndicator_Expert();
            return 1;
        case appstate::kCmdBuySellSignals:
            // First half of a pair: this call passes 0 and no stock, then the day download is
            // requested, and RecveHisDayBySing makes the second call with 1 and the stock id.
            if (main) main->AddStrengeIndSig(0, -1);
            RequestDayDownload();
            return 1;
        case appstate::kCmdExpertDrawing:
            g_SysDrawLeaderType = g_SysDrawLeaderType ? 0 : 1;
            LoadTool();
            Redraw();
            return 1;
        case appstate::kCmdRangeStatistics:
            // m_nDrawEnd is one past the last drawn bar, hence the minus one below; an empty drawn
            // range opens nothing.
            if (m_nDrawEnd > m_nDrawFirst) {
                const CStock* stock = g_MyGetStock(m_lStockID);
                ShowStatDialog(m_nDrawFirst, static_cast<short>(m_nDrawEnd - 1),
                               stock ? stock->GetName() : CString());
            }
            return 1;
        default:
            return 1;
    }
}

// Accepts the ends in either order and swaps them before the range checks. An end outside the
// series falls back to that end of the series: with 200 bars, 150 to 230 becomes 150 to 199.
// Without an installed dialog the call has no visible effect.
void CHisQuotes::ShowStatDialog(short first, short last, const CString& name) {
    if (first > last) std::swap(first, last);
    if (first < 0 || first >= m_nCount) first = 0;
    if (last < 0 || last >= m_nCount) last = static_cast<short>(m_nCount - 1);
    HisStatRequest request;
    request.chart = this;
    request.first = first;
    request.last = last;
    request.mode = ModeText(m_cPowerType);
    request.name = name.Left(21);
    request.caption.Format("%s 区间统计(%s)", static_cast<const char*>(request.name),
                           static_cast<const char*>(request.mode));
    if (s_pStatDialog) s_pStatDialog->DoModal(request);
}

// ---- typed text --------------------------------------------------------------------------------

int CHisQuotes::Input(CString text) {
    const int handled = RunInput(text);
    if (handled) KeepSettings();
    return handled;
}

// Tries chart styles, then period codes, then indicator names. Returns 0 for text that nothing
// here takes, and then Input saves nothing.
int CHisQuotes::RunInput(const CString& text) {
    if (text.GetLength() == 1) {
        static const char styles[] = "KBPH";
        // strchr also finds the terminating zero of the list, so a zero character has to be kept
        // out or it would count as a fifth style.
        const char* hit = text[0] != '\0' ? std::strchr(styles, text[0]) : nullptr;
        if (hit) {
            // Styles count from 1 (K is 1, H is 4), because m_nPlace 0 marks an indicator that
            // belongs in a sub-pane.
            const BYTE type = static_cast<BYTE>(hit - styles + 1);
            if (m_arrChart.GetSize() == 0) return 0;
            CHisChartModule* first = Pane(0);
            if (!first->m_pInd || first->m_pInd->m_nPlace == type) return 0;
            first->m_pInd->m_nPlace = type;
            m_nKLineType = type;
            RedrawPane(first, first->m_rect);
            return 1;
        }
    }
    // Steps to the next period; from 60 minutes or anything above it the cycle starts again at the
    // day.
    if (text == "08") {
        const short next = static_cast<short>(m_nPeriod >= kPeriod60Min ? kPeriodDay : m_nPeriod + 1);
        g_MyPeriod = InConvertOutType(next);
        ChangeDataType(next);
        return 1;
    }
    // "91" to "99" pick the first nine period commands by their last digit, so "93" is
    // kCmdPeriodFirst + 2. "910" needs its own test because it has three characters.
    if (text == "910" || (text.GetLength() == 2 && text[0] == '9' && text[1] >= '1' && text[1] <= '9')) {
        const LONG command = text == "910" ? InConvertOutType(kPeriodYear)
                                           : static_cast<LONG>(appstate::kCmdPeriodFirst) + (text[1] - '1');
        g_MyPeriod = command;
        ChangeDataType(OutConvertInType(command));
        return 1;
    }
    const int n = static_cast<int>(m_arrChart.GetSize());
    if (n == 0) return 0;
    if (m_nSelChart < 0 || m_nSelChart >= n) return 1;
    CHisChartModule* target = Pane(m_nSelChart);
    if (!target) return 1;
    CIndicator* indicator = g_MyGetIndicator(text, 0);
    if (!indicator) return 0;
    indicator->m_bIndexData = (text == "IKDJ" || text == "IMACD") ? 1 : 0;
    // An indicator goes only to a pane of its own kind. If the selected pane does not fit, a
    // main-chart indicator moves to the main pane, and a sub-pane one to the last sub-pane, found
    // by searching backwards.
    if (indicator->m_nPlace >= 1 && !target->m_bMainChart) {
        target = nullptr;
        for (int i = 0; i < n && !target; ++i)
            if (Pane(i)->m_bMainChart) target = Pane(i);
    } else if (indicator->m_nPlace == 0 && target->m_bMainChart) {
        target = nullptr;
        for (int i = n - 1; i >= 0 && !target; --i)
            if (!Pane(i)->m_bMainChart) target = Pane(i);
    }
    // With no fitting pane the text still counts as handled, but no pane changes.
    if (!target) return 1;
    target->SetIndicator(text, 0);
    target->AllocMem();
    target->Calc(0, m_nCount);
    // The area runs to the controller's right edge, not the pane's, so whatever stands beside the
    // pane at its height is repainted too.
    RedrawPane(target, CRect(target->m_rect.left, target->m_rect.top, m_rect.right, target->m_rect.bottom));
    return 1;
}

// ---- menus -------------------------------------------------------------------------------------

void CHisQuotes::AddMenu(CMenu*, CPoint pt) {
    // Cleared first, so a click outside all panes leaves no pane from an earlier menu behind.
    m_pMenuChart = nullptr;
    for (int i = 0; i < static_cast<int>(m_arrChart.GetSize()); ++i) {
        if (!Pane(i)->m_rect.PtInRect(pt)) continue;
        m_pMenuChart = Pane(i);
        break;
    }
}

int CHisQuotes::OnMenu(UINT nID) {
    return CToolChart::OnMenu(nID);
}

int CHisQuotes::OnUpdateMenu(CCmdUI* pCmdUI) {
    return CToolChart::OnUpdateMenu(pCmdUI);
}

void CHisQuotes::OnMyRButtonUp(UINT, CPoint) {}

// Maps the dragged rectangle's left and right edges to bar positions and acts on the chosen entry.
// The menu returns the id instead of sending a command, so the choice is handled right here;
// closing it without a choice gives 0, which matches neither branch.
void CHisQuotes::ShowStat(CRect& rc) {
    BCMenu menu;
    {
        const CModuleResources resources;
        menu.LoadMenu(kMenuResource);
    }
    CMenu* popup = menu.GetSubMenu(kPopupAfterDrag);
    if (!popup) return;
    m_nMouseState = 1;
    const CStock* viewStock = m_pView ? g_MyGetStock(m_pView->GetStockID()) : g_MyGetStock(m_lStockID);
    if (viewStock && (viewStock->m_dwType & 0x2002) != 0)
        popup->AppendMenu(MF_STRING, appstate::kCmdRangeStatsFunds, "区间资金数据统计");
    CPoint at;
    ::GetCursorPos(&at);
    const UINT id = static_cast<UINT>(
        popup->TrackPopupMenu(TPM_RIGHTBUTTON | TPM_RETURNCMD | TPM_NONOTIFY, at.x, at.y, HostWindow()));
    short first = X2Pos(rc.left);
    short last = X2Pos(rc.right);
    if (id == appstate::kCmdRangeStatsHistory) {
        const LONG stockId = m_pView ? m_pView->GetStockID() : m_lStockID;
        const CStock* stock = g_MyGetStock(stockId);
        // A missing stock, or an index in market 0, is looked up again 1000000 higher: id 5
        // becomes 1000005. If that also fails, the dialog gets an empty name.
        if (!stock || (stock->m_cMarket == 0 && stock->IsIndex())) stock = g_MyGetStock(stockId + 1000000);
        ShowStatDialog(first, last, stock ? stock->GetName() : CString());
    } else if (id == appstate::kCmdRangeStatsFunds && m_layout_view_type == 0 && m_pHostPage &&
               m_nCount > 0) {
        m_nMouseState = 2;
        if (first > last) std::swap(first, last);
        if (first < 0 || first >= m_nCount) first = 0;
        if (last < 0 || last >= m_nCount) last = static_cast<short>(m_nCount - 1);
        // At most 640 bars are sent, keeping the latest: 100 to 899 is 800 bars, so first becomes
        // 260.
        if (last - first + 1 > 640) first = static_cast<short>(last - 639);
        SendDateInterval(m_Drawn[static_cast<size_t>(first)].m_lDate,
                         m_Drawn[static_cast<size_t>(last)].m_lDate, last - first + 1);
    }
}

// ---- drawing-tool helpers and text hooks ------------------------------------------------------------

int CHisQuotes::XXHG(short first, short last, float& start, float& end, float& up, float& down) {
    // Fits a least-squares line through the closes of first to last, both included, and returns
    // its two end values with the farthest high above and low below it. Bad positions return 0 and
    // leave the outputs untouched.
    if (m_nCount <= 0 || m_Drawn.empty() || first < 0 || last >= m_nCount || last < first) return 0;
    const int n = last - first + 1;
    std::vector<double> closes;
    closes.reserve(static_cast<size_t>(n));
    for (int i = first; i <= last; ++i) closes.push_back(m_Drawn[static_cast<size_t>(i)].m_fClose);
    // One or two closes need no fit: the line simply joins them.
    if (n < 3) {
        start = static_cast<float>(closes.front());
        end = static_cast<float>(closes.back());
    } else {
        double sx = 0, sy = 0, sxy = 0, sxx = 0;
        for (int i = 0; i < n; ++i) {
            const double x = i + 1;
            sx += x;
            sy += closes[static_cast<size_t>(i)];
            sxy += x * closes[static_cast<size_t>(i)];
            sxx += x * x;
        }
        // Positions count from 1, so the line is a + b at the first bar and a + b * n at the last.
        // Closes 10, 12, 11 give b = 0.5 and a = 10, hence start 10.5 and end 11.5.
        const double b = (n * sxy - sy * sx) / (n * sxx - sx * sx);
        const double a = (sy - sx * b) / n;
        start = static_cast<float>(a + b);
        end = static_cast<float>(a + b * n);
    }
    // Handled apart because the interpolation below divides by n - 1.
    if (n == 1) {
        const CHisDay& bar = m_Drawn[static_cast<size_t>(first)];
        up = bar.m_fHigh - start;
        down = bar.m_fLow - start;
        return 1;
    }
    for (int i = 0; i < n; ++i) {
        const CHisDay& bar = m_Drawn[static_cast<size_t>(first + i)];
        const float line = start + (end - start) * static_cast<float>(i) / static_cast<float>(n - 1);
        const float above = bar.m_fHigh - line;
        const float below = bar.m_fLow - line;
        // The first bar seeds both values, since the caller's contents are not to be relied on.
        // Both are signed distances, so down is negative when a low lies under the line.
        if (i == 0 || above > up) up = above;
        if (i == 0 || below < down) down = below;
    }
    return 1;
}

int CHisQuotes::GetTip(CPoint pt, CStringArray& lines) {
    // The first pane that reports the point as inside answers; the base class does so only when
    // none does.
    for (int i = 0; i < static_cast<int>(m_arrChart.GetSize()); ++i)
        if (Pane(i)->PtInChart(pt) != 0) return Pane(i)->GetTip(pt, lines);
    return CModule::GetTip(pt, lines);
}

CString CHisQuotes::GetMemo() {
    return "HOME/END指标切换,+小图切换,F5即时分析,F8分析周期切换,F10个股资料.";
}

int CHisQuotes::ToolType() {
    return m_nPeriod;
}
