#pragma once
// CAfterDownDataDialog: the after-hours history-data download dialog (template 2002), shown
// modally with no parent by the child view (command 33045) and by the selection dialogs.
// Only its construction is here so far; its pages, engine and template come with the history
// download dialog itself. Until the template exists a modal run returns -1.

#include "outside/viewkit/MyDialog.h"

class CAfterDownDataDialog : public CMyDialog {
public:
    static constexpr UINT IDD = 2002;

    explicit CAfterDownDataDialog(CWnd* pParent = nullptr);
    ~CAfterDownDataDialog() override;
};
