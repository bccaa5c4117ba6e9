#include "src/valueplots/ValueFacades.h"

#include "src/valueplots/ValueplotsApp.h"

namespace {

// Replaces the facade's chart with a new one and makes its window.
template <class Chart>
int CreateChart(Chart*& chart, CWnd* parent, const CRect& rect, UINT id) {
    ValueplotsApp();
    delete chart;  // its window goes with it
    chart = nullptr;
    chart = new Chart;
    return chart->Create(parent, rect, id);
}

// Levels outside 0..5 are stored as 0.
int CheckedStarLevel(int level) {
    return level < 0 || level > 5 ? 0 : level;
}

}  // namespace

// ---- CProxy_dynamic_value ---------------------------------------------------------------------

CProxy_dynamic_value::~CProxy_dynamic_value() {
    delete m_pChart;
    m_pChart = nullptr;
}

int CProxy_dynamic_value::Create(CWnd* parent, CRect rect, UINT id) {
    return CreateChart(m_pChart, parent, rect, id);
}

int CProxy_dynamic_value::Init() {
    return m_pChart ? m_pChart->Init() : 0;
}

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
    static DYNAMIC_VALUE_ATTR defaults;
    return m_pChart ? m_pChart->m_attr : defaults;
}

// ---- CProxy_growup ----------------------------------------------------------------------------

CProxy_growup::~CProxy_growup() {
    delete m_pChart;
    m_pChart = nullptr;
}

int CProxy_growup::Create(CWnd* parent, CRect rect, UINT id) {
    return CreateChart(m_pChart, parent, rect, id);
}

int CProxy_growup::Init() {
    return m_pChart ? m_pChart->Init() : 0;
}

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
    static GROWUP_ATTR defaults;
    return m_pChart ? m_pChart->m_attr : defaults;
}

// ---- CProxy_profit ----------------------------------------------------------------------------

CProxy_profit::~CProxy_profit() {
    delete m_pChart;
    m_pChart = nullptr;
}

int CProxy_profit::Create(CWnd* parent, CRect rect, UINT id) {
    return CreateChart(m_pChart, parent, rect, id);
}

int CProxy_profit::Init() {
    return m_pChart ? m_pChart->Init() : 0;
}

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
    static PROFIT_ATTR defaults;
    return m_pChart ? m_pChart->m_attr : defaults;
}

// ---- CProxy_strong ----------------------------------------------------------------------------

CProxy_strong::~CProxy_strong() {
    delete m_pChart;
    m_pChart = nullptr;
}

int CProxy_strong::Create(CWnd* parent, CRect rect, UINT id) {
    return CreateChart(m_pChart, parent, rect, id);
}

int CProxy_strong::Init() {
    return m_pChart ? m_pChart->Init() : 0;
}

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
    static STRONG_ATTR defaults;
    return m_pChart ? m_pChart->m_attr : defaults;
}
