#pragma once
// The intraday data of the precious-metals server (little-endian bodies), standing requests
// answered again after every market step:
//
//   2006  request i16 market, i32 2, i32 contract, i16 99, 6 zero bytes. Reply: the whole day
//         so far, the record count (u32) at body offset 38 and the 32-byte records from 43:
//         u32 time (the server clock's seconds of the minute's beginning), 4 unread bytes, f32
//         low, high, price, open interest, cumulative volume, cumulative amount.
//   2004  sub-kind 802: request i16 market, i32 802, i16 0, i16 1, i16 sort, u8 order, i32
//         contract. Reply: the contract's quote record (GjsQuotes.h) at body offset 44: i32
//         contract, u32 time (the server clock's seconds of the end of the newest minute out),
//         and at record offsets 36, 60, 64, 68, 72, 76 previous close, high, low, last price,
//         volume and amount. The other sub-kinds keep their answers: 804 the commodity ranking,
//         801 and 806 the quote panels' records.
//
// The metals day has 1,395 minutes from 06:00 (MetalsMarket.h); those up to the market clock's
// are out, and the snapshot is the day so far, its last price the newest minute's.

#include "tools/quotesim/MarketPath.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace quotesim {

class FrameServer;
class Market;
struct GjsContract;
struct SimStock;

struct MetalsMinuteOptions {
    uint32_t countBeyondBody = 0;     // faulty form: the count says this many more records
    int32_t snapshotMinuteShift = 0;  // faulty form: the snapshot's time moved by this many minutes
};

constexpr uint32_t kMetalsSnapshotSubKind = 802;
constexpr int kMetalsDayMinutes = kMetalsLastPosition + 1;

// A contract of the server's code list (RankingGjsContracts).
std::optional<GjsContract> FindGjsContract(int32_t id);
// Today's minutes so far as the 2006 reply body carries them.
std::string MetalsMinuteReplyBody(const SimStock& contract, uint32_t countBeyondBody = 0);
std::string MetalsSnapshotReplyBody(const GjsContract& contract, const Market& market,
                                    const MetalsMinuteOptions& options);

// Installs 2006 and 2004 (802, with 804, 801 and 806 behind it) on the precious-metals server;
// installed after the ranking and the quote panels' records.
void InstallMetalsMinutes(FrameServer& server, Market& market, MetalsMinuteOptions options = {});

}  // namespace quotesim
