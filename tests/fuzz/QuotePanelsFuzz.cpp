// The quote panels' replies as they read them: field values (2003); the precious-metals quote
// record; the quote server's ticks (2007); the tick builder fed a run of precious-metals tick
// answers and quote pushes; and the price levels (2011) of both servers. Accepted records lie
// inside the reply, within their limits; a tick batch lies inside the list's index space.
//
// Input: byte 0 chooses the reader (low 3 bits; 4 and 5 the price levels of the quote server
// and of the precious-metals server) and the price form (bit 3), byte 1 the list's known tick
// total; the rest is one reply or, for the tick builder, several (SplitPieces) whose first byte
// chooses the kind of each.

#include "tests/fuzz/FuzzSupport.h"

#include "src/appstate/GlobalState.h"
#include "src/quotepanels/QuoteWire.h"
#include "src/quotepanels/TickBuilder.h"
#include "src/stockdb/Stock.h"
#include "src/stockdb/StockTable.h"
#include "tools/quotesim/FieldValues.h"
#include "tools/quotesim/GjsQuotes.h"
#include "tools/quotesim/Market.h"
#include "tools/quotesim/MetalsMinutes.h"
#include "tools/quotesim/PreciousMetals.h"
#include "tools/quotesim/PriceLevels.h"
#include "tools/quotesim/Ticks.h"

#include <cstdlib>
#include <algorithm>
#include <string>
#include <vector>

namespace {

using namespace quotepanels;

constexpr LONG kStock = 600000;
constexpr LONG kContract = 4395001;
constexpr size_t kMaxPieces = 16;

void AddStock(LONG id, const char* name) {
    CStock* stock = new CStock;
    stock->m_cMarket = static_cast<signed char>(id / 1000000);
    stock->m_lCode = id % 1000000;
    stock->SetName(name);
    stock->Init();
    g_MyInsetStock(stock);
}

void FieldValues(const char* body, size_t length) {
    const auto reply = ReadFieldValueReply(body, length);
    if (reply) fuzz::Require(6 + 4 * reply->values.size() <= length, "field values lie inside the body");
}

void QuoteRecord(const char* packet, size_t length) {
    if (ReadGjsQuoteRecord(packet, length))
        fuzz::Require(length >= kGjsRecordPacketOffset + kGjsPushRecordSize,
                      "a quote record has arrived whole");
}

void Ticks(const char* body, size_t length, bool shortPrices, int knownTotal) {
    const auto reply = ReadTickReply(body, length, shortPrices, knownTotal);
    if (!reply) return;
    fuzz::Require(11 + reply->records.size() * (shortPrices ? 13 : 15) <= length,
                  "ticks lie inside the body");
    fuzz::Require(reply->records.size() <= static_cast<size_t>(std::max<int>(reply->total, knownTotal)),
                  "no more ticks than the list's total");
}

void TickRun(const std::vector<std::vector<char>>& pieces) {
    CTickBuilder builder;
    for (const std::vector<char>& piece : pieces) {
        if (piece.empty()) continue;
        TickBatch batch;
        std::vector<tagBargainTick> ticks;
        const char* packet = piece.data() + 1;
        const size_t length = piece.size() - 1;
        const int made = (piece[0] & 1) ? builder.FromQuote(kContract, packet, length, batch, ticks)
                                        : builder.FromTickReply(packet, length, batch, ticks);
        if (!made) continue;
        fuzz::Require(batch.count >= 0 && static_cast<size_t>(batch.count) == ticks.size(),
                      "a batch gives the ticks it counts");
        fuzz::Require(
            batch.first >= 0 && batch.first + batch.count <= batch.total && batch.total <= kMaxTicks,
            "a batch lies inside the list's index space");
        int remaining = 0;
        (void)builder.GetRemaining(remaining);
    }
}

void PriceLevels(const char* bytes, size_t length, bool metals) {
    if (!metals) {
        const auto reply = ReadPriceLevelReply(bytes, length);
        if (!reply) return;
        fuzz::Require(reply->total >= 0 && reply->levels.size() <= static_cast<size_t>(reply->total) &&
                          reply->levels.size() <= static_cast<size_t>(kMaxPriceLevels),
                      "no more levels than the total");
        fuzz::Require(19 + reply->levels.size() * sizeof(PriceLevel) <= length,
                      "price levels lie inside the body");
        return;
    }
    const auto reply = ReadGjsLevelReply(bytes, length);
    if (!reply) return;
    fuzz::Require(reply->records.size() <= static_cast<size_t>(kMaxGjsLevelRecords) &&
                      kGjsLevelOffset + reply->records.size() * kGjsLevelRecordSize <= length,
                  "metals price levels lie inside the packet, within their limit");
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    appstate::InitExePath();
    AddStock(kStock, "浦发银行");
    AddStock(kContract, "黄金9999");
    // The stocks leave the table at exit, as the program leaves it.
    std::atexit([] { g_MyRemoveStocks(); });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2) return 0;
    const bool shortPrices = data[0] & 8;
    const char* rest = reinterpret_cast<const char*>(data + 2);
    const size_t length = size - 2;
    switch (data[0] & 7) {
        case 0:
            FieldValues(rest, length);
            break;
        case 1:
            QuoteRecord(rest, length);
            break;
        case 2:
            Ticks(rest, length, shortPrices, data[1] == 0xFF ? -1 : data[1] * 16);
            break;
        case 3:
            TickRun(fuzz::SplitPieces(fuzz::Bytes(data + 2, length), kMaxPieces));
            break;
        default:
            PriceLevels(rest, length, data[0] & 1);
            break;
    }
    return 0;
}

// ---------------------------------------------------------------------------- seeds

namespace {

// A whole packet of the precious-metals connection: the 20-byte little-endian header, then the body.
std::string MetalsPacket(uint16_t type, const std::string& body) {
    std::string packet;
    fuzz::PutLe(packet, 0x0111, 2);
    fuzz::PutLe(packet, 0x4000, 2);
    fuzz::PutLe(packet, 9, 4);
    fuzz::PutLe(packet, type, 2);
    fuzz::PutLe(packet, body.size(), 4);
    packet.append(6, '\0');
    return packet + body;
}

std::string Kind(char kind, const std::string& bytes) {
    return std::string(1, kind) + bytes;
}

}  // namespace

std::vector<std::string> fuzz::SeedInputs() {
    const quotesim::Market market;
    const quotesim::SimStock& stock = *market.Find(kStock);
    const std::vector<quotesim::GjsContract> contracts = quotesim::RankingGjsContracts();
    const quotesim::GjsContract contract = *quotesim::FindGjsContract(kContract);
    auto seed = [](uint8_t mode, uint8_t extra, const std::string& rest) {
        return std::string{static_cast<char>(mode), static_cast<char>(extra)} + rest;
    };
    std::vector<std::string> seeds;

    std::string fieldRequest;
    fuzz::PutBe(fieldRequest, kStock, 4);
    fuzz::PutBe(fieldRequest, 4, 2);
    for (int16_t id : {1, 2, 7, 63}) fuzz::PutBe(fieldRequest, static_cast<uint16_t>(id), 2);
    if (const auto reply = quotesim::FieldValuesReply(market, fieldRequest))
        seeds.push_back(seed(0, 0, *reply));

    const std::string quoteRequest = GjsQuoteRequestBody(4, 0, 0, kContract);
    if (const auto reply = quotesim::GjsQuoteReply(contracts, market, quoteRequest))
        seeds.push_back(seed(1, 0, MetalsPacket(2004, *reply)));

    const std::vector<quotesim::SimTick> ticks = quotesim::TicksOf(stock);
    const int last = static_cast<int>(ticks.size());
    seeds.push_back(seed(2 | 8, 0xFF, quotesim::TicksBody(stock, ticks, false, std::max(0, last - 20), 20)));
    seeds.push_back(seed(2, 0xFF, quotesim::TicksBody(stock, ticks, false, std::max(0, last - 20), 20)));
    seeds.push_back(seed(2 | 8, 10, quotesim::TicksBody(stock, ticks, true, std::max(0, last - 1), 1)));

    // Tick answers (oldest pages last) and pushes.
    std::vector<std::string> tickRun;
    for (int32_t remaining : {0, 40}) {
        if (const auto answer =
                quotesim::GjsTicksReply(contracts, market, GjsTickRequestBody(kContract, remaining), 20))
            tickRun.push_back(Kind(0, MetalsPacket(2007, *answer)));
    }
    const std::string record = quotesim::GjsQuoteRecord(contract, market, 0);
    tickRun.push_back(Kind(1, record.substr(4)));
    seeds.push_back(seed(3, 0, fuzz::JoinPieces(tickRun)));

    // Price levels of both servers.
    seeds.push_back(seed(4, 0, quotesim::PriceLevelsBody(stock)));
    seeds.push_back(seed(4, 0, quotesim::PriceLevelsBody(stock).substr(0, 40)));
    if (const auto levels = quotesim::GjsPriceLevelsReply(contracts, market, GjsLevelsRequestBody(kContract)))
        seeds.push_back(seed(5, 0, MetalsPacket(2011, *levels)));
    return seeds;
}
