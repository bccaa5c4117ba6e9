#pragma once
// The precious-metals server's commodity ranking: message 2004 with sub-kind 804 (a standing
// request). The body asks for a market (3 or 4), a first place, a count, a sort field + 1 and
// an order; the answer echoes the market and the first place, gives the record count at 8, the
// total at 21 and the 160-byte records from 24, little-endian. The contracts of the market
// take their prices from the synthetic market, so every market step moves them.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace quotesim {

class FrameServer;
class Market;
struct GjsContract;

// The metals' quote message, the sub-kind of the ranking and the size of one contract's record,
// which the quote replies and the minute replies share with the ranking.
constexpr uint16_t kMetalsSnapshotType = 2004;
constexpr uint32_t kMetalsRankKind = 804;
constexpr size_t kMetalsRecordSize = 160;

// One contract's ranking record (160 bytes) for the market as it is now.
std::string RankRecordBytes(const GjsContract& contract, const Market& market, size_t index);
// The reply body of an 804 request, or nothing when the body is no 804 request.
std::optional<std::string> RankingReply(const std::vector<GjsContract>& contracts, const Market& market,
                                        const std::string& requestBody);
// Installs 2004/804 as a standing request on the precious-metals server.
void InstallPreciousRanking(FrameServer& server, Market& market, std::vector<GjsContract> contracts = {});

}  // namespace quotesim
