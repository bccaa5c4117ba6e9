// The drawing functions over the fixture bars: the style code, the value array, the per-bar
// draw records, the parameter area and the texts each one leaves in its output line.

#include "FormulaTestUtil.h"

#include <cstring>
#include <string>

namespace {

using namespace formulatest;

// Each test writes a statement, calculates it over the fixture bars and then compares what the
// call left in the output line: the style code, the values with their range, the per-bar records,
// the parameter bytes and the text. Draw puts its statement into the shared indicator under the
// name "D", so a test calls it once and gives each further statement an indicator of its own. Code
// is the short way for statements where just the error code matters.
class DrawFunctionTest : public testing::Test {
protected:
    // Calculates the statement as the line "D" and returns it (null when missing).
    const CExpression* Draw(const char* expression) {
        // The line has to be added before Calc can find it by name. The values and range go to
        // m_result, while style, records and parameters are read from the returned line.
        m_bound.Add("D", expression);
        m_result = m_bound.Calc("D");
        return m_bound.indicator().Find("D");
    }
    int Code(const char* expression) { return m_bound.Code(expression); }

    // The parameter area holds fields of different types side by side, so a field is named by its
    // byte offset and type. Copying the bytes keeps the read valid whatever the alignment of that
    // offset.
    template <class T>
    static T Param(const CExpression* line, size_t offset) {
        T v;
        std::memcpy(&v, line->m_DrawParam + offset, sizeof v);
        return v;
    }
    // Reads the area as a C string, so it ends at the first zero byte and suits just the functions
    // that store a text there.
    static std::string ParamText(const CExpression* line) {
        return std::string(reinterpret_cast<const char*>(line->m_DrawParam));
    }

    BoundIndicator m_bound;
    LineResult m_result;
    // The expected values come from this separate copy of the bars, not from the indicator under
    // test.
    const std::vector<CHisDay> m_bars = FixtureBars();
    const int m_n = static_cast<int>(FixtureBars().size());
};

TEST_F(DrawFunctionTest, DrawNullMarksTheBarsWithoutValue) {
    const CExpression* line = Draw("IF(CLOSE>REF(CLOSE,1),CLOSE,DRAWNULL)");
    ASSERT_TRUE(line && m_result.valid);
    // Bar 0 has no previous close, so REF(CLOSE,1) gives nothing to compare there and the check
    // starts at bar 1.
    for (int k = 1; k < m_n; ++k) {
        if (m_bars[k].m_fClose > m_bars[k - 1].m_fClose) {
            EXPECT_EQ(m_result.values[k], m_bars[k].m_fClose) << k;
        } else {
            // An unchanged close also lands here, since the condition is strictly greater. The
            // mark is compared by its bits because this exact pattern has to come through, not
            // just some number near it.
            uint32_t bits;
            std::memcpy(&bits, &m_result.values[k], 4);
            EXPECT_EQ(bits, 0xFB4097CEu) << k;
        }
    }
}

TEST_F(DrawFunctionTest, StickLineRecordsPricesWidthAndHollowMode) {
    const CExpression* line = Draw("STICKLINE(CLOSE>OPEN,CLOSE,OPEN,0.8,1)");
    ASSERT_TRUE(line && m_result.valid);
    EXPECT_EQ(line->m_nStyle, 23);
    EXPECT_EQ(m_result.first, 0);
    EXPECT_EQ(m_result.end, m_n);
    // The condition goes into the values as 1 or 0, but both prices are recorded on every bar,
    // also where no stick is wanted.
    for (int k = 0; k < m_n; ++k) {
        EXPECT_EQ(m_result.values[k], m_bars[k].m_fClose > m_bars[k].m_fOpen ? 1.0f : 0.0f) << k;
        EXPECT_EQ(line->m_pDrawRec[k].valA, m_bars[k].m_fClose);
        EXPECT_EQ(line->m_pDrawRec[k].valB, m_bars[k].m_fOpen);
    }
    // The width is a float in bytes 0 to 3 and the mode a 16-bit number right behind it at byte 4.
    // 0.8 has no exact binary form, hence the tolerant comparison for the width.
    EXPECT_FLOAT_EQ(Param<float>(line, 0), 0.8f);
    EXPECT_EQ(Param<int16_t>(line, 4), 1);

    // The mode is signed: -1 has to come back as -1 and not as 65535.
    BoundIndicator other;
    other.Add("D", "STICKLINE(C>O,C,O,1,-1)");
    other.Calc("D");
    EXPECT_EQ(Param<int16_t>(other.indicator().Find("D"), 4), -1);
}

TEST_F(DrawFunctionTest, LinesCandlesIconsBandsAndRegions) {
    {
        const CExpression* line = Draw("PLOYLINE(C>O,H)");
        ASSERT_TRUE(line && m_result.valid);
        EXPECT_EQ(line->m_nStyle, 20);
        // Unlike STICKLINE, this one records the price just where the condition holds and leaves 0
        // on the other bars.
        for (int k = 0; k < m_n; ++k) {
            const bool up = m_bars[k].m_fClose > m_bars[k].m_fOpen;
            EXPECT_EQ(m_result.values[k], up ? 1.0f : 0.0f);
            EXPECT_EQ(line->m_pDrawRec[k].valA, up ? m_bars[k].m_fHigh : 0.0f) << k;
        }
    }
    {
        BoundIndicator b;
        b.Add("D", "DRAWLINE(C>O,H,C<O,L,1)");
        ASSERT_TRUE(b.Calc("D").valid);
        const CExpression* line = b.indicator().Find("D");
        EXPECT_EQ(line->m_nStyle, 21);
        EXPECT_EQ(line->m_DrawParam[0], 1);
        // The first condition is not in the record. The second one stands as 1 or 0 in valB,
        // between the two prices, and the last argument is the first byte of the parameters.
        for (int k = 0; k < m_n; ++k) {
            EXPECT_EQ(line->m_pDrawRec[k].valA, m_bars[k].m_fHigh);
            EXPECT_EQ(line->m_pDrawRec[k].valB, m_bars[k].m_fClose < m_bars[k].m_fOpen ? 1.0f : 0.0f);
            EXPECT_EQ(line->m_pDrawRec[k].valC, m_bars[k].m_fLow);
        }
    }
    {
        BoundIndicator b;
        b.Add("D", "DRAWKLINE(H,O,L,C)");
        ASSERT_TRUE(b.Calc("D").valid);
        const CExpression* line = b.indicator().Find("D");
        EXPECT_EQ(line->m_nStyle, 22);
        // The arguments come as high, open, low, close, but the record keeps open, high, low,
        // close, so the first two change places.
        const DrawRecord& r = line->m_pDrawRec[3];
        EXPECT_EQ(r.valA, m_bars[3].m_fOpen);
        EXPECT_EQ(r.valB, m_bars[3].m_fHigh);
        EXPECT_EQ(r.valC, m_bars[3].m_fLow);
        EXPECT_EQ(r.valD, m_bars[3].m_fClose);
    }
    {
        BoundIndicator b;
        b.Add("D", "DRAWICON(C>O,L,3)");
        ASSERT_TRUE(b.Calc("D").valid);
        const CExpression* line = b.indicator().Find("D");
        EXPECT_EQ(line->m_nStyle, 25);
        // The icon number is one 16-bit value for the whole line; the price it is placed at is
        // kept per bar.
        EXPECT_EQ(Param<int16_t>(line, 0), 3);
        EXPECT_EQ(line->m_pDrawRec[5].valA, m_bars[5].m_fLow);
    }
    {
        BoundIndicator b;
        b.Add("D", "DRAWBAND(C,RGB(255,0,0),O,RGB(0,255,0))");
        ASSERT_TRUE(b.Calc("D").valid);
        const CExpression* line = b.indicator().Find("D");
        EXPECT_EQ(line->m_nStyle, 24);
        // RGB puts red in the lowest byte, so RGB(255,0,0) is 0x0000FF and RGB(0,255,0) is
        // 0x00FF00. The two colours lie at bytes 0 and 4, apart from the two prices in the
        // records.
        EXPECT_EQ(Param<int32_t>(line, 0), 0x0000FF);
        EXPECT_EQ(Param<int32_t>(line, 4), 0x00FF00);
        EXPECT_EQ(line->m_pDrawRec[2].valA, m_bars[2].m_fClose);
        EXPECT_EQ(line->m_pDrawRec[2].valB, m_bars[2].m_fOpen);
    }
    {
        // The range starts at the latest first bar of the three series.
        BoundIndicator b;
        b.Add("D", "FILLRGN(C>O,MA(C,3),MA(C,5),255)");
        const LineResult r = b.Calc("D");
        ASSERT_TRUE(r.valid);
        const CExpression* line = b.indicator().Find("D");
        EXPECT_EQ(line->m_nStyle, 40);
        EXPECT_EQ(r.first, 5);  // MA(C,5) starts at bar 5
        EXPECT_EQ(Param<int32_t>(line, 0), 255);
        // Bars 1 and 2 lie before the first valid bar 5, yet their conditions are recorded: the
        // records are not limited to the range of the line.
        EXPECT_EQ(line->m_pDrawRec[1].valB, 1.0f);  // the condition as a number
        EXPECT_EQ(line->m_pDrawRec[2].valB, 0.0f);
    }
}

TEST_F(DrawFunctionTest, TextsFromLiteralsStringCallsAndOtherLines) {
    {
        const CExpression* line = Draw("DRAWTEXT(CLOSE/OPEN>1.06,LOW,'大阳线')");
        ASSERT_TRUE(line && m_result.valid);
        EXPECT_EQ(line->m_nStyle, 26);
        EXPECT_EQ(ParamText(line), "大阳线");
        EXPECT_EQ(m_result.values[10], 1.0f);  // 10.8 / 10.0
        EXPECT_EQ(m_result.values[5], 0.0f);
        EXPECT_EQ(line->m_pDrawRec[10].valA, m_bars[10].m_fLow);
    }
    {
        // A text of 200 characters is cut to its first 127, followed by the zero byte at which
        // ParamText stops.
        const std::string longText(200, 'x');
        const std::string formula = "DRAWTEXT(C>O,L,'" + longText + "')";
        BoundIndicator b;
        b.Add("D", formula.c_str());
        ASSERT_TRUE(b.Calc("D").valid);
        EXPECT_EQ(ParamText(b.indicator().Find("D")), std::string(127, 'x'));
    }
    {
        BoundIndicator b;
        // T1 has to stand before D, because a statement can read just the lines calculated ahead
        // of it. E comes after D and is still filled by the one Calc call, which runs the whole
        // indicator.
        b.Add("T1", "STRCAT('ab','cd')");
        b.Add("D", "DRAWTEXT(C>O,L,T1)");
        b.Add("E", "DRAWTEXT(C>O,L,STRCAT('x','y'))");
        ASSERT_TRUE(b.Calc("D").valid);
        EXPECT_EQ(ParamText(b.indicator().Find("D")), "abcd");
        EXPECT_EQ(ParamText(b.indicator().Find("E")), "xy");
    }
    {
        BoundIndicator b;
        b.Add("D", "DRAWTEXT_OFFSET(C>O,L,12,'up')");
        b.Add("F", "DRAWTEXT_FIX(1,0.25,0.5,1,'note')");
        ASSERT_TRUE(b.Calc("D").valid);
        const CExpression* d = b.indicator().Find("D");
        // The offset variant shares style 26 with DRAWTEXT; the extra number 12 in m_fExtra[0] is
        // what sets it apart.
        EXPECT_EQ(d->m_nStyle, 26);
        EXPECT_EQ(d->m_fExtra[0], 12.0f);
        EXPECT_EQ(ParamText(d), "up");
        const CExpression* f = b.indicator().Find("F");
        EXPECT_EQ(f->m_nStyle, 27);
        // The four numbers are kept in argument order. The second, 0.25, is also written to the
        // bar records.
        EXPECT_EQ(f->m_fExtra[0], 1.0f);
        EXPECT_EQ(f->m_fExtra[1], 0.25f);
        EXPECT_EQ(f->m_fExtra[2], 0.5f);
        EXPECT_EQ(f->m_fExtra[3], 1.0f);
        EXPECT_EQ(f->m_pDrawRec[7].valA, 0.25f);
        EXPECT_EQ(ParamText(f), "note");
    }
}

TEST_F(DrawFunctionTest, NumbersPicturesAndBackground) {
    {
        const CExpression* line = Draw("DRAWNUMBER(CLOSE/OPEN>1.06,LOW,C)");
        ASSERT_TRUE(line && m_result.valid);
        EXPECT_EQ(line->m_nStyle, 33);
        // The record order differs from the argument order: condition, then the number to show,
        // then the price it is placed at. Bar 9 fails the condition but still has its number and
        // price.
        EXPECT_EQ(line->m_pDrawRec[10].valA, 1.0f);
        EXPECT_EQ(line->m_pDrawRec[9].valA, 0.0f);
        EXPECT_EQ(line->m_pDrawRec[9].valB, m_bars[9].m_fClose);
        EXPECT_EQ(line->m_pDrawRec[9].valC, m_bars[9].m_fLow);
    }
    {
        BoundIndicator b;
        b.Add("D", "DRAWBMP(C>O,L,'arrow')");
        b.Add("G", "DRAWGBK(O>C,RGB(0,255,0),RGB(255,0,0),0,'back',1)");
        ASSERT_TRUE(b.Calc("D").valid);
        const CExpression* d = b.indicator().Find("D");
        EXPECT_EQ(d->m_nStyle, 30);
        // Picture names are kept in m_strText and not in the parameter area, which leaves bytes 0
        // to 7 free for the two colours of DRAWGBK.
        EXPECT_EQ(d->m_strText, "arrow");
        const CExpression* g = b.indicator().Find("G");
        // Calc reported on D alone, so the validity of G is checked on the line itself.
        ASSERT_TRUE(g->m_bValid);
        EXPECT_EQ(g->m_nStyle, 31);
        EXPECT_EQ(Param<int32_t>(g, 0), 0x00FF00);
        EXPECT_EQ(Param<int32_t>(g, 4), 0x0000FF);
        EXPECT_EQ(g->m_strText, "back");
        EXPECT_EQ(g->m_fExtra[0], 0.0f);  // bar 0 closes above its open
        EXPECT_EQ(g->m_fExtra[1], 0.0f);
        EXPECT_EQ(g->m_fExtra[2], 1.0f);
    }
}

TEST_F(DrawFunctionTest, ErrorsOfTheArguments) {
    // Code 15 is an icon number that is negative or not whole, 11 a missing argument, and 18 a
    // drawing call used as the operand of another function. Code 7 covers a missing bracket, an
    // unknown line name and a picture name that is unquoted or contains a path.
    const std::pair<const char*, int> cases[] = {
        {"DRAWICON(CLOSE>OPEN,LOW,1.5)", 15},
        {"DRAWICON(CLOSE>OPEN,LOW,-1)", 15},
        {"DRAWLINE(C>O,H,C<O,L)", 11},
        {"STICKLINE C>O", 7},
        {"DRAWTEXT(C>O,L,NOSUCHLINE)", 7},
        {"MA(STICKLINE(C>O,C,O,1,0),5)", 18},
        // picture names are bare names inside the picture folder
        {"DRAWBMP(C>O,L,'..')", 7},
        {"DRAWBMP(C>O,L,'a\\b')", 7},
        {"DRAWBMP(C>O,L,'a/b')", 7},
        {"DRAWBMP(C>O,L,arrow)", 7},
        {"DRAWGBK(1,0,0,0,'../x',1)", 7},
    };
    for (const auto& [expression, code] : cases) EXPECT_EQ(Code(expression), code) << expression;
}

}  // namespace

namespace {

using namespace formulatest;

// A calculation that starts after bar 0 still takes the constants of the call.
TEST(DrawFunctionLaterStartTest, ConstantsHoldWhenTheRangeStartsLater) {
    BoundIndicator bound;
    CExpression* line = bound.Add("D", "DRAWICON(C>O,L,3)");
    bound.indicator().AllocMem(static_cast<short>(bound.size()));
    char text[64] = "DRAWICON(C>O,L,3)";
    std::vector<float> values(static_cast<size_t>(bound.size()), 0.0f);
    // The range is given as first and last bar index, so l is the bar count minus 1, while Calc
    // takes the count itself.
    short f = 4, l = static_cast<short>(bound.size() - 1);
    BYTE mode = 1;
    bound.indicator().Calc(0, static_cast<short>(bound.size()));
    // CalExp is called directly because Calc starts at bar 0. A result of 0 means no error, and
    // the first bar must still be 4 afterwards.
    ASSERT_EQ(bound.indicator().CalExp(text, values.data(), f, l, mode, line), 0);
    int16_t icon;
    std::memcpy(&icon, line->m_DrawParam, 2);
    EXPECT_EQ(icon, 3);
    EXPECT_EQ(f, 4);
}

}  // namespace
