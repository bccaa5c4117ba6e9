#pragma once
// Shared pieces of the K-line controller tests: a stock table, weekday bars, and 2012 reply
// bodies built the way the quote server writes them.
#include "src/periodchart/HisQuotes.h"

#include "src/appstate/FinanceData.h"
#include "src/appstate/GlobalState.h"
#include "src/stockdb/Stock.h"
#include "src/stockdb/StockTable.h"

#include "tools/quotesim/Frame.h"

#include <chrono>
#include <cstring>
#include <initializer_list>
#include <string>
#include <vector>

namespace periodtest {

constexpr LONG kStock = 600000;     // Shanghai stock, float prices (type bits 0)
constexpr LONG kShort = 600001;     // Shanghai A share: prices in hundredths
constexpr LONG kStockSz = 1000002;  // Shenzhen stock
constexpr LONG kIndustry = 9391001;

inline CStock* AddStock(LONG id, DWORD type = 0, float preClose = 10.0f) {
    auto* stock = new CStock;
    stock->m_cMarket = static_cast<signed char>(id / 1000000);
    stock->m_lCode = id % 1000000;
    stock->SetName("股票");
    stock->Init();
    stock->m_dwType = type;
    stock->m_fValue[0] = preClose;
    g_MyInsetStock(stock);
    return g_MyGetStock(id);
}

// A bar with every field the value bar and the interval statistics read; float shares (units of
// 10 000 shares) in its last field.
inline CHisDay FullBar(LONG date, float open, float high, float low, float close, float preClose,
                       float volume = 1000, float amount = 10000, float floatShares = 0) {
    CHisDay d{};
    d.m_lDate = date;
    d.m_fOpen = open;
    d.m_fHigh = high;
    d.m_fLow = low;
    d.m_fClose = close;
    d.m_fPreClose = preClose;
    d.m_fVolume = volume;
    d.m_fAmount = amount;
    std::memcpy(&d.m_dwReserved, &floatShares, sizeof floatShares);
    return d;
}

// The standard table: indexes 1 and 1399001, stocks of both markets, an industry index.
inline void AddStandardStocks() {
    g_MyRemoveStocks();
    for (LONG id : std::initializer_list<LONG>{1, 1399001, kStock, 600002, 600003, 600004, 600005, kStockSz,
                                               2000700, kIndustry})
        AddStock(id);
    AddStock(kShort, 0x2);
    g_MyGetStock(1)->m_dwType = 0x1;
    g_MyGetStock(1399001)->m_dwType = 0x1000;
    g_MyGetStock(kStock)->m_lIndustryID = kIndustry;
    g_MyGetStock(kIndustry)->m_dwType = 0x10000000;
}

// n weekday dates (yyyymmdd) from Monday 2023-01-02.
inline std::vector<LONG> Weekdays(int n) {
    using namespace std::chrono;
    std::vector<LONG> out;
    for (int i = 0; i < n; ++i) {
        const year_month_day ymd{sys_days{year{2023} / January / 2} + days{(i / 5) * 7 + i % 5}};
        out.push_back(static_cast<int>(ymd.year()) * 10000 +
                      static_cast<int>(static_cast<unsigned>(ymd.month())) * 100 +
                      static_cast<int>(static_cast<unsigned>(ymd.day())));
    }
    return out;
}

struct Bar {
    uint32_t key = 0;
    float open = 0, high = 0, low = 0, close = 0, amount = 0, volume = 0;
    uint32_t extra = 0;
};

inline Bar Flat(uint32_t key, float price, float volume = 100) {
    return Bar{key, price, price, price, price, price * volume, volume, 0};
}

// A 2012 reply body; shortPrice writes prices as 2-byte hundredths. countExtra claims more
// records than the body carries.
inline std::string PeriodBody(LONG stock, int16_t kind, uint8_t update, int16_t total, int16_t start,
                              const std::vector<Bar>& bars, bool shortPrice = false, int countExtra = 0) {
    quotesim::BodyWriter w(quotesim::ByteOrder::Big);
    w.U32(static_cast<uint32_t>(stock)).U16(static_cast<uint16_t>(kind)).U8(update);
    w.U16(static_cast<uint16_t>(total)).U16(static_cast<uint16_t>(start));
    w.U16(static_cast<uint16_t>(bars.size() + static_cast<size_t>(countExtra)));
    for (const Bar& b : bars) {
        w.U32(b.key);
        for (float p : {b.open, b.high, b.low, b.close}) {
            if (shortPrice)
                w.U16(static_cast<uint16_t>(static_cast<int16_t>(p * 100 + (p < 0 ? -0.5f : 0.5f))));
            else
                w.F32(p);
        }
        w.F32(b.amount).F32(b.volume).U32(b.extra);
    }
    return w.Take();
}

// Loads bars as one complete answer (start 0, count = total) of the chart's kind.
inline bool Load(CHisQuotes& chart, const std::vector<Bar>& bars) {
    const int16_t kind = chart.m_nPeriod <= periodchart::kPeriod1Min ? 1 : 6;
    const std::string body = PeriodBody(chart.m_lStockID, kind, 0, static_cast<int16_t>(bars.size()), 0, bars,
                                        (g_MyGetStock(chart.m_lStockID)->m_dwType & 0x2002) != 0);
    return chart.TakePeriodReply(body.data(), body.size(), 0);
}

inline CPowerData Power(LONG stock, LONG date, float bonus, float rights, float rightsPrice, float cash,
                        float floatShares = 0) {
    CPowerData p{};
    p.m_lStockID = stock;
    p.m_lDate = date;
    p.m_fBonus = bonus;
    p.m_fRights = rights;
    p.m_fRightsPrice = rightsPrice;
    p.m_fCash = cash;
    p.m_fFloatShares = floatShares;
    return p;
}

}  // namespace periodtest
