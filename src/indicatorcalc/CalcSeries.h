#pragma once
// Helpers shared by the indicator calculators: ownership of their per-bar series (allocated,
// zeroed, copied and freed as a group) and the exponential smoothing several of them apply.

#include <algorithm>
#include <cstring>

class CIndex;

namespace quoteviews {

// A fresh series of n zeroed entries, or null for n <= 0.
template <class T>
void NewSeries(T*& series, int n) {
    series = n > 0 ? new T[n]() : nullptr;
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

// Entries every series can be indexed with: the smaller of the bar capacity the owner set and
// the entries the series were allocated with, so a changed m_nSize without AllocMem stays safe.
inline int SeriesCapacity(int size, int allocSize) {
    return std::max(0, std::min(size, allocSize));
}

// The series members of one calculator class, each named once as a pointer to member, e.g.
//     using Series = SeriesList<&CCalcME::m_pME, &CCalcME::m_pME1, &CCalcME::m_pME2>;
// so that allocating, zeroing, copying and freeing always cover every series of the class.
// allocSize is the owner's record of the entries its series were allocated with.
template <auto... Members>
struct SeriesList {
    // Frees every series of owner.
    template <class Owner>
    static void Release(Owner& owner, short& allocSize) {
        (FreeSeries(owner.*Members), ...);
        allocSize = 0;
    }

    // Frees every series of owner and allocates each afresh with n zeroed entries.
    template <class Owner>
    static void Allocate(Owner& owner, short& allocSize, int n) {
        Release(owner, allocSize);
        (NewSeries(owner.*Members, n), ...);
        allocSize = static_cast<short>(std::max(0, n));
    }

    // Gives owner, whose series are free, private copies of the series of other, which were
    // allocated with otherAllocSize entries.
    template <class Owner>
    static void Copy(Owner& owner, short& allocSize, const Owner& other, short otherAllocSize) {
        ((owner.*Members = CloneSeries(other.*Members, otherAllocSize)), ...);
        allocSize = otherAllocSize;
    }

    // Zeroes the first n entries of every series owner has.
    template <class Owner>
    static void Zero(Owner& owner, int n) {
        (ZeroSeries(owner.*Members, n), ...);
    }
};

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
