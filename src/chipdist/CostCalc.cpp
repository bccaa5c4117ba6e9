#include "src/chipdist/CostCalc.h"

#include <algorithm>
#include <cmath>

#include "src/stockdb/StockRecords.h"

namespace {

constexpr int kDistCount = 5;            // all, three recent windows, earlier
constexpr double kMinWeight = 0.1;       // lighter units neither widen the range nor get spread
constexpr float kMinStep = 0.01f;        // narrowest bin, so a flat window still has one bin
constexpr float kIndexFloatFactor = 15;  // float shares assumed for a stock without a figure
constexpr int kRefDistance = 101;        // refPrice: the close 100 bars before the cursor bar

// "Below the threshold", with a NaN weight counting as below so it is never spread.
bool Below(float weight, double threshold) {
    return !(weight >= threshold);
}

}  // namespace

CCostCalc::CCostCalc()
    : nDay1(100),
      nDay2(50),
      nDay3(20),
      nDay4(100),
      binCount(kBinCapacity),
      m_block(new float[static_cast<size_t>(kDistCount) * kBinCapacity]) {
    distAll = m_block.get();
    distRecent1 = distAll + kBinCapacity;
    distRecent2 = distRecent1 + kBinCapacity;
    distRecent3 = distRecent2 + kBinCapacity;
    distEarlier = distRecent3 + kBinCapacity;
    Reset();
}

CCostCalc::~CCostCalc() = default;

void CCostCalc::Reset() {
    units.clear();  // keeps its storage: the unit array only grows
    if (m_block) std::fill(m_block.get(), m_block.get() + kDistCount * kBinCapacity, 0.0f);
    date = 0;
    curPrice = refPrice = 0;
    price20 = price50 = price80 = 0;
    shareRecent3 = profitRecent3 = 0;
    shareRecent2 = profitRecent2 = 0;
    shareRecent1 = profitRecent1 = 0;
    shareAll = profitAll = 0;
    band5 = band5Below = 0;
    band10 = band10Below = 0;
    band15 = band15Below = 0;
    minPrice = maxPrice = step = 0;
    total = 0;
    lowestLow = highestHigh = 0;
    firstBin = lastBin = -1;
    maxBin = 0;
}

bool CCostCalc::BinsUsable() const {
    // binCount is a public field; a value beyond the block would spill one distribution into
    // the next (or past the block), so it is refused rather than trusted.
    return m_block != nullptr && binCount > 0 && binCount <= kBinCapacity;
}

bool CCostCalc::UsedBinsValid() const {
    return BinsUsable() && firstBin >= 0 && firstBin <= lastBin && lastBin < binCount;
}

float CCostCalc::SumBins(const float* dist, int from, int to) const {
    double sum = 0;
    for (int b = from; b < to; ++b) sum += dist[b];
    return static_cast<float>(sum);
}

int CCostCalc::Calc(const CHisDay* bars, int first, int end, float floatShares, int barCount) {
    Reset();
    const int count = end - first;
    if (!BinsUsable() || count <= 0) return 0;
    // The window must lie inside the caller's array: a stale cursor or window is refused.
    if (bars == nullptr || first < 0 || end > barCount) return 0;

    const CHisDay& cursorBar = bars[end - 1];
    curPrice = cursorBar.m_fClose;
    date = static_cast<unsigned>(cursorBar.m_lDate);
    refPrice = end - kRefDistance >= 0 ? bars[end - kRefDistance].m_fClose : bars[first].m_fOpen;

    // Without a float-share figure (indexes) or with one smaller than a single bar's volume,
    // the decay uses 15 times the window's largest volume.
    float largestVolume = 0;
    for (int i = first; i < end; ++i) largestVolume = std::max(largestVolume, bars[i].m_fVolume);
    float shares = floatShares;
    if (shares < largestVolume) shares = kIndexFloatFactor * largestVolume;
    if (!(shares > 0)) return 0;

    // Newest bar first: each bar keeps what the turnover of all later bars left of it.
    units.resize(static_cast<size_t>(count));
    float decay = 1;         // K1
    float decayEarlier = 1;  // K2: starts decaying nDay4 bars before the cursor bar
    int age = 0;             // j: bars newer than this one
    for (int i = end - 1; i >= first; --i, ++age) {
        const CHisDay& bar = bars[i];
        const double volume = bar.m_fVolume;
        const double turnover = volume / shares;
        tagCOSTEXTUNIT& unit = units[static_cast<size_t>(i - first)];
        unit.fOpen = bar.m_fOpen;
        unit.fHigh = bar.m_fHigh;
        unit.fLow = bar.m_fLow;
        unit.fClose = bar.m_fClose;
        unit.fWeight = static_cast<float>(volume * decay);
        unit.fWeightEarlier = age < nDay4 ? 0.0f : static_cast<float>(volume * decayEarlier);
        decay = static_cast<float>(decay * (1.0 - turnover));
        if (age >= nDay4) decayEarlier = static_cast<float>(decayEarlier * (1.0 - turnover));
    }

    // Price range: the newest bar, widened by every older bar that still carries weight.
    const tagCOSTEXTUNIT& newest = units[static_cast<size_t>(count - 1)];
    float low = newest.fLow;
    float high = newest.fHigh;
    for (int k = 0; k < count - 1; ++k) {
        const tagCOSTEXTUNIT& unit = units[static_cast<size_t>(k)];
        if (Below(unit.fWeight, kMinWeight)) continue;
        low = std::min(low, unit.fLow);
        high = std::max(high, unit.fHigh);
    }
    minPrice = low;
    maxPrice = high;
    // A flat window (all bars at one price) has no width: the narrowest step puts every chip
    // into bin 0, a single-bin distribution, and nothing divides by the zero range.
    step = static_cast<float>((static_cast<double>(maxPrice) - minPrice) / binCount);
    if (!(step >= kMinStep)) step = kMinStep;

    lowestLow = bars[first].m_fLow;
    highestHigh = bars[first].m_fHigh;
    for (int k = 0; k < count; ++k) SpreadUnit(units[static_cast<size_t>(k)], k, count);

    maxBin = MaxBinValue();
    price20 = PriceAtPercent(20);
    price50 = PriceAtPercent(50);
    price80 = PriceAtPercent(80);

    if (total > 0) {
        const double whole = total;
        auto percent = [whole](float value) {
            return static_cast<float>(std::min(100.0, value / whole * 100.0));
        };
        shareRecent3 = percent(GetShare(3));
        profitRecent3 = percent(GetShareBelow(3, curPrice));
        shareRecent2 = percent(GetShare(2));
        profitRecent2 = percent(GetShareBelow(2, curPrice));
        shareRecent1 = percent(GetShare(1));
        profitRecent1 = percent(GetShareBelow(1, curPrice));
        shareAll = percent(GetShare(0));
        profitAll = percent(GetShareBelow(0, curPrice));
        const double price = curPrice;
        auto at = [price](float factor) { return static_cast<float>(price * factor); };
        band5 = percent(GetBandSum(at(0.95f), at(1.05f)));
        band5Below = percent(GetBandSum(at(0.95f), curPrice));
        band10 = percent(GetBandSum(at(0.9f), at(1.1f)));
        band10Below = percent(GetBandSum(at(0.9f), curPrice));
        band15 = percent(GetBandSum(at(0.85f), at(1.15f)));
        band15Below = percent(GetBandSum(at(0.85f), curPrice));
    }
    return 1;
}

void CCostCalc::SpreadUnit(const tagCOSTEXTUNIT& unit, int k, int count) {
    if (!BinsUsable()) return;
    if (Below(unit.fWeight, kMinWeight) && Below(unit.fWeightEarlier, kMinWeight)) return;
    int lo = PriceToBin(unit.fLow);
    int hi = PriceToBin(unit.fHigh);
    // A bar whose high lies below its low still spreads over the bins between the two.
    if (hi < lo) std::swap(lo, hi);
    const int n = hi - lo + 1;
    const float share = static_cast<float>(static_cast<double>(unit.fWeight) / n);
    const float shareEarlier = static_cast<float>(static_cast<double>(unit.fWeightEarlier) / n);
    // count - k is 1 for the newest bar, so the last N bars include the cursor bar.
    const int age = count - k;
    auto add = [lo, hi](float* dist, float value) {
        for (int b = lo; b <= hi; ++b) dist[b] += value;
    };
    add(distAll, share);
    if (age <= nDay1) add(distRecent1, share);
    if (age <= nDay2) add(distRecent2, share);
    if (age <= nDay3) add(distRecent3, share);
    if (shareEarlier != 0) add(distEarlier, shareEarlier);

    if (firstBin < 0 || lo < firstBin) firstBin = lo;
    if (lastBin < 0 || hi > lastBin) lastBin = hi;
    total = static_cast<float>(static_cast<double>(total) + unit.fWeight);
    lowestLow = std::min(lowestLow, unit.fLow);
    highestHigh = std::max(highestHigh, unit.fHigh);
}

float* CCostCalc::GetDist(int kind) const {
    switch (kind) {
        case 0:
            return distAll;
        case 1:
            return distRecent1;
        case 2:
            return distRecent2;
        case 3:
            return distRecent3;
        default:
            return nullptr;
    }
}

float CCostCalc::GetShare(int kind) const {
    const float* dist = GetDist(kind);
    if (dist == nullptr || !UsedBinsValid()) return 0;
    return SumBins(dist, firstBin, lastBin + 1);
}

float CCostCalc::GetShareBelow(int kind, float price) const {
    const float* dist = GetDist(kind);
    if (dist == nullptr || !UsedBinsValid()) return 0;
    return SumBins(dist, firstBin, PriceToBin(price));
}

float CCostCalc::GetBandSum(float low, float high) const {
    if (!BinsUsable()) return 0;
    return SumBins(distAll, PriceToBin(low) + 1, PriceToBin(high));
}

int CCostCalc::PriceToBin(float price) const {
    if (!(step > 0) || binCount <= 0) return 0;
    const double bin = (static_cast<double>(price) - minPrice) / step;
    // Truncation toward zero, then clamping; a NaN price lands in bin 0.
    if (!(bin >= 1)) return 0;
    if (bin >= binCount) return binCount - 1;
    return static_cast<int>(bin);
}

float CCostCalc::BinToPrice(int bin) const {
    if (bin < firstBin) return lowestLow;
    if (bin >= lastBin) return highestHigh;
    return static_cast<float>(minPrice + (bin + 1) * static_cast<double>(step));
}

float CCostCalc::PriceAtPercent(float x) const {
    if (!UsedBinsValid() || !(total > 0)) return lowestLow;
    if (x <= 0) return BinToPrice(-1);
    if (x >= 100) return BinToPrice(lastBin);
    const float wanted = x / 100;
    const double whole = total;
    double sum = 0;
    if (x <= 50) {
        // Up from the lowest bin to the first bin where the share below reaches x.
        for (int b = firstBin; b <= lastBin; ++b) {
            sum += distAll[b];
            if (wanted <= sum / whole) return BinToPrice(b);
        }
    } else {
        // Down from the bin under the highest one to the first bin where the share above
        // passes 100 - x; the highest bin itself is not added.
        for (int b = lastBin - 1; b >= firstBin; --b) {
            sum += distAll[b];
            if (wanted > 1 - sum / whole) return BinToPrice(b + 1);
        }
    }
    return BinToPrice(lastBin);
}

float CCostCalc::MaxBinValue() const {
    if (!UsedBinsValid()) return 0;
    float largest = distAll[0];
    for (int b = firstBin; b <= lastBin; ++b) largest = std::max({largest, distAll[b], distEarlier[b]});
    return largest;
}
