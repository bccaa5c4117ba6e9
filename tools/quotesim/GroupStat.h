#pragma once
// The values-by-field request of the quote server (type 2118), asked by the main quote page for
// one sort field and by the hot-sector report for six: request u8 selector 0xFF, u16 n, n x i16
// field ids (1 to 16). Selector 9 (the stock pool's block list) asks the same of the sector
// indices (market 9) only. The reply covers every stock of the market, id then one f32 per field
// (FieldValue), in packets of at most kGroupStatRowsPerPacket rows: u8 0, u16 total, u16 first,
// u16 rows in the packet, u16 fields per row, then the rows (all big-endian). A request with
// another selector, no field or more than 16, or fewer bytes than its ids is not answered.
//
// Selector kGroupStatLiveSelector asks for a live table of a market: u8 selector, u32 type mask,
// u16 n, n x i16 field ids (1 to 16). It is a standing request: first every stock whose type
// bits (SnapshotTypeBits) meet the mask, in market order, then after every market step only the
// rows whose values changed since the last answer (none at all when nothing changed), each
// answer in packets of the same form. The packet's first byte tells them apart: 0 the whole
// list, 1 the changes; total is the rows of that answer. The values are the snapshot's, so a
// ranking made of them orders the stocks as the quote table's server sort does.

#include "tools/quotesim/Subscriptions.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace quotesim {

class FrameServer;
class Market;

constexpr uint16_t kGroupStatType = 2118;
constexpr size_t kGroupStatRowsPerPacket = 500;
constexpr size_t kGroupStatMaxFields = 16;
constexpr uint8_t kGroupStatSectorSelector = 9;
constexpr uint8_t kGroupStatLiveSelector = 0xFD;

// The first byte of a live table's packets.
constexpr uint8_t kGroupStatWholeList = 0;
constexpr uint8_t kGroupStatChanges = 1;

// The reply packets of a request body; none for a request that is not answered.
std::vector<std::string> GroupStatReplies(const Market& market, const std::string& requestBody);
// The answer of a live table's request: remembers what it sent, so the first call gives the
// whole list and later calls the changes. No packets for a request that is not answered.
Subscriptions::PacketAnswer MakeLiveGroupStatAnswer();
void InstallGroupStat(FrameServer& server, Market& market);

}  // namespace quotesim
