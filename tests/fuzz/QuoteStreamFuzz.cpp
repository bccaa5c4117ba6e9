// The receive path of the quote connection with a hostile server: the bytes are cut into
// frames, compressed bodies inflated, and each frame read by the session's reply readers.
// Quote session: login, server time, code list, server commands, review data and replies to
// registered request slots. Precious-metals session: little-endian frames, its login, time
// and code list, pushes and slot replies.
//
// Input: byte 0 bit 0 chooses the precious-metals session; byte 1 gives the read size
// ((byte + 1) * 32 bytes, at most the socket's 8192) so that frames are split across reads
// in every way; the rest is the byte stream from the server.

#include "tests/fuzz/FuzzSupport.h"

#include "src/appstate/GlobalState.h"
#include "src/datalink/CommData.h"
#include "src/datalink/DataSocket.h"
#include "src/datalink/GJSDataSocket.h"
#include "src/stockdb/StockTable.h"

#include <zlib.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace {

// Data ids of the request slots a view would have registered, and their message types.
constexpr DWORD kSlotIds[] = {1000, 1001, 1002, 1003};
constexpr WORD kSlotTypes[] = {2004, 2010, 8888, 3000};

CDataSocket* g_quotes = nullptr;
CGJSDataSocket* g_metals = nullptr;

// A fresh connection state: nothing buffered, no slots, then the views' slots registered.
void Prepare(CClientSocket& socket) {
    socket.DisConnectImpl();
    if (!socket.Create()) std::abort();
    for (size_t i = 0; i < std::size(kSlotIds); ++i) {
        CCommData* slot = new CCommData;
        slot->SetHead(kSlotIds[i], kSlotTypes[i]);
        socket.AddCommData(slot);
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    appstate::InitExePath();
    g_quotes = new CDataSocket;
    g_quotes->m_bFirstLogin = 0;  // the first login would fetch the base-data package over HTTP
    g_metals = new CGJSDataSocket;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2) return 0;
    CClientSocket& socket = (data[0] & 1) ? static_cast<CClientSocket&>(*g_metals) : *g_quotes;
    const size_t readSize = std::min<size_t>((size_t{data[1]} + 1) * 32, CClientSocket::kMaxRead);
    Prepare(socket);
    // Each read is handed over from a buffer of exactly its length, so that a reader that
    // looks past the bytes it was given is caught.
    for (size_t at = 2; at < size; at += readSize) {
        const size_t n = std::min(readSize, size - at);
        std::unique_ptr<char[]> read(new char[n]);
        std::copy(data + at, data + at + n, read.get());
        socket.FeedReceived(read.get(), static_cast<int>(n));
    }
    socket.DisConnectImpl();
    g_MyRemoveStocks();
    return 0;
}

// ---------------------------------------------------------------------------- seeds

namespace {

// A quote-server frame (big-endian header); compressed when asked.
std::string QuoteFrame(DWORD dataId, WORD type, const std::string& body) {
    std::string frame;
    fuzz::PutBe(frame, datalink::kHeadMark, 2);
    fuzz::PutBe(frame, datalink::kHeadMark2, 2);
    fuzz::PutBe(frame, dataId, 4);
    fuzz::PutBe(frame, type, 2);
    fuzz::PutBe(frame, body.size(), 4);
    fuzz::PutBe(frame, 0, 2);
    fuzz::PutBe(frame, 0, 4);
    return frame + body;
}

std::string CompressedQuoteFrame(DWORD dataId, WORD type, const std::string& body) {
    uLongf packedSize = compressBound(static_cast<uLong>(body.size()));
    std::string packed(packedSize, '\0');
    compress(reinterpret_cast<Bytef*>(packed.data()), &packedSize,
             reinterpret_cast<const Bytef*>(body.data()), static_cast<uLong>(body.size()));
    packed.resize(packedSize);
    std::string frame;
    fuzz::PutBe(frame, datalink::kHeadMark, 2);
    fuzz::PutBe(frame, datalink::kHeadMark2, 2);
    fuzz::PutBe(frame, dataId, 4);
    fuzz::PutBe(frame, type, 2);
    fuzz::PutBe(frame, packed.size(), 4);
    fuzz::PutBe(frame, 1, 2);
    fuzz::PutBe(frame, body.size(), 4);
    return frame + packed;
}

// A precious-metals frame (little-endian header).
std::string MetalsFrame(DWORD dataId, WORD type, const std::string& body) {
    std::string frame;
    fuzz::PutLe(frame, datalink::kHeadMark, 2);
    fuzz::PutLe(frame, datalink::kHeadMark2, 2);
    fuzz::PutLe(frame, dataId, 4);
    fuzz::PutLe(frame, type, 2);
    fuzz::PutLe(frame, body.size(), 4);
    fuzz::PutLe(frame, 0, 2);
    fuzz::PutLe(frame, 0, 4);
    return frame + body;
}

std::string LoginReply(bool refused, const std::string& extension, const std::string& notice) {
    std::string body(1 + 512 + 256, '\0');
    body[0] = refused ? 1 : 0;
    body.replace(1, extension.size(), extension);
    body.replace(513, notice.size(), notice);
    return body;
}

std::string CodeListBody(uint16_t total, uint16_t first,
                         const std::vector<std::pair<uint32_t, std::string>>& stocks) {
    std::string body;
    fuzz::PutBe(body, total, 2);
    fuzz::PutBe(body, first, 2);
    fuzz::PutBe(body, stocks.size(), 2);
    for (const auto& [id, name] : stocks) {
        fuzz::PutBe(body, id, 4);
        body.push_back(static_cast<char>(name.size()));
        body += name;
        fuzz::PutBe(body, 0x41200000, 4);  // 10.0f
    }
    return body;
}

std::string ReviewBody(uint32_t stockId, int records) {
    std::string body;
    fuzz::PutBe(body, stockId, 4);
    for (int i = 0; i < 4; ++i) fuzz::PutBe(body, 20240102 + i, 4);
    fuzz::PutBe(body, records, 2);
    for (int r = 0; r < records; ++r) {
        fuzz::PutBe(body, 93000 + r, 4);
        for (int k = 0; k < 50; ++k) fuzz::PutBe(body, 1000 + k, 4);
        body.push_back(1);
    }
    return body;
}

std::string ServerCommand(uint16_t command, const std::string& text) {
    std::string body;
    fuzz::PutBe(body, command, 2);
    fuzz::PutBe(body, text.size(), 2);
    return body + text;
}

std::string MetalsCodeList(const std::vector<std::pair<uint32_t, std::string>>& contracts) {
    std::string body;
    fuzz::PutLe(body, contracts.size(), 2);
    fuzz::PutLe(body, 0, 2);
    fuzz::PutLe(body, contracts.size(), 2);
    body.push_back(0);
    for (const auto& [id, name] : contracts) {
        std::string record(36, '\0');
        std::string idBytes;
        fuzz::PutLe(idBytes, id, 4);
        record.replace(0, 4, idBytes);
        record.replace(4, 5, "AU999");
        record.replace(16, name.size(), name);
        record.replace(32, 4, "\x00\x00\x20\x41", 4);
        body += record;
    }
    return body;
}

std::string Seed(uint8_t session, uint8_t readSize, const std::string& stream) {
    return std::string{static_cast<char>(session), static_cast<char>(readSize)} + stream;
}

}  // namespace

std::vector<std::string> fuzz::SeedInputs() {
    const std::vector<std::pair<uint32_t, std::string>> stocks = {
        {1600000, "浦发银行"}, {2000001, "平安银行"}, {1000001, "上证指数"}};
    std::string time;
    for (uint32_t v : {20240102u, 93015u, 20240102u}) fuzz::PutBe(time, v, 4);
    std::string reply(100, '\x11');
    std::string everything = QuoteFrame(1, 1800, LoginReply(false, "AID=12|VT=3|", "公告"));
    everything += QuoteFrame(2, 2000, time);
    everything += QuoteFrame(3, 2002, CodeListBody(3, 0, stocks));
    everything += QuoteFrame(4, 3203, ReviewBody(1600000, 2));
    everything += QuoteFrame(1000, 2004, reply);
    everything += CompressedQuoteFrame(1001, 2010, std::string(3000, 'q'));
    everything += QuoteFrame(5, 2201, ServerCommand(2, "您的账号在别处登录"));
    std::string metals = MetalsFrame(1, 2003, MetalsCodeList({{3000001, "黄金"}, {3000002, "美原油连续"}}));
    metals += MetalsFrame(1002, 8888, std::string(40, '\x22'));
    metals += MetalsFrame(1003, 3000, std::string(64, '\x33'));
    return {
        Seed(0, 255, everything),
        Seed(0, 0, everything),  // 32-byte reads: frames split everywhere
        Seed(0, 255, QuoteFrame(1, 1800, LoginReply(true, "", "用户名或密码错误"))),
        Seed(0, 255,
             QuoteFrame(3, 2002, CodeListBody(500, 480, stocks)) + QuoteFrame(5, 2201, ServerCommand(3, ""))),
        Seed(0, 255, CompressedQuoteFrame(3, 2002, CodeListBody(3, 0, stocks))),
        Seed(0, 7, QuoteFrame(6, 2201, ServerCommand(1, std::string(300, 'x')))),
        Seed(1, 255, metals),
        Seed(1, 3, MetalsFrame(1, 3800, LoginReply(true, "", "拒绝"))),
    };
}
