// The evaluator: operator levels and precedence, the error codes, the operand reader
// (numbers, names, parameters, statements, bar data, references to other indicators) and
// condition arguments, over the fixture bars.

#include "FormulaTestUtil.h"

#include "src/formulakit/IndicatorReferences.h"

#include "src/stockdb/Stock.h"
#include "src/stockdb/StockTable.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>

namespace {

using namespace formulatest;

class EvaluatorTest : public testing::Test {
protected:
    void SetUp() override {
        g_MyRemoveIndicators();
        g_MyRemoveStocks();
    }
    void TearDown() override {
        g_MyRemoveIndicators();
        g_MyRemoveStocks();
    }

    // Values of one statement over the fixture bars; fails the test when it is not valid.
    std::vector<float> Values(const char* expression) {
        LineResult r;
        const int code = m_bound.Code(expression, &r);
        EXPECT_EQ(code, 0) << expression;
        return r.values;
    }

    BoundIndicator m_bound;
    const std::vector<CHisDay> m_bars = FixtureBars();
};

TEST_F(EvaluatorTest, OperatorLevelsAndPrecedence) {
    const int n = m_bound.size();
    struct Case {
        const char* expression;
        float expected;  // the same at every bar
    };
    const Case cases[] = {
        {"5", 5},
        {"1+2*3", 7},
        {"(1+2)*3", 9},
        {"10-2-3", 5},
        {"8/2/2", 2},
        {"2*-3", -1},  // a sign cannot follow "*": the item ends at "-", so 2 - 3
        {"2*(0-3)", -6},
        {"-4+1", -3},
        {"+4", 4},
        {"1+2>2", 1},
        {"1+2>=4", 0},
        {"2<3 AND 3<2", 0},
        {"2<3 OR 3<2", 1},
        {"2<3 && 1", 1},
        {"0 || 0", 0},
        {"1=1", 1},
        {"1==2", 0},
        {"1!=2", 1},
        {"3<=3", 1},
        {"1+1 AND 0+1", 1},
        // A level-ending character where an operand is due drops the pending operator.
        {"5*", 5},
        {"5+", 5},
        {"5 AND", 5},
        {"  7  ", 7},
        {"{comment}6", 6},
        {"6{unclosed", 6},
        {"1\r\n+2", 3},
    };
    for (const Case& c : cases) {
        // Comments and line breaks are removed by Calc, not by CalExp: those go through a line only.
        if (std::strpbrk(c.expression, "{\r\n")) continue;
        LineResult r;
        ASSERT_EQ(m_bound.Code(c.expression, &r), 0) << c.expression;
        EXPECT_EQ(r.array, 1) << c.expression;
    }
    for (const Case& c : cases) {
        BoundIndicator bound;
        bound.Add("X", c.expression);
        const LineResult r = bound.Calc("X");
        ASSERT_TRUE(r.valid) << c.expression;
        EXPECT_EQ(r.first, 0);
        EXPECT_EQ(r.end, n);
        for (int k = 0; k < n; ++k) EXPECT_FLOAT_EQ(r.values[k], c.expected) << c.expression << " bar " << k;
    }
}

TEST_F(EvaluatorTest, SeriesArithmeticIsSingleFloatPerBar) {
    const std::vector<float> sum = Values("C+O*2");
    const std::vector<float> neg = Values("-C");
    const std::vector<float> cmp = Values("C>O AND C>REF(C,1)");
    const std::vector<float> ne = Values("C!=O");
    for (size_t k = 0; k < m_bars.size(); ++k) {
        const CHisDay& b = m_bars[k];
        EXPECT_EQ(sum[k], b.m_fClose + b.m_fOpen * 2) << k;
        EXPECT_EQ(neg[k], 0.0f - b.m_fClose) << k;
        EXPECT_EQ(ne[k], b.m_fClose != b.m_fOpen ? 1.0f : 0.0f) << k;
        // REF(C,1) narrows the range to start at bar 0 with 0 there.
        const bool up = k > 0 && b.m_fClose > m_bars[k - 1].m_fClose;
        EXPECT_EQ(cmp[k], (b.m_fClose > b.m_fOpen && (k == 0 ? b.m_fClose > 0 : up)) ? 1.0f : 0.0f) << k;
    }
}

TEST_F(EvaluatorTest, DivisionByZero) {
    EXPECT_EQ(m_bound.Code("1/0"), 17);
    EXPECT_EQ(m_bound.Code("C/0.0000001"), 17);
    // A zero divisor per bar repeats the previous result (0 at the first bar).
    EXPECT_EQ(Values("C/(C-C)"), std::vector<float>(m_bars.size(), 0.0f));
    // Divisor O-10.0 is zero only at bar 0 and bar 10 (open 10.0).
    const std::vector<float> v = Values("C/(O-10)");
    EXPECT_EQ(v[0], 0.0f);
    EXPECT_EQ(v[10], v[9]);
    EXPECT_EQ(v[1], m_bars[1].m_fClose / (m_bars[1].m_fOpen - 10));
}

// A result out of the single-precision range (an overflowing product, inf - inf) is no value for
// the charts, as DRAWNULL's is; the statements after it still computed with the overflow.
TEST_F(EvaluatorTest, ResultsBeyondTheNumberRangeAreNoValue) {
    m_bound.Add("BIG", "99999999999999999999999999999999999999*CLOSE");
    m_bound.Add("NEG", "0-99999999999999999999999999999999999999*CLOSE");
    m_bound.Add("NAN", "BIG-BIG");
    m_bound.Add("BACK", "(BIG>1)*C");
    m_bound.Add("PLAIN", "C*2");
    for (const char* name : {"BIG", "NEG", "NAN"}) {
        SCOPED_TRACE(name);
        const LineResult r = m_bound.Calc(name);
        ASSERT_TRUE(r.valid);
        for (int k = r.first; k < r.end; ++k)
            EXPECT_EQ(r.values[static_cast<size_t>(k)], formulakit::kNoValue) << k;
    }
    const LineResult back = m_bound.Calc("BACK");
    const LineResult plain = m_bound.Calc("PLAIN");
    for (size_t k = 0; k < m_bars.size(); ++k) {
        EXPECT_EQ(back.values[k], m_bars[k].m_fClose) << k;  // an infinity compares as it is
        EXPECT_EQ(plain.values[k], m_bars[k].m_fClose * 2) << k;
    }
}

TEST_F(EvaluatorTest, ErrorCodes) {
    const std::string long511 = "1" + std::string(508, ' ') + "+1";
    const std::string long512 = long511 + " ";
    struct Case {
        std::string expression;
        int code;
    };
    const Case cases[] =
        {
            {long511, 0},       {long512, 1},    {"(C+O", 3},  {"C+O)", 3},
            {"MA(C,5", 3},      {"C<>O", 4},     {"AND C", 4}, {"C+-O", 4},
            {"*C", 4},          {"C O", 5},      {"C(O)", 5},  {"05", 6},
            {"1.2.3", 6},       {"C+", 0},       {"+;", 0},    {"UNKNOWNNAME", 7},
            {"MA", 7},     // a function name without "("
            {"C\t+O", 7},  // a tab is part of the name
            {"C & O", 8},       {"C | O", 8},    {"C ! O", 8}, {"MA(C,5,6)", 11},
            {"SMA(C,5,C)", 12},                   // bar data where only a number is allowed
            {"MA(C,100)", 15},  {"ADVANCE", 19},  // the bound stock is no index
        };
    for (const Case& c : cases)
        EXPECT_EQ(m_bound.Code(c.expression.c_str()), c.code) << "[" << c.expression << "]";
    // An empty range of bars: names need bars, numbers do not.
    EXPECT_EQ(m_bound.Code("C", nullptr, 5, 4), 14);
    EXPECT_EQ(m_bound.Code("3", nullptr, 5, 4), 0);
}

// A line that fails keeps the code and the place in its own text: the innermost operand or
// call that failed, or the end of the text for an unbalanced statement.
TEST_F(EvaluatorTest, FailuresKeepTheirPlaceInTheLine) {
    struct Case {
        const char* expression;
        int code;
        int position;
    };
    const Case cases[] = {
        {"C+O", 0, -1},
        {"C>QQQ", 7, 2},
        {"MA(C,5,6)", 11, 0},
        {"1+MA(C)", 11, 2},
        {"MA(QQQ,5)+1", 7, 3},
        {"{a note}C>QQQ", 7, 10},       // comments are not evaluated but count in the text
        {"C>\r\nREF(C,1)+QQQ", 7, 13},  // so do line breaks
        {"SMA(C,5,C)", 12, 8},
        {"(C+O", 3, 4},
        {"IF(C>O,H,NOPE)", 7, 9},
        {"DRAWHITTIP(C,1,QQQ)+ZZZ", 7, 20},  // an argument whose failure does not count
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expression);
        BoundIndicator bound;
        const CExpression* line = bound.Add("X", c.expression);
        bound.Calc("X");
        EXPECT_EQ(line->m_bValid, c.code == 0);
        EXPECT_EQ(line->m_nErrorCode, c.code);
        EXPECT_EQ(line->m_nErrorPos, c.position);
    }
}

TEST_F(EvaluatorTest, StatementLengthCountsWithoutCommentsAndBreaks) {
    const std::string body = "1" + std::string(508, ' ') + "+1";  // 511 characters
    m_bound.Add("A", (body + "{" + std::string(100, 'x') + "}\r\n").c_str());
    m_bound.Add("B", (body + "  ").c_str());
    m_bound.Add("E", "{only a comment}");
    EXPECT_TRUE(m_bound.Calc("A").valid);
    EXPECT_FALSE(m_bound.Calc("B").valid);
    // A statement that is only a comment is not evaluated: it keeps its state.
    EXPECT_FALSE(m_bound.Calc("E").valid);
}

TEST_F(EvaluatorTest, NumbersAndNames) {
    EXPECT_EQ(Values("3.5")[0], 3.5f);
    EXPECT_EQ(Values(".5")[4], 0.5f);
    EXPECT_EQ(Values("0.25")[4], 0.25f);
    EXPECT_EQ(Values("0")[4], 0.0f);
    // Built-in names win over parameters; parameters win over statements.
    CIndicator& ind = m_bound.indicator();
    ind.m_arParam.Add(NewParam("HIGH", 99));
    ind.m_arParam.Add(NewParam("N", 7));
    CParam* negative = NewParam("NEG", 3);
    negative->SetParam(1, -5);
    ind.m_arParam.Add(negative);
    m_bound.Add("N", "100");
    EXPECT_EQ(Values("HIGH")[2], m_bars[2].m_fHigh);
    EXPECT_EQ(Values("N")[2], 7.0f);
    EXPECT_EQ(Values("NEG")[2], 0.0f);  // a negative per-period value reads as 0
    ind.m_nPeriod = 2;                  // weekly: the default applies
    EXPECT_EQ(Values("NEG")[2], 3.0f);
    // A parameter is a number, allowed where bar data is not.
    EXPECT_EQ(m_bound.Code("SMA(C,5,N)"), 0);
}

TEST_F(EvaluatorTest, StatementsByName) {
    m_bound.Add("A", "C*2");
    m_bound.Add("BAD", "1/0");
    m_bound.Add("K", "4");
    const std::vector<float> v = Values("A+K");
    for (size_t k = 0; k < m_bars.size(); ++k) EXPECT_EQ(v[k], m_bars[k].m_fClose * 2 + 4);
    EXPECT_EQ(m_bound.Code("BAD+1"), 7);
    EXPECT_EQ(m_bound.Code("SMA(C,5,A)"), 12);  // per-bar values in scalar context
    // Statements are evaluated in series context: even "4" has per-bar values.
    EXPECT_EQ(m_bound.Code("SMA(C,5,K)"), 12);
    EXPECT_EQ(m_bound.Code("a"), 7);  // names are case-sensitive

    // A forward reference reads the previous calculation's values while they are valid.
    BoundIndicator bound;
    bound.Add("X", "Y+1");
    bound.Add("Y", "C");
    EXPECT_FALSE(bound.Calc("X").valid);
    bound.indicator().Calc(0, static_cast<short>(bound.size()));
    const LineResult x = ReadLine(bound.indicator().Find("X"), bound.size());
    EXPECT_TRUE(x.valid);
    EXPECT_EQ(x.values[3], m_bars[3].m_fClose + 1);
}

TEST_F(EvaluatorTest, RangesNarrowAndCalcKeepsTheWidest) {
    BoundIndicator bound;
    bound.Add("M", "MA(C,5)");
    bound.Add("R", "C+REF(C,3)");
    const LineResult m = bound.Calc("M");
    EXPECT_EQ(m.first, 5);
    EXPECT_EQ(m.end, bound.size());
    EXPECT_EQ(m.values[4], 0.0f);  // outside the range
    const LineResult r = bound.Calc("R");
    EXPECT_EQ(r.first, 0);
    EXPECT_EQ(r.values[0], m_bars[0].m_fClose);  // REF reads 0 before the range
    // Calc(0, 0) evaluates bar 0 only.
    BoundIndicator single;
    single.Add("C0", "C");
    single.indicator().AllocMem(static_cast<short>(single.size()));
    single.indicator().Calc(0, 0);
    const LineResult c0 = ReadLine(single.indicator().Find("C0"), single.size());
    EXPECT_TRUE(c0.valid);
    EXPECT_EQ(c0.first, 0);
    EXPECT_EQ(c0.end, 1);
    EXPECT_EQ(c0.values[0], m_bars[0].m_fClose);
    EXPECT_EQ(c0.values[1], 0.0f);
}

// A function never widens the range of the expression it is part of, whatever the order of the
// operands, and a calculation that starts later stays there.
TEST_F(EvaluatorTest, FunctionsNeverWidenTheRange) {
    struct Case {
        const char* expression;
        int start;  // first bar requested
        int first;  // first bar of the result
    };
    const Case cases[] = {
        {"MA(CLOSE,5)+REF(CLOSE,1)", 0, 5},
        {"REF(CLOSE,1)+MA(CLOSE,5)", 0, 5},
        {"MA(C,5)*STD(C,3)", 0, 5},
        {"STD(C,3)*MA(C,5)", 0, 5},
        {"MA(C,3)>HHV(C,2)", 0, 3},
        {"C+REF(C,3)", 0, 0},
        {"REF(C,1)", 4, 4},
        {"STD(C,3)", 6, 6},
        {"C-REF(C,2)", 2, 2},
    };
    BoundIndicator bound;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expression);
        LineResult r;
        ASSERT_EQ(bound.Code(c.expression, &r, c.start), 0);
        EXPECT_EQ(r.first, c.first);
        EXPECT_EQ(r.end, bound.size());
    }
    // The narrowed range holds the values either order gives.
    LineResult a, b;
    ASSERT_EQ(bound.Code("MA(CLOSE,5)+REF(CLOSE,1)", &a), 0);
    ASSERT_EQ(bound.Code("REF(CLOSE,1)+MA(CLOSE,5)", &b), 0);
    for (int k = 5; k < bound.size(); ++k) EXPECT_EQ(a.values[k], b.values[k]) << k;
}

TEST_F(EvaluatorTest, BarDataOperands) {
    // Volume: a Shanghai A share counts in hundreds; a Shanghai index as stored.
    const std::vector<float> vol = Values("VOL");
    EXPECT_EQ(vol[1], m_bars[1].m_fVolume / 100);
    BoundIndicator index(FixtureBars(), 1);
    LineResult r;
    ASSERT_EQ(index.Code("V", &r), 0);
    EXPECT_EQ(r.values[1], m_bars[1].m_fVolume);

    EXPECT_EQ(Values("SETCODE")[0], 0.0f);
    BoundIndicator shenzhen(FixtureBars(), 1000001);
    ASSERT_EQ(shenzhen.Code("SETCODE", &r), 0);
    EXPECT_EQ(r.values[5], 1.0f);

    const std::vector<float> curr = Values("CURRBARSCOUNT");
    const std::vector<float> total = Values("TOTALBARSCOUNT");
    const std::vector<float> lastBar = Values("ISLASTBAR");
    for (int k = 0; k < m_bound.size(); ++k) {
        EXPECT_EQ(curr[k], static_cast<float>(m_bound.size() - k));
        EXPECT_EQ(total[k], static_cast<float>(m_bound.size()));
        EXPECT_EQ(lastBar[k], k == m_bound.size() - 1 ? 1.0f : 0.0f);
    }
    EXPECT_EQ(Values("DDX"), std::vector<float>(m_bars.size(), 0.0f));
    EXPECT_EQ(Values("ISINDEX")[0], 0.0f);
    EXPECT_EQ(m_bound.Code("BUYVOL"), 19);  // not in the stock table

    // ADVANCE and DECLINE read the bar's packed counts, for an index only.
    CStock* sh = new CStock;
    sh->m_cMarket = 0;
    sh->m_lCode = 1;
    sh->Init();
    g_MyInsetStock(sh);
    std::vector<CHisDay> bars = FixtureBars();
    bars[2].m_dwRiseFall = 300 | (200u << 10);
    BoundIndicator indexBars(bars, 1);
    ASSERT_EQ(indexBars.Code("ADVANCE", &r), 0);
    EXPECT_EQ(r.values[2], 300.0f);
    ASSERT_EQ(indexBars.Code("DECLINE", &r), 0);
    EXPECT_EQ(r.values[2], 200.0f);
    ASSERT_EQ(indexBars.Code("ISINDEX", &r), 0);
    EXPECT_EQ(r.values[2], 1.0f);
}

TEST_F(EvaluatorTest, ReferencesToOtherIndicators) {
    g_MyAddIndicator(NewIndicator("KDJ", {{"K", "C*2"}, {"D", "C*3"}}));
    g_MyAddIndicator(NewIndicator("TWO", {{"A", "1"}, {"TWO", "2"}, {"B", "3"}}));
    g_MyAddIndicator(NewIndicator("SEL", {{"S", "9"}}, 1));  // a selection formula: not found
    const std::vector<float> k = Values("KDJ.K");
    const std::vector<float> last = Values("KDJ");
    for (size_t i = 0; i < m_bars.size(); ++i) {
        EXPECT_EQ(k[i], m_bars[i].m_fClose * 2);
        EXPECT_EQ(last[i], m_bars[i].m_fClose * 3);  // no line named KDJ: the last line
    }
    EXPECT_EQ(Values("TWO")[0], 2.0f);  // the line named like the indicator
    EXPECT_EQ(m_bound.Code("KDJ.X"), 7);
    EXPECT_EQ(m_bound.Code(".K"), 7);
    EXPECT_EQ(m_bound.Code("SEL"), 7);
    EXPECT_EQ(m_bound.Code("NOSUCH.K"), 7);
}

TEST_F(EvaluatorTest, SelfAndMutualReferencesFail) {
    // SELF refers to itself; A and B refer to each other. Each fails instead of recursing.
    g_MyAddIndicator(NewIndicator("SELF", {{"X", "C"}, {"Y", "SELF.X+1"}}));
    g_MyAddIndicator(NewIndicator("A", {{"A", "B.B+1"}}));
    g_MyAddIndicator(NewIndicator("B", {{"B", "A.A+1"}}));
    g_MyAddIndicator(NewIndicator("OK", {{"Z", "C"}}));
    g_MyAddIndicator(NewIndicator("USER", {{"U", "OK.Z+OK.Z"}}));

    BoundIndicator self;
    self.indicator().m_strName = "SELF";
    self.Add("X", "C");
    self.Add("Y", "SELF.X+1");
    EXPECT_TRUE(self.Calc("X").valid);
    EXPECT_FALSE(self.Calc("Y").valid);
    EXPECT_EQ(m_bound.Code("A.A"), 7);
    EXPECT_EQ(m_bound.Code("B"), 7);
    // The same indicator used twice in one statement is no cycle.
    const std::vector<float> u = Values("USER.U");
    EXPECT_EQ(u[4], m_bars[4].m_fClose * 2);
}

TEST_F(EvaluatorTest, AWorkersCopiesOfNamedIndicatorsAnswerInsteadOfTheRegistry) {
    g_MyAddIndicator(NewIndicator("KDJ", {{"K", "C*2"}, {"D", "C*3"}}));
    g_MyAddIndicator(NewIndicator("MID", {{"M", "KDJ.K+1"}}));  // names another one
    g_MyAddIndicator(NewIndicator("A", {{"A", "B.B+1"}}));      // two that name each other
    g_MyAddIndicator(NewIndicator("B", {{"B", "A.A+1"}}));
    g_MyAddIndicator(NewIndicator("DERX", {{"X", "5"}}));
    g_MyAddIndicator(NewIndicator("SPLIT", {{"S", "7"}}));
    g_MyAddIndicator(NewIndicator("SEL", {{"S", "9"}}, 1));  // a selection formula: never named
    g_MyAddIndicator(NewIndicator("OTHER", {{"O", "4"}}));   // named by nobody

    struct Case {
        const char* statement;
        std::vector<std::string> copied;
    };
    const Case cases[] = {
        {"MID.M*2", {"KDJ", "MID"}},     // and what MID names in turn
        {"A.A", {"A", "B"}},             // a cycle ends
        {"C>1 ORDERX", {"DERX"}},        // a name behind an operator word
        {"SPL\r\nIT.S+SEL", {"SPLIT"}},  // line breaks removed; SEL is of another type
        {"{OTHER} C", {}},               // comments removed
        {"NOSUCH.K+OTHERS", {}},
    };
    for (const Case& c : cases) {
        std::unique_ptr<CIndicator> condition(NewIndicator("COND", {{"X", c.statement}}, 1));
        formulakit::IndicatorReferences references;
        references.Collect(*condition);
        std::vector<std::string> copied;
        for (const char* name : {"KDJ", "MID", "A", "B", "DERX", "SPLIT", "SEL", "OTHER"})
            if (references.Find(name)) copied.push_back(name);
        std::sort(copied.begin(), copied.end());
        EXPECT_EQ(c.copied, copied) << c.statement;
        EXPECT_EQ(c.copied.size(), references.Count()) << c.statement;
    }

    // Installed on this thread, the copies answer: the registry may change or empty meanwhile,
    // and a registered indicator the set lacks is undefined.
    std::unique_ptr<CIndicator> condition(NewIndicator("COND", {{"X", "MID.M"}}, 1));
    formulakit::IndicatorReferences references;
    references.Collect(*condition);
    g_MyGetIndicator("KDJ", 0)->m_arExp[0]->m_strExp = "C*100";
    {
        const formulakit::ScopedIndicatorReferences installed(&references);
        EXPECT_EQ(formulakit::InstalledIndicatorReferences(), &references);
        g_MyRemoveIndicatorByPos("MID", 0);
        const std::vector<float> m = Values("MID.M");
        EXPECT_EQ(m[3], m_bars[3].m_fClose * 2 + 1);
        EXPECT_EQ(m_bound.Code("OTHER.O"), 7);
    }
    EXPECT_EQ(formulakit::InstalledIndicatorReferences(), nullptr);
    EXPECT_EQ(Values("OTHER.O")[0], 4.0f);
    EXPECT_EQ(m_bound.Code("MID.M"), 7);
}

TEST_F(EvaluatorTest, ConditionArguments) {
    const int n = m_bound.size();
    std::vector<float> both(n), either(n), negated(n);
    for (int k = 0; k < n; ++k) {
        const CHisDay& b = m_bars[k];
        const bool volUp = k > 0 && b.m_fVolume / 100 > m_bars[k - 1].m_fVolume / 100;
        const bool volUp0 = k == 0 ? b.m_fVolume / 100 > 0 : volUp;
        both[k] = (b.m_fClose > b.m_fOpen && volUp0) ? 1.0f : 0.0f;
        either[k] = (b.m_fClose > b.m_fOpen || b.m_fClose < b.m_fOpen) ? 1.0f : 0.0f;
        negated[k] = (b.m_fClose > b.m_fOpen && !(b.m_fClose > b.m_fHigh)) ? 1.0f : 0.0f;
    }
    const std::vector<float> c1 = Values("COUNT(C>O AND V>REF(V,1),1)");
    const std::vector<float> c2 = Values("COUNT(C>O OR C<O AND V>0,1)");
    const std::vector<float> c3 = Values("COUNT((C>O) && !(C>H),1)");
    const std::vector<float> c4 = Values("COUNT(!C,1)");
    const std::vector<float> c5 = Values("COUNT(C,1)");
    for (int k = 0; k < n; ++k) {
        EXPECT_EQ(c1[k], both[k]) << k;
        EXPECT_EQ(c2[k], either[k]) << k;
        EXPECT_EQ(c3[k], negated[k]) << k;
        EXPECT_EQ(c4[k], 0.0f) << k;
        EXPECT_EQ(c5[k], 1.0f) << k;
    }
    const struct {
        const char* expression;
        int code;
    } errors[] = {
        {"COUNT(!C>O,1)", 5},  // a negation takes one operand
        {"COUNT(C<>O,1)", 8},      {"COUNT(C>O>H,1)", 8},  {"COUNT(C>O & V>0,1)", 8},
        {"COUNT(RAND(5)>1,1)", 7},  // AND inside a name ends the comparison
        {"COUNT(C>O OR,1)", 0},    {"COUNT(OR C>O,1)", 4}, {"COUNT(C>O,1", 3},
    };
    for (const auto& e : errors) EXPECT_EQ(m_bound.Code(e.expression), e.code) << e.expression;
}

}  // namespace

namespace {

using namespace formulatest;

// Statements put together from pieces of the language at random: whatever they hold, the
// evaluator answers with a code and never reads or writes outside its buffers.
TEST(EvaluatorRobustnessTest, RandomStatementsNeverBreakTheEvaluator) {
    static const char* const kPieces[] = {
        "C",         "O",         "H",        "V",       "1",         "0",           "2.5",       ".",
        "05",        "+",         "-",        "*",       "/",         "(",           ")",         ",",
        ";",         " ",         "'",        "!",       ">",         "<",           "=",         "&",
        "|",         "AND",       "OR",       "{",       "}",         "MA(",         "REF(",      "IF(",
        "COUNT(",    "SMA(",      "CROSS(",   "STRCAT(", "CON2STR(",  "STRING(",     "INFOFILE(", "FORCAL(",
        "FINDHIGH(", "BARSLAST(", "LAST(",    "XMA(",    "HHVBARS(",  "MODULESORT(", "INMODULE(", "DATE",
        "RAND(",     "MOD(",      "X",        "X.Y",     "\t",        "\x81",        "'a'",       "DRAWTEXT(",
        "ZIG(",      "REFDATE(",  "SUMBARS(", "MFLOW(",  "TOPRANGE(", "BACKSET(",    "NDAY(",
    };
    uint32_t seed = 12345;
    const auto next = [&seed]() {
        seed = seed * 1103515245u + 12345u;
        return (seed >> 8) & 0xFFFFFF;
    };
    BoundIndicator bound;
    bound.Add("X", "C");
    int accepted = 0;
    for (int i = 0; i < 3000; ++i) {
        // Most are closed so that they get past the parenthesis check.
        std::string statement;
        const int pieces = 1 + static_cast<int>(next() % 24);
        for (int p = 0; p < pieces; ++p) statement += kPieces[next() % (sizeof kPieces / sizeof kPieces[0])];
        if (next() % 4 != 0) {
            int depth = 0;
            std::string closed;
            for (char c : statement) {
                if (c == ';') continue;
                if (c == ')' && depth == 0) continue;
                depth += c == '(' ? 1 : c == ')' ? -1 : 0;
                closed += c;
            }
            statement = closed + std::string(static_cast<size_t>(depth), ')');
        }
        const int code = bound.Code(statement.c_str());
        EXPECT_LE(code, 25) << statement;
        if (code == 0) ++accepted;
    }
    EXPECT_GT(accepted, 0);

    // The deepest nesting a statement can hold.
    const std::string deep = std::string(255, '(') + "1" + std::string(255, ')');
    LineResult r;
    ASSERT_EQ(bound.Code(deep.c_str(), &r), 0);
    EXPECT_EQ(r.values[0], 1.0f);
    const std::string deepCondition =
        "COUNT(" + std::string(240, '(') + "C>O" + std::string(240, ')') + ",1)";
    EXPECT_EQ(bound.Code(deepCondition.c_str()), 0);
}

}  // namespace
