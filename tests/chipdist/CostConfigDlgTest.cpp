// The settings dialog: its list built from the record, selection driving the edit and the day
// colour button, "更新" accepting 1 to 1999 only, colour notices stored into the record, a
// typed count dropped without "更新", and "恢复默认并保存" through the module's OK path.
#include "ChipFixture.h"

#include "src/chipdist/CostConfig.h"
#include "src/chipdist/CostMode.h"
#include "src/chipdist/CostNewConfigDlg.h"

#include "platform/controls/MessageBox.h"
#include "platform/display/Headless.h"
#include "platform/user/Resources.h"

#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

namespace hl = platform::display::headless;
namespace ui = platform::ui;
using Dlg = CCostNewConfigDlg;

// Each test drives a real CCostNewConfigDlg whose parent is the frame made in SetUp. The helpers
// send the notifications that user input would produce and then pump the pending messages, so a
// test can check the controls and m_config straight after a call.
class CostConfigDlgTest : public chiptest::ChipFixture {
protected:
    void SetUp() override {
        ChipFixture::SetUp();
        ASSERT_TRUE(frame.Make(RECT{100, 100, 700, 600}));
    }
    void TearDown() override {
        // The windows go first, while the dlg and frame members still exist; gtest destroys the
        // fixture object, and with it those members, only after TearDown.
        hl::DestroyThreadWindows();
        ChipFixture::TearDown();
    }
    // Opens the dialog without a modal loop, the record given first.
    void Open(const tagCostConfig& config) {
        // The record has to be in place before Create, because the controls are filled from it
        // while the dialog is being created.
        dlg.m_config = config;
        const ui::ScopedResourceLibrary resources("chipdist.dll");
        // ASSERT_TRUE needs a function returning void, and a failure here leaves only Open, not
        // the test that called it.
        ASSERT_TRUE(dlg.Create(Dlg::IDD, &frame));
        dlg.ShowWindow(SW_SHOW);
        hl::PumpPending();
    }
    std::vector<std::string> ListTexts() {
        std::vector<std::string> out;
        for (int i = 0; i < dlg.m_list.GetCount(); ++i) {
            CString text;
            dlg.m_list.GetText(i, text);
            out.emplace_back(text.GetString());
        }
        return out;
    }
    std::string EditText() {
        CString text;
        dlg.GetDlgItemText(Dlg::IDC_EDIT_DAYS, text);
        return text.GetString();
    }
    void Select(int i) {
        dlg.m_list.SetCurSel(i);
        // Setting the selection from code raises no LBN_SELCHANGE, so it is sent by hand. Without
        // it the edit and the day colour button would go on showing the previous item.
        dlg.SendMessage(WM_COMMAND, MAKEWPARAM(Dlg::IDC_LIST_DAYS, LBN_SELCHANGE),
                        reinterpret_cast<LPARAM>(dlg.m_list.m_hWnd));
        hl::PumpPending();
    }
    // Clicks by command id, without mouse input. The id must belong to a control of the dialog,
    // since the result of GetDlgItem is dereferenced.
    void Press(UINT id) {
        dlg.SendMessage(WM_COMMAND, MAKEWPARAM(id, BN_CLICKED),
                        reinterpret_cast<LPARAM>(dlg.GetDlgItem(id)->m_hWnd));
        hl::PumpPending();
    }

    shelltest::HostWnd frame;
    Dlg dlg;
};

TEST_F(CostConfigDlgTest, TheListAndButtonsShowTheRecord) {
    tagCostConfig c = chipdist::CostConfigDefaults();
    // Black sets item 2 apart from its default and gives the text colour check below a plain case:
    // 0 ^ 0xFFFFFF is white.
    c.colDay3 = static_cast<int32_t>(RGB(0, 0, 0));
    Open(c);
    EXPECT_EQ(ListTexts(), (std::vector<std::string>{"100天前成本分布", "50天内成本分布", "20天内成本分布",
                                                     "100天内成本分布"}));
    for (int i = 0; i < 4; ++i) {
        const auto* record = dlg.m_list.GetItemRecord(i);
        ASSERT_NE(record, nullptr);
        EXPECT_EQ(record->background, static_cast<COLORREF>(*dlg.DayColorOf(i)));
        // The text is the bitwise complement of the background, so red 0x0000FF gets the text
        // colour 0xFFFF00.
        EXPECT_EQ(record->text, static_cast<COLORREF>(*dlg.DayColorOf(i)) ^ 0xFFFFFFu);
    }
    EXPECT_EQ(dlg.m_list.GetCurSel(), 0);
    EXPECT_EQ(EditText(), "100");
    EXPECT_EQ(dlg.m_btnDay.GetColor(), static_cast<COLORREF>(c.colDay1));
    EXPECT_EQ(dlg.m_btn20.GetColor(), static_cast<COLORREF>(c.col20pes));
    EXPECT_EQ(dlg.m_btnPrice.GetColor(), static_cast<COLORREF>(c.colPriceCur));
    EXPECT_EQ(dlg.m_btnWin.GetColor(), static_cast<COLORREF>(c.colWin));
    // The notices of the initial colours store the same values again.
    EXPECT_EQ(0, std::memcmp(&dlg.m_config, &c, sizeof c));

    // The day colour button is shared by the four items, so it must now show the black set for
    // colDay3 above.
    Select(2);
    EXPECT_EQ(EditText(), "20");
    EXPECT_EQ(dlg.m_btnDay.GetColor(), RGB(0, 0, 0));
    EXPECT_TRUE(
        hl::SaveWindowPng(dlg.m_hWnd, (testsupport::PictureFolder() / "chip_settings_dialog.png").string()));
}

TEST_F(CostConfigDlgTest, UpdateAcceptsOneTo1999) {
    Open(chipdist::CostConfigDefaults());
    Select(1);
    std::vector<std::string> boxes;
    // Answers each message box with IDOK while it is in scope and keeps the text, so the refusals
    // can be counted.
    ui::ScopedMessageBoxResponder responder([&](const ui::MessageBoxInfo& box) {
        boxes.push_back(box.text);
        return IDOK;
    });
    // The boxes column is a running total, so the order of the rows matters: four refusals bring
    // it to 4 and leave nDay2 at 50, then the accepted values change nDay2 and add no box. "abc"
    // is refused because atoi turns it into 0.
    const struct {
        const char* typed;
        int32_t nDay2;
        size_t boxes;
    } cases[] = {
        {"0", 50, 1}, {"2000", 50, 2},   {"-3", 50, 3},  {"abc", 50, 4},
        {"1", 1, 4},  {"1999", 1999, 4}, {"75x", 75, 4},  // atoi reads the leading digits
    };
    for (const auto& k : cases) {
        dlg.SetDlgItemText(Dlg::IDC_EDIT_DAYS, k.typed);
        Press(Dlg::IDC_UPDATE);
        EXPECT_EQ(dlg.m_config.nDay2, k.nDay2) << k.typed;
        EXPECT_EQ(boxes.size(), k.boxes) << k.typed;
        EXPECT_EQ(dlg.m_list.GetCurSel(), 1) << "the item stays selected";
    }
    ASSERT_FALSE(boxes.empty());
    // The text names 0 and 2000, but both ends are exclusive, as the first two rows show.
    EXPECT_EQ(boxes[0], "请输入一个在0-2000的值!");
    // The label follows the last accepted count, 75 from "75x".
    EXPECT_EQ(ListTexts()[1], "75天内成本分布");
    EXPECT_EQ(dlg.m_config.nDay1, 100) << "other items untouched";
}

TEST_F(CostConfigDlgTest, ColourNoticesGoIntoTheRecord) {
    Open(chipdist::CostConfigDefaults());
    // With item 3 selected, a change of the shared day button belongs to colDay4; colDay1 must
    // keep its default red.
    Select(3);
    dlg.m_btnDay.SetColor(RGB(9, 8, 7));
    dlg.m_btn50.SetColor(RGB(6, 5, 4));
    dlg.m_btnLost.SetColor(RGB(3, 2, 1));
    hl::PumpPending();
    EXPECT_EQ(dlg.m_config.colDay4, static_cast<int32_t>(RGB(9, 8, 7)));
    EXPECT_EQ(dlg.m_config.colDay1, static_cast<int32_t>(RGB(255, 0, 0)));
    EXPECT_EQ(dlg.m_list.GetItemRecord(3)->background, RGB(9, 8, 7));
    EXPECT_EQ(dlg.m_list.GetCurSel(), 3);
    EXPECT_EQ(dlg.m_config.col50pes, static_cast<int32_t>(RGB(6, 5, 4)));
    EXPECT_EQ(dlg.m_config.colLost, static_cast<int32_t>(RGB(3, 2, 1)));

    // A click on a colour button of the dialog opens its grid; a choice there reaches the record.
    CRect button;
    dlg.m_btn80.GetClientRect(&button);
    hl::ClickClient(dlg.m_btn80.m_hWnd, button.CenterPoint());
    hl::PumpPending();
    // The grid window has no handle until the button is clicked, so this must hold before its
    // cells are used.
    ASSERT_NE(dlg.m_btn80.m_wndColor.GetSafeHwnd(), nullptr);
    CColorWnd& grid = dlg.m_btn80.m_wndColor;
    // The check below expects cell 10 to be pure green. Its rectangle is used as client
    // coordinates of the grid, which is what the mouse messages carry.
    const CPoint green = grid.m_items[10].rect.CenterPoint();
    grid.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(green.x, green.y));
    grid.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(green.x, green.y));
    hl::PumpPending();
    EXPECT_EQ(dlg.m_config.col80pes, static_cast<int32_t>(RGB(0, 255, 0)));
}

TEST_F(CostConfigDlgTest, RestoringTheDefaultsClosesTheDialog) {
    tagCostConfig c = chipdist::CostConfigDefaults();
    // One count and one colour are moved off their defaults, so the comparison of the whole record
    // shows that both kinds are restored.
    c.nDay2 = 7;
    c.col80pes = 0;
    Open(c);
    EXPECT_TRUE(dlg.IsWindowVisible());
    Press(Dlg::IDC_DEFAULTS);
    const tagCostConfig d = chipdist::CostConfigDefaults();
    EXPECT_EQ(0, std::memcmp(&dlg.m_config, &d, sizeof d));
    // Open runs no modal loop that could return a result, so the hidden window is the sign that
    // the dialog has ended.
    EXPECT_FALSE(dlg.IsWindowVisible()) << "ended";
}

// A module that runs the real dialog, answered by the test.
TEST_F(CostConfigDlgTest, TheModuleKeepsOnlyWhatTheDialogConfirmed) {
    SetBars(chiptest::WaveBars(300));
    Show(100, 300);
    CCostMode& m = Mode();
    m.m_pOwner = &frame;
    m.Size(CRect(0, 0, 200, 400));
    // Read after Size, which gives the module the area its buttons are laid out in.
    const CPoint settings = m.m_rcButton[2].CenterPoint();

    // A typed count without "更新" is dropped, even on OK.
    {
        // The answer must exist before the click, because LButtonDown runs the dialog to its end
        // before it returns. The flag selects OK or Cancel, and the callback acts on the open
        // dialog first.
        shelltest::ModalAnswer answer(true, [](CDialog* d) { d->SetDlgItemText(Dlg::IDC_EDIT_DAYS, "321"); });
        m.LButtonDown(settings);
        // Proves that the dialog really opened; otherwise an unchanged nDay1 would show nothing.
        EXPECT_EQ(answer.Answered(), 1);
    }
    EXPECT_EQ(m.m_config.nDay1, 100);
    // Cancel keeps everything, "更新" included.
    {
        shelltest::ModalAnswer answer(false, [](CDialog* d) {
            d->SetDlgItemText(Dlg::IDC_EDIT_DAYS, "321");
            d->SendMessage(WM_COMMAND, MAKEWPARAM(Dlg::IDC_UPDATE, BN_CLICKED), 0);
        });
        m.LButtonDown(settings);
        EXPECT_EQ(answer.Answered(), 1);
    }
    EXPECT_EQ(m.m_config.nDay1, 100);
    // OK after "更新": kept, written and computed with.
    {
        shelltest::ModalAnswer answer(true, [](CDialog* d) {
            d->SetDlgItemText(Dlg::IDC_EDIT_DAYS, "321");
            d->SendMessage(WM_COMMAND, MAKEWPARAM(Dlg::IDC_UPDATE, BN_CLICKED), 0);
        });
        m.LButtonDown(settings);
    }
    // A confirmed count has to reach three places: the module's record, the calculator and the
    // file. The next block starts from this 321.
    EXPECT_EQ(m.m_config.nDay1, 321);
    EXPECT_EQ(m.m_calc.nDay1, 321);
    tagCostConfig onDisk{};
    chipdist::ReadCostConfig(chipdist::CostConfigPath(), onDisk);
    EXPECT_EQ(onDisk.nDay1, 321);
    // "恢复默认并保存" puts the defaults back (over an edit made before), which the module writes.
    {
        shelltest::ModalAnswer answer(true, [](CDialog* d) {
            // Item 0 is selected when the dialog opens, so this sets nDay1 to 55 before the
            // defaults replace it with 100.
            d->SetDlgItemText(Dlg::IDC_EDIT_DAYS, "55");
            d->SendMessage(WM_COMMAND, MAKEWPARAM(Dlg::IDC_UPDATE, BN_CLICKED), 0);
            d->SendMessage(WM_COMMAND, MAKEWPARAM(Dlg::IDC_DEFAULTS, BN_CLICKED), 0);
        });
        m.LButtonDown(settings);
    }
    EXPECT_EQ(m.m_config.nDay1, 100);
    // onDisk still holds 321 from the earlier read, so the 100 below can only come from what the
    // module has written since.
    chipdist::ReadCostConfig(chipdist::CostConfigPath(), onDisk);
    EXPECT_EQ(onDisk.nDay1, 100);
    EXPECT_EQ(m.m_calc.nDay1, 100);
}

}  // namespace
