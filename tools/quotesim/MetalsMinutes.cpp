#include "tools/quotesim/MetalsMinutes.h"

#include "tools/quotesim/Frame.h"
#include "tools/quotesim/FrameServer.h"
#include "tools/quotesim/GjsQuotes.h"
#include "tools/quotesim/Market.h"
#include "tools/quotesim/Minutes.h"
#include "tools/quotesim/PreciousMetals.h"
#include "tools/quotesim/PreciousRanking.h"
#include "tools/quotesim/Subscriptions.h"

#include <algorithm>
#include <cmath>
#include <memory>

namespace quotesim {

namespace {

constexpr uint16_t kMinuteType = 2006;
constexpr uint16_t kSnapshotType = 2004;
constexpr uint32_t kRankKind = 804;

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

std::vector<MetalsSimMinute> MetalsMinutes(const GjsContract& c, int count, const MetalsMinuteOptions& o) {
    std::vector<MetalsSimMinute> out;
    count = std::clamp(count, 0, kMetalsDayMinutes);
    const double base = c.prevClose > 0 ? c.prevClose : 100.0;
    double ratio = 0;
    double volume = 0;
    double amount = 0;
    for (int k = 0; k < count; ++k) {
        const uint64_t h =
            SeededBits((static_cast<uint64_t>(static_cast<uint32_t>(c.id)) << 20) + static_cast<uint64_t>(k));
        ratio = std::clamp(ratio + (static_cast<double>(h % 1001) / 1000.0 - 0.5) * 0.002, -0.09, 0.09);
        MetalsSimMinute m;
        m.time = o.dayStartSeconds + static_cast<uint32_t>(k) * 60;
        m.price = static_cast<float>(std::round(base * (1 + ratio) * 100) / 100);
        m.low = m.price - 0.05f;
        m.high = m.price + 0.05f;
        m.interest = static_cast<float>(1000 + (h >> 20) % 500);
        const double lots = 1 + static_cast<double>((h >> 32) % 300);
        volume += lots;
        amount += lots * m.price;
        m.volume = static_cast<float>(volume);
        m.amount = static_cast<float>(amount);
        out.push_back(m);
    }
    return out;
}

int MetalsLiveMinuteCount(const Market& market, const MetalsMinuteOptions& o) {
    const uint64_t steps = market.MinutesOut();
    return static_cast<int>(std::min<uint64_t>(kMetalsDayMinutes, o.openingMinutes + steps));
}

std::string MetalsMinuteReplyBody(const std::vector<MetalsSimMinute>& minutes, uint32_t countBeyondBody) {
    BodyWriter w(ByteOrder::Little);
    w.Bytes(std::string(38, '\0'));
    w.U32(static_cast<uint32_t>(minutes.size()) + countBeyondBody).U8(0);
    for (const MetalsSimMinute& m : minutes) {
        w.U32(m.time).U32(0).F32(m.low).F32(m.high).F32(m.price).F32(m.interest).F32(m.volume).F32(m.amount);
    }
    return w.Take();
}

std::string MetalsSnapshotReplyBody(const GjsContract& c, const std::vector<MetalsSimMinute>& minutes,
                                    const MetalsMinuteOptions& o) {
    float high = 0;
    float low = 0;
    for (const MetalsSimMinute& m : minutes) {
        high = high == 0 ? m.price : std::max(high, m.price);
        low = low == 0 ? m.price : std::min(low, m.price);
    }
    const MetalsSimMinute last = minutes.empty() ? MetalsSimMinute{} : minutes.back();
    const int64_t shifted = static_cast<int64_t>(minutes.size()) + o.snapshotMinuteShift;
    BodyWriter w(ByteOrder::Little);
    w.U16(static_cast<uint16_t>(c.id / 1000000)).U32(kMetalsSnapshotSubKind).Bytes(std::string(44 - 6, '\0'));
    w.I32(c.id).U32(static_cast<uint32_t>(static_cast<int64_t>(o.dayStartSeconds) + shifted * 60));
    w.Bytes(std::string(36 - 8, '\0')).F32(c.prevClose).Bytes(std::string(60 - 40, '\0'));
    w.F32(high).F32(low).F32(last.price).F32(last.volume).F32(last.amount);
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
            const GjsContract* c = FindContract(*contracts, id);
            if (!r.Ok() || !c) return std::nullopt;
            return MetalsMinuteReplyBody(MetalsMinutes(*c, MetalsLiveMinuteCount(m, options), options),
                                         options.countBeyondBody);
        });
    InstallSubscribed(
        server, market, kSnapshotType,
        [contracts, options](const Market& m, const std::string& body) -> std::optional<std::string> {
            BodyReader r(body, ByteOrder::Little);
            int16_t market = 0;
            uint32_t kind = 0;
            r.I16(market);
            r.U32(kind);
            if (!r.Ok()) return std::nullopt;
            if (kind == kRankKind) return RankingReply(*contracts, m, body);
            if (kind != kMetalsSnapshotSubKind) return GjsQuoteReply(*contracts, m, body);
            int32_t id = 0;
            r.Skip(2 + 2 + 2 + 1);
            r.I32(id);
            const GjsContract* c = FindContract(*contracts, id);
            if (!r.Ok() || !c) return std::nullopt;
            return MetalsSnapshotReplyBody(*c, MetalsMinutes(*c, MetalsLiveMinuteCount(m, options), options),
                                           options);
        });
}

}  // namespace quotesim
