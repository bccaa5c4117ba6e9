#include "src/valueplots/ValueFacades.h"

#include "src/valueplots/ValueplotsApp.h"

namespace {

// Levels outside 0..5 are stored as 0.
int CheckedStarLevel(int level) {
    return level < 0 || level > 5 ? 0 : level;
}

}  // namespace

void valueplots::EnsureApplication() {
    ValueplotsApp();
}

// ---- CProxy_dynamic_value ---------------------------------------------------------------------

void CProxy_dynamic_value::set_data(std::vector<DYNAMIC_VALUE_DATA>& market,
                                    std::vector<DYNAMIC_VALUE_DATA>& industry,
                                    std::vector<DYNAMIC_VALUE_DATA>& stock) {
    if (!m_pChart) return;
    m_pChart->SetSeries(0, market);
    m_pChart->SetSeries(2, industry);
    m_pChart->SetSeries(1, stock);
    m_pChart->m_nSelectedButton = 0;
    m_pChart->m_nPressedIcon = 0;
}

void CProxy_dynamic_value::set_data(std::vector<DYNAMIC_VALUE_DATA>& series, int index, const char* name) {
    if (!m_pChart) return;
    m_pChart->SetSeries(index, series);
    m_pChart->SetSeriesName(index, name);
}

void CProxy_dynamic_value::set_shock_name(const char* market, const char* industry, const char* stock) {
    if (m_pChart) m_pChart->SetSeriesNames(market, industry, stock);
}

void CProxy_dynamic_value::change_btn(int index) {
    if (m_pChart) m_pChart->SelectSeries(index);
}

DYNAMIC_VALUE_ATTR& CProxy_dynamic_value::get_attr() {
    return Attributes();
}

// ---- CProxy_growup ----------------------------------------------------------------------------

void CProxy_growup::set_growup_data(std::vector<GROWUP_RATE>& revenue, std::vector<GROWUP_RATE>& netProfit) {
    if (m_pChart) m_pChart->SetGrowthData(revenue, netProfit);
}

void CProxy_growup::set_growup_string(const char* text) {
    if (m_pChart) m_pChart->m_growthText.Assign(text);
}

void CProxy_growup::set_star_level(int level) {
    if (m_pChart) m_pChart->m_nStarLevel = CheckedStarLevel(level);
}

GROWUP_ATTR& CProxy_growup::get_attr() {
    return Attributes();
}

// ---- CProxy_profit ----------------------------------------------------------------------------

void CProxy_profit::add_yield_rate_data(int* industry, int* market, int* labels, int count, int) {
    if (m_pChart) m_pChart->SetDistribution(industry, market, labels, count);
}

void CProxy_profit::add_company_field_rate(int rate, STAR_LEVEL level) {
    if (m_pChart) m_pChart->SetCompanyRate(rate, level);
}

void CProxy_profit::set_yield_rate_string(const char* text) {
    if (m_pChart) m_pChart->m_explainText.Assign(text);
}

PROFIT_ATTR& CProxy_profit::get_profit_atrr() {
    return Attributes();
}

// ---- CProxy_strong ----------------------------------------------------------------------------

void CProxy_strong::set_strong_string(const char* text) {
    if (m_pChart) m_pChart->m_explainText.Assign(text);
}

void CProxy_strong::set_star_level(int level) {
    if (m_pChart) m_pChart->m_nStarLevel = CheckedStarLevel(level);
}

void CProxy_strong::set_strong_data(int year, STRING_DATA latest, STRING_DATA previous, STRING_DATA third,
                                    STRING_DATA fourth) {
    if (m_pChart) m_pChart->SetYears(year, latest, previous, third, fourth);
}

STRONG_ATTR& CProxy_strong::get_attr() {
    return Attributes();
}
