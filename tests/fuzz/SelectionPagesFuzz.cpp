// The stock selection's replies: pages of the real-time values of every stock (2118) as the
// selection engine stores them into the stock table, and the one-minute bars of one stock
// (2115) as the refresh dialog reads them for the minute files. A page stores values only for
// stocks of the table and only into their quote fields; accepted bars lie inside the reply.
//
// Input: byte 0 bit 0 chooses the one-minute bars (set) or a real-time page, bit 1 the stock
// whose bars are read (its price form); the rest the body.

#include "tests/fuzz/FuzzSupport.h"

#include "src/appstate/GlobalState.h"
#include "src/condselect/CondStocks.h"
#include "src/condselect/CondStocksRequestDataDlg.h"
#include "src/stockdb/Stock.h"
#include "src/stockdb/StockRecords.h"
#include "src/stockdb/StockTable.h"
#include "tools/quotesim/Market.h"
#include "tools/quotesim/Minutes.h"

#include <memory>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

// A Shanghai A share (prices as hundredths) and a fund (prices as floats).
constexpr LONG kStocks[] = {600000, 510050};

CCondStocks* g_engine = nullptr;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    appstate::InitExePath();
    for (LONG id : kStocks) {
        CStock* stock = new CStock;
        stock->m_cMarket = static_cast<signed char>(id / 1000000);
        stock->m_lCode = id % 1000000;
        stock->SetName("股票");
        stock->Init();
        g_MyInsetStock(stock);
    }
    g_engine = new CCondStocks;
    // The stocks leave the table at exit, as the program leaves it.
    std::atexit([] {
        delete g_engine;
        g_MyRemoveStocks();
    });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    const char* body = reinterpret_cast<const char*>(data + 1);
    const size_t length = size - 1;
    if (data[0] & 1) {
        const LONG stockId = kStocks[(data[0] >> 1) & 1];
        std::vector<CHisDay> bars;
        if (CCondStocksRequestDataDlg::ParseMinuteReply(body, length, stockId, bars))
            fuzz::Require(!bars.empty() && bars.size() <= CCondStocksRequestDataDlg::kMaxMinuteBars &&
                              11 + bars.size() * 20 <= length,
                          "one-minute bars lie inside the reply and the day");
        return 0;
    }
    (void)g_engine->TakeRealTimePage(body, length);
    fuzz::Require(g_MyStocksArray.GetSize() == static_cast<INT_PTR>(std::size(kStocks)),
                  "a page adds no stocks to the table");
    return 0;
}

std::vector<std::string> fuzz::SeedInputs() {
    const quotesim::Market market;
    // Pages of the real-time values: two stocks of the table and one it lacks, then a last page;
    // a page whose field count is not the request's; one cut inside a row.
    auto page = [](uint16_t total, uint16_t first, const std::vector<uint32_t>& ids, uint16_t fields) {
        std::string body(1, '\0');
        fuzz::PutBe(body, total, 2);
        fuzz::PutBe(body, first, 2);
        fuzz::PutBe(body, ids.size(), 2);
        fuzz::PutBe(body, fields, 2);
        for (uint32_t id : ids) {
            fuzz::PutBe(body, id, 4);
            for (uint16_t f = 0; f < fields; ++f) fuzz::PutBe(body, 0x41200000u + f, 4);
        }
        return std::string(1, '\0') + body;
    };
    const auto fields = static_cast<uint16_t>(condselect::kRealTimeFieldCount);
    std::vector<std::string> seeds = {
        page(4, 0, {600000, 510050, 600999}, fields),
        page(4, 3, {1}, fields),
        page(4, 0, {600000}, fields - 1),
        page(4, 0, {600000, 510050}, fields).substr(0, 40),
    };
    const quotesim::SimStock& stock = *market.Find(kStocks[0]);
    const quotesim::SimMinuteDay day = quotesim::MinuteDay(stock, 0);
    seeds.push_back(std::string(1, '\x01') + quotesim::OneMinuteReplyBody(stock, day, 0, 0, 241));
    seeds.push_back(std::string(1, '\x01') + quotesim::OneMinuteReplyBody(stock, day, 0, 0, 30, 2));
    if (const quotesim::SimStock* fund = market.Find(kStocks[1])) {
        const quotesim::SimMinuteDay fundDay = quotesim::MinuteDay(*fund, 0);
        seeds.push_back(std::string(1, '\x03') + quotesim::OneMinuteReplyBody(*fund, fundDay, 0, 0, 120));
    }
    return seeds;
}
