// The group library as a resource library: its dialog templates in "blocksets.dll", the
// resource scope of its dialogs, and the group operations' questions reaching message boxes.
#include "src/blocksets/BlocksetsModule.h"

#include "src/blocksets/Group.h"
#include "src/blocksets/GroupPrompt.h"
#include "src/blocksets/InputBarDlg.h"

#include "src/appstate/GlobalState.h"

#include "platform/core/Process.h"
#include "platform/user/Resources.h"

#include "tests/blocksets/GroupTestUtil.h"
#include "tests/blocksets/UiTestUtil.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using grouptest::BlockBytes;
using grouptest::WriteBlock;

// Looks up the library's dialog templates through its module handle, checks the resource scope,
// and lets group operations and picture loading report through message boxes. The fixture empties
// the group folder before and after a test. Tests install a responder that records a box and
// answers it, then compare the texts, results and block files. The prompt handler outlives a test,
// so the teardown sets it to ShowPromptBox whatever the test chose.
class ModuleTest : public uitest::UiTest {
protected:
    void SetUp() override {
        uitest::UiTest::SetUp();
        // Clears what an aborted run may have left; remove_all accepts a folder that does not
        // exist.
        std::filesystem::remove_all(grouptest::Native(grouptest::GroupFolder()));
        std::filesystem::create_directories(grouptest::Native(grouptest::GroupFolder()));
    }
    void TearDown() override {
        blocksets::SetPromptHandler(&blocksets::ShowPromptBox);
        std::filesystem::remove_all(grouptest::Native(grouptest::GroupFolder()));
        uitest::UiTest::TearDown();
    }
};

TEST_F(ModuleTest, TheLibraryHoldsItsDialogTemplates) {
    HINSTANCE library = blocksets::ModuleHandle();
    ASSERT_NE(library, nullptr);
    EXPECT_EQ(reinterpret_cast<HINSTANCE>(::GetModuleHandle("blocksets.dll")), library);
    const platform::ui::DialogTemplate* bar = platform::ui::FindDialogTemplate(library, MAKEINTRESOURCE(144));
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->rect.right - bar->rect.left, 150);
    EXPECT_EQ(bar->rect.bottom - bar->rect.top, 172);
    // WS_CAPTION is two bits, WS_BORDER and WS_DLGFRAME, so the masked value is compared with the
    // whole constant: a border alone still counts as no caption.
    EXPECT_NE(bar->style & WS_CAPTION, static_cast<DWORD>(WS_CAPTION));  // no caption
    ASSERT_EQ(bar->items.size(), 2u);
    EXPECT_EQ(bar->items[0].id, 1049u);
    EXPECT_EQ(bar->items[1].id, 1058u);
    const platform::ui::DialogTemplate* progress =
        platform::ui::FindDialogTemplate(library, MAKEINTRESOURCE(130));
    ASSERT_NE(progress, nullptr);
    EXPECT_EQ(progress->caption, "Stock");
    const platform::ui::DialogTemplate* mark =
        platform::ui::FindDialogTemplate(library, MAKEINTRESOURCE(9007));
    ASSERT_NE(mark, nullptr);
    EXPECT_EQ(mark->caption, "标记文字");
    // The scope makes the library current and gives the old one back.
    HINSTANCE before = AfxGetResourceHandle();
    {
        // The inner braces matter: the old handle comes back when scope is destroyed, which must
        // happen before the last check.
        blocksets::CModuleResources scope;
        EXPECT_EQ(AfxGetResourceHandle(), library);
    }
    EXPECT_EQ(AfxGetResourceHandle(), before);
}

TEST_F(ModuleTest, GroupQuestionsReachTheUser) {
    blocksets::SetPromptHandler(&blocksets::ShowPromptBox);
    std::vector<platform::ui::MessageBoxInfo> boxes;
    // The responder captures this by reference, so assigning it later changes the reply without
    // installing another responder.
    int answer = IDNO;
    platform::ui::SetMessageBoxResponder([&](const platform::ui::MessageBoxInfo& info) {
        boxes.push_back(info);
        return answer;
    });
    EXPECT_EQ(CGroup::CreateGroup("自定义", CString(std::string(33, 'n').c_str())), 0);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "组名太长！");

    // The overwrite question of a copy: No keeps the target, Yes replaces it.
    WriteBlock("行业", "银行", BlockBytes("行业", "银行", {600000}));
    // Both blocks have the same name but different members, 600000 in the source and 600016 in the
    // target, so the ids read back tell whose content survived.
    WriteBlock("自定义", "银行", BlockBytes("自定义", "银行", {600016}));
    boxes.clear();
    EXPECT_EQ(CGroup::Copy("行业", "自定义", "银行"), 0);
    ASSERT_EQ(boxes.size(), 1u);
    // The low four bits of a message box type hold the button set; icon and default-button flags
    // lie above them and are masked off.
    EXPECT_EQ(boxes[0].type & 0xF, static_cast<UINT>(MB_YESNO));
    EXPECT_EQ(grouptest::IdsOf(grouptest::ReadBlock("自定义", "银行")), std::vector<DWORD>{600016});
    answer = IDYES;
    EXPECT_EQ(CGroup::Copy("行业", "自定义", "银行"), 1);
    EXPECT_EQ(grouptest::IdsOf(grouptest::ReadBlock("自定义", "银行")), std::vector<DWORD>{600000});
}

TEST_F(ModuleTest, AMissingImageIsReported) {
    std::vector<std::string> boxes;
    platform::ui::SetMessageBoxResponder([&](const platform::ui::MessageBoxInfo& info) {
        boxes.push_back(info.text);
        return IDOK;
    });
    CBitmap bitmap;
    CInputBarDlg::GetImage(bitmap, CString(g_MyExePath) + "no such picture.bmp");
    EXPECT_EQ(boxes, std::vector<std::string>{"load file failed!"});
    EXPECT_EQ(bitmap.GetSafeHandle(), nullptr);
    // Starts away from zero, so that the result (0, 0) proves the size was written for a bitmap
    // without a handle.
    CSize size(5, 5);
    CInputBarDlg::GetImageSize(&bitmap, size);
    EXPECT_EQ(size, CSize(0, 0));
}

}  // namespace
