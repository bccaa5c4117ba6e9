#pragma once
// The fund-flow data of the quote server, derived from each stock's minute path so that the
// figures follow the traded amounts: every minute's amount is split into buying and selling,
// main force (institutions and private funds) and retail, by shares drawn from the stock, the
// day and the minute; orders are amounts over a drawn order size.
//
//   2006 with series kind 12 (market statistics) or 13 (one stock): the live minute answer of
//        Minutes.h (standing, complete flag always 1), each record the price followed by the
//        running totals since the open: kind 12 eight floats (total buy, total sell, main buy,
//        main sell amounts; total buy, total sell, main buy, main sell orders); kind 13 six
//        floats (institution, private-fund and retail in and out amounts) and two i16 order
//        counts (buy, sell). An index record is its price alone.
//   2006 with series kind 14 (order sizes), the same answer for every security, indices and
//        sector indices included: the price, then eight floats, the amounts bought and then
//        sold in extra-large, large, medium and small orders since the open (yuan). An index's
//        are the market's: its own turnover split as a stock's is. A stock's extra-large orders
//        are the institutions', large the private funds', medium and small the retail orders
//        split by a share of the stock and the day.
//   2203 daily records: request u32 stock, u16 owner (0 market layout, 1 stock layout), u32
//        begin date; answered once with the trading days from the begin date to the trading
//        date (at most 640), oldest first: i32 date and the eight floats of the owner's layout
//        for the whole day (today's as far as it has traded).
//   2003 with 34 ids 131 (the older statistics panel): 32 values in two blocks of 16 (buy
//        amount, sell amount, buy volume, sell volume; each retail 1, retail 2, private funds,
//        institutions; amounts in 万 yuan, volumes in 万 shares), then the buy and sell order
//        counts. Retail 1 and 2 are the small and medium orders of kind 14.
//   Quote fields (Snapshot.h) 140 the day's net inflow (万 yuan), 141 it over the day's amount
//        (%), 142 to 145 the net inflow of small, medium, large and extra-large orders (万 yuan):
//        the totals of kind 14 so far.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace quotesim {

class BodyWriter;
class FrameServer;
class Market;
struct SimMinuteDay;
struct SimStock;

constexpr uint16_t kFundFlowDailyType = 2203;
constexpr int16_t kMarketFlowKind = 12;
constexpr int16_t kStockFlowKind = 13;
constexpr int16_t kSizeFlowKind = 14;
constexpr bool IsFlowKind(int16_t kind) {
    return kind == kMarketFlowKind || kind == kStockFlowKind || kind == kSizeFlowKind;
}
constexpr int kMaxFlowDays = 640;
constexpr int kStatFieldCount = 34;
constexpr int16_t kStatField = 131;

// Running totals of one position of a day: the 14 figures both layouts draw from.
struct FlowTotals {
    float inflow[3] = {};   // institutions, private funds, retail
    float outflow[3] = {};  // the same
    float buyOrders = 0;
    float sellOrders = 0;
    float mainBuyOrders = 0;
    float mainSellOrders = 0;
    float buyVolume[3] = {};
    float sellVolume[3] = {};
};
// Totals from the open up to and including position `upTo` of the day.
FlowTotals FlowAt(const SimStock& stock, const SimMinuteDay& day, int upTo);
// Bought and sold by order size (extra-large, large, medium, small), yuan.
struct SizeFlow {
    float buy[4] = {};
    float sell[4] = {};
    float Net() const;
};
SizeFlow SizeFlowOf(const SimStock& stock, uint32_t date, const FlowTotals& totals);
// Today's as far as the stock has traded.
SizeFlow TodaySizeFlow(const SimStock& stock);
// The eight values of a layout (owner 0: market, 1: stock) in wire order.
std::vector<float> FlowValues(const FlowTotals& t, int owner);
// Writes one 2006 record's values after its price (kind 12, 13 or 14).
void PutFlowRecord(BodyWriter& w, const SimStock& stock, const SimMinuteDay& day, int position, int16_t kind);
// The 2203 reply body of a request body, or nothing when it is short or names no stock.
std::optional<std::string> FlowDailyReply(const Market& market, const std::string& requestBody);
// The 34 values of the older panel for a stock today (all 0 for an unknown stock).
std::vector<float> StatFieldValues(const Market& market, uint32_t stockId);
void InstallFundFlow(FrameServer& server, Market& market);

}  // namespace quotesim
