#pragma once
// The page of a trade list that loads from its newest end: the compact trade list, the tick list
// and the level-2 trade grid all show rows [first, end) of the day's `total` trades and hold the
// trades from `loadedFrom` on. Each reply's total moves the page the same way for all of them:
// the first total puts the page at the newest end with nothing held yet; a larger one carries a
// page that showed the newest trades along: a full page jumps to the newest end, a page that is
// not full yet grows to the new end. A page that looked at older trades stays where it is.

#include "src/quotepanels/TickBuilder.h"

#include <vector>

namespace quotepanels {

// The owner's page members the moves change, and its page length in rows.
struct TickPage {
    int& total;
    int& first;
    int& end;
    int& loadedFrom;
    int rows;
};

// Clamps first to 0 .. total - rows (0 when the list is shorter than a page) and sets end to
// the page's end.
void ClampTickPage(int& first, int& end, int rows, int total);

// Takes a reply's total. `fresh` says the list has no total of its own yet; `place` puts the page
// inside the list after first was set to the newest end. Returns true when the page jumped to
// the newest end because the list grew (a fresh start returns false).
template <class Place>
bool TakeTickTotal(TickPage page, int total, bool fresh, Place place) {
    if (fresh) {
        page.total = total;
        page.first = total;
        place();
        page.loadedFrom = total;
        return false;
    }
    if (total <= page.total) return false;
    const int old = page.total;
    page.total = total;
    if (page.end != old) return false;
    if (page.first + page.rows < total) {
        page.first = total;
        place();
        return true;
    }
    page.end = total;
    return false;
}

// Paging back needs the newest total - first rows (in the trade lists and the daily-bar list):
// wanted (what was asked for) grows to that and never shrinks. True when it grew, that is when
// the list must ask again.
bool GrowWanted(int& wanted, int total, int first);

// Makes room for `total` trades and 50 more, never past kMaxTicks; the array never shrinks.
void ReserveTicks(std::vector<tagBargainTick>& ticks, int total);

}  // namespace quotepanels
