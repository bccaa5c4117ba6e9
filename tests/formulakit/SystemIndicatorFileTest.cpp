// The system indicator file the build ships in the program folder (defineuser\indi\sindi.dat):
// its form, the indicators the charts and the shipped templates ask for, their evaluation over
// day bars against values worked out by hand from the usual definitions, and the build step's
// refusal of formulas the syntax checker refuses.

#include "FormulaTestUtil.h"

#include "tools/sysindi/SystemIndicatorTable.h"

#include "src/formulakit/FunctionCatalogue.h"
#include "src/appstate/FilePaths.h"

#include <cmath>
#include <cstring>
#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace {

using namespace formulatest;

namespace fs = std::filesystem;

// The file as the build wrote it.
fs::path ShippedSystemFile() {
    return testsupport::BuildProgramFolder() / "defineuser" / "indi" / "sindi.dat";
}

// The indicators shipped, with the place (1: over the price chart) and the axis levels.
struct ShippedIndicator {
    const char* name;
    int place;
    std::vector<int> axes;
};
const ShippedIndicator kShippedIndicators[] = {
    {"MA", 1, {}},           {"VOL", 0, {}},      {"MACD", 0, {0}}, {"KDJ", 0, {20, 80}},
    {"RSI", 0, {20, 80}},    {"WR", 0, {20, 80}}, {"BOLL", 1, {}},  {"BIAS", 0, {0}},
    {"CCI", 0, {-100, 100}}, {"DMI", 0, {}},      {"OBV", 0, {}},   {"ROC", 0, {0}},
    {"PSY", 0, {25, 75}},    {"SAR", 1, {}},      {"BBI", 1, {}},   {"DMA", 0, {}},
    {"TRIX", 0, {}},         {"MTM", 0, {0}},     {"EXPMA", 1, {}}, {"VR", 0, {70, 150, 450}},
    {"ARBR", 0, {100}},
};

class SystemIndicatorFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(fs::exists(ShippedSystemFile())) << ShippedSystemFile();
        WriteProgramFile(g_MyGetFilePath(FILE_SINDI), testsupport::ReadBytes(ShippedSystemFile()));
        g_MyRemoveIndicators();
        g_MyInitIndicator();
    }
    void TearDown() override {
        g_MyRemoveIndicators();
        fs::remove(Native(g_MyGetFilePath(FILE_SINDI)));
    }

    // A private copy of the registered indicator bound to the bars and calculated over all
    // of them, as a chart pane does it.
    static std::unique_ptr<CIndicator> Calculated(const char* name, std::vector<CHisDay>& bars,
                                                  short type = 0) {
        const CIndicator* registered = g_MyGetIndicator(name, type);
        if (!registered) return nullptr;
        auto copy = std::make_unique<CIndicator>();
        *copy = *registered;
        copy->m_nStockId = 600000;
        copy->m_nPeriod = 1;
        copy->m_pBars = bars.data();
        copy->m_nBars = static_cast<short>(bars.size());
        copy->m_nDataStart = 0;
        copy->m_nDataEnd = static_cast<short>(bars.size());
        copy->AllocMem(static_cast<short>(bars.size()));
        copy->Calc(0, static_cast<short>(bars.size()));
        return copy;
    }
};

// 150 day bars of a stock swinging up and down, with volumes that change every day.
std::vector<CHisDay> SwingingBars() {
    std::vector<CHisDay> bars;
    float previous = 10.0f;
    for (int k = 0; k < 150; ++k) {
        const float close = 10.0f + 2.0f * std::sin(k / 7.0f) + 0.3f * std::sin(k / 2.3f);
        const int date = 20230000 + (1 + k / 28) * 100 + 1 + k % 28;
        bars.push_back(Bar(date, previous, std::max(previous, close) + 0.2f, std::min(previous, close) - 0.2f,
                           close, 1000.0f + 500.0f * std::fabs(std::sin(k / 3.0f))));
        previous = close;
    }
    return bars;
}

// The record size of an indicator with 2048-byte formula fields.
size_t ShortRecordSize(const CIndicator& ind) {
    return 4013 + 552 * static_cast<size_t>(ind.m_arExp.GetSize()) +
           58 * static_cast<size_t>(ind.m_arParam.GetSize()) + 2 * static_cast<size_t>(ind.m_arAxe.GetSize());
}

TEST_F(SystemIndicatorFileTest, TheShippedFileIsThePlainSystemFileOfEveryIndicator) {
    const std::string bytes = testsupport::ReadBytes(ShippedSystemFile());
    ASSERT_GE(bytes.size(), 12u);
    short reserved = -1;
    short count = 0;
    std::memcpy(&reserved, bytes.data(), 2);
    std::memcpy(&count, bytes.data() + 2, 2);
    EXPECT_EQ(reserved, 0);
    EXPECT_EQ(std::string(bytes.data() + 4, 8), std::string("myok\0\0\0\0", 8));
    EXPECT_EQ(count, static_cast<short>(g_MyIndicatorArray.GetSize()));

    // Every record has the short formula field: the file is exactly the header and the records.
    size_t expected = 12;
    for (INT_PTR i = 0; i < g_MyIndicatorArray.GetSize(); ++i)
        expected += ShortRecordSize(*g_MyIndicatorArray[i]);
    EXPECT_EQ(bytes.size(), expected);

    std::set<std::string> names;
    for (INT_PTR i = 0; i < g_MyIndicatorArray.GetSize(); ++i)
        names.insert(g_MyIndicatorArray[i]->m_strName.GetString());
    for (const ShippedIndicator& s : kShippedIndicators) {
        SCOPED_TRACE(s.name);
        EXPECT_EQ(names.count(s.name), 1u);
        const CIndicator* ind = g_MyGetIndicator(s.name, 0);
        if (!ind) continue;
        EXPECT_EQ(ind->m_SysIndex, 1);  // never written to the user file, not editable as a user formula
        EXPECT_EQ(ind->m_MainType, 0);
        EXPECT_GE(ind->m_SubType, 0);
        EXPECT_LE(ind->m_SubType, 6);
        EXPECT_EQ(ind->m_nPlace, s.place);
        EXPECT_FALSE(ind->m_strDesc.IsEmpty());
        EXPECT_FALSE(ind->m_strSource.IsEmpty());
        EXPECT_EQ(ind->m_bPassword, 0);
        EXPECT_TRUE(ind->m_strPassword.IsEmpty());
        std::vector<int> axes;
        for (INT_PTR a = 0; a < ind->m_arAxe.GetSize(); ++a) axes.push_back(ind->m_arAxe[a]->m_nValue);
        EXPECT_EQ(axes, s.axes);
        // Parameters as the formula editor accepts them.
        for (INT_PTR p = 0; p < ind->m_arParam.GetSize(); ++p) {
            const CParam& param = *ind->m_arParam[p];
            EXPECT_LT(param.m_nMin, param.m_nMax) << param.m_strName.GetString();
            EXPECT_GE(param.m_nDefault, param.m_nMin) << param.m_strName.GetString();
            EXPECT_LE(param.m_nDefault, param.m_nMax) << param.m_strName.GetString();
        }
        // At least one drawn line; the statements are the checker's upper-case expressions.
        int drawn = 0;
        for (INT_PTR e = 0; e < ind->m_arExp.GetSize(); ++e) {
            const CExpression& line = *ind->m_arExp[e];
            if (line.m_nStyle > 0) ++drawn;
            EXPECT_FALSE(line.m_strExp.IsEmpty());
            EXPECT_EQ(line.m_strExp.Find(';'), -1) << line.m_strExp.GetString();
            CString upper = line.m_strExp;
            upper.MakeUpper();
            EXPECT_EQ(line.m_strExp, upper);
        }
        EXPECT_GE(drawn, 1);
    }
}

TEST_F(SystemIndicatorFileTest, LineParametersComeFromTheFormulaText) {
    struct Case {
        const char* indicator;
        const char* line;
        const char* expression;
        int style;  // 0 an assignment, 1 a plain line, 2 volume sticks, 3 coloured sticks, 6 circles
        int params;
    };
    const Case cases[] = {
        {"MA", "MA1", "MA(CLOSE,M1)", 1, 4},
        {"VOL", "VOLUME", "VOL", 2, 2},
        {"MACD", "MACD", "(DIF-DEA)*2", 3, 3},
        {"KDJ", "RSV", "(CLOSE-LLV(LOW,N))/(HHV(HIGH,N)-LLV(LOW,N))*100", 0, 3},
        {"SAR", "PSAR", "SAR(N,STEP,MAXP)", 6, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.indicator) + "." + c.line);
        const CIndicator* ind = g_MyGetIndicator(c.indicator, 0);
        ASSERT_NE(ind, nullptr);
        const CExpression* line = ind->Find(c.line);
        ASSERT_NE(line, nullptr);
        EXPECT_STREQ(line->m_strExp.GetString(), c.expression);
        EXPECT_EQ(line->m_nStyle, c.style);
        EXPECT_EQ(line->m_nColor, -1);  // the colour scheme's line colours
        EXPECT_EQ(line->m_nWidth, 1);
        EXPECT_EQ(ind->m_arParam.GetSize(), c.params);
    }
    const CIndicator* ma = g_MyGetIndicator("MA", 0);
    ASSERT_NE(ma, nullptr);
    std::vector<int> defaults;
    for (INT_PTR p = 0; p < ma->m_arParam.GetSize(); ++p) defaults.push_back(ma->m_arParam[p]->GetParam(1));
    EXPECT_EQ(defaults, (std::vector<int>{5, 10, 20, 60}));
}

TEST_F(SystemIndicatorFileTest, EveryIndicatorCalculatesOverAYearOfBars) {
    std::vector<CHisDay> bars = SwingingBars();
    const int n = static_cast<int>(bars.size());
    for (INT_PTR i = 0; i < g_MyIndicatorArray.GetSize(); ++i) {
        const std::string name = g_MyIndicatorArray[i]->m_strName.GetString();
        SCOPED_TRACE(name);
        std::unique_ptr<CIndicator> ind = Calculated(name.c_str(), bars, g_MyIndicatorArray[i]->m_MainType);
        ASSERT_NE(ind, nullptr);
        for (INT_PTR e = 0; e < ind->m_arExp.GetSize(); ++e) {
            const CExpression& line = *ind->m_arExp[e];
            SCOPED_TRACE(line.m_strName.GetString());
            EXPECT_EQ(line.m_nErrorCode, 0);
            EXPECT_EQ(line.m_bValid, 1);
            if (!line.m_bValid || line.m_nStyle <= 0) continue;
            EXPECT_LT(line.m_nFirst, 70);  // the longest window is MA4's 60 bars
            EXPECT_EQ(line.m_nEnd, n);
            for (int k = std::max<int>(line.m_nFirst, 0); k < line.m_nEnd; ++k)
                ASSERT_TRUE(std::isfinite(line.m_pValue[k])) << "bar " << k;
        }
    }
}

TEST_F(SystemIndicatorFileTest, ValuesMatchTheUsualDefinitions) {
    // Worked out from the definitions over the twelve fixture bars: MA over the window ending
    // at the bar; EMA(X,G) starting at X[0], Y = ((G-1)Y' + 2X)/(G+1); SMA(X,N,1) starting at
    // X[0], Y = (X + (N-1)Y')/N; windows cut at bar 0.
    struct Case {
        const char* indicator;
        const char* line;
        int bar;
        double value;
    };
    const Case cases[] = {
        {"MA", "MA1", 5, 10.38},  // (10.6 + 10.1 + 9.9 + 10.4 + 10.9) / 5
        {"MA", "MA2", 11, 10.52},
        {"VOL", "VOLUME", 5, 20},    // VOL counts lots of 100 shares: 2000 shares
        {"VOL", "MAVOL1", 5, 13.4},  // (1500 + 1200 + 900 + 1100 + 2000) / 5 / 100
        {"MACD", "DIF", 1, 0.0319088},
        {"MACD", "DEA", 1, 0.0063818},
        {"MACD", "DIF", 11, 0.1533151},
        {"MACD", "DEA", 11, 0.0766727},
        {"MACD", "MACD", 11, 0.1532848},
        {"KDJ", "K", 0, 57.142857},  // RSV of the first bar: (10.2 - 9.8) / (10.5 - 9.8)
        {"KDJ", "K", 8, 57.291759},
        {"KDJ", "D", 8, 58.824801},
        {"KDJ", "J", 11, 85.696442},
        {"RSI", "RSI1", 1, 100},  // one rise and nothing else yet
        {"RSI", "RSI1", 5, 72.152534},
        {"RSI", "RSI1", 11, 69.218865},
        {"WR", "WR1", 9, 80},  // (11.2 - 10.0) / (11.2 - 9.7)
        {"WR", "WR2", 11, 6.666667},
    };
    std::vector<CHisDay> bars = FixtureBars();
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.indicator) + "." + c.line + " at bar " + std::to_string(c.bar));
        std::unique_ptr<CIndicator> ind = Calculated(c.indicator, bars);
        const CExpression* line = ind ? ind->Find(c.line) : nullptr;
        // Every case is checked even when one fails.
        if (!line || line->m_bValid != 1 || line->m_nFirst > c.bar || line->m_nEnd <= c.bar) {
            ADD_FAILURE() << "no value at the bar";
            continue;
        }
        EXPECT_NEAR(line->m_pValue[c.bar], c.value, 1e-4 * std::max(1.0, std::fabs(c.value)));
    }
    // Windows longer than the history leave their lines undrawn instead of failing the others.
    std::unique_ptr<CIndicator> ma = Calculated("MA", bars);
    ASSERT_NE(ma, nullptr);
    EXPECT_EQ(ma->Find("MA1")->m_bValid, 1);
    EXPECT_EQ(ma->Find("MA3")->m_bValid, 0);
    EXPECT_EQ(ma->Find("MA4")->m_bValid, 0);
}

// The indicator names the K-line chart falls back on, and any the shipped settings and layouts
// name (the shipped settings hold no template: templates are the user's), are all registered.
TEST_F(SystemIndicatorFileTest, EveryNameTheShippedTemplatesUseResolves) {
    std::set<std::string> wanted = {"MA", "VOL", "MACD", "RSI", "KDJ", "BIAS", "SAR", "PSY"};
    // Texts here and in the files are GBK: "子图<n>指标名称=<name>".
    const std::string head = "子图";
    const std::string key = "指标名称=";
    std::vector<fs::path> files = {testsupport::BuildProgramFolder() / "config_HisQuotes.ini"};
    for (const fs::directory_entry& e :
         fs::directory_iterator(testsupport::BuildProgramFolder() / "definesys" / "workspace"))
        if (e.path().extension() == ".ws") files.push_back(e.path());
    ASSERT_GE(files.size(), 3u);  // the settings and the two shipped layouts
    for (const fs::path& file : files) {
        const std::string text = testsupport::ReadBytes(file);
        EXPECT_FALSE(text.empty()) << file;
        size_t from = 0;
        while (from < text.size()) {
            size_t end = text.find('\n', from);
            if (end == std::string::npos) end = text.size();
            std::string line = text.substr(from, end - from);
            from = end + 1;
            if (!line.empty() && line.back() == '\r') line.pop_back();
            const size_t at = line.find(key);
            if (line.compare(0, head.size(), head) != 0 || at == std::string::npos) continue;
            wanted.insert(line.substr(at + key.size()));
        }
    }
    for (const std::string& name : wanted) EXPECT_NE(g_MyGetIndicator(name.c_str(), 0), nullptr) << name;
}

// The build step: a table the tool cannot take, or a formula the checker refuses, fails with a
// message that names the place; nothing is written.
TEST(SystemIndicatorBuildTest, RefusesWhatTheEditorWouldRefuse) {
    InstallTokenizer();
    if (g_MyFunsMng.GetCount() == 0) g_MyFunsMng.LoadFun();
    struct Case {
        const char* table;
        const char* message;  // part of the error
    };
    const Case cases[] = {
        {"[X]\nsource:\nA:MX(CLOSE,5);\n", "X: name defined twice or not defined (code -13) at \"MX\""},
        {"[X]\nparam=N,1,100,5\nsource:\nA:MA(CLOSE,N,3);\n", "X: wrong number of arguments"},
        {"[X]\nsource:\nA:MA(CLOSE,M);\n", "X: unknown name"},
        {"[X]\nsource:\nA:MA(CLOSE,5;\n", "X: call not closed"},
        {"[X]\nparam=N,10,5,7\nsource:\nA:C;\n", "line 2: X: parameter N"},
        {"[X]\nparam=N,1,10,70\nsource:\nA:C;\n", "line 2: X: parameter N"},
        {"[X]\ncolour=1\nsource:\nA:C;\n", "line 2: unknown key colour"},
        {"[X]\nplace=2\nsource:\nA:C;\n", "line 2: bad value for place"},
        {"[X]\naxes=20;x\nsource:\nA:C;\n", "line 2: bad value for axes"},
        {"[X]\n", "line 1: X: no formula"},
        {"[X]\nsource:\nA:C;\n[X]\nsource:\nB:C;\n", "line 4: indicator X is defined twice"},
        {"[ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456]\nsource:\nA:C;\n", "the name is 33 bytes"},
        {"desc=x\n", "line 1: text before the first indicator"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.table);
        std::vector<sysindi::IndicatorSource> sources;
        std::string error;
        std::string bytes = "untouched";
        const bool built =
            sysindi::ParseTable(c.table, sources, error) && sysindi::BuildFile(sources, bytes, error);
        EXPECT_FALSE(built);
        EXPECT_NE(error.find(c.message), std::string::npos) << error;
        EXPECT_EQ(bytes, "untouched");
        EXPECT_EQ(g_MyIndicatorArray.GetSize(), 0);
    }
}

// A formula may name an indicator compiled before it; the registry is left empty afterwards.
TEST(SystemIndicatorBuildTest, LaterFormulasMayNameEarlierIndicators) {
    InstallTokenizer();
    if (g_MyFunsMng.GetCount() == 0) g_MyFunsMng.LoadFun();
    std::vector<sysindi::IndicatorSource> sources;
    std::string error;
    // The table is UTF-8 text.
    ASSERT_TRUE(sysindi::ParseTable(
        testsupport::U8(u8"[AAA]\ndesc=甲\nsource:\nX:MA(CLOSE,3);\n\n[BBB]\nsource:\nY:AAA.X*2;\n"), sources,
        error))
        << error;
    std::string bytes;
    ASSERT_TRUE(sysindi::BuildFile(sources, bytes, error)) << error;
    EXPECT_EQ(g_MyIndicatorArray.GetSize(), 0);
    EXPECT_EQ(bytes.size(), 12u + 2 * (4013 + 552));
    // The description is written in GBK.
    EXPECT_EQ(bytes.substr(12 + 32, 3), std::string("甲") + '\0');
}

}  // namespace
