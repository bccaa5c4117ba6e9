#pragma once
// The formula library's indicator picker as a person reads and uses it: the labels of its tree
// and a click on an item.

#include "src/formulakit/SmallFormulaDlgs.h"

#include "platform/display/Headless.h"

#include <string>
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

}  // namespace pickertest
