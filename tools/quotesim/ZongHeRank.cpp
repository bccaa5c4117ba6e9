/*
 * Answers a ranking request by sorting snapshots of the market's stocks and packing them as
 * big-endian entries. InstallZongHeRank registers a handler that builds the body while holding the
 * market's mutex, and ZongHeRankReply picks the stocks by selector. For the two exchanges, Top
 * orders the same shares five times by different keys, and Entry writes each row. An empty body
 * means that no reply is sent.
 */
#include "tools/quotesim/ZongHeRank.h"

#include "tools/quotesim/Frame.h"
#include "tools/quotesim/FrameServer.h"
#include "tools/quotesim/Market.h"

#include <algorithm>
#include <functional>
#include <mutex>
#include <vector>

namespace quotesim {

namespace {

constexpr int kGroupRows = 10;

// Without a positive previous close the result is 0, so such a stock ranks as unchanged instead of
// dividing by zero.
double ChangePercent(const SimStock& s) {
    return s.prevClose > 0 ? (s.last - s.prevClose) / s.prevClose * 100.0 : 0.0;
}

double SinceOpenPercent(const SimStock& s) {
    return s.open > 0 ? (s.last - s.open) / s.open * 100.0 : 0.0;
}

// The spread is measured against the previous close, not the low: high 10.5, low 9.8 and previous
// close 10 give 7.
double RangePercent(const SimStock& s) {
    return s.prevClose > 0 ? (s.high - s.low) / s.prevClose * 100.0 : 0.0;
}

// The ten stocks with the largest key (descending) or the smallest (ascending); ties by id.
std::vector<const SimStock*> Top(std::vector<const SimStock*> stocks,
                                 const std::function<double(const SimStock&)>& key, bool descending) {
    std::stable_sort(stocks.begin(), stocks.end(), [&](const SimStock* a, const SimStock* b) {
        const double ka = key(*a), kb = key(*b);
        if (ka != kb) return descending ? ka > kb : ka < kb;
        return a->id < b->id;
    });
    if (stocks.size() > kGroupRows) stocks.resize(kGroupRows);
    return stocks;
}

// The change is narrowed to float only here; Top compares the full doubles, so rows that look
// equal on the wire may still differ in rank.
void Entry(BodyWriter& w, const SimStock& s, double change) {
    w.U8(0).U32(s.id).F32(s.last).F32(static_cast<float>(change));
}

}  // namespace

std::string ZongHeRankReply(const Market& market, const std::string& requestBody) {
    BodyReader r(requestBody, ByteOrder::Big);
    uint32_t selector = 0;
    if (!r.U32(selector)) return {};
    BodyWriter w(ByteOrder::Big);
    w.U32(selector);
    if (selector == kZongHeOwn) {
        std::vector<const SimStock*> indices;
        for (const SimStock& s : market.Stocks())
            if (s.isIndex && indices.size() < kGroupRows) indices.push_back(&s);
        w.U8(0).U16(static_cast<uint16_t>(indices.size() + 1));
        for (size_t i = 0; i < indices.size(); ++i) {
            Entry(w, *indices[i], ChangePercent(*indices[i]));
            if (i == 2) w.U8(1);
        }
        return w.Take();
    }
    if (selector != kZongHeShanghai && selector != kZongHeShenzhen) {
        w.U8(1).U16(0);
        return w.Take();
    }
    const Exchange exchange = selector == kZongHeShanghai ? Exchange::Shanghai : Exchange::Shenzhen;
    std::vector<const SimStock*> shares;
    for (const SimStock& s : market.Stocks())
        if (!s.isIndex && s.market == exchange) shares.push_back(&s);
    const std::vector<const SimStock*> groups[5] = {
        Top(shares, ChangePercent, true), Top(shares, SinceOpenPercent, true),
        Top(shares, RangePercent, true), Top(shares, ChangePercent, false),
        Top(shares, SinceOpenPercent, false)};
    // Must stay in the same order as groups: each row's change is computed again with keys[g], and
    // a mismatch would send a figure the group was not sorted by.
    const std::function<double(const SimStock&)> keys[5] = {ChangePercent, SinceOpenPercent, RangePercent,
                                                            ChangePercent, SinceOpenPercent};
    // A market without shares has no entries; one of fewer than ten repeats its last share, so
    // every group keeps its ten rows.
    w.U8(0).U16(shares.empty() ? 0 : 5 * kGroupRows);
    for (int g = 0; g < 5 && !shares.empty(); ++g) {
        for (int row = 0; row < kGroupRows; ++row) {
            // With four shares, rows 0 to 3 take their own share and rows 4 to 9 all take index 3.
            // The loop's empty check keeps size() - 1 from wrapping around.
            const SimStock& s = *groups[g][std::min<size_t>(row, groups[g].size() - 1)];
            Entry(w, s, keys[g](s));
        }
    }
    return w.Take();
}

// The handler keeps a reference to the market, so the market must outlive any call of it.
void InstallZongHeRank(FrameServer& server, Market& market) {
    server.OnMessage(kZongHeRankType, [&market](Session& session, const Frame& request) {
        std::string body;
        {
            // The lock covers only the building of the body, which reads live prices; the reply
            // goes out after it is released.
            std::lock_guard<std::mutex> lock(market.Mutex());
            body = ZongHeRankReply(market, request.body);
        }
        if (!body.empty()) session.Reply(request, body);
    });
}

}  // namespace quotesim
