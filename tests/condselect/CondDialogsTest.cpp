// The refresh dialog's progress and closing in both modes, and the rule-file dialogs, on the
// headless display; each dialog's picture is written for a person to look at.

#include "src/condselect/CondStocksRequestDataDlg.h"
#include "src/condselect/RuleFileDialogs.h"
#include "src/condselect/SelRuleFile.h"

#include "tests/condselect/CondTestUtil.h"

#include "src/appstate/PacketCodec.h"

#include "platform/display/Headless.h"
#include "platform/user/Resources.h"

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

namespace {

namespace hl = platform::display::headless;

std::string DialogPng(const std::string& name) {
    return (testsupport::PictureFolder() / ("condselect_" + name + ".png")).string();
}

void PutBE(std::string& out, const void* value, int width) {
    char b[4];
    g_MyInt2Buf(b, value, width);
    out.append(b, static_cast<size_t>(width));
}

std::string Page(int16_t total, int16_t first, int16_t count) {
    std::string body(1, static_cast<char>(255));
    const int16_t fields = 14;
    PutBE(body, &total, 2);
    PutBE(body, &first, 2);
    PutBE(body, &count, 2);
    PutBE(body, &fields, 2);
    for (int i = 0; i < count; ++i) {
        const int32_t id = 600999;
        PutBE(body, &id, 4);
        body.append(56, '\0');
    }
    return body;
}

std::string OneBarReply(LONG stockId) {
    std::string body;
    const int32_t id = stockId, date = 20240119, time = 2401190931;
    const int16_t zero = 0, one = 1, price = 1000;
    const float amount = 100, volume = 10;
    PutBE(body, &id, 4);
    PutBE(body, &date, 4);
    body.push_back(0);
    PutBE(body, &zero, 2);
    PutBE(body, &one, 2);
    PutBE(body, &time, 4);
    for (int p = 0; p < 4; ++p) PutBE(body, &price, 2);
    PutBE(body, &amount, 4);
    PutBE(body, &volume, 4);
    return body;
}

class CondDialogsTest : public condtest::CondFixture {
protected:
    void SetUp() override {
        condtest::CondFixture::SetUp();
        platform::display::InstallHeadless();
        testsupport::InstallSkinImages();
    }
    void TearDown() override {
        hl::DestroyThreadWindows();
        condtest::CondFixture::TearDown();
    }
    template <class Dialog>
    void Open(Dialog& dialog) {
        platform::ui::ScopedResourceLibrary resources(Dialog::kLibraryName);
        ASSERT_TRUE(dialog.Create(Dialog::IDD, nullptr));
        dialog.ShowWindow(SW_SHOW);
        hl::PumpPending();
    }
};

TEST_F(CondDialogsTest, RealTimeModeFollowsThePagesAndClosesAfterTheLast) {
    CCondStocksRequestDataDlg dialog;
    dialog.m_nMode = 2;
    Open(dialog);
    CString caption, label;
    dialog.GetWindowText(caption);
    dialog.m_stLabel.GetWindowText(label);
    EXPECT_EQ(caption, "刷新数据");
    EXPECT_EQ(label, "正在刷新当天分时图数据");
    for (int16_t first : {0, 500}) {
        dialog.TakeRealTimePage(Page(1500, first, 500).data(), Page(1500, first, 500).size());
        EXPECT_EQ(first + 500, dialog.m_progress.GetPos());
        EXPECT_TRUE(dialog.IsWindowVisible());
    }
    dialog.UpdateWindow();
    EXPECT_TRUE(hl::SaveWindowPng(dialog.GetSafeHwnd(), DialogPng("refresh_realtime")));
    dialog.TakeRealTimePage(Page(1500, 1000, 500).data(), Page(1500, 1000, 500).size());
    EXPECT_EQ(1500, dialog.m_progress.GetPos());
    EXPECT_FALSE(dialog.IsWindowVisible());
}

TEST_F(CondDialogsTest, MinuteModeRequestsStockAfterStockAndClosesAfterTheLastReply) {
    CCondStocksRequestDataDlg dialog;
    for (LONG id : {600001, 600002, 600003}) {
        condtest::PutStock(id, STOCK_SH_A);
        dialog.m_arrStockIds.Add(static_cast<DWORD>(id));
    }
    Open(dialog);
    int lower = 0, upper = 0;
    dialog.m_progress.GetRange(lower, upper);
    EXPECT_EQ(3, upper);
    for (int step = 1; step <= 3; ++step) {
        SCOPED_TRACE(step);
        EXPECT_EQ(step, dialog.m_progress.GetPos());
        EXPECT_EQ(static_cast<LONG>(600000 + step), dialog.m_lCurStockId);
        EXPECT_TRUE(dialog.IsWindowVisible());
        if (step == 2) {
            dialog.UpdateWindow();
            EXPECT_TRUE(hl::SaveWindowPng(dialog.GetSafeHwnd(), DialogPng("refresh_minute")));
        }
        const std::string reply = OneBarReply(dialog.m_lCurStockId);
        dialog.TakeMinuteReply(reply.data(), reply.size());
    }
    EXPECT_FALSE(dialog.IsWindowVisible());
    for (LONG id : {600001, 600002, 600003})
        EXPECT_EQ(1u, condtest::ReadBarsFile(g_MyGetStock(id)->GetMinuteFilePath()).size());
}

TEST_F(CondDialogsTest, RuleFileListDeletesAndReturnsTheChosenName) {
    namespace fs = std::filesystem;
    const fs::path folder = testsupport::ProgramFolder() / "data" / "autostock";
    fs::remove_all(folder);
    fs::create_directories(folder / "sub");
    for (const char* name : {"xyz", "abc"}) ASSERT_TRUE(condselect::WriteRuleFile(name, {"MA"}, 1));
    CSelStockFileDialog dialog;
    Open(dialog);
    ASSERT_EQ(2, dialog.m_lstFiles.GetCount());
    CString first;
    dialog.m_lstFiles.GetText(0, first);
    EXPECT_EQ(first, "abc");
    dialog.UpdateWindow();
    EXPECT_TRUE(hl::SaveWindowPng(dialog.GetSafeHwnd(), DialogPng("rule_files")));
    dialog.OnDelfile();  // nothing selected: nothing happens
    EXPECT_EQ(2, dialog.m_lstFiles.GetCount());
    dialog.m_lstFiles.SetCurSel(0);
    dialog.OnDelfile();
    EXPECT_EQ(1, dialog.m_lstFiles.GetCount());
    EXPECT_FALSE(fs::exists(folder / "abc.ast"));
    EXPECT_TRUE(fs::exists(folder / "xyz.ast"));
    dialog.m_lstFiles.SetCurSel(-1);
    dialog.OnBnClickedOk();
    EXPECT_TRUE(dialog.m_strName.IsEmpty());

    CSelStockFileDialog again;
    Open(again);
    again.m_lstFiles.SetCurSel(0);
    again.OnBnClickedOk();
    EXPECT_EQ(again.m_strName, "xyz");
}

TEST_F(CondDialogsTest, SaveDialogShowsAndReturnsTheName) {
    CSaveSelConditonDialog dialog;
    dialog.m_strName = "均线_放量";
    Open(dialog);
    CString shown;
    dialog.GetDlgItem(CSaveSelConditonDialog::IDC_NAME)->GetWindowText(shown);
    EXPECT_EQ(shown, "均线_放量");
    dialog.UpdateWindow();
    EXPECT_TRUE(hl::SaveWindowPng(dialog.GetSafeHwnd(), DialogPng("save_rule")));
    dialog.GetDlgItem(CSaveSelConditonDialog::IDC_NAME)->SetWindowText("新方案");
    dialog.SendMessage(WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
    EXPECT_EQ(dialog.m_strName, "新方案");
}

}  // namespace
