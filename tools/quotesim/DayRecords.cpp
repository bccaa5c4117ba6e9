#include "tools/quotesim/DayRecords.h"

#include "tools/quotesim/DataServer.h"
#include "tools/quotesim/DayBars.h"
#include "tools/quotesim/HttpServer.h"
#include "tools/quotesim/Market.h"
#include "tools/quotesim/PeriodBars.h"

#include <cstring>
#include <mutex>

namespace quotesim {

std::string TradedDayRecords(const SimStock& stock) {
    const int count = DayBarCount(stock);
    std::string out;
    out.reserve(static_cast<size_t>(count) * 40);
    float previous = 0;
    for (int i = 0; i < count; ++i) {
        const SimDayBar b = TradedDayBar(stock, i);
        char record[40] = {};
        const float values[7] = {
            b.open, b.high, b.low, b.close, b.amount, b.volume, i == 0 ? b.open : previous};
        std::memcpy(record, &b.date, 4);
        std::memcpy(record + 4, values, sizeof(values));
        out.append(record, sizeof(record));
        previous = b.close;
    }
    return out;
}

void InstallDayRecords(DataServer& data, Market& market) {
    data.SetHistorySource([&market](int kind, int stockField) {
        if (kind != DataServer::kDay) return std::string();
        SimStock stock;
        {
            std::lock_guard<std::mutex> lock(market.Mutex());
            const SimStock* found = market.Find(static_cast<uint32_t>(stockField));
            if (!found) return std::string();
            stock = *found;
        }
        return TradedDayRecords(stock);
    });
}

void ScriptBrokenDayAnswer(DataServer& data, HttpServer& http, int stockField, BrokenDayAnswer kind,
                           const std::string& records) {
    const std::string key = std::to_string(stockField);
    const std::string whole = DataServer::MakeAnswer(records, 0);
    switch (kind) {
        case BrokenDayAnswer::ServerError:
            data.SetRawAnswer("GetHisDayByDate", key, whole, 500);
            break;
        case BrokenDayAnswer::ShortBody:
            data.SetHistory(DataServer::kDay, stockField, records);
            http.SetFault(DataServer::kPath, {.cutAfter = whole.size() / 2, .announceLength = whole.size()});
            break;
        case BrokenDayAnswer::NothingNew:
            data.SetRawAnswer("GetHisDayByDate", key, DataServer::MakeHead(0, 0, 0));
            break;
        case BrokenDayAnswer::PartialRecord: {
            const std::string cut = records.substr(0, records.size() - 1);
            data.SetRawAnswer("GetHisDayByDate", key, DataServer::MakeAnswer(cut, 0));
            break;
        }
        case BrokenDayAnswer::Oversized: {
            const std::string packed = DataServer::ZlibStored(records);
            data.SetRawAnswer("GetHisDayByDate", key, DataServer::MakeHead(50000001, 50000001, 0) + packed);
            break;
        }
        case BrokenDayAnswer::SlowBody:
            data.SetHistory(DataServer::kDay, stockField, records);
            http.SetFault(DataServer::kPath, {.pieceBytes = 64, .pieceDelayMs = 200});
            break;
    }
}

}  // namespace quotesim
