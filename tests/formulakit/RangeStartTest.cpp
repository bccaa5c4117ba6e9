// Functions whose window is a number argument, evaluated over a range that starts after the
// first bar (a chart scrolled to the right calculates only its shown bars): the number is read
// where the range puts it.

#include "FormulaTestUtil.h"

namespace {

using namespace formulatest;

TEST(RangeStartTest, WindowArgumentsAreReadInsideTheRange) {
    constexpr int kFirst = 5;
    // Windows that look back: the same values as over all bars.
    for (const char* expression : {"MA(C,3)", "EMA(C,3)", "REF(C,2)"}) {
        SCOPED_TRACE(expression);
        BoundIndicator whole, part;
        LineResult all, later;
        ASSERT_EQ(whole.Code(expression, &all), 0);
        ASSERT_EQ(part.Code(expression, &later, kFirst), 0);
        for (int k = kFirst + 3; k < whole.size(); ++k) EXPECT_FLOAT_EQ(later.values[k], all.values[k]) << k;
    }
    // SMA's running value starts at the range's first bar.
    BoundIndicator part;
    LineResult sma;
    ASSERT_EQ(part.Code("SMA(C,3,1)", &sma, kFirst), 0);
    const std::vector<float> close = Closes(FixtureBars());
    float y = close[kFirst];
    EXPECT_EQ(sma.values[kFirst], y);
    for (int k = kFirst + 1; k < part.size(); ++k) {
        y = (1.0f * close[k] + 2.0f * y) / 3.0f;
        EXPECT_EQ(sma.values[k], y) << k;
    }
}

}  // namespace
