#pragma once
// The binary search behind the library's ordered inserts (a group's stocks, the search bar's
// lines): compare with the first, then with the last, then halve. compare(i) tells where the
// new entry goes against entry i: > 0 after it, < 0 before it, 0 equal (refused).

#include <cstddef>
#include <optional>

namespace blocksets {

// The place to insert at, or nothing when an equal entry was met.
template <class Compare>
std::optional<ptrdiff_t> SortedInsertPlace(ptrdiff_t count, Compare compare) {
    if (count <= 0) return 0;
    ptrdiff_t lo = 0;
    ptrdiff_t hi = count - 1;
    for (;;) {
        if (lo > hi) return lo;  // only reachable when the comparison contradicts itself
        const int first = compare(lo);
        if (first == 0) return std::nullopt;
        if (first < 0) return lo;
        const int last = compare(hi);
        if (last == 0) return std::nullopt;
        if (last > 0) return hi + 1;
        // Here compare(lo) > 0 > compare(hi): the place lies strictly inside, and the range
        // shrinks.
        const ptrdiff_t mid = (lo + hi) / 2;
        const int middle = compare(mid);
        if (middle == 0) return std::nullopt;
        if (middle > 0)
            lo = mid + 1;
        else
            hi = mid - 1;
    }
}

}  // namespace blocksets
