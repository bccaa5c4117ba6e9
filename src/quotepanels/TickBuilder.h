#pragma once
// The tick records of the tick-detail lists and CTickBuilder, which turns the precious-metals
// server's answers into them: a tick answer (2007: records of a time and a buy and a sell
// price/volume pair, with the count of older records still on the server) and a quote push
// (2004/806: one quote record, whose growth of the total volume makes up to three ticks).
//
// A builder output is a batch: the stock, the list's new total, the index of its first tick
// and the ticks in index order. Answers fill the index space from the newest end backwards
// (older answers land before newer ones); pushes append after it.
//
// Bounds: an answer whose records do not all lie inside its body, or whose ticks would take
// the index space past kMaxTicks, makes no batch and changes nothing.

#include "platform/core/WinDef.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

class CClientSocket;
class CCommData;

namespace quotepanels {

// One trade.
struct tagBargainTick {
    int32_t time = 0;  // hhmmss
    float price = 0;
    float volume = 0;
    int8_t side = 0;    // 1 buy, -1 sell, 0 neither
    int16_t count = 0;  // the number of deals (shown for Shenzhen)
};

struct TickBatch {
    int32_t stockId = 0;
    int32_t total = 0;
    int32_t first = 0;
    int32_t count = 0;
};

// The most ticks a list holds: the quote server's totals are 16-bit, the precious-metals
// index space is kept to the same order.
constexpr int kMaxTicks = 65536;
constexpr size_t kGjsTickRecordSize = 20;

// A 2007 reply of the quote server: the stock, the push flag, the server's total and the
// records start .. end - 1 (end = start + count cut to the list's total after the reply).
struct TickReply {
    int32_t stockId = 0;
    int8_t push = 0;
    int16_t total = 0;
    int16_t start = 0;
    int16_t count = 0;
    std::vector<tagBargainTick> records;
};
// Reads a reply for a list that holds `knownTotal` trades (-1 unknown): its total becomes the
// reply's when unknown, else the larger of both. Prices are 16-bit hundredths when shortPrices.
// Nothing when the head is short, the total negative or the records do not all lie in the body.
std::optional<TickReply> ReadTickReply(const char* body, size_t length, bool shortPrices, int knownTotal);

// 2007 prices arrive as 16-bit hundredths for the stock table's A shares.
bool HasShortTickPrices(int32_t stockId);

// A contract counts as an index when the stock table holds it and its name holds "指数".
bool IsIndexByName(int32_t stockId);

class CTickBuilder {
public:
    void Clear();
    // 1 with the count of records still to fetch (0 before any answer); 0 when all are here.
    int GetRemaining(int& remaining) const;
    // A batch from a tick answer in a slot (the whole packet, header first): 1 when made.
    int FromTickReply(CCommData* slot, TickBatch& batch, std::vector<tagBargainTick>& ticks);
    int FromTickReply(const char* packet, size_t length, TickBatch& batch,
                      std::vector<tagBargainTick>& ticks);
    // A batch from a quote push: the 156 bytes of the record from its time field (length
    // bytes held). 1 when made.
    int FromQuote(int32_t stockId, const char* quote, size_t length, TickBatch& batch,
                  std::vector<tagBargainTick>& ticks);
    // The slot-level steps both tick lists share on the precious-metals server (a null session
    // does nothing). Sends the tick request for what is still wanted, unless nothing is.
    void RequestTicks(CClientSocket* session, DWORD dataId, int32_t stockId);
    // A batch from a received tick answer in the data id's slot (its flag cleared): 1 when made.
    int FromTickSlot(CClientSocket* session, DWORD dataId, TickBatch& batch,
                     std::vector<tagBargainTick>& ticks);
    // A batch from a received quote push in the data id's slot (its flag cleared) for the stock,
    // taken only when its header announces exactly one record the body holds and the list
    // already holds ticks: 1 when made.
    int FromQuoteSlot(CClientSocket* session, DWORD dataId, int32_t stockId, bool haveTicks, TickBatch& batch,
                      std::vector<tagBargainTick>& ticks);
    // hhmmss of a time in seconds since 1970, in local time.
    static int ToHHMMSS(int32_t seconds);

    int32_t m_nReceived = 0;         // tick-answer records received
    int32_t m_nExpected = 0;         // records the server holds in all
    int32_t m_nLastRemaining = 0;    // remaining count of the last answer
    int32_t m_nQuoteTicks = 0;       // ticks made from pushes
    int32_t m_nLastTime = 0;         // newest trade time, seconds since 1970
    int32_t m_nLastTotalVolume = 0;  // total volume of the last push, whole
    int32_t m_nPlaced = 0;           // ticks made from answers
    int32_t m_nExpectedTicks = 0;    // index space the answers fill
    float m_fLastIndexVolume = 0;    // total volume of an index's last push
};

}  // namespace quotepanels
