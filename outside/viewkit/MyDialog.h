#pragma once
// CMyDialog: the dialog base of the settings, download, network and many smaller dialogs. It is
// the class library's dialog (templates, modal and modeless runs, data exchange, the dialog
// keyboard, OK and Cancel) with a look of its own: OnPaint draws a slim accent strip along the
// top of the client area over the dialog face.
//
// Derived dialogs construct it with their template id and parent, chain their OnInitDialog,
// DoDataExchange and PreTranslateMessage to it, and may call its OnPaint from their own paint
// handler before drawing further (the base draws through a client DC and leaves the update
// region to the derived handler's BeginPaint; the region is validated after the paint message
// in any case).

#include "platform/afx/Dialog.h"

namespace viewkit {
constexpr COLORREF kAccent = RGB(70, 110, 160);        // the strip along the top
constexpr COLORREF kAccentLight = RGB(178, 198, 222);  // its lower edge
constexpr int kStripHeight = 3;
}  // namespace viewkit

class CMyDialog : public CDialog {
    DECLARE_DYNAMIC(CMyDialog)

public:
    explicit CMyDialog(UINT nIDTemplate, CWnd* pParent = nullptr);
    ~CMyDialog() override;

    BOOL OnInitDialog() override;
    BOOL PreTranslateMessage(MSG* pMsg) override;
    // The base paint handler: draws the dialog.
    void OnPaint() override;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    // CWnd overrides
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
};
