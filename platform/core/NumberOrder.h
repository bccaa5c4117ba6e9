#pragma once
// Orders for sorting numbers that come from outside (server replies, files). A comparison with
// NaN is false both ways, which gives no strict weak order: a sort handed such a comparison may
// put the rows anywhere (or read past its range). These put NaN after every number, and NaNs
// count as equal among themselves, so a stable sort keeps their order.

#include <cmath>

namespace platform {

// Whether a goes before b when the largest come first.
template <class T>
bool DescendingNanLast(T a, T b) {
    const bool aNumber = !std::isnan(a), bNumber = !std::isnan(b);
    if (aNumber != bNumber) return aNumber;
    return aNumber && a > b;
}

}  // namespace platform
