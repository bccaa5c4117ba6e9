// The common-indicator page: the two lists it starts with, the limits of adding and deleting,
// moving at the ends, and the keys applying leaves.
#include "tests/sysdialogs/SettingsFixture.h"

namespace {

using settingstest::Native;
namespace hl = settingstest::hl;

class TechsPageTest : public settingstest::SettingsTest {
protected:
    void SetUp() override {
        SettingsTest::SetUp();
        for (int i = 0; i < 20; ++i) {
            char name[16], desc[32];
            std::snprintf(name, sizeof name, "I%02d", i);
            std::snprintf(desc, sizeof desc, "指标说明%d", i);
            AddIndicator(name, desc);
        }
        AddIndicator("XG", "选股条件", 1);
    }
    // config_sys.ini's section as raw lines, entries without "=" included.
    static void WriteUsed(const std::string& lines) {
        testsupport::WriteBytes(Native(SysIni()), "[UsedIndicator]\r\n" + lines);
    }
    CTechsPage& Page() { return m_dlg->m_pageTechs; }
    void Open() {
        OpenDialog();
        ShowPage(3);
        ASSERT_NE(Page().GetSafeHwnd(), nullptr);
    }
    static std::vector<std::string> Column(const CListCtrl& list, int column) {
        std::vector<std::string> out;
        for (int i = 0; i < list.GetItemCount(); ++i)
            out.emplace_back(list.GetItemText(i, column).GetString());
        return out;
    }
    static void Select(CListCtrl& list, int row) {
        for (int i = 0; i < list.GetItemCount(); ++i) list.SetItemState(i, 0, LVIS_SELECTED);
        list.SetItemState(row, LVIS_SELECTED, LVIS_SELECTED);
    }
    static int Selected(const CListCtrl& list) {
        POSITION pos = list.GetFirstSelectedItemPosition();
        return pos ? list.GetNextSelectedItem(pos) : -1;
    }
    void Add(int allRow) {
        Select(Page().m_wndAll, allRow);
        Page().OnAdd();
    }
};

TEST_F(TechsPageTest, ListsTechnicalIndicatorsAndTheUsedOnesOfTheSettings) {
    WriteUsed("指标0=I03\r\n指标1=\r\n指标2=MISSING\r\nI07\r\n");
    Open();
    const auto all = Column(Page().m_wndAll, 0);
    ASSERT_EQ(all.size(), 20u) << "the selection formula is not listed";
    EXPECT_EQ(all.front(), "I00");
    EXPECT_EQ(all.back(), "I19");
    EXPECT_EQ(Column(Page().m_wndUsed, 0), (std::vector<std::string>{"I03", "MISSING", "I07"}));
    EXPECT_EQ(Column(Page().m_wndUsed, 1), (std::vector<std::string>{"指标说明3", "", "指标说明7"}));
    EXPECT_TRUE(hl::SaveWindowPng(m_dlg->GetSafeHwnd(), settingstest::PngPath("indicator_page")));
}

TEST_F(TechsPageTest, AddingStopsAtEighteenAndRefusesADuplicate) {
    WriteUsed("指标0=I00\r\n");
    Open();
    Page().OnAdd();
    EXPECT_EQ(Page().m_wndUsed.GetItemCount(), 1) << "nothing selected";
    Add(0);
    EXPECT_EQ(TakeBoxes(), std::vector<std::string>{CTechsPage::kDuplicate});
    for (int i = 1; i < 18; ++i) Add(i);
    EXPECT_EQ(Page().m_wndUsed.GetItemCount(), 18);
    EXPECT_TRUE(TakeBoxes().empty());
    Add(18);
    EXPECT_EQ(TakeBoxes(), std::vector<std::string>{CTechsPage::kTooMany});
    EXPECT_EQ(Page().m_wndUsed.GetItemCount(), 18);
    EXPECT_EQ(Page().m_wndUsed.GetItemText(17, 1), CString("指标说明17"));
}

TEST_F(TechsPageTest, DeleteKeepsTheLastRowAndMovesStopAtTheEnds) {
    WriteUsed("指标0=I00\r\n指标1=I01\r\n指标2=I02\r\n");
    Open();
    CListCtrl& used = Page().m_wndUsed;
    struct Move {
        int row;
        bool up;
        std::vector<std::string> after;
        int selected;
    };
    const Move moves[] = {
        {0, true, {"I00", "I01", "I02"}, 0},
        {2, false, {"I00", "I01", "I02"}, 2},
        {0, false, {"I01", "I00", "I02"}, 1},
        {2, true, {"I01", "I02", "I00"}, 1},
    };
    for (const Move& m : moves) {
        Select(used, m.row);
        m.up ? Page().OnUp() : Page().OnDown();
        EXPECT_EQ(Column(used, 0), m.after) << m.row << (m.up ? " up" : " down");
        EXPECT_EQ(Selected(used), m.selected);
    }
    Select(used, 0);
    Page().OnDelete();
    Select(used, 0);
    Page().OnDelete();
    EXPECT_TRUE(TakeBoxes().empty());
    Select(used, 0);
    Page().OnDelete();
    EXPECT_EQ(TakeBoxes(), std::vector<std::string>{CTechsPage::kKeepOne});
    EXPECT_EQ(Column(used, 0), std::vector<std::string>{"I00"});
}

TEST_F(TechsPageTest, ApplyClearsTheOldKeysAndWritesTheRows) {
    WriteUsed("指标0=I00\r\n指标1=I01\r\n指标2=I02\r\n指标3=I03\r\n指标4=I04\r\n");
    Open();
    Select(Page().m_wndUsed, 4);
    Page().OnDelete();
    Select(Page().m_wndUsed, 0);
    Page().OnDelete();
    Select(Page().m_wndUsed, 2);
    Page().OnUp();
    Page().OnApplySetting();
    const std::vector<std::string> expected = {"I01", "I03", "I02", "", ""};
    for (int i = 0; i < 5; ++i) EXPECT_EQ(UsedKey(i), expected[i]) << i;
}

}  // namespace
