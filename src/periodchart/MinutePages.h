#pragma once
// What both K-line controllers do alike with minute bars: place a page of them in the window of
// the source series, take the quote server's one-minute answer (2115) for the shown stock, and
// turn a precious-metals series answer (3809 one minute, 38013 five minutes) into a page (night
// hours dropped, empty records repaired, a past day's pages gathered). Each controller passes
// its own fields and limits; what it does around a page (its view anchor, regrouping, redraw)
// stays its own.

#include "src/stockdb/StockRecords.h"

#include "platform/core/WinDef.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <tuple>
#include <vector>

namespace periodchart {

// The fields of a controller's source series a minute page moves, and what the controller does
// after one. While minute bars are shown the loaded end is the index of the newest bar held
// (inclusive).
struct MinuteSeries {
    short& total;
    short& loadFirst;
    short& loadEnd;
    short& validFirst;
    short& validEnd;
    std::vector<CHisDay>& source;
    std::function<void()> allocate;  // room for the total (the controller's AllocMem)
    std::function<void()> regroup;   // after a placed page: groups, draw window, drawn bars
    std::function<void()> redraw;    // after a page without bars
};

// Runs change, which empties a controller's load window (the bars the server holds, those
// wanted, asked for and arrived), and puts the window back: the same source bars regrouped in
// another period keep their place in what the server holds.
template <class Controller, class Change>
void KeepingLoadWindow(Controller& c, Change change) {
    const auto window =
        std::make_tuple(c.m_nTotal, c.m_nWant, c.m_nLoadFirst, c.m_nLoadEnd, c.m_nValidFirst, c.m_nValidEnd);
    change();
    std::tie(c.m_nTotal, c.m_nWant, c.m_nLoadFirst, c.m_nLoadEnd, c.m_nValidFirst, c.m_nValidEnd) = window;
}

// Places a page of minute bars (oldest first); false when it fits nowhere in what is held
// (nothing changed). The first page opens a window of windowTotal bars with its newest bar at
// index `newest` (an oversized page keeps its newest bars); an older page goes before the first
// held bar, keeping the newest of it that fit; an update appends when it starts after the
// newest held bar and there is room, else overwrites from the held bar of its first minute.
// A placed page makes the loaded bars the valid range. A page without bars marks the series
// loaded back to its start unless it was an update.
bool PlaceMinutePage(MinuteSeries& s, bool update, const std::vector<CHisDay>& bars, int windowTotal,
                     int newest);

// The same for a K-line controller, whose series members carry these names; `count` is its
// number of drawn bars. A placed page is regrouped and rebuilt, an empty one redrawn.
template <class Chart>
bool PlaceChartMinutePage(Chart& c, const short& count, bool update, const std::vector<CHisDay>& bars,
                          int windowTotal, int newest) {
    MinuteSeries s{.total = c.m_nTotal,
                   .loadFirst = c.m_nLoadFirst,
                   .loadEnd = c.m_nLoadEnd,
                   .validFirst = c.m_nValidFirst,
                   .validEnd = c.m_nValidEnd,
                   .source = c.m_Source,
                   .allocate = [&c] { c.AllocMem(); },
                   .regroup =
                       [&c, &count] {
                           c.CalcDrawDays();
                           c.CalcDraw();
                           c.Fresh(0, count, 1, 1);
                       },
                   .redraw = [&c] { c.Redraw(); }};
    return PlaceMinutePage(s, update, bars, windowTotal, newest);
}

// The one-minute answer's outcome for a controller.
enum class OneMinuteAnswer {
    Dropped,   // malformed, another stock's, or an older page not older than the oldest held
    TooLong,   // more records than the controller takes (loading flag already cleared)
    Accepted,  // bars and update flag filled in
};
// Reads the quote server's one-minute answer (2115) for stockId. The first answer to a request
// clears the loading flag; an answer of more than maxRecords records (0: no limit) goes no
// further; an older page must be older than `oldest`, which then follows it.
OneMinuteAnswer TakeOneMinuteAnswer(const char* body, size_t length, bool shortPrices, LONG stockId,
                                    int maxRecords, int& loading, uint32_t& oldest, bool& update,
                                    std::vector<CHisDay>& bars);

// A past day's 1-minute pages of one contract, gathered until the fourth has arrived.
struct GjsMinuteWork {
    std::vector<CHisDay> bars;
    int pages = 0;
    LONG day = 0;
    LONG stock = 0;
};

// A precious-metals series answer made ready to place.
struct GjsSeriesPage {
    bool ready = false;  // false while a past day's pages are still being gathered
    bool update = false;
    std::vector<CHisDay> bars;
    int windowTotal = 0;
    int newest = 0;
};

// Reads a 3809 (oneMinute) or 38013 answer frame for stockId; false when it is dropped. The
// previous close used for repairs is refreshed from the stock table; `oldest` follows the
// older pages; a 1-minute answer of a day other than `today` is gathered in `work`.
bool TakeGjsSeriesAnswer(const char* frame, size_t length, bool oneMinute, LONG stockId, LONG today,
                         float& preClose, uint32_t& oldest, GjsMinuteWork& work, GjsSeriesPage& page);

}  // namespace periodchart
