/*
 * Decodes trade ticks from two wire formats. ReadTickReply is stateless and reads a big-endian
 * reply, while CTickBuilder joins little-endian precious-metals history answers and live quote
 * pushes into one numbered list. RequestTicks asks for what is still outstanding, FromTickSlot
 * decodes the answer, and the pair repeats until GetRemaining reports nothing left; FromQuoteSlot
 * adds ticks behind the history. The ticks go to the caller's vector, with a TickBatch saying
 * where they belong, and the builder's counters carry the positions from one call to the next.
 */
#include "src/quotepanels/TickBuilder.h"

#include "src/quotepanels/QuoteWire.h"

#include "src/basekit/DateUtil.h"
#include "src/datalink/ClientSocket.h"
#include "src/datalink/CommData.h"
#include "src/datalink/RequestSlots.h"
#include "src/datalink/DataHead.h"
#include "src/stockdb/BarWire.h"
#include "src/stockdb/Stock.h"
#include "src/stockdb/StockTable.h"

#include "platform/core/ByteReader.h"
#include "platform/core/NumberCast.h"
#include "platform/core/Process.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <optional>

namespace quotepanels {

bool HasShortTickPrices(int32_t stockId) {
    return stockdb::HasShortWirePrices(g_MyGetStock(stockId));
}

// The head is 11 bytes, then come records of 15 bytes, or 13 when the price is a 16-bit count of
// hundredths. A reply whose range is empty still succeeds, with no records; nullopt means a
// negative total or a body too short.
std::optional<TickReply> ReadTickReply(const char* body, size_t length, bool shortPrices, int knownTotal) {
    platform::ByteReader r(body, length, platform::ByteOrder::Big);
    TickReply reply;
    if (!r.I32(reply.stockId) || !r.I8(reply.push) || !r.I16(reply.total) || reply.total < 0)
        return std::nullopt;
    r.I16(reply.start);
    r.I16(reply.count);
    const int total = knownTotal < 0 ? reply.total : std::max<int>(reply.total, knownTotal);
    // Records past the total are not read: start 10, count 20 and total 25 give end 25, so 15
    // records. A negative knownTotal leaves the reply's own total in force.
    const int end = std::min<int>(reply.start + reply.count, total);
    if (reply.start >= 0 && end > reply.start) {
        // Checked before the resize, so a count the body cannot hold never sizes the vector.
        if (!r.Fits(static_cast<size_t>(end - reply.start), shortPrices ? 13 : 15)) {
            TRACE("quotepanels: tick reply cut short (%zu bytes for %d records)\n", length,
                  end - reply.start);
            return std::nullopt;
        }
        reply.records.resize(static_cast<size_t>(end - reply.start));
        for (tagBargainTick& t : reply.records) {
            r.I32(t.time);
            if (shortPrices) {
                int16_t hundredths = 0;
                r.I16(hundredths);
                t.price = static_cast<float>(hundredths) / 100.0f;
            } else {
                r.F32(t.price);
            }
            r.F32(t.volume);
            r.I8(t.side);
            r.I16(t.count);
        }
    }
    if (!r.Ok()) {
        TRACE("quotepanels: tick reply cut short (%zu bytes)\n", length);
        return std::nullopt;
    }
    return reply;
}

// A stock missing from the table counts as no index, so its history records yield two ticks each.
bool IsIndexByName(int32_t stockId) {
    CStock* stock = g_MyGetStock(stockId);
    return stock && stock->GetName().Find("指数") >= 0;
}

// Assigning a fresh builder resets every counter at once; a leftover last time or total volume
// would make FromQuote reject the next stock's pushes.
void CTickBuilder::Clear() {
    *this = CTickBuilder();
}

// Returns 1 while a request is still worthwhile. Before anything has arrived that is 1 with
// remaining 0, the form of the first request; afterwards the difference equals the remaining count
// of the last accepted answer.
int CTickBuilder::GetRemaining(int& remaining) const {
    if (m_nReceived == 0) {
        remaining = 0;
        return 1;
    }
    remaining = m_nExpected - m_nReceived;
    return remaining > 0 ? 1 : 0;
}

// The result is a decimal number, not a text, so a leading zero is lost: "093005" becomes 93005.
int CTickBuilder::ToHHMMSS(int32_t seconds) {
    return std::atoi(util::GetDate("His", &seconds).c_str());
}

int CTickBuilder::FromTickReply(CCommData* slot, TickBatch& batch, std::vector<tagBargainTick>& ticks) {
    if (!slot) return 0;
    // The received length is capped at the buffer size, so the reader cannot run past the packet
    // buffer.
    const size_t length = std::min<size_t>(slot->m_nRecvLen, datalink::kPacketBufferSize);
    return FromTickReply(slot->m_pRecvBuf, length, batch, ticks);
}

int CTickBuilder::FromTickReply(const char* packet, size_t length, TickBatch& batch,
                                std::vector<tagBargainTick>& ticks) {
    if (!packet || length < datalink::kHeadSize) return 0;
    const char* body = packet + datalink::kHeadSize;
    const size_t bodyLength = length - datalink::kHeadSize;
    platform::ByteReader r(body, bodyLength, platform::ByteOrder::Little);
    int32_t stockId = 0, n = 0, remaining = 0;
    r.Skip(6);
    r.I32(stockId);
    r.I32(n);
    r.I32(remaining);
    r.Skip(1);
    if (!r.Ok() || n < 0 || remaining < 0 || !r.Fits(static_cast<size_t>(n), kGjsTickRecordSize)) {
        TRACE("quotepanels: precious-metals tick answer cut short (%zu bytes)\n", bodyLength);
        return 0;
    }
    // An accepted answer that carries records lowers the remaining count, so an unchanged count
    // marks a repeat. The m_nReceived test lets the first answer through whatever m_nLastRemaining
    // holds.
    if (remaining == m_nLastRemaining && m_nReceived != 0) return 0;  // the same answer again
    // An index record gives one tick, any other a buy and a sell tick. The position counters below
    // are in ticks, so k has to stay the same across all answers for one stock.
    const int k = IsIndexByName(stockId) ? 1 : 2;
    // Summed in 64 bits because the counts come from the wire, and checked against the cap before
    // any member changes, so a refused answer leaves the builder as it was.
    const int64_t expected = int64_t{remaining} + n + m_nReceived;
    if (expected * k + m_nQuoteTicks > kMaxTicks) {
        TRACE("quotepanels: precious-metals tick answer over the list's cap (%lld records)\n",
              static_cast<long long>(expected));
        return 0;
    }
    m_nExpected = static_cast<int32_t>(expected);
    m_nExpectedTicks = m_nExpected * k;
    m_nLastRemaining = remaining;
    batch.stockId = stockId;
    batch.total = m_nExpectedTicks + m_nQuoteTicks;
    batch.count = n * k;
    // Answers fill the history from its end towards the front. With k = 2, a first answer of 100
    // records with 50 remaining expects 300 ticks and goes to 100..299; the next 50 records go to
    // 0..99.
    batch.first = m_nExpectedTicks - m_nPlaced - batch.count;
    m_nReceived += n;
    m_nPlaced += n * k;
    ticks.clear();
    ticks.reserve(static_cast<size_t>(batch.count));
    for (int32_t i = 0; i < n; ++i) {
        int32_t time = 0;
        float price1 = 0, volume1 = 0, price2 = 0, volume2 = 0;
        r.I32(time);
        r.F32(price1);
        r.F32(volume1);
        r.F32(price2);
        r.F32(volume2);
        const int hhmmss = ToHHMMSS(time);
        ticks.push_back({hhmmss, price1, volume1, 1, 0});
        if (k == 2) ticks.push_back({hhmmss, price2, volume2, -1, 0});
        // The maximum is kept because later answers land further forward in the list; FromQuote
        // accepts only pushes newer than this time.
        m_nLastTime = std::max(m_nLastTime, time);
    }
    return 1;
}

// Returns 1 for an accepted push even when it yields no tick, so batch.count may be 0. The numbers
// beside the reads are byte offsets into the quote, which must hold at least 140 bytes.
int CTickBuilder::FromQuote(int32_t stockId, const char* quote, size_t length, TickBatch& batch,
                            std::vector<tagBargainTick>& ticks) {
    platform::ByteReader r(quote, length, platform::ByteOrder::Little);
    int32_t time = 0;
    float last = 0, total = 0, buyPrice = 0, buyVolume = 0, sellPrice = 0, sellVolume = 0;
    r.I32(time);
    r.Skip(60);
    r.F32(last);   // 64
    r.F32(total);  // 68
    r.Skip(4);
    r.F32(buyPrice);  // 76
    r.Skip(16);
    r.F32(buyVolume);  // 96
    r.Skip(16);
    r.F32(sellPrice);  // 116
    r.Skip(16);
    r.F32(sellVolume);  // 136
    if (!r.Ok()) return 0;
    // The total is kept as a 32-bit count: one that is no number or beyond that (a NaN would
    // pass the growth test below) makes the push unusable.
    const std::optional<int32_t> totalVolume = platform::CheckedTruncate<int32_t>(total);
    if (!totalVolume) return 0;
    // A push counts only if it is later than the last tick seen and the total volume has grown;
    // repeated or late pushes would otherwise add the same trade twice.
    if ((m_nLastTime != 0 && m_nLastTime >= time) || total <= static_cast<float>(m_nLastTotalVolume))
        return 0;
    // Three is the most one push can add: the index tick, the buy tick and the sell tick.
    if (m_nExpectedTicks + m_nQuoteTicks + 3 > kMaxTicks) {
        TRACE("quotepanels: precious-metals push over the list's cap\n");
        return 0;
    }
    m_nLastTime = time;
    m_nLastTotalVolume = *totalVolume;
    ticks.clear();
    const int hhmmss = ToHHMMSS(time);
    if (IsIndexByName(stockId)) {
        // The first push of an index only sets the baseline, as its total covers trading before
        // it. After 1200, a total of 1250 gives a tick of 50.
        if (m_fLastIndexVolume != 0) {
            const float grown = static_cast<float>(static_cast<int64_t>(total - m_fLastIndexVolume));
            ticks.push_back({hhmmss, last, grown, 1, 0});
        }
        m_fLastIndexVolume = total;
    }
    // A side trades whole units; a volume that is no number or beyond a 32-bit count is none.
    const auto traded = [](float volume) {
        return platform::CheckedTruncate<int32_t>(volume).value_or(0) > 0;
    };
    if (traded(buyVolume)) ticks.push_back({hhmmss, buyPrice, buyVolume, 1, 0});
    if (traded(sellVolume)) ticks.push_back({hhmmss, sellPrice, sellVolume, -1, 0});
    batch.stockId = stockId;
    batch.count = static_cast<int32_t>(ticks.size());
    // Pushed ticks sit behind the whole expected history, including the part not yet received, so
    // history answers can still fill their places.
    batch.first = m_nExpectedTicks + m_nQuoteTicks;
    m_nQuoteTicks += batch.count;
    batch.total = m_nExpectedTicks + m_nQuoteTicks;
    return 1;
}

// Sends nothing without a session or slot, or once the history is complete.
void CTickBuilder::RequestTicks(CClientSocket* session, DWORD dataId, int32_t stockId) {
    CCommData* slot = session ? FindOrAddSlot(*session, dataId, kTicksType, true) : nullptr;
    int remaining = 0;
    if (!slot || !GetRemaining(remaining)) return;
    SendBody(*session, slot, dataId, GjsTickRequestBody(stockId, remaining));
}

int CTickBuilder::FromTickSlot(CClientSocket* session, DWORD dataId, TickBatch& batch,
                               std::vector<tagBargainTick>& ticks) {
    CCommData* slot = datalink::TakeReply(session, dataId);
    return slot ? FromTickReply(slot, batch, ticks) : 0;
}

// haveTicks must be true for a push to be used, since FromQuote places its ticks after the history
// length that the tick answers establish.
int CTickBuilder::FromQuoteSlot(CClientSocket* session, DWORD dataId, int32_t stockId, bool haveTicks,
                                TickBatch& batch, std::vector<tagBargainTick>& ticks) {
    CCommData* slot = datalink::TakeReply(session, dataId);
    if (!slot) return 0;
    const size_t length = std::min<size_t>(slot->m_nRecvLen, datalink::kPacketBufferSize);
    // This must come before the subtraction below, which is unsigned and would wrap for a shorter
    // packet.
    if (length < kGjsHeadSize) return 0;
    // The raw header's length must announce exactly one record, and the body must hold it.
    const uint32_t announced = datalink::LeU32(slot->m_pRecvBuf + datalink::kOffLength);
    if (announced / kGjsPushRecordSize != 1 || announced > length - kGjsHeadSize) return 0;
    const auto rec = ReadGjsQuoteRecord(slot->m_pRecvBuf, length);
    if (!rec || rec->stockId != stockId || !haveTicks) return 0;
    // The quote starts four bytes into the record, and the offsets in FromQuote count from there.
    const size_t quoteAt = kGjsRecordPacketOffset + 4;
    return FromQuote(rec->stockId, slot->m_pRecvBuf + quoteAt, length - quoteAt, batch, ticks);
}

}  // namespace quotepanels
