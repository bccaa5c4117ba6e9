#pragma once
// The exported facades of the value charts. A facade owns at most one chart: constructing it
// makes none, Create makes a new chart (deleting the previous one with its window) and its
// window, and the destructor deletes the chart. Every call runs on the thread that created the
// window; no setter repaints by itself: a client calls Init (which invalidates) before it sets
// new data. The attribute record a facade hands out lives inside its chart until the next
// Create or the facade's end; without a chart the accessor hands out one shared default record
// whose colours are 0 and whose fonts and images are empty.
//
// Facades cannot be copied or assigned: two facades must never delete one chart.

#include "src/valueplots/DynamicValueWnd.h"
#include "src/valueplots/GrowupWnd.h"
#include "src/valueplots/ProfitWnd.h"
#include "src/valueplots/StrongWnd.h"

#include "platform/core/Geometry.h"

#include <type_traits>
#include <vector>

class CWnd;

namespace valueplots {

// Makes sure the library's application object exists before a chart is made.
void EnsureApplication();

// What the four facades share: the chart's life, its window and its attribute record.
template <class ChartWnd>
class CValueProxy {
public:
    CValueProxy() = default;
    ~CValueProxy() {
        delete m_pChart;
        m_pChart = nullptr;
    }
    CValueProxy(const CValueProxy&) = delete;
    CValueProxy& operator=(const CValueProxy&) = delete;

    // A new chart and its window (child of parent at rect, control id). 1 when the window was
    // made; without it the chart stays, windowless, until the next Create.
    int Create(CWnd* parent, CRect rect, UINT id) {
        EnsureApplication();
        delete m_pChart;  // its window goes with it
        m_pChart = nullptr;
        m_pChart = new ChartWnd;
        return m_pChart->Create(parent, rect, id);
    }
    // Empties the chart and invalidates it; 0 without a chart.
    int Init() { return m_pChart ? m_pChart->Init() : 0; }

    ChartWnd* Chart() const { return m_pChart; }

protected:
    // The chart's attribute record, or the shared default record without a chart.
    auto& Attributes() {
        static std::remove_reference_t<decltype(m_pChart->m_attr)> defaults;
        return m_pChart ? m_pChart->m_attr : defaults;
    }

    ChartWnd* m_pChart = nullptr;  // owned
};

}  // namespace valueplots

// The number of filled rating stars after a chart's title.
enum STAR_LEVEL : int {
    STAR_LEVEL_0 = 0,
    STAR_LEVEL_1 = 1,
    STAR_LEVEL_2 = 2,
    STAR_LEVEL_3 = 3,
    STAR_LEVEL_4 = 4,
    STAR_LEVEL_5 = 5,
};

class CProxy_dynamic_value : public valueplots::CValueProxy<CDynamicValue_wnd> {
public:
    // Series 0 (大盘) from market, 2 (行业) from industry, 1 (个股) from stock; no button is
    // drawn selected and the zoom-out icon pressed until the next paint's selection.
    void set_data(std::vector<DYNAMIC_VALUE_DATA>& market, std::vector<DYNAMIC_VALUE_DATA>& industry,
                  std::vector<DYNAMIC_VALUE_DATA>& stock);
    // One series and its name (0..2; other indexes change nothing; a null name keeps the old).
    void set_data(std::vector<DYNAMIC_VALUE_DATA>& series, int index, const char* name);
    void set_shock_name(const char* market, const char* industry, const char* stock);
    void change_btn(int index);
    DYNAMIC_VALUE_ATTR& get_attr();
};

class CProxy_growup : public valueplots::CValueProxy<CGrowup_wnd> {
public:
    // revenue growth, net profit growth
    void set_growup_data(std::vector<GROWUP_RATE>& revenue, std::vector<GROWUP_RATE>& netProfit);
    void set_growup_string(const char* text);
    // 0..5; anything else is stored as 0.
    void set_star_level(int level);
    GROWUP_ATTR& get_attr();
};

class CProxy_profit : public valueplots::CValueProxy<CProfitWnd> {
public:
    // `count` entries of each array; nothing changes when any array is null. The last argument
    // is not used.
    void add_yield_rate_data(int* industry, int* market, int* labels, int count, int unused);
    // The star level as given; a negative rate hides the stock's marker, any other shows it.
    void add_company_field_rate(int rate, STAR_LEVEL level);
    void set_yield_rate_string(const char* text);
    PROFIT_ATTR& get_profit_atrr();
};

class CProxy_strong : public valueplots::CValueProxy<CStrong_wnd> {
public:
    void set_strong_string(const char* text);
    // 0..5; anything else is stored as 0.
    void set_star_level(int level);
    // The report year and its four records, newest first.
    void set_strong_data(int year, STRING_DATA latest, STRING_DATA previous, STRING_DATA third,
                         STRING_DATA fourth);
    STRONG_ATTR& get_attr();
};
