#pragma once
// The intraday data of the precious-metals server (little-endian bodies), standing requests
// answered again after every market step:
//
//   2006  request i16 market, i32 2, i32 contract, i16 99, 6 zero bytes. Reply: the whole day
//         so far, the record count (u32) at body offset 38 and the 32-byte records from 43:
//         u32 time (the server clock's seconds), 4 unread bytes, f32 low, high, price, open
//         interest, cumulative volume, cumulative amount.
//   2004  sub-kind 802: request i16 market, i32 802, i16 0, i16 1, i16 sort, u8 order, i32
//         contract. Reply: the contract's snapshot record at body offset 44: i32 contract,
//         u32 time, and at record offsets 36, 60, 64, 68, 72, 76 previous close, high, low,
//         last price, volume and amount. The other sub-kinds keep their answers: 804 the
//         commodity ranking, 801 and 806 the quote panels' records.
//
// The metals day has 1,395 minutes from 06:00; `openingMinutes + steps - 1` of them are out.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace quotesim {

class FrameServer;
class Market;
struct GjsContract;

struct MetalsMinuteOptions {
    uint32_t dayStartSeconds = 6 * 3600;  // the clock's start of the day (PreciousMetalsOptions)
    uint16_t openingMinutes = 60;
    uint32_t countBeyondBody = 0;     // faulty form: the count says this many more records
    int32_t snapshotMinuteShift = 0;  // faulty form: the snapshot's time moved by this many minutes
};

constexpr uint32_t kMetalsSnapshotSubKind = 802;
constexpr int kMetalsDayMinutes = 1395;

struct MetalsSimMinute {
    uint32_t time = 0;
    float low = 0, high = 0, price = 0, interest = 0, volume = 0, amount = 0;
};

// A contract of the server's code list (RankingGjsContracts).
std::optional<GjsContract> FindGjsContract(int32_t id);
// The first `count` minutes of a contract's day.
std::vector<MetalsSimMinute> MetalsMinutes(const GjsContract& contract, int count,
                                           const MetalsMinuteOptions& options);
int MetalsLiveMinuteCount(const Market& market, const MetalsMinuteOptions& options);
std::string MetalsMinuteReplyBody(const std::vector<MetalsSimMinute>& minutes, uint32_t countBeyondBody = 0);
std::string MetalsSnapshotReplyBody(const GjsContract& contract, const std::vector<MetalsSimMinute>& minutes,
                                    const MetalsMinuteOptions& options);

// Installs 2006 and 2004 (802, with 804, 801 and 806 behind it) on the precious-metals server;
// installed after the ranking and the quote panels' records.
void InstallMetalsMinutes(FrameServer& server, Market& market, MetalsMinuteOptions options = {});

}  // namespace quotesim
