// The compiled form of the statements against the walk of their text: every statement of a
// table gives the same code, range and bits either way, and the compiled form follows the
// indicator when its texts, statement names or parameter names change.

#include "FormulaTestUtil.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

namespace {

using namespace formulatest;

uint32_t Bits(float v) {
    uint32_t b;
    std::memcpy(&b, &v, sizeof b);
    return b;
}

// Calc evaluates a statement through its compiled form; Code walks the same text.
TEST(CompiledFormTest, EveryStatementGivesTheWalksCodeRangeAndBits) {
    const char* statements[] = {
        "C",
        "-C",
        "C+",
        "2*-3",
        "1+2*3",
        "(C+O)/2",
        "((H-L))*100/C",
        "C-O/V*1000",
        "C/0",
        "C/(C-C)",
        "C>O AND V>1000 OR C<L+0.01",
        "C>=O && H>L || C=O",
        "C!=O",
        "3*M-2*MA(C,5)",
        "MA(C,N)+N",
        "M+REF(C,1)",
        "REF(C,1)+M",
        "IF(C>O,H,L)",
        "IF(C>O AND V>1000,C,0)",
        "IFN(C>O,H,L)+1",
        "SUM(IF(C>O,V,0),3)/MAX(MA(V,3),1)",
        "COUNT(C>REF(C,1),4)",
        "CROSS(MA(C,2),MA(C,4))",
        "STD(C,4)*2+MA(C,4)",
        "EMA(REF(C,2),3)",
        "SMA(MAX(C-REF(C,1),0),3,1)",
        "HHV(H,3)-LLV(L,3)",
        "REF(C,IF(C>O,1,2))",
        "MA(C,0)",
        "REF(C,-1)",
        "MA(C,BARSCOUNT(C)-BARSCOUNT(C)+2)",
        "NOT(C>O)+ABS(C-O)",
        "BETWEEN(C,L,H)*M",
        "M*M-M/(M+1)",
        "C AND",
        "C+*2",
        "MA(C,3",
        "UNKNOWNNAME+1",
        "(C+O",
        "C)",
        "MA (C, 3)",
        "LAST(C>O,3,1)",
        "BARSLAST(C>O)+C1",
        "C1*2+N",
    };
    BoundIndicator walked;
    walked.indicator().m_arParam.Add(NewParam("N", 2));
    walked.Add("M", "MA(C,3)");
    walked.Add("C1", "C+1");
    for (const char* text : statements) {
        SCOPED_TRACE(text);
        BoundIndicator compiled;
        compiled.indicator().m_arParam.Add(NewParam("N", 2));
        compiled.Add("M", "MA(C,3)");
        compiled.Add("C1", "C+1");
        compiled.Add("X", text);
        const LineResult got = compiled.Calc("X");
        const int gotCode = compiled.indicator().Find("X")->m_nErrorCode;

        LineResult want;
        const int wantCode = walked.Code(text, &want);
        ASSERT_EQ(gotCode, wantCode);
        ASSERT_EQ(got.valid, want.valid);
        if (!want.valid) continue;
        EXPECT_EQ(got.first, want.first);
        EXPECT_EQ(got.end, want.end);
        EXPECT_EQ(got.array, want.array);
        for (int k = std::max(want.first, 0); k < want.end && k < walked.size(); ++k)
            EXPECT_EQ(Bits(got.values[k]), Bits(want.array ? want.values[k] : want.values[0])) << "bar " << k;
    }
}

TEST(CompiledFormTest, FollowsChangedTextsStatementNamesAndParameters) {
    BoundIndicator bound;
    CExpression* a = bound.Add("A", "C+1");
    CExpression* b = bound.Add("B", "K*C");
    bound.Add("K", "2");
    const std::vector<float> closes = Closes(bound.bars());

    // K is a later statement, not calculated yet when B reads it.
    EXPECT_FALSE(bound.Calc("B").valid);
    LineResult r = bound.Calc("A");
    for (int k = 0; k < bound.size(); ++k) EXPECT_EQ(r.values[k], closes[k] + 1);

    // A new text of the same line.
    a->m_strExp = "C*2";
    r = bound.Calc("A");
    for (int k = 0; k < bound.size(); ++k) EXPECT_EQ(r.values[k], closes[k] * 2);

    // A parameter named K now stands before the statement K.
    bound.indicator().m_arParam.Add(NewParam("K", 3));
    r = bound.Calc("B");
    ASSERT_TRUE(r.valid);
    for (int k = 0; k < bound.size(); ++k) EXPECT_EQ(r.values[k], 3 * closes[k]);

    // Renamed statements: B's text now names the line A.
    b->m_strExp = "A-C";
    r = bound.Calc("B");
    ASSERT_TRUE(r.valid);
    for (int k = 0; k < bound.size(); ++k) EXPECT_EQ(r.values[k], closes[k] * 2 - closes[k]);
    a->m_strName = "A2";
    EXPECT_FALSE(bound.Calc("B").valid);
}

// A statement that reads its own line sees the line as it stands when the statement starts
// (cleared), as the walk does, even after an earlier operand of it has been calculated.
TEST(CompiledFormTest, AStatementReadingItsOwnLineSeesItCleared) {
    BoundIndicator bound;
    CExpression* self = bound.Add("Y", "C");
    ASSERT_TRUE(bound.Calc("Y").valid);
    self->m_strExp = "C+REF(Y,1)*1000";
    bound.indicator().Calc(0, static_cast<short>(bound.size()));
    const LineResult r = ReadLine(self, bound.size());
    ASSERT_TRUE(r.valid);
    ASSERT_LT(r.first, r.end);
    const std::vector<float> closes = Closes(bound.bars());
    for (int k = r.first; k < r.end; ++k) EXPECT_EQ(r.values[k], closes[k]) << "bar " << k;
}

}  // namespace
