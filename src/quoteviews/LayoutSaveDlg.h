#pragma once
// CLayoutSavedlg: the modal dialog that names a custom layout and gives it a keyboard shortcut
// (template 413, caption "保存版面"), when a layout is saved for the first time, saved under
// another name or renamed. Controls: name edit 1007 (16 characters), shortcut edit 1364 (4
// characters), message label 1030 (why OK was refused), OK and Cancel.
//
// The caller sets m_strName (and m_nRename for renaming), runs DoModal and reads m_strName and
// m_strShortcut after IDOK. Opened with a name, the shortcut is read from that layout's file;
// without one the first free shortcut from .001 to .099 is proposed. OK trims both texts and
// checks them (CheckLayoutNaming); a refusal shows its text and keeps the dialog open.

#include "src/appstate/WordLists.h"

#include "outside/viewkit/MyDialog.h"

#include "platform/afx/Edit.h"
#include "platform/afx/Static.h"
#include "platform/core/Collections.h"
#include "platform/core/CString.h"

namespace quoteviews {

// The result of checking a layout's name and shortcut: accepted, or refused with a text shown
// in the dialog's label or, for a duplicate name, in a message box.
struct LayoutNamingVerdict {
    enum class Kind { Accepted, Label, Box };
    Kind kind = Kind::Accepted;
    CString text;
};

// Checks a trimmed name and shortcut in this order: empty name, empty shortcut, a name that
// cannot be a file name (the platform's safe-name check: no separators, "..", reserved
// characters or control characters), a shortcut not of the form ".0" and digits, a name whose
// file exists in folder (unless it is the initial name), a shortcut another layout of items
// uses (when renaming, the layout's own old entry does not count).
LayoutNamingVerdict CheckLayoutNaming(const CString& name, const CString& shortcut,
                                      const CString& initialName, bool rename, const CString& folder,
                                      const CArray<LAYOUTITEM>& items);

// The first of .001 .. .099 that no layout of items uses; empty when all are taken.
CString ProposeLayoutShortcut(const CArray<LAYOUTITEM>& items);

}  // namespace quoteviews

class CLayoutSavedlg : public CMyDialog {
    DECLARE_DYNAMIC(CLayoutSavedlg)

public:
    static constexpr UINT IDD = 413;
    static constexpr UINT kNameEdit = 1007;
    static constexpr UINT kShortcutEdit = 1364;
    static constexpr UINT kMessageLabel = 1030;

    explicit CLayoutSavedlg(CWnd* pParent = nullptr);
    ~CLayoutSavedlg() override;

    BOOL OnInitDialog() override;

    CString m_strInitName;
    CString m_strInitShortcut;
    CStatic m_stcMessage;
    CString m_strName;
    CString m_strShortcut;
    int m_nRename = 0;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    void OnOK() override;

private:
    CEdit m_editName;
    CEdit m_editShortcut;
};
