#pragma once
// The skinned list controls.
//
// CListCtrlBase is the platform's list-view control with the cell-text setter the dialogs call
// (SetItemText returning non-zero on success). CBeautifulListCtrl adds the deskcore look in
// report view: every other row on a faint blue stripe. The stripes are drawn through the list's
// custom draw; a parent that handles NM_CUSTOMDRAW itself still hears it first, and its own
// row colours win over the stripes.

#include "platform/afx/ListCtrl.h"

class CListCtrlBase : public CListCtrl {
    DECLARE_DYNAMIC(CListCtrlBase)

public:
    CListCtrlBase() = default;
    ~CListCtrlBase() override = default;

    // Sets the text of one cell; non-zero when the item exists.
    int SetItemText(int nItem, int nSubItem, const char* lpszText);
};

class CBeautifulListCtrl : public CListCtrlBase {
    DECLARE_DYNAMIC(CBeautifulListCtrl)

public:
    CBeautifulListCtrl() = default;
    ~CBeautifulListCtrl() override = default;

    // Turns the row stripes off or on (on by default).
    void SetStripes(bool on);
    bool HasStripes() const { return m_stripes; }

    // CWnd overrides
    BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;

private:
    bool m_stripes = true;
    bool m_askingParent = false;
};
