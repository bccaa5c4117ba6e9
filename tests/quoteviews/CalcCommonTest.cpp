// What the five calculators share: allocation, zeroing, deep copies, and ranges clipped to the
// arrays they own.

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "src/indicatorcalc/CalcIndicators.h"
#include "src/stockdb/Index.h"
#include "tests/quoteviews/Bars.h"

namespace {

using quoteviews_test::BarsFromCloses;

// Every series of a calculator with its entry size.
struct Series {
    void* data;
    size_t entrySize;
};
std::vector<Series> SeriesOf(CCalcHRK& c) {
    return {{c.m_pSignal, 2}, {c.m_pSar, 4},  {c.m_pSarState, 1}, {c.m_pMA5, 4},  {c.m_pMA10, 4},
            {c.m_pMA20, 4},   {c.m_pMA30, 4}, {c.m_pMA60, 4},     {c.m_pScore, 2}};
}
std::vector<Series> SeriesOf(CCalcTWR& c) {
    return {{c.m_pDirection, 1}, {c.m_pUpper, 4}, {c.m_pLower, 4}, {c.m_pReversal, 4}};
}
std::vector<Series> SeriesOf(CCalcME& c) {
    return {{c.m_pME, 4}, {c.m_pME1, 4}, {c.m_pME2, 4}};
}
std::vector<Series> SeriesOf(CCalcDPLX& c) {
    return {{c.m_pDPLX, 4}, {c.m_pDPLX5, 4}, {c.m_pDPLX10, 4}};
}
std::vector<Series> SeriesOf(CCalcGZZB& c) {
    return {{c.m_pBeat, 4}, {c.m_pBeatCount, 4}};
}

// Runs each calculation over the whole valid range (and, with wild arguments, far beyond it).
void Calculate(CCalcHRK& c, short start, short end) {
    c.CalcHRK(start, end);
}
void Calculate(CCalcTWR& c, short start, short end) {
    c.CalcTWR(start, end);
}
void Calculate(CCalcME& c, short start, short end) {
    c.CalcME(start, end);
}
void Calculate(CCalcDPLX& c, short start, short end) {
    c.CalcDPLX(start, end, start, end);
}
void Calculate(CCalcGZZB& c, short start, short end) {
    c.CalcGZZB(start, end, start, end);
}

template <class T>
class CalcCommon : public ::testing::Test {};
using Calculators = ::testing::Types<CCalcHRK, CCalcTWR, CCalcME, CCalcDPLX, CCalcGZZB>;
TYPED_TEST_SUITE(CalcCommon, Calculators);

TYPED_TEST(CalcCommon, InitialValues) {
    TypeParam calc;
    EXPECT_EQ(calc.m_nPeriod, 1);
    EXPECT_EQ(calc.m_pBars, nullptr);
    EXPECT_EQ(calc.m_nSize, 0);
    EXPECT_EQ(calc.m_nFirst, 0);
    EXPECT_EQ(calc.m_nCount, 0);
    for (const Series& s : SeriesOf(calc)) EXPECT_EQ(s.data, nullptr);
}

TYPED_TEST(CalcCommon, AllocChangeAndEmptySize) {
    TypeParam calc;
    calc.m_nSize = 16;
    calc.AllocMem();
    for (const Series& s : SeriesOf(calc)) {
        ASSERT_NE(s.data, nullptr);
        std::memset(s.data, 0x5A, 16 * s.entrySize);
    }
    calc.Change();
    for (const Series& s : SeriesOf(calc)) {
        const std::vector<char> zeros(16 * s.entrySize, 0);
        EXPECT_EQ(std::memcmp(s.data, zeros.data(), zeros.size()), 0);
    }
    // No entries: no series, and calculations do nothing.
    calc.m_nSize = 0;
    calc.AllocMem();
    for (const Series& s : SeriesOf(calc)) EXPECT_EQ(s.data, nullptr);
    const std::vector<CHisDay> bars = BarsFromCloses({1, 2, 3, 4, 5, 6});
    calc.m_pBars = bars.data();
    calc.m_nCount = 6;
    Calculate(calc, 0, 6);
}

TYPED_TEST(CalcCommon, CopiesOwnTheirSeries) {
    TypeParam source;
    source.m_nSize = 8;
    source.m_nCount = 5;
    source.AllocMem();
    int pattern = 1;
    for (const Series& s : SeriesOf(source)) std::memset(s.data, pattern++, 8 * s.entrySize);

    auto expectSameContentsNotStorage = [](TypeParam& a, TypeParam& b) {
        const std::vector<Series> sa = SeriesOf(a);
        const std::vector<Series> sb = SeriesOf(b);
        for (size_t i = 0; i < sa.size(); ++i) {
            ASSERT_NE(sb[i].data, nullptr);
            EXPECT_NE(sa[i].data, sb[i].data);
            EXPECT_EQ(std::memcmp(sa[i].data, sb[i].data, 8 * sa[i].entrySize), 0);
        }
    };
    {
        TypeParam copy(source);
        EXPECT_EQ(copy.m_nSize, 8);
        EXPECT_EQ(copy.m_nCount, 5);
        expectSameContentsNotStorage(source, copy);
        // Writing one leaves the other alone.
        std::memset(SeriesOf(copy)[0].data, 0x77, 8 * SeriesOf(copy)[0].entrySize);
        EXPECT_EQ(static_cast<char*>(SeriesOf(source)[0].data)[0], 1);
    }  // the copy frees its own series only

    TypeParam assigned;
    assigned.m_nSize = 3;
    assigned.AllocMem();
    assigned = source;
    expectSameContentsNotStorage(source, assigned);
    assigned = *&assigned;  // self-assignment keeps the series
    expectSameContentsNotStorage(source, assigned);

    TypeParam empty;
    assigned = empty;  // copying a calculator without series leaves none
    for (const Series& s : SeriesOf(assigned)) EXPECT_EQ(s.data, nullptr);
    EXPECT_EQ(static_cast<char*>(SeriesOf(source)[1].data)[7], 2);
}

TYPED_TEST(CalcCommon, RangesAreClippedToTheArrays) {
    // Twelve bars in an array of exactly twelve, series of twelve entries: wild arguments, a
    // count past the capacity, and a capacity raised without a new allocation must all stay
    // inside. (Out-of-range writes show under the address sanitiser; the values checked here
    // show the in-range results are those of a proper run.)
    std::vector<float> closes;
    for (int i = 0; i < 12; ++i) closes.push_back(10.0f + static_cast<float>((i * 5) % 7));
    const std::vector<CHisDay> bars = BarsFromCloses(closes);

    TypeParam proper;
    quoteviews_test::Attach(proper, bars);
    Calculate(proper, 0, 12);

    TypeParam wild;
    quoteviews_test::Attach(wild, bars);
    wild.m_nCount = 400;
    Calculate(wild, -30, 32000);
    Calculate(wild, 0, 32000);
    wild.m_nSize = 300;  // not followed by AllocMem
    wild.Change();
    Calculate(wild, 0, 300);
    Calculate(wild, 11, 300);
    wild.m_nSize = 12;
    wild.m_nCount = 12;
    Calculate(wild, 0, 12);
    const std::vector<Series> a = SeriesOf(proper);
    const std::vector<Series> b = SeriesOf(wild);
    for (size_t i = 0; i < a.size(); ++i)
        EXPECT_EQ(std::memcmp(a[i].data, b[i].data, 12 * a[i].entrySize), 0) << "series " << i;

    wild.m_nFirst = 20;  // first valid bar past the array
    Calculate(wild, 20, 32000);
    wild.m_nFirst = -5;
    Calculate(wild, -5, 12);
}

}  // namespace
