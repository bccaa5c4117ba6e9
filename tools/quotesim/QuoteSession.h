#pragma once
// The quote server's session messages: login (1800), server time (2000), code list (2002),
// heartbeat (1801, recorded and not answered) and the load query of the speed test (1802),
// and the bodies of the messages the server sends on its own: server commands (2201) and
// review data (3203). All bodies are big-endian.
//
//   quotesim::Market market(1, 720);
//   quotesim::FrameServer quote;
//   quotesim::InstallQuoteSession(quote, market, {.codeListRecords = 3000});
//
// A login is accepted unless the options name an account that does not match or a refuse
// rule for 1800 is set; the refusal carries the options' refusal text.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace quotesim {

class FrameServer;
class Market;

struct QuoteSessionOptions {
    // Non-empty: only this user code with this password digest (hexadecimal text) logs in.
    std::string user = {};
    std::string passwordDigest = {};
    std::string extension = "AID=57|VT=701";   // extension text of an accepted login
    std::string notice = "欢迎使用行情系统";   // notice of an accepted login (GBK)
    std::string refusal = "用户名或密码错误";  // notice of a refused login (GBK)
    // The time reply's calendar date, clock time and trade date; 0: the market's trade date and
    // clock (Market::TradeDate, Market::ClockTime).
    uint32_t date = 0;
    uint32_t time = 0;
    uint32_t tradeDate = 0;
    // Records in the code list: 0 the market's stocks; more adds generated bond entries.
    size_t codeListRecords = 0;
    uint16_t codeListFrameRecords = 1000;  // records per code-list frame
    bool compressCodeList = true;
    float load = 12.5f;  // load in percent of the speed test's reply
};

void InstallQuoteSession(FrameServer& server, Market& market, QuoteSessionOptions options = {});

// One code-list record as the server sends it.
struct CodeListRecord {
    uint32_t id = 0;
    std::string name;  // GBK
    float prevClose = 0;
};

// The records of the market's code list (padded with bond entries up to `records`).
std::vector<CodeListRecord> CodeListRecords(const Market& market, size_t records);
// The bodies of the code-list frames: total, first, count, then the records.
std::vector<std::string> CodeListBodies(const std::vector<CodeListRecord>& records, uint16_t perFrame);

// The body of a login reply: result flags, extension text (512 bytes), notice (256 bytes).
std::string LoginReplyBody(bool refused, std::string_view extension, std::string_view notice);
// The body of a server command: command, text length, text.
std::string ServerCommandBody(uint16_t command, std::string_view text);
// The body of a review-data message for one stock: stock id, four head words, a record count
// and that many 205-byte snapshots whose time field counts up from 93000.
std::string ReviewDataBody(uint32_t stockId, uint16_t records);

// zlib-compresses bytes (as the server compresses bodies with the compressed flag set).
std::string Compress(std::string_view bytes);

}  // namespace quotesim
