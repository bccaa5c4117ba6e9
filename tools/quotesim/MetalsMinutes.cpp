#include "tools/quotesim/MetalsMinutes.h"

#include "tools/quotesim/Frame.h"
#include "tools/quotesim/FrameServer.h"
#include "tools/quotesim/GjsQuotes.h"
#include "tools/quotesim/Market.h"
#include "tools/quotesim/MetalsMarket.h"
#include "tools/quotesim/PreciousMetals.h"
#include "tools/quotesim/PreciousRanking.h"
#include "tools/quotesim/Subscriptions.h"

#include <algorithm>
#include <cmath>
#include <memory>

namespace quotesim {

namespace {

constexpr uint16_t kMinuteType = 2006;

const GjsContract* FindContract(const std::vector<GjsContract>& list, int32_t id) {
    for (const GjsContract& c : list)
        if (c.id == id) return &c;
    return nullptr;
}

}  // namespace

std::optional<GjsContract> FindGjsContract(int32_t id) {
    static const std::vector<GjsContract> list = RankingGjsContracts();
    const GjsContract* c = FindContract(list, id);
    return c ? std::optional<GjsContract>(*c) : std::nullopt;
}

std::string MetalsMinuteReplyBody(const SimStock& c, uint32_t countBeyondBody) {
    const std::vector<MetalsMinute> minutes = MetalsLiveMinutes(c);
    BodyWriter w(ByteOrder::Little);
    w.Bytes(std::string(38, '\0'));
    w.U32(static_cast<uint32_t>(minutes.size()) + countBeyondBody).U8(0);
    for (const MetalsMinute& m : minutes) {
        w.U32(kMetalsClockStart + static_cast<uint32_t>(m.position) * 60).U32(0);
        w.F32(m.low).F32(m.high).F32(m.price).F32(m.interest);
        w.F32(static_cast<float>(m.totalLots)).F32(static_cast<float>(MetalsWireAmount(m.totalAmount)));
    }
    return w.Take();
}

std::string MetalsSnapshotReplyBody(const GjsContract& c, const Market& market,
                                    const MetalsMinuteOptions& o) {
    const SimStock* s = market.FindMetals(static_cast<uint32_t>(c.id));
    const int64_t out = s ? s->tape.position + 1 : 0;
    std::string record = GjsQuoteRecord(c, market, 0);
    // The server clock at the end of the newest minute out.
    BodyWriter time(ByteOrder::Little);
    time.U32(
        static_cast<uint32_t>(static_cast<int64_t>(kMetalsClockStart) + (out + o.snapshotMinuteShift) * 60));
    record.replace(4, 4, time.Data());
    BodyWriter w(ByteOrder::Little);
    w.U16(static_cast<uint16_t>(c.id / 1000000)).U32(kMetalsSnapshotSubKind).Bytes(std::string(44 - 6, '\0'));
    w.Bytes(record);
    return w.Take();
}

void InstallMetalsMinutes(FrameServer& server, Market& market, MetalsMinuteOptions options) {
    auto contracts = std::make_shared<const std::vector<GjsContract>>(RankingGjsContracts());
    InstallSubscribed(
        server, market, kMinuteType,
        [contracts, options](const Market& m, const std::string& body) -> std::optional<std::string> {
            BodyReader r(body, ByteOrder::Little);
            int16_t market = 0;
            int32_t kind = 0;
            int32_t id = 0;
            r.I16(market);
            r.I32(kind);
            r.I32(id);
            const SimStock* c =
                FindContract(*contracts, id) ? m.FindMetals(static_cast<uint32_t>(id)) : nullptr;
            if (!r.Ok() || !c) return std::nullopt;
            return MetalsMinuteReplyBody(*c, options.countBeyondBody);
        });
    InstallSubscribed(
        server, market, kMetalsSnapshotType,
        [contracts, options](const Market& m, const std::string& body) -> std::optional<std::string> {
            BodyReader r(body, ByteOrder::Little);
            int16_t market = 0;
            uint32_t kind = 0;
            r.I16(market);
            r.U32(kind);
            if (!r.Ok()) return std::nullopt;
            if (kind == kMetalsRankKind) return RankingReply(*contracts, m, body);
            if (kind != kMetalsSnapshotSubKind) return GjsQuoteReply(*contracts, m, body);
            int32_t id = 0;
            r.Skip(2 + 2 + 2 + 1);
            r.I32(id);
            const GjsContract* c = FindContract(*contracts, id);
            if (!r.Ok() || !c) return std::nullopt;
            return MetalsSnapshotReplyBody(*c, m, options);
        });
}

}  // namespace quotesim
