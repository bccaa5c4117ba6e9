#pragma once
// The precious-metals server's session messages, little-endian: login (3800, whose request
// alone arrives big-endian with the marks 0x0443/0x0001), code list (2003, 36-byte records),
// time (2000, the 12-byte clock record), and the body of the data it pushes (8888).
//
// A login is accepted unless the options name a user and password that do not match or a
// refuse rule for 3800 is set.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace quotesim {

class FrameServer;

struct GjsContract {
    int32_t id = 0;    // market x 1000000 + code
    std::string code;  // text code, at most 12 bytes
    std::string name;  // GBK, at most 16 bytes
    float prevClose = 0;
};

struct PreciousMetalsOptions {
    std::string user = {};  // non-empty: only this user and password log in
    std::string password = {};
    std::string notice = "贵金属行情";
    std::string refusal = "";
    std::vector<GjsContract> contracts = {};  // empty: RankingGjsContracts()
    uint16_t codeListFrameRecords = 100;
    // Clock record: current time (0: the market clock's seconds since midnight, 8:00 without a
    // market), start of the day.
    uint32_t serverSeconds = 0;
    uint32_t dayStartSeconds = 6 * 3600;
};

// Market-4 spot contracts (the letter codes the terminal gives codes 395001 to 395005) and
// market-3 futures, among them "美原油连续".
std::vector<GjsContract> DefaultGjsContracts();
// The default list plus the monthly contracts of the ranked markets 3 and 4 (the code list the
// server sends unless the options name one).
std::vector<GjsContract> RankingGjsContracts();

class Market;
void InstallPreciousMetalsSession(FrameServer& server, PreciousMetalsOptions options = {},
                                  const Market* market = nullptr);

// Code-list bodies: total, first, count (u16 each), one unread byte, then the 36-byte records.
std::vector<std::string> GjsCodeListBodies(const std::vector<GjsContract>& contracts, uint16_t perFrame);
// The body of a login reply: result flags, 512 unread bytes, the notice (256 bytes).
std::string GjsLoginReplyBody(bool refused, std::string_view notice);

}  // namespace quotesim
