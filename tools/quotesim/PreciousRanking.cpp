#include "tools/quotesim/PreciousRanking.h"

#include "tools/quotesim/Frame.h"
#include "tools/quotesim/FrameServer.h"
#include "tools/quotesim/Market.h"
#include "tools/quotesim/MetalsMarket.h"
#include "tools/quotesim/Minutes.h"
#include "tools/quotesim/PreciousMetals.h"
#include "tools/quotesim/Subscriptions.h"

#include <algorithm>
#include <cstring>
#include <memory>

namespace quotesim {
namespace {

constexpr int kFloatFields = 31;  // fields 2 to 32

struct RankRow {
    const GjsContract* contract;
    float fields[33];
};

// The market of a contract id (market x 1000000 + code).
int MarketOf(int32_t id) {
    return id / 1000000;
}

void FillFields(const GjsContract& c, const Market& market, size_t index, float* f) {
    std::fill(f, f + 33, 0.0f);
    const SimStock* s = market.FindMetals(static_cast<uint32_t>(c.id));
    const float prev = s ? s->today.prevClose : c.prevClose;
    f[2] = prev;
    f[5] = index % 4 == 3 ? 0.0f : prev;  // the settlement price; some contracts are not settled yet
    if (!s || s->tape.position < 0) {
        for (int level = 0; level < 5; ++level) f[13 + level] = f[23 + level] = prev;
        return;
    }
    const TapeState& t = s->tape;
    const float last = t.last;
    const float tick = prev > 100 ? 0.1f : 0.01f;
    f[3] = static_cast<float>(LastTradeLots(*s, s->today, t));  // the latest trade's lots
    f[4] = MetalsInterest(*s, t.lots);
    f[7] = t.open;
    f[8] = t.high;
    f[9] = t.low;
    f[10] = last;
    f[11] = static_cast<float>(t.lots);
    f[12] = static_cast<float>(MetalsWireAmount(t.amount));
    const uint64_t h = SeededBits((static_cast<uint64_t>(s->id) << 20) + static_cast<uint64_t>(t.position));
    for (int level = 0; level < 5; ++level) {
        f[13 + level] = last - tick * static_cast<float>(level + 1);
        f[18 + level] = static_cast<float>(10 + (h >> (level * 6)) % 90);
        f[23 + level] = last + tick * static_cast<float>(level + 1);
        f[28 + level] = static_cast<float>(10 + (h >> (30 + level * 6)) % 90);
    }
}

std::string RecordOf(const GjsContract& c, const float* f) {
    BodyWriter w(ByteOrder::Little);
    w.I32(c.id).U32(0).FixedText(c.code, 12).FixedText(c.name, 16);
    for (int n = 2; n < 2 + kFloatFields; ++n) w.F32(f[n]);
    return w.Take();
}

// The sort key of a field; 33 and 34 are the change percentage and the change.
float SortKeyOf(const RankRow& r, int field) {
    const float prev = r.fields[2];
    const float change = r.fields[10] - prev;
    if (field == 33) return prev > 0 ? change * 100.0f / prev : 0.0f;
    if (field == 34) return change;
    if (field >= 2 && field <= 32) return r.fields[field];
    return 0;
}

}  // namespace

std::string RankRecordBytes(const GjsContract& contract, const Market& market, size_t index) {
    float f[33];
    FillFields(contract, market, index, f);
    return RecordOf(contract, f);
}

std::optional<std::string> RankingReply(const std::vector<GjsContract>& contracts, const Market& market,
                                        const std::string& requestBody) {
    BodyReader r(requestBody, ByteOrder::Little);
    uint16_t kindOfMarket = 0, first = 0, count = 0, sort1 = 0;
    uint32_t kind = 0;
    uint8_t ascending = 0;
    r.U16(kindOfMarket);
    r.U32(kind);
    r.U16(first);
    r.U16(count);
    r.U16(sort1);
    r.U8(ascending);
    if (!r.Ok() || kind != kMetalsRankKind) return std::nullopt;

    std::vector<RankRow> rows;
    for (size_t i = 0; i < contracts.size(); ++i) {
        if (MarketOf(contracts[i].id) != kindOfMarket) continue;
        RankRow row{&contracts[i], {}};
        FillFields(contracts[i], market, i, row.fields);
        rows.push_back(row);
    }
    const int field = static_cast<int>(sort1) - 1;
    auto less = [field](const RankRow& a, const RankRow& b) {
        if (field == 0) return a.contract->code < b.contract->code;
        if (field == 1) return a.contract->name < b.contract->name;
        return SortKeyOf(a, field) < SortKeyOf(b, field);
    };
    std::stable_sort(rows.begin(), rows.end(),
                     [&](const RankRow& a, const RankRow& b) { return ascending ? less(a, b) : less(b, a); });
    const size_t total = rows.size();
    const size_t begin = std::min<size_t>(first, total);
    const size_t n = std::min<size_t>(count, total - begin);
    BodyWriter w(ByteOrder::Little);
    w.U16(kindOfMarket).U32(kMetalsRankKind).U16(first).U16(static_cast<uint16_t>(n));
    w.Bytes(std::string(11, '\0')).U16(static_cast<uint16_t>(total)).U8(0);
    for (size_t i = begin; i < begin + n; ++i) w.Bytes(RecordOf(*rows[i].contract, rows[i].fields));
    return w.Take();
}

void InstallPreciousRanking(FrameServer& server, Market& market, std::vector<GjsContract> contracts) {
    if (contracts.empty()) contracts = RankingGjsContracts();
    auto shared = std::make_shared<const std::vector<GjsContract>>(std::move(contracts));
    InstallSubscribed(
        server, market, kMetalsSnapshotType,
        [shared](const Market& m, const std::string& body) { return RankingReply(*shared, m, body); });
}

}  // namespace quotesim
