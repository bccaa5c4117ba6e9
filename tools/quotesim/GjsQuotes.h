#pragma once
// The precious-metals server's quote records and ticks for the quote panels, little-endian:
//   2004/801 a contract's quote record: a 24-byte head (market, kind, ...), then the 160-byte
//            record (the ranking record's layout with the ask levels above the last price and
//            the bid levels below it), a standing request;
//   2004/806 (and 808) the quote push: the 24-byte head, then the first 156 record bytes; a
//            standing request. The contract is named by (id - 20000001) cut to 16 bits;
//   2007     tick answers: i16 3 and four zero bytes, i32 id at 6, i32 n at 10, i32 remaining at
//            14, one unread byte, then n 20-byte records from 19 (i32 time, f32 price 1, f32
//            volume 1, f32 price 2, f32 volume 2). A request with remaining 0 gets the newest
//            records, one with remaining R the records before R. The options can have every
//            answer sent twice.
// Everything follows the contract's market path (MetalsMarket.h): the record holds today's open,
// high, low, last price, volume and amount so far and its time field is the market clock
// (seconds since 1970); the day's tick records are one a minute, at the minute's beginning: the
// minute's open (price 1) and its price (price 2), its lots shared between them
// (GjsTickDayRecords of them).
// The ranking (804) keeps its answers: InstallGjsQuotes takes over message 2004 and passes
// the 804 requests to RankingReply.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace quotesim {

class FrameServer;
class Market;
struct GjsContract;

constexpr uint32_t kGjsQuoteKind = 801;
constexpr uint32_t kGjsPushKind = 806;
// The compact trade list's quote push: answered as 806.
constexpr uint32_t kGjsCompactPushKind = 808;
constexpr uint16_t kGjsTicksType = 2007;

struct GjsQuoteOptions {
    std::vector<GjsContract> contracts = {};  // empty: RankingGjsContracts()
    uint16_t ticksPerAnswer = 50;
    bool repeatTickAnswers = false;
};

struct SimStock;

// The tick records of today so far: one a minute that is out.
int GjsTickDayRecords(const SimStock& contract);
// The 160-byte quote record of a contract for the market as it is now.
std::string GjsQuoteRecord(const GjsContract& contract, const Market& market, size_t index);
// The reply body of a 2004 request of kind 801 or 806, or nothing.
std::optional<std::string> GjsQuoteReply(const std::vector<GjsContract>& contracts, const Market& market,
                                         const std::string& requestBody);
// The answer body of a 2007 request, or nothing for an unknown contract or a short request.
std::optional<std::string> GjsTicksReply(const std::vector<GjsContract>& contracts, const Market& market,
                                         const std::string& requestBody, uint16_t perAnswer);

void InstallGjsQuotes(FrameServer& server, Market& market, GjsQuoteOptions options = {});

}  // namespace quotesim
