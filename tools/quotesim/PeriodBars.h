#pragma once
// The K-line chart's period data (type 2012) and the synthetic market's ex-rights events.
//
//   2012  request u32 stock, i16 kind (1 day bars, 6 five-minute bars), i16 count C, i16 want W.
//         Paging rule: a request is answered with the newest min(total, C + W) bars of the
//         series, server indexes [max(0, total - C - W), total), in pages of at most
//         kPeriodPageBars records, newest page first; every page has update flag 0, the total,
//         its start index and its count. The request then stands: after every market step the
//         newest bar is pushed again (update flag 1, start total - 1, count 1) with its close at
//         the stock's last price, until the cancel frame.
//         Reply: u32 stock, i16 kind, u8 update, i16 total, i16 start, i16 count, records of
//         i32 key, open, high, low, close (i16 hundredths for A shares, else f32), f32 amount,
//         f32 volume, 4 bytes extra (index: an integer; stock: a price as f32 bits).
//         Fault "nodata <stock> type=2012": the answer for that stock is total -1, start -1,
//         count 0 (the server holds no bars of it), and the request does not stand.
//
// Day bars are the day series of DayBars.h as traded: prices before each ex-rights event are
// raised so that the event's reference price of the close before it is the series' own price,
// which makes the unadjusted prices gap on the event days; the newest bar is today's so far.
// Five-minute bars: the minutes of the stock's market path in fives, 48 a day (9:35 .. 11:30,
// 13:05 .. 15:00; the opening goes into the first) over the kFiveMinuteDays trading days up to
// the trade date, today's as far as it has traded; keys yymmddhhmm.
//
// Ex-rights events (stocks of both exchanges, not indices), at fixed places of the day series:
// a 10-for-10 bonus, a rights issue below the price, a cash dividend of a tenth of the price, a bonus and a
// cash dividend on the Saturday and Sunday before a Monday bar (two events between two bars), and a record
// that only changes the share capital: restricted shares coming to the market, which raises the
// tradable shares. They are the company's history of capital and distributions: each carries the
// total and tradable shares after it, worked back from the company's capital of today (Company.h),
// the newest event's being today's; the F10 texts list the same events and figures. They ship as
// "base/power.dat" (an 8-byte head, then 40-byte little-endian records, ascending by stock and
// date) with "base/Finance.dat" (the tradable shares and the newest report of each company's
// record, Company.h).

#include "tools/quotesim/BaseDataPackage.h"
#include "tools/quotesim/Company.h"
#include "tools/quotesim/DayBars.h"

#include <cstdint>
#include <string>
#include <vector>

namespace quotesim {

class FrameServer;
class Market;
struct SimStock;

constexpr uint16_t kPeriodDataType = 2012;
constexpr int kPeriodPageBars = 150;
constexpr int kFiveMinuteDays = 20;
constexpr int kFiveMinutePerDay = 48;

struct SimExRights {
    int32_t date = 0;       // yyyymmdd
    float bonus = 0;        // shares per 10
    float rights = 0;       // shares per 10
    float rightsPrice = 0;  // ten times the price per share
    float cash = 0;         // per 10 shares
    float floatShares = 0;  // tradable shares after the event, in 10,000 shares
    float totalShares = 0;  // total shares after the event, in 10,000 shares
    int bar = 0;            // the first day bar on or after the date (the bar that crosses it)
};

// The stock's events, oldest first (none for an index).
std::vector<SimExRights> ExRightsEvents(const SimStock& stock);
// What the prices of the day `back` trading days before the trade date are multiplied by to be
// the prices as traded: 1 for a day on or after the newest event that moves the price. Every
// reply of a past day's prices takes them as traded (TradedPrice): the day bars, the minutes and
// the trades of the day agree.
double ExRightsFactor(const SimStock& stock, int back);
// A price of the series as traded on a day of that factor, to the cent.
float TradedPrice(float seriesPrice, double factor);
// Day bar i as traded (unadjusted).
SimDayBar TradedDayBar(const SimStock& stock, int index);
// The five-minute bars (0 the oldest) up to now; keys in SimDayBar::date as yymmddhhmm.
std::vector<SimDayBar> FiveMinuteBars(const SimStock& stock);
int FiveMinuteCount(const SimStock& stock);
SimDayBar FiveMinuteBar(const SimStock& stock, int index);

// One 2012 reply body: records start .. start + count - 1 of the series of kind.
std::string PeriodReplyBody(const SimStock& stock, int16_t kind, uint8_t update, int start, int count);

// "base/power.dat" and "base/Finance.dat" of the market, added to a base-data package.
void AddExRightsFiles(std::vector<PackageEntry>& package, const Market& market);

void InstallPeriodData(FrameServer& server, Market& market);

}  // namespace quotesim
