// The save-layout dialog: the naming rules as a table, the shortcut proposal, and the dialog run
// modally (refusals in its label and in a box, the values after OK, a picture).

#include "LayoutFixture.h"

#include "src/appstate/FilePaths.h"
#include "src/appstate/WordLists.h"
#include "src/quoteviews/LayoutSaveDlg.h"

#include "platform/afx/Dialog.h"
#include "platform/display/Headless.h"
#include "platform/core/FileSystem.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

namespace hl = platform::display::headless;
using quoteviews::LayoutNamingVerdict;
using Kind = quoteviews::LayoutNamingVerdict::Kind;

namespace {

// Builds the layout list in memory, so the naming and proposal rules can be tried on lists that
// match no files on disk. An empty brace list gives an empty array.
CArray<LAYOUTITEM> Items(std::initializer_list<std::pair<const char*, const char*>> entries) {
    CArray<LAYOUTITEM> items;
    for (const auto& [name, shortcut] : entries) items.Add(LAYOUTITEM{name, shortcut});
    return items;
}

std::string ItemText(CDialog* d, int id) {
    CString text;
    d->GetDlgItemText(id, text);
    return std::string(text);
}

}  // namespace

class LayoutSaveDlgTest : public layouttest::LayoutFixture {
protected:
    // The two files have to be on disk before g_MyLoadLayoutItem fills the global list. With .001
    // and .002 taken there, the dialog tests can expect .003 as the next proposal.
    void SetUp() override {
        LayoutFixture::SetUp();
        folder = g_MyGetFilePath(FILE_WORKSPACE_DIR);
        WriteWorkspace("盘面一", "[WORKSPACE]\r\nUNITS=1\r\nSHORTCUT=.001\r\n");
        WriteWorkspace("盘面二", "[WORKSPACE]\r\nUNITS=1\r\nSHORTCUT=.002\r\n");
        g_MyLoadLayoutItem(g_MyLayoutItemArray);
    }
    void TearDown() override {
        // The list is a global that outlives the fixture, so it is emptied here or the next test
        // would start with these two layouts.
        g_MyLayoutItemArray.RemoveAll();
        LayoutFixture::TearDown();
    }
    CString folder;
};

TEST_F(LayoutSaveDlgTest, NamesAndShortcutsAreCheckedInOrder) {
    const CArray<LAYOUTITEM> items = Items({{"盘面一", ".001"}, {"盘面二", ".002"}});
    struct Case {
        const char* name;
        const char* shortcut;
        // The name the layout already has, empty for a new one. It lets a layout be saved again
        // under its own name and shortcut without counting as its own duplicate.
        const char* initial;
        bool rename;
        // Label and Box tell where a refusal is shown, in the dialog's label or in a message box.
        // Accepted goes with an empty text.
        Kind kind;
        const char* text;
    };
    const char* invalid = "版面名称包含无效字符!";
    const char* form = "快捷键格式为 .0xx";
    for (const Case& c : {
             // With both fields empty the name is reported, so its check comes first. The form
             // rule wants a dot, then 0, then digits: .0, .05 and .012 pass, .12 lacks the 0, .0a
             // has a letter and 0.01 does not start with the dot. Shortcut .001 belongs to 盘面一:
             // renaming that layout may keep it, while saving it as a second layout may not, since
             // both would then exist.
             Case{"", ".003", "", false, Kind::Label, "版面名称不能为空!"},
             Case{"新版面", "", "", false, Kind::Label, "快捷键不能为空!"},
             Case{"", "", "", false, Kind::Label, "版面名称不能为空!"},
             Case{"a/b", ".003", "", false, Kind::Label, invalid},
             Case{"a\\b", ".003", "", false, Kind::Label, invalid},
             Case{"..", ".003", "", false, Kind::Label, invalid},
             Case{".", ".003", "", false, Kind::Label, invalid},
             Case{"a:b", ".003", "", false, Kind::Label, invalid},
             Case{"a*b", ".003", "", false, Kind::Label, invalid},
             Case{"a?b", ".003", "", false, Kind::Label, invalid},
             Case{"a\"b", ".003", "", false, Kind::Label, invalid},
             Case{"a<b", ".003", "", false, Kind::Label, invalid},
             Case{"a>b", ".003", "", false, Kind::Label, invalid},
             Case{"a|b", ".003", "", false, Kind::Label, invalid},
             Case{"a\tb", ".003", "", false, Kind::Label, invalid},
             Case{"a/b", "xx", "", false, Kind::Label, invalid},  // the name is checked first
             Case{"新版面", ".0", "", false, Kind::Accepted, ""},
             Case{"新版面", ".05", "", false, Kind::Accepted, ""},
             Case{"新版面", ".012", "", false, Kind::Accepted, ""},
             Case{"新版面", ".12", "", false, Kind::Label, form},
             Case{"新版面", ".0a", "", false, Kind::Label, form},
             Case{"新版面", "0.01", "", false, Kind::Label, form},
             Case{"新版面", ".", "", false, Kind::Label, form},
             Case{"盘面一", ".003", "", false, Kind::Box, "版面名称有重复，请重新输入!"},
             Case{"盘面一", ".001", "盘面一", false, Kind::Accepted, ""},  // saved again under its name
             Case{"新版面", ".002", "", false, Kind::Label, "快捷键[.002]已经使用!"},
             Case{"新版面", ".001", "盘面一", false, Kind::Label, "快捷键[.001]已经使用!"},  // save as
             Case{"新版面", ".001", "盘面一", true, Kind::Accepted, ""},  // renaming keeps its shortcut
             Case{"新版面", ".002", "盘面一", true, Kind::Label, "快捷键[.002]已经使用!"},
         }) {
        const LayoutNamingVerdict v =
            quoteviews::CheckLayoutNaming(c.name, c.shortcut, c.initial, c.rename, folder, items);
        EXPECT_EQ(v.kind, c.kind) << c.name << " " << c.shortcut;
        EXPECT_EQ(std::string(v.text), c.text) << c.name << " " << c.shortcut;
    }
}

// The search fills gaps instead of counting on from the highest number: with only .002 taken the
// answer is .001.
TEST_F(LayoutSaveDlgTest, TheProposalIsTheFirstFreeShortcutUpToNinetyNine) {
    EXPECT_EQ(std::string(quoteviews::ProposeLayoutShortcut(Items({}))), ".001");
    EXPECT_EQ(std::string(quoteviews::ProposeLayoutShortcut(Items({{"a", ".001"}, {"b", ".002"}}))), ".003");
    EXPECT_EQ(std::string(quoteviews::ProposeLayoutShortcut(Items({{"a", ".002"}}))), ".001");
    CArray<LAYOUTITEM> full;
    // Takes all the numbers from .001 to .099, which leaves nothing to propose, and the result is
    // then an empty text.
    for (int i = 1; i <= 99; ++i) {
        char shortcut[8];
        std::snprintf(shortcut, sizeof shortcut, ".0%02d", i);
        full.Add(LAYOUTITEM{CString("l") + shortcut, shortcut});
    }
    EXPECT_EQ(std::string(quoteviews::ProposeLayoutShortcut(full)), "") << ".100 would fail the form check";
    // Indexes start at 0 and the loop at 1, so index 41 holds .042, which becomes the only free
    // shortcut.
    full.RemoveAt(41);
    EXPECT_EQ(std::string(quoteviews::ProposeLayoutShortcut(full)), ".042");
}

TEST_F(LayoutSaveDlgTest, ANewLayoutGetsTheNextShortcutAndRefusalsKeepTheDialogOpen) {
    CLayoutSavedlg dlg;
    std::string proposed;
    std::string refusal;
    std::string picture = (testsupport::PictureFolder() / "layout_save_dialog.png").string();
    // DoModal blocks until the dialog closes, so the answer has to be set up before it. The
    // function fills in and probes the open dialog; it ends without a last IDOK, which the true
    // flag leaves to the helper.
    shelltest::ModalAnswer answer(true, [&](CDialog* d) {
        proposed = ItemText(d, CLayoutSavedlg::kShortcutEdit);
        // The blanks around the name are cut before the check, so this still collides with the
        // existing 盘面二 and is refused in a box.
        d->SetDlgItemText(CLayoutSavedlg::kNameEdit, "  盘面二 ");
        d->SendMessage(WM_COMMAND, IDOK, 0);
        refusal = platform::ui::TakeMessageBoxLog().empty() ? "" : "box";
        // Only the outer blanks go: the one inside the name is still there in m_strName after OK.
        d->SetDlgItemText(CLayoutSavedlg::kNameEdit, "  我的 版面 ");
        d->SetDlgItemText(CLayoutSavedlg::kShortcutEdit, ".12");
        d->SendMessage(WM_COMMAND, IDOK, 0);
        refusal += "|" + ItemText(d, CLayoutSavedlg::kMessageLabel);
        // Pending paint messages are handled first, so the picture shows the refusal in the label.
        hl::PumpPending();
        hl::SaveWindowPng(d->m_hWnd, picture);
        d->SetDlgItemText(CLayoutSavedlg::kShortcutEdit, ".003");
    });
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(proposed, ".003");
    EXPECT_EQ(refusal, "box|快捷键格式为 .0xx");
    EXPECT_EQ(std::string(dlg.m_strName), "我的 版面");
    EXPECT_EQ(std::string(dlg.m_strShortcut), ".003");
}

TEST_F(LayoutSaveDlgTest, RenamingReadsTheShortcutFromTheFile) {
    CLayoutSavedlg dlg;
    // Name and rename flag are set before DoModal, because the dialog uses them to find the
    // shortcut it shows. No shortcut is passed in, so .002 can only come from the stored layout.
    // It is accepted again under the new name because a rename keeps its own shortcut.
    dlg.m_strName = "盘面二";
    dlg.m_nRename = 1;
    std::string shown;
    shelltest::ModalAnswer answer(true, [&](CDialog* d) {
        shown = ItemText(d, CLayoutSavedlg::kShortcutEdit);
        d->SetDlgItemText(CLayoutSavedlg::kNameEdit, "盘面三");
    });
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(shown, ".002");
    EXPECT_EQ(std::string(dlg.m_strName), "盘面三");
    EXPECT_EQ(std::string(dlg.m_strShortcut), ".002");
}
