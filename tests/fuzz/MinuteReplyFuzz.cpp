// The intraday chart's replies as it reads them: the day's minutes (2006) for every data type
// and record form, and what the chart keeps of them (the live day and a past day); the
// precious-metals minutes and snapshot; the one-minute bars (2115); the field cells (2003) and
// the call-auction minutes (2120). An accepted reply must hold all the records it announces
// inside the body, and what the chart keeps of it must lie inside the chart's day.
//
// Input: byte 0 chooses the reply (low 3 bits) and the record form (bits 3-7), byte 1 the room
// of the live day or the field ids, the rest the body.

#include "tests/fuzz/FuzzSupport.h"

#include "src/intradaychart/MinuteWire.h"
#include "src/intradaychart/RequestSlots.h"
#include "tools/quotesim/Market.h"
#include "tools/quotesim/MetalsMinutes.h"
#include "tools/quotesim/Minutes.h"
#include "tools/quotesim/PreciousMetals.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    return 0;
}

namespace {

using namespace intraday;

RecordForm FormOf(uint8_t bits) {
    RecordForm form;
    form.shortPrice = bits & 1;
    form.isIndex = bits & 2;
    form.shWarrant = bits & 4;
    form.reader = static_cast<MinuteReader>((bits >> 3) % 3);
    return form;
}

void Minutes(const char* body, size_t length, uint8_t formBits, uint8_t roomByte) {
    const RecordForm form = FormOf(formBits);
    MinuteReplyHead head;
    std::vector<Minute> records;
    if (!ReadMinuteReply(body, length, form, head, records)) return;
    fuzz::Require(head.count >= 0 && records.size() == static_cast<size_t>(head.count),
                  "a reply gives the records it announces");
    fuzz::Require(records.size() * MinuteRecordSize(head.dataType, form) <= length,
                  "the records lie inside the body");

    // The live day of a chart whose day holds `room` minutes.
    const int room = roomByte % (kDayMinutesMax + 1);
    std::array<Minute, kDayMinutesMax> day{};
    float dayValues[5] = {};
    short received = 0;
    int newRequest = roomByte & 1;
    int first = 0;
    int end = 0;
    TakeLiveMinutes(head, records, day.data(), room, dayValues, received, newRequest, first, end);
    fuzz::Require(first >= 0 && first <= end && end <= room, "live minutes stay inside the day");
    fuzz::Require(received == end, "the received count is the end of what was put");

    // A past day, placed as the chart places it.
    const int pastFirst = std::clamp<int>(head.first, 0, kDayMinutesMax);
    const int pastEnd = std::min<int>(pastFirst + head.count, kDayMinutesMax);
    auto past = MakePastDay(head, records, pastFirst, pastEnd);
    fuzz::Require(past->nFirst >= 0 && past->nEnd <= kDayMinutesMax, "a past day stays inside its block");
}

void MetalsMinutes(const char* body, size_t length) {
    std::vector<MetalsMinuteRecord> records;
    if (ReadMetalsMinutes(body, length, records))
        fuzz::Require(kMetalsRecordsOffset + records.size() * kMetalsRecordSize <= length,
                      "metals minutes lie inside the body");
    MetalsSnapshot snapshot;
    (void)ReadMetalsSnapshot(body, length, snapshot);
    uint32_t tag = 0;
    (void)PeekMetalsTag(body, length, tag);
}

void OneMinute(const char* body, size_t length, bool shortPrice) {
    OneMinuteReplyHead head;
    std::vector<CHisDay> bars;
    if (!ReadOneMinuteReply(body, length, shortPrice, head, bars)) return;
    fuzz::Require(head.count >= 0 && bars.size() == static_cast<size_t>(head.count),
                  "a one-minute reply gives the bars it announces");
    fuzz::Require(13 + bars.size() * (shortPrice ? 20 : 28) <= length, "one-minute bars lie inside the body");
}

void Fields(const char* body, size_t length, uint8_t idBits) {
    // Up to eight fields, a name (-1) where a bit is set.
    std::vector<int16_t> ids;
    for (int k = 0; k < (idBits & 7) + 1; ++k) ids.push_back((idBits >> (3 + k % 5)) & 1 ? -1 : 7 + k);
    int32_t stockId = 0;
    int16_t count = 0;
    std::vector<FieldReplyCell> cells;
    if (!ReadFieldReply(body, length, ids, stockId, count, cells)) return;
    fuzz::Require(cells.empty() || cells.size() == ids.size(), "cells come for every field or none");
    for (const FieldReplyCell& cell : cells)
        fuzz::Require(std::memchr(cell.name, 0, sizeof cell.name) != nullptr, "a name cell is terminated");
}

void CallAuction(const char* body, size_t length, bool shortPrice) {
    BidReplyHead head;
    std::vector<Minute> entries;
    if (!ReadBidReply(body, length, shortPrice, head, entries)) return;
    fuzz::Require(head.count >= 0 && entries.size() == static_cast<size_t>(head.count),
                  "a call-auction reply gives the entries it announces");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2) return 0;
    const uint8_t form = data[0] >> 3;
    const char* body = reinterpret_cast<const char*>(data + 2);
    const size_t length = size - 2;
    switch (data[0] & 7) {
        case 0:
        case 1:
            Minutes(body, length, form, data[1]);
            break;
        case 2:
            MetalsMinutes(body, length);
            break;
        case 3:
            OneMinute(body, length, form & 1);
            break;
        case 4:
            Fields(body, length, data[1]);
            break;
        default:
            CallAuction(body, length, form & 1);
            break;
    }
    return 0;
}

std::vector<std::string> fuzz::SeedInputs() {
    const quotesim::Market market;
    const quotesim::SimStock& stock = *market.Find(600000);
    const quotesim::SimStock& index = *market.Find(1);
    const quotesim::SimMinuteDay today = quotesim::MinuteDay(stock, 0);
    const quotesim::SimMinuteDay past = quotesim::MinuteDay(stock, 2);
    const quotesim::SimMinuteDay indexDay = quotesim::MinuteDay(index, 0);
    const bool shortPrice = quotesim::UsesShortPrice(stock);
    const uint8_t stockForm = shortPrice ? 1 : 0;
    auto seed = [](uint8_t kind, uint8_t form, uint8_t extra, const std::string& body) {
        return std::string{static_cast<char>(kind | (form << 3)), static_cast<char>(extra)} + body;
    };
    std::vector<std::string> seeds;
    for (int16_t type : {0, 1, 2, 4, 5, 6, 16})
        seeds.push_back(seed(0, stockForm, 241,
                             quotesim::MinuteReplyBody(stock, today, type, 20240105, 0, 0, 30, false)));
    seeds.push_back(seed(0, stockForm | (1 << 3), 241,
                         quotesim::MinuteReplyBody(stock, past, 3, 20240103, 0, 0, 241, true)));
    seeds.push_back(seed(0, stockForm | (2 << 3), 120,
                         quotesim::MinuteReplyBody(stock, today, 0, 20240105, 1, 28, 5, false)));
    for (int16_t type : {64, 65, 66, 67})
        seeds.push_back(
            seed(0, 2, 241, quotesim::MinuteReplyBody(index, indexDay, type, 20240105, 0, 0, 30, false)));
    // A count beyond the body.
    seeds.push_back(
        seed(0, stockForm, 241, quotesim::MinuteReplyBody(stock, today, 0, 20240105, 0, 0, 10, false, 3)));

    // A metals contract's day so far and its snapshot, at the market's clock.
    const quotesim::GjsContract contract = quotesim::RankingGjsContracts().front();
    const quotesim::SimStock& metals = *market.FindMetals(static_cast<uint32_t>(contract.id));
    seeds.push_back(seed(2, 0, 0, quotesim::MetalsMinuteReplyBody(metals)));
    seeds.push_back(seed(2, 0, 0, quotesim::MetalsSnapshotReplyBody(contract, market, {})));

    seeds.push_back(seed(3, stockForm, 0, quotesim::OneMinuteReplyBody(stock, today, 0, 0, 30)));
    seeds.push_back(seed(3, stockForm, 0, quotesim::OneMinuteReplyBody(stock, today, 1, 29, 2, 4)));

    std::string fields;
    fuzz::PutBe(fields, 600000, 4);
    fuzz::PutBe(fields, 3, 2);
    fields += std::string("浦发银行").append(22 - 8, '\0');
    fuzz::PutBe(fields, 0x41200000, 4);
    fuzz::PutBe(fields, 0x41300000, 4);
    seeds.push_back(seed(4, 0, 2 | (1 << 3), fields));

    seeds.push_back(seed(5, stockForm, 0, quotesim::CallAuctionReplyBody(stock, 0, 0, 10)));
    seeds.push_back(seed(5, stockForm, 0, quotesim::CallAuctionReplyBody(stock, 1, 8, 4, 2)));
    return seeds;
}
