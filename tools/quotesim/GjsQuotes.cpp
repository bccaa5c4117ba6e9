#include "tools/quotesim/GjsQuotes.h"

#include "tools/quotesim/Frame.h"
#include "tools/quotesim/FrameServer.h"
#include "tools/quotesim/Market.h"
#include "tools/quotesim/MetalsMarket.h"
#include "tools/quotesim/MetalsPeriods.h"
#include "tools/quotesim/PreciousMetals.h"
#include "tools/quotesim/PreciousRanking.h"
#include "tools/quotesim/PriceLevels.h"
#include "tools/quotesim/Subscriptions.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <mutex>

namespace quotesim {

namespace {

constexpr size_t kPushRecordBytes = 156;

std::optional<size_t> IndexOf(const std::vector<GjsContract>& contracts, int32_t id) {
    for (size_t i = 0; i < contracts.size(); ++i)
        if (contracts[i].id == id) return i;
    return std::nullopt;
}

std::string Head(uint16_t market, uint32_t kind) {
    BodyWriter w(ByteOrder::Little);
    w.U16(market).U32(kind).Bytes(std::string(18, '\0'));
    return w.Take();
}

}  // namespace

int GjsTickDayRecords(const SimStock& c) {
    return c.tape.position + 1;
}

std::string GjsQuoteRecord(const GjsContract& contract, const Market& market, size_t index) {
    std::string rec = RankRecordBytes(contract, market, index);
    if (rec.size() != kMetalsRecordSize) rec.resize(kMetalsRecordSize, '\0');
    // The ranking lists the levels below the last price first; the quote record starts with
    // the asks, above it.
    std::swap_ranges(rec.begin() + 80, rec.begin() + 120, rec.begin() + 120);
    // The record's time field: the market clock.
    BodyWriter time(ByteOrder::Little);
    time.I32(static_cast<int32_t>(market.ClockUnixTime()));
    rec.replace(4, 4, time.Data());
    return rec;
}

std::optional<std::string> GjsQuoteReply(const std::vector<GjsContract>& contracts, const Market& market,
                                         const std::string& requestBody) {
    BodyReader r(requestBody, ByteOrder::Little);
    uint16_t marketField = 0, contractField = 0;
    uint32_t kind = 0;
    r.U16(marketField);
    r.U32(kind);
    r.U16(contractField);
    if (!r.Ok()) return std::nullopt;
    if (kind == kGjsQuoteKind) {
        int32_t id = 0;
        BodyReader at(requestBody, ByteOrder::Little);
        if (!at.Skip(13) || !at.I32(id)) return std::nullopt;
        const auto index = IndexOf(contracts, id);
        if (!index) return std::nullopt;
        return Head(marketField, kind) + GjsQuoteRecord(contracts[*index], market, *index);
    }
    if (kind == kLevelQuoteKind) return GjsLevelQuoteReply(contracts, market, requestBody);
    // The K-line chart's latest quote is the push record too.
    if (kind == kGjsPushKind || kind == kGjsCompactPushKind || kind == kGjsLatestKind) {
        for (size_t i = 0; i < contracts.size(); ++i) {
            if (static_cast<uint16_t>(static_cast<uint32_t>(contracts[i].id - 20000001)) != contractField)
                continue;
            return Head(marketField, kind) +
                   GjsQuoteRecord(contracts[i], market, i).substr(0, kPushRecordBytes);
        }
    }
    return std::nullopt;
}

std::optional<std::string> GjsTicksReply(const std::vector<GjsContract>& contracts, const Market& market,
                                         const std::string& requestBody, uint16_t perAnswer) {
    BodyReader r(requestBody, ByteOrder::Little);
    int32_t id = 0, remaining = 0;
    if (!r.Skip(6) || !r.I32(id) || !r.I32(remaining) || remaining < 0) return std::nullopt;
    const SimStock* c = IndexOf(contracts, id) ? market.FindMetals(static_cast<uint32_t>(id)) : nullptr;
    if (!c) return std::nullopt;
    const std::vector<MetalsMinute> minutes = MetalsLiveMinutes(*c);
    const int day = static_cast<int>(minutes.size());
    const int end = remaining == 0 ? day : std::min(remaining, day);
    const int n = std::min<int>(perAnswer, end);
    BodyWriter w(ByteOrder::Little);
    w.U16(3).U32(0).I32(id).I32(n).I32(end - n).U8(0);
    for (int j = end - n; j < end; ++j) {
        // The minute's first trade (bought at the ask) and its closing one (sold at the bid), the
        // lots shared between them.
        const MetalsMinute& m = minutes[static_cast<size_t>(j)];
        w.I32(static_cast<int32_t>(MetalsMinuteTime(c->tradeDate, m.position)));
        w.F32(m.open).F32(static_cast<float>(m.lots / 2));
        w.F32(m.price).F32(static_cast<float>(m.lots - m.lots / 2));
    }
    return w.Take();
}

void InstallGjsQuotes(FrameServer& server, Market& market, GjsQuoteOptions options) {
    if (options.contracts.empty()) options.contracts = RankingGjsContracts();
    auto contracts = std::make_shared<const std::vector<GjsContract>>(std::move(options.contracts));
    InstallSubscribed(server, market, kMetalsSnapshotType,
                      [contracts](const Market& m, const std::string& body) -> std::optional<std::string> {
                          BodyReader r(body, ByteOrder::Little);
                          uint16_t marketField = 0;
                          uint32_t kind = 0;
                          if (!r.U16(marketField) || !r.U32(kind)) return std::nullopt;
                          if (kind == kMetalsRankKind) return RankingReply(*contracts, m, body);
                          return GjsQuoteReply(*contracts, m, body);
                      });
    const uint16_t perAnswer = options.ticksPerAnswer;
    const bool repeat = options.repeatTickAnswers;
    server.OnMessage(kGjsTicksType,
                     [contracts, &market, perAnswer, repeat](Session& session, const Frame& request) {
                         std::optional<std::string> body;
                         {
                             std::lock_guard<std::mutex> lock(market.Mutex());
                             body = GjsTicksReply(*contracts, market, request.body, perAnswer);
                         }
                         if (!body) return;
                         session.Reply(request, *body);
                         if (repeat) session.Reply(request, *body);
                     });
}

}  // namespace quotesim
