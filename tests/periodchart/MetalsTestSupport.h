#pragma once
// Frames of the precious-metals server as they stand in an answer slot (the 20-byte
// little-endian header, then the body), built field by field for the K-line controller tests.
#include "src/periodchart/MetalsWire.h"

#include "tools/quotesim/Frame.h"

#include <cstdint>
#include <string>
#include <vector>

namespace metalstest {

using quotesim::BodyWriter;
using quotesim::ByteOrder;

// The whole frame; bodyLength overrides the header's length field (a header claiming more than
// arrived).
inline std::string InSlot(const std::string& body, uint16_t type, int64_t bodyLength = -1) {
    BodyWriter w(ByteOrder::Little);
    w.U16(0x0111).U16(0x4000).U32(7).U16(type);
    w.U32(static_cast<uint32_t>(bodyLength < 0 ? static_cast<int64_t>(body.size()) : bodyLength));
    w.U16(0).U32(0);
    return w.Take() + body;
}

struct Rec {
    uint32_t time = 0;
    float open = 0, high = 0, low = 0, close = 0, volume = 0, amount = 0;
};

// A period answer: count claims countExtra more records than it carries.
inline std::string PeriodAnswer(int32_t stock, int16_t code, int32_t total, const std::vector<Rec>& recs,
                                int countExtra = 0) {
    BodyWriter w(ByteOrder::Little);
    w.U16(3).U32(0).I32(stock).U16(static_cast<uint16_t>(code)).U32(0);
    w.U16(static_cast<uint16_t>(static_cast<int>(recs.size()) + countExtra)).I32(total).U8(0);
    for (const Rec& r : recs)
        w.U32(r.time).F32(r.open).F32(r.low).F32(r.high).F32(r.close).F32(r.volume).F32(r.amount).U32(0);
    return InSlot(w.Take(), periodchart::kGjsPeriodType);
}

// n day records at noon (UTC) of consecutive days from `firstDay` (days since 1970), each
// closing at base + its index.
inline std::vector<Rec> DayRecs(int64_t firstDay, int n, float base = 80.0f) {
    std::vector<Rec> out;
    for (int i = 0; i < n; ++i) {
        const float c = base + static_cast<float>(i) * 0.01f;
        out.push_back({static_cast<uint32_t>((firstDay + i) * 86400 + 12 * 3600), c - 0.5f, c + 1, c - 1, c,
                       100.0f + static_cast<float>(i), 1000.0f});
    }
    return out;
}

struct Quote {
    int32_t stock = 0;
    uint32_t time = 0;
    float open = 0, high = 0, low = 0, last = 0, volume = 0, amount = 0;
};

// A latest-quote answer: the 24-byte block and a 156-byte record per quote.
inline std::string QuoteAnswer(const std::vector<Quote>& quotes, int64_t bodyLength = -1) {
    BodyWriter w(ByteOrder::Little);
    w.U16(3).U32(805).Bytes(std::string(18, '\0'));
    for (const Quote& q : quotes) {
        w.I32(q.stock).U32(q.time).Bytes(std::string(48, '\0'));
        w.F32(q.open).F32(q.high).F32(q.low).F32(q.last).F32(q.volume).F32(q.amount);
        w.Bytes(std::string(156 - 80, '\0'));
    }
    return InSlot(w.Take(), periodchart::kGjsQuoteType, bodyLength);
}

struct SeriesRec {
    uint32_t key = 0;  // yymmddhhmm
    float open = 0, high = 0, low = 0, close = 0;
};

// A 1-minute or 5-minute series answer (big-endian body).
inline std::string SeriesAnswer(int32_t stock, int32_t day, int32_t kind, uint8_t update,
                                const std::vector<SeriesRec>& recs, int countExtra = 0) {
    BodyWriter w(ByteOrder::Big);
    w.I32(stock).I32(day).I32(kind).U32(0).U8(update).U16(0);
    w.U16(static_cast<uint16_t>(static_cast<int>(recs.size()) + countExtra));
    for (const SeriesRec& r : recs) w.U32(r.key).F32(r.open).F32(r.high).F32(r.low).F32(r.close);
    return InSlot(w.Take(), periodchart::kGjs1MinType);
}

// Minute keys of one day (yymmdd) every `step` minutes from hhmm `from`, n of them.
inline std::vector<SeriesRec> Minutes(uint32_t yymmdd, int from, int n, int step = 1, float price = 50.0f) {
    std::vector<SeriesRec> out;
    int minute = from / 100 * 60 + from % 100;
    for (int i = 0; i < n; ++i, minute += step) {
        const uint32_t hhmm = static_cast<uint32_t>(minute / 60 % 24 * 100 + minute % 60);
        const float p = price + static_cast<float>(i) * 0.01f;
        out.push_back({yymmdd * 10000 + hhmm, p, p + 0.1f, p - 0.1f, p});
    }
    return out;
}

}  // namespace metalstest
