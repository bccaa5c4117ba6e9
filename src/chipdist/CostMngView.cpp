#include "src/chipdist/CostMngView.h"

#include <cstdio>

CCostMngView::CCostMngView() : CPlaceholderPage("筹码分布", "CCostMngView", "chipdist") {}

void CCostMngView::SetHistoryQuote(CHisQuotes* quotes) {
    m_pHisQuotes = quotes;
    Record(quotes ? "SetHistoryQuote 1" : "SetHistoryQuote 0");
}

void CCostMngView::MouseMove(short position, float price) {
    char text[64];
    std::snprintf(text, sizeof text, "MouseMove %d %.2f", position, static_cast<double>(price));
    Record(text);
}

void CCostMngView::OnSizeChange() {
    Record("OnSizeChange");
}
