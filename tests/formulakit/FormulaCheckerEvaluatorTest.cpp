// The checker and the evaluator agree: the well-formed formulas of the evaluator's tables pass
// the checker, and the statements the checker makes of them evaluate to the same values as the
// statements written by hand. The evaluator's deliberately malformed operator cases, which it
// tolerates, are refused by the checker.

#include "src/formulakit/FormulaSyntax.h"

#include "src/formulakit/FunctionCatalogue.h"

#include "platform/core/Process.h"
#include "tests/formulakit/FormulaTestUtil.h"

#include <filesystem>
#include <memory>

namespace {

using namespace formulatest;
namespace fs = std::filesystem;

class FormulaCheckerEvaluatorTest : public testing::Test {
protected:
    void SetUp() override {
        if (g_MyFunsMng.GetCount() == 0) g_MyFunsMng.LoadFun();
        const fs::path folder = platform::NativeProgramFolder();
        std::error_code ec;
        if (!fs::exists(folder / "tokenizer.so", ec))
            fs::create_symlink(testsupport::BuildProgramFolder() / "tokenizer.so", folder / "tokenizer.so",
                               ec);
        g_MyRemoveIndicators();
        syntax = std::make_unique<CFormulaSyntax>();
        ASSERT_TRUE(syntax->IsReady());
    }
    void TearDown() override { g_MyRemoveIndicators(); }

    // Checks the text, makes its statements and evaluates the named line.
    LineResult CheckedCalc(const std::string& text, const char* line) {
        const SYNTestResult r = syntax->GetTestResult(text, params);
        EXPECT_EQ(r.code, SYN_OK) << text << ": " << r.errorWord;
        BoundIndicator bound;
        for (const SYNLineItem& item : r.items) bound.Add(item.name.c_str(), item.expression.c_str());
        return bound.Calc(line);
    }

    std::unique_ptr<CFormulaSyntax> syntax;
    std::vector<CParam> params;
};

TEST_F(FormulaCheckerEvaluatorTest, OperatorTable) {
    struct Case {
        const char* expression;
        float expected;
    };
    const Case cases[] = {
        {"5", 5},           {"1+2*3", 7},    {"(1+2)*3", 9}, {"10-2-3", 5},     {"8/2/2", 2},
        {"2*(0-3)", -6},    {"-4+1", -3},    {"1+2>2", 1},   {"1+2>=4", 0},     {"2<3 AND 3<2", 0},
        {"2<3 OR 3<2", 1},  {"2<3 && 1", 1}, {"0 || 0", 0},  {"1=1", 1},        {"3<=3", 1},
        {"1+1 AND 0+1", 1}, {"  7  ", 7},    {"1!=2", 1},    {"{comment}6", 6}, {"1\r\n+2", 3},
    };
    const int n = static_cast<int>(FixtureBars().size());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expression);
        const LineResult r = CheckedCalc(std::string("X:") + c.expression, "X");
        ASSERT_TRUE(r.valid);
        for (int k = 0; k < n; ++k) EXPECT_FLOAT_EQ(r.values[k], c.expected);
    }
    // What the evaluator reads leniently, the checker refuses; so is "==", which the tokenizer
    // gives as two "=" operators.
    for (const char* malformed : {"2*-3", "+4", "5*", "5+", "5 AND", "1==2"}) {
        EXPECT_EQ(syntax->GetTestResult(std::string("X:") + malformed, params).code, SYN_EXPRESSION)
            << malformed;
    }
}

// Where both refuse a statement, they name the same place.
TEST_F(FormulaCheckerEvaluatorTest, RefusalsNameTheSamePlace) {
    for (const char* expression : {"C>QQQ", "MA(C,5,6)", "1+MA(C)", "MA(QQQ,5)+1", "IF(C>O,H,NOPE)"}) {
        SCOPED_TRACE(expression);
        const std::string text = std::string("X:") + expression;
        const SYNTestResult checked = syntax->GetTestResult(text, params);
        ASSERT_NE(checked.code, SYN_OK);
        BoundIndicator bound;
        const CExpression* line = bound.Add("X", expression);
        bound.Calc("X");
        ASSERT_FALSE(line->m_bValid);
        EXPECT_EQ(checked.errorPos, 2 + line->m_nErrorPos);
    }
}

TEST_F(FormulaCheckerEvaluatorTest, StatementsAndReferences) {
    g_MyAddIndicator(NewIndicator("KDJ", {{"K", "C*2"}, {"D", "C*3"}}));
    g_MyAddIndicator(NewIndicator("TWO", {{"A", "1"}, {"TWO", "2"}, {"B", "3"}}));
    struct Case {
        const char* text;
        const char* line;
        std::vector<std::pair<const char*, const char*>> byHand;
    };
    const Case cases[] = {
        {"A:C*2;K:4;R:A+K;", "R", {{"A", "C*2"}, {"K", "4"}, {"R", "A+K"}}},
        {"X:=MA(C,5);Y:X-REF(X,1),COLORRED,LINETHICK2;", "Y", {{"X", "MA(C,5)"}, {"Y", "X-REF(X,1)"}}},
        {"M:IF(C>O,H,L);S:SUM(VOL,3)", "S", {{"M", "IF(C>O,H,L)"}, {"S", "SUM(VOL,3)"}}},
        {"R:KDJ.K+KDJ.D+TWO.TWO", "R", {{"R", "KDJ.K+KDJ.D+TWO.TWO"}}},
        {"{moving average; five days}M5:MA(CLOSE,5);D:M5>REF(M5,1) AND C>O",
         "D",
         {{"M5", "MA(CLOSE,5)"}, {"D", "M5>REF(M5,1) AND C>O"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const LineResult checked = CheckedCalc(c.text, c.line);
        BoundIndicator bound;
        for (const auto& [name, expression] : c.byHand) bound.Add(name, expression);
        const LineResult byHand = bound.Calc(c.line);
        ASSERT_TRUE(byHand.valid);
        EXPECT_TRUE(checked.valid);
        EXPECT_EQ(checked.first, byHand.first);
        EXPECT_EQ(checked.end, byHand.end);
        EXPECT_EQ(checked.values, byHand.values);
    }
}

}  // namespace
