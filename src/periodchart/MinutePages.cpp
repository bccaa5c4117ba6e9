/*
 * Turns received minute pages into bars and places them in a series window that grows to both
 * sides. The two Take functions check that an answer belongs to the contract, move the oldest key
 * held and hand out bars; PlaceMinutePage then fits such bars before, after or over those already
 * loaded. Precious-metals pages of a past day are first gathered in a work buffer kept by the
 * caller, and come out as one page. Bars must be in ascending key order throughout, because
 * placement compares only the first or last key of a page.
 */
#include "src/periodchart/MinutePages.h"

#include "src/periodchart/HisQuotes.h"
#include "src/periodchart/MetalsWire.h"

#include "src/intradaychart/MinuteWire.h"
#include "src/stockdb/Stock.h"
#include "src/stockdb/StockTable.h"

#include <algorithm>
#include <cmath>

namespace periodchart {

namespace {

// The 1-minute and 5-minute series windows: first total and index of the newest bar.
constexpr int k1MinWindow = 7205;
// The newest bar of a first page lands here, which leaves 4324 places up to and including it and
// 2881 after it for bars still to come.
constexpr int k1MinNewest = 4323;
constexpr int k5MinWindow = 6000;
// By the same count, 5401 places reach up to the newest 5-minute bar and 599 lie behind it.
constexpr int k5MinNewest = 5400;
// A past day's 1-minute pages are placed once this many have arrived; of more than
// kWorkLimit records the newest kWorkKeep7 (kind 7) or kWorkKeep are kept.
constexpr int kWorkPages = 4;
constexpr size_t kWorkLimit = 1400;
constexpr size_t kWorkKeep7 = 1259;
constexpr size_t kWorkKeep = 1319;

// The series' records as bars: the hours between the night and the day session carry no
// trading and go; a record without an open takes the close of the last good record, else the
// first later open above 0.0001, else the previous close.
std::vector<CHisDay> SeriesBars(const GjsSeriesHead& head, const std::vector<GjsSeriesRecord>& records,
                                bool oneMinute, float preClose) {
    // The bounds are compared with hhmm as a plain number, and both ends are dropped. For 1-minute
    // bars 03:59 (359) stays and 04:00 (400) goes; for 5-minute bars 03:55 is the last one kept.
    const int from = oneMinute ? 360 : 356;
    const int to = head.kind == 7 ? 699 : 599;
    std::vector<GjsSeriesRecord> kept;
    kept.reserve(records.size());
    for (const GjsSeriesRecord& rec : records) {
        const int hhmm = static_cast<int>(rec.key % 10000);
        if (hhmm < from || hhmm > to) kept.push_back(rec);
    }
    std::vector<CHisDay> bars(kept.size(), CHisDay{});
    // A negative value means that no good record has been seen yet, which lets the search below
    // run.
    float lastGood = -1.0f;
    for (size_t i = 0; i < kept.size(); ++i) {
        const GjsSeriesRecord& rec = kept[i];
        CHisDay& b = bars[i];
        b.m_lDate = static_cast<LONG>(rec.key);
        if (std::fabs(rec.open) >= 1e-6f) {
            b.m_fOpen = rec.open;
            b.m_fHigh = rec.high;
            b.m_fLow = rec.low;
            b.m_fClose = rec.close;
            lastGood = rec.close;
            continue;
        }
        float price = lastGood;
        // The look ahead runs only while there is no positive earlier close. With opens 0, 0, 5.2
        // the first two bars become flat at 5.2; a later gap after a close of 5.3 becomes flat at
        // 5.3.
        for (size_t n = i + 1; price <= 0 && n < kept.size(); ++n)
            if (kept[n].open > 0.0001f) price = kept[n].open;
        if (price <= 0) price = preClose;
        b.m_fOpen = b.m_fHigh = b.m_fLow = b.m_fClose = price;
    }
    return bars;
}

}  // namespace

// Loaded bars occupy loadFirst to loadEnd inclusive, and a negative total means that no window
// exists yet. A page is then handled as empty, first, older, newer or overlapping, in that order.
// False means the page was not placed, and regroup is not called.
bool PlaceMinutePage(MinuteSeries& s, bool update, const std::vector<CHisDay>& bars, int windowTotal,
                     int newest) {
    const int n = static_cast<int>(bars.size());
    if (n < 1) {
        // An empty older page moves loadFirst to 0 but leaves validFirst alone, so the loaded
        // range can then start before the valid one.
        if (s.total > 0 && !update) s.loadFirst = 0;
        if (s.redraw) s.redraw();
        return true;
    }
    if (s.total < 0) {
        // The total is set before the allocate callback runs, and the source is measured only
        // afterwards, so a callback that provides too little room ends in false.
        s.total = static_cast<short>(windowTotal);
        if (s.allocate) s.allocate();
        if (static_cast<int>(s.source.size()) <= newest) return false;
        // An oversized first page keeps the newest bars that fit.
        const int keep = std::min(n, newest + 1);
        s.loadEnd = static_cast<short>(newest);
        // For newest 4323, a page of 240 bars starts at 4084; one of 5000 is cut to 4324 and
        // starts at 0.
        s.loadFirst = static_cast<short>(newest - keep + 1);
        std::copy(bars.end() - keep, bars.end(), s.source.begin() + s.loadFirst);
    } else if (!update) {
        // An older page must not end later than the oldest loaded bar, or the window would lose
        // its ascending order.
        if (KeyOf(s.source[static_cast<size_t>(s.loadFirst)]) < KeyOf(bars.back())) return false;
        // What does not fit on the left is cut from the page's oldest end: with loadFirst 100 and
        // 240 bars, 140 are skipped and the newest 100 fill places 0 to 99.
        int first = s.loadFirst - n;
        int skip = 0;
        if (first < 0) {
            skip = -first;
            first = 0;
        }
        std::copy(bars.begin() + skip, bars.end(), s.source.begin() + first);
        s.loadFirst = static_cast<short>(first);
    } else if (KeyOf(s.source[static_cast<size_t>(s.loadEnd)]) < KeyOf(bars.front())) {
        // The last new index, loadEnd + n, must lie inside both the total and the source. With
        // total 7205 and loadEnd 4323, up to 2881 bars can be added; a longer page is refused
        // whole.
        if (s.total <= s.loadEnd + n || s.loadEnd + n >= static_cast<int>(s.source.size())) return false;
        std::copy(bars.begin(), bars.end(), s.source.begin() + s.loadEnd + 1);
        s.loadEnd = static_cast<short>(s.loadEnd + n);
    } else {
        // The page starts at or before the newest loaded bar, so its first key is searched from
        // the new end backwards and the bars are overwritten from there. Without an equal key the
        // page has no place and is refused.
        int k = s.loadEnd;
        for (; k >= s.loadFirst; --k)
            if (KeyOf(s.source[static_cast<size_t>(k)]) == KeyOf(bars.front())) break;
        if (k < s.loadFirst) return false;
        const int room = std::min<int>(s.total, static_cast<int>(s.source.size())) - k;
        const int put = std::min(n, room);
        std::copy(bars.begin(), bars.begin() + put, s.source.begin() + k);
        // A short correction must not pull the end back: with loadEnd 4323 and a match at 4320, 2
        // bars leave it at 4323, while 6 bars move it to 4325.
        s.loadEnd = static_cast<short>(std::max(k + put - 1, static_cast<int>(s.loadEnd)));
    }
    s.validFirst = s.loadFirst;
    // The valid range is half-open, unlike the loaded one, hence the added 1. Both must be set
    // before regroup is called.
    s.validEnd = static_cast<short>(s.loadEnd + 1);
    if (s.regroup) s.regroup();
    return true;
}

// The caller's update flag and bars are written only for an accepted answer. A maxRecords of 0 or
// less sets no limit.
OneMinuteAnswer TakeOneMinuteAnswer(const char* body, size_t length, bool shortPrices, LONG stockId,
                                    int maxRecords, int& loading, uint32_t& oldest, bool& update,
                                    std::vector<CHisDay>& bars) {
    intraday::OneMinuteReplyHead head;
    std::vector<CHisDay> read;
    if (!intraday::ReadOneMinuteReply(body, length, shortPrices, head, read)) return OneMinuteAnswer::Dropped;
    if (head.stockId != stockId) return OneMinuteAnswer::Dropped;
    // Cleared before the length and date checks, so an older page that is then refused still ends
    // the loading state.
    if (!head.update && loading) loading = 0;
    if (maxRecords > 0 && static_cast<int>(read.size()) > maxRecords) return OneMinuteAnswer::TooLong;
    const auto time = static_cast<uint32_t>(head.date);
    // Updates always pass; an older page passes only as the first one or when strictly older than
    // what is held, so a repeated page is dropped.
    if (!(head.update || oldest == 0 || time < oldest)) return OneMinuteAnswer::Dropped;
    if (!head.update) oldest = time;
    update = head.update != 0;
    bars = std::move(read);
    return OneMinuteAnswer::Accepted;
}

// False means an unreadable frame or another contract, and leaves the outputs and the work buffer
// untouched. True does not yet mean there are bars to place: page.ready stays unset while a past
// day is being gathered.
bool TakeGjsSeriesAnswer(const char* frame, size_t length, bool oneMinute, LONG stockId, LONG today,
                         float& preClose, uint32_t& oldest, GjsMinuteWork& work, GjsSeriesPage& page) {
    GjsSeriesHead head;
    std::vector<GjsSeriesRecord> records;
    if (!ReadGjsSeries(frame, length, head, records)) return false;
    if (head.stockId != stockId) return false;
    // Refreshed before the bars are built, since SeriesBars falls back on it; without a stock
    // entry the caller's value is used.
    if (const CStock* stock = g_MyGetStock(stockId)) preClose = stock->GetValue(0);

    std::vector<CHisDay> bars = SeriesBars(head, records, oneMinute, preClose);
    if (!bars.empty()) {
        // The cast back to unsigned matters: a yymmddhhmm key from year 22 on exceeds a 32-bit
        // LONG and would compare as negative.
        const auto first = static_cast<uint32_t>(bars.front().m_lDate);
        if (!head.update && (oldest == 0 || first < oldest)) oldest = first;
    }
    page = GjsSeriesPage{};
    page.windowTotal = oneMinute ? k1MinWindow : k5MinWindow;
    page.newest = oneMinute ? k1MinNewest : k5MinNewest;
    if (oneMinute && head.time != today) {
        // A past day: its pages (each older than the one before) are gathered until the fourth.
        // Pages of another day or another contract start the gathering again.
        if (head.time != work.day || stockId != work.stock) {
            work = GjsMinuteWork{};
            work.day = head.time;
            work.stock = stockId;
        }
        // Each page is older than the one before, so inserting at the front keeps the gathered
        // bars ascending.
        work.bars.insert(work.bars.begin(), bars.begin(), bars.end());
        if (++work.pages < kWorkPages) return true;
        if (work.bars.size() > kWorkLimit) {
            const size_t keep = head.kind == 7 ? kWorkKeep7 : kWorkKeep;
            // The oldest bars go from the front: of 1500 gathered bars of kind 7, 241 are erased
            // and 1259 stay.
            work.bars.erase(work.bars.begin(), work.bars.end() - static_cast<std::ptrdiff_t>(keep));
        }
        page.bars = std::move(work.bars);
        work = GjsMinuteWork{};
        page.ready = true;
        return true;
    }
    page.update = head.update != 0;
    page.bars = std::move(bars);
    page.ready = true;
    return true;
}

}  // namespace periodchart
