#pragma once
// CDialogBuilder: builds a control tree from a skin file of the skin folder (see README.md for
// the format). Class names the kit does not know are asked of the builder callback; a class
// nobody knows is skipped with its subtree. A missing or unparsable file gives null with a
// debug trace.
//
// Skins come from files a user or a download may change, so a build is bounded: an Include
// nests at most kMaxIncludeDepth files deep and never includes a file that is already being
// built (a file that includes itself, directly or through others); its count is at most
// kMaxIncludeCount; one build makes at most kMaxBuiltControls controls. What lies beyond a
// bound is skipped with a debug trace. Without a parent exactly one root control is built and
// returned; nothing else at the top level is built, so nothing is left without an owner.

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
    static constexpr int kMaxIncludeDepth = 8;
    static constexpr int kMaxIncludeCount = 100;
    static constexpr int kMaxBuiltControls = 20000;

    // Builds the tree of the skin file `xml` (relative to the skin folder). The window-level
    // settings (fonts, default and constant attribute lists, size) go to the manager. With a
    // parent container the built controls are added to it and the first is returned.
    CControlUI* Create(LPCTSTR xml, LPCTSTR type = nullptr, IDialogBuilderCallback* callback = nullptr,
                       CPaintManagerUI* manager = nullptr, CControlUI* parent = nullptr);
    // The same from skin text held in memory (UTF-8).
    CControlUI* CreateFromText(const char* text, IDialogBuilderCallback* callback = nullptr,
                               CPaintManagerUI* manager = nullptr, CControlUI* parent = nullptr);

private:
    // The builder of the file that includes this one, or null for a build of its own.
    const CDialogBuilder* m_pOuter = nullptr;
    CDuiString m_strPath;  // the skin file being built, empty for text
    int m_nDepth = 0;      // files including this one
    int m_nBuilt = 0;      // controls made by the whole build (kept by its outermost builder)

    CDialogBuilder& Outermost();
    bool IsOpen(const CDuiString& path) const;
    CControlUI* Parse(const pugi::xml_node& root, IDialogBuilderCallback* callback, CPaintManagerUI* manager,
                      CControlUI* parent);
    CControlUI* ParseChildren(const pugi::xml_node& node, CControlUI* parent,
                              IDialogBuilderCallback* callback, CPaintManagerUI* manager);
};

}  // namespace DuiLib
