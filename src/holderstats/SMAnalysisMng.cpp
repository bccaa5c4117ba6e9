#include "src/holderstats/SMAnalysisMng.h"

#include "src/holderstats/BigStockOwnerRatioChart.h"
#include "src/holderstats/BigStockOwnerRatioGrid.h"
#include "src/holderstats/SMOwnerStockDetailGrid.h"

#include "platform/afx/WindowDc.h"

IMPLEMENT_DYNAMIC(CSMAnalysisMng, CPanelView)

CSMAnalysisMng::CSMAnalysisMng() : m_pLayout(std::make_unique<CmyLayout>(nullptr)) {
    SetModuleID(60000);
}

CSMAnalysisMng::~CSMAnalysisMng() {
    m_pLayout.reset();
    for (auto& [module, number] : m_modules) {
        static_cast<CModule*>(module.get())->RemoveData(1);
        if (module->GetSafeHwnd()) module->DestroyWindow();
        module.reset();
    }
    m_modules.clear();
}

CModuleWnd* CSMAnalysisMng::ModuleOf(int number) const {
    for (const auto& [module, n] : m_modules)
        if (n == number) return module.get();
    return nullptr;
}

CBigStockOwnerRatioChart* CSMAnalysisMng::Chart() const {
    return static_cast<CBigStockOwnerRatioChart*>(ModuleOf(kRatioChart));
}

void CSMAnalysisMng::set_show_in_flag(int flag) {
    m_nShowIn = flag;
    if (auto* chart = Chart()) chart->m_nShowInFlag = flag;
    if (auto* grid = static_cast<CBigStockOwnerRatioGrid*>(ModuleOf(kTopTen))) grid->m_nShowInFlag = flag;
    if (auto* grid = static_cast<CSMOwnerStockDetailGrid*>(ModuleOf(kInvestments)))
        grid->m_nShowInFlag = flag;
}

void CSMAnalysisMng::SetStockID(LONG lStockID) {
    CPanelView::SetStockID(lStockID);
    for (auto& [module, number] : m_modules) static_cast<CModule*>(module.get())->SetStockID(lStockID);
}

void CSMAnalysisMng::RequestData() {
    for (auto& [module, number] : m_modules) static_cast<CModule*>(module.get())->RequestData();
}

void CSMAnalysisMng::ProcData(int nFlag) {
    for (auto& [module, number] : m_modules) static_cast<CModule*>(module.get())->ProcData(nFlag);
}

void CSMAnalysisMng::RemoveData() {
    for (auto& [module, number] : m_modules) static_cast<CModule*>(module.get())->RemoveData(1);
}

int CSMAnalysisMng::OnCreate(LPCREATESTRUCT lpCreateStruct) {
    if (CPanelView::OnCreate(lpCreateStruct) == -1) return -1;
    const CRect empty(0, 0, 0, 0);
    if (m_nShowIn != 0) {
        auto chart = std::make_unique<CBigStockOwnerRatioChart>();
        chart->Create(empty, this, kRatioChart);
        chart->m_nShowInFlag = m_nShowIn;
        CmyLayout cell(chart.get());
        m_modules.emplace_back(std::move(chart), kRatioChart);
        m_pLayout->division_wnd(1, true);
        m_pLayout->set_layout_part(0, &cell, 100, false);
        return 0;
    }
    auto top = std::make_unique<CBigStockOwnerRatioGrid>();
    auto chart = std::make_unique<CBigStockOwnerRatioChart>();
    auto investments = std::make_unique<CSMOwnerStockDetailGrid>();
    top->Create(empty, this, kTopTen);
    chart->Create(empty, this, kRatioChart);
    investments->Create(empty, this, kInvestments);
    top->m_nShowInFlag = chart->m_nShowInFlag = investments->m_nShowInFlag = m_nShowIn;
    top->SetInvestWindow(investments->GetSafeHwnd());
    CmyLayout topCell(top.get()), chartCell(chart.get()), investCell(investments.get());
    m_modules.emplace_back(std::move(top), kTopTen);
    m_modules.emplace_back(std::move(chart), kRatioChart);
    m_modules.emplace_back(std::move(investments), kInvestments);
    m_pLayout->division_wnd(3, true);
    m_pLayout->set_layout_part(0, &topCell, 35, false);
    m_pLayout->set_layout_part(1, &chartCell, 41, false);
    m_pLayout->set_layout_part(2, &investCell, 24, false);
    return 0;
}

void CSMAnalysisMng::OnSize(UINT nType, int cx, int cy) {
    CPanelView::OnSize(nType, cx, cy);
    CRect client;
    GetClientRect(&client);
    if (m_pLayout) m_pLayout->OnSize(client);
}

void CSMAnalysisMng::OnPaint() {
    CPaintDC dc(this);  // the module windows cover the panel
}
