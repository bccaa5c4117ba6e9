#include "tools/quotesim/QuoteSession.h"

#include "tools/quotesim/FrameServer.h"
#include "tools/quotesim/Market.h"

#include <zlib.h>

#include <cstdio>
#include <mutex>
#include <utility>

namespace quotesim {
namespace {

constexpr uint16_t kLogin = 1800;
constexpr uint16_t kHeartbeat = 1801;
constexpr uint16_t kLoad = 1802;
constexpr uint16_t kTime = 2000;
constexpr uint16_t kCodeList = 2002;
constexpr size_t kLoginRequestSize = 144;
constexpr size_t kMaxNameBytes = 21;

}  // namespace

std::string Compress(std::string_view bytes) {
    uLongf size = compressBound(static_cast<uLong>(bytes.size()));
    std::string out(size, '\0');
    if (compress(reinterpret_cast<Bytef*>(out.data()), &size, reinterpret_cast<const Bytef*>(bytes.data()),
                 static_cast<uLong>(bytes.size())) != Z_OK) {
        return {};
    }
    out.resize(size);
    return out;
}

std::vector<CodeListRecord> CodeListRecords(const Market& market, size_t records) {
    std::vector<CodeListRecord> out;
    for (const SimStock& s : market.Stocks()) out.push_back({s.id, s.name, s.prevClose});
    // Shenzhen bonds 100000, 100001, ... fill the list up to the size asked for.
    for (uint32_t n = 0; out.size() < records; ++n) {
        char name[16];
        std::snprintf(name, sizeof name, "债券%04u", n % 10000);
        out.push_back(
            {Market::MakeId(Exchange::Shenzhen, 100000 + n), name, 100.0f + static_cast<float>(n % 50) / 10});
    }
    return out;
}

std::vector<std::string> CodeListBodies(const std::vector<CodeListRecord>& records, uint16_t perFrame) {
    std::vector<std::string> bodies;
    if (perFrame == 0) perFrame = 1;
    const uint16_t total = static_cast<uint16_t>(records.size());
    size_t first = 0;
    do {
        const size_t count = std::min<size_t>(perFrame, records.size() - first);
        BodyWriter w(ByteOrder::Big);
        w.U16(total).U16(static_cast<uint16_t>(first)).U16(static_cast<uint16_t>(count));
        for (size_t i = first; i < first + count; ++i) {
            const CodeListRecord& r = records[i];
            const std::string name = r.name.substr(0, kMaxNameBytes);
            w.U32(r.id).U8(static_cast<uint8_t>(name.size())).Bytes(name).F32(r.prevClose);
        }
        bodies.push_back(w.Take());
        first += count;
    } while (first < records.size());
    return bodies;
}

std::string LoginReplyBody(bool refused, std::string_view extension, std::string_view notice) {
    return BodyWriter(ByteOrder::Big)
        .U8(refused ? 1 : 0)
        .FixedText(extension, 512)
        .FixedText(notice, 256)
        .Take();
}

std::string ServerCommandBody(uint16_t command, std::string_view text) {
    return BodyWriter(ByteOrder::Big).U16(command).U16(static_cast<uint16_t>(text.size())).Bytes(text).Take();
}

std::string ReviewDataBody(uint32_t stockId, uint16_t records) {
    BodyWriter w(ByteOrder::Big);
    w.U32(stockId).U32(1).U32(2).U32(3).U32(4).U16(records);
    for (uint16_t r = 0; r < records; ++r) {
        w.U32(93000 + r);
        for (int k = 0; k < 50; ++k) w.U32(static_cast<uint32_t>(1000 * (r + 1) + k));
        w.U8(static_cast<uint8_t>(r));
    }
    return w.Take();
}

void InstallQuoteSession(FrameServer& server, Market& market, QuoteSessionOptions options) {
    auto shared = std::make_shared<const QuoteSessionOptions>(std::move(options));

    server.OnMessage(kLogin, [shared](Session& s, const Frame& request) {
        BodyReader r(request.body, ByteOrder::Big);
        std::string user;
        std::string digest;
        bool wellFormed =
            request.body.size() >= kLoginRequestSize && r.FixedText(32, user) && r.FixedText(64, digest);
        bool refused = !wellFormed || s.TakeFault(FaultKind::Refuse, kLogin);
        if (!shared->user.empty() && (user != shared->user || digest != shared->passwordDigest))
            refused = true;
        s.Reply(request, LoginReplyBody(refused, refused ? "" : shared->extension,
                                        refused ? shared->refusal : shared->notice));
    });

    server.OnMessage(kTime, [shared, &market](Session& s, const Frame& request) {
        uint32_t date = shared->date;
        uint32_t time = shared->time;
        uint32_t tradeDate = shared->tradeDate;
        {
            std::lock_guard<std::mutex> lock(market.Mutex());
            if (tradeDate == 0) tradeDate = market.TradeDate();
            if (date == 0) date = market.TradeDate();
            if (time == 0) time = market.ClockTime();
        }
        s.Reply(request, BodyWriter(ByteOrder::Big).U32(date).U32(time).U32(tradeDate).Take());
    });

    server.OnMessage(kCodeList, [shared, &market](Session& s, const Frame& request) {
        std::vector<CodeListRecord> records;
        {
            std::lock_guard<std::mutex> lock(market.Mutex());
            records = CodeListRecords(market, shared->codeListRecords);
        }
        for (const std::string& body : CodeListBodies(records, shared->codeListFrameRecords)) {
            if (shared->compressCodeList) {
                s.Send(kCodeList, request.head.dataId, Compress(body), 1, static_cast<uint32_t>(body.size()));
            } else {
                s.Send(kCodeList, request.head.dataId, body);
            }
        }
    });

    // The heartbeat only keeps the connection alive; it is recorded and not answered.
    server.OnMessage(kHeartbeat, [](Session&, const Frame&) {});

    // Load query: the first two fields come back changed, so that a client that sends the
    // previous reply's fields can be told from one that starts over.
    server.OnMessage(kLoad, [shared](Session& s, const Frame& request) {
        BodyReader r(request.body, ByteOrder::Big);
        uint16_t q1 = 0;
        uint32_t q2 = 0;
        uint16_t q3 = 0;
        if (!r.U16(q1) || !r.U32(q2) || !r.U16(q3)) return;
        s.Reply(request,
                BodyWriter(ByteOrder::Big).U16(q1 + 1).U32(q2 + 100).U16(q3).F32(shared->load).Take());
    });
}

}  // namespace quotesim
