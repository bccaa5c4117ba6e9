#pragma once
// Helpers shared by the indicator calculators: ownership of their per-bar series (allocated,
// zeroed, copied and freed as a group) and the exponential smoothing several of them apply.

#include <algorithm>
#include <cstring>

class CIndex;

namespace quoteviews {

// A fresh series of n zeroed entries, or null for n <= 0.
template <class T>
T* NewSeries(int n) {
    return n > 0 ? new T[n]() : nullptr;
}

template <class T>
void FreeSeries(T*& series) {
    delete[] series;
    series = nullptr;
}

// A private copy of the first n entries of src (null when src is null), so that a copied
// calculator never frees or writes the series of the one it was copied from.
template <class T>
T* CloneSeries(const T* src, int n) {
    if (src == nullptr || n <= 0) return nullptr;
    T* copy = new T[n];
    std::memcpy(copy, src, sizeof(T) * static_cast<size_t>(n));
    return copy;
}

template <class T>
void ZeroSeries(T* series, int n) {
    if (series != nullptr && n > 0) std::fill(series, series + n, T{});
}

// A half-open run of bar indexes, already clipped to what the arrays hold.
struct BarRange {
    int begin = 0;
    int end = 0;
    bool Empty() const { return end <= begin; }
};

// Clips [start, end) to [lo, hi).
inline BarRange ClipRange(int start, int end, int lo, int hi) {
    BarRange r;
    r.begin = std::max(start, lo);
    r.end = std::min(end, hi);
    return r;
}

// Exponential smoothing over the bars start..end-1 with the recurrence
//     out = ((n - 1) * previous + 2 * input) / (n + 1),
// computed in double and stored as float. A run of two bars or more restarts from its first
// input (the output of bar start equals its input); a run of one bar continues from the output
// already stored for the bar before it, which is how the chart updates its newest bar alone. A
// single bar 0 has no bar before it and starts from its input. The caller has clipped the run
// to the arrays.
void CalcEMA(float* out, const float* in, int start, int end, int n);

// The market index a stock is compared with: the Shenzhen component index for stock ids above
// 1000000, else the Shanghai composite.
CIndex& MarketIndexFor(int stockId);

// Close of the index's bar of that date, 0 when the index has no such bar.
double IndexCloseOn(CIndex& index, int date);

}  // namespace quoteviews
