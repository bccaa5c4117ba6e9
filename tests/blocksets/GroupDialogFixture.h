#pragma once
// The fixture of the group dialog tests: the headless display, a fresh group folder, stock table
// and config_custom.ini per test, message boxes answered from a queue (IDOK, or IDYES for a
// Yes/No box, when it is empty) and logged, and dialogs opened modeless over an owner window so
// that a test calls their handlers directly.

#include "src/blocksets/BlocksetsModule.h"
#include "src/blocksets/GroupPrompt.h"

#include "src/appstate/GlobalState.h"
#include "src/appstate/INIOperater.h"

#include "platform/afx/Dialog.h"
#include "platform/afx/ListCtrl.h"
#include "platform/afx/TreeCtrl.h"

#include "tests/blocksets/GroupTestUtil.h"
#include "tests/blocksets/UiTestUtil.h"

#include <deque>
#include <filesystem>
#include <string>
#include <vector>

namespace grouptest {

class GroupDialogTest : public uitest::UiTest {
protected:
    void SetUp() override {
        uitest::UiTest::SetUp();
        testsupport::InstallSkinImages();
        g_MyRemoveStocks();
        std::filesystem::remove_all(Native(GroupFolder()));
        std::filesystem::create_directories(Native(GroupFolder()));
        std::filesystem::remove(Native(ConfigPath()));
        platform::ui::SetMessageBoxResponder([this](const platform::ui::MessageBoxInfo& info) {
            m_boxes.push_back(info.text);
            m_captions.push_back(info.caption);
            if (!m_answers.empty()) {
                const int answer = m_answers.front();
                m_answers.pop_front();
                return answer;
            }
            return (info.type & 0xF) == MB_YESNO ? IDYES : IDOK;
        });
        m_owner.CreateEx(0, AfxRegisterWndClass(0), "owner", WS_POPUP | WS_VISIBLE, CRect(40, 40, 900, 700),
                         nullptr, 0);
    }
    void TearDown() override {
        m_owner.DestroyWindow();
        uitest::UiTest::TearDown();
        blocksets::SetPromptHandler(&blocksets::ShowPromptBox);
        g_MyRemoveStocks();
        std::filesystem::remove_all(Native(GroupFolder()));
        std::filesystem::remove(Native(ConfigPath()));
    }

    static CString ConfigPath() { return CString(g_MyExePath) + "config_custom.ini"; }
    static CString Setting(const char* section, const char* key) {
        return CINIOperater(ConfigPath()).GetString(section, key, "<none>");
    }

    // Makes the dialog modeless from its template, shown, as OnInitDialog leaves it.
    void Open(CDialog& dialog, UINT idd) {
        blocksets::CModuleResources resources;
        ASSERT_TRUE(dialog.Create(idd, &m_owner));
        dialog.ShowWindow(SW_SHOW);
        uitest::hl::PumpPending();
    }
    // A modeless dialog that ran EndDialog is hidden.
    static bool Ended(const CDialog& dialog) { return !dialog.IsWindowVisible(); }

    static std::vector<std::string> Column(const CListCtrl& list, int column) {
        std::vector<std::string> out;
        for (int i = 0; i < list.GetItemCount(); ++i)
            out.emplace_back(list.GetItemText(i, column).GetString());
        return out;
    }

    // The dialog of that class that is the active window now, or null (a modal run that has
    // not shown its window yet).
    template <class Dialog>
    static Dialog* ActiveDialog() {
        return dynamic_cast<Dialog*>(CWnd::FromHandlePermanent(::GetActiveWindow()));
    }

    // The class item of a group tree, or its group item (the class expanded), or null.
    static HTREEITEM FindItem(CTreeCtrl& tree, const char* cls, const char* group = nullptr) {
        for (HTREEITEM h = tree.GetRootItem(); h; h = tree.GetNextSiblingItem(h)) {
            if (tree.GetItemText(h) != cls) continue;
            if (!group) return h;
            tree.Expand(h, TVE_EXPAND);
            for (HTREEITEM g = tree.GetChildItem(h); g; g = tree.GetNextSiblingItem(g))
                if (tree.GetItemText(g) == group) return g;
        }
        return nullptr;
    }

    std::vector<std::string> TakeBoxes() {
        std::vector<std::string> out;
        out.swap(m_boxes);
        m_captions.clear();
        return out;
    }

    CWnd m_owner;
    std::vector<std::string> m_boxes;
    std::vector<std::string> m_captions;
    std::deque<int> m_answers;
};

}  // namespace grouptest
