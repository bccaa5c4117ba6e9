#include "src/formulakit/FormulaSyntax.h"

#include "src/formulakit/FunctionCatalogue.h"
#include "src/formulakit/Indicator.h"
#include "src/formulakit/IndicatorRegistry.h"

#include "platform/core/Process.h"
#include "tests/formulakit/FormulaTestUtil.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

using formulatest::InstallTokenizer;

class FormulaSyntaxTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (g_MyFunsMng.GetCount() == 0) g_MyFunsMng.LoadFun();
        InstallTokenizer();
        g_MyRemoveIndicators();
        CIndicator* kdj = formulatest::NewIndicator("KDJ", {{"K", "C*2"}, {"D", "C*3"}});
        kdj->m_strDesc = "随机指标";
        for (int i = 0; i < 3; ++i) kdj->m_arParam.Add(new CParam);
        g_MyAddIndicator(kdj);
        syntax = std::make_unique<CFormulaSyntax>();
        ASSERT_TRUE(syntax->IsReady());
        CParam n;
        n.m_strName = "N";
        params.push_back(n);
    }
    void TearDown() override { g_MyRemoveIndicators(); }

    SYNTestResult Test(const std::string& text) { return syntax->GetTestResult(text, params); }
    SYNTestLineResult Expr(const std::string& text) {
        std::string buffer = text;
        return syntax->CheckLineExpress(buffer.data(), params);
    }

    std::unique_ptr<CFormulaSyntax> syntax;
    std::vector<CParam> params;
};

// Statements that pass, with what each defines.
TEST_F(FormulaSyntaxTest, AcceptedStatements) {
    struct Case {
        const char* text;
        std::vector<SYNLineItem> items;
    };
    const int red = g_MyFunsMng.FindFun("COLORRED", 0)->modifierValue;
    const int nodrawStyle = g_MyFunsMng.FindFun("NODRAW", 0)->modifierValue;
    const Case cases[] = {
        {"MA5:MA(CLOSE,5);", {{"MA5", "MA(CLOSE,5)", 1, -1, 1}}},
        {"X:=C*2;Y:X+1;", {{"X", "C*2", 0, -1, 1}, {"Y", "X+1", 1, -1, 1}}},
        {"a:c,colorred,linethick3;", {{"A", "C", 1, red, 3}}},
        {"A:C,COLOR0000FF;", {{"A", "C", 1, 0x0000FF, 1}}},
        {"A:C,COLORFF0000;", {{"A", "C", 1, 0xFF0000, 1}}},
        {"A:C,NODRAW;", {{"A", "C", nodrawStyle, -1, -2}}},
        {"A:C,LINETHICK;", {{"A", "C", 1, -1, 1}}},  // no digit: thickness stays 1
        {"C>O", {{"", "C>O", 1, -1, 1}}},
        {"C>O AND C>REF(C,N)", {{"", "C>O AND C>REF(C,N)", 1, -1, 1}}},
        // A comment holding a ";" stays whole; standing alone it is a statement of its own.
        {"{note; with a semicolon}A:C;B:A*2",
         {{"", "{NOTE; WITH A SEMICOLON}", 1, -1, 1}, {"A", "C", 1, -1, 1}, {"B", "A*2", 1, -1, 1}}},
        {"A:C{note;};B:A", {{"A", "C{NOTE;}", 1, -1, 1}, {"B", "A", 1, -1, 1}}},
        {"  \r\nA : C ;\r\n;; B:A ; ", {{"A", "C", 1, -1, 1}, {"B", "A", 1, -1, 1}}},
        {"K1:KDJ.K+KDJ.D", {{"K1", "KDJ.K+KDJ.D", 1, -1, 1}}},
        {"DRAWTEXT(C>O,L,\"UP\")", {{"", "DRAWTEXT(C>O,L,\"UP\")", 1, -1, 1}}},
        {"STRCAT(\"A\",\"B\")", {{"", "STRCAT(\"A\",\"B\")", 1, -1, 1}}},
        {"{note}A:C", {{"A", "C", 1, -1, 1}}},  // a note before the name is not part of it
        // As deep as the checker takes.
        {"A:((((((((((((((((((((((((((((((((C))))))))))))))))))))))))))))))))",
         {{"A", "((((((((((((((((((((((((((((((((C))))))))))))))))))))))))))))))))", 1, -1, 1}}},
        // Inside the number range: accepted, though the product may overflow (no value then).
        {"Z:99999999999999999999999999999999999999*CLOSE;",
         {{"Z", "99999999999999999999999999999999999999*CLOSE", 1, -1, 1}}},
        {"-C", {{"", "-C", 1, -1, 1}}},
        {"NOT(C>O)", {{"", "NOT(C>O)", 1, -1, 1}}},
        {"涨:C>O", {{"涨", "C>O", 1, -1, 1}}},
        // The numbered families are calls, not a name followed by a parenthesis.
        {"FINANCE(7)", {{"", "FINANCE(7)", 1, -1, 1}}},
        {"X:C*FINANCE(7)", {{"X", "C*FINANCE(7)", 1, -1, 1}}},
        {"DYNAINFO(3)+MFLOW(1)", {{"", "DYNAINFO(3)+MFLOW(1)", 1, -1, 1}}},
        {"K1:MA(KDJ.K,3)+KDJ.D", {{"K1", "MA(KDJ.K,3)+KDJ.D", 1, -1, 1}}},
        // Counts of bars a chart can hold, and counts that are not plain constants (decided on
        // the chart); arguments that count no bars are not limited.
        {"A:MA(CLOSE,32767)+REF(C,-32767)", {{"A", "MA(CLOSE,32767)+REF(C,-32767)", 1, -1, 1}}},
        {"A:REF(C,N*99999)", {{"A", "REF(C,N*99999)", 1, -1, 1}}},
        {"A:SUMBARS(V,99999999)", {{"A", "SUMBARS(V,99999999)", 1, -1, 1}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const SYNTestResult r = Test(c.text);
        ASSERT_EQ(r.code, SYN_OK) << r.errorWord;
        EXPECT_EQ(r.text, c.text);
        ASSERT_EQ(r.items.size(), c.items.size());
        for (size_t i = 0; i < c.items.size(); ++i) {
            EXPECT_EQ(r.items[i].name, c.items[i].name);
            EXPECT_EQ(r.items[i].expression, c.items[i].expression);
            EXPECT_EQ(r.items[i].lineStyle, c.items[i].lineStyle);
            EXPECT_EQ(r.items[i].color, c.items[i].color);
            EXPECT_EQ(r.items[i].thickness, c.items[i].thickness);
        }
    }
    Test("MA5:MA(CLOSE,5);X:=1");
    EXPECT_EQ(syntax->DefinedNames(), (std::vector<std::string>{"MA5", "X"}));
}

// Failures: code, error word and byte position in the whole text.
TEST_F(FormulaSyntaxTest, ErrorsWithPositions) {
    struct Case {
        std::string text;
        int code;
        std::string word;
        int pos;
        size_t itemsBefore;
    };
    const std::string longComment = "C{" + std::string(300, 'x') + "}";
    // The longest piece of digits the scanner hands over as one number.
    const size_t hugePiece = [this] {
        const SYNTestResult r = Test("Y:" + std::string(400, '9') + ";");
        return r.errorWord.find_first_not_of('9') == std::string::npos ? r.errorWord.size() : 0;
    }();
    ASSERT_GT(hugePiece, 38u);
    // MA(MA(...CLOSE,2)...,2), `depth` calls deep.
    auto nested = [](int depth) {
        std::string text;
        for (int i = 0; i < depth; ++i) text += "MA(";
        text += "CLOSE";
        for (int i = 0; i < depth; ++i) text += ",2)";
        return text;
    };
    const Case cases[] = {
        {"", SYN_EMPTY, "", -1, 0},
        {" ;;\r\n", SYN_EMPTY, "", -1, 0},
        {"MA(C,5,3)", SYN_BAD_ARGUMENTS, "MA", 0, 0},
        {"A:C;B:1+MA(C)", SYN_BAD_ARGUMENTS, "MA", 8, 1},
        {"C>QQQ", SYN_UNKNOWN_NAME, "QQQ", 2, 0},
        {"ZZZ:=QQQ+1", SYN_REDEFINED, "QQQ", 5, 0},
        {"A:B:C", SYN_SYNTAX, "A:B:C", 3, 0},
        {"(C>O):1", SYN_BAD_START, "(C>O):1", 5, 0},
        {"X:=1;X:=2:=3", SYN_SECOND_ASSIGN, "X:=2:=3", 9, 1},
        {"MA(C,5", SYN_OPEN_CALL, "", 6, 0},
        {"KDJ.K+KDJ.Q+QQ", SYN_UNKNOWN_NAME, "QQ", 12, 0},
        {"C>\"UP\"", SYN_STRING, "C>\"UP\"", 2, 0},
        {"DRAWTEXT(\"UP\",L,C)", SYN_STRING, "DRAWTEXT(\"UP\",L,C)", 9, 0},
        {"C*-1", SYN_EXPRESSION, "C*-1", 0, 0},
        {"A:(C>O", SYN_EXPRESSION, "(C>O", 2, 0},
        {longComment, SYN_UNKNOWN_NAME, "", 1, 0},
        {";A;B", SYN_REDEFINED, "B", 3, 0},  // a leading ";": the whole text is one statement
        // Over the buffers: refused at the offending text, never cut or written past.
        {std::string(32, 'N') + ":C", SYN_SYNTAX, std::string(32, 'N'), 0, 0},
        {"A:" + std::string(300, '1') + "+" + std::string(300, '1'), SYN_EXPRESSION,
         std::string(300, '1') + "+" + std::string(300, '1'), 2, 0},
        // A line attribute before the ":" of an output line.
        {"A COLORRED:C", SYN_SYNTAX, "A COLORRED:C", 2, 0},
        // Constants beyond the single-precision range the formulas compute in; a statement that
        // is wrong otherwise says that first.
        {"X1:1E400;", SYN_NUMBER_RANGE, "1E400", 3, 0},
        {"A:C;X:-1E39*C", SYN_NUMBER_RANGE, "1E39", 7, 1},
        {"X:1E39*MA(C)", SYN_BAD_ARGUMENTS, "MA", 7, 0},
        // A constant of hundreds of digits, which the scanner cuts into pieces: still the range
        // (the first piece quoted), not a malformed expression.
        {"Y:" + std::string(400, '9') + "*1E308;", SYN_NUMBER_RANGE, std::string(hugePiece, '9'), 2, 0},
        // Periods and shifts of more bars than any chart holds: no chart could run them.
        {"Y:MA(CLOSE,999999999999);", SYN_BAR_COUNT, "999999999999", 11, 0},
        {"A:C;Y:REF(CLOSE,-2147483649);", SYN_BAR_COUNT, "-2147483649", 16, 1},
        {"Y:C+COUNT(C>O,32768)*HHV(H,5)", SYN_BAR_COUNT, "32768", 14, 0},
        {"Y:MA(REF(C,+40000),5)", SYN_BAR_COUNT, "+40000", 11, 0},
        // Nesting deeper than the checker takes: the depth reached, at the first parenthesis
        // too many; said before the text's length.
        {"DEEP:" + nested(500), SYN_TOO_DEEP, "500", 5 + 32 * 3 + 2, 0},
        {"A:(((" + std::string(30, '(') + "C" + std::string(33, ')'), SYN_TOO_DEEP, "33", 2 + 32, 0},
        // An indicator outside a call is named by one of its lines.
        {"X:KDJ", SYN_UNKNOWN_NAME, "KDJ", 2, 0},
        {"A:C;X:KDJ+1", SYN_UNKNOWN_NAME, "KDJ", 6, 1},
        // Calls of names that are neither functions nor indicators; too many indicator arguments.
        {"SAR_CALC(1)", SYN_BAD_FUNCTION, "SAR_CALC", 0, 0},
        {"A:C+FT_TIME(1,2)", SYN_BAD_FUNCTION, "FT_TIME", 4, 0},
        {"INDUSTRY(1)>0", SYN_BAD_FUNCTION, "INDUSTRY", 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const SYNTestResult r = Test(c.text);
        EXPECT_EQ(r.code, c.code);
        EXPECT_EQ(r.errorWord, c.word);
        EXPECT_EQ(r.errorPos, c.pos);
        EXPECT_EQ(r.items.size(), c.itemsBefore);
    }
}

// A call is opened by a keyword of the tokenizer; when the catalogue does not know it, a registered
// indicator of that name takes it with at most as many arguments as it has parameters.
TEST_F(FormulaSyntaxTest, CallsOfKeywordsOutsideTheCatalogue) {
    CIndicator* industry = formulatest::NewIndicator("INDUSTRY", {{"A", "C"}});
    industry->m_arParam.Add(new CParam);
    g_MyAddIndicator(industry);
    struct Case {
        const char* text;
        int code;
        const char* word;
    };
    const Case cases[] = {
        {"X:INDUSTRY(1)", SYN_OK, ""},
        {"X:INDUSTRY(1,2)", SYN_INDICATOR_ARGS, "INDUSTRY"},
        {"X:C+INDUSTRY(1,MA(C,5))", SYN_INDICATOR_ARGS, "INDUSTRY"},
        {"X:SAR_CALC(1)", SYN_BAD_FUNCTION, "SAR_CALC"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const SYNTestResult r = Test(c.text);
        EXPECT_EQ(r.code, c.code);
        EXPECT_EQ(r.errorWord, c.word);
    }
}

// The expression check alone.
TEST_F(FormulaSyntaxTest, ExpressionCheck) {
    struct Case {
        const char* text;
        bool ok;
    };
    const Case cases[] = {
        {"C>O", true},
        {"MA(C,5)+1", true},
        {"(H+L)/2", true},
        {"-C", true},
        {"+C", false},
        {"C=-O", true},
        {"C*(-1)", false},
        {"C*-1", false},
        {"MA(C,)", false},
        {"MA(,5)", false},
        {"(C>O", false},
        {"C>O)", false},
        {"C>O,", true},
        {"NOT(C>O)", true},
        {"{only a note}", true},
        {"DRAWTEXT(C>O,L,UP)", true},
        {"C O", false},
        {"MA(C,5)MA(C,6)", false},
        {"IF(C>O,MA(C,N),(H+L)/2)", true},
        {"", false},
        {"C&&O||H", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const SYNTestLineResult r = Expr(c.text);
        EXPECT_EQ(r.code, c.ok ? SYN_OK : SYN_EXPRESSION);
        EXPECT_EQ(r.errorWord, c.ok ? std::string() : std::string(c.text));
        EXPECT_EQ(r.item.lineStyle, 0);
        EXPECT_EQ(r.item.color, -1);
        EXPECT_EQ(r.item.thickness, 1);
    }
    EXPECT_EQ(CFormulaSyntax::IsValidAfExpress({}), 0);
    EXPECT_EQ(CFormulaSyntax::IsValidAfExpress({{0, "A", 0}, {2, "MA", 0}, {1, "", 0}}), 1);
    EXPECT_EQ(CFormulaSyntax::IsValidAfExpress({{0, "A", 0}, {1, "", 0}, {0, "B", 0}}), 0);
    EXPECT_EQ(CFormulaSyntax::CheckLParen({{TokenKind::Plus, 2, 2}}), 0);
    EXPECT_EQ(CFormulaSyntax::CheckLParen({{TokenKind::LeftParen, 2, 0}, {TokenKind::Plus, 2, 2}}), 1);
}

// Translations: titles, templates with their arguments in the template's order, price codes,
// indicators, fixed words, and whatever an ill-formed statement gives.
TEST_F(FormulaSyntaxTest, TranslationRoundTrips) {
    struct Case {
        const char* text;
        const char* translation;
    };
    const Case cases[] = {
        {"", ""},
        {"MA5:MA(CLOSE,5);", "MA5输出:收盘价的5日简单移动平均\r\n"},
        {"A:=C; B:A>1", "A赋值:收盘价\r\nB输出:A>1"},
        {"c>o and c>ref(c,1)", "收盘价>今开价 并且 收盘价>1日前的收盘价"},
        {"C>O OR C<O", "收盘价>今开价 或者 收盘价<今开价"},
        {"PEAK(1,5,1)", "最高价5%之字转向的前1个波峰值"},
        {"PEAK(3,5,2)", "收盘价5%之字转向的前2个波峰值"},
        {"MA(REF(C,1),5)", "1日前的收盘价的5日简单移动平均"},
        {"MA((H+L)/2,5)", "(最高价+最低价)/2的5日简单移动平均"},
        {"C*(O+1)", "收盘价*(今开价+1)"},
        {"MA(C,)", "收盘价的?日简单移动平均"},  // an empty argument keeps its "?"
        {"MA(C,5", "收盘价的5日简单移动平均"},  // a call left open is translated all the same
        {"KDJ.K>MA(KDJ.D,3)", "随机指标的K>随机指标的D的3日简单移动平均"},
        {"涨:C>O;{note;}", "涨输出:收盘价>今开价\r\n{NOTE;}\r\n"},  // cut at the ";" in the note
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(syntax->GetTranslate(c.text), c.translation);
    }
}

// Without the tokenizer module the checker refuses to run.
TEST_F(FormulaSyntaxTest, RefusesWithoutTokenizer) {
    syntax.reset();
    std::filesystem::remove(fs::path(platform::NativeProgramFolder()) / "tokenizer.so");
    CFormulaSyntax missing;
    EXPECT_FALSE(missing.IsReady());
    const SYNTestResult r = missing.GetTestResult("C>O", params);
    EXPECT_EQ(r.code, SYN_NO_TOKENIZER);
    EXPECT_TRUE(r.items.empty());
    std::string stmt = "C>O";
    EXPECT_EQ(missing.GetLineTestResult(stmt.data(), params).code, SYN_NO_TOKENIZER);
    EXPECT_EQ(missing.CheckLineExpress(stmt.data(), params).code, SYN_NO_TOKENIZER);
    EXPECT_EQ(missing.GetTranslate("C>O"), "");
    InstallTokenizer();
}

}  // namespace
