// Calls written more than once in an indicator are calculated once per Calc: the lines must be
// exactly what separate calculations give, and calls with chance or with values that change
// during the Calc are never shared.

#include "FormulaTestUtil.h"

#include <cmath>

namespace {

using namespace formulatest;

// Each line calculated by itself, in an indicator of its own that writes the same call once.
std::vector<float> Alone(const char* expression, std::vector<CHisDay> bars = FixtureBars()) {
    BoundIndicator bound(std::move(bars));
    bound.Add("X", expression);
    const LineResult r = bound.Calc("X");
    EXPECT_TRUE(r.valid) << expression;
    return r.values;
}

TEST(SharedCallsTest, RepeatedCallsGiveWhatSeparateCalculationsGive) {
    struct Line {
        const char* name;
        const char* expression;
    };
    const std::vector<std::vector<Line>> indicators = {
        {{"MID", "MA(CLOSE,5)"}, {"UP", "MID+2*STD(CLOSE,5)"}, {"DN", "MID-2*STD(CLOSE,5)"}},
        {{"A", "MA(C,3)+MA(C,3)*2-MA(C,3)/3"}, {"B", "REF(MA(C,3),1)+MA(C,3)"}},
        {{"K", "(C-LLV(L,4))/(HHV(H,4)-LLV(L,4))*100"}, {"W", "LLV(L,4)+HHV(H,4)"}},
        {{"S", "SMA(MAX(C-REF(C,1),0),3,1)/SMA(ABS(C-REF(C,1)),3,1)"}, {"T", "COUNT(C>REF(C,1),4)"}},
        {{"P", "IF(C>O,MA(C,2),MA(C,2)*2)"}, {"Q", "MA(C,2)+IF(C>O,MA(C,2),0)"}},
    };
    for (const auto& lines : indicators) {
        BoundIndicator bound;
        for (const Line& line : lines) bound.Add(line.name, line.expression);
        bound.Calc(lines[0].name);
        for (const Line& line : lines) {
            SCOPED_TRACE(line.expression);
            const LineResult r = ReadLine(bound.indicator().Find(line.name), bound.size());
            ASSERT_TRUE(r.valid);
            // Alone, with MID spelled out where a line uses it.
            std::string alone = line.expression;
            if (const size_t at = alone.find("MID"); at != std::string::npos)
                alone.replace(at, 3, "MA(CLOSE,5)");
            EXPECT_EQ(r.values, Alone(alone.c_str()));
        }
    }
}

// A call that names a statement is shared only within one statement: the statement it names may
// be calculated between two of its uses.
TEST(SharedCallsTest, CallsOfStatementsFollowTheStatement) {
    BoundIndicator bound;
    bound.Add("A", "MA(Y,3)");
    bound.Add("Y", "C*2");
    bound.Add("B", "MA(Y,3)");
    bound.Calc("A");  // A fails (Y not yet calculated); Y and B from these bars
    std::vector<CHisDay> other = FixtureBars();
    for (CHisDay& bar : other) bar.m_fClose += 1;
    const std::vector<float> before = bound.indicator().Find("B")->m_pValue
                                          ? ReadLine(bound.indicator().Find("B"), bound.size()).values
                                          : std::vector<float>();
    // New bars of the same count, calculated again without a change of the statements (as a
    // chart does on a new tick): A reads the Y of the calculation before.
    bound.bars() = other;
    bound.Bind();
    bound.indicator().Calc(0, static_cast<short>(bound.size()));
    const LineResult a = ReadLine(bound.indicator().Find("A"), bound.size());
    const LineResult b = ReadLine(bound.indicator().Find("B"), bound.size());
    ASSERT_TRUE(a.valid);
    ASSERT_TRUE(b.valid);
    EXPECT_EQ(a.values, before);  // Y of the bars before
    EXPECT_EQ(b.values, Alone("MA(C*2,3)", other));
    EXPECT_NE(a.values, b.values);
}

// Chance is never shared: two RAND calls of the same text draw their own numbers.
TEST(SharedCallsTest, ChanceIsNeverShared) {
    std::vector<CHisDay> bars;
    for (int k = 0; k < 200; ++k) bars.push_back(Bar(20240102 + k, 10, 11, 9, 10));
    BoundIndicator bound(bars);
    bound.Add("A", "RAND(1000000)+MA(C,2)");
    bound.Add("B", "RAND(1000000)+MA(C,2)");
    bound.Calc("A");
    const LineResult a = ReadLine(bound.indicator().Find("A"), bound.size());
    const LineResult b = ReadLine(bound.indicator().Find("B"), bound.size());
    ASSERT_TRUE(a.valid && b.valid);
    EXPECT_NE(a.values, b.values);
}

}  // namespace
