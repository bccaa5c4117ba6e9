#pragma once
// CTxtRichEdit: the read-and-copy text pane: a rich edit showing a whole text file in a centred
// 500-pixel column, with a two-item pop-up menu (select all, copy) and Ctrl+A / Ctrl+C.
//
// Messages: WM_CREATE (font), WM_ERASEBKGND (no erasing), WM_LBUTTONDBLCLK (no word selection),
// WM_RBUTTONUP (the pop-up menu), WM_KEYDOWN; Ctrl+A and Ctrl+C in PreTranslateMessage.
// Notifications to the window given to Create (sent): 1124 (0, 0) on a left double click,
// 1125 (27, 0) on Escape.

#include "platform/afx/RichEdit.h"
#include "platform/gdi/GdiClasses.h"

constexpr UINT kTxtRichEditDblClk = 1124;
constexpr UINT kTxtRichEditEscape = 1125;
constexpr UINT kTxtMenuSelectAll = 500;
constexpr UINT kTxtMenuCopy = 501;

namespace widgets {

// Files larger than this are not shown (ApplyFile answers 0 as for a file it cannot open).
constexpr unsigned long long kMaxTextFileBytes = 16ull * 1024 * 1024;
// Paths as long as this or longer are refused the same way.
constexpr size_t kMaxTextFilePath = 260;

// The indent, in twips, that centres a 500-pixel column in a client area that wide (0 when
// narrower), at dpi pixels per inch.
long CenterIndentTwips(int clientWidth, int dpi);

}  // namespace widgets

class CTxtRichEdit : public CRichEditCtrl {
public:
    CTxtRichEdit() = default;

    virtual int Create(DWORD dwStyle, CRect rect, CWnd* pParentWnd, UINT nID);
    void ApplyColor(COLORREF back, COLORREF text);
    // Shows the whole file up to its first zero byte; 1 when it was read, 0 otherwise (the
    // text is then left alone).
    int ApplyFile(char* path);
    void SetTextCenter();
    // The menu at a point in client coordinates.
    void PopTextMenu(POINT point);

    COLORREF m_crText = 0;
    COLORREF m_crBack = 0;
    char m_szFilePath[widgets::kMaxTextFilePath] = {};
    CWnd* m_pOwner = nullptr;  // not owned

    // CWnd overrides
    BOOL PreTranslateMessage(MSG* pMsg) override;

protected:
    // CWnd overrides
    int OnCreate(LPCREATESTRUCT lpCreateStruct) override;
    BOOL OnEraseBkgnd(CDC* pDC) override;
    void OnLButtonDblClk(UINT nFlags, CPoint point) override;
    void OnRButtonUp(UINT nFlags, CPoint point) override;
    void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags) override;

private:
    long PixelsToTwips(long pixels, short vertical);
    void SelectAllAndFocus();

    CFont m_font;  // the control draws with it while the window lives
};
