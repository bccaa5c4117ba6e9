// The formula editor dialog: the report texts, the number and axis-text rules, the parameter
// check, and OK, Cancel and the notes buttons in new and edit mode, driven on the headless
// display with the real source editor; a picture of the dialog.
#include "src/formulakit/ColorEditWnd.h"
#include "src/formulakit/FormulaDialog.h"
#include "src/formulakit/FunctionCatalogue.h"
#include "src/formulakit/FunctionDialog.h"
#include "src/formulakit/Indicator.h"
#include "src/formulakit/IndicatorRegistry.h"

#include "platform/controls/ComboBox.h"
#include "platform/controls/ListBox.h"
#include "platform/controls/ListCtrl.h"
#include "platform/controls/MessageBox.h"

#include "tests/formulakit/FormulaDlgHarness.h"
#include "tests/formulakit/FormulaTestUtil.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

namespace hl = platform::display::headless;

TEST(FormulaEditorRules, TestReportTexts) {
    const CString name = "KDJ";
    struct Case {
        int code;
        const char* token;
        const char* text;
    } const cases[] = {
        {0, "", "通过测试"},
        {-1, "",
         "当前公式: 请写公式名字.\r\n错误句: \r\n详细信息: 公式没有名字\r\n错误起始位置: 0 长度: 0\r\n"},
        {-2, "",
         "当前公式: KDJ\r\n错误句: \r\n详细信息: "
         "新建的公式，名称与已有的公式名称重名,请修改.\r\n错误起始位置: 0 "
         "长度: 0\r\n"},
        {-3, "X", "当前公式: KDJ\r\n无编译内容\r\n"},
        {-4, "MAA", "当前公式: KDJ\r\nMAA函数名错误\r\n"},
        {-5, "MA", "当前公式: KDJ\r\nMA函数参数错误\r\n"},
        {-6, "MA", "当前公式: KDJ\r\n函数式子不完整\r\n"},
        {-7, "C+", "当前公式: KDJ\r\nC+表达式语法不正确\r\n"},
        {-8, "B", "当前公式: KDJ\r\nB表达式语法不正确\r\n"},
        {-9, "QQ", "当前公式: KDJ\r\nQQ未知字符串\r\n"},
        {-11, "C C", "当前公式: KDJ\r\nC C表达式错误\r\n"},
        {-12, "'S'", "当前公式: KDJ\r\n'S'不应该包含如!@#$等字符串\r\n"},
        {-13, "Y", "当前公式: KDJ\r\n在Y前又错误的定义一次变量，或者该变量未定义，请检查!!, \r\n"},
        {-14, "Z", "当前公式: KDJ\r\n在Z前定义了错误的变量类型或未定义或者特殊符号，请检查!!, \r\n"},
        {-15, "1E400", "当前公式: KDJ\r\n1E400超出数值范围(绝对值最大约3.4E38)\r\n"},
        {-16, "500", "当前公式: KDJ\r\n函数或括号嵌套过深(500层，最多32层)，请把公式拆成几个语句\r\n"},
        {-17, "-2147483649",
         "当前公式: KDJ\r\n-2147483649超出范围(周期、偏移等K线根数的绝对值最多32767)\r\n"},
        // A long statement is quoted by its beginning, so the verdict stays in sight.
        {-11, "MA(MA(MA(MA(MA(MA(MA(MA(MA(MA(MA(MA(MA(MA(MA(MA(MA(MA(",
         "当前公式: KDJ\r\nMA(MA(MA(MA(MA(MA(MA(MA(MA(MA(MA(MA(MA(M...表达式错误\r\n"},
        {-21, "", "当前公式: KDJ\r\n参数最小值应小于最大值!\r\n"},
        {-22, "", "当前公式: KDJ\r\n缺省值超出范围!\r\n"},
        {-10, "K", "当前公式: KDJ\r\n未知错误\r\n"},
        {-30, "", "当前公式: KDJ\r\n未知错误\r\n"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(std::string(formulakit::TestReport(c.code, name, c.token).GetString()), c.text) << c.code;
}

TEST(FormulaEditorRules, NumbersAreLongConversionsKeptIn16Bits) {
    struct Case {
        const char* text;
        short value;
    } const cases[] = {
        {"5", 5},
        {"  -12", -12},
        {"+7", 7},
        {"12abc", 12},
        {"abc", 0},
        {"", 0},
        {"70000", 4464},
        {"-40000", 25536},
        {"32767", 32767},
        {"32768", -32768},
        {"1.9", 1},
        {"99999999999", -1},  // a 32-bit long saturates at 2147483647
        {"-99999999999", 0},  // ... and at -2147483648
    };
    for (const Case& c : cases) EXPECT_EQ(formulakit::ParseDialogNumber(c.text), c.value) << c.text;

    struct Axis {
        const char* text;
        std::vector<short> values;
    } const axes[] = {
        {";;20;;50;", {20, 50}},
        {"", {}},
        {";;;", {}},
        {"80", {80}},
        {"70000;x;-5", {4464, 0, -5}},
        {"1;2;3;4;5;6;7;8;9", {1, 2, 3, 4, 5, 6, 7, 8, 9}},  // not limited to seven
    };
    for (const Axis& a : axes) EXPECT_EQ(formulakit::SplitAxisText(a.text), a.values) << a.text;
}

CParam EditorParam(const char* name, short min, short max, short def) {
    CParam p;
    p.m_strName = name;
    p.m_nMin = min;
    p.m_nMax = max;
    p.m_nDefault = def;
    return p;
}

TEST(FormulaEditorRules, ParameterCheckNamesTheFirstFailure) {
    struct Case {
        const char* what;
        std::vector<CParam> params;
        int result;
    };
    const Case cases[] = {
        {"none", {}, 0},
        {"default at the minimum and at the maximum",
         {EditorParam("A", 1, 9, 1), EditorParam("B", 1, 9, 9)},
         0},
        {"minimum equal to maximum", {EditorParam("A", 5, 5, 5)}, -21},
        {"minimum above maximum", {EditorParam("A", 6, 5, 5)}, -21},
        {"default below", {EditorParam("A", 1, 9, 0)}, -22},
        {"default above", {EditorParam("A", 1, 9, 10)}, -22},
        {"the first failure decides",
         {EditorParam("A", 1, 9, 3), EditorParam("B", 1, 9, 20), EditorParam("C", 4, 2, 3)},
         -22},
        {"... either way", {EditorParam("A", 4, 2, 3), EditorParam("B", 1, 9, 20)}, -21},
    };
    for (const Case& c : cases) EXPECT_EQ(formulakit::TestParams(c.params), c.result) << c.what;
}

class FormulaEditorDialogTest : public ::testing::Test {
protected:
    void SetUp() override {
        platform::display::InstallHeadless();
        platform::ui::InputMouseMove(POINT{1900, 1060});
        if (g_MyFunsMng.GetCount() == 0) g_MyFunsMng.LoadFun();
        formulatest::InstallTokenizer();
        testsupport::InstallSkinImages();
        platform::ui::TakeMessageBoxLog();
        // Message boxes are answered at once; the log keeps them.
        platform::ui::SetMessageBoxResponder([](const platform::ui::MessageBoxInfo&) { return IDOK; });
        formulatest::StartWithoutUserFormulas();
    }
    void TearDown() override {
        platform::ui::SetMessageBoxResponder(nullptr);
        g_MyRemoveIndicators();
        hl::DestroyThreadWindows();
    }

    static bool Ready(CFormulaDialog& dlg) {
        return dlg.m_hWnd && dlg.Editor() && ::IsWindowVisible(dlg.m_hWnd);
    }
    static void SetRow(CFormulaDialog& dlg, int page, int row, const char* name, const char* min,
                       const char* max, const char* def) {
        CParamPageBase& p = dlg.Page(page);
        p.SetDlgItemText(static_cast<int>(CParamPageBase::IDC_NAME_FIRST + row), name);
        const char* numbers[] = {min, max, def};
        for (int c = 0; c < 3; ++c)
            p.SetDlgItemText(static_cast<int>(CParamPageBase::IDC_NUMBER_FIRST + 3 * row + c), numbers[c]);
    }
    static std::string Row(CFormulaDialog& dlg, int page, int row) {
        CParamPageBase& p = dlg.Page(page);
        std::string out = formuladlg::Text(p.m_hWnd, static_cast<int>(CParamPageBase::IDC_NAME_FIRST + row));
        for (int c = 0; c < 3; ++c)
            out += " " + formuladlg::Text(p.m_hWnd,
                                          static_cast<int>(CParamPageBase::IDC_NUMBER_FIRST + 3 * row + c));
        return out;
    }
    static std::vector<std::string> Params(const CIndicator& ind) {
        std::vector<std::string> out;
        for (INT_PTR i = 0; i < ind.m_arParam.GetSize(); ++i) {
            const CParam* p = ind.m_arParam[i];
            out.push_back(std::string(p->m_strName.GetString()) + " " + std::to_string(p->m_nMin) + " " +
                          std::to_string(p->m_nMax) + " " + std::to_string(p->m_nDefault));
        }
        return out;
    }
    static std::vector<short> Axes(const CIndicator& ind) {
        std::vector<short> out;
        for (INT_PTR i = 0; i < ind.m_arAxe.GetSize(); ++i) out.push_back(ind.m_arAxe[i]->m_nValue);
        return out;
    }
    static std::vector<std::string> Lines(const CIndicator& ind) {
        std::vector<std::string> out;
        for (INT_PTR i = 0; i < ind.m_arExp.GetSize(); ++i)
            out.push_back(std::string(ind.m_arExp[i]->m_strName.GetString()) + ":" +
                          ind.m_arExp[i]->m_strExp.GetString());
        return out;
    }
    static std::vector<std::string> BoxTexts() {
        std::vector<std::string> out;
        for (const auto& box : platform::ui::TakeMessageBoxLog()) out.push_back(box.text);
        return out;
    }
};

TEST_F(FormulaEditorDialogTest, NewFormulaIsAddedWithWhatThePagesAndBoxesHold) {
    g_MyAddIndicator(formulatest::NewIndicator("TWIN", {{"A", "C"}}, 1));  // same name, other type
    CFormulaDialog dlg;
    dlg.SetTarget(0, 3);
    std::string caption;
    int groupShown = -2;
    formuladlg::Script script({
        [&] { return Ready(dlg); },
        [&] {
            CString text;
            dlg.GetWindowText(text);
            caption = text.GetString();
            groupShown = static_cast<int>(::SendDlgItemMessage(dlg.m_hWnd, 1054, CB_GETCURSEL, 0, 0));
            ::SetDlgItemText(dlg.m_hWnd, 1007, "TWIN");
            ::SetDlgItemText(dlg.m_hWnd, 1297, "双线");
            ::SetDlgItemText(dlg.m_hWnd, 1336, ";;20;;50;");
            ::CheckDlgButton(dlg.m_hWnd, 1261, BST_CHECKED);
            ::SetDlgItemText(dlg.m_hWnd, 1337, "pw");
            dlg.Editor()->ReplaceSelText("MA5:MA(CLOSE,N);\r\nMA9:MA(CLOSE,M);");
            // Rows with a name only; the unnamed row between them is skipped though filled.
            SetRow(dlg, 0, 0, "N", "1", "100", "5");
            SetRow(dlg, 0, 1, "", "7", "8", "9");
            SetRow(dlg, 0, 3, "M", "0", "70000", "2");
            SetRow(dlg, 1, 2, "K", "-3", "3", "0");
            formuladlg::Click(dlg.m_hWnd, 6002);
            return true;
        },
    });
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(caption, "指标公式编辑器");
    EXPECT_EQ(groupShown, 3);
    CIndicator* added = g_MyGetIndicator("TWIN", 0);
    ASSERT_NE(added, nullptr);
    EXPECT_NE(added, g_MyGetIndicator("TWIN", 1));
    EXPECT_EQ(std::string(added->m_strDesc.GetString()), "双线");
    EXPECT_EQ(added->m_MainType, 0);
    EXPECT_EQ(added->m_SubType, 3);
    EXPECT_EQ(added->m_SysIndex, 0);
    EXPECT_EQ(added->m_nPlace, 0);
    EXPECT_EQ(added->m_bPassword, 1);
    EXPECT_TRUE(added->CheckPassword("pw"));
    EXPECT_EQ(Lines(*added), (std::vector<std::string>{"MA5:MA(CLOSE,N)", "MA9:MA(CLOSE,M)"}));
    EXPECT_EQ(Params(*added), (std::vector<std::string>{"N 1 100 5", "M 0 4464 2", "K -3 3 0"}));
    EXPECT_EQ(Axes(*added), (std::vector<short>{20, 50}));
    EXPECT_EQ(std::string(added->m_strAxeText.GetString()), ";;20;;50;");
    EXPECT_NE(std::string(added->m_strSource.GetString()).find("MA9:MA(CLOSE,M)"), std::string::npos);
    EXPECT_TRUE(BoxTexts().empty());
    // The typed password does not outlive the dialog.
    EXPECT_TRUE(dlg.m_strPassword.IsEmpty());
    // 确定 put the formula on disk: a start after a kill reads it back.
    g_MyInitIndicator();
    const CIndicator* read = g_MyGetIndicator("TWIN", 0);
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(Lines(*read), (std::vector<std::string>{"MA5:MA(CLOSE,N)", "MA9:MA(CLOSE,M)"}));
    EXPECT_EQ(Params(*read), (std::vector<std::string>{"N 1 100 5", "M 0 4464 2", "K -3 3 0"}));
}

TEST_F(FormulaEditorDialogTest, FailedChecksKeepTheDialogOpenAndChangeNothing) {
    g_MyAddIndicator(formulatest::NewIndicator("KDJ", {{"K", "C"}}, 0));
    struct Case {
        const char* what;
        const char* name;
        const char* source;
        std::vector<const char*> row;  // name, min, max, default of page 1 row 1
        std::string report;
    };
    const Case cases[] = {
        {"no name", "", "A:C;", {}, "当前公式: 请写公式名字."},
        {"name of a formula of the same type",
         "KDJ",
         "A:C;",
         {},
         "当前公式: KDJ\r\n错误句: \r\n详细信息: 新建的公式"},
        {"minimum not below maximum",
         "NEWF",
         "A:C;",
         {"P", "5", "5", "5"},
         "当前公式: NEWF\r\n参数最小值应小于最大值!"},
        {"default out of range", "NEWF", "A:C;", {"P", "1", "5", "6"}, "当前公式: NEWF\r\n缺省值超出范围!"},
        {"no text", "NEWF", "", {}, "当前公式: NEWF\r\n无编译内容"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CFormulaDialog dlg;
        dlg.SetTarget(0, 2);
        std::string report;
        bool openAfterOk = false;
        formuladlg::Script script({
            [&] { return Ready(dlg); },
            [&] {
                ::SetDlgItemText(dlg.m_hWnd, 1007, c.name);
                if (*c.source) dlg.Editor()->ReplaceSelText(c.source);
                if (!c.row.empty()) SetRow(dlg, 0, 0, c.row[0], c.row[1], c.row[2], c.row[3]);
                formuladlg::Click(dlg.m_hWnd, 6002);
                return true;
            },
            [&] {
                openAfterOk = ::IsWindowVisible(dlg.m_hWnd) != FALSE;
                report = formuladlg::Text(dlg.m_hWnd, 6001);
                formuladlg::Click(dlg.m_hWnd, IDCANCEL);
                return true;
            },
        });
        EXPECT_EQ(dlg.DoModal(), IDCANCEL);
        EXPECT_TRUE(openAfterOk);
        EXPECT_EQ(report.rfind(c.report, 0), 0u) << report;
        EXPECT_EQ(g_MyIndicatorArray.GetSize(), 1);
        EXPECT_EQ(g_MyGetIndicator("NEWF", 0), nullptr);
    }
}

TEST_F(FormulaEditorDialogTest, SourceLengthLimitCountsBytes) {
    for (const int size : {10000, 10001}) {
        CFormulaDialog dlg;
        dlg.SetTarget(2, -1);
        int length = 0;
        formuladlg::Script script({
            [&] { return Ready(dlg); },
            [&] {
                ::SetDlgItemText(dlg.m_hWnd, 1007, "LONG");
                // Lines of 97 letters: the editor joins lines with " \r\n".
                std::string text;
                const int lines = (size - 1) / 100;
                for (int i = 0; i < lines; ++i) text += std::string(97, 'A') + "\r\n";
                text += std::string(static_cast<size_t>(size - 100 * lines), 'B');
                dlg.Editor()->ReplaceSelText(text.c_str());
                length = dlg.Editor()->GetText().GetLength();
                formuladlg::Click(dlg.m_hWnd, 6002);
                return true;
            },
            [&] {
                formuladlg::Click(dlg.m_hWnd, IDCANCEL);
                return true;
            },
        });
        EXPECT_EQ(dlg.DoModal(), IDCANCEL);
        EXPECT_EQ(length, size);
        const std::vector<std::string> boxes = BoxTexts();
        const bool refused =
            !boxes.empty() && boxes[0] == "公式源码过长,请精简，本源码支持最多大约150行指标源码!";
        EXPECT_EQ(refused, size > 10000) << size;
    }
}

CIndicator* EditTarget() {
    CIndicator* ind = formulatest::NewIndicator("MYIND", {{"A", "C"}}, 0);
    ind->m_strDesc = "我的";
    ind->m_SubType = 2;
    ind->m_strSource = "A:C;";
    ind->m_strPassword = "secret";
    ind->m_bPassword = 1;
    ind->m_strUsage = "old usage";
    ind->m_strAxeText = "30";
    ind->m_arAxe.Add(new CAxeValue);
    ind->m_arAxe[0]->m_nValue = 30;
    for (int i = 0; i < 9; ++i) {
        CParam* p = new CParam;
        p->m_strName.Format("P%d", i + 1);
        p->m_nMin = 1;
        p->m_nMax = static_cast<short>(10 + i);
        p->m_nDefault = 5;
        ind->m_arParam.Add(p);
    }
    return ind;
}

TEST_F(FormulaEditorDialogTest, EditModeChangesTheTargetInPlaceAndKeepsTypedNotes) {
    CIndicator* target = EditTarget();
    g_MyAddIndicator(target);
    g_MyAddIndicator(formulatest::NewIndicator("OTHER", {{"A", "C"}}, 0));
    CFormulaDialog dlg;
    static_cast<IFormulaDialog&>(dlg).SetTarget(target);
    std::string passwordBox, notesAtStart, usageShown, report;
    int ticked = -1, pressedAtStart = -1;
    std::vector<std::string> rows;
    formuladlg::Script script({
        [&] { return Ready(dlg); },
        [&] {
            passwordBox = formuladlg::Text(dlg.m_hWnd, 1337);
            ticked = static_cast<int>(::IsDlgButtonChecked(dlg.m_hWnd, 1261));
            pressedAtStart = dlg.m_nPressButton;
            notesAtStart = formuladlg::Text(dlg.m_hWnd, 6001);
            for (int page = 0; page < 2; ++page)
                for (int row = 0; row < 4; ++row) rows.push_back(Row(dlg, page, row));
            ::SendDlgItemMessage(dlg.m_hWnd, 1054, CB_SETCURSEL, 8, 0);
            formuladlg::Click(dlg.m_hWnd, 4284);
            return true;
        },
        [&] {
            if (dlg.m_nPressButton != 4) return false;
            usageShown = formuladlg::Text(dlg.m_hWnd, 6001);
            ::SetDlgItemText(dlg.m_hWnd, 6001, "new usage");
            formuladlg::Click(dlg.m_hWnd, 4281);
            return true;
        },
        [&] {
            if (dlg.m_nPressButton != 2) return false;
            report = formuladlg::Text(dlg.m_hWnd, 6001);
            ::RedrawWindow(dlg.m_hWnd, nullptr, nullptr, RDW_INVALIDATE | RDW_ALLCHILDREN | RDW_UPDATENOW);
            EXPECT_TRUE(hl::SaveWindowPng(dlg.m_hWnd, formuladlg::Png("formula_editor_dialog")));
            formuladlg::Click(dlg.m_hWnd, 6002);
            return true;
        },
    });
    EXPECT_EQ(dlg.DoModal(), IDOK);
    // The stored password is not shown, only the tick.
    EXPECT_EQ(passwordBox, "");
    EXPECT_EQ(ticked, BST_CHECKED);
    EXPECT_EQ(pressedAtStart, 1);
    EXPECT_FALSE(notesAtStart.empty());  // the translation
    EXPECT_EQ(rows, (std::vector<std::string>{"P1 1 10 5", "P2 1 11 5", "P3 1 12 5", "P4 1 13 5", "P5 1 14 5",
                                              "P6 1 15 5", "P7 1 16 5", "P8 1 17 5"}));
    EXPECT_EQ(usageShown, "old usage");
    EXPECT_EQ(report, "通过测试");
    EXPECT_EQ(g_MyGetIndicator("MYIND", 0), target);
    EXPECT_EQ(std::string(target->m_strUsage.GetString()), "new usage");
    EXPECT_EQ(target->m_SubType, 8);
    EXPECT_TRUE(target->CheckPassword("secret"));
    EXPECT_EQ(target->m_bPassword, 1);
    EXPECT_EQ(target->m_arParam.GetSize(), 8);  // the ninth is not on the pages
    EXPECT_EQ(Axes(*target), (std::vector<short>{30}));
    EXPECT_EQ(Lines(*target), (std::vector<std::string>{"A:C"}));
}

TEST_F(FormulaEditorDialogTest, EditModeRefusalsLeaveTheTargetAlone) {
    struct Case {
        const char* what;
        BYTE system;
        const char* newName;
        bool untick;
        const char* box;     // message box, or null
        const char* report;  // start of the notes, or null
        INT_PTR result;
    } const cases[] = {
        {"a system formula", 1, "MYIND", false, "系统公式不能更改，只能修改自定义公式!", nullptr, IDCANCEL},
        {"renamed onto another formula of its type", 0, "OTHER", false, nullptr,
         "当前公式: OTHER\r\n错误句: ", IDCANCEL},
        {"renamed onto a name of another type", 0, "TYPE1", false, nullptr, nullptr, IDOK},
        {"tick cleared: the password goes", 0, "MYIND", true, nullptr, nullptr, IDOK},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        g_MyRemoveIndicators();
        CIndicator* target = EditTarget();
        target->m_SysIndex = c.system;
        g_MyAddIndicator(target);
        g_MyAddIndicator(formulatest::NewIndicator("OTHER", {{"A", "C"}}, 0));
        g_MyAddIndicator(formulatest::NewIndicator("TYPE1", {{"A", "C"}}, 1));
        CFormulaDialog dlg;
        dlg.SetTarget(target);
        std::string report;
        formuladlg::Script script({
            [&] { return Ready(dlg); },
            [&] {
                ::SetDlgItemText(dlg.m_hWnd, 1007, c.newName);
                if (c.untick) ::CheckDlgButton(dlg.m_hWnd, 1261, BST_UNCHECKED);
                formuladlg::Click(dlg.m_hWnd, 6002);
                return true;
            },
            [&] {
                if (!dlg.m_hWnd || !::IsWindowVisible(dlg.m_hWnd)) return true;
                report = formuladlg::Text(dlg.m_hWnd, 6001);
                formuladlg::Click(dlg.m_hWnd, IDCANCEL);
                return true;
            },
        });
        EXPECT_EQ(dlg.DoModal(), c.result);
        const std::vector<std::string> boxes = BoxTexts();
        EXPECT_EQ(boxes, c.box ? std::vector<std::string>{c.box} : std::vector<std::string>{});
        if (c.report) {
            EXPECT_EQ(report.rfind(c.report, 0), 0u) << report;
        }
        const bool changed = c.result == IDOK;
        EXPECT_EQ(std::string(target->m_strName.GetString()), changed ? c.newName : "MYIND");
        // The registry finds it under the name it has, and finds the others still.
        EXPECT_EQ(g_MyGetIndicator(target->m_strName, 0), target);
        EXPECT_NE(g_MyGetIndicator("OTHER", 0), nullptr);
        EXPECT_NE(g_MyGetIndicator("TYPE1", 1), nullptr);
        EXPECT_EQ(target->m_arParam.GetSize(), changed ? 8 : 9);
        EXPECT_EQ(target->CheckPassword("secret"), !c.untick);
        EXPECT_EQ(target->m_bPassword, c.untick ? 0 : 1);
    }
}

// A failed test selects the word the report names where the checker found it (the editor
// takes the focus, so the user types over it at once); a report whose word stands nowhere at
// that place puts only the caret there.
TEST_F(FormulaEditorDialogTest, AFailedTestPutsTheCaretOnTheError) {
    struct Case {
        const char* what;
        const char* source;
        CPoint anchor;
        CPoint cursor;
        const char* png;
    };
    const Case cases[] = {
        {"a call with too few arguments on the second line", "A:C;\r\nb:1+ma(c)", CPoint(4, 1), CPoint(6, 1),
         "formula_editor_error_caret"},
        {"an unknown name, typed in lower case", "a:c>qqq", CPoint(4, 0), CPoint(7, 0), nullptr},
        {"a second colon: the whole statement is named", "A:B:C", CPoint(3, 0), CPoint(3, 0), nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CFormulaDialog dlg;
        dlg.SetTarget(0, 2);
        std::string report;
        CPoint anchor(-1, -1), cursor(-1, -1);
        bool focused = false;
        formuladlg::Script script({
            [&] { return Ready(dlg); },
            [&] {
                ::SetDlgItemText(dlg.m_hWnd, 1007, "NEWF");
                dlg.Editor()->ReplaceSelText(c.source);
                dlg.Editor()->SetSelection(0, 0, 0, 0);
                formuladlg::Click(dlg.m_hWnd, 1328);
                return true;
            },
            [&] {
                report = formuladlg::Text(dlg.m_hWnd, 6001);
                anchor = dlg.Editor()->GetAnchorPos();
                cursor = dlg.Editor()->GetCursorPos();
                focused = ::GetFocus() == dlg.Editor()->m_hWnd;
                if (c.png) {
                    EXPECT_TRUE(hl::SaveWindowPng(dlg.m_hWnd, formuladlg::Png(c.png)));
                }
                formuladlg::Click(dlg.m_hWnd, IDCANCEL);
                return true;
            },
        });
        EXPECT_EQ(dlg.DoModal(), IDCANCEL);
        EXPECT_EQ(report.rfind("当前公式: NEWF\r\n", 0), 0u) << report;
        EXPECT_EQ(anchor, c.anchor);
        EXPECT_EQ(cursor, c.cursor);
        EXPECT_TRUE(focused);
    }
}

// The 公式类型 box dropped down: its list starts with the first group right under its border
// (no empty band above it) and shows all nine groups, the chosen one marked, without a bar.
TEST_F(FormulaEditorDialogTest, TheTypeListDropsDownWithEveryGroupFromItsTop) {
    CFormulaDialog dlg;
    dlg.SetTarget(0, 7);
    HWND list = nullptr;
    RECT window{}, client{}, last{};
    POINT origin{};
    int count = 0, selected = -1;
    formuladlg::Script script({
        [&] { return Ready(dlg); },
        [&] {
            HWND combo = ::GetDlgItem(dlg.m_hWnd, 1054);
            RECT rc{};
            ::GetClientRect(combo, &rc);
            hl::ClickClient(combo, POINT{rc.right - 6, rc.bottom / 2});
            return true;
        },
        [&] {
            if (!::SendDlgItemMessage(dlg.m_hWnd, 1054, CB_GETDROPPEDSTATE, 0, 0)) return false;
            for (HWND l = ::FindWindow("ComboLBox", nullptr); l;
                 l = ::FindWindowEx(nullptr, l, "ComboLBox", nullptr))
                if (::IsWindowVisible(l)) list = l;
            if (list) {
                ::GetWindowRect(list, &window);
                ::GetClientRect(list, &client);
                ::ClientToScreen(list, &origin);
                count = static_cast<int>(::SendMessage(list, LB_GETCOUNT, 0, 0));
                selected = static_cast<int>(::SendDlgItemMessage(dlg.m_hWnd, 1054, CB_GETCURSEL, 0, 0));
                ::SendMessage(list, LB_GETITEMRECT, static_cast<WPARAM>(count - 1),
                              reinterpret_cast<LPARAM>(&last));
                EXPECT_TRUE(hl::SaveWindowPng(list, formuladlg::Png("formula_type_list")));
            }
            ::SendDlgItemMessage(dlg.m_hWnd, 1054, CB_SHOWDROPDOWN, FALSE, 0);
            formuladlg::Click(dlg.m_hWnd, IDCANCEL);
            return true;
        },
    });
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(count, 9);
    EXPECT_EQ(selected, 7);
    EXPECT_EQ(origin.y - window.top, 1) << "the list's first row starts under its one-pixel border";
    EXPECT_LE(last.bottom, client.bottom) << "every group shows without scrolling";
    EXPECT_EQ(client.right - client.left, window.right - window.left - 2) << "no scroll bar";
}

TEST_F(FormulaEditorDialogTest, InsertFunctionPutsThePickedNameAtTheCaret) {
    for (const bool pick : {true, false}) {
        SCOPED_TRACE(pick ? "picked" : "picker cancelled");
        CFormulaDialog dlg;
        dlg.SetTarget(3, -1);
        std::string text;
        bool groupHidden = false;
        formuladlg::Script script({
            [&] { return Ready(dlg); },
            [&] {
                groupHidden = !::IsWindowVisible(::GetDlgItem(dlg.m_hWnd, 1054));
                dlg.Editor()->ReplaceSelText("X:");
                formuladlg::PostClick(dlg.m_hWnd, 1319);
                return true;
            },
            [&] {
                HWND picker = formuladlg::OpenDialogWith(CFunctionDialog::IDC_FUNCTION_NAME);
                if (!picker) return false;
                CListCtrl* list = static_cast<CListCtrl*>(CWnd::FromHandle(::GetDlgItem(picker, 1318)));
                LVFINDINFO find{};
                find.flags = LVFI_STRING;
                find.psz = "HHV";
                const int row = list->FindItem(&find);
                EXPECT_GE(row, 0);
                list->SetItemState(row, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
                formuladlg::Click(picker, pick ? IDOK : IDCANCEL);
                return true;
            },
            [&] {
                if (formuladlg::OpenDialogWith(CFunctionDialog::IDC_FUNCTION_NAME)) return false;
                text = dlg.Editor()->GetText().GetString();
                formuladlg::Click(dlg.m_hWnd, IDCANCEL);
                return true;
            },
        });
        EXPECT_EQ(dlg.DoModal(), IDCANCEL);
        EXPECT_TRUE(groupHidden);
        EXPECT_EQ(text, pick ? "X:HHV" : "X:");
    }
}

}  // namespace
