// The filter settings dialog: opening shows the custom filter, the confirm step's checks (bound
// order, industry and concept ids, what an ignored condition lets through) and what it saves,
// and a whole modal run from the custom filter button.
#include "PoolFixture.h"

#include "src/pickpool/DlgFilterSetting.h"
#include "src/pickpool/FilterButtons.h"
#include "src/pickpool/OptPoolDetailTable.h"
#include "src/pickpool/OptPoolTab.h"
#include "src/pickpool/PoolFilter.h"

#include "platform/core/Path.h"
#include "platform/display/Headless.h"

#include "tests/support/TestSupport.h"

#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace pooltest;
namespace hl = platform::display::headless;

// The dialog without a window: the confirm step on its variables, its messages recorded.
class RecordingFilterDialog : public CDlgFilterSetting {
public:
    // Replaces the message display, so a refused confirm leaves its text here and needs no window.
    void Prompt(const CString& text) override { messages.push_back(text.GetString()); }
    std::vector<std::string> messages;
};

class DlgFilterTest : public PoolFixture {
protected:
    void SetUp() override {
        PoolFixture::SetUp();
        // The dialog keeps a plain pointer to the button. The button is declared before the
        // dialog, so it is destroyed after it.
        dialog.m_pButton = &button;
        // As the dialog opens on a fresh filter.
        dialog.Bind(*button.filter);
        dialog.LoadVariables();
    }
    // Looks for the shared user filter's file, whichever dialog did the saving.
    bool FileExists() const {
        return std::filesystem::exists(platform::ToNativePath(g_PoolFilterUser().GetFilePath().GetString()));
    }
    CDetailTable_FilterBtn_custom button;
    RecordingFilterDialog dialog;
};

TEST_F(DlgFilterTest, OpeningOnAFreshFilterShowsEverythingIgnored) {
    EXPECT_EQ(dialog.m_nRiseIgnore, 1);
    EXPECT_EQ(dialog.m_nIndustryIgnore, 1);
    EXPECT_EQ(dialog.m_nSelectIgnore, 1);
    EXPECT_FLOAT_EQ(dialog.m_fRiseMax, 0.0f);
    EXPECT_EQ(dialog.m_nHotDays, 0);
}

// Each row changes a few variables on a dialog freshly loaded from a reset filter, then confirms.
// A refusal must give exactly one message and leave both filter and file untouched; an acceptance
// must be silent and write the file.
TEST_F(DlgFilterTest, ConfirmStepChecksBeforeAnythingChanges) {
    struct Case {
        const char* what;
        std::function<void(CDlgFilterSetting&)> set;
        const char* message;  // null: accepted
    } cases[] = {
        {"rise out of order",
         [](CDlgFilterSetting& d) {
             d.m_nRiseIgnore = 0;
             d.m_fRiseMax = -1;
             d.m_fRiseMin = 2;
         },
         "涨幅 参数填写错误，请检查"},
        {"ignored rise out of order",
         [](CDlgFilterSetting& d) {
             // The same reversed bounds as in the row above, but the ignore flag keeps its loaded
             // value of 1, so the order check doesn't apply.
             d.m_fRiseMax = -1;
             d.m_fRiseMin = 2;
         },
         nullptr},
        {"equal bounds",
         [](CDlgFilterSetting& d) {
             d.m_nRiseIgnore = 0;
             d.m_fRiseMax = 2;
             d.m_fRiseMin = 2;
         },
         nullptr},
        {"days named by the title table",
         [](CDlgFilterSetting& d) {
             // Sets the lower bound alone; the upper one stays as loaded from the reset filter,
             // below 3, so the pair is out of order.
             d.m_nDaysIgnore = 0;
             d.m_nDaysMin = 3;
         },
         "天数 参数填写错误，请检查"},
        {"counts",
         [](CDlgFilterSetting& d) {
             d.m_nCountIgnore = 0;
             d.m_nCountMin = 3;
         },
         "次数 参数填写错误，请检查"},
        {"profit",
         [](CDlgFilterSetting& d) {
             d.m_nProfitIgnore = 0;
             d.m_fProfitMin = 0.5f;
         },
         "获利 参数填写错误，请检查"},
        {"industry id then letters",
         [](CDlgFilterSetting& d) {
             d.m_nIndustryIgnore = 0;
             // The first id is good and the second entry has no leading digits, so the message
             // shows nothing between the colon and the comma. The next row's "12x" shows the 12
             // read before the letter.
             d.m_strIndustry = "9393001;abc";
         },
         "行业:,输入有误，请重新输入"},
        {"industry 12x",
         [](CDlgFilterSetting& d) {
             d.m_nIndustryIgnore = 0;
             d.m_strIndustry = "12x";
         },
         "行业:12,输入有误，请重新输入"},
        {"concept given an industry",
         [](CDlgFilterSetting& d) {
             d.m_nConceptIgnore = 0;
             // Both entries are well-formed numbers, but 9393001 is the bank industry block, so it
             // is refused as a concept and quoted whole.
             d.m_strConcept = "9392001;9393001";
         },
         "概念:9393001,输入有误，请重新输入"},
        {"bad industry text while ignored", [](CDlgFilterSetting& d) { d.m_strIndustry = "9393001;x"; },
         nullptr},
    };
    for (const Case& c : cases) {
        PoolFilter& user = g_PoolFilterUser();
        // The user filter is a global that carries over from row to row, so it is reset each time.
        user.Reset();
        // A known value to compare with: after a refusal it must still be there, which shows that
        // the ids weren't cleared or half written before the check failed.
        user.industryIds = {kSteelBlock};
        // Removed so that a file found after the confirm can only come from this row.
        std::filesystem::remove(platform::ToNativePath(user.GetFilePath().GetString()));
        RecordingFilterDialog d;
        d.m_pButton = &button;
        d.Bind(user);
        d.LoadVariables();
        // Runs after LoadVariables, which would otherwise overwrite the row's values with the
        // filter's.
        c.set(d);
        const bool ok = d.ConfirmVariables();
        EXPECT_EQ(ok, c.message == nullptr) << c.what;
        if (c.message) {
            EXPECT_EQ(d.messages, std::vector<std::string>{c.message}) << c.what;
            // Nothing changed: the filter as before, no file.
            EXPECT_EQ(user.ignore[kPoolRise], 1) << c.what;
            EXPECT_EQ(user.industryIds, std::vector<int32_t>{kSteelBlock}) << c.what;
            EXPECT_FALSE(FileExists()) << c.what;
        } else {
            EXPECT_TRUE(d.messages.empty()) << c.what;
            EXPECT_TRUE(FileExists()) << c.what;
        }
    }
    // The ignored bad industry text saved what came before the bad entry.
    EXPECT_EQ(g_PoolFilterUser().industryIds, std::vector<int32_t>{kBankBlock});
}

TEST_F(DlgFilterTest, ConfirmedValuesReachTheFilterAndItsFile) {
    dialog.m_nRiseIgnore = 0;
    dialog.m_fRiseMax = 5.0f;
    dialog.m_fRiseMin = -2.0f;
    dialog.m_nProfitIgnore = 0;
    dialog.m_fProfitMax = 3.0f;
    dialog.m_nSelectIgnore = 0;
    // The three day counts differ (5, 7, 2), so a value landing in the wrong field would fail the
    // checks below.
    dialog.m_nSelectDays = 5;
    dialog.m_nOrgDays = 7;
    dialog.m_nHotDays = 2;
    dialog.m_nPriceIgnore = 0;  // has no effect anywhere
    dialog.m_nConceptIgnore = 0;
    dialog.m_strConcept = "9392002";
    ASSERT_TRUE(dialog.ConfirmVariables());
    const PoolFilter& user = g_PoolFilterUser();
    EXPECT_EQ(user.ignore[kPoolRise], 0);
    EXPECT_FLOAT_EQ(user.upper.rise, 5.0f);
    EXPECT_EQ(user.ignore[kPoolProfit], 0);
    EXPECT_FLOAT_EQ(user.upper.profit, 3.0f);
    EXPECT_EQ(user.selectDateDays, 5);
    EXPECT_EQ(user.orgDateDays, 7);
    EXPECT_EQ(user.hotDateDays, 2);
    EXPECT_EQ(user.conceptIds, std::vector<int32_t>{kNewEnergy});
    // A second filter object, filled from the saved file, so these checks cover the write and the
    // read and not just the shared object in memory.
    PoolFilter reread(0);
    EXPECT_FLOAT_EQ(reread.lower.rise, -2.0f);
    EXPECT_EQ(reread.ignore[kPoolProfit], 1);  // 获利 is not in the file
    EXPECT_EQ(reread.conceptIds, std::vector<int32_t>{kNewEnergy});
}

TEST_F(DlgFilterTest, ModalRunFromTheCustomButton) {
    pickpool::SetFilterDialogRunner(nullptr);  // the real dialog
    COptPool_StockListMode list("成分股分析", true, view, nullptr);
    PoolRow up, down;
    up.stockId = kBank;
    // The rows lie on either side of the range typed later, 0 to 5: a rise of 3 passes and -3
    // doesn't.
    up.rise = 3;
    down.stockId = kSteel;
    down.rise = -3;
    list.m_allRows = {up, down};
    list.m_shownRows = list.m_allRows;
    list.MoveTo(0, 0, 800, 300);
    list.ShowInTable();
    hl::PumpPending();
    COptPool_detail_table* table = list.GetTable();
    // Set before the click because the dialog loads the filter when it opens; this is the 9393001
    // expected in its industry box.
    g_PoolFilterUser().industryIds = {kBankBlock};

    std::vector<std::string> shown;
    // Must exist before the click, since the modal dialog runs inside that SendMessage and the
    // test can't act until it closes. The callback first records what the dialog shows, then edits
    // it.
    shelltest::ModalAnswer answer(true, [&](CDialog* d) {
        char text[64] = {};
        d->GetDlgItemText(5025, text, sizeof text);
        shown.push_back(text);
        shown.push_back(d->IsDlgButtonChecked(5002) ? "checked" : "clear");
        EXPECT_TRUE(
            hl::SaveWindowPng(d->m_hWnd, (testsupport::PictureFolder() / "pool_filter_dialog.png").string()));
        // Clears the rise condition's ignore box; left checked, the bounds typed next would not
        // filter anything.
        d->CheckDlgButton(5002, 0);
        d->SetDlgItemText(5000, "5");
        d->SetDlgItemText(5001, "0");
        d->SetDlgItemText(5025, "9393001;9393002");
    });
    // The custom filter is the third button, and the centre of its rectangle is sent as the click
    // position in the table.
    const CRect custom(table->Buttons()[2]->rect);
    table->SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(custom.CenterPoint().x, custom.CenterPoint().y));
    // Exactly one dialog was opened and answered by the time SendMessage returned.
    EXPECT_EQ(answer.Answered(), 1);
    EXPECT_EQ(shown, (std::vector<std::string>{"9393001", "checked"}));
    EXPECT_EQ(g_PoolFilterUser().ignore[kPoolRise], 0);
    EXPECT_FLOAT_EQ(g_PoolFilterUser().upper.rise, 5.0f);
    EXPECT_EQ(g_PoolFilterUser().industryIds, (std::vector<int32_t>{kBankBlock, kSteelBlock}));
    EXPECT_TRUE(FileExists());
    // The confirmed filter has been applied to the list without a further call from the test.
    ASSERT_EQ(list.m_shownRows.size(), 1u);
    EXPECT_EQ(list.m_shownRows[0].stockId, kBank);
}

}  // namespace
