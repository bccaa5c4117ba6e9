#include "tools/quotesim/PriceLevels.h"

#include "tools/quotesim/Frame.h"
#include "tools/quotesim/FrameServer.h"
#include "tools/quotesim/GjsQuotes.h"
#include "tools/quotesim/MetalsMarket.h"
#include "tools/quotesim/Market.h"
#include "tools/quotesim/PreciousMetals.h"
#include "tools/quotesim/Subscriptions.h"
#include "tools/quotesim/Ticks.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>

namespace quotesim {

namespace {

constexpr size_t kGjsLevelRequestBytes = 10;
constexpr size_t kLevelQuoteStockAt = 13;

std::optional<size_t> ContractIndex(const std::vector<GjsContract>& contracts, int32_t id) {
    for (size_t i = 0; i < contracts.size(); ++i)
        if (contracts[i].id == id) return i;
    return std::nullopt;
}

}  // namespace

std::vector<SimPriceLevel> PriceLevelsAt(const SimStock& stock) {
    std::map<long, SimPriceLevel> byPrice;  // in thousandths, lowest first
    for (const SimTick& t : TicksOf(stock)) {
        SimPriceLevel& level = byPrice[std::lround(t.price * 1000)];
        level.price = t.price;
        level.volume += t.volume;
        if (t.side > 0) level.askVolume += t.volume;
    }
    std::vector<SimPriceLevel> out;
    for (const auto& [key, level] : byPrice) out.push_back(level);
    return out;
}

std::string PriceLevelsBody(const SimStock& stock) {
    const std::vector<SimPriceLevel> levels = PriceLevelsAt(stock);
    const int total = std::min<int>(static_cast<int>(levels.size()), 0x7FFF);
    const int count = std::min(total, kMaxPriceLevelsPerAnswer);
    float largest = 0;
    for (const SimPriceLevel& l : levels) largest = std::max(largest, l.volume);
    BodyWriter w(ByteOrder::Big);
    w.U32(stock.id).F32(stock.prevClose).F32(largest).U8(0);
    w.U16(static_cast<uint16_t>(total)).U16(0).U16(static_cast<uint16_t>(count));
    for (int i = 0; i < count; ++i) {
        const SimPriceLevel& l = levels[static_cast<size_t>(i)];
        w.F32(l.price).F32(l.volume).F32(l.askVolume);
    }
    return w.Take();
}

std::vector<SimPriceLevel> GjsPriceLevelsAt(const SimStock& contract) {
    std::map<long, SimPriceLevel> byPrice;  // in thousandths, lowest first
    for (const MetalsMinute& m : MetalsLiveMinutes(contract)) {
        SimPriceLevel& opening = byPrice[std::lround(m.open * 1000)];
        opening.price = m.open;
        opening.volume += static_cast<float>(m.lots / 2);
        opening.askVolume += static_cast<float>(m.lots / 2);
        SimPriceLevel& closing = byPrice[std::lround(m.price * 1000)];
        closing.price = m.price;
        closing.volume += static_cast<float>(m.lots - m.lots / 2);
    }
    std::vector<SimPriceLevel> out;
    for (const auto& [key, level] : byPrice) out.push_back(level);
    return out;
}

std::optional<std::string> GjsPriceLevelsReply(const std::vector<GjsContract>& contracts,
                                               const Market& market, const std::string& requestBody) {
    BodyReader r(requestBody, ByteOrder::Little);
    int32_t id = 0;
    if (requestBody.size() < kGjsLevelRequestBytes || !r.Skip(6) || !r.I32(id)) return std::nullopt;
    const SimStock* c = ContractIndex(contracts, id) ? market.FindMetals(static_cast<uint32_t>(id)) : nullptr;
    if (!c) return std::nullopt;
    const auto levels = GjsPriceLevelsAt(*c);
    BodyWriter w(ByteOrder::Little);
    w.U16(3).U32(0).I32(id).I32(static_cast<int32_t>(levels.size())).U8(0);
    for (const SimPriceLevel& l : levels) {
        w.I32(0).F32(l.price).F32(l.askVolume * 100).F32(l.volume * 100);
        w.I32(0).I32(0);
    }
    return w.Take();
}

std::optional<std::string> GjsLevelQuoteReply(const std::vector<GjsContract>& contracts, const Market& market,
                                              const std::string& requestBody) {
    BodyReader r(requestBody, ByteOrder::Little);
    uint16_t marketField = 0;
    int32_t id = 0;
    if (!r.U16(marketField) || !r.Skip(kLevelQuoteStockAt - 2) || !r.I32(id)) return std::nullopt;
    const auto index = ContractIndex(contracts, id);
    if (!index) return std::nullopt;
    BodyWriter w(ByteOrder::Little);
    w.U16(marketField).U32(kLevelQuoteKind).U16(static_cast<uint16_t>(kLevelQuoteSequence));
    w.Bytes(std::string(16, '\0'));
    w.Bytes(GjsQuoteRecord(contracts[*index], market, *index));
    return w.Take();
}

void InstallPriceLevels(FrameServer& server, Market& market) {
    InstallSubscribed(server, market, kPriceLevelsType,
                      [](const Market& m, const std::string& body) -> std::optional<std::string> {
                          BodyReader r(body, ByteOrder::Big);
                          uint32_t id = 0;
                          if (!r.U32(id)) return std::nullopt;
                          const SimStock* s = m.Find(id);
                          if (!s) return std::nullopt;
                          return PriceLevelsBody(*s);
                      });
}

void InstallGjsPriceLevels(FrameServer& server, Market& market) {
    auto contracts = std::make_shared<const std::vector<GjsContract>>(RankingGjsContracts());
    InstallSubscribed(server, market, kPriceLevelsType,
                      [contracts](const Market& m, const std::string& body) {
                          return GjsPriceLevelsReply(*contracts, m, body);
                      });
}

}  // namespace quotesim
