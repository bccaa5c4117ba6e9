/*
 * Holds the arithmetic the trade lists share for placing a page, widening a request and sizing the
 * tick array.
 */
#include "src/quotepanels/TickPage.h"

#include <algorithm>

namespace quotepanels {

// Setting first to total asks for the newest page: 1000 trades and 30 rows give 970 .. 1000.
void ClampTickPage(int& first, int& end, int rows, int total) {
    first = std::clamp(first, 0, std::max(total - rows, 0));
    end = std::min(first + rows, total);
}

bool GrowWanted(int& wanted, int total, int first) {
    if (total - first <= wanted) return false;
    wanted = total - first;
    return true;
}

void ReserveTicks(std::vector<tagBargainTick>& ticks, int total) {
    if (static_cast<int>(ticks.size()) < total)
        ticks.resize(static_cast<size_t>(std::min(total + 50, kMaxTicks)));
}

}  // namespace quotepanels
