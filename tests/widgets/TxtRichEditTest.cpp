// The text pane: the centring indent in twips, whole-file loading and its limits, the keys and
// the pop-up menu, and the notices to the window that created it.

#include "src/widgets/TxtRichEdit.h"
#include "support/TestSupport.h"

#include "platform/controls/Menu.h"
#include "platform/core/CString.h"
#include "platform/display/Headless.h"
#include "platform/user/Clipboard.h"
#include "platform/user/Input.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace hl = platform::display::headless;

namespace {

class TxtRichEditTestOwner : public CWnd {
public:
    struct Seen {
        UINT message;
        WPARAM wParam;
        LPARAM lParam;
    };
    std::vector<Seen> seen;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        if (message == kTxtRichEditDblClk || message == kTxtRichEditEscape) {
            seen.push_back(Seen{message, wParam, lParam});
            return 0;
        }
        return CWnd::WindowProc(message, wParam, lParam);
    }
};

class TxtRichEditTest : public ::testing::Test {
protected:
    void SetUp() override {
        platform::display::InstallHeadless();
        folder = testsupport::MakeTempDir("txtrich");
        ASSERT_TRUE(
            owner.CreateEx(0, nullptr, "owner", WS_POPUP | WS_VISIBLE, 0, 0, 800, 400, nullptr, nullptr));
        ASSERT_TRUE(edit.Create(WS_CHILD | WS_VISIBLE | ES_MULTILINE | ES_READONLY, CRect(0, 0, 700, 300),
                                &owner, 9));
        hl::PumpPending(500);
    }
    CString Text() {
        CString text;
        edit.GetWindowText(text);
        return text;
    }
    std::string File(const char* name, const std::string& bytes) {
        const auto path = folder / name;
        testsupport::WriteBytes(path, bytes);
        return path.string();
    }

    std::filesystem::path folder;
    TxtRichEditTestOwner owner;
    CTxtRichEdit edit;
};

TEST(TxtRichEditIndent, CentresA500PixelColumnInTwips) {
    const struct {
        int width, dpi;
        long twips;
    } cases[] = {
        {500, 96, 0}, {700, 96, 1500}, {701, 96, 1500}, {300, 96, 0}, {700, 120, 1200}, {499, 96, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(widgets::CenterIndentTwips(c.width, c.dpi), c.twips) << c.width << " at " << c.dpi;
}

TEST_F(TxtRichEditTest, SetTextCenterIndentsEveryLineAndCollapsesTheSelection) {
    edit.SetWindowText("第一行\r\n第二行");
    const struct {
        int width;
        long indent;
    } cases[] = {{700, 1500}, {500, 0}, {300, 0}};  // a narrow pane starts its lines at its left edge
    for (const auto& c : cases) {
        edit.SetWindowPos(nullptr, 0, 0, c.width, 300, SWP_NOMOVE | SWP_NOZORDER);
        edit.SetTextCenter();
        edit.SetSel(0, -1);
        PARAFORMAT pf{};
        pf.cbSize = sizeof pf;
        edit.GetParaFormat(pf);
        EXPECT_EQ(pf.dxStartIndent, c.indent) << c.width;
        EXPECT_EQ(pf.dxOffset, c.indent) << c.width;
        edit.SetTextCenter();
        long start = -1, end = -1;
        edit.GetSel(start, end);
        EXPECT_EQ(start, 0);
        EXPECT_EQ(end, 0);
    }
}

TEST_F(TxtRichEditTest, ApplyFileShowsTheTextUpToAZeroByteAndRefusesWhatItCannotRead) {
    std::string withZero = "公司简介";
    withZero += '\0';
    withZero += "hidden";
    std::string path = File("f10.txt", withZero);
    EXPECT_EQ(edit.ApplyFile(path.data()), 1);
    EXPECT_EQ(Text(), CString("公司简介"));
    EXPECT_STREQ(edit.m_szFilePath, path.c_str());

    std::string missing = (folder / "none.txt").string();
    EXPECT_EQ(edit.ApplyFile(missing.data()), 0);
    EXPECT_EQ(Text(), CString("公司简介"));  // left alone
    EXPECT_STREQ(edit.m_szFilePath, missing.c_str());

    std::string longPath = (folder / std::string(260, 'a')).string();
    EXPECT_EQ(edit.ApplyFile(longPath.data()), 0);
    EXPECT_EQ(Text(), CString("公司简介"));

    std::string big = File("big.txt", std::string(widgets::kMaxTextFileBytes + 1, 'x'));
    EXPECT_EQ(edit.ApplyFile(big.data()), 0);
    EXPECT_EQ(Text(), CString("公司简介"));
}

TEST_F(TxtRichEditTest, CtrlAThenCtrlCCopiesTheWholeText) {
    edit.SetWindowText("全部文字 all of it");
    platform::ui::SetClipboardText("before");
    edit.SetFocus();
    hl::PumpPending(500);
    hl::KeyDown(VK_CONTROL);
    hl::PressKey('A');
    hl::PressKey('C');
    hl::KeyUp(VK_CONTROL);
    hl::PumpPending(500);
    std::string clip;
    ASSERT_TRUE(platform::ui::ClipboardText(&clip));
    EXPECT_EQ(clip, std::string("全部文字 all of it"));
}

TEST_F(TxtRichEditTest, PopupMenuOffersSelectAllAndCopy) {
    edit.SetWindowText("菜单文字");
    std::vector<std::string> items;
    UINT answer = 0;
    platform::ui::ScopedPopupMenuResponder responder([&](const CMenu& menu) {
        items.clear();
        for (UINT i = 0; i < menu.GetMenuItemCount(); ++i) {
            char text[64] = {};
            ::GetMenuString(menu.m_hMenu, i, text, sizeof text, MF_BYPOSITION);
            items.push_back(std::to_string(menu.GetMenuItemID(static_cast<int>(i))) + " " + text);
        }
        return answer;
    });
    // Dismissed: a right click selects nothing by itself.
    hl::ClickClient(edit.m_hWnd, POINT{20, 10}, 1);
    hl::PumpPending(500);
    EXPECT_EQ(items, (std::vector<std::string>{"500 全选", "501 复制        Ctrl+C"}));
    long start = -1, end = -1;
    edit.GetSel(start, end);
    EXPECT_EQ(end - start, 0);

    answer = kTxtMenuSelectAll;
    hl::ClickClient(edit.m_hWnd, POINT{20, 10}, 1);
    hl::PumpPending(500);
    edit.GetSel(start, end);
    EXPECT_EQ(start, 0);
    EXPECT_EQ(end, 4);  // characters
    EXPECT_EQ(::GetFocus(), edit.m_hWnd);

    platform::ui::SetClipboardText("before");
    answer = kTxtMenuCopy;
    hl::ClickClient(edit.m_hWnd, POINT{20, 10}, 1);
    hl::PumpPending(500);
    std::string clip;
    ASSERT_TRUE(platform::ui::ClipboardText(&clip));
    EXPECT_EQ(clip, std::string("菜单文字"));
}

TEST_F(TxtRichEditTest, DoubleClickAndEscapeTellTheOwner) {
    edit.SetWindowText("word word");
    hl::DoubleClick(hl::ClientToScreenPt(edit.m_hWnd, POINT{10, 8}));
    hl::PumpPending(500);
    long start = -1, end = -1;
    edit.GetSel(start, end);
    EXPECT_EQ(end - start, 0);  // no word selection
    edit.SetFocus();
    hl::PressKey(VK_ESCAPE);
    hl::PumpPending(500);
    ASSERT_EQ(owner.seen.size(), 2u);
    EXPECT_EQ(owner.seen[0].message, kTxtRichEditDblClk);
    EXPECT_EQ(owner.seen[0].wParam, WPARAM{0});
    EXPECT_EQ(owner.seen[1].message, kTxtRichEditEscape);
    EXPECT_EQ(owner.seen[1].wParam, WPARAM{27});
    EXPECT_EQ(owner.seen[1].lParam, LPARAM{0});
}

TEST_F(TxtRichEditTest, ApplyColorSetsDefaultTextAndBackground) {
    edit.ApplyColor(RGB(0, 0, 0), RGB(255, 255, 0));
    CHARFORMAT cf{};
    cf.cbSize = sizeof cf;
    edit.GetDefaultCharFormat(cf);
    EXPECT_EQ(cf.crTextColor, RGB(255, 255, 0));
    EXPECT_FALSE(cf.dwEffects & CFE_AUTOCOLOR);
    EXPECT_EQ(edit.m_crBack, RGB(0, 0, 0));
}

}  // namespace
