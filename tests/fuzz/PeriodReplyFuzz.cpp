// The K-line chart's replies as it reads them: period bars (2012) of the quote server; pages of
// one-minute bars (2115) and of the precious-metals minute series (3809/38013) taken and placed
// one after the other in the window of a chart's source series; and the precious-metals period
// answers, latest quotes and day records (whole frames). An accepted reply holds its records
// inside the body, and placed pages keep the loaded range inside the series.
//
// Input: byte 0 chooses the reply (low 2 bits) and the price form (bit 2), byte 1 the 5-minute
// series (bit 0), a stock id of another contract (bit 1) and whether the first metals page is
// of today (bit 2); the rest is one reply or, for the
// placing modes, several (SplitPieces).

#include "tests/fuzz/FuzzSupport.h"

#include "src/appstate/GlobalState.h"
#include "src/periodchart/HisQuotes.h"
#include "src/periodchart/MetalsWire.h"
#include "src/periodchart/MinutePages.h"
#include "src/periodchart/PeriodWire.h"
#include "src/stockdb/Stock.h"
#include "src/stockdb/StockTable.h"
#include "tools/quotesim/Market.h"
#include "tools/quotesim/MetalsMinutes.h"
#include "tools/quotesim/MetalsPeriods.h"
#include "tools/quotesim/Minutes.h"
#include "tools/quotesim/PeriodBars.h"
#include "tools/quotesim/PreciousMetals.h"

#include <algorithm>
#include <bit>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

using namespace periodchart;

constexpr LONG kStock = 600000;
constexpr LONG kContract = 4395001;
constexpr size_t kMaxPages = 12;

// The source series of a chart as its controllers hold it: AllocMem sizes it to the total and
// its spare bars.
struct Series {
    short total = -1, loadFirst = 0, loadEnd = 0, validFirst = 0, validEnd = 0;
    std::vector<CHisDay> source;

    MinuteSeries View() {
        return MinuteSeries{
            .total = total,
            .loadFirst = loadFirst,
            .loadEnd = loadEnd,
            .validFirst = validFirst,
            .validEnd = validEnd,
            .source = source,
            .allocate =
                [this] {
                    source.resize(static_cast<size_t>(std::max(0, std::min<int>(total + kSpareBars, 32767))));
                },
            .regroup = nullptr,
            .redraw = nullptr};
    }
    void Check() const {
        if (total < 0) return;
        fuzz::Require(loadFirst >= 0 && loadFirst <= loadEnd + 1,
                      "the loaded range starts inside the series");
        fuzz::Require(loadEnd < static_cast<int>(source.size()), "the loaded range ends inside the series");
        fuzz::Require(validFirst == loadFirst && validEnd == loadEnd + 1, "placed bars are the valid range");
    }
};

void PeriodBars(const char* body, size_t length, bool shortPrice) {
    PeriodReplyHead head;
    std::vector<PeriodRecord> records;
    if (!ReadPeriodReply(body, length, shortPrice, head, records)) return;
    fuzz::Require(head.count >= 0 && records.size() == static_cast<size_t>(head.count),
                  "a period reply gives the records it announces");
    fuzz::Require(
        kPeriodReplyHeadSize + records.size() * (shortPrice ? kShortRecordSize : kFloatRecordSize) <= length,
        "period records lie inside the body");
    for (const PeriodRecord& record : records) (void)SourceBar(record);
}

void OneMinutePages(const std::vector<std::vector<char>>& pages, bool shortPrice, int maxRecords) {
    Series series;
    int loading = 1;
    uint32_t oldest = 0;
    for (const std::vector<char>& page : pages) {
        bool update = false;
        std::vector<CHisDay> bars;
        const OneMinuteAnswer answer = TakeOneMinuteAnswer(page.data(), page.size(), shortPrice, kStock,
                                                           maxRecords, loading, oldest, update, bars);
        if (answer != OneMinuteAnswer::Accepted) continue;
        MinuteSeries view = series.View();
        if (PlaceMinutePage(view, update, bars, kOneMinuteTotal, kOneMinuteNewest) && !bars.empty())
            series.Check();
    }
}

// today: the day of the first page (its pages are today's), or 0 (every page is of a past day).
void MetalsSeriesPages(const std::vector<std::vector<char>>& frames, bool oneMinute, LONG stockId,
                       bool firstIsToday) {
    LONG today = 0;
    GjsSeriesHead firstHead;
    std::vector<GjsSeriesRecord> firstRecords;
    if (firstIsToday && !frames.empty() &&
        ReadGjsSeries(frames[0].data(), frames[0].size(), firstHead, firstRecords))
        today = firstHead.time;
    Series series;
    float preClose = 0;
    uint32_t oldest = 0;
    GjsMinuteWork work;
    for (const std::vector<char>& frame : frames) {
        GjsSeriesPage page;
        if (!TakeGjsSeriesAnswer(frame.data(), frame.size(), oneMinute, stockId, today, preClose, oldest,
                                 work, page) ||
            !page.ready)
            continue;
        MinuteSeries view = series.View();
        if (PlaceMinutePage(view, page.update, page.bars, page.windowTotal, page.newest) &&
            !page.bars.empty())
            series.Check();
    }
}

void MetalsFrames(const char* frame, size_t length) {
    GjsPeriodAnswer head;
    std::vector<GjsPeriodRecord> records;
    if (ReadGjsPeriodAnswer(frame, length, head, records))
        fuzz::Require(kGjsFrameHead + kGjsPeriodRecordsAt + records.size() * kGjsPeriodRecordSize <= length,
                      "metals period records lie inside the frame");
    std::vector<GjsLatestQuote> quotes;
    if (ReadGjsLatestQuotes(frame, length, quotes))
        fuzz::Require(kGjsFrameHead + kGjsQuoteBlockSize + quotes.size() * kGjsQuoteRecordSize <= length,
                      "latest quotes lie inside the frame");
    GjsDayHead dayHead;
    std::vector<GjsDayRecord> days;
    if (ReadGjsDays(frame, length, dayHead, days))
        fuzz::Require(kGjsFrameHead + kGjsDayHeadSize + days.size() * kGjsDayRecordSize <= length,
                      "metals day records lie inside the frame");
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    appstate::InitExePath();
    // The contract whose previous close repairs empty series records.
    CStock* contract = new CStock;
    contract->m_cMarket = static_cast<signed char>(kContract / 1000000);
    contract->m_lCode = kContract % 1000000;
    contract->SetName("黄金延期");
    contract->Init();
    contract->m_fValue[0] = 400.0f;
    g_MyInsetStock(contract);
    // The stocks leave the table at exit, as the program leaves it.
    std::atexit([] { g_MyRemoveStocks(); });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2) return 0;
    const bool shortPrice = data[0] & 4;
    const std::string_view rest = fuzz::Bytes(data + 2, size - 2);
    switch (data[0] & 3) {
        case 0:
            PeriodBars(rest.data(), rest.size(), shortPrice);
            break;
        case 1:
            OneMinutePages(fuzz::SplitPieces(rest, kMaxPages), shortPrice, data[1] & 1 ? 241 : 0);
            break;
        case 2:
            MetalsSeriesPages(fuzz::SplitPieces(rest, kMaxPages), !(data[1] & 1),
                              data[1] & 2 ? kContract + 1 : kContract, data[1] & 4);
            break;
        default:
            MetalsFrames(rest.data(), rest.size());
            break;
    }
    return 0;
}

// ---------------------------------------------------------------------------- seeds

namespace {

// A frame of the precious-metals connection: the 20-byte little-endian header, then the body.
std::string MetalsFrame(uint16_t type, const std::string& body) {
    std::string frame;
    fuzz::PutLe(frame, 0x0111, 2);
    fuzz::PutLe(frame, 0x4000, 2);
    fuzz::PutLe(frame, 7, 4);
    fuzz::PutLe(frame, type, 2);
    fuzz::PutLe(frame, body.size(), 4);
    frame.append(6, '\0');
    return frame + body;
}

// A 3809/38013 answer body of the series records [from, to).
std::string SeriesBody(const std::vector<quotesim::MetalsSeriesRecord>& series, size_t from, size_t to,
                       int32_t kind, uint8_t update) {
    const auto day = static_cast<int32_t>(20000000 + series[to - 1].key / 10000);
    std::string body;
    fuzz::PutBe(body, kContract, 4);
    fuzz::PutBe(body, day, 4);
    fuzz::PutBe(body, kind, 4);
    fuzz::PutBe(body, 0, 4);
    body.push_back(static_cast<char>(update));
    fuzz::PutBe(body, 0, 2);
    fuzz::PutBe(body, to - from, 2);
    for (size_t i = from; i < to; ++i) {
        const auto& r = series[i];
        fuzz::PutBe(body, r.key, 4);
        for (float v : {r.open, r.high, r.low, r.close}) fuzz::PutBe(body, std::bit_cast<uint32_t>(v), 4);
    }
    return body;
}

}  // namespace

std::vector<std::string> fuzz::SeedInputs() {
    const quotesim::Market market;
    const quotesim::SimStock& stock = *market.Find(kStock);
    const quotesim::SimStock& index = *market.Find(1);
    const bool stockShort = quotesim::UsesShortPrice(stock);
    auto seed = [](uint8_t mode, uint8_t variant, const std::string& rest) {
        return std::string{static_cast<char>(mode), static_cast<char>(variant)} + rest;
    };
    const uint8_t stockForm = stockShort ? 4 : 0;
    std::vector<std::string> seeds;
    seeds.push_back(seed(0 | stockForm, 0, quotesim::PeriodReplyBody(stock, 1, 0, 100, 50)));
    seeds.push_back(seed(0 | stockForm, 0, quotesim::PeriodReplyBody(stock, 6, 1, 959, 1)));
    seeds.push_back(seed(0, 0, quotesim::PeriodReplyBody(index, 1, 0, 0, 20)));

    // Today's one-minute bars, a push, then an older day's page.
    const quotesim::SimMinuteDay today = quotesim::MinuteDay(stock, 0);
    const quotesim::SimMinuteDay earlier = quotesim::MinuteDay(stock, 1);
    seeds.push_back(seed(1 | stockForm, 0,
                         fuzz::JoinPieces({quotesim::OneMinuteReplyBody(stock, today, 0, 0, 60),
                                           quotesim::OneMinuteReplyBody(stock, today, 1, 59, 3),
                                           quotesim::OneMinuteReplyBody(stock, earlier, 0, 0, 241)})));
    seeds.push_back(seed(1 | stockForm, 1,
                         fuzz::JoinPieces({quotesim::OneMinuteReplyBody(stock, earlier, 0, 0, 241),
                                           quotesim::OneMinuteReplyBody(stock, today, 1, 0, 241)})));

    // Metals series: the newest page, a push, an older page; and a past day's four pages.
    const quotesim::SimStock& contract = *market.FindMetals(static_cast<uint32_t>(kContract));
    const auto oneMinute = quotesim::MetalsSeries(contract, 1);
    const auto fiveMinutes = quotesim::MetalsSeries(contract, 5);
    const size_t n1 = oneMinute.size();
    if (n1 >= 800) {
        seeds.push_back(
            seed(2, 4,
                 fuzz::JoinPieces({MetalsFrame(3809, SeriesBody(oneMinute, n1 - 200, n1, 6, 0)),
                                   MetalsFrame(3809, SeriesBody(oneMinute, n1 - 1, n1, 6, 1)),
                                   MetalsFrame(3809, SeriesBody(oneMinute, n1 - 400, n1 - 200, 6, 0))})));
        std::vector<std::string> pastDay;
        for (int page = 0; page < 4; ++page)
            pastDay.push_back(MetalsFrame(
                3809, SeriesBody(oneMinute, n1 - 200 * (page + 1) - 1, n1 - 200 * page - 1, 7, 0)));
        seeds.push_back(seed(2, 0, fuzz::JoinPieces(pastDay)));
    }
    const size_t n5 = fiveMinutes.size();
    if (n5 >= 100)
        seeds.push_back(
            seed(2, 5, fuzz::JoinPieces({MetalsFrame(38013, SeriesBody(fiveMinutes, n5 - 100, n5, 7, 0))})));

    // Metals period answers: day bars and minute bars.
    for (int16_t code : {100, 5}) {
        std::string request(18, '\0');
        request[0] = 3;
        std::string id;
        fuzz::PutLe(id, kContract, 4);
        request.replace(6, 4, id);
        std::string codeBytes;
        fuzz::PutLe(codeBytes, static_cast<uint16_t>(code), 2);
        request.replace(10, 2, codeBytes);
        if (const auto answer = quotesim::MetalsPeriodAnswer(request, market, {}))
            seeds.push_back(seed(3, 0, MetalsFrame(2012, *answer)));
    }
    std::string latest(24 + 156, '\0');
    std::string id;
    fuzz::PutLe(id, kContract, 4);
    latest.replace(24, 4, id);
    seeds.push_back(seed(3, 0, MetalsFrame(2004, latest)));
    std::string days;
    fuzz::PutBe(days, kContract, 4);
    fuzz::PutBe(days, 1, 2);
    days.push_back(0);
    fuzz::PutBe(days, 2, 2);
    fuzz::PutBe(days, 0, 2);
    fuzz::PutBe(days, 2, 2);
    for (int i = 0; i < 2; ++i) {
        fuzz::PutBe(days, 20261210 + i, 4);
        for (int k = 0; k < 4; ++k) fuzz::PutBe(days, 0x43C80000, 4);
        fuzz::PutBe(days, 1000, 4);
        fuzz::PutBe(days, 2000, 4);
    }
    seeds.push_back(seed(3, 0, MetalsFrame(3808, days)));
    return seeds;
}
