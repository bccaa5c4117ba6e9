// The K-line pane: construction, binding and calculation of its indicators, size and buttons,
// the indicator slots and the value range. Frame, axes and conversions are in
// HisChartModuleAxes.cpp.
#include "src/periodchart/HisChartModule.h"

#include "src/periodchart/HisQuotes.h"
#include "src/periodchart/PaneScale.h"
#include "src/periodchart/PeriodchartModule.h"

#include "src/appstate/GlobalState.h"
#include "src/formulakit/Indicator.h"
#include "src/formulakit/IndicatorRegistry.h"
#include "src/shellhost/ChildView.h"
#include "src/stockdb/Stock.h"

#include "platform/core/CodePage.h"
#include "platform/gdi/Gdiplus.h"
#include "platform/controls/Menu.h"

#include <algorithm>
#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace {

// Keeps a pane's indicators and its value range in step with the bars of its controller,
// m_pHisQuotes. The three indicator slots hold the pane's own copies of registered indicators. An
// indicator's outputs are sized by AllocMem, then Calc lends it the controller's bar array and
// runs it, and finally MakeMaxMin derives m_fMax and m_fMin from the shown bars and the main
// indicator's outputs. SetDisplaySlot goes through these steps itself, while SetIndicator just
// fills the slot and leaves sizing and calculation to its caller.
constexpr float kNoValue = formulakit::kNoValue;
constexpr int kButton = 17;  // title-bar buttons are squares of 17 pixels, one pixel apart

// Our shipped trend indicators whose drawing commands write 1.0 or less where they draw
// nothing: in a sub pane those coordinates stay out of the range.
constexpr std::array<std::string_view, 3> kUnitFloorIndicators = {"HRK", "TWR", "DPLX"};

using periodchart::Widen;

// The relative path is appended as it stands, so g_MyExePath has to end with a separator. GDI+
// takes wide file names, hence the conversion from GBK. The caller owns the image.
Gdiplus::Image* LoadButtonImage(const char* relative) {
    const std::string path = std::string(g_MyExePath) + relative;
    auto* image = new Gdiplus::Image(platform::GbkToUtf16(path).c_str());
    return image;
}

// Does not look at m_pDrawRec, so code that reads drawing records has to test that pointer as
// well.
bool Usable(const CExpression* e) {
    return e && e->m_nStyle > 0 && e->m_pValue && e->m_bValid;
}

// Widens the range with what a drawing command's record shows at bar i: the commands of style
// 20 and above but 21, 25, 29 and 30. A floor (a main-place indicator drawn in a sub-pane) keeps
// coordinates at or under it out of the range, and a style-32 record above it counts as the
// range's first value; the main pane has none.
void WidenWithRecord(Widen& range, const CExpression& e, int i, const std::optional<float>& floor) {
    const DrawRecord& r = e.m_pDrawRec[i];
    // The comparison is strict: with a floor of 1.0 a coordinate of 1.0 is dropped and 1.01
    // counts. Without a floor everything passes.
    auto shown = [&floor](float v) { return !floor || v > *floor; };
    switch (e.m_nStyle) {
        case 20:
            // Style 20 counts a bar only where the output's value is exactly 1.0, whatever its
            // record holds.
            if (shown(r.valA) && e.m_pValue[i] == 1.0f) range.Both(r.valA);
            break;
        case 22:
            // Only valB is held against the floor; valC enters the range along with it.
            if (shown(r.valB)) range.Add(r.valB, r.valC);
            break;
        case 23:
        case 24:
            if (shown(r.valA)) {
                range.Both(r.valA);
                range.Both(r.valB);
            }
            break;
        case 40:
            if (shown(r.valA)) {
                range.Both(r.valA);
                range.Both(r.valC);
            }
            break;
        case 28:
            if (r.valB != kNoValue) range.Both(r.valB);
            break;
        case 32:
            if (floor && r.valA > *floor) range.first = false;
            break;
        case 31:
            break;
        default:
            if (shown(r.valA)) range.Both(r.valA);
            break;
    }
}

}  // namespace

CHisChartModule::CHisChartModule() {
    {
        // The inner block keeps this object alive for both Create calls and ends it before the
        // button images are loaded.
        const periodchart::CModuleResources resources;
        m_ImageList.Create(periodchart::IDB_TITLE_ICONS, periodchart::kTitleIconCell, 0, RGB(0, 128, 128));
        m_ImageSize.Create(periodchart::IDB_BUTTONS, periodchart::kButtonCell, 0, RGB(128, 0, 0));
    }
    m_pImageClose = LoadButtonImage("definesys\\images\\kline\\close.png");
    m_pImageTips = LoadButtonImage("definesys\\images\\kline\\tips.png");
}

CHisChartModule::~CHisChartModule() {
    if (m_pMenu && m_pMenu->GetSafeHmenu()) m_pMenu->DestroyMenu();
    // The indicators are the pane's own copies, made by CopyOf. The controller and its bars are
    // borrowed and are not released here.
    delete m_pInd;
    delete m_pIndWckx;
    delete m_pIndJyxt;
    delete m_pImageClose;
    delete m_pImageTips;
}

// Points into the controller's m_Drawn, so fetch it again after the bars are rebuilt instead of
// keeping it. Null without a controller.
const CHisDay* CHisChartModule::Bars() const {
    return m_pHisQuotes ? m_pHisQuotes->m_Drawn.data() : nullptr;
}

// Tests the index against both the bar count and the real size of m_Drawn, so an index that passes
// can be used on Bars() even when the two differ.
bool CHisChartModule::ValidBar(int i) const {
    return m_pHisQuotes && i >= 0 && i < m_pHisQuotes->m_nCount &&
           i < static_cast<int>(m_pHisQuotes->m_Drawn.size());
}

// ---- the controller's calls --------------------------------------------------------------------

void CHisChartModule::SetDataType(short period) {
    if (m_pInd) m_pInd->m_nPeriod = period;
}

void CHisChartModule::Change() {
    m_fMax = 2.0f;
    m_fMin = 0.0f;
    for (CIndicator* ind : {m_pInd, m_pIndWckx, m_pIndJyxt})
        if (ind) ind->Change();
}

void CHisChartModule::AllocMem() {
    if (!m_pHisQuotes) return;
    for (CIndicator* ind : {m_pInd, m_pIndWckx, m_pIndJyxt})
        if (ind) ind->AllocMem(m_pHisQuotes->m_nSize);
}

// Needs a controller. Calc binds anew on each run because the indicator holds a bare pointer to
// the bars, and because an earlier run may have turned m_pBars to the index's bars. m_nBars is the
// capacity, matching what AllocMem sized; m_nDataEnd is the number of bars present.
void CHisChartModule::BindBars(CIndicator& ind) const {
    ind.m_nStockId = m_pHisQuotes->m_lStockID;
    ind.m_pBars = m_pHisQuotes->m_Drawn.data();
    ind.m_nBars = m_pHisQuotes->m_nSize;
    ind.m_nDataStart = 0;
    ind.m_nDataEnd = m_pHisQuotes->m_nCount;
}

int CHisChartModule::LoadIndexBars(CIndicator& indicator, int shanghai) {
    return indicator.LoadIndexDay(shanghai);
}

int CHisChartModule::Calc(short first, short count) {
    if (m_pHisQuotes) {
        // The two display indicators get the bars alone; the auxiliary series and the index bars
        // go to the main indicator.
        for (CIndicator* ind : {m_pIndWckx, m_pIndJyxt}) {
            if (!ind) continue;
            BindBars(*ind);
            ind->Calc(first, count);
        }
        if (m_pInd) {
            BindBars(*m_pInd);
            CHisQuotes& q = *m_pHisQuotes;
            // The controller's auxiliary series, in its fixed order.
            m_pInd->m_pAux[0] = &q.m_CalcHRK;
            m_pInd->m_pAux[1] = &q.m_CalcTWR;
            m_pInd->m_pAux[2] = &q.m_CalcME;
            m_pInd->m_pAux[3] = &q.m_CalcDPLX;
            m_pInd->m_pAux[4] = &q.m_CalcGZZB;
            if (m_pInd->m_bIndexData) {
                CString id;
                id.Format("%d", static_cast<int>(q.m_lStockID));
                // Security types up to 512 take the Shanghai index, higher ones the other. The
                // indicator then runs over the index's bars until the next BindBars restores the
                // controller's.
                LoadIndexBars(*m_pInd, CStock::GetType(id) <= 512 ? 1 : 0);
                m_pInd->m_pBars = m_pInd->m_pIndexDay;
            }
            if (m_pInd->m_strName != "BSL" || m_bSignReady == 1) m_pInd->Calc(first, count);
        }
    }
    // The range is recomputed after the indicators have run, since it reads their outputs. The old
    // limits are kept to tell the caller whether anything drawn to the old scale is out of date.
    const float oldMax = m_fMax;
    const float oldMin = m_fMin;
    MakeMaxMin();
    return oldMax != m_fMax || oldMin != m_fMin ? 1 : 0;
}

void CHisChartModule::Size(CRect rc) {
    CModule::Size(rc);
    // Places count from the right edge, starting at 1. Place 1 spans right - 18 to right - 1 and
    // place 2 spans right - 36 to right - 19, which leaves the one-pixel gap. The main pane puts
    // its tips button in place 4, from right - 72 to right - 55.
    auto button = [&rc](int i) {
        return CRect(rc.right - i - kButton * i, rc.top + 1, rc.right - i - kButton * (i - 1), rc.top + 18);
    };
    if (m_bMainChart) {
        m_rcTips = button(4);
    } else {
        m_rcClose = button(1);
        m_rcTips = button(2);
    }
}

void CHisChartModule::OpenTipsDlg() {
    if (!m_pInd) return;  // the button shows nothing to explain without an indicator
    if (s_fnTipsDialog) s_fnTipsDialog(m_strIndName, m_pInd->m_strUsage);
}

bool CHisChartModule::is_need_show_mine_icon() const {
    return m_bMainChart && m_pHisQuotes && m_pHisQuotes->m_nCount > 0;
}

// ---- indicator slots ----------------------------------------------------------------------------

CIndicator* CHisChartModule::CopyOf(const CIndicator& registered) const {
    // The registered indicator is shared, so the pane changes a copy, which the caller owns.
    auto* copy = new CIndicator;
    *copy = registered;
    if (m_pHisQuotes) {
        copy->m_nPeriod = m_pHisQuotes->m_nPeriod;
        // In the main pane the place is overwritten by the controller's K-line type. A sub pane
        // keeps the registered place, and MakeMaxMin tests it for 1 to choose the range method.
        if (m_bMainChart) copy->m_nPlace = static_cast<BYTE>(m_pHisQuotes->m_nKLineType);
    }
    return copy;
}

void CHisChartModule::SetIndicator(CString name, short type) {
    // Looked up before the old indicator is deleted, so an unknown name leaves the pane as it was.
    const CIndicator* registered = g_MyGetIndicator(name, type);
    if (!registered) return;
    delete m_pInd;
    m_pInd = nullptr;
    m_strIndName = name;
    m_pInd = CopyOf(*registered);
}

void CHisChartModule::SetDisplaySlot(CIndicator*& slot, const CString& name, short type) {
    // Unlike SetIndicator, this empties the slot before the lookup, so an unknown name clears it.
    delete slot;
    slot = nullptr;
    const CIndicator* registered = g_MyGetIndicator(name, type);
    if (!registered) return;
    slot = CopyOf(*registered);
    if (m_pHisQuotes) {
        // The outputs must be sized before Calc writes them. Calc reaches the new indicator
        // through the member that slot refers to, so slot has to be assigned first; it also reruns
        // the other indicators and the range.
        slot->AllocMem(m_pHisQuotes->m_nSize);
        Calc(0, m_pHisQuotes->m_nCount);
    }
    if (m_pInd) Repaint();
}

void CHisChartModule::SetIndicator_Wckx(CString name) {
    SetDisplaySlot(m_pIndWckx, name, 3);
}

void CHisChartModule::SetIndicator_Jyxt(CString name) {
    SetDisplaySlot(m_pIndJyxt, name, 2);
}

// No recalculation is needed: MakeMaxMin reads the outputs of m_pInd alone, so emptying these two
// slots leaves the range unchanged.
void CHisChartModule::DeleteIndicator_Expert() {
    delete m_pIndWckx;
    m_pIndWckx = nullptr;
    delete m_pIndJyxt;
    m_pIndJyxt = nullptr;
    if (m_pInd) Repaint();
}

void CHisChartModule::Repaint() {
    CChildView* view = m_pChildView;
    if (!view || !view->GetSafeHwnd()) return;
    view->InvalidateRect(&m_rect, TRUE);
    view->UpdateWindow();
}

// ---- value range --------------------------------------------------------------------------------

void CHisChartModule::MakeMaxMin() {
    if (!m_pHisQuotes) return;
    CHisQuotes& q = *m_pHisQuotes;
    const CHisDay* bars = Bars();
    if (!m_pInd) {
        // A sub pane without an indicator keeps the range it had. The main pane widens its present
        // range by the shown bars without resetting it first.
        if (!m_bMainChart) return;
        for (int i = q.m_nDrawFirst; i < q.m_nDrawEnd; ++i) {
            if (!ValidBar(i)) continue;
            m_fMax = std::max(m_fMax, bars[i].m_fHigh);
            m_fMin = std::min(m_fMin, bars[i].m_fLow);
        }
        return;
    }
    if (m_pInd->m_nPlace == 1 && !m_bMainChart) {
        MakeMaxMinIndMainInsecondChart();
        return;
    }
    // These starting limits stand as the range when neither bars nor outputs add a value.
    m_fMax = 0.03f;
    m_fMin = 0.01f;
    Widen range{m_fMax, m_fMin};
    if (m_bMainChart) {
        int firstBar = -1;
        int lastBar = -1;
        for (int i = q.m_nDrawFirst; i < q.m_nDrawEnd; ++i) {
            if (!ValidBar(i)) continue;
            range.Add(bars[i].m_fHigh, bars[i].m_fLow);
            if (firstBar < 0) firstBar = i;
            lastBar = i;
        }
        // Reference stocks are compared over the dates of the first and last valid shown bars, so
        // at least one such bar is needed. Axis type 1 and ids from 2000000 to 2999999 leave them
        // out. Note the argument order: minimum first, the reverse of Widen.
        if (q.m_nAxisType != 1 && firstBar >= 0 && q.m_lStockID / 1000000 != 2)
            q.m_RefStocks.GetMinMax(bars[firstBar].m_lDate, bars[lastBar].m_lDate, m_fMin, m_fMax);
    }
    // Taken after the bars and before the outputs, so that the main pane can fall back on the
    // price limits below.
    const float priceMax = m_fMax;
    const float priceMin = m_fMin;
    const INT_PTR outputs = m_pInd->m_arExp.GetSize();
    for (int i = q.m_nDrawFirst; i < q.m_nDrawEnd; ++i) {
        const bool valid = ValidBar(i);
        for (INT_PTR k = 0; k < outputs; ++k) {
            const CExpression* e = m_pInd->m_arExp[k];
            if (!Usable(e)) continue;
            const short style = e->m_nStyle;
            if (style < 20 || style == 21 || style == 25) {
                // Styles 2 and 10 stand on zero, so the minimum is put there before the bar's own
                // value is looked at.
                if (style == 2 || style == 10) m_fMin = 0;
                if (i >= e->m_nFirst && valid && i < e->m_nLen && e->m_pValue[i] > kNoValue)
                    range.Add(e->m_pValue[i], e->m_pValue[i], style != 2);
                continue;
            }
            if (!valid || !e->m_pDrawRec || i >= e->m_nLen) continue;
            // This leaves the output loop for the bar, so outputs listed after a style 29 or 30
            // add nothing to the range at that bar.
            if (style == 29 || style == 30) break;
            WidenWithRecord(range, *e, i, std::nullopt);
        }
    }
    if (m_bMainChart) {
        // Keeps an output of a quite different size from flattening the candles. With prices from
        // 10 to 12, a minimum under 0.001 goes back to 10 and a maximum over 120000 goes back to
        // 12. A minimum of zero set by style 2 or 10 is replaced too.
        if (m_fMin < priceMin / 10000) m_fMin = priceMin;
        if (m_fMax > priceMax * 10000) m_fMax = priceMax;
    }
    const float span = m_fMax - m_fMin;
    // Opens up a nearly flat range: 10.00 to 10.00 becomes 9.80 to 10.20. Otherwise RowScale::Row
    // would put every value on the middle row once the span is within 0.001.
    if (span > -0.01f && span < 0.01f) {
        m_fMax *= 1.02f;
        m_fMin *= 0.98f;
    }
}

// Needs both a controller and a main indicator; MakeMaxMin has checked them before it calls this.
void CHisChartModule::MakeMaxMinIndMainInsecondChart() {
    CHisQuotes& q = *m_pHisQuotes;
    const std::string_view name(m_pInd->m_strName.GetString());
    // For the listed names a coordinate of 1.0 is left out. For others the floor is just above
    // zero, so 0 is left out and 1.0 counts.
    const float floor = std::find(kUnitFloorIndicators.begin(), kUnitFloorIndicators.end(), name) !=
                                kUnitFloorIndicators.end()
                            ? 1.0f
                            : 0.00001f;
    m_fMax = 0.03f;
    m_fMin = 0.01f;
    Widen range{m_fMax, m_fMin};
    const INT_PTR outputs = m_pInd->m_arExp.GetSize();
    for (int i = q.m_nDrawFirst; i < q.m_nDrawEnd; ++i) {
        if (!ValidBar(i)) continue;  // records are read only for valid bars
        for (INT_PTR k = 0; k < outputs; ++k) {
            const CExpression* e = m_pInd->m_arExp[k];
            if (!Usable(e) || !e->m_pDrawRec || i >= e->m_nLen) continue;
            const short style = e->m_nStyle;
            if (style == 29 || style == 30) break;
            // The plain value lines (styles below 20, 21 and 25) do not count in this range.
            if (style < 20 || style == 21 || style == 25) continue;
            WidenWithRecord(range, *e, i, floor);
        }
    }
    const float span = m_fMax - m_fMin;
    // The untouched starting range spans 0.02, so the limit of 0.03 also catches the case where no
    // record added anything. The shown bars' highs and lows then supply the range.
    if (span > -0.01f && span < 0.03f) {
        Widen bars{m_fMax, m_fMin};
        const CHisDay* b = Bars();
        for (int i = q.m_nDrawFirst; i < q.m_nDrawEnd; ++i)
            if (ValidBar(i)) bars.Add(b[i].m_fHigh, b[i].m_fLow);
    }
}
