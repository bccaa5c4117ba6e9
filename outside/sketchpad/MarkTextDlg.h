#pragma once
// The prompt of the text-mark tool: a small modal dialog in which the user types the text a new
// mark carries (at most sketchpad::kMaxMarkText bytes). It is CToolChart's own way of asking, so
// the tool works in every chart; an owner may put another in m_pAskMarkText.

#include "platform/afx/Dialog.h"
#include "platform/core/CString.h"

class CToolChart;
class CWnd;

class CMarkTextDlg : public CDialog {
public:
    static constexpr UINT kEditId = 1001;

    explicit CMarkTextDlg(CWnd* pParent = nullptr);
    // Runs the dialog; the text typed, trimmed, after OK.
    INT_PTR DoModal() override;
    CString m_strText;

    // CDialog overrides
    BOOL OnInitDialog() override;
    void OnOK() override;

private:
    CWnd* m_pParent = nullptr;
};

namespace sketchpad {

// The base's prompt for a new mark's text: true with a text that is not empty after OK.
bool AskMarkText(CToolChart* chart, CString& text);

}  // namespace sketchpad
