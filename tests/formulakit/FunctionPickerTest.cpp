// The function picker: category fills, the explanation text, the header-click sort states, and
// OK, double click and Cancel on the headless display; a picture of the dialog.
#include "src/formulakit/FunctionCatalogue.h"
#include "src/formulakit/FunctionDialog.h"

#include "platform/controls/ListCtrl.h"
#include "platform/controls/MessageBox.h"

#include "tests/formulakit/FormulaDlgHarness.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

namespace hl = platform::display::headless;

TEST(FunctionExplanationText, JoinsBriefUsageAndExample) {
    struct Case {
        const char* brief;
        const char* usage;
        const char* example;
        const char* text;
    } const cases[] = {
        {"简介", "", "", "简介"},
        {"简介", "MA(X,N)", "", "简介\r\n用法\r\nMA(X,N)"},
        {"简介", "", "MA(C,5)", "简介\r\n  例如:MA(C,5)"},
        {"简介", "MA(X,N)", "MA(C,5)", "简介\r\n用法\r\nMA(X,N)\r\n  例如:MA(C,5)"},
    };
    for (const Case& c : cases) {
        FUN_ITEM item;
        item.brief = c.brief;
        item.usage = c.usage;
        item.example = c.example;
        EXPECT_EQ(std::string(formulakit::FunctionExplanation(item).GetString()), c.text);
    }
}

class FunctionPickerTest : public ::testing::Test {
protected:
    void SetUp() override {
        platform::display::InstallHeadless();
        platform::ui::InputMouseMove(POINT{1900, 1060});
        if (g_MyFunsMng.GetCount() == 0) g_MyFunsMng.LoadFun();
        testsupport::InstallSkinImages();
        ASSERT_TRUE(dlg.CreateIndirect(dlg.m_lpDialogTemplate));
        dlg.ShowWindow(SW_SHOW);
    }
    void TearDown() override { hl::DestroyThreadWindows(); }

    std::vector<std::string> Column(int column) const {
        std::vector<std::string> out;
        for (int i = 0; i < dlg.m_listFunction.GetItemCount(); ++i)
            out.push_back(dlg.m_listFunction.GetItemText(i, column).GetString());
        return out;
    }
    // The catalogue's entries of a category, in catalogue order.
    static std::vector<std::string> Catalogue(int category) {
        std::vector<std::string> out;
        for (int i = 0; i < g_MyFunsMng.GetCount(); ++i)
            if (category == 0 || g_MyFunsMng.GetFun(i)->category == category)
                out.push_back(g_MyFunsMng.GetFun(i)->name.GetString());
        return out;
    }
    void ClickHeader(int column) {
        NMLISTVIEW click{};
        click.hdr.hwndFrom = dlg.m_listFunction.m_hWnd;
        click.hdr.idFrom = CFunctionDialog::IDC_FUNCTION_NAME;
        click.hdr.code = LVN_COLUMNCLICK;
        click.iItem = -1;
        click.iSubItem = column;
        dlg.SendMessage(WM_NOTIFY, CFunctionDialog::IDC_FUNCTION_NAME, reinterpret_cast<LPARAM>(&click));
    }
    int Property(const char* name) const {
        return static_cast<int>(reinterpret_cast<INT_PTR>(::GetProp(dlg.m_listFunction.m_hWnd, name)));
    }

    CFunctionDialog dlg;
};

TEST_F(FunctionPickerTest, CategoryRowsFillTheListInCatalogueOrder) {
    EXPECT_EQ(dlg.m_listType.GetItemCount(), 16);
    EXPECT_EQ(std::string(dlg.m_listType.GetItemText(0, 0).GetString()), "全部函数");
    EXPECT_EQ(std::string(dlg.m_listType.GetItemText(15, 0).GetString()), "线形和颜色函数");
    // At start: every entry, nothing explained.
    EXPECT_EQ(Column(0), Catalogue(0));
    EXPECT_EQ(formuladlg::Text(dlg.m_hWnd, CFunctionDialog::IDC_EXPLANATION), "");
    const int counts[] = {270, 15, 15, 37, 8, 6, 21, 12, 12, 9, 8, 16, 15, 34, 33, 29};
    for (int c = 0; c < 16; ++c) {
        dlg.FillFuncTipe(0);
        dlg.FillFunc(c);
        EXPECT_EQ(dlg.m_listFunction.GetItemCount(), counts[c]) << c;
        EXPECT_EQ(Column(0), Catalogue(c)) << c;
        EXPECT_EQ(formuladlg::Text(dlg.m_hWnd, CFunctionDialog::IDC_EXPLANATION), "") << c;
    }
    // Selecting a category row with the mouse fills its functions; a function row explains itself.
    RECT rc{};
    dlg.m_listType.GetItemRect(3, &rc, LVIR_BOUNDS);
    hl::ClickClient(dlg.m_listType.m_hWnd, POINT{rc.left + 8, (rc.top + rc.bottom) / 2});
    hl::PumpPending();
    EXPECT_EQ(Column(0), Catalogue(3));
    dlg.m_listFunction.GetItemRect(1, &rc, LVIR_BOUNDS);
    hl::ClickClient(dlg.m_listFunction.m_hWnd, POINT{rc.left + 8, (rc.top + rc.bottom) / 2});
    hl::PumpPending();
    const FUN_ITEM* second = reinterpret_cast<const FUN_ITEM*>(dlg.m_listFunction.GetItemData(1));
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(formuladlg::Text(dlg.m_hWnd, CFunctionDialog::IDC_EXPLANATION),
              formulakit::FunctionExplanation(*second).GetString());
    // Rows outside the list explain nothing.
    dlg.FillFuncTipe(-1);
    dlg.FillFuncTipe(dlg.m_listFunction.GetItemCount());
    EXPECT_EQ(formuladlg::Text(dlg.m_hWnd, CFunctionDialog::IDC_EXPLANATION),
              formulakit::FunctionExplanation(*second).GetString());
    EXPECT_TRUE(hl::SaveWindowPng(dlg.m_hWnd, formuladlg::Png("function_picker")));
}

TEST_F(FunctionPickerTest, HeaderClicksFollowTheStoredSortState) {
    dlg.FillFunc(3);
    std::vector<std::string> names = Column(0);
    std::vector<std::string> titles = Column(1);
    auto sorted = [](std::vector<std::string> v, bool descending) {
        std::sort(v.begin(), v.end());
        if (descending) std::reverse(v.begin(), v.end());
        return v;
    };
    struct Step {
        int column;
        int storedColumn;
        int storedDirection;
        bool descending;
    } const steps[] = {
        {1, 1, 1, true},   // the first click on the second column uses the stored descending order
        {1, 1, 0, false},  // the same column again flips
        {0, 0, 0, false},  // another column keeps the direction
        {0, 0, 1, true},  {1, 1, 1, true},
    };
    EXPECT_EQ(Property(CFunctionDialog::kSortColumn), 0);
    EXPECT_EQ(Property(CFunctionDialog::kSortDirection), 1);
    for (const Step& s : steps) {
        ClickHeader(s.column);
        EXPECT_EQ(Property(CFunctionDialog::kSortColumn), s.storedColumn);
        EXPECT_EQ(Property(CFunctionDialog::kSortDirection), s.storedDirection);
        const std::vector<std::string> shown = Column(s.column);
        EXPECT_EQ(shown, sorted(s.column == 0 ? names : titles, s.descending)) << s.column;
    }
    // A new category comes in catalogue order; the next click continues from the stored state.
    dlg.FillFunc(5);
    EXPECT_EQ(Column(0), Catalogue(5));
    names = Column(0);
    ClickHeader(0);
    EXPECT_EQ(Property(CFunctionDialog::kSortDirection), 1);
    EXPECT_EQ(Column(0), sorted(names, true));
}

TEST_F(FunctionPickerTest, OkNeedsASelectedFunction) {
    dlg.DestroyWindow();
    struct Case {
        const char* what;
        int row;     // row selected before OK, -1 none
        bool twice;  // double-click that row instead of OK
        bool cancel;
        INT_PTR result;
    } const cases[] = {
        {"selected, OK", 4, false, false, IDOK},
        {"double click", 7, true, false, IDOK},
        {"nothing selected, then Cancel", -1, false, true, IDCANCEL},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CFunctionDialog picker;
        bool openAfterOk = false;
        const FUN_ITEM* expected = nullptr;
        formuladlg::Script script({
            [&] { return picker.m_listFunction.GetSafeHwnd() && ::IsWindowVisible(picker.m_hWnd); },
            [&] {
                RECT rc{};
                if (c.row >= 0) {
                    expected = reinterpret_cast<const FUN_ITEM*>(picker.m_listFunction.GetItemData(c.row));
                    picker.m_listFunction.GetItemRect(c.row, &rc, LVIR_BOUNDS);
                    const POINT pt{rc.left + 8, (rc.top + rc.bottom) / 2};
                    if (c.twice)
                        hl::DoubleClick(hl::ClientToScreenPt(picker.m_listFunction.m_hWnd, pt));
                    else
                        hl::ClickClient(picker.m_listFunction.m_hWnd, pt);
                }
                if (!c.twice) formuladlg::Click(picker.m_hWnd, IDOK);
                return true;
            },
            [&] {
                openAfterOk = picker.m_hWnd && ::IsWindowVisible(picker.m_hWnd);
                if (openAfterOk && c.cancel) formuladlg::Click(picker.m_hWnd, IDCANCEL);
                return true;
            },
        });
        EXPECT_EQ(picker.DoModal(), c.result);
        EXPECT_EQ(openAfterOk, c.cancel);
        EXPECT_EQ(picker.m_pResult, c.result == IDOK ? expected : nullptr);
    }
}

}  // namespace
