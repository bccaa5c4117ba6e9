/*
 * Pins the exact texts the formatters produce for volumes, amounts, rounded numbers and clock
 * times, and the in-place mapping of index codes. Most tests walk a table of inputs and expected
 * texts, with values placed on both sides of the points where the unit or the rounding changes.
 * FixedDecimals is compared with snprintf instead, over every pairing of its values, frames and
 * decimal counts. The code mapping is run forwards and back on the same buffer.
 */
#include "src/appstate/NumberFormat.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>

namespace {

// An integer literal in these tables must be exactly representable as a float, or the braced
// initialisation is a narrowing error. 234567891 is not, so it has to be written as a floating
// literal.
struct Case {
    float value;
    const char* text;
};

TEST(NumberFormatTest, Volumes) {
    // With both leading arguments 0 the value is divided by 100 first: 98765432 becomes 987654.32
    // and shows as 98.8万, while 50 becomes 0.5 and shows as 0.
    const Case lots[] = {
        {98765432, "98.8万"}, {50, "0"}, {-98765432, "-98.8万"}, {1e12f, "100.00亿"}, {9999999, "10.0万"}};
    for (const Case& c : lots) EXPECT_EQ(g_MyformatVolume(0, 0, c.value), CString(c.text)) << c.value;
    // A first argument of 1 leaves the value undivided. 99999.9 loses its fraction rather than
    // rounding up to 100000.
    const Case asIs[] = {{250000000, "2.50亿"}, {150000000000.0f, "1500.00亿"},
                         {99999.9f, "99999"},   {20000000, "2000万"},
                         {100001, "10.0万"},    {-5, "-5"}};
    for (const Case& c : asIs) EXPECT_EQ(g_MyformatVolume(1, 0, c.value), CString(c.text)) << c.value;
    // A second argument of 1 divides by 10 instead: 2345678 becomes 234567.8, or 23.5万. Here 99
    // becomes 9.9 and does round, to 10.
    const Case tenths[] = {{2345678, "23.5万"}, {99, "10"}, {-99, "-10"}};
    for (const Case& c : tenths) EXPECT_EQ(g_MyformatVolume(0, 1, c.value), CString(c.text)) << c.value;
}

// Cells of whole pages are written through FixedDecimals: its digits are printf's, exact
// binary values, ties and signs included, and a value too long for a cell still comes whole,
// between a head and a tail of any length (a long tail after a long number is not cut).
TEST(NumberFormatTest, FixedDecimalsWritesWhatPrintfWrites) {
    // 0.125 is exact in binary and so a true tie at two decimals. 2.675 is stored slightly below
    // its decimal value and gives 2.67.
    const double values[] = {0.0,    -0.0, 0.125,      0.375, 2.675, -2.675, 1.005,     -0.004,    0.005,
                             99.995, 1e-9, 123456.789, -1e15, 1e300, 3.4e38, 1.0 / 0.0, -1.0 / 0.0};
    const struct {
        const char* head;
        const char* tail;
    } frames[] = {{"", "万"},
                  {"+", "%"},
                  {"成交金额合计:", "万"},
                  {"", "万元(按最近一个交易日的收盘价计算,不含停牌及退市的股票)"}};
    for (const auto& frame : frames) {
        for (double v : values) {
            for (int decimals : {0, 1, 2, 3}) {
                // The longest number, 1e300 with three decimals, takes 305 characters, which
                // leaves ample room for the longest head and tail.
                char expected[512];
                std::snprintf(expected, sizeof expected, "%s%.*f%s", frame.head, decimals, v, frame.tail);
                EXPECT_EQ(FixedDecimals(frame.head, v, decimals, frame.tail), CString(expected))
                    << frame.head << " " << v << " " << decimals;
            }
        }
    }
    EXPECT_EQ(FixedDecimals(12.5, 2), CString("12.50"));
}

// 10000 is still written out and 10001 is already in 万, so the limit itself belongs to the plain
// form.
TEST(NumberFormatTest, Amounts) {
    const Case cases[] = {{-250000, "-25.0万"},     {10000, "10000"},    {10001, "1.0万"},
                          {234567891.0f, "2.35亿"}, {-9999.9f, "-9999"}, {0, "0"}};
    for (const Case& c : cases) EXPECT_EQ(g_MyformatAmount(c.value), CString(c.text)) << c.value;
}

// Small fractions are dropped and larger ones kept: 3.02 million shows as 3M but 3.5 million as
// 3.50M. The negative value is not shortened.
TEST(NumberFormatTest, HongKongVolumes) {
    const Case cases[] = {{3020000, "3M"}, {3500000, "3.50M"}, {12300, "12K"},    {12600, "12.6K"},
                          {9999, "9999"},  {1000000, "1M"},    {-20000, "-20000"}};
    for (const Case& c : cases) EXPECT_EQ(g_MyformatHKVolume(c.value), CString(c.text)) << c.value;
}

// Small values are rounded here, so 9999.6 gives 10000, whereas g_MyformatAmount cuts -9999.9 to
// -9999.
TEST(NumberFormatTest, RoundedNumbers) {
    const Case cases[] = {
        {9999.6f, "10000"}, {12345, "1.2万"}, {250000000, "2.50亿"}, {0.4f, "0"}, {99990000.0f, "9999.0万"}};
    for (const Case& c : cases) EXPECT_EQ(g_myFormatFloat2Str(c.value), CString(c.text)) << c.value;
}

// The magnitude must be strictly below the tolerance, so a tolerance of 0 rejects even 0.
TEST(NumberFormatTest, ValueIsZero) {
    EXPECT_EQ(g_MyValueIsZero(0.0009f, 0.001f), 1);
    EXPECT_EQ(g_MyValueIsZero(-0.0009f, 0.001f), 1);
    EXPECT_EQ(g_MyValueIsZero(0.001f, 0.001f), 0);
    EXPECT_EQ(g_MyValueIsZero(0, 0), 0);
}

TEST(NumberFormatTest, ShanghaiIndexCodes) {
    struct CodeCase {
        const char* in;
        const char* mapped;
    };
    // The B1B numbers move up by three, 0007 to 000010, while B1A0001 keeps its number. Codes
    // outside the mapping stay as they are, and the call still returns 1.
    const CodeCase cases[] = {{"B1B0007", "B000010"},
                              {"B1A0001", "B000001"},
                              {"B1B0008", "B000011"},
                              {"A1A0001", "A1A0001"},
                              {"B1C0001", "B1C0001"},
                              {"B", "B"},
                              {"", ""}};
    for (const CodeCase& c : cases) {
        char text[16] = {};
        std::strcpy(text, c.in);
        EXPECT_EQ(g_MyShIndexMap(text), 1);
        EXPECT_STREQ(text, c.mapped);
        EXPECT_EQ(g_MyShIndexUnMap(text), 1);
        EXPECT_STREQ(text, c.in) << "round trip";
    }
    // An array and not a pointer to a literal, because the function rewrites the text in place.
    char fresh[] = "B000004";
    g_MyShIndexUnMap(fresh);
    EXPECT_STREQ(fresh, "B1B0001");
    EXPECT_EQ(g_MyShIndexMap(nullptr), 1);
}

}  // namespace

// Two digits are a minimum width, not a limit: 100 keeps all three, and a minus sign uses up one
// of the two places. Nothing is checked against a real clock, so 99:99 passes through.
TEST(NumberFormatTest, ClockTextsPadToTwoDigitsAsPrintfDoes) {
    const struct {
        int hours, minutes;
        const char* text;
    } cases[] = {{9, 30, "09:30"},   {0, 0, "00:00"},  {14, 5, "14:05"}, {99, 99, "99:99"},
                 {100, 5, "100:05"}, {-1, 7, "-1:07"}, {9, -3, "09:-3"}};
    for (const auto& c : cases)
        EXPECT_STREQ(static_cast<LPCTSTR>(appstate::HoursMinutesText(c.hours, c.minutes)), c.text)
            << c.hours << ":" << c.minutes;
}
