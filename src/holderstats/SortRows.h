#pragma once
// The holder grids' sort: a stable sort by a column's order, ascending or (asc 0) descending.

#include <algorithm>
#include <vector>

namespace holderstats {

template <class Row, class Less>
void SortRowsBy(std::vector<Row>& rows, Less less, int asc) {
    if (asc)
        std::stable_sort(rows.begin(), rows.end(), less);
    else
        std::stable_sort(rows.begin(), rows.end(),
                         [&less](const Row& a, const Row& b) { return less(b, a); });
}

}  // namespace holderstats
