// The membership dialog: the scan of the block files, the rows in class order, and a double
// click or OK reaching the quote table through the child view.
#include "src/blocksets/DlgInGroup.h"

#include "src/blocksets/Group.h"
#include "src/blocksets/GroupShowTarget.h"

#include "src/appstate/GlobalState.h"
#include "src/panelbase/PanelView.h"
#include "src/shellhost/ChildView.h"

#include "tests/blocksets/GroupDialogFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <utility>
#include <vector>

namespace {

using grouptest::BlockBytes;
using grouptest::WriteBlock;

// The quote table page: records the groups it is asked to open.
class FakeQuoteTable : public CPanelView, public CGroupShowTarget {
public:
    std::vector<std::tuple<std::string, std::string, LONG>> opened;
    void OnSelNonSystemGroup(CString className, CString groupName, LONG stockId) override {
        opened.emplace_back(className.GetString(), groupName.GetString(), stockId);
    }
};

// The child view: making the quote table current puts the fake page in front.
class FakeChildView : public CChildView {
public:
    void OnKeyboardChar(int) override {}
    void ClosePanelViewByType(int) override {}
    int ActivePanelView(PanelView_Type type, int n) override {
        activated.emplace_back(type, n);
        m_pCurView = &table;
        return 1;
    }
    std::vector<std::pair<int, int>> activated;
    FakeQuoteTable table;
};

class DlgInGroupTest : public grouptest::GroupDialogTest {
protected:
    void SetUp() override {
        grouptest::GroupDialogTest::SetUp();
        grouptest::AddStock(600000, "浦发银行");
        m_saved = g_MyChildView;
        g_MyChildView = &m_view;
    }
    void TearDown() override {
        g_MyChildView = m_saved;
        m_view.m_pCurView = nullptr;
        grouptest::GroupDialogTest::TearDown();
    }
    std::vector<std::pair<std::string, std::string>> Rows(CDlgInGroup& dlg) {
        std::vector<std::pair<std::string, std::string>> rows;
        const std::vector<std::string> classes = Column(dlg.m_wndList, 0);
        const std::vector<std::string> groups = Column(dlg.m_wndList, 1);
        for (size_t i = 0; i < classes.size(); ++i) rows.emplace_back(classes[i], groups[i]);
        return rows;
    }

    FakeChildView m_view;
    CChildView* m_saved = nullptr;
};

TEST_F(DlgInGroupTest, IfInGroupFileReadsOnlyWholeIdsBehindTheHeader) {
    const std::string header = BlockBytes("自定义", "A", {});
    // Many ids, the one looked for last: the scan goes past its first buffer.
    std::string large = header;
    for (DWORD id = 1; id <= 5000; ++id) large.append(reinterpret_cast<const char*>(&id), 4);
    const DWORD last = 600000;
    struct Case {
        const char* name;
        std::string bytes;
        int expected;
    };
    const Case cases[] = {
        {"83 bytes", header.substr(0, 83), 0},
        {"header only", header, 0},
        {"listed", BlockBytes("自定义", "A", {1000001, 600000}), 1},
        {"not listed", BlockBytes("自定义", "A", {1000001}), 0},
        // A partial id is no id: three bytes of 600000 at the end do not count.
        {"partial", BlockBytes("自定义", "A", {1000001}, std::string("\xC0\x27\x09", 3)), 0},
        // The header is never read as ids.
        {"id inside header", std::string("\xC0\x27\x09\x00", 4) + header.substr(4), 0},
        {"large, not listed", large, 0},
        {"large, listed last", large + std::string(reinterpret_cast<const char*>(&last), 4), 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WriteBlock("自定义", "A", c.bytes);
        EXPECT_EQ(CDlgInGroup::IfInGroupFile(grouptest::BlockPath("自定义", "A"), 600000), c.expected);
    }
    EXPECT_EQ(CDlgInGroup::IfInGroupFile(grouptest::BlockPath("自定义", "无"), 600000), 0);
    std::filesystem::create_directories(grouptest::Native(grouptest::BlockPath("自定义", "folder")));
    EXPECT_EQ(CDlgInGroup::IfInGroupFile(grouptest::BlockPath("自定义", "folder"), 0), 0);
}

TEST_F(DlgInGroupTest, RowsFollowTheClassOrder) {
    WriteBlock("行业", "银行", BlockBytes("行业", "银行", {600000}));
    WriteBlock("自选", "自选", BlockBytes("自选", "自选", {1000001, 600000}));
    WriteBlock("自定义", "A", BlockBytes("自定义", "A", {1000001}));
    WriteBlock("自定义", "B", BlockBytes("自定义", "B", {600000}));
    CStringArray order;
    CGroup::GetClass(order);
    std::vector<std::pair<std::string, std::string>> expected;
    for (const CString& cls : order) {
        if (cls == "行业") expected.emplace_back("行业", "银行");
        if (cls == "自选") expected.emplace_back("自选", "自选");
        if (cls == "自定义") expected.emplace_back("自定义", "B");
    }
    CDlgInGroup dlg(nullptr);
    dlg.m_lStockID = 600000;
    Open(dlg, blocksets::IDD_INGROUP);
    EXPECT_EQ(Rows(dlg), expected);
    EXPECT_EQ(dlg.m_strStockName, "浦发银行");
    EXPECT_EQ(dlg.m_arrClass.GetSize(), 3);
    EXPECT_TRUE(uitest::hl::SaveWindowPng(dlg.GetSafeHwnd(), uitest::PngPath("in_group")));

    CDlgInGroup none(nullptr);
    none.m_lStockID = 600016;
    Open(none, blocksets::IDD_INGROUP);
    EXPECT_TRUE(Rows(none).empty());
}

TEST_F(DlgInGroupTest, DoubleClickAndOkOpenTheGroupInTheQuoteTable) {
    WriteBlock("自选", "自选", BlockBytes("自选", "自选", {600000}));
    WriteBlock("自定义", "B", BlockBytes("自定义", "B", {600000}));
    CDlgInGroup dlg(nullptr);
    dlg.m_lStockID = 600000;
    Open(dlg, blocksets::IDD_INGROUP);
    ASSERT_EQ(dlg.m_wndList.GetItemCount(), 2);
    const int row = dlg.m_arrGroup[0] == "B" ? 0 : 1;

    NMITEMACTIVATE click{};
    click.hdr = NMHDR{dlg.m_wndList.GetSafeHwnd(), blocksets::IDC_INGROUP_LIST, NM_DBLCLK};
    click.iItem = row;
    dlg.SendMessage(WM_NOTIFY, blocksets::IDC_INGROUP_LIST, reinterpret_cast<LPARAM>(&click));
    click.iItem = -1;  // a double click below the rows
    dlg.SendMessage(WM_NOTIFY, blocksets::IDC_INGROUP_LIST, reinterpret_cast<LPARAM>(&click));
    EXPECT_EQ(m_view.activated, (std::vector<std::pair<int, int>>{{0, 1}}));
    ASSERT_EQ(m_view.table.opened.size(), 1u);
    EXPECT_EQ(m_view.table.opened[0], std::make_tuple(std::string("自定义"), std::string("B"), LONG{600000}));

    // OK opens every selected row, then closes.
    for (int i = 0; i < 2; ++i) dlg.m_wndList.SetItemState(i, LVIS_SELECTED, LVIS_SELECTED);
    dlg.OnOK();
    EXPECT_EQ(m_view.table.opened.size(), 3u);
    EXPECT_TRUE(Ended(dlg));

    // Without a child view nothing is opened.
    g_MyChildView = nullptr;
    CDlgInGroup alone(nullptr);
    alone.m_lStockID = 600000;
    Open(alone, blocksets::IDD_INGROUP);
    alone.m_wndList.SetItemState(0, LVIS_SELECTED, LVIS_SELECTED);
    alone.OnOK();
    EXPECT_EQ(m_view.table.opened.size(), 3u);
}

TEST_F(DlgInGroupTest, DraggedByAnyPoint) {
    CDlgInGroup dlg(nullptr);
    Open(dlg, blocksets::IDD_INGROUP);
    CRect r;
    dlg.GetWindowRect(r);
    EXPECT_EQ(dlg.SendMessage(WM_NCHITTEST, 0, MAKELPARAM(r.left + 20, r.bottom - 5)), HTCAPTION);
}

}  // namespace
