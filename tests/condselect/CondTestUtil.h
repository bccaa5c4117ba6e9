#pragma once
// Helpers of the selection tests: stocks in the table, local bar files written from bars,
// indicators from formula text, ex-rights records, the server clock.

#include "src/condselect/CondStocks.h"

#include "src/appstate/FinanceData.h"
#include "src/appstate/PacketCodec.h"
#include "src/appstate/GlobalState.h"
#include "src/shellhost/ClockModule.h"
#include "src/stockdb/FileBytes.h"
#include "src/stockdb/Stock.h"
#include "src/stockdb/StockRecords.h"
#include "src/stockdb/StockTable.h"

#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace condtest {
// Big-endian writers for reply bodies.
struct Body {
    std::string bytes;
    Body& U8(uint8_t v) {
        bytes.push_back(static_cast<char>(v));
        return *this;
    }
    Body& I16(int16_t v) {
        char b[2];
        g_MyInt2Buf(b, &v, 2);
        bytes.append(b, 2);
        return *this;
    }
    Body& I32(int32_t v) {
        char b[4];
        g_MyInt2Buf(b, &v, 4);
        bytes.append(b, 4);
        return *this;
    }
    Body& F32(float v) {
        uint32_t raw = 0;
        std::memcpy(&raw, &v, 4);
        return I32(static_cast<int32_t>(raw));
    }
};

// A real-time page: rows of (id, value base); value f of a row is base + f.
inline std::string RealTimePage(int total, int first, std::vector<std::pair<LONG, float>> rows,
                                int fields = 14) {
    Body b;
    b.U8(255).I16(static_cast<int16_t>(total)).I16(static_cast<int16_t>(first));
    b.I16(static_cast<int16_t>(rows.size())).I16(static_cast<int16_t>(fields));
    for (const auto& [id, base] : rows) {
        b.I32(id);
        for (int f = 0; f < fields; ++f) b.F32(base + static_cast<float>(f));
    }
    return b.bytes;
}

inline CStock* PutStock(LONG id, DWORD type = 0) {
    auto* stock = new CStock;
    stock->m_cMarket = static_cast<signed char>(id / 1000000);
    stock->m_lCode = id % 1000000;
    stock->SetName("股票");
    stock->Init();
    stock->m_dwType = type;
    g_MyInsetStock(stock);
    return g_MyGetStock(id);
}

// The program folder's group folder (data\group), which the shipped program folder holds.
inline void MakeGroupFolder() {
    std::filesystem::create_directories(testsupport::ProgramFolder() / "data" / "group");
}

inline CHisDay DayBar(LONG date, float open, float high, float low, float close, float volume = 1000,
                      float amount = 10000) {
    CHisDay bar{};
    bar.m_lDate = date;
    bar.m_fOpen = open;
    bar.m_fHigh = high;
    bar.m_fLow = low;
    bar.m_fClose = close;
    bar.m_fVolume = volume;
    bar.m_fAmount = amount;
    return bar;
}

inline void WriteBars(const CString& path, const std::vector<CHisDay>& bars) {
    const std::string_view bytes(reinterpret_cast<const char*>(bars.data()), bars.size() * sizeof(CHisDay));
    ASSERT_TRUE(stockdb::detail::ReplaceFileBytes(path.GetString(), bytes)) << path.GetString();
}

inline std::vector<CHisDay> ReadBarsFile(const CString& path) {
    std::vector<CHisDay> bars;
    const auto bytes = stockdb::detail::ReadFileBytes(path.GetString());
    if (!bytes) return bars;
    bars.resize(bytes->size() / sizeof(CHisDay));
    std::memcpy(bars.data(), bytes->data(), bars.size() * sizeof(CHisDay));
    return bars;
}

// An indicator of one statement (its last line is the condition).
inline CIndicator* Formula(const char* expression, const char* name = "COND") {
    auto* indicator = new CIndicator;
    indicator->m_strName = name;
    indicator->m_MainType = 1;
    indicator->m_arExp.Add(new CExpression("X", expression));
    return indicator;
}

inline void SetQuote(CStock* stock, float open, float close, float high, float low, float volume,
                     float amount) {
    stock->m_fValue[1] = open;
    stock->m_fValue[2] = close;
    stock->m_fValue[3] = high;
    stock->m_fValue[4] = low;
    stock->m_fValue[5] = volume;
    stock->m_fValue[6] = amount;
}

// A fresh table, no ex-rights records, a server clock with today's data up to date (no
// refresh is due), today's trading date.
class CondFixture : public ::testing::Test {
protected:
    void SetUp() override {
        appstate::InitExePath();
        g_MyRemoveStocks();
        g_MyPowerArray.RemoveAll();
        g_MyCurTradeDate = 20240119;
        SetClock(20240119, 160000);
        CCondStocks::m_lLastUpdateDate = 20240119;
        CCondStocks::m_lLastUpdateTime = 160000;
        CCondStocks::m_lLastUpdateMinuteDate = 20240119;
        CCondStocks::m_lLastUpdateMinuteTime = 160000;
    }
    void TearDown() override {
        g_MyRemoveStocks();
        g_MyPowerArray.RemoveAll();
    }
    static void SetClock(LONG date, LONG time) { CClockModule::SetSystemClock(date, time); }
};

}  // namespace condtest
