// The label texts of the intraday chart.
#include "src/intradaychart/ChartText.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct TextCase {
    float value;
    const char* text;
};

TEST(ChartTextTest, HongKongVolumesInThousandsAndMillions) {
    const TextCase cases[] = {
        {1234000.0f, " 1.23M"},  // fraction at or above 0.05: two decimals, no trailing blank
        {2000000.0f, " 2M "},   {2030000.0f, " 2M "}, {15000.0f, " 15K "},
        {15400.0f, " 15K "},  // fraction below 0.5: whole thousands
        {15600.0f, " 15.6K "},  {9999.0f, " 9999 "},  {0.0f, " 0 "},
    };
    for (const auto& c : cases) EXPECT_EQ(std::string(FormatVolumeKM(c.value)), c.text) << c.value;
}

TEST(ChartTextTest, AmountsInWanAndYi) {
    const TextCase cases[] = {
        {260000000.0f, "3亿"}, {100000000.0f, "10000万"},  // exactly 1亿 is not beyond it
        {56000.0f, "6万"},     {-20000.0f, "-2万"},
        {10000.0f, "10000"},   {9999.7f, "9999"},  // whole number, truncated
    };
    for (const auto& c : cases) EXPECT_EQ(std::string(FormatAmountText(c.value)), c.text) << c.value;
}

TEST(ChartTextTest, AxisVolumesAreBroughtToHandsAndRoundedAwayFromZero) {
    const struct {
        int asIs, tenths;
        float value;
        const char* text;
    } cases[] = {
        {0, 0, 123456789.0f, " 123.5万 "},  // shares / 100 beyond 100,000 hands
        {0, 0, 9999994.0f, " 99999 "},      // 99999.94 + 0.05 stays below 100,000 hands
        {1, 0, 99999.96f, " 10.0万 "},      // hands as they are, + 0.05 crosses 100,000
        {1, 0, 50.0f, " 50 "},
        {0, 1, 1234.0f, " 123 "},   // a bond: / 10 + 0.5
        {0, 0, -5000.0f, " -50 "},  // below zero: minus the half unit
        {1, 0, 250000000.0f, " 2.50亿 "},
        {0, 0, 0.0f, " 0 "},
    };
    for (const auto& c : cases)
        EXPECT_EQ(std::string(FormatAxisVolume(c.asIs, c.tenths, c.value)), c.text) << c.value;
}

TEST(ChartTextTest, AxisAmounts) {
    const TextCase cases[] = {
        {150000000.0f, " 1.50亿 "}, {12345.0f, " 1.2万 "}, {-12345.0f, " -1.2万 "},
        {10000.0f, " 10000 "},      {999.9f, " 999 "},     {-0.5f, " 0 "},
    };
    for (const auto& c : cases) EXPECT_EQ(std::string(FormatAxisValue(c.value)), c.text) << c.value;
}

}  // namespace
