#pragma once
// The formula library's indicator picker as a person reads and uses it: the labels of its tree
// and a click on an item.

#include "src/formulakit/SmallFormulaDlgs.h"

#include "platform/afx/Wnd.h"
#include "platform/display/Headless.h"

#include "tests/formulakit/FormulaDlgHarness.h"

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace pickertest {

// The tree's labels under its root, the root first.
inline std::vector<std::string> PickerLabels(const CDlgSelectIndicator& dlg) {
    std::vector<std::string> labels;
    const HTREEITEM root = dlg.m_tree.GetRootItem();
    if (!root) return labels;
    labels.emplace_back(dlg.m_tree.GetItemText(root).GetString());
    for (HTREEITEM item = dlg.m_tree.GetChildItem(root); item; item = dlg.m_tree.GetNextSiblingItem(item))
        labels.emplace_back(dlg.m_tree.GetItemText(item).GetString());
    return labels;
}

// A click on the first item under the root whose label starts with text; false when there is
// none.
inline bool ClickPickerItem(CDlgSelectIndicator& dlg, const std::string& text) {
    const HTREEITEM root = dlg.m_tree.GetRootItem();
    for (HTREEITEM item = root ? dlg.m_tree.GetChildItem(root) : nullptr; item;
         item = dlg.m_tree.GetNextSiblingItem(item)) {
        if (std::string(dlg.m_tree.GetItemText(item).GetString()).rfind(text, 0) != 0) continue;
        dlg.m_tree.EnsureVisible(item);
        CRect rc;
        if (!dlg.m_tree.GetItemRect(item, &rc, TRUE)) return false;
        platform::display::headless::ClickClient(dlg.m_tree.m_hWnd, POINT{rc.left + 4, rc.CenterPoint().y});
        return true;
    }
    return false;
}

// What a person does with the picker once it opens, as the steps of a formuladlg::Script: its
// tree read into `tree`, the first item whose label begins with `item` clicked, its label read
// into `selected`, then `button` (OK or Cancel) clicked. The visit must outlive the script.
struct PickerVisit {
    explicit PickerVisit(std::string pick, int click = IDOK) : item(std::move(pick)), button(click) {}

    std::string item;
    int button = IDOK;
    std::vector<std::string> tree;
    std::string selected;

    std::vector<std::function<bool()>> Steps() {
        return {
            [this] {
                m_dlg = formuladlg::OpenDialogWith(CDlgSelectIndicator::IDC_TREE_INDICATOR);
                return m_dlg != nullptr;
            },
            [this] {
                m_picker = dynamic_cast<CDlgSelectIndicator*>(CWnd::FromHandlePermanent(m_dlg));
                if (!m_picker) return false;
                tree = PickerLabels(*m_picker);
                return ClickPickerItem(*m_picker, item);
            },
            [this] {
                const HTREEITEM chosen = m_picker->m_tree.GetSelectedItem();
                if (!chosen) return false;
                selected = m_picker->m_tree.GetItemText(chosen).GetString();
                formuladlg::Click(m_dlg, button);
                return true;
            },
        };
    }

private:
    HWND m_dlg = nullptr;
    CDlgSelectIndicator* m_picker = nullptr;
};

}  // namespace pickertest
