#pragma once
// Volume by price, a standing request on both servers.
//
// Quote server (type 2011, big-endian): request u32 stock id; answer u32 stock id, f32
// previous close, f32 largest volume, u8 flag, i16 total, i16 first, i16 count, then the levels
// first .. first + count - 1 of 12 bytes (f32 price, f32 volume in shares, f32 the part bought
// at the ask). A stock's levels are its day's trades (Ticks.h) summed by price, lowest price
// first; they grow with the market's steps.
//
// Precious-metals server (little-endian): 2011 request i16 3, four zero bytes, i32 id (10
// bytes); answer i16 3, four zero bytes, i32 id, i32 n, one unread byte, then n 24-byte records
// (i32 0, f32 price, f32 the part bought at the ask and f32 the volume, both in hundredths,
// eight zero bytes). 2004/807 (the quote that follows it): a 24-byte head (market, kind,
// the sequence at body offset 6: kLevelQuoteSequence), then the contract's 160-byte quote
// record (GjsQuotes.h).

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace quotesim {

class FrameServer;
class Market;
struct GjsContract;
struct SimStock;

constexpr uint16_t kPriceLevelsType = 2011;
constexpr uint32_t kLevelQuoteKind = 807;
constexpr int kMaxPriceLevelsPerAnswer = 2000;
// The answer's sequence: the quote table row it belongs to, -1 for none.
constexpr int16_t kLevelQuoteSequence = -1;

struct SimPriceLevel {
    float price = 0;
    float volume = 0;
    float askVolume = 0;
};

// A stock's levels, its trades so far summed by price, lowest price first.
std::vector<SimPriceLevel> PriceLevelsAt(const SimStock& stock);
std::string PriceLevelsBody(const SimStock& stock);
// A contract's levels, its day's tick records so far (GjsQuotes.h) summed by price, lowest price
// first (in lots, not hundredths); the part bought at the ask is the records' first trades (price 1).
std::vector<SimPriceLevel> GjsPriceLevelsAt(const SimStock& contract);
// The answer bodies on the precious-metals server, or nothing for an unknown contract.
std::optional<std::string> GjsPriceLevelsReply(const std::vector<GjsContract>& contracts,
                                               const Market& market, const std::string& requestBody);
std::optional<std::string> GjsLevelQuoteReply(const std::vector<GjsContract>& contracts, const Market& market,
                                              const std::string& requestBody);

void InstallPriceLevels(FrameServer& server, Market& market);
void InstallGjsPriceLevels(FrameServer& server, Market& market);

}  // namespace quotesim
