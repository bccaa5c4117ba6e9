#include "src/formulakit/FunctionCatalogue.h"

#include "src/formulakit/FormulaSyntax.h"

#include "tests/formulakit/FormulaTestUtil.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

class FunctionCatalogueTest : public ::testing::Test {
protected:
    void SetUp() override { catalogue.LoadFun(); }
    CFunctionManager catalogue;
};

std::string Name(const FUN_ITEM* item) {
    return item ? std::string(item->name.GetString()) : std::string("<none>");
}

TEST(FunctionCatalogueEmpty, BeforeLoadingNothingIsFound) {
    CFunctionManager empty;
    EXPECT_EQ(empty.GetCount(), 0);
    EXPECT_EQ(empty.GetFun(0), nullptr);
    EXPECT_EQ(empty.FindFun("MA", 0), nullptr);
    EXPECT_EQ(empty.FindFun("MA", 1), nullptr);
}

TEST_F(FunctionCatalogueTest, CountsPerCategoryInCatalogueOrder) {
    ASSERT_EQ(catalogue.GetCount(), 270);
    EXPECT_EQ(catalogue.GetFun(-1), nullptr);
    EXPECT_EQ(catalogue.GetFun(270), nullptr);
    const int expected[16] = {0, 15, 15, 37, 8, 6, 21, 12, 12, 9, 8, 16, 15, 34, 33, 29};
    int counts[16] = {};
    int previous = 1;
    std::map<std::string, int> names;
    for (int i = 0; i < catalogue.GetCount(); ++i) {
        const FUN_ITEM* item = catalogue.GetFun(i);
        ASSERT_GE(item->category, 1);
        ASSERT_LE(item->category, 15);
        EXPECT_GE(item->category, previous) << "categories ascend, " << Name(item);
        previous = item->category;
        ++counts[item->category];
        EXPECT_EQ(++names[Name(item)], 1) << "duplicate " << Name(item);
        EXPECT_FALSE(item->title.IsEmpty()) << Name(item);
        EXPECT_FALSE(item->brief.IsEmpty()) << Name(item);
        EXPECT_EQ(item->translateMode == 2, !item->translation.IsEmpty()) << Name(item);
        if (item->category != 15) {
            EXPECT_EQ(item->modifierKind, 0) << Name(item);
        }
    }
    for (int c = 1; c < 16; ++c) EXPECT_EQ(counts[c], expected[c]) << "category " << c;
    EXPECT_STREQ(CFunctionManager::CategoryTitle(0), "全部函数");
    EXPECT_STREQ(CFunctionManager::CategoryTitle(13), "资金流向函数");
    EXPECT_STREQ(CFunctionManager::CategoryTitle(16), "");
    EXPECT_EQ(Name(catalogue.GetFun(0)), "HIGH");
    EXPECT_EQ(Name(catalogue.GetFun(269)), "PXDN");
}

TEST_F(FunctionCatalogueTest, SampleEntries) {
    struct Row {
        const char* name;
        int category;
        const char* title;
        int argCount;
        const char* translation;
        std::vector<int> order;
        int specialCode;
    };
    const Row rows[] = {
        {"CLOSE", 1, "收盘价", 0, "", {}, 0},
        {"REF", 3, "日前的", 2, "?日前的?", {1, 0}, 0},
        {"LAST", 4, "持续存在", 3, "从前?日到前?日持续?", {2, 0, 1}, 0},
        {"NDAY", 4, "连大", 3, "最近?日?一直大于?", {2, 1, 0}, 0},
        {"IFN", 5, "逻辑判断", 3, "如果是?,返回?,否则返回?", {0, 2, 1}, 0},
        {"INTPART", 6, "整数部分", 1, "?的整数部分", {0}, 0},
        {"BETA", 7, "β(Beta)系数", 0, "", {}, 0},
        {"INFOFILE", 8, "读取本地文件数据信息,本地文件夹(data\\infofile)", 2, "", {0, 1}, 0},
        {"PEAK", 9, "波峰值", 3, "??%之字转向的前?个波峰值", {0, 1, 2}, 101},
        {"ZIG", 9, "之字转向", 2, "??%的之字转向", {0, 1}, 105},
        {"BARSSINCEN", 3, "N周期内第一个条件成立位置", 2, "首次?距今天数", {0, 1}, 0},
        {"DRAWHITTIP", 11, "绘制文件信息", 3, "绘制文件信息", {0, 1, 2}, 0},
        {"DRAWGBK", 11, "画出背景图", 6, "", {0, 1, 2, 3, 4, 5}, 0},
        {"FINANCE(7)", 12, "流通股本(万股)", 0, "", {}, 0},
        {"MFLOW(36)", 13, "散户总卖单", 0, "", {}, 0},
        {"DYNAINFO(39)", 14, "市盈率", 0, "", {}, 0},
    };
    for (const Row& row : rows) {
        const FUN_ITEM* item = catalogue.FindFun(row.name, 0);
        ASSERT_NE(item, nullptr) << row.name;
        EXPECT_EQ(item->category, row.category) << row.name;
        EXPECT_STREQ(item->title.GetString(), row.title) << row.name;
        EXPECT_EQ(item->argCount, row.argCount) << row.name;
        EXPECT_STREQ(item->translation.GetString(), row.translation) << row.name;
        for (size_t p = 0; p < row.order.size(); ++p)
            EXPECT_EQ(item->argOrder[p], row.order[p]) << row.name << " " << p;
        EXPECT_EQ(item->specialCode, row.specialCode) << row.name;
    }
    const FUN_ITEM* ref = catalogue.FindFun("REF", 0);
    EXPECT_STREQ(ref->usage.GetString(),
                 "REF(X,A)\r\n引用A周期前的X值.\r\nREF(CLOSE,1) 表示上一周期的收盘价,在日线上就是昨收");
    EXPECT_STREQ(catalogue.FindFun("FINANCE(1)", 0)->brief.GetString(),
                 "FINANCE(1) 总股本(随时间可能有变化)");
    EXPECT_STREQ(catalogue.FindFun("DYNAINFO(3)", 0)->brief.GetString(), "DYNAINFO(3) 前收盘价 即时行情数据");
    EXPECT_STREQ(catalogue.FindFun("HIGH", 0)->brief.GetString(), "返回该周期最高价.");
    EXPECT_STREQ(catalogue.FindFun("ADVANCE", 0)->usage.GetString(), "ADVANCE(仅对大盘有效)");
}

TEST_F(FunctionCatalogueTest, LineModifiers) {
    struct Row {
        const char* name;
        int kind;
        int value;
    };
    const Row rows[] = {
        {"COLORRED", 1, 0x0000FF},
        {"COLORLIGREEN", 1, 0x800000},
        {"COLORLIBLUE", 1, 0x800000},
        {"COLORBACK", 1, 0},
        {"COLORBLACK", 1, 0},
        {"COLORBROWN", 1, 0},
        {"COLORGRAY", 1, 0xC0C0C0},
        {"COLORLIGRAY", 1, 0x808080},
        {"PXDN", 1, 0x0000FF},
        {"LINETHICK", 2, 0},
        {"STICK", 3, 4},
        {"COLORBAR", 3, 11},
        {"DOTLINE", 3, 13},
        {"NODRAW", 3, 32},
    };
    for (const Row& row : rows) {
        const FUN_ITEM* item = catalogue.FindFun(row.name, 0);
        ASSERT_NE(item, nullptr) << row.name;
        EXPECT_EQ(item->category, 15) << row.name;
        EXPECT_EQ(item->modifierKind, row.kind) << row.name;
        EXPECT_EQ(item->modifierValue, row.value) << row.name;
    }
    EXPECT_STREQ(catalogue.FindFun("COLORRED", 0)->brief.GetString(), "画红色");
}

TEST_F(FunctionCatalogueTest, FindFunRules) {
    struct Case {
        const char* query;
        int familyMatch;
        const char* found;  // "<none>" when nothing
    };
    const Case cases[] = {
        {" ma", 0, "MA"},
        {" ma", 1, "MA"},
        {"ma ", 0, "<none>"},
        {"linethick7", 0, "LINETHICK"},
        {"LINETHICK", 1, "LINETHICK"},
        {"LINETHICKER", 0, "LINETHICK"},
        {"FINANCE", 1, "FINANCE(1)"},
        {"FINANCE", 0, "<none>"},
        {"finance(7)", 0, "FINANCE(7)"},
        {"finance(7)", 1, "<none>"},
        {"FINANCE(2)", 0, "<none>"},
        {"FINANCE(2)", 1, "<none>"},
        {"CAPITAL", 1, "CAPITAL"},
        {"DYNAINFO", 1, "DYNAINFO(3)"},
        {"MFLOW", 1, "MFLOW(1)"},
        {"DYNAINFO(18)", 0, "<none>"},
        {"MFLOW(25)", 0, "<none>"},
        {"H", 0, "H"},
        {"", 0, "<none>"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Name(catalogue.FindFun(c.query, c.familyMatch)), c.found)
            << "'" << c.query << "' " << c.familyMatch;
    }
    EXPECT_EQ(catalogue.FindFun(nullptr, 0), nullptr);
    EXPECT_STREQ(catalogue.FindFun("H", 0)->title.GetString(),
                 catalogue.FindFun("HIGH", 0)->title.GetString());
}

// ---- help texts: every function of the categories with their own texts shows how it is called,
// with the argument count the checker expects, and every example is a formula that the syntax
// checker accepts and the engine calculates on a small set of day bars.

constexpr const char* kExampleMeans = "表示";

bool HasOwnHelpTexts(int category) {
    return (category >= 2 && category <= 9) || category == 11;
}

std::string HelpText(const CString& s) {
    return s.GetString();
}

// The formula of an example: the text before its explanation.
std::string ExampleFormula(const FUN_ITEM& item) {
    const std::string example = HelpText(item.example);
    return example.substr(0, example.find(kExampleMeans));
}

class CatalogueHelpTest : public ::testing::Test {
protected:
    void SetUp() override {
        catalogue.LoadFun();
        if (g_MyFunsMng.GetCount() == 0) g_MyFunsMng.LoadFun();  // the checker looks words up there
        formulatest::InstallTokenizer();
        g_MyRemoveIndicators();
        syntax = std::make_unique<CFormulaSyntax>();
        ASSERT_TRUE(syntax->IsReady());
    }
    void TearDown() override { g_MyRemoveIndicators(); }

    std::vector<const FUN_ITEM*> Rows() const {
        std::vector<const FUN_ITEM*> rows;
        for (int i = 0; i < catalogue.GetCount(); ++i)
            if (HasOwnHelpTexts(catalogue.GetFun(i)->category)) rows.push_back(catalogue.GetFun(i));
        return rows;
    }

    CFunctionManager catalogue;
    std::unique_ptr<CFormulaSyntax> syntax;
};

TEST_F(CatalogueHelpTest, EveryFunctionShowsItsCallWithTheArgumentsTheCheckerExpects) {
    const std::vector<const FUN_ITEM*> rows = Rows();
    ASSERT_EQ(rows.size(), 136u);
    int examples = 0;
    for (const FUN_ITEM* item : rows) {
        const std::string name = HelpText(item->name);
        const std::string usage = HelpText(item->usage);
        SCOPED_TRACE(name);
        EXPECT_FALSE(item->brief.IsEmpty());
        // The usage begins with the word itself, as it is written in a formula.
        ASSERT_EQ(usage.rfind(name, 0), 0u) << usage;
        const std::string rest = usage.substr(name.size());
        if (item->argCount > 0) {
            // NAME(A,B,...) with as many arguments as the catalogue counts.
            ASSERT_EQ(rest.front(), '(') << usage;
            const std::string arguments = rest.substr(1, rest.find(')') - 1);
            EXPECT_EQ(1 + std::count(arguments.begin(), arguments.end(), ','), item->argCount) << usage;
        } else if (rest.empty() || rest.front() != '(') {
            // A value word: the name on its own line, then what it returns.
            EXPECT_EQ(rest.rfind("\r\n", 0), 0u) << usage;
        }
        if (item->example.IsEmpty()) continue;
        ++examples;
        EXPECT_NE(HelpText(item->example).find(kExampleMeans), std::string::npos)
            << "example without its meaning";
        EXPECT_NE(ExampleFormula(*item).find(name), std::string::npos) << "example of another function";
    }
    EXPECT_EQ(examples, 55);
}

TEST_F(CatalogueHelpTest, EveryExamplePassesTheCheckerAndCalculates) {
    int checked = 0;
    for (const FUN_ITEM* item : Rows()) {
        if (item->example.IsEmpty()) continue;
        const std::string formula = ExampleFormula(*item);
        SCOPED_TRACE(formula);
        const SYNTestResult result = syntax->GetTestResult(formula, {});
        ASSERT_EQ(result.code, SYN_OK) << "error word " << result.errorWord << " at " << result.errorPos;
        ASSERT_FALSE(result.items.empty());
        ++checked;

        // The statements the checker made, calculated over the fixture's day bars.
        formulatest::BoundIndicator bound;
        std::vector<std::string> names;
        for (size_t i = 0; i < result.items.size(); ++i) {
            const SYNLineItem& line = result.items[i];
            names.push_back(line.name.empty() ? "EXAMPLE" + std::to_string(i) : line.name);
            bound.Add(names.back().c_str(), line.expression.c_str());
        }
        for (size_t i = 0; i < names.size(); ++i) {
            // FORCAL rewrites the lines before it; its own statement yields no line by design.
            if (result.items[i].expression.rfind("FORCAL(", 0) == 0) continue;
            const formulatest::LineResult calculated = bound.Calc(names[i].c_str());
            EXPECT_TRUE(calculated.valid) << names[i] << ": " << result.items[i].expression;
        }
    }
    EXPECT_EQ(checked, 55);
}

}  // namespace
