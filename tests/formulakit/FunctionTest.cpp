// Built-in function families over the fixture bars: mathematical functions and conditional
// choice, reference/count/cross functions, and the moving-window family. Expected values are
// computed here in single precision in the documented order.

#include "FormulaTestUtil.h"

#include <algorithm>
#include <cmath>

namespace {

using namespace formulatest;

class FunctionTest : public testing::Test {
protected:
    std::vector<float> Values(const char* expression, int* first = nullptr) {
        LineResult r;
        EXPECT_EQ(m_bound.Code(expression, &r), 0) << expression;
        if (first) *first = r.first;
        return r.values;
    }
    float At(const char* expression, int bar) { return Values(expression)[bar]; }
    int Code(const char* expression) { return m_bound.Code(expression); }

    BoundIndicator m_bound;
    const std::vector<CHisDay> m_bars = FixtureBars();
    const std::vector<float> m_close = Closes(FixtureBars());
};

// ---------------------------------------------------------------- mathematical functions

TEST_F(FunctionTest, OneArgumentFunctionsAndTheirQuirks) {
    const struct {
        const char* expression;
        float expected;
    } cases[] = {
        {"CEILING(2)", 3},       {"CEILING(2.3)", 3},    {"CEILING(0-3.5)", -2}, {"FLOOR(2)", 1},
        {"FLOOR(12.3)", 11},     {"FLOOR(0-3.5)", -4},   {"INTPART(0-3.5)", -3}, {"FRACPART(2.25)", 0.25f},
        {"ROUND(2.5)", 3},       {"ROUND(0-1.2)", 0},    {"ROUND(0-1.7)", -1},   {"ROUND(0-2.5)", -2},
        {"ABS(0-2)", 2},         {"SIGN(0-0.5)", -1},    {"SIGN(0.0000001)", 0}, {"NOT(0)", 1},
        {"NOT(3)", 0},           {"REVERSE(2)", -2},     {"SQRT(16)", 4},        {"LN(1)", 0},
        {"LOG(100)", 2},         {"EXP(0)", 1},          {"POW(2,10)", 1024},    {"MOD(7,3)", 1},
        {"MOD(0-7,3)", -1},      {"MAX(3,4)", 4},        {"MIN(3,4)", 3},        {"BETWEEN(5,10,1)", 1},
        {"BETWEEN(5,1,10)", 1},  {"BETWEEN(0,1,10)", 0}, {"RGB(255,0,0)", 255},  {"RGB(0,0,255)", 16711680},
        {"RGB(256+1,1,0)", 257},
    };
    for (const auto& c : cases) EXPECT_FLOAT_EQ(At(c.expression, 3), c.expected) << c.expression;
    // A number argument stays a number only in scalar context (here SMA's third argument);
    // in series context it is spread over the bars and the per-bar guards apply instead.
    EXPECT_EQ(Code("SMA(C,3,SQRT(0))"), 17);
    EXPECT_EQ(Code("SMA(C,3,MOD(5,0))"), 17);
    EXPECT_EQ(Values("MOD(C,0)"), std::vector<float>(m_bars.size(), 0.0f));
    EXPECT_EQ(Code("RAND(0.5)"), 17);  // rand() mod 0 has no result
    const float r = At("RAND(3)", 5);
    EXPECT_TRUE(r == 1 || r == 2) << r;
    EXPECT_EQ(Code("ABS(C,1)"), 11);
    EXPECT_EQ(Code("ABS C"), 7);
}

TEST_F(FunctionTest, GuardedSeriesRepeatThePreviousBar) {
    // SQRT of C - C is never positive: 0 at the first bar, carried on.
    EXPECT_EQ(Values("SQRT(C-C)"), std::vector<float>(m_bars.size(), 0.0f));
    // MOD by O - 10 (zero at bars 0 and 10).
    const std::vector<float> mod = Values("MOD(C,O-10)");
    EXPECT_EQ(mod[0], 0.0f);
    EXPECT_EQ(mod[10], mod[9]);
    EXPECT_EQ(mod[5], static_cast<float>(std::fmod(m_close[5], m_bars[5].m_fOpen - 10)));
}

TEST_F(FunctionTest, ConditionalChoice) {
    const std::vector<float> v = Values("IF(C>O,1,2)");
    const std::vector<float> n = Values("IFN(C>O,1,2)");
    for (size_t k = 0; k < m_bars.size(); ++k) {
        const bool up = m_bars[k].m_fClose > m_bars[k].m_fOpen;
        EXPECT_EQ(v[k], up ? 1.0f : 2.0f);
        EXPECT_EQ(n[k], up ? 2.0f : 1.0f);
    }
    // A series condition evaluates both branches: an error in either fails the call.
    EXPECT_EQ(Code("IF(C>O,1,1/0)"), 17);
    // One truth value (scalar context, here SMA's third argument) evaluates only the chosen one.
    EXPECT_EQ(Code("SMA(C,3,IF(1>0,1,1/0))"), 0);
    EXPECT_EQ(Code("SMA(C,3,IF(1>2,1/0,MAX(1,2)))"), 0);
    EXPECT_EQ(Code("SMA(C,3,IF(1>2,1,1/0))"), 17);
}

// ---------------------------------------------------------------- reference, count, cross

TEST_F(FunctionTest, CrossFamily) {
    // CROSS(C, 10.45): bars 4 (10.4 -> ... ) see the table below.
    const std::vector<float> cross = Values("CROSS(C,10.45)");
    EXPECT_EQ(cross[0], 0.0f);
    for (size_t k = 1; k < m_close.size(); ++k) {
        EXPECT_EQ(cross[k], (m_close[k - 1] <= 10.45f && m_close[k] > 10.45f) ? 1.0f : 0.0f) << k;
    }
    // LONGCROSS(C, 10.45, 2): B above A on the two previous bars, A >= B now.
    const std::vector<float> lc = Values("LONGCROSS(C,10.45,2)");
    for (size_t k = 0; k < m_close.size(); ++k) {
        const bool hit = k >= 2 && m_close[k - 1] < 10.45f && m_close[k - 2] < 10.45f && m_close[k] >= 10.45f;
        EXPECT_EQ(lc[k], hit ? 1.0f : 0.0f) << k;
    }
    // NDAY counts equal values as holding (bar 6 closes at its open).
    const std::vector<float> nd = Values("NDAY(C,O,1)");
    EXPECT_EQ(nd[6], 1.0f);
    EXPECT_EQ(Code("NDAY(C,O,1.5)"), 15);
    EXPECT_EQ(Code("NDAY(C,O,0)"), 15);
    int first = 0;
    const std::vector<float> covar1 = Values("COVAR(C,O,1)", &first);
    EXPECT_EQ(first, 0);
    for (float x : covar1) EXPECT_EQ(x, 0.0f);
    EXPECT_EQ(Values("RELATE(C,5,3)")[6], 0.0f);  // constant series
    // COVAR over 3 bars against a hand computation in single precision.
    const std::vector<float> cov = Values("COVAR(C,H,3)", &first);
    EXPECT_EQ(first, 2);
    const int k = 7;
    const float ma = (m_close[5] + m_close[6] + m_close[7]) / 3;
    const float mb = (m_bars[5].m_fHigh + m_bars[6].m_fHigh + m_bars[7].m_fHigh) / 3;
    const float mab =
        (m_close[5] * m_bars[5].m_fHigh + m_close[6] * m_bars[6].m_fHigh + m_close[7] * m_bars[7].m_fHigh) /
        3;
    EXPECT_EQ(cov[k], mab - ma * mb);
}

TEST_F(FunctionTest, ConditionCounters) {
    const int n = m_bound.size();
    std::vector<bool> up(n);
    for (int k = 0; k < n; ++k) up[k] = m_bars[k].m_fClose > m_bars[k].m_fOpen;
    const auto countUp = [&](int from, int to) {
        int c = 0;
        for (int j = std::max(from, 0); j <= to; ++j) c += up[j] ? 1 : 0;
        return static_cast<float>(c);
    };
    const std::vector<float> c5 = Values("COUNT(C>O,5)");
    const std::vector<float> c0 = Values("COUNT(C>O,0)");
    const std::vector<float> cv = Values("COUNT(C>O,BARSCOUNT(C)+1)");  // N per bar: from bar 0
    // A fractional N, and one that changes between whole and fractional from bar to bar: the
    // window starts at trunc(K - N) + 1.
    const std::vector<float> cf = Values("COUNT(C>O,2.5)");
    const std::vector<float> cm = Values("COUNT(C>O,IF(C>O,3,1.5))");
    const auto fromTrunc = [](int k, float nk) {
        return static_cast<int>(std::trunc(static_cast<float>(k) - nk)) + 1;
    };
    for (int k = 0; k < n; ++k) {
        EXPECT_EQ(c5[k], countUp(k - 4, k)) << k;
        EXPECT_EQ(c0[k], countUp(0, k)) << k;
        EXPECT_EQ(cv[k], countUp(0, k)) << k;
        EXPECT_EQ(cf[k], countUp(fromTrunc(k, 2.5f), k)) << k;
        EXPECT_EQ(cm[k], countUp(fromTrunc(k, up[k] ? 3.0f : 1.5f), k)) << k;
    }
    int first = 0;
    const std::vector<float> exist0 = Values("EXIST(C>O,0)", &first);
    EXPECT_EQ(first, 0);  // behaves as EXIST(X,1)
    const std::vector<float> every = Values("EVERY(C>O,2)", &first);
    EXPECT_EQ(first, 1);
    for (int k = 1; k < n; ++k) {
        EXPECT_EQ(exist0[k], up[k] ? 1.0f : 0.0f);
        EXPECT_EQ(every[k], (up[k] && up[k - 1]) ? 1.0f : 0.0f) << k;
    }
    // BARSSINCEN ignores the current bar.
    const std::vector<float> bsn = Values("BARSSINCEN(C>O,3)");
    for (int k = 0; k < n; ++k) {
        float expected = 0;
        if (k - 3 + 1 > 0) {
            for (int m = k - 2; m <= k - 1; ++m) {
                if (up[m]) {
                    expected = static_cast<float>(k - m);
                    break;
                }
            }
        }
        EXPECT_EQ(bsn[k], expected) << k;
    }
    // BACKSET(C>O,2): a bull bar sets itself and the bar before; a bear bar clears itself.
    const std::vector<float> back = Values("BACKSET(C>O,2)");
    std::vector<float> expected(n, 0.0f);
    for (int k = 0; k < n; ++k) {
        if (up[k]) {
            expected[k] = 1;
            if (k > 0) expected[k - 1] = 1;
        } else {
            expected[k] = 0;
        }
    }
    for (int k = 0; k < n; ++k) EXPECT_EQ(back[k], expected[k]) << k;
    // FILTER(C>O,2): the two bars after a signal are cleared.
    const std::vector<float> filter = Values("FILTER(C>O,2)");
    for (int k = 0, skip = 0; k < n; ++k) {
        if (skip > 0) {
            EXPECT_EQ(filter[k], 0.0f) << k;
            --skip;
        } else {
            EXPECT_EQ(filter[k], up[k] ? 1.0f : 0.0f) << k;
            if (up[k]) skip = 2;
        }
    }
    // LAST(X, 3, 1): X on bars K-3 ... K-1; LAST(X, 0, 0): from X's first bar to K.
    const std::vector<float> last = Values("LAST(C>0,3,1)", &first);
    EXPECT_EQ(first, 3);
    EXPECT_EQ(last[5], 1.0f);
    const std::vector<float> last2 = Values("LAST(C>O,2,1)");
    for (int k = 2; k < n; ++k) EXPECT_EQ(last2[k], (up[k - 2] && up[k - 1]) ? 1.0f : 0.0f) << k;
    EXPECT_EQ(Values("LAST(C>9,0,0)")[11], 1.0f);
    EXPECT_EQ(Code("LAST(C>O,1.5,0)"), 15);
    EXPECT_EQ(Code("LAST(C>O,0-1,0)"), 15);
}

TEST_F(FunctionTest, BarsSinceFamilyAndPositions) {
    const int n = m_bound.size();
    // C > 10.85: bars 5 and 6 and 11.
    const std::vector<float> bl = Values("BARSLAST(C>10.85)");
    const float expectedLast[] = {1, 2, 3, 4, 5, 0, 0, 1, 2, 3, 4, 0};
    for (int k = 0; k < n; ++k) EXPECT_EQ(bl[k], expectedLast[k]) << k;
    int first = 0;
    const std::vector<float> bs = Values("BARSSINCE(C>10.85)", &first);
    EXPECT_EQ(first, 5);
    EXPECT_EQ(bs[11], 6.0f);
    LineResult never;
    ASSERT_EQ(m_bound.Code("BARSSINCE(C>100)", &never), 0);
    EXPECT_EQ(never.first, n - 1);
    EXPECT_EQ(never.values[n - 1], static_cast<float>(n));
    const std::vector<float> run = Values("BARSLASTCOUNT(C>10.85)");
    EXPECT_EQ(run[5], 1.0f);
    EXPECT_EQ(run[6], 2.0f);
    EXPECT_EQ(run[7], 0.0f);

    const std::vector<float> bc = Values("BARSCOUNT(C)");
    EXPECT_EQ(bc[0], 0.0f);
    EXPECT_EQ(bc[7], 7.0f);
    EXPECT_EQ(Values("CONST(C)"), std::vector<float>(n, m_close[n - 1]));
    const std::vector<float> top = Values("TOPRANGE(C)");
    EXPECT_EQ(top[0], 0.0f);
    EXPECT_EQ(top[5], 5.0f);  // the highest close so far
    EXPECT_EQ(top[7], 0.0f);  // below the close before it
    const std::vector<float> low = Values("LOWRANGE(C)");
    EXPECT_EQ(low[3], 3.0f);  // the lowest close so far

    // FINDHIGH(C, 0, 10, 1): the highest close of the last 11 bars.
    const std::vector<float> high = Values("FINDHIGH(C,0,10,1)");
    EXPECT_EQ(high[11], *std::max_element(m_close.begin() + 1, m_close.end()));
    const std::vector<float> second = Values("FINDLOW(C,1,3,2)");
    std::vector<float> window(m_close.begin() + 5, m_close.begin() + 8);  // bars 5..7 for bar 8
    std::sort(window.begin(), window.end());
    EXPECT_EQ(second[8], window[1]);
    EXPECT_EQ(Code("FINDHIGH(C,5,3,1)"), 14);
    EXPECT_EQ(Code("FINDHIGH(C,0,12,1)"), 14);
    EXPECT_EQ(Code("FINDHIGH(C,0,3,1.5)"), 15);
}

// FINDHIGH/FINDLOW windows of one bar, and number arguments of a calculation that starts
// after bar 0 (taken at its first bar, not from cell 0 of the argument).
TEST_F(FunctionTest, FindHighOneBarWindowsAndLaterStarts) {
    EXPECT_EQ(Values("FINDHIGH(C,0,0,1)"), m_close);
    EXPECT_EQ(Values("FINDLOW(C,0,0,3)"), m_close);
    EXPECT_EQ(Values("FINDHIGH(C,0,2,5)"), Values("FINDHIGH(C,0,2,2)"));  // T above M becomes M
    struct Case {
        const char* expression;
        bool high;
        int n, m, rank;
    };
    const Case cases[] = {
        {"FINDHIGH(C,0,2,1)", true, 0, 2, 1},
        {"FINDLOW(C,1,3,2)", false, 1, 3, 2},
        {"FINDHIGH(C,1+0,1+2,2)", true, 1, 3, 2},
    };
    const int start = 3;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expression);
        LineResult r;
        ASSERT_EQ(m_bound.Code(c.expression, &r, start), 0);
        EXPECT_EQ(r.first, start + c.n);
        for (int k = start + c.m; k < static_cast<int>(m_close.size()); ++k) {
            std::vector<float> window(m_close.begin() + (k - c.m), m_close.begin() + (k - c.n) + 1);
            if (c.high) {
                std::sort(window.begin(), window.end(), std::greater<float>());
            } else {
                std::sort(window.begin(), window.end());
            }
            EXPECT_EQ(r.values[k], window[static_cast<size_t>(c.rank - 1)]) << "bar " << k;
        }
    }
}

TEST_F(FunctionTest, ForcalRewritesFourLinesInPlace) {
    BoundIndicator bound;
    bound.Add("A", "C");
    bound.Add("B", "H");
    bound.Add("CC", "L");
    bound.Add("D", "O");
    bound.Add("F", "FORCAL(A,B,CC,D);");
    const LineResult f = bound.Calc("F");
    EXPECT_FALSE(f.valid);  // the statement itself yields no line
    std::vector<float> a = Closes(m_bars);
    std::vector<float> b = Field(m_bars, [](const CHisDay& x) { return x.m_fHigh; });
    std::vector<float> c = Field(m_bars, [](const CHisDay& x) { return x.m_fLow; });
    std::vector<float> d = Field(m_bars, [](const CHisDay& x) { return x.m_fOpen; });
    d[0] = (2 * d[0] + b[0] + c[0]) / 4;
    for (size_t k = 1; k < a.size(); ++k) {
        a[k] = (a[k - 1] + d[k - 1]) / 2;
        b[k] = std::max(b[k], a[k]);
        c[k] = std::min(c[k], a[k]);
        d[k] = (2 * d[k] + b[k] + c[k]) / 4;
    }
    const int n = bound.size();
    EXPECT_EQ(ReadLine(bound.indicator().Find("A"), n).values, a);
    EXPECT_EQ(ReadLine(bound.indicator().Find("B"), n).values, b);
    EXPECT_EQ(ReadLine(bound.indicator().Find("CC"), n).values, c);
    EXPECT_EQ(ReadLine(bound.indicator().Find("D"), n).values, d);

    // A misspelt name leaves every line as it was.
    BoundIndicator other;
    other.Add("A", "C");
    other.Add("B", "H");
    other.Add("F", "FORCAL(A,B,B,Z);");
    other.Calc("F");
    EXPECT_EQ(ReadLine(other.indicator().Find("A"), n).values, Closes(m_bars));
}

// ---------------------------------------------------------------- moving window family

TEST_F(FunctionTest, MovingAverageValidFromG) {
    int first = 0;
    const std::vector<float> ma = Values("MA(C,5)", &first);
    EXPECT_EQ(first, 5);  // one bar after the first full window
    // Running sum in single precision: add the new bar, drop the one G bars back.
    float s = 0;
    for (int k = 0; k <= 4; ++k) s = s - 0.0f + m_close[k];
    for (int k = 5; k < m_bound.size(); ++k) {
        s = s - m_close[k - 5] + m_close[k];
        EXPECT_EQ(ma[k], s / 5) << k;
    }
    EXPECT_EQ(Values("MA(C,4.6)", &first)[5], ma[5]);  // rounds to 5
    EXPECT_EQ(first, 5);
    Values("MA(C,4.4)", &first);
    EXPECT_EQ(first, 4);
    EXPECT_EQ(Code("MA(C,13)"), 15);  // more than the bars
    EXPECT_EQ(Code("HHV(C,13)"), 0);  // the window is cut at bar 0
    EXPECT_EQ(Code("MA(C,0)"), 15);   // would divide by zero
    EXPECT_EQ(Code("MA(C,0-2)"), 15);
    EXPECT_EQ(Code("MA(C)"), 11);
}

TEST_F(FunctionTest, WindowFunctions) {
    const int n = m_bound.size();
    const std::vector<float> high = Field(m_bars, [](const CHisDay& x) { return x.m_fHigh; });
    const std::vector<float> hhv0 = Values("HHV(H,0)");
    const std::vector<float> hhv3 = Values("HHV(H,3)");
    const std::vector<float> llv3 = Values("LLV(C,3)");
    for (int k = 0; k < n; ++k) {
        EXPECT_EQ(hhv0[k], *std::max_element(high.begin(), high.begin() + k + 1)) << k;
        const int from = std::max(k - 2, 0);
        EXPECT_EQ(hhv3[k], *std::max_element(high.begin() + from, high.begin() + k + 1)) << k;
        EXPECT_EQ(llv3[k], *std::min_element(m_close.begin() + from, m_close.begin() + k + 1)) << k;
    }
    // The latest of equal extremes wins; HHVBARS counts back to it.
    EXPECT_EQ(At("HHVBARS(C,3)", 7), 1.0f);  // bars 5 and 6 close at 10.9: bar 6 is one back
    EXPECT_EQ(At("LLVBARS(C,4)", 4), 1.0f);

    const std::vector<float> var = Values("VAR(C,4)");
    const std::vector<float> std4 = Values("STD(C,4)");
    const std::vector<float> varp = Values("VARP(C,4)");
    const std::vector<float> stdp = Values("STDP(C,4)");
    const std::vector<float> devsq = Values("DEVSQ(C,4)");
    const std::vector<float> avedev = Values("AVEDEV(C,4)");
    for (int k = 0; k < n; ++k) {
        const int from = std::max(k - 3, 0);
        float sum = 0;
        for (int j = from; j <= k; ++j) sum += m_close[j];
        const float mean = sum / 4;  // shorter windows at the start keep the divisor 4
        float sq = 0, ab = 0;
        for (int j = from; j <= k; ++j) {
            sq += (m_close[j] - mean) * (m_close[j] - mean);
            ab += std::fabs(m_close[j] - mean);
        }
        EXPECT_EQ(devsq[k], sq) << k;
        EXPECT_EQ(var[k], sq / 3) << k;
        EXPECT_EQ(varp[k], sq / 4) << k;
        EXPECT_EQ(std4[k], static_cast<float>(std::sqrt(static_cast<double>(var[k])))) << k;
        EXPECT_EQ(stdp[k], static_cast<float>(std::sqrt(static_cast<double>(varp[k])))) << k;
        EXPECT_EQ(avedev[k], ab / 4) << k;
    }
    // Windows that divide by G - 1 or G need more bars.
    EXPECT_EQ(Code("VAR(C,1)"), 15);
    EXPECT_EQ(Code("STD(C,1)"), 15);
    EXPECT_EQ(Code("SLOPE(C,1)"), 15);
    EXPECT_EQ(Code("VARP(C,0)"), 15);

    // UPNDAY / DOWNNDAY: equal values do not break the run.
    EXPECT_EQ(At("UPNDAY(C,2)", 5), 1.0f);    // 10.4 -> 10.9
    EXPECT_EQ(At("UPNDAY(C,3)", 6), 1.0f);    // 10.4, 10.9, 10.9
    EXPECT_EQ(At("DOWNNDAY(C,2)", 3), 1.0f);  // 10.1, 9.9
    EXPECT_EQ(At("DOWNNDAY(C,3)", 3), 0.0f);  // 10.2 -> 10.6 breaks the run
    EXPECT_EQ(At("UPNDAY(C,2)", 0), 1.0f);    // bar 0 has no bar before it

    // SLOPE and FORCAST of a straight line.
    BoundIndicator line;
    for (int k = 0; k < line.size(); ++k) line.bars()[k].m_fClose = 2.0f * k + 1;
    LineResult r;
    ASSERT_EQ(line.Code("SLOPE(C,4)", &r), 0);
    EXPECT_FLOAT_EQ(r.values[8], 2.0f);
    ASSERT_EQ(line.Code("FORCAST(C,4)", &r), 0);
    EXPECT_FLOAT_EQ(r.values[8], 17.0f);  // the fitted line at the window's last bar
    ASSERT_EQ(line.Code("FORCAST(C,2)", &r), 0);
    EXPECT_EQ(r.values[8], 17.0f);
}

TEST_F(FunctionTest, SmoothingFunctions) {
    const int n = m_bound.size();
    int first = 0;
    const std::vector<float> ema = Values("EMA(C,5)", &first);
    EXPECT_EQ(first, 0);
    float y = m_close[0];
    EXPECT_EQ(ema[0], y);  // C at C's first bar
    for (int k = 1; k < n; ++k) {
        y = (4.0f * y + 2 * m_close[k]) / 6.0f;
        EXPECT_EQ(ema[k], y) << k;
    }
    EXPECT_EQ(Values("EXPMA(C,5)"), ema);
    EXPECT_EQ(Code("EMA(C,0-2)"), 17);  // N = -2 rounds to -1: the weights divide by N + 1

    const std::vector<float> sma = Values("SMA(C,3,1)");
    y = m_close[0];
    EXPECT_EQ(sma[0], y);
    for (int k = 1; k < n; ++k) {
        y = (1.0f * m_close[k] + 2.0f * y) / 3.0f;
        EXPECT_EQ(sma[k], y) << k;
    }
    EXPECT_EQ(Code("SMA(C,0,1)"), 17);
    EXPECT_EQ(Code("SMA(C,12,1)"), 14);
    EXPECT_EQ(Code("SMA(C,3,1.5)"), 15);

    const std::vector<float> mema = Values("MEMA(C,4)");
    EXPECT_EQ(mema[0], m_close[0] / 4);
    EXPECT_EQ(mema[1], (3.0f * mema[0] + m_close[1]) / 4);

    const std::vector<float> dma = Values("DMA(C,0.5)");
    EXPECT_EQ(dma[1], 0.5f * m_close[0] + 0.5f * m_close[1]);

    const std::vector<float> sum0 = Values("SUM(C,0)");
    float total = 0;
    for (int k = 0; k < n; ++k) {
        total += m_close[k];
        EXPECT_EQ(sum0[k], total) << k;
    }
    Values("SUM(C,3)", &first);
    EXPECT_EQ(first, 3);

    // XMA: a centred window of G bars (shorter on the right for even G), edges taking X at
    // the first bar (left) or the current bar (right).
    const std::vector<float> xma = Values("XMA(C,3)");
    EXPECT_FLOAT_EQ(xma[5], (m_close[4] + m_close[5] + m_close[6]) / 3);  // a sliding sum
    EXPECT_EQ(xma[0], (m_close[0] + m_close[0] + m_close[1]) / 3);
}

TEST_F(FunctionTest, ReferenceFunctions) {
    const int n = m_bound.size();
    const std::vector<float> ref = Values("REF(C,1)");
    EXPECT_EQ(ref[0], 0.0f);
    for (int k = 1; k < n; ++k) EXPECT_EQ(ref[k], m_close[k - 1]);
    // A per-bar count: REF(C, BARSCOUNT(C)) always reads bar 0.
    const std::vector<float> back = Values("REF(C,BARSCOUNT(C))");
    for (int k = 0; k < n; ++k) EXPECT_EQ(back[k], m_close[0]) << k;
    // A negative count looks ahead, and never past the last bar.
    const std::vector<float> ahead = Values("REF(C,0-1)");
    EXPECT_EQ(ahead[3], m_close[4]);
    EXPECT_EQ(ahead[n - 1], 0.0f);
    // One count for every bar, behind, ahead, beyond the bars either way, fractional: cell K is
    // bar K - trunc(count) where that is a bar, else 0.
    const struct {
        std::string count;
        int shift;
    } counts[] = {{"0", 0},
                  {"1", 1},
                  {"3", 3},
                  {std::to_string(n - 1), n - 1},
                  {std::to_string(n + 5), n + 5},
                  {"0-1", -1},
                  {"0-3", -3},
                  {"0-" + std::to_string(n), -n},
                  {"2.7", 2},
                  {"0-2.7", -2}};
    for (const auto& c : counts) {
        const std::vector<float> shifted = Values(("REF(C," + c.count + ")").c_str());
        for (int k = 0; k < n; ++k) {
            const int source = k - c.shift;
            EXPECT_EQ(shifted[k], source < 0 || source >= n ? 0.0f : m_close[source])
                << c.count << " bar " << k;
        }
    }

    // SUMBARS: bars added backwards until the volume reaches the limit.
    EXPECT_EQ(At("SUMBARS(V,30)", 5), 2.0f);  // 20 + 11 lots
    EXPECT_EQ(At("SUMBARS(V,1000)", 5), 99999.0f);
    EXPECT_EQ(Code("SUMBARS(V,0)"), 14);

    // REFDATE: a date of the day chart, else 3; other periods 14.
    EXPECT_EQ(At("REFDATE(C,1240110)", 2), m_close[6]);
    EXPECT_EQ(Code("REFDATE(C,1011208)"), 3);
    BoundIndicator weekly(FixtureBars(), 600000, 2);
    EXPECT_EQ(weekly.Code("REFDATE(C,1240110)"), 14);

    // RANGE bounds are whole numbers.
    EXPECT_EQ(Code("RANGE(C,10,10.5)"), 15);
    const std::vector<float> range = Values("RANGE(C,10.4,11)");
    for (int k = 0; k < n; ++k) EXPECT_EQ(range[k], (m_close[k] > 10 && m_close[k] < 11) ? 1.0f : 0.0f) << k;
}

}  // namespace
