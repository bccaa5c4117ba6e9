/*
 * Supplies neutral defaults, so a pane overrides just the steps it needs, and maps prices to pixel
 * rows on the stored scale.
 */
#include "src/intradaychart/OLQuotesPanes.h"

#include <cmath>

int COLQuotesPane::Calc(short, short) {
    return 0;
}
int COLQuotesPane::CalcHis(tagHISMINUTE*) {
    return 0;
}
void COLQuotesPane::reset() {}
int COLQuotesPane::MakeMaxMin() {
    return 0;
}

int CPChart::Calc1Minute(short, short) {
    return 0;
}

void CPChart::adjust_coordinate_max_min() {
    MakeMaxMin();
}

int CPChart::Value2Y(float value) const {
    const CRect& rc = m_rect;
    if (m_fMax <= m_fMin || rc.Height() <= 0) return rc.top + rc.Height() / 2;
    // Max 12, min 8, value 9, height 101: k = 0.75, row top + 75.
    const double k = (static_cast<double>(m_fMax) - value) / (static_cast<double>(m_fMax) - m_fMin);
    return rc.top + static_cast<int>(std::lround(k * (rc.Height() - 1)));
}
