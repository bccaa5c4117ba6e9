// The fund-flow replies as the fund-flow views read and store them: the series of today (2006,
// kinds 12 and 13, both price forms, indices), stored into a module's series; the daily records
// (2203), appended to what is held and searched for a date range; the field values (2003). An
// accepted reply holds its records inside the body, and storing never leaves the arrays.
//
// Input: byte 0 chooses the reply (low 2 bits), the receiver's series kind (bit 2), the price
// form (bit 3) and an index (bit 4); byte 1 how many series or daily records are held already;
// the rest the body.

#include "tests/fuzz/FuzzSupport.h"

#include "src/capflow/FundFlowWire.h"
#include "tools/quotesim/FundFlow.h"
#include "tools/quotesim/Market.h"
#include "tools/quotesim/Minutes.h"

#include <algorithm>
#include <array>
#include <bit>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    return 0;
}

namespace {

using namespace capflow;

void Series(const char* body, size_t length, uint8_t form) {
    const int16_t ownKind = (form & 4) ? kStockSeriesKind : kMarketSeriesKind;
    const bool shortPrice = form & 8;
    SeriesReply reply;
    if (!ReadSeriesReply(body, length, ownKind, shortPrice, form & 16, reply)) return;
    fuzz::Require(reply.first >= 0 && reply.count >= 0, "a series reply places from position 0 on");
    fuzz::Require(!reply.stored || reply.records.size() == static_cast<size_t>(reply.count),
                  "stored series records are the count's");
    const size_t values = ownKind == kMarketSeriesKind ? 32 : 28;
    const size_t recordSize = (shortPrice ? 2 : 4) + (reply.stored ? values : 0);
    fuzz::Require(reply.records.size() * recordSize <= length, "series records lie inside the body");
    std::array<FundFlowRecord, kSeriesCapacity> records{};
    const int held = StoreSeries(reply, records.data(), kSeriesLimit);
    fuzz::Require(held >= 0 && held <= kSeriesLimit, "a stored series stays inside its array");
}

void Daily(const char* body, size_t length, uint8_t heldByte) {
    DailyReply reply;
    if (!ReadDailyReply(body, length, reply)) return;
    fuzz::Require(reply.records.size() * kDailyRecordSize <= length, "daily records lie inside the body");
    fuzz::Require(
        reply.count < 0 ? reply.records.empty() : reply.records.size() == static_cast<size_t>(reply.count),
        "daily records are the count's");
    std::vector<FundFlowRecord> records(kDailyMaxCapacity);
    const int held = std::min<int>(heldByte * 3, kDailyMaxCapacity);
    for (int i = 0; i < held; ++i) records[static_cast<size_t>(i)].date = 20230101 + i;
    const int now = AppendDaily(reply, records.data(), held, kDailyMaxCapacity);
    fuzz::Require(now >= held && now <= kDailyMaxCapacity, "appended records stay inside the array");
    int first = 0;
    int last = 0;
    const int32_t begin = reply.records.empty() ? 0 : reply.records.front().date;
    LocateDays(records.data(), now, begin, reply.beginDate, first, last);
    fuzz::Require(first >= -1 && first < now && last >= -1 && last < now, "a located range lies inside");
}

void Fields(const char* body, size_t length, size_t expected) {
    FieldReply reply;
    if (ReadFieldReply(body, length, expected, reply))
        fuzz::Require(reply.values.size() == expected && 6 + 4 * expected <= length,
                      "field values are the ones asked for, inside the body");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2) return 0;
    const char* body = reinterpret_cast<const char*>(data + 2);
    const size_t length = size - 2;
    switch (data[0] & 3) {
        case 0:
        case 1:
            Series(body, length, data[0]);
            break;
        case 2:
            Daily(body, length, data[1]);
            break;
        default:
            Fields(body, length, data[1] % 40);
            break;
    }
    return 0;
}

std::vector<std::string> fuzz::SeedInputs() {
    const quotesim::Market market;
    const quotesim::SimStock& stock = *market.Find(600000);
    const quotesim::SimStock& index = *market.Find(1);
    const quotesim::SimMinuteDay day = quotesim::MinuteDay(stock, 0);
    const quotesim::SimMinuteDay indexDay = quotesim::MinuteDay(index, 0);
    const uint8_t priceForm = quotesim::UsesShortPrice(stock) ? 8 : 0;
    auto seed = [](uint8_t mode, uint8_t extra, const std::string& body) {
        return std::string{static_cast<char>(mode), static_cast<char>(extra)} + body;
    };
    std::vector<std::string> seeds;
    seeds.push_back(seed(0 | priceForm, 0, quotesim::MinuteReplyBody(stock, day, 12, 0, 1, 0, 60, false)));
    seeds.push_back(
        seed(0 | 4 | priceForm, 0, quotesim::MinuteReplyBody(stock, day, 13, 0, 1, 0, 60, false)));
    seeds.push_back(
        seed(0 | 4 | priceForm, 0, quotesim::MinuteReplyBody(stock, day, 13, 0, 1, 230, 11, false)));
    seeds.push_back(seed(0 | 16, 0, quotesim::MinuteReplyBody(index, indexDay, 12, 0, 1, 0, 30, false)));
    for (int16_t owner : {kMarketOwner, kStockOwner}) {
        const std::string request = EncodeDailyRequest(600000, owner, 20231101);
        if (const auto reply = quotesim::FlowDailyReply(market, request)) {
            seeds.push_back(seed(2, 0, *reply));
            seeds.push_back(seed(2, 200, *reply));
        }
    }
    std::string fields;
    fuzz::PutBe(fields, 600000, 4);
    fuzz::PutBe(fields, 34, 2);
    for (float v : quotesim::StatFieldValues(market, 600000))
        fuzz::PutBe(fields, std::bit_cast<uint32_t>(v), 4);
    seeds.push_back(seed(3, 34, fields));
    return seeds;
}
