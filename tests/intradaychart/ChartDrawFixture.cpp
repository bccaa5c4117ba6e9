/*
 * Builds a repeatable world for tests that draw a chart into an image in memory. SetUp fills the
 * global stock table and colour array, and Chart then looks up one of those stocks by id, so a
 * test can only chart ids added there or through AddStock. Feed and AddPastDay write minutes
 * straight into the chart's own storage and run its calculation, with no data request involved.
 * Stocks, colours and the COLQuotes static pointers are shared by the whole process, which is why
 * TearDown resets the pointers and empties the table.
 */
#include "ChartDrawFixture.h"

#include "src/appstate/GlobalState.h"
#include "src/stockdb/Stock.h"
#include "src/stockdb/StockTable.h"

#include "platform/display/Headless.h"

#include "tests/support/TestSupport.h"

#include <cairo.h>

#include <cmath>

namespace charttest {

// Splits the id into market and code: 2000700 gives market 2 and code 700. The result is looked up
// again by the full id, so it is the table's entry that callers get.
CStock* AddStock(LONG id, DWORD type, float preClose) {
    auto* stock = new CStock;
    stock->m_cMarket = static_cast<signed char>(id / 1000000);
    stock->m_lCode = id % 1000000;
    stock->SetName(id == kOverlay ? "浦发银行" : "测试股票");
    stock->Init();
    stock->m_dwType = type;
    stock->m_fValue[0] = preClose;
    g_MyInsetStock(stock);
    return g_MyGetStock(id);
}

void InstallScheme() {
    // Red rises by 4 per entry, from 3 to 255, so no two generated colours are equal; only blue
    // wraps, first at entry 37 (259 becomes 3).
    for (int i = 0; i < 64; ++i)
        g_MyUiColor[i] = RGB((i * 4 + 3) & 0xFF, (255 - i * 3) & 0xFF, (i * 7) & 0xFF);
    g_MyUiColor[0] = RGB(0, 0, 0);
    g_MyUiColor[3] = RGB(255, 60, 60);
    g_MyUiColor[4] = RGB(0, 220, 0);
    g_MyUiColor[5] = RGB(230, 230, 230);
    g_MyUiColor[6] = RGB(150, 0, 0);
    g_MyUiColor[8] = RGB(230, 230, 0);
    g_MyUiColor[10] = RGB(192, 192, 192);
    g_MyUiColor[11] = RGB(0, 0, 96);
    g_MyUiColor[13] = RGB(255, 128, 0);
    g_MyUiColor[23] = RGB(255, 255, 255);
    g_MyUiColor[24] = RGB(255, 255, 0);
    g_MyUiColor[25] = RGB(255, 0, 255);
    g_MyUiColor[26] = RGB(0, 255, 255);
    g_MyUiColor[27] = RGB(80, 160, 255);
}

Canvas::Canvas(int width, int height)
    : m_surface(cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height)) {
    dc.AttachToSurface(m_surface, POINT{0, 0}, RECT{0, 0, width, height});
    dc.SetRecorder(rec);
}

Canvas::~Canvas() {
    // The DC draws on the surface, so it lets go of the recorder and is deleted before the surface
    // is destroyed.
    dc.SetRecorder(nullptr);
    dc.DeleteDC();
    cairo_surface_destroy(m_surface);
}

bool Canvas::WritePng(const std::string& name) const {
    // Cairo may hold back drawing; flushing completes it before the pixels are written.
    cairo_surface_flush(m_surface);
    const std::string path = (testsupport::PictureFolder() / name).string();
    return cairo_surface_write_to_png(m_surface, path.c_str()) == CAIRO_STATUS_SUCCESS;
}

void ChartDrawTest::SetUp() {
    platform::display::InstallHeadless();
    testsupport::InstallSkinImages();
    g_MyRemoveStocks();
    g_MyCurTradeDate = 20240105;
    InstallScheme();
    AddStock(kShare, 0x2, 10.0f);
    AddStock(kOverlay, 0x2, 8.0f);
    AddStock(kIndex, 0x1, 3000.0f);
    AddStock(kBond, 0x10, 100.0f);
    AddStock(kFund, 0x8, 1.0f);
    AddStock(kHongKong, 0x8000000, 50.0f);
    AddStock(kMetals, 0x800, 380.0f);
    AddStock(1399001, 0x1000, 9000.0f);
}

void ChartDrawTest::TearDown() {
    COLQuotes::s_pTickWindow = nullptr;
    COLQuotes::s_pInfoBar = nullptr;
    g_MypUserRadar = nullptr;
    g_MyRemoveStocks();
}

std::unique_ptr<COLQuotes> ChartDrawTest::Chart(LONG id, CRect rc, short type, int days) {
    auto chart = std::make_unique<COLQuotes>();
    chart->SetStockID(id);
    // The draw position spans all days, so it is scaled from the one-day m_nDayPos before the type
    // and size are applied.
    if (days > 1) {
        chart->m_nDays = static_cast<short>(days);
        chart->m_nDrawPos = static_cast<short>(days * chart->m_nDayPos);
    }
    chart->set_DataType(type);
    chart->Size(rc);
    return chart;
}

void ChartDrawTest::Feed(COLQuotes& chart, int n, const std::function<Minute(int)>& make) {
    for (int i = 0; i < n; ++i) chart.m_Minutes[static_cast<size_t>(i)] = make(i);
    chart.m_nReceived = static_cast<short>(n);
    // The range starts at m_fDay[0]: with 10.0 there and prices of 10.2 to 10.5, the low stays
    // 10.0.
    float high = chart.m_fDay[0], low = chart.m_fDay[0];
    for (int i = 0; i < n; ++i) {
        high = std::max(high, chart.m_Minutes[static_cast<size_t>(i)].fPrice);
        low = std::min(low, chart.m_Minutes[static_cast<size_t>(i)].fPrice);
    }
    if (n > 0) {
        chart.m_fDay[1] = chart.m_Minutes[0].fPrice;
        chart.m_fDay[2] = high;
        chart.m_fDay[3] = low;
    }
    chart.Calc(0, static_cast<short>(n));
}

tagHISMINUTE* ChartDrawTest::AddPastDay(COLQuotes& chart, LONG date, int n,
                                        const std::function<Minute(int)>& make) {
    auto day = std::make_unique<tagHISMINUTE>();
    *day = tagHISMINUTE{};
    day->lDate = date;
    day->nFirst = 0;
    day->nEnd = static_cast<int16_t>(n);
    day->fPreClose = 10.0f;
    day->fHigh = 0;
    // Starts above any real price so that the first minute replaces it; with n = 0 it stays 1e9.
    day->fLow = 1e9f;
    for (int i = 0; i < n; ++i) {
        day->minutes[i] = make(i);
        day->fHigh = std::max(day->fHigh, day->minutes[i].fPrice);
        day->fLow = std::min(day->fLow, day->minutes[i].fPrice);
    }
    day->fOpen = n > 0 ? day->minutes[0].fPrice : 0;
    day->fVolBase = 1e6f;
    // Taken before the move, since the chart owns the day afterwards; the returned pointer must
    // not be deleted or outlive it.
    tagHISMINUTE* raw = day.get();
    chart.m_HisDays.push_back(std::move(day));
    chart.CalcHis(raw);
    return raw;
}

Minute ChartDrawTest::DayMinute(int i, float preClose) {
    Minute m{};
    // Stays within 2.6% of preClose; minute 0 at 10.0 gives 10.06.
    m.fPrice = preClose * (1.0f + 0.02f * std::sin(i / 23.0f) + 0.006f * std::cos(i / 5.0f));
    const float vol = 20000.0f * (i + 1) + 3000.0f * static_cast<float>(i % 7) * i;
    m.fVolume = vol;
    m.fAmount = vol * preClose * (1.0f + 0.01f * std::sin(i / 40.0f));
    m.fValueA = 5e5f + 2e5f * std::sin(i / 17.0f);
    m.fValueB = 5e5f + 2e5f * std::cos(i / 13.0f);
    m.fValueC = 3e7f * std::sin(i / 30.0f) + 1e6f * i;
    m.fValueD = 2e7f * std::cos(i / 25.0f) + 8e5f * i;
    m.fValueE = 40.0f * std::sin(i / 19.0f);
    return m;
}

}  // namespace charttest
