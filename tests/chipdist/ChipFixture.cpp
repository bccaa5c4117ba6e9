/*
 * Supplies generated day bars and the set-up shared by the chip distribution tests. SetUp builds a
 * controller with one price pane; a test then fills it through SetBars, picks the visible range
 * with Show and asks Mode for the module bound to it. Controller, pane and module are linked by
 * raw pointers, so they must be torn down in order.
 */
#include "ChipFixture.h"

#include "src/shellhost/ChildView.h"
#include "src/chipdist/CostConfig.h"
#include "src/stockdb/Stock.h"

#include "platform/core/FileSystem.h"

#include <cmath>

namespace chiptest {

std::vector<CHisDay> WaveBars(int n) {
    std::vector<CHisDay> bars;
    for (int i = 0; i < n; ++i) {
        // One full wave takes about 251 bars (2 * pi * 40).
        const float mid = 10.0f + 2.0f * std::sin(static_cast<float>(i) / 40.0f);
        CHisDay d{};
        d.m_lDate = 20200101 + i;
        d.m_fOpen = mid - 0.1f;
        d.m_fHigh = mid + 0.2f;
        d.m_fLow = mid - 0.2f;
        d.m_fClose = mid + 0.1f;
        d.m_fVolume = 1000.0f + 10.0f * static_cast<float>(i % 7);
        d.m_fAmount = d.m_fVolume * mid;
        bars.push_back(d);
    }
    return bars;
}

std::vector<CHisDay> FlatBars(int n, float price) {
    std::vector<CHisDay> bars(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) {
        CHisDay& d = bars[static_cast<size_t>(i)];
        d = CHisDay{};
        d.m_lDate = 20200101 + i;
        d.m_fOpen = d.m_fHigh = d.m_fLow = d.m_fClose = price;
        d.m_fVolume = 500;
    }
    return bars;
}

void ChipFixture::SetUp() {
    PanelsFixture::SetUp();
    // Removes settings left by an earlier test before Mode can make a module.
    DeleteFile(chipdist::CostConfigPath());
    paneltest::AddStock(kStock, "招商银行", STOCK_SH_A, 10.0f);
    quotes = std::make_unique<CHisQuotes>();
    quotes->m_lStockID = kStock;
    quotes->m_nValidFirst = 0;
    pane = new CHisChartModule;
    pane->m_rect = CRect(0, 0, 300, 412);
    pane->m_fMax = 12.5f;
    pane->m_fMin = 7.5f;
    quotes->m_arrChart.Add(pane);
}

void ChipFixture::TearDown() {
    // The module holds a pointer to the controller, so it goes first.
    mode.reset();
    quotes.reset();
    PanelsFixture::TearDown();
}

void ChipFixture::SetBars(const std::vector<CHisDay>& bars) {
    quotes->m_Drawn = bars;
    quotes->m_nCount = static_cast<short>(bars.size());
    // Ten blank records follow the real ones: 300 bars give m_nCount 300 and m_nSize 310.
    quotes->m_Drawn.resize(bars.size() + 10);
    quotes->m_nSize = static_cast<short>(quotes->m_Drawn.size());
}

void ChipFixture::Show(short first, short end) {
    quotes->m_nDrawFirst = first;
    quotes->m_nDrawEnd = end;
}

CCostMode& ChipFixture::Mode() {
    if (!mode) {
        mode = std::make_unique<CCostMode>();
        mode->BindHisQuotes(quotes.get());
    }
    return *mode;
}

int ChipFixture::CharHeight() const {
    return CModule::m_pChildView ? CModule::m_pChildView->m_nCharHeight : 0;
}

}  // namespace chiptest
