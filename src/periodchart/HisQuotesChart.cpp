// The K-line controller as a chart: its panes built, saved and deleted from [HisQuotes] and the
// indicator templates, their layout with the split bars and the sub-pane zoom, the module's
// geometry and coordinates, and the painting of the whole chart.
#include "src/periodchart/HisQuotes.h"

#include "src/periodchart/ExpertDrawing.h"

#include "src/intradaychart/OffscreenDraw.h"

#include "src/appstate/GlobalState.h"
#include "src/appstate/INIOperater.h"
#include "src/datalink/ClientSocket.h"
#include "src/formulakit/Indicator.h"
#include "src/shellhost/ChildView.h"
#include "src/stockdb/Stock.h"
#include "src/stockdb/StockTable.h"

#include "platform/afx/Wnd.h"
#include "platform/core/Profile.h"
#include "platform/core/Process.h"
#include "platform/gdi/MemDC.h"
#include "platform/user/Input.h"
#include "platform/user/Window.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <new>
#include <string>
#include <vector>

using namespace periodchart;

namespace {

const char* const kSection = "HisQuotes";
const char* const kDefaultNames[6] = {"MA", "VOL", "MACD", "RSI", "KDJ", "BIAS"};
// kDefaultNames holds one name per pane, so raising this limit needs a new entry there as well;
// BuildPanes indexes it with the pane number.
constexpr int kMaxPanes = 6;
// The colour of the scheme's information text: the empty chart's notice is one.
constexpr int kNoticeColourSlot = 18;

// Weights are relative, not pixels: three default panes weigh 500 + 300 + 300 = 1100, so in an
// area 550 high they get 250, 150 and 150.
int DefaultWeight(int i) {
    return i == 0 ? 500 : 300;
}

// Where one build reads a pane's indicator name and weight: the settings section ("Chart1",
// "Chart1H", ...) or an indicator template ("子图0指标名称", "子图0窗口高度", ...).
struct PaneKeys {
    CString section;
    bool fromTemplate = false;
    CString NameKey(int i) const { return Key(i, "子图%d指标名称", "Chart%d"); }
    CString WeightKey(int i) const { return Key(i, "子图%d窗口高度", "Chart%dH"); }
    // Template keys count panes from 0, section keys from 1.
    CString Key(int i, const char* templateKey, const char* sectionKey) const {
        CString key;
        if (fromTemplate)
            key.Format(templateKey, i);
        else
            key.Format(sectionKey, i + 1);
        return key;
    }
};

void SetWeight(CHisChartModule* pane, int weight) {
    pane->m_nHeight = weight;
}

// Builds q.m_nChartNum panes (clamped to 1..6) from keys; the colour K-line and trade-system
// indicators always come from [HisQuotes]. The BSL mark is set only for panes of the section.
void BuildPanes(CHisQuotes& q, const CINIOperater& ini, const PaneKeys& keys) {
    // The clamped count is stored back in the controller: a setting of 0 becomes 1 and one of 9
    // becomes 6, which keeps the index into kDefaultNames in range.
    q.m_nChartNum = std::clamp(q.m_nChartNum, 1, kMaxPanes);
    for (int i = 0; i < q.m_nChartNum; ++i) {
        // A factory set in m_fnMakePane supplies the pane object, otherwise a plain module is
        // made. A null result is skipped, so the array can end up shorter than m_nChartNum; code
        // that walks the panes goes by the array's size.
        CHisChartModule* pane = q.m_fnMakePane ? q.m_fnMakePane() : new (std::nothrow) CHisChartModule;
        if (!pane) continue;
        pane->m_pHisQuotes = &q;
        pane->m_pOwner = q.m_pOwner;
        pane->m_bMainChart = i == 0 ? 1 : 0;
        pane->m_nAxeDiv = static_cast<short>(i == 0 ? 5 : i == 1 ? 4 : 3);
        CString name = ini.GetString(keys.section, keys.NameKey(i), kDefaultNames[i]);
        // A name that comes back blank gets the pane's default too, not only a missing key.
        if (name.IsEmpty()) name = kDefaultNames[i];
        pane->SetIndicator(name, 0);
        if (i == 0 && !keys.fromTemplate && name == "BSL") pane->m_bBSL = 1;
        const int weight = ini.GetInt(keys.section, keys.WeightKey(i), DefaultWeight(i));
        // A stored weight of 0 or less would leave the pane without height in SizeChart, so the
        // default replaces it.
        SetWeight(pane, weight > 0 ? weight : DefaultWeight(i));
        if (i == 0) {
            const CString wckx = ini.GetString(kSection, "ColorKLine", "");
            if (!wckx.IsEmpty()) pane->SetIndicator_Wckx(wckx);
            const CString jyxt = ini.GetString(kSection, "TradeSys", "");
            if (!jyxt.IsEmpty()) pane->SetIndicator_Jyxt(jyxt);
        }
        // The array holds raw pointers and the controller owns them: DeleteChart is where they are
        // freed.
        q.m_arrChart.Add(pane);
    }
}

}  // namespace

// ---- panes -----------------------------------------------------------------------------------

void CHisQuotes::CreateChart() {
    // Builds the panes but gives them no size or indicator data; callers follow with SizeChart
    // and, where bars are present, ChangeInd. DeleteChart runs before the file is read, so with
    // layout type 0 the new panes start from the names and heights just saved. m_nChartNum must be
    // set beforehand.
    if (m_pHostPage) m_pHostPage->ChaneHisWndNum(1);
    DeleteChart();
    const CINIOperater ini(SettingsFilePath());
    BuildPanes(*this, ini, PaneKeys{kSection, false});
}

void CHisQuotes::DeleteChart() {
    // While a sub-pane is zoomed the other panes are held only in m_arrAllChart. Bringing them
    // back first lets the loop below free them all; otherwise the hidden ones would leak.
    move_hide_chat_to_show_queue();
    // The menu's pane is one of those about to be freed, so the pointer must not outlive them.
    m_pMenuChart = nullptr;
    if (m_layout_view_type == 0) WritePaneSettings();
    while (m_arrChart.GetSize() > 0) {
        CHisChartModule* pane = Pane(0);
        // The pointer leaves the array before the pane is destroyed, so the array never holds a
        // dangling entry.
        m_arrChart.RemoveAt(0);
        delete pane;
    }
}

// Saves heights as thousandths of the chart area, measured from the panes' rectangles and not from
// their weights. A pane 250 high in an area of 550 is stored as 250 * 1000 / 550 = 454, and
// default weights of 500, 300, 300 come back as 454, 272, 272, nearly the same proportions.
void CHisQuotes::WritePaneSettings() {
    const int height = m_rcChart.Height();
    const int n = std::min(static_cast<int>(m_arrChart.GetSize()), kMaxPanes);
    const PaneKeys keys{kSection, false};
    // Every pane's keys in one rewrite of the file, in the order they were always written.
    std::vector<platform::ProfileEntry> entries;
    for (int i = 0; i < n; ++i) {
        const CHisChartModule* pane = Pane(i);
        entries.emplace_back(keys.NameKey(i).GetString(), pane->m_strIndName.GetString());
        if (i == 0) {
            entries.emplace_back("ColorKLine",
                                 pane->m_pIndWckx ? pane->m_pIndWckx->m_strName.GetString() : "");
            entries.emplace_back("TradeSys", pane->m_pIndJyxt ? pane->m_pIndJyxt->m_strName.GetString() : "");
        }
        // Before the first layout the area has no height; names are still saved, but no weight is,
        // which also avoids a division by zero.
        if (height > 0)
            entries.emplace_back(keys.WeightKey(i).GetString(),
                                 std::to_string((pane->m_rect.bottom - pane->m_rect.top) * 1000 / height));
    }
    // With no panes there is nothing to write. InitLayout relies on this: it deletes the panes and
    // CreateChart then calls DeleteChart again on an empty array.
    if (!entries.empty()) platform::WritePrivateProfileKeys(kSection, entries, SettingsFilePath());
}

void CHisQuotes::KeepSettings() {
    // A chart inside a layout keeps its settings in the layout's file, which its view writes.
    if (m_layout_view_type != 0) {
        if (m_pPanel) m_pPanel->KeepLayout();
        return;
    }
    // Until the settings have been read, the members do not reflect the file, and writing them
    // would replace the stored values.
    if (!m_bSettingsRead) return;
    WriteSettings();
    WritePaneSettings();
}

// Turns weights into rectangles from top to bottom, then rebuilds the split bars. It has to run
// after any change to the pane list, the weights or m_rcChart.
void CHisQuotes::SizeChart() {
    const int n = static_cast<int>(m_arrChart.GetSize());
    int total = 0;
    for (int i = 0; i < n; ++i) total += Pane(i)->m_nHeight;
    m_arrSplitBar.RemoveAll();
    // A drag index refers to the bars just removed, so a drag in progress ends here.
    m_nDragSplit = -1;
    const int height = m_rcChart.Height();
    int y = m_rcChart.top;
    for (int i = 0; i < n; ++i) {
        CHisChartModule* pane = Pane(i);
        const int top = y;
        int bottom;
        // The last pane takes whatever is left, which absorbs the rounding. With weights 500, 300,
        // 300 and a height of 600 the first two get 272 and 163, and the last gets 165 instead of
        // 163.
        if (i == n - 1)
            bottom = m_rcChart.bottom;
        else if (total > 0)
            bottom = top + height * pane->m_nHeight / total;
        else
            bottom = top + height / n;  // weights that sum to 0 share the area evenly
        // A DPCW pane is folded to zero height unless the chart shows an index. As y then stays
        // put, the next pane starts where this one would have; the weight still counts in the
        // total.
        if (!m_bIndex && pane->m_strIndName == "DPCW") bottom = top;
        pane->Size(CRect(m_rcChart.left, top, m_rcChart.right, bottom));
        y = bottom;
    }
    // A non-empty m_arrAllChart means a sub-pane is zoomed. The bars were cleared above, so a
    // zoomed chart has none to drag.
    if (m_arrAllChart.GetSize() != 0) return;
    for (int i = 1; i < n; ++i) {
        CSplitBar bar;
        bar.m_nDirection = 1;
        // Each bar may travel from the top of the pane above it to the bottom of the pane below
        // it; m_nIndex is the pane above.
        bar.m_rcRange = CRect(m_rect.left, Pane(i - 1)->m_rect.top, m_rect.right, Pane(i)->m_rect.bottom);
        bar.m_nY = Pane(i)->m_rect.top;
        bar.m_nIndex = i - 1;
        bar.m_pWnd = HostWindow();
        m_arrSplitBar.Add(bar);
    }
}

// Ends the sub-pane zoom and does nothing when there is none. It only restores the list and the
// weight; the caller lays the chart out again.
void CHisQuotes::move_hide_chat_to_show_queue() {
    if (m_arrAllChart.GetSize() == 0) return;
    // Must come before the list is refilled: only now is Pane(1) the zoomed pane, whose own weight
    // was set aside in m_nZoomWeight.
    if (m_arrChart.GetSize() > 1) SetWeight(Pane(1), m_nZoomWeight);
    m_arrChart.RemoveAll();
    for (INT_PTR i = 0; i < m_arrAllChart.GetSize(); ++i) m_arrChart.Add(m_arrAllChart.GetAt(i));
    m_arrAllChart.RemoveAll();
}

// Toggles the zoom for the sub-pane under the point: the first call leaves only the main pane and
// that one, the next brings all back. The search starts at 1, so a point in the main pane changes
// nothing and returns false.
bool CHisQuotes::chat_number_switch(CPoint pt) {
    CHisChartModule* found = nullptr;
    for (int i = 1; i < static_cast<int>(m_arrChart.GetSize()) && !found; ++i)
        if (Pane(i)->PtInChart(pt) != 0) found = Pane(i);
    if (!found) return false;
    if (m_arrAllChart.GetSize() != 0) {
        move_hide_chat_to_show_queue();
    } else {
        // The full list is set aside before m_arrChart is cut down; the hidden panes stay alive
        // and keep their order.
        for (INT_PTR i = 0; i < m_arrChart.GetSize(); ++i) m_arrAllChart.Add(m_arrChart.GetAt(i));
        CHisChartModule* main = Pane(0);
        m_arrChart.RemoveAll();
        m_arrChart.Add(main);
        m_arrChart.Add(found);
        m_nSelChart = 1;
        m_nZoomWeight = found->m_nHeight;
        int sum = 0;
        for (INT_PTR i = 1; i < m_arrAllChart.GetSize(); ++i)
            sum += static_cast<CHisChartModule*>(m_arrAllChart.GetAt(i))->m_nHeight;
        // The zoomed pane takes the weight of all sub-panes together, so the main pane keeps its
        // height. With 500, 300, 300 it gets 600 and the total stays 1100. The sum is taken while
        // its own weight is still in place.
        SetWeight(found, sum);
    }
    SizeChart();
    Redraw();
    return true;
}

// Sets every pane's indicator again by name and recalculates it over all m_nCount bars. The memory
// is allocated before Calc runs. Nothing is painted here; callers redraw.
void CHisQuotes::ChangeInd() {
    for (int i = 0; i < static_cast<int>(m_arrChart.GetSize()); ++i) {
        CHisChartModule* pane = Pane(i);
        pane->SetIndicator(pane->m_strIndName, 0);
        pane->AllocMem();
        pane->Calc(0, m_nCount);
    }
}

void CHisQuotes::ChangeIndModel(int mode, int index) {
    const int previous = m_nTemplateMode;
    m_nTemplateMode = mode;
    const CINIOperater ini(SettingsFilePath());
    auto globalPeriod = [this] { ChangeDataType(OutConvertInType(g_MyPeriod)); };
    // Any mode but 1, or a negative index, means the panes of the settings section. They are
    // rebuilt only if the mode has really changed.
    if (mode != 1 || index < 0) {
        if (previous == mode) return;
        globalPeriod();
        m_nChartNum = ini.GetInt(kSection, "ChartNum", 3);
        CreateChart();
        SizeChart();
        ChangeInd();
        Redraw();
        return;
    }
    CString section;
    section.Format("指标模板%d", index);
    const int count = ini.GetInt(section, "当前窗口数", 0);
    // A template without a pane count leaves the current panes and period as they are.
    if (count <= 0) return;
    // A template may be tied to a period; -1, also the value for a missing key, means it is not,
    // and the global period applies.
    const int bound = ini.GetInt(section, "绑定周期", -1);
    if (bound >= 0)
        ChangeDataType(static_cast<short>(bound));
    else
        globalPeriod();
    m_nChartNum = count;
    DeleteChart();
    // BuildPanes is called directly because CreateChart would read the names from the settings
    // section instead of the template.
    BuildPanes(*this, ini, PaneKeys{section, true});
    ShowNewPanes();
}

// mainShare is in thousandths of the chart height. With 600 and three panes the sub-panes get
// (1000 - 600) / 2 = 200 each; a value outside 1 to 999 brings back the default weights. Only
// weights change, so SizeChart must follow.
void CHisQuotes::SharePaneHeights(int mainShare) {
    const int n = static_cast<int>(m_arrChart.GetSize());
    if (n < 2) return;
    // The saved weights of the sub-panes were measured in layouts of other pane counts (a pane
    // that stood alone saved the whole height): the sub-panes share the rest equally instead.
    if (mainShare <= 0 || mainShare >= 1000) {
        for (int i = 0; i < n; ++i) SetWeight(Pane(i), DefaultWeight(i));
        return;
    }
    SetWeight(Pane(0), mainShare);
    // The floor of 1 matters for extreme shares: 999 with three panes would give 1 / 2 = 0.
    for (int i = 1; i < n; ++i) SetWeight(Pane(i), std::max(1, (1000 - mainShare) / (n - 1)));
}

void CHisQuotes::ShowNewPanes() {
    SizeChart();
    ChangeInd();
    Redraw();
    if (m_pHostPage) {
        m_pHostPage->ChaneHisWndNum(0);
        m_pHostPage->OnSizeChange();
        // The last bar has index m_nCount - 1, so an empty chart must skip this call.
        if (m_nCount > 0) m_pHostPage->CostMouseMove(m_nCount - 1, 0.0f);
    }
}

void CHisQuotes::InitLayout() {
    m_nKLineType = 1;
    // The count has to be set before CreateChart, which builds that many panes.
    m_nChartNum = 3;
    DeleteChart();
    CreateChart();
    SizeChart();
}

// Can be called repeatedly: it makes only the tips that are missing and gives a window only to
// those without one. If no host window exists yet, a later call completes them.
void CHisQuotes::InitToolTipCtrl() {
    CWnd* parent = HostWindow();
    for (UINT i = 0; i < 3; ++i) {
        if (!m_pToolTip[i]) m_pToolTip[i] = MakeToolTip();
        if (m_pToolTip[i] && !m_pToolTip[i]->HasWindow() && parent)
            m_pToolTip[i]->Create(parent, m_rect, i + 1);
    }
}

CString CHisQuotes::GetLastInd() const {
    const int n = static_cast<int>(m_arrChart.GetSize());
    return n >= 2 ? Pane(n - 1)->m_strIndName : CString();
}

// ---- geometry and coordinates ------------------------------------------------------------------

int CHisQuotes::CharUnit() const {
    // Without a child view the text measures are 0, so a layout made that early reserves no room
    // for text.
    return m_pChildView ? m_pChildView->m_nCharWidth : 0;
}

int CHisQuotes::DigitHeight() const {
    return m_pChildView ? m_pChildView->m_nDigitHeight : 0;
}

int CHisQuotes::TextHeight() const {
    return m_pChildView ? m_pChildView->m_nCharHeight : 0;
}

// The owner comes first, then the child view, each only if its window exists. Null is a normal
// answer that callers have to check.
CWnd* CHisQuotes::HostWindow() const {
    if (m_pOwner && ::IsWindow(m_pOwner->m_hWnd)) return m_pOwner;
    if (m_pChildView && ::IsWindow(m_pChildView->m_hWnd)) return m_pChildView;
    return nullptr;
}

void CHisQuotes::Size(CRect rc) {
    CModule::Size(rc);
    m_rcDateAxe = m_rect;
    // The date axis is cut from the bottom and six character widths from the right; the panes get
    // the rest. With digits 12 high and characters 8 wide, an 800 by 600 module leaves 752 by 587.
    // The axis must be set first, since the chart area ends at its top.
    m_rcDateAxe.top = m_rcDateAxe.bottom - DigitHeight() - 1;
    m_rcChart = m_rect;
    m_rcChart.right -= 6 * CharUnit();
    m_rcChart.bottom = m_rcDateAxe.top;
    SizeChart();
}

CRect CHisQuotes::get_arrow_up_down_rc() const {
    // A square at the right end of the date axis, as wide as the axis is high.
    return CRect(m_rcDateAxe.right - m_rcDateAxe.Height(), m_rcDateAxe.top, m_rcDateAxe.right,
                 m_rcDateAxe.bottom);
}

int CHisQuotes::Pos2X(short pos) {
    // The half step gives the centre of the bar's slot. At 8 pixels per bar with bar 100 drawn
    // first, bar 102 lies at 8 * 2.5 + 1 = 21 from the left edge.
    return m_rcChart.left + static_cast<int>(WidthPerPos() * (pos - m_nDrawFirst + 0.5f)) + 1;
}

short CHisQuotes::X2Pos(int x) {
    const float w = WidthPerPos();
    if (w <= 0) return 0;
    // Inverse of Pos2X: offset 21 gives 20 / 8 + 100 = 102.5, cut to 102. Only the lower end is
    // limited, so a point right of the last bar gives a position past the data and callers must
    // check it.
    const int pos = static_cast<int>(static_cast<float>(x - m_rcChart.left - 1) / w + m_nDrawFirst);
    return static_cast<short>(std::max(pos, 0));
}

LONG CHisQuotes::X2Time(int x) {
    if (m_nCount <= 0 || m_Drawn.empty()) return 0;
    int p = X2Pos(x);
    // Points right of the last bar count as that bar.
    if (p > m_nCount - 1) p = m_nCount - 1;
    if (p < 0) return 0;
    return m_Drawn[static_cast<size_t>(p)].m_lDate;
}

int CHisQuotes::Time2X(LONG time) {
    if (m_nCount <= 0 || m_Drawn.empty()) return 0;
    // Going through an unsigned type keeps values with the top bit set positive, so they compare
    // correctly with the 64-bit keys.
    const int64_t t = static_cast<uint32_t>(time);
    if (KeyOf(m_Drawn[0]) >= t) return Pos2X(0);
    for (int i = 1; i < m_nCount; ++i) {
        const int64_t key = KeyOf(m_Drawn[static_cast<size_t>(i)]);
        // A time between two bars maps to the later one: with keys 100 and 105, time 103 gives the
        // second bar. Times before the first bar were mapped to it above, and those after the last
        // return 0.
        if (key == t || (key > t && KeyOf(m_Drawn[static_cast<size_t>(i - 1)]) < t))
            return Pos2X(static_cast<short>(i));
    }
    return 0;
}

float CHisQuotes::Y2Value(int y) {
    return m_arrChart.GetSize() > 0 ? Pane(0)->Y2Value(y) : 0.0f;
}

int CHisQuotes::Value2Y(float value) {
    return m_arrChart.GetSize() > 0 ? Pane(0)->Value2Y(value, 0) : 0;
}

int CHisQuotes::Pos2Y(short pos) {
    if (pos < 0 || pos >= m_nCount || m_Drawn.empty()) return 0;
    return Value2Y(m_Drawn[static_cast<size_t>(pos)].m_fClose);
}

CRect CHisQuotes::GetChartRect() {
    if (m_arrChart.GetSize() == 0) return m_rcChart;
    CRect rc = Pane(0)->m_rect;
    // Leaves out the main pane's title row.
    rc.top += DigitHeight() + 2;
    return rc;
}

void CHisQuotes::ZoomIn(CRect& rc) {
    if (m_nScreenBars <= 10) return;
    int a = X2Pos(rc.left);
    int b = X2Pos(rc.right);
    if (a > b) std::swap(a, b);
    // At least 10 bars stay on screen. A selection from 50 to 54 lacks 6: it grows to 60 if there
    // are more than 60 bars, or else to the left, from 44. If neither side has room the view is
    // unchanged.
    if (b - a < 10) {
        const int k = 10 - (b - a);
        if (b + k < m_nCount)
            b += k;
        else if (a - k >= 0)
            a -= k;
        else
            return;
    }
    m_nRightMargin = 0;
    // The bar count and both ends must agree; m_nDrawEnd is exclusive, so the count is simply b -
    // a.
    m_nScreenBars = static_cast<short>(b - a);
    m_nDrawFirst = static_cast<short>(a);
    m_nDrawEnd = static_cast<short>(b);
    Fresh(0, m_nCount, 1, 1);
}

void CHisQuotes::MarkupIntervalDate(LONG start, LONG end) {
    m_lMarkStart = start;
    // A start of 0 removes the mark, a missing end means up to the current trade date, and an end
    // before the start clears both.
    if (start <= 0)
        end = 0;
    else if (end <= 0)
        end = g_MyCurTradeDate;
    if (end < start) start = end = 0;
    m_lMarkStart = start;
    m_lMarkEnd = end;
    Redraw();
}

// ---- painting ------------------------------------------------------------------------------------

void CHisQuotes::Draw(CDC* pDC, int erase) {
    if (m_bHide || !pDC) return;
    for (int i = 0; i < static_cast<int>(m_arrChart.GetSize()); ++i) Pane(i)->Draw(pDC, erase);
    if (m_nCount <= 0) DrawEmptyChartNotice(pDC);
    DrawAxe(pDC, erase);
    DrawMouseMoveInfo(pDC, erase);
    if (m_layout_view_type == 0) {
        // The guides are renewed before the tools are painted, so they match the bars of this same
        // picture.
        ShowExpertGuides();
        CToolChart::Draw(pDC, erase);
    }
    // Remembering the stock limits the trace line to the first picture with bars after a change of
    // stock, not every repaint.
    if (m_nDrawEnd > m_nDrawFirst && m_lDrawnStockID != m_lStockID) {
        // When a stock's chart first shows its bars (monotonic clock, milliseconds): how long a
        // chart takes from the request to the picture is read from here.
        m_lDrawnStockID = m_lStockID;
        const CStock* stock = g_MyGetStock(m_lStockID);
        const double ms =
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now().time_since_epoch())
                .count();
        char line[128];
        std::snprintf(line, sizeof line, "period chart: %06ld drawn with %d bars at %.3f ms",
                      static_cast<long>(stock ? stock->m_lCode : m_lStockID), m_nDrawEnd - m_nDrawFirst, ms);
        ::OutputDebugStringA(line);
    }
}

void CHisQuotes::ShowExpertGuides() {
    // Worked out again with every picture: the lines follow the bars on screen as the chart
    // scrolls, zooms and takes new bars.
    const int end = std::min<int>(m_nDrawEnd, m_nCount);
    if (g_SysDrawLeaderType == 1 && end > m_nDrawFirst && !m_Drawn.empty())
        SetGuideTools(periodchart::ExpertGuides(m_Drawn.data(), m_nDrawFirst, end, m_bPrice3Decimal != 0));
    else if (!GuideTools().empty())
        SetGuideTools({});
}

// The order of the tests decides which message wins: a lost connection outranks a pending request,
// and a repeated request outranks a first one. An empty string means there is no stock or nothing
// is known yet, and no notice is drawn.
CString CHisQuotes::EmptyChartNotice() const {
    if (m_lStockID <= 0) return CString();
    const CClientSocket* session = m_bGjs ? MetalsSocket() : QuoteSocket();
    if (session && !session->m_bConnected)
        return "行情服务器连接已断开，K线数据暂时无法取得；连接恢复后将自动取得。";
    if (m_bLoading && m_nUnansweredTries > 0) return "K线数据请求没有得到行情服务器的应答，正在重新请求...";
    if (m_bLoading) return "正在请求K线数据...";
    if (m_bUnanswered) return "K线数据请求没有得到行情服务器的应答，请稍后再试。";
    if (m_nTotal >= 0 || m_lLastStock == m_lStockID) return "行情服务器没有该品种的K线数据。";
    return CString();
}

void CHisQuotes::DrawEmptyChartNotice(CDC* pDC) {
    const CString notice = EmptyChartNotice();
    if (notice.IsEmpty() || m_arrChart.GetSize() == 0) return;
    CRect rc = Pane(0)->m_rect;
    // The top margin keeps the notice below the title; a pane too small for what remains shows
    // none.
    rc.DeflateRect(8, TextHeight() + 4, 8, 4);
    if (rc.IsRectEmpty()) return;
    CFont* oldFont = m_pChildView ? pDC->SelectObject(&m_pChildView->m_fontSys1) : nullptr;
    pDC->SetBkMode(TRANSPARENT);
    pDC->SetTextColor(static_cast<COLORREF>(g_MyUiColor[kNoticeColourSlot]));
    pDC->DrawText(notice, &rc, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_END_ELLIPSIS);
    // The font belongs to the child view, so the context gets its previous one back.
    if (oldFont) pDC->SelectObject(oldFont);
}

void CHisQuotes::Redraw() {
    if (m_bHide) return;
    CWnd* wnd = HostWindow();
    if (!m_bCanPaint || !wnd) {
        // A request that cannot be painted yet is noted instead of lost; one for a hidden chart is
        // dropped.
        m_bNeedRedraw = 1;
        return;
    }
    intraday::DrawOffscreen(*this, wnd);
}

void CHisQuotes::DrawCheckLine(CDC* pDC) {
    // All panes get the same bar position, so the cursor line marks one bar throughout the chart.
    for (int i = 0; i < static_cast<int>(m_arrChart.GetSize()); ++i)
        Pane(i)->DrawCheckLine(pDC, m_nCursorPos, m_nCursorY);
}

// Repaints only the title strip of each pane for the bar under the cursor, through a memory
// context, without drawing the whole chart again.
void CHisQuotes::DrawCheck(CDC* pDC) {
    if (!pDC) return;
    for (int i = 0; i < static_cast<int>(m_arrChart.GetSize()); ++i) {
        CHisChartModule* pane = Pane(i);
        // Up to where the title's texts end: the buttons right of them stay as they are.
        const CRect rc(pane->m_rect.left + 1, pane->m_rect.top + 1, pane->TitleTextRight(),
                       pane->m_rect.top + DigitHeight() - 1);
        if (rc.IsRectEmpty()) continue;
        CMemDC mem(pDC, rc);
        pane->DrawCheck(&mem, m_nCursorPos, 1);
    }
}

// Puts the mouse pointer on the close of the cursor's bar; -1 means there is no such bar.
void CHisQuotes::ResetCursorPos() {
    if (m_nCursorPos == -1) return;
    m_nCursorY = Pos2Y(m_nCursorPos);
    CWnd* wnd = HostWindow();
    if (!wnd) return;
    CPoint want(Pos2X(m_nCursorPos), m_nCursorY);
    CPoint now;
    ::GetCursorPos(&now);
    wnd->ScreenToClient(&now);
    // Both points are in client coordinates here. Stopping when they match avoids a needless
    // SetCursorPos, which would cause another mouse move message.
    if (now == want) return;
    wnd->ClientToScreen(&want);
    ::SetCursorPos(want.x, want.y);
}
