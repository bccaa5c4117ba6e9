// The formula library's small dialogs, property dialogs and parameter setting dialog, driven
// on the headless display through the keyboard and the mouse; a picture of each.
#include "src/formulakit/FormulaDialog.h"
#include "src/formulakit/FormulaDialogs.h"
#include "src/formulakit/FormulaPropertyDlgs.h"
#include "src/formulakit/Indicator.h"
#include "src/formulakit/IndicatorRegistry.h"
#include "src/formulakit/SetParamDlg.h"
#include "src/formulakit/SmallFormulaDlgs.h"

#include "platform/controls/Edit.h"
#include "platform/controls/ListCtrl.h"
#include "platform/controls/MessageBox.h"
#include "platform/controls/TreeCtrl.h"
#include "platform/display/Headless.h"
#include "platform/user/Input.h"
#include "platform/user/MessageLoop.h"
#include "platform/user/ThreadQueue.h"
#include "platform/user/Window.h"

#include "tests/formulakit/FormulaDlgHarness.h"
#include "tests/formulakit/FormulaTestUtil.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace {

namespace hl = platform::display::headless;

using FormulaDlgScript = formuladlg::Script;

// A click on a row, scrolled into view first as a person would.
void ClickListRow(CListCtrl& list, int row) {
    list.EnsureVisible(row, FALSE);
    CRect rc;
    ASSERT_TRUE(list.GetItemRect(row, &rc, LVIR_BOUNDS));
    hl::ClickClient(list.m_hWnd, POINT{rc.left + 8, rc.CenterPoint().y});
}

void DoubleClickListRow(CListCtrl& list, int row) {
    list.EnsureVisible(row, FALSE);
    CRect rc;
    ASSERT_TRUE(list.GetItemRect(row, &rc, LVIR_BOUNDS));
    hl::DoubleClick(hl::ClientToScreenPt(list.m_hWnd, POINT{rc.left + 8, rc.CenterPoint().y}));
}

CIndicator* MakeFormula(const char* name, const char* desc, short type, short group, BYTE place, int editable,
                        BYTE system) {
    CIndicator* ind = formulatest::NewIndicator(name, {{"A", "C"}}, type);
    ind->m_strDesc = desc;
    ind->m_SubType = group;
    ind->m_nPlace = place;
    ind->m_IsEditable = editable;
    ind->m_SysIndex = system;
    return ind;
}

class FormulaDialogsTest : public testing::Test {
protected:
    void SetUp() override {
        platform::display::InstallHeadless();
        platform::ui::InputMouseMove(POINT{1900, 1060});
        testsupport::InstallSkinImages();
        platform::ui::TakeMessageBoxLog();
        g_MyRemoveIndicators();
    }
    void TearDown() override {
        platform::ui::SetMessageBoxResponder(nullptr);
        g_MyRemoveIndicators();
        hl::DestroyThreadWindows();
    }
    // The registry of the picker tests.
    static void AddPickerFixture() {
        g_MyAddIndicator(MakeFormula("MACD", "平滑异同平均", 0, 1, 0, 1, 1));
        g_MyAddIndicator(MakeFormula("KDJ", "随机指标", 0, 2, 0, 1, 0));
        g_MyAddIndicator(MakeFormula("MA", "均线", 0, 1, 1, 1, 1));        // over the price chart
        g_MyAddIndicator(MakeFormula("HIDE", "不可编辑", 0, 1, 0, 0, 1));  // never in the technical tree
        g_MyAddIndicator(MakeFormula("ODD", "组外", 0, 12, 0, 1, 1));      // group outside 0 to 8
        g_MyAddIndicator(MakeFormula("BOLL", "布林线", 0, 5, 1, 0, 1));    // overlay, not editable
        g_MyAddIndicator(MakeFormula("TSA", "系统甲", 2, 0, 0, 1, 1));
        g_MyAddIndicator(MakeFormula("TSB", "系统乙", 2, 0, 0, 1, 0));
        g_MyAddIndicator(MakeFormula("TSC", "系统丙", 2, 0, 1, 0, 1));  // not editable; over the chart
        g_MyAddIndicator(MakeFormula("CDL", "五彩", 3, 0, 1, 1, 1));
        g_MyAddIndicator(MakeFormula("CDX", "五彩锁", 3, 0, 0, 0, 1));
    }
};

// The tree as indented lines "label #image", formula items marked with "*" when their item
// data is the registry's indicator of that name.
void DumpTree(const CDlgSelectIndicator& dlg, HTREEITEM item, int depth, std::vector<std::string>& out) {
    for (; item; item = dlg.m_tree.GetNextSiblingItem(item)) {
        int image = -1, selected = -1;
        dlg.m_tree.GetItemImage(item, image, selected);
        std::string line(static_cast<size_t>(depth) * 2, ' ');
        line += dlg.m_tree.GetItemText(item).GetString();
        line += " #" + std::to_string(image);
        if (image != selected) line += "/" + std::to_string(selected);
        if (CIndicator* ind = dlg.ItemIndicator(item)) {
            const bool registered = g_MyGetIndicator(ind->m_strName, ind->m_MainType) == ind;
            line += registered ? " *" : " ?";
        }
        out.push_back(line);
        DumpTree(dlg, dlg.m_tree.GetChildItem(item), depth + 1, out);
    }
}

TEST_F(FormulaDialogsTest, PickerTreeOffersTheFormulasOfItsMode) {
    AddPickerFixture();
    struct Case {
        int mainChart;
        short type;
        std::vector<std::string> tree;
    };
    const std::string index = formulakit::kIndexFamilyGroupName;
    const Case cases[] = {
        {0, 3, {"五彩K线 #0", "  CDL 五彩(系统) #2 *"}},
        {1, 3, {"五彩K线 #0", "  CDL 五彩(系统) #2 *"}},
        {0, 2, {"交易系统 #0", "  TSA 系统甲(系统) #2 *", "  TSB 系统乙(用户) #3 *"}},
        {1, 0, {"主图指标 #0", "  BOLL 布林线 #2 *", "  CDL 五彩 #2 *", "  MA 均线 #2 *"}},
        {0,
         0,
         {"技术指标 #0", "  大盘指标 #1", "  趋向指标 #1", "    MACD 平滑异同平均 #2 *", "  反趋向指标 #1",
          "    KDJ 随机指标(用户) #3 *", "  能量指标 #1", "  量价指标 #1", "  压力支撑 #1", "  特色指标 #1",
          "  " + index + " #1", "  自定指标 #1"}},
        // Any type other than 2 and 3 is the technical tree.
        {0,
         1,
         {"技术指标 #0", "  大盘指标 #1", "  趋向指标 #1", "    MACD 平滑异同平均 #2 *", "  反趋向指标 #1",
          "    KDJ 随机指标(用户) #3 *", "  能量指标 #1", "  量价指标 #1", "  压力支撑 #1", "  特色指标 #1",
          "  " + index + " #1", "  自定指标 #1"}},
    };
    for (const Case& c : cases) {
        CDlgSelectIndicator dlg;
        dlg.m_bMainChart = c.mainChart;
        dlg.m_nType = c.type;
        ASSERT_TRUE(dlg.CreateIndirect(dlg.m_lpDialogTemplate));
        std::vector<std::string> tree;
        DumpTree(dlg, dlg.m_tree.GetRootItem(), 0, tree);
        EXPECT_EQ(tree, c.tree) << "main " << c.mainChart << " type " << c.type;
        const HTREEITEM root = dlg.m_tree.GetRootItem();
        EXPECT_TRUE(dlg.m_tree.GetItemState(root, TVIS_EXPANDED) & TVIS_EXPANDED);
        EXPECT_EQ(dlg.m_tree.GetFirstVisibleItem(), root);
        EXPECT_EQ(dlg.m_tree.GetStyle() & (TVS_HASBUTTONS | TVS_HASLINES | TVS_LINESATROOT),
                  static_cast<DWORD>(TVS_HASBUTTONS | TVS_HASLINES | TVS_LINESATROOT));
        EXPECT_EQ(dlg.m_imageList.GetImageCount(), 4);
        dlg.DestroyWindow();
    }
}

// Finds the item whose label starts with text.
HTREEITEM FindItem(const CTreeCtrl& tree, HTREEITEM item, const std::string& text) {
    for (; item; item = tree.GetNextSiblingItem(item)) {
        if (std::string(tree.GetItemText(item).GetString()).rfind(text, 0) == 0) return item;
        if (HTREEITEM found = FindItem(tree, tree.GetChildItem(item), text)) return found;
    }
    return nullptr;
}

void ClickTreeItem(CDlgSelectIndicator& dlg, const std::string& label, bool twice) {
    HTREEITEM item = FindItem(dlg.m_tree, dlg.m_tree.GetRootItem(), label);
    ASSERT_NE(item, nullptr) << label;
    // The user opens the item's group first.
    dlg.m_tree.EnsureVisible(item);
    CRect rc;
    ASSERT_TRUE(dlg.m_tree.GetItemRect(item, &rc, TRUE));
    const POINT pt{rc.left + 4, rc.CenterPoint().y};
    if (twice)
        hl::DoubleClick(hl::ClientToScreenPt(dlg.m_tree.m_hWnd, pt));
    else
        hl::ClickClient(dlg.m_tree.m_hWnd, pt);
}

TEST_F(FormulaDialogsTest, PickerOkAndDoubleClickResults) {
    AddPickerFixture();
    // What the user does in the tree, then the result and what the caller reads.
    struct Case {
        const char* what;
        bool mainChart;
        short typeIn;
        const char* click;  // label clicked once, or null
        const char* dbl;    // label double-clicked, or null
        bool pressOk;       // then OK
        INT_PTR result;
        const char* name;
        short typeOut;
    } const cases[] = {
        {"nothing selected, OK", false, 0, nullptr, nullptr, true, IDOK, "", 0},
        {"a group selected, OK", false, 0, "趋向指标", nullptr, true, IDOK, "", 0},
        {"formula selected, OK", false, 0, "KDJ", nullptr, true, IDOK, "KDJ", 0},
        {"OK takes the formula's type", true, 7, "CDL", nullptr, true, IDOK, "CDL", 3},
        {"trading system double-clicked", false, 2, nullptr, "TSB", false, IDOK, "TSB", 2},
        {"double click keeps the type in", true, 9, nullptr, "MA", false, IDOK, "MA", 9},
        {"group double-clicked stays open, then OK", false, 0, nullptr, "能量指标", true, IDOK, "", 0},
        {"Cancel leaves the caller's values", false, 2, "TSA", nullptr, false, IDCANCEL, "before", 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CDlgSelectIndicator dlg;
        IDlgSelectIndicator& seam = dlg;
        bool openAfterDouble = false;
        FormulaDlgScript script({
            [&] { return dlg.m_tree.GetSafeHwnd() && ::IsWindowVisible(dlg.m_hWnd); },
            [&] {
                if (c.click) ClickTreeItem(dlg, c.click, false);
                if (c.dbl) ClickTreeItem(dlg, c.dbl, true);
                return true;
            },
            [&] {
                openAfterDouble = dlg.m_hWnd && ::IsWindowVisible(dlg.m_hWnd);
                if (!openAfterDouble) return true;
                if (c.pressOk)
                    formuladlg::Click(dlg.m_hWnd, IDOK);
                else if (!c.dbl)
                    formuladlg::Click(dlg.m_hWnd, IDCANCEL);
                return true;
            },
        });
        CString name = "before";
        short type = c.typeIn;
        EXPECT_EQ(seam.DoModal(c.mainChart, name, type), c.result);
        EXPECT_EQ(name, CString(c.name));
        EXPECT_EQ(type, c.typeOut);
        EXPECT_EQ(openAfterDouble, c.pressOk || !c.dbl);
    }
}

TEST_F(FormulaDialogsTest, PasswordPromptHandsBackTheTypedText) {
    struct Case {
        const char* typed;
        UINT key;
        INT_PTR result;
        std::string handed;
    } const cases[] = {
        {"abc123", VK_RETURN, IDOK, "abc123"},
        {"secret", VK_ESCAPE, IDCANCEL, "untouched"},
        {"", VK_RETURN, IDOK, ""},
    };
    for (const Case& c : cases) {
        CDlgInputPassword dlg;
        HWND focusAtStart = nullptr;
        HWND edit = nullptr;
        DWORD editStyle = 0;
        FormulaDlgScript script({
            [&] { return dlg.m_edit.GetSafeHwnd() && ::IsWindowVisible(dlg.m_hWnd); },
            [&] {
                focusAtStart = ::GetFocus();
                edit = dlg.m_edit.m_hWnd;
                editStyle = dlg.m_edit.GetStyle();
                hl::TypeGbk(c.typed);
                return true;
            },
            [&] {
                if (formuladlg::Text(dlg.m_hWnd, 1340) != c.typed) return false;
                if (c.typed == std::string("abc123")) {
                    EXPECT_TRUE(hl::SaveWindowPng(dlg.m_hWnd, formuladlg::Png("password_dialog")));
                }
                hl::PressKey(c.key);
                return true;
            },
        });
        CString typed = "untouched";
        EXPECT_EQ(static_cast<IDlgInputPassword&>(dlg).DoModal(typed), c.result) << c.typed;
        EXPECT_EQ(std::string(typed.GetString()), c.handed);
        EXPECT_EQ(focusAtStart, edit);
        EXPECT_TRUE(editStyle & ES_PASSWORD);
        // The dialog keeps no copy of the secret.
        EXPECT_TRUE(dlg.m_strPassword.IsEmpty());
    }
    // At most 128 bytes are taken.
    CDlgInputPassword dlg;
    FormulaDlgScript script({
        [&] { return dlg.m_edit.GetSafeHwnd() && ::IsWindowVisible(dlg.m_hWnd); },
        [&] {
            hl::TypeGbk(std::string(140, 'x'));
            return true;
        },
        [&] {
            hl::PressKey(VK_RETURN);
            return true;
        },
    });
    CString typed;
    EXPECT_EQ(static_cast<IDlgInputPassword&>(dlg).DoModal(typed), IDOK);
    EXPECT_EQ(typed.GetLength(), 128);
}

TEST_F(FormulaDialogsTest, AxisValueUpToTenThousandIsAccepted) {
    struct Case {
        const char* typed;
        bool tickCritical;
        INT_PTR result;
        int value;
        int critical;
        const char* box;  // message shown, or null
    } const cases[] = {
        {"10000", false, IDOK, 10000, 0, nullptr},
        {"50", true, IDOK, 50, 1, nullptr},
        {"0", false, IDOK, 0, 0, nullptr},
        {"10001", false, IDCANCEL, 10001, 0, "请输入一个0到10000之间的数 "},
        {"99999", true, IDCANCEL, 99999, 1, "请输入一个0到10000之间的数 "},
    };
    for (const Case& c : cases) {
        std::vector<platform::ui::MessageBoxInfo> boxes;
        platform::ui::SetMessageBoxResponder([&](const platform::ui::MessageBoxInfo& info) {
            boxes.push_back(info);
            return IDOK;
        });
        CAxeValueDlg dlg;
        dlg.m_strTitle = "增加坐标线位置";
        CString caption;
        FormulaDlgScript script({
            [&] { return dlg.m_edit.GetSafeHwnd() && ::IsWindowVisible(dlg.m_hWnd); },
            [&] {
                dlg.GetWindowText(caption);
                formuladlg::Type(dlg.m_hWnd, CAxeValueDlg::IDC_EDIT_VALUE, c.typed);
                if (c.tickCritical) formuladlg::Click(dlg.m_hWnd, CAxeValueDlg::IDC_CHECK_CRITICAL);
                return true;
            },
            [&] {
                if (formuladlg::Text(dlg.m_hWnd, CAxeValueDlg::IDC_EDIT_VALUE) != c.typed) return false;
                if (c.tickCritical && !::IsDlgButtonChecked(dlg.m_hWnd, CAxeValueDlg::IDC_CHECK_CRITICAL))
                    return false;
                if (c.value == 50) {
                    EXPECT_TRUE(hl::SaveWindowPng(dlg.m_hWnd, formuladlg::Png("axis_value_dialog")));
                }
                formuladlg::Click(dlg.m_hWnd, IDOK);
                return true;
            },
        });
        EXPECT_EQ(dlg.DoModal(), c.result) << c.typed;
        EXPECT_EQ(caption, "增加坐标线位置");
        EXPECT_EQ(dlg.m_nValue, c.value);
        EXPECT_EQ(dlg.m_bCritical, c.critical);
        if (c.box) {
            ASSERT_EQ(boxes.size(), 1u) << c.typed;
            EXPECT_EQ(boxes[0].text, c.box);
            EXPECT_TRUE(boxes[0].type & MB_ICONINFORMATION);
        } else {
            EXPECT_TRUE(boxes.empty()) << c.typed;
        }
    }
}

TEST_F(FormulaDialogsTest, AxisValueThatIsNoNumberKeepsTheDialogOpen) {
    std::vector<std::string> boxes;
    platform::ui::SetMessageBoxResponder([&](const platform::ui::MessageBoxInfo& info) {
        boxes.push_back(info.text);
        return IDOK;
    });
    CAxeValueDlg dlg;
    dlg.m_nValue = 30;
    bool openAfterOk = false;
    FormulaDlgScript script({
        [&] { return dlg.m_edit.GetSafeHwnd() && ::IsWindowVisible(dlg.m_hWnd); },
        [&] {
            EXPECT_EQ(formuladlg::Text(dlg.m_hWnd, CAxeValueDlg::IDC_EDIT_VALUE), "30");
            ::SetDlgItemText(dlg.m_hWnd, CAxeValueDlg::IDC_EDIT_VALUE, "");
            formuladlg::Click(dlg.m_hWnd, IDOK);
            return true;
        },
        [&] {
            openAfterOk = ::IsWindowVisible(dlg.m_hWnd) != FALSE;
            formuladlg::Click(dlg.m_hWnd, IDCANCEL);
            return true;
        },
    });
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    EXPECT_TRUE(openAfterOk);
    EXPECT_EQ(boxes.size(), 1u);
}

TEST_F(FormulaDialogsTest, ExpressionDialogExchangesNameTextAndStyle) {
    CExpressionDlg dlg;
    dlg.m_strTitle = "修改表达式";
    dlg.m_strName = "DIF";
    dlg.m_strExpression = "EMA(C,12)-EMA(C,26)";
    dlg.m_nStyle = 1;
    CString caption;
    bool styleShown = false;
    FormulaDlgScript script({
        [&] { return dlg.m_editName.GetSafeHwnd() && ::IsWindowVisible(dlg.m_hWnd); },
        [&] {
            dlg.GetWindowText(caption);
            styleShown = ::IsDlgButtonChecked(dlg.m_hWnd, 1033) && !::IsDlgButtonChecked(dlg.m_hWnd, 1032);
            EXPECT_TRUE(hl::SaveWindowPng(dlg.m_hWnd, formuladlg::Png("expression_dialog")));
            formuladlg::Type(dlg.m_hWnd, CExpressionDlg::IDC_EDIT_NAME, "dea");
            formuladlg::Type(dlg.m_hWnd, CExpressionDlg::IDC_EDIT_EXPRESSION, "EMA(DIF,9)");
            formuladlg::Click(dlg.m_hWnd, 1035);
            return true;
        },
        [&] {
            if (!::IsDlgButtonChecked(dlg.m_hWnd, 1035)) return false;
            formuladlg::Click(dlg.m_hWnd, IDOK);
            return true;
        },
    });
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(caption, "修改表达式");
    EXPECT_TRUE(styleShown);
    EXPECT_EQ(dlg.m_strName, "DEA");  // the name field takes capitals
    EXPECT_EQ(dlg.m_strExpression, "EMA(DIF,9)");
    EXPECT_EQ(dlg.m_nStyle, 3);
}

// ---- property dialog ----------------------------------------------------------------------

std::vector<std::string> ListRows(const CListCtrl& list, int columns) {
    std::vector<std::string> rows;
    for (int i = 0; i < list.GetItemCount(); ++i) {
        std::string row;
        for (int c = 0; c < columns; ++c) {
            if (c) row += "|";
            row += list.GetItemText(i, c).GetString();
        }
        rows.push_back(row);
    }
    return rows;
}

CAxeValue* NewAxe(short value, BYTE critical) {
    auto* axe = new CAxeValue;
    axe->m_nValue = value;
    axe->m_bCritical = critical;
    return axe;
}

CExpression* NewLine(const char* name, const char* text, short style) {
    auto* line = new CExpression(name, text);
    line->m_nStyle = style;
    return line;
}

void FillPropertyFixture(CIndicator& ind) {
    ind.m_arParam.Add(formulatest::NewParam("N", 12));
    ind.m_arParam.Add(formulatest::NewParam("M", -5));
    ind.m_arAxe.Add(NewAxe(50, 1));
    ind.m_arAxe.Add(NewAxe(20, 0));
    ind.m_arAxe.Add(NewAxe(-100, 1));
    ind.m_arExp.Add(NewLine("DIF", "EMA(C,12)-EMA(C,26)", 0));
    ind.m_arExp.Add(NewLine("DEA", "", 0));
    ind.m_arExp.Add(NewLine("MACD", "", 3));
    ind.m_arExp.Add(NewLine("K", "SMA(RSV,3,1)", 1));
}

TEST_F(FormulaDialogsTest, PropertyListsShowParametersAxisAndOutputLines) {
    CFormulaDlg dlg;
    FillPropertyFixture(dlg.m_indicator);
    ASSERT_TRUE(dlg.CreateIndirect(dlg.m_lpDialogTemplate));
    EXPECT_EQ(ListRows(dlg.m_listParam, 2), (std::vector<std::string>{"N|12", "M|-5"}));
    EXPECT_EQ(ListRows(dlg.m_listAxe, 1), (std::vector<std::string>{"_50", "20", "_-100"}));
    EXPECT_EQ(
        ListRows(dlg.m_listExp, 2),
        (std::vector<std::string>{"DIF|: EMA(C,12)-EMA(C,26)", "DEA|: ", "MACD|= ", "K|= SMA(RSV,3,1)"}));
    // Columns from the list widths: two thirds and a third; the whole width; 60 and 340.
    CRect rc;
    dlg.m_listParam.GetWindowRect(&rc);
    EXPECT_EQ(dlg.m_listParam.GetColumnWidth(0), 2 * ((rc.Width() - 4) / 3));
    EXPECT_EQ(dlg.m_listParam.GetColumnWidth(1), (rc.Width() - 4) / 3);
    dlg.m_listAxe.GetWindowRect(&rc);
    EXPECT_EQ(dlg.m_listAxe.GetColumnWidth(0), rc.Width() - 4);
    EXPECT_EQ(dlg.m_listExp.GetColumnWidth(0), 60);
    EXPECT_EQ(dlg.m_listExp.GetColumnWidth(1), 340);
    // The exchanged values keep their construction values.
    EXPECT_EQ(::IsDlgButtonChecked(dlg.m_hWnd, 1023), 0u);
    EXPECT_EQ(::IsDlgButtonChecked(dlg.m_hWnd, 1024), 1u);
    dlg.ShowWindow(SW_SHOW);
    hl::PumpPending();
    EXPECT_TRUE(hl::SaveWindowPng(dlg.m_hWnd, formuladlg::Png("formula_property_dialog")));
    dlg.DestroyWindow();
}

// A step that waits for the nested dialog holding controlId, then acts on it until the act
// gives true.
std::function<bool()> OnNested(int controlId, std::function<bool(HWND)> act) {
    return [controlId, act = std::move(act)] {
        HWND nested = formuladlg::OpenDialogWith(controlId);
        if (!nested || !::IsWindowVisible(nested)) return false;
        return act(nested);
    };
}

TEST_F(FormulaDialogsTest, PropertyButtonsAddEditAndDeleteInPlace) {
    CFormulaDlg dlg;
    FillPropertyFixture(dlg.m_indicator);
    std::vector<std::string> params, axes, lines;
    std::string paramCaption, axeCaption, expCaption;
    FormulaDlgScript script({
        [&] { return dlg.m_listParam.GetSafeHwnd() && ::IsWindowVisible(dlg.m_hWnd); },
        // Edit and delete without a selected row do nothing.
        [&] {
            formuladlg::Click(dlg.m_hWnd, CFormulaDlg::IDC_PARAM_DEL);
            formuladlg::Click(dlg.m_hWnd, CFormulaDlg::IDC_AXE_EDIT);
            formuladlg::Click(dlg.m_hWnd, CFormulaDlg::IDC_EXP_DEL);
            return true;
        },
        // A parameter added: name and default.
        [&] {
            if (::GetActiveWindow() != dlg.m_hWnd) return false;
            formuladlg::Click(dlg.m_hWnd, CFormulaDlg::IDC_PARAM_ADD);
            return true;
        },
        OnNested(CParamDlg::IDC_EDIT_DEFAULT,
                 [&](HWND p) -> bool {
                     char caption[64] = {};
                     ::GetWindowText(p, caption, sizeof caption);
                     paramCaption = caption;
                     EXPECT_FALSE(::IsWindowEnabled(::GetDlgItem(p, CParamDlg::IDC_EDIT_VALUE)));
                     formuladlg::Type(p, CParamDlg::IDC_EDIT_NAME, "p");
                     formuladlg::Type(p, CParamDlg::IDC_EDIT_DEFAULT, "30");
                     return true;
                 }),
        OnNested(CParamDlg::IDC_EDIT_DEFAULT,
                 [&](HWND p) -> bool {
                     if (formuladlg::Text(p, CParamDlg::IDC_EDIT_DEFAULT) != "30") return false;
                     EXPECT_TRUE(hl::SaveWindowPng(p, formuladlg::Png("param_dialog")));
                     formuladlg::Click(p, IDOK);
                     return true;
                 }),
        // The first parameter edited by a double click.
        [&] {
            if (::GetActiveWindow() != dlg.m_hWnd) return false;
            DoubleClickListRow(dlg.m_listParam, 0);
            return true;
        },
        OnNested(CParamDlg::IDC_EDIT_DEFAULT,
                 [&](HWND p) -> bool {
                     EXPECT_EQ(formuladlg::Text(p, CParamDlg::IDC_EDIT_NAME), "N");
                     EXPECT_EQ(formuladlg::Text(p, CParamDlg::IDC_EDIT_DEFAULT), "12");
                     formuladlg::Type(p, CParamDlg::IDC_EDIT_DEFAULT, "9");
                     return true;
                 }),
        OnNested(CParamDlg::IDC_EDIT_DEFAULT,
                 [&](HWND p) -> bool {
                     if (formuladlg::Text(p, CParamDlg::IDC_EDIT_DEFAULT) != "9") return false;
                     formuladlg::Click(p, IDOK);
                     return true;
                 }),
        // The second parameter deleted.
        [&] {
            if (::GetActiveWindow() != dlg.m_hWnd) return false;
            ClickListRow(dlg.m_listParam, 1);
            formuladlg::Click(dlg.m_hWnd, CFormulaDlg::IDC_PARAM_DEL);
            return true;
        },
        // An axis line added as a critical line.
        [&] {
            if (dlg.m_listParam.GetItemCount() != 2) return false;
            formuladlg::Click(dlg.m_hWnd, CFormulaDlg::IDC_AXE_ADD);
            return true;
        },
        OnNested(CAxeValueDlg::IDC_CHECK_CRITICAL,
                 [&](HWND a) -> bool {
                     char caption[64] = {};
                     ::GetWindowText(a, caption, sizeof caption);
                     axeCaption = caption;
                     formuladlg::Type(a, CAxeValueDlg::IDC_EDIT_VALUE, "80");
                     formuladlg::Click(a, CAxeValueDlg::IDC_CHECK_CRITICAL);
                     return true;
                 }),
        OnNested(CAxeValueDlg::IDC_CHECK_CRITICAL,
                 [&](HWND a) -> bool {
                     if (formuladlg::Text(a, CAxeValueDlg::IDC_EDIT_VALUE) != "80" ||
                         !::IsDlgButtonChecked(a, CAxeValueDlg::IDC_CHECK_CRITICAL))
                         return false;
                     formuladlg::Click(a, IDOK);
                     return true;
                 }),
        // The second axis line edited, then cancelled: nothing changes.
        [&] {
            if (::GetActiveWindow() != dlg.m_hWnd) return false;
            DoubleClickListRow(dlg.m_listAxe, 1);
            return true;
        },
        OnNested(CAxeValueDlg::IDC_CHECK_CRITICAL,
                 [&](HWND a) -> bool {
                     EXPECT_EQ(formuladlg::Text(a, CAxeValueDlg::IDC_EDIT_VALUE), "20");
                     formuladlg::Type(a, CAxeValueDlg::IDC_EDIT_VALUE, "77");
                     return true;
                 }),
        OnNested(CAxeValueDlg::IDC_CHECK_CRITICAL,
                 [&](HWND a) -> bool {
                     if (formuladlg::Text(a, CAxeValueDlg::IDC_EDIT_VALUE) != "77") return false;
                     formuladlg::Click(a, IDCANCEL);
                     return true;
                 }),
        // The first axis line deleted.
        [&] {
            if (::GetActiveWindow() != dlg.m_hWnd) return false;
            ClickListRow(dlg.m_listAxe, 0);
            formuladlg::Click(dlg.m_hWnd, CFormulaDlg::IDC_AXE_DEL);
            return true;
        },
        // An output line added, the last one edited, the second deleted.
        [&] {
            if (dlg.m_listAxe.GetItemCount() != 3) return false;
            formuladlg::Click(dlg.m_hWnd, CFormulaDlg::IDC_EXP_ADD);
            return true;
        },
        OnNested(CExpressionDlg::IDC_RADIO_STYLE,
                 [&](HWND e) -> bool {
                     char caption[64] = {};
                     ::GetWindowText(e, caption, sizeof caption);
                     expCaption = caption;
                     formuladlg::Type(e, CExpressionDlg::IDC_EDIT_NAME, "J");
                     formuladlg::Type(e, CExpressionDlg::IDC_EDIT_EXPRESSION, "3*K-2*D");
                     formuladlg::Click(e, 1033);
                     return true;
                 }),
        OnNested(CExpressionDlg::IDC_RADIO_STYLE,
                 [&](HWND e) -> bool {
                     if (formuladlg::Text(e, CExpressionDlg::IDC_EDIT_EXPRESSION) != "3*K-2*D" ||
                         !::IsDlgButtonChecked(e, 1033))
                         return false;
                     formuladlg::Click(e, IDOK);
                     return true;
                 }),
        [&] {
            if (::GetActiveWindow() != dlg.m_hWnd || dlg.m_listExp.GetItemCount() != 5) return false;
            ClickListRow(dlg.m_listExp, 3);
            formuladlg::Click(dlg.m_hWnd, CFormulaDlg::IDC_EXP_EDIT);
            return true;
        },
        OnNested(CExpressionDlg::IDC_RADIO_STYLE,
                 [&](HWND e) -> bool {
                     EXPECT_EQ(formuladlg::Text(e, CExpressionDlg::IDC_EDIT_EXPRESSION), "SMA(RSV,3,1)");
                     EXPECT_TRUE(::IsDlgButtonChecked(e, 1033));
                     formuladlg::Click(e, 1032);
                     return true;
                 }),
        OnNested(CExpressionDlg::IDC_RADIO_STYLE,
                 [&](HWND e) -> bool {
                     if (!::IsDlgButtonChecked(e, 1032)) return false;
                     formuladlg::Click(e, IDOK);
                     return true;
                 }),
        [&] {
            if (::GetActiveWindow() != dlg.m_hWnd) return false;
            ClickListRow(dlg.m_listExp, 1);
            formuladlg::Click(dlg.m_hWnd, CFormulaDlg::IDC_EXP_DEL);
            return true;
        },
        [&] { return dlg.m_listExp.GetItemCount() == 4; },
        [&] {
            params = ListRows(dlg.m_listParam, 2);
            axes = ListRows(dlg.m_listAxe, 1);
            lines = ListRows(dlg.m_listExp, 2);
            // Cancel: the changes are in the object all the same.
            formuladlg::Click(dlg.m_hWnd, IDCANCEL);
            return true;
        },
    });
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    EXPECT_TRUE(script.Done());
    EXPECT_EQ(paramCaption, "增加参数");
    EXPECT_EQ(axeCaption, "增加坐标线位置");
    EXPECT_EQ(expCaption, "增加表达式");
    EXPECT_EQ(params, (std::vector<std::string>{"N|9", "P|30"}));
    EXPECT_EQ(axes, (std::vector<std::string>{"20", "_-100", "_80"}));
    EXPECT_EQ(lines, (std::vector<std::string>{"DIF|: EMA(C,12)-EMA(C,26)", "MACD|= ", "K|: SMA(RSV,3,1)",
                                               "J|= 3*K-2*D"}));
    const CIndicator& ind = dlg.m_indicator;
    ASSERT_EQ(ind.m_arParam.GetSize(), 2);
    EXPECT_EQ(ind.m_arParam[1]->m_strName, "P");
    EXPECT_EQ(ind.m_arParam[1]->m_nDefault, 30);
    ASSERT_EQ(ind.m_arAxe.GetSize(), 3);
    EXPECT_EQ(ind.m_arAxe[2]->m_nValue, 80);
    EXPECT_EQ(ind.m_arAxe[2]->m_bCritical, 1);
    ASSERT_EQ(ind.m_arExp.GetSize(), 4);
    EXPECT_EQ(ind.m_arExp[3]->m_strExp, "3*K-2*D");
    EXPECT_EQ(ind.m_arExp[3]->m_nStyle, 1);
    EXPECT_EQ(ind.m_arExp[3]->m_nFirst, formulakit::kNoFirst);
    EXPECT_EQ(ind.m_arExp[3]->m_pValue, nullptr);
    EXPECT_EQ(ind.m_arExp[2]->m_nStyle, 0);
}

TEST_F(FormulaDialogsTest, ParameterDialogRefusesWhatIsNoSixteenBitNumber) {
    struct Case {
        const char* typed;
        bool accepted;
        short value;
    } const cases[] = {
        {"32767", true, 32767}, {"-32768", true, -32768}, {"32768", false, 0},
        {"7x", false, 0},       {"", false, 0},
    };
    for (const Case& c : cases) {
        std::vector<std::string> boxes;
        platform::ui::SetMessageBoxResponder([&](const platform::ui::MessageBoxInfo& info) {
            boxes.push_back(info.text);
            return IDOK;
        });
        CParamDlg dlg;
        dlg.m_bValueOnly = 1;
        dlg.m_strName = "N";
        dlg.m_nDefault = 12;
        dlg.m_nValue = 4;
        bool openAfterOk = false;
        bool nameLocked = false;
        FormulaDlgScript script({
            [&] { return dlg.m_editValue.GetSafeHwnd() && ::IsWindowVisible(dlg.m_hWnd); },
            [&] {
                nameLocked = !dlg.m_editName.IsWindowEnabled() && !dlg.m_editDefault.IsWindowEnabled() &&
                             dlg.m_editValue.IsWindowEnabled();
                ::SetDlgItemText(dlg.m_hWnd, CParamDlg::IDC_EDIT_VALUE, c.typed);
                formuladlg::Click(dlg.m_hWnd, IDOK);
                return true;
            },
            [&] {
                openAfterOk = ::IsWindowVisible(dlg.m_hWnd) != FALSE;
                if (openAfterOk) formuladlg::Click(dlg.m_hWnd, IDCANCEL);
                return true;
            },
        });
        EXPECT_EQ(dlg.DoModal(), c.accepted ? IDOK : IDCANCEL) << c.typed;
        EXPECT_TRUE(nameLocked);
        EXPECT_EQ(openAfterOk, !c.accepted) << c.typed;
        EXPECT_EQ(boxes.size(), c.accepted ? 0u : 1u) << c.typed;
        if (c.accepted) {
            EXPECT_EQ(dlg.m_nValue, c.value);
        }
        EXPECT_EQ(dlg.m_strName, "N");
        EXPECT_EQ(dlg.m_nDefault, 12);
    }
}

// ---- parameter pages --------------------------------------------------------------------------

TEST_F(FormulaDialogsTest, ParameterPageKeyFilter) {
    CWnd host;
    ASSERT_TRUE(host.CreateEx(0, nullptr, "host", WS_POPUP | WS_VISIBLE, 40, 40, 370, 250, nullptr, nullptr));
    CParamPage1 page1(&host);
    CParamPage2 page2(&host);
    ASSERT_TRUE(page1.Create(CParamPage1::IDD, &host));
    ASSERT_TRUE(page2.Create(CParamPage2::IDD, &host));
    page2.SetWindowPos(nullptr, 0, 120, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    page1.ShowWindow(SW_SHOW);
    page2.ShowWindow(SW_SHOW);
    for (CParamPageBase* page :
         {static_cast<CParamPageBase*>(&page1), static_cast<CParamPageBase*>(&page2)}) {
        for (int r = 0; r < 4; ++r) {
            EXPECT_EQ(page->m_edits[r].GetDlgCtrlID(), 4286 + r);
            for (int c = 0; c < 3; ++c)
                EXPECT_EQ(page->m_edits[4 + 3 * r + c].GetDlgCtrlID(), 1297 + 3 * r + c);
        }
    }
    const HWND number = page1.m_edits[4].m_hWnd;  // minimum of row 1
    const HWND last = page2.m_edits[15].m_hWnd;   // default of row 8
    const HWND name = page1.m_edits[0].m_hWnd;    // name of row 1
    // Typed through the message loop: what each field shows afterwards. "\b" stands for the
    // Backspace key.
    struct Case {
        HWND to;
        std::string typed;
        std::string shown;
    } const cases[] = {
        {number, "7a0+-. x", "70-."},
        {number, "12\b3", "13"},
        {last, "Z5", "5"},
        {name, "a-1", "A-1"},  // the name fields are not filtered
        {number,
         "1\xca\xfd"
         "2",
         "12"},  // typed Chinese text does not reach a numeric field
        {name, "\xca\xfd", "\xca\xfd"},
    };
    for (const Case& c : cases) {
        ::SetWindowText(c.to, "");
        ::SetFocus(c.to);
        for (char ch : c.typed) {
            if (ch == '\b')
                hl::PressKey(VK_BACK);
            else
                hl::TypeGbk(std::string(1, ch));
        }
        hl::PumpPending();
        char text[32] = {};
        ::GetWindowText(c.to, text, sizeof text);
        EXPECT_EQ(std::string(text), c.shown) << c.typed;
    }
    ::SetWindowText(page1.m_edits[0].m_hWnd, "N");
    ::SetWindowText(page1.m_edits[4].m_hWnd, "1");
    ::SetWindowText(page1.m_edits[5].m_hWnd, "100");
    ::SetWindowText(page1.m_edits[6].m_hWnd, "12");
    hl::PumpPending();
    EXPECT_TRUE(hl::SaveWindowPng(host.m_hWnd, formuladlg::Png("param_pages")));
    host.DestroyWindow();
}

// Enter and Escape in a page's field reach neither the page's owner dialog's OK nor Cancel.
TEST_F(FormulaDialogsTest, EnterAndEscapeInAPageDoNotEndItsOwner) {
    CParamPage3 owner;
    CParamPage1 page(&owner);
    bool openAfterKeys = false;
    FormulaDlgScript script({
        [&] { return owner.m_hWnd && ::IsWindowVisible(owner.m_hWnd); },
        [&] {
            EXPECT_TRUE(page.Create(CParamPage1::IDD, &owner));
            page.ShowWindow(SW_SHOW);
            ::SetFocus(page.m_edits[5].m_hWnd);
            hl::TypeGbk("x9");
            hl::PressKey(VK_RETURN);
            hl::PressKey(VK_ESCAPE);
            return true;
        },
        [&] {
            if (formuladlg::Text(page.m_hWnd, 1298) != "9") return false;
            openAfterKeys = ::IsWindowVisible(owner.m_hWnd) != FALSE;
            // The page covers the owner's buttons.
            page.ShowWindow(SW_HIDE);
            formuladlg::Click(owner.m_hWnd, IDCANCEL);
            return true;
        },
    });
    EXPECT_EQ(owner.DoModal(), IDCANCEL);
    EXPECT_TRUE(openAfterKeys);
}

// ---- parameter setting dialog -----------------------------------------------------------------

TEST_F(FormulaDialogsTest, SetParamCurrentValueColumnPerSlot) {
    struct Case {
        short period;
        std::vector<std::string> rows;
    } const cases[] = {
        {1, {"N|12|12", "M|26|5", "Z|9|0", "NEG|3|0"}},   {2, {"N|12|12", "M|26|26", "Z|9|9", "NEG|3|3"}},
        {10, {"N|12|40", "M|26|26", "Z|9|9", "NEG|3|3"}}, {0, {"N|12|12", "M|26|26", "Z|9|9", "NEG|3|3"}},
        {11, {"N|12|12", "M|26|26", "Z|9|9", "NEG|3|3"}},
    };
    for (const Case& c : cases) {
        CSetParamDlg dlg;
        CIndicator& ind = dlg.m_indicator;
        ind.m_arParam.Add(formulatest::NewParam("N", 12));
        ind.m_arParam.Add(formulatest::NewParam("M", 26));
        ind.m_arParam.Add(formulatest::NewParam("Z", 9));
        ind.m_arParam.Add(formulatest::NewParam("NEG", 3));
        ind.m_arParam[1]->SetParam(1, 5);
        ind.m_arParam[2]->SetParam(1, -1);  // an explicit zero
        ind.m_arParam[3]->SetParam(1, -7);
        ind.m_arParam[0]->SetParam(10, 40);
        ind.m_nPeriod = c.period;
        ASSERT_TRUE(dlg.CreateIndirect(dlg.m_lpDialogTemplate));
        EXPECT_EQ(ListRows(dlg.m_listParam, 3), c.rows) << "period " << c.period;
        CRect rc;
        dlg.m_listParam.GetWindowRect(&rc);
        const int a = (rc.Width() - 4) / 4;
        EXPECT_EQ(dlg.m_listParam.GetColumnWidth(0), 2 * a);
        EXPECT_EQ(dlg.m_listParam.GetColumnWidth(1), a);
        EXPECT_EQ(dlg.m_listParam.GetColumnWidth(2), a);
        if (c.period == 1) {
            dlg.ShowWindow(SW_SHOW);
            hl::PumpPending();
            EXPECT_TRUE(hl::SaveWindowPng(dlg.m_hWnd, formuladlg::Png("set_param_dialog")));
        }
        dlg.DestroyWindow();
    }
}

TEST_F(FormulaDialogsTest, SetParamEditStoresTheSlotValue) {
    // Row edited (by the button or a double click), value typed, the slot's stored value and
    // what the row shows afterwards.
    struct Case {
        short period;
        bool doubleClick;
        const char* typed;
        bool cancel;
        short stored;
        const char* shown;
        const char* startsAt;  // what the parameter dialog shows first
    } const cases[] = {
        {1, false, "7", false, 7, "7", "12"},   {1, true, "0", false, -1, "0", "12"},
        {3, false, "-4", false, -4, "0", "12"}, {1, false, "99", true, 0, "12", "12"},
        {11, false, "7", false, 0, "12", "12"},  // a slot outside 1 to 10 is not stored
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        CIndicator caller;
        caller.m_arParam.Add(formulatest::NewParam("N", 12));
        caller.m_arParam.Add(formulatest::NewParam("M", 26));
        caller.m_nPeriod = c.period;
        CSetParamDlg dlg;
        std::string start, name, defaultShown;
        bool locked = false;
        std::string shown;
        FormulaDlgScript script({
            [&] { return dlg.m_listParam.GetSafeHwnd() && ::IsWindowVisible(dlg.m_hWnd); },
            [&] {
                // Nothing selected: the button does nothing.
                formuladlg::Click(dlg.m_hWnd, CSetParamDlg::IDC_BUTTON_EDIT);
                return true;
            },
            [&] {
                if (::GetActiveWindow() != dlg.m_hWnd) return false;
                if (c.doubleClick) {
                    DoubleClickListRow(dlg.m_listParam, 0);
                } else {
                    ClickListRow(dlg.m_listParam, 0);
                    formuladlg::Click(dlg.m_hWnd, CSetParamDlg::IDC_BUTTON_EDIT);
                }
                return true;
            },
            OnNested(CParamDlg::IDC_EDIT_DEFAULT,
                     [&](HWND p) -> bool {
                         start = formuladlg::Text(p, CParamDlg::IDC_EDIT_VALUE);
                         name = formuladlg::Text(p, CParamDlg::IDC_EDIT_NAME);
                         defaultShown = formuladlg::Text(p, CParamDlg::IDC_EDIT_DEFAULT);
                         locked = !::IsWindowEnabled(::GetDlgItem(p, CParamDlg::IDC_EDIT_NAME)) &&
                                  !::IsWindowEnabled(::GetDlgItem(p, CParamDlg::IDC_EDIT_DEFAULT));
                         formuladlg::Type(p, CParamDlg::IDC_EDIT_VALUE, c.typed);
                         return true;
                     }),
            OnNested(CParamDlg::IDC_EDIT_DEFAULT,
                     [&](HWND p) -> bool {
                         if (formuladlg::Text(p, CParamDlg::IDC_EDIT_VALUE) != c.typed) return false;
                         formuladlg::Click(p, c.cancel ? IDCANCEL : IDOK);
                         return true;
                     }),
            [&] {
                if (::GetActiveWindow() != dlg.m_hWnd) return false;
                shown = dlg.m_listParam.GetItemText(0, 2).GetString();
                formuladlg::Click(dlg.m_hWnd, IDOK);
                return true;
            },
        });
        EXPECT_EQ(static_cast<ISetParamDlg&>(dlg).DoModal(nullptr, caller), IDOK);
        EXPECT_TRUE(script.Done());
        EXPECT_EQ(start, c.startsAt);
        EXPECT_EQ(name, "N");
        EXPECT_EQ(defaultShown, "12");
        EXPECT_TRUE(locked);
        EXPECT_EQ(shown, c.shown);
        // The caller's indicator holds the edited copy; the other slots and parameters as before.
        ASSERT_EQ(caller.m_arParam.GetSize(), 2);
        const CParam* n = caller.m_arParam[0];
        for (short slot = 1; slot <= 10; ++slot)
            EXPECT_EQ(n->m_nValue[slot - 1], slot == c.period ? c.stored : 0) << "slot " << slot;
        EXPECT_EQ(n->m_nDefault, 12);
        EXPECT_EQ(caller.m_arParam[1]->m_nValue[0], 0);
    }
}

TEST_F(FormulaDialogsTest, SetParamCancelLeavesTheCallersIndicator) {
    CIndicator caller;
    caller.m_arParam.Add(formulatest::NewParam("N", 12));
    caller.m_nPeriod = 1;
    CSetParamDlg dlg;
    FormulaDlgScript script({
        [&] { return dlg.m_listParam.GetSafeHwnd() && ::IsWindowVisible(dlg.m_hWnd); },
        [&] {
            ClickListRow(dlg.m_listParam, 0);
            formuladlg::Click(dlg.m_hWnd, CSetParamDlg::IDC_BUTTON_EDIT);
            return true;
        },
        OnNested(CParamDlg::IDC_EDIT_DEFAULT,
                 [&](HWND p) -> bool {
                     formuladlg::Type(p, CParamDlg::IDC_EDIT_VALUE, "5");
                     return true;
                 }),
        OnNested(CParamDlg::IDC_EDIT_DEFAULT,
                 [&](HWND p) -> bool {
                     if (formuladlg::Text(p, CParamDlg::IDC_EDIT_VALUE) != "5") return false;
                     formuladlg::Click(p, IDOK);
                     return true;
                 }),
        [&] {
            if (::GetActiveWindow() != dlg.m_hWnd) return false;
            if (dlg.m_listParam.GetItemText(0, 2) != "5") return false;
            hl::PressKey(VK_ESCAPE);
            return true;
        },
    });
    EXPECT_EQ(static_cast<ISetParamDlg&>(dlg).DoModal(nullptr, caller), IDCANCEL);
    EXPECT_TRUE(script.Done());
    EXPECT_EQ(caller.m_arParam[0]->m_nValue[0], 0);
    EXPECT_EQ(dlg.m_indicator.m_arParam[0]->m_nValue[0], 5);
}

TEST_F(FormulaDialogsTest, MakersOpenTheLibrarysDialogs) {
    formulakit::FormulaDialogs() = {};
    formulakit::InstallFormulaDialogMakers();
    formulakit::FormulaDialogMakers& makers = formulakit::FormulaDialogs();
    ASSERT_TRUE(makers.selectIndicator && makers.setParam && makers.password && makers.formula);
    EXPECT_NE(dynamic_cast<CDlgSelectIndicator*>(makers.selectIndicator().get()), nullptr);
    EXPECT_NE(dynamic_cast<CSetParamDlg*>(makers.setParam().get()), nullptr);
    EXPECT_NE(dynamic_cast<CDlgInputPassword*>(makers.password().get()), nullptr);
    EXPECT_NE(dynamic_cast<CFormulaDialog*>(makers.formula().get()), nullptr);
    formulakit::FormulaDialogs() = {};
}

TEST_F(FormulaDialogsTest, PickerPicture) {
    AddPickerFixture();
    CDlgSelectIndicator dlg;
    ASSERT_TRUE(dlg.CreateIndirect(dlg.m_lpDialogTemplate));
    dlg.ShowWindow(SW_SHOW);
    HTREEITEM group = FindItem(dlg.m_tree, dlg.m_tree.GetRootItem(), "趋向指标");
    ASSERT_NE(group, nullptr);
    dlg.m_tree.Expand(group, TVE_EXPAND);
    dlg.m_tree.SelectItem(FindItem(dlg.m_tree, dlg.m_tree.GetRootItem(), "MACD"));
    hl::PumpPending(200);
    EXPECT_TRUE(hl::SaveWindowPng(dlg.m_hWnd, formuladlg::Png("select_indicator_dialog")));
    dlg.DestroyWindow();
}

}  // namespace
