#pragma once
// The chip (cost) distribution of a stock at the period chart's cursor.
//
// Calc walks the day bars of a window backwards from the cursor bar. Each bar's weight is its
// volume times what is left of it after the turnover of all later bars (turnover = volume /
// float shares); the weight is spread evenly over the bar's price range in 1000 price bins.
// From the bins come the prices below which 20 %, 50 % and 80 % of the chips lie, the share of
// chips in profit at the cursor bar's close, the shares within +-5 %, 10 % and 15 % of that
// close, and the shares bought within the last nDay1, nDay2 and nDay3 bars. A second, delayed
// distribution (distEarlier) shows the chips as they stood nDay4 bars before the cursor bar.
//
// The five 1000-bin distributions live in one block of 5000 floats allocated once, so a
// calculation allocates nothing but the unit array, which only grows. Results stay valid until
// the next Reset or Calc; date != 0 tells the drawing that a result exists. Percentages are in
// percent (0 to 100), prices in the bars' price unit. Not copyable: the owner embeds one.

#include <memory>
#include <vector>

struct CHisDay;

// One bar of the window as the calculator spreads it.
struct tagCOSTEXTUNIT {
    float fOpen;
    float fHigh;
    float fLow;
    float fClose;
    float fWeight;         // volume times the decay factor at this bar
    float fWeightEarlier;  // the same for the delayed distribution; 0 for the nDay4 newest bars
};

class CCostCalc {
public:
    static constexpr int kBinCapacity = 1000;  // bins per distribution in the block

    CCostCalc();
    ~CCostCalc();
    CCostCalc(const CCostCalc&) = delete;
    CCostCalc& operator=(const CCostCalc&) = delete;

    // Empties the units, zeroes every bin and every result; firstBin = lastBin = -1.
    void Reset();
    // Distribution of the window bars[first .. end-1] of an array of barCount day records, with
    // floatShares the tradable shares (0 for indexes: 15 times the window's largest volume is
    // used then). Returns 1 when results were computed, 0 for an empty window, a window outside
    // the array, or no usable float-share figure.
    int Calc(const CHisDay* bars, int first, int end, float floatShares, int barCount);

    // 0 distAll, 1..3 distRecent1..3, anything else null.
    float* GetDist(int kind) const;
    // Sum of a distribution over firstBin..lastBin; 0 when kind names none.
    float GetShare(int kind) const;
    // Sum of a distribution over the bins from firstBin below the bin of price.
    float GetShareBelow(int kind, float price) const;
    // Sum of distAll over the bins strictly between the bins of low and high.
    float GetBandSum(float low, float high) const;
    // Price below which x percent of all chips lie.
    float PriceAtPercent(float x) const;
    // Largest bin of distAll and distEarlier over the used bins (and distAll[0]).
    float MaxBinValue() const;
    // Bin of a price, clamped to 0 .. binCount-1; 0 without a step.
    int PriceToBin(float price) const;
    // Upper edge of a bin; lowestLow below firstBin, highestHigh from lastBin on.
    float BinToPrice(int bin) const;
    // Adds one unit (index k of count) to the bins.
    void SpreadUnit(const tagCOSTEXTUNIT& unit, int k, int count);

    int nDay1;  // chips bought within the last nDay1 bars (distRecent1)
    int nDay2;
    int nDay3;
    int nDay4;                          // delay of distEarlier
    std::vector<tagCOSTEXTUNIT> units;  // one per window bar, index 0 = oldest
    unsigned date;                      // date of the cursor bar yyyymmdd; 0 = no result
    float curPrice;                     // close of the cursor bar
    float refPrice;  // close 100 bars before the cursor bar, else the open of the window's first bar
    float price20;
    float price50;
    float price80;
    float shareRecent3;
    float profitRecent3;
    float shareRecent2;
    float profitRecent2;
    float shareRecent1;
    float profitRecent1;
    float shareAll;
    float profitAll;  // the profit ratio: chips below curPrice
    float band5;
    float band5Below;
    float band10;
    float band10Below;
    float band15;
    float band15Below;
    float* distAll;
    float* distRecent1;
    float* distRecent2;
    float* distRecent3;
    float* distEarlier;
    int binCount;  // bins in use, at most kBinCapacity
    float minPrice;
    float maxPrice;
    float step;   // price width of one bin, at least 0.01
    float total;  // sum of the weights of all spread units
    float lowestLow;
    float highestHigh;
    int firstBin;  // lowest bin that received weight; -1 none
    int lastBin;   // highest bin that received weight; -1 none
    float maxBin;  // largest bin value, for scaling the drawing

private:
    // True when the bins exist and binCount fits the block.
    bool BinsUsable() const;
    // True when firstBin..lastBin is a range of bins in use.
    bool UsedBinsValid() const;
    float SumBins(const float* dist, int from, int to) const;

    std::unique_ptr<float[]> m_block;
};
