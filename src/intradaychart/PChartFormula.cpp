// The formula indicator over the intraday price: choosing and removing it, its copy of the
// registered indicator, its memory and its evaluation over the one-minute bars, and the scope
// table that keeps some indicators off some stocks.
#include "src/intradaychart/OLQuotes.h"

#include "src/appstate/CommandIds.h"
#include "src/formulakit/Indicator.h"
#include "src/formulakit/IndicatorRegistry.h"
#include "src/shellhost/ChildView.h"
#include "src/stockdb/Stock.h"
#include "src/formulakit/FormulaDialogs.h"
#include "src/stockdb/StockTable.h"

#include "platform/user/Window.h"

#include <cstdio>
#include <cstring>

namespace {

constexpr UINT kChooseIndicator = appstate::kCmdChooseMainIndicator;
constexpr UINT kRemoveIndicator = appstate::kCmdDeleteMainIndicator;
constexpr short kOneMinutePeriod = 6;

// Shipped indicators and where they may be drawn: 2 on single stocks only (drawn for no market
// index), 1 on the market index only (drawn for no single stock).
struct ScopeRow {
    const char* name;
    int32_t scope;
};
constexpr ScopeRow kScope[] = {{"BSL", 2}, {"IKDJ", 1}, {"IMACD", 1}, {"ADL", 1}};

// The formula library's indicator chooser, for the main chart; false when there is none or the
// user cancels.
bool ChooseThroughFormulaDialogs(CString& name, short& type) {
    const auto& make = formulakit::FormulaDialogs().selectIndicator;
    if (!make) return false;
    std::unique_ptr<IDlgSelectIndicator> dialog = make();
    return dialog && dialog->DoModal(true, name, type) == IDOK;
}

bool IsIndexIndicator(const CString& name) {
    return name == "IKDJ" || name == "IMACD";
}

}  // namespace

CPChart::CPChart(COLQuotes* owner) : COLQuotesPane(owner) {}
CPChart::~CPChart() = default;

bool CPChart::IndicatorOutOfScope() const {
    if (!m_pIndicator || !m_pChart) return false;
    const CStock* stock = g_MyGetStock(m_pChart->m_lStockID);
    const int32_t scope = stock && stock->IsIndex() ? 2 : 1;
    for (const ScopeRow& row : kScope)
        if (row.scope == scope && m_pIndicator->m_strName == row.name) return true;
    return false;
}

void CPChart::SetIndicator(CString name, short type) {
    m_pIndicator.reset();
    m_bFormula = 0;
    m_strIndicator = name;
    const CIndicator* registered = g_MyGetIndicator(name.GetString(), type);
    if (!registered) return;
    auto copy = std::make_unique<CIndicator>();
    *copy = *registered;
    copy->m_nPeriod = kOneMinutePeriod;
    copy->m_nPlace = 1;
    m_pIndicator = std::move(copy);
    m_bFormula = 1;
}

void CPChart::AllocMem(int capacity) {
    m_nFormulaCapacity = capacity;
    if (m_pIndicator && capacity > 0) m_pIndicator->AllocMem(static_cast<short>(capacity));
}

int CPChart::Calc1Minute(short first, short count) {
    if (!m_pIndicator || !m_pChart) return 0;
    COLQuotes& chart = *m_pChart;
    CIndicator& ind = *m_pIndicator;
    ind.m_nStockId = static_cast<int>(chart.m_lStockID);
    // The indicator only reads its bars; the drawn bars stay the series' own.
    ind.m_pBars = const_cast<CHisDay*>(chart.m_1Minute.Drawn().data());
    ind.m_nBars = static_cast<short>(chart.m_1Minute.Capacity() > 0 ? chart.m_1Minute.Capacity() : 0);
    ind.m_nDataStart = 0;
    ind.m_nDataEnd = static_cast<short>(chart.m_1Minute.GroupCount());
    if (ind.m_bIndexData) {
        char text[16];
        std::snprintf(text, sizeof text, "%d", static_cast<int>(chart.m_lStockID));
        ind.LoadIndexDay(CStock::GetType(text) < 513 ? 1 : 0);
        if (ind.m_pIndexDay) ind.m_pBars = ind.m_pIndexDay;
    }
    if (ind.m_strName != "BSL") ind.Calc(first, count);
    const float max = m_fMax, min = m_fMin;
    MakeMaxMin();
    return (max != m_fMax || min != m_fMin) ? 1 : 0;
}

int CPChart::OnCmdMsg(UINT nID) {
    COLQuotes* chart = m_pChart;
    if (nID == kChooseIndicator && chart) {
        CString name;
        short type = 0;
        const bool chosen = s_pChooseIndicator ? s_pChooseIndicator(m_pChildView, name, type)
                                               : ChooseThroughFormulaDialogs(name, type);
        if (!chosen) return 0;
        for (INT_PTR i = 0; i < g_MyIndicatorArray.GetSize(); ++i) {
            CIndicator* ind = g_MyIndicatorArray[i];
            if (!ind || ind->m_nPlace == 0) continue;  // main-chart indicators only
            ind->m_bIndexData = IsIndexIndicator(ind->m_strName) ? 1 : 0;
            if (ind->m_strName != name) continue;
            const bool hadOne = m_pIndicator != nullptr;
            SetIndicator(name, type);
            if (!chart->m_1Minute.HasBars()) chart->RequestData_1Minute();
            if (!hadOne) continue;  // the computation waits for the next one-minute data
            AllocMem(chart->m_1Minute.Capacity());
            Calc1Minute(0, static_cast<short>(chart->m_1Minute.GroupCount()));
            if (m_pChildView && ::IsWindow(m_pChildView->m_hWnd) && m_pIndicator) {
                m_pChildView->Invalidate(TRUE);
                m_pChildView->UpdateWindow();
            }
            if (chart->m_layout_view_type == 0 && chart->m_pOwner && ::IsWindow(chart->m_pOwner->m_hWnd)) {
                // The view frees the copy; a post that fails leaves it with us.
                char* copy = new char[64];
                std::snprintf(copy, 64, "%s", m_pIndicator ? m_pIndicator->m_strName.GetString() : "");
                if (!chart->m_pOwner->PostMessage(1124, reinterpret_cast<WPARAM>(copy), 0)) delete[] copy;
            }
            break;
        }
        return CModule::OnCmdMsg(nID);
    }
    if (nID == kRemoveIndicator && chart) {
        m_pIndicator.reset();
        m_bFormula = 0;
        chart->Init_1Minute();
        chart->Clear1Minute();
        if (m_pChildView && ::IsWindow(m_pChildView->m_hWnd)) {
            m_pChildView->Invalidate(TRUE);
            m_pChildView->UpdateWindow();
        }
        return CModule::OnCmdMsg(nID);
    }
    return CModule::OnCmdMsg(nID);
}
