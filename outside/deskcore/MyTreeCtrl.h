#pragma once
// CMyTreeCtrl: the tree of the formula and selection dialogs: the platform's tree control,
// given the deskcore text colour when it is attached.

#include "platform/afx/TreeCtrl.h"

class CMyTreeCtrl : public CTreeCtrl {
    DECLARE_DYNAMIC(CMyTreeCtrl)

public:
    CMyTreeCtrl() = default;
    ~CMyTreeCtrl() override = default;

protected:
    // CWnd overrides
    void PreSubclassWindow() override;
};
