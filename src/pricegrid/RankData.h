#pragma once
// The commodity ranking on the precious-metals connection: request 804 (RankDataReq, 21 bytes)
// and its reply (RankDataAck: a 24-byte head, then 160-byte RankQuoteData records), both
// little-endian. The reply is read through a bounded cursor: a body too short for the records
// it announces is refused whole.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace pricegrid {

constexpr uint16_t kRankMessageType = 2004;
constexpr uint32_t kRankSubKind = 804;
constexpr int kRankRequestSize = 21;
constexpr int kRankReplyHeadSize = 24;
constexpr int kRankRecordSize = 160;
constexpr int kRankCodeWidth = 12;
constexpr int kRankNameWidth = 16;
// Fields 2 to 32 are floats; field n lies at byte 28 + 4n of a record.
constexpr int kRankFirstFloatField = 2;
constexpr int kRankLastFloatField = 32;

struct RankRequest {
    uint16_t market = 0;     // 3 NYMEX, 4 COMEX
    uint16_t first = 0;      // first ranking place wanted, 0-based
    uint16_t count = 0;      // places wanted
    uint16_t sortField = 0;  // field number + 1
    uint8_t ascending = 0;
};

// The 21 request bytes, zero-filled where no field is written.
std::string EncodeRankRequest(const RankRequest& request);

struct RankRecord {
    int32_t id = 0;
    std::string code;                            // GBK, at most 12 bytes, whole characters
    std::string name;                            // GBK, at most 16 bytes, whole characters
    float fields[kRankLastFloatField + 1] = {};  // by field number; 0 and 1 unused

    float Field(int n) const {
        return n >= kRankFirstFloatField && n <= kRankLastFloatField ? fields[n] : 0.0f;
    }
};

// Field numbers of the record.
namespace rankfield {
constexpr int kPrevSettle = 2, kCurVolume = 3, kOpenInterest = 4, kSettle = 5, kOpen = 7, kHigh = 8, kLow = 9,
              kLast = 10, kTotalVolume = 11, kAmount = 12, kBid1 = 13, kBidVol1 = 18, kAsk1 = 23,
              kAskVol1 = 28;
}

struct RankReply {
    uint16_t market = 0;
    uint16_t first = 0;
    uint16_t total = 0;
    std::vector<RankRecord> records;
};

// Reads a reply body; nothing when it is shorter than its head or than 24 + 160 x n.
std::optional<RankReply> DecodeRankReply(const char* body, size_t length);

}  // namespace pricegrid
