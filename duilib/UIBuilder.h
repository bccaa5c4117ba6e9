#pragma once
// CDialogBuilder: builds a control tree from a skin file of the skin folder (see README.md for
// the format). Class names the kit does not know are asked of the builder callback; a class
// nobody knows is skipped with its subtree. A missing or unparsable file gives null with a
// debug trace.

#include "duilib/UIBase.h"

namespace pugi {
class xml_node;
}

namespace DuiLib {

class CPaintManagerUI;

class IDialogBuilderCallback {
public:
    virtual ~IDialogBuilderCallback() = default;
    // A new control for a class of the skin, or null to leave the class to the kit.
    virtual CControlUI* CreateControl(LPCTSTR pstrClass) = 0;
};

class CDialogBuilder {
public:
    // Builds the tree of the skin file `xml` (relative to the skin folder). The window-level
    // settings (fonts, default and constant attribute lists, size) go to the manager. With a
    // parent container the built controls are added to it and the first is returned.
    CControlUI* Create(LPCTSTR xml, LPCTSTR type = nullptr, IDialogBuilderCallback* callback = nullptr,
                       CPaintManagerUI* manager = nullptr, CControlUI* parent = nullptr);
    // The same from skin text held in memory (UTF-8).
    CControlUI* CreateFromText(const char* text, IDialogBuilderCallback* callback = nullptr,
                               CPaintManagerUI* manager = nullptr, CControlUI* parent = nullptr);

private:
    CControlUI* Parse(const pugi::xml_node& root, IDialogBuilderCallback* callback, CPaintManagerUI* manager,
                      CControlUI* parent);
    CControlUI* ParseChildren(const pugi::xml_node& node, CControlUI* parent,
                              IDialogBuilderCallback* callback, CPaintManagerUI* manager);
};

}  // namespace DuiLib
