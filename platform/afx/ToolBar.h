#pragma once
// CToolBar: a bar of image buttons cut from one image strip.
//
// Buttons come from SetButtons (ID_SEPARATOR makes a gap); the n-th button that is not a
// separator shows image n of the strip (LoadBitmap/SetBitmap; images sizeImage wide, side by
// side). Button styles (GetButtonStyle/SetButtonStyle): TBBS_BUTTON, TBBS_SEPARATOR,
// TBBS_CHECKBOX, TBBS_GROUP, TBBS_CHECKGROUP and the states TBBS_CHECKED, TBBS_PRESSED,
// TBBS_DISABLED, TBBS_INDETERMINATE, TBBS_HIDDEN, TBBS_WRAPPED (the row ends after this
// button). Docked at the left or right, every button is a row of its own.
// A click on an enabled button (press and release over it) toggles a check box (a check
// group's button checks and its group's others clear) and sends WM_COMMAND (id, BN_CLICKED,
// the bar) to the owner frame, whose routing takes it to the active view, the frame and the
// application. With CBRS_TOOLTIPS each button shows as tooltip the part after '\n' of the
// string resource of its id.
// Idle updates: Enable(FALSE) disables a button, SetCheck(1) checks it, SetCheck(2) makes it
// indeterminate; only buttons whose state changes are repainted.

#include "platform/afx/ControlBar.h"
#include "platform/gdi/GdiClasses.h"

#include <memory>
#include <vector>

constexpr UINT TBSTYLE_FLAT = 0x0800;
constexpr UINT TBSTYLE_TOOLTIPS = 0x0100;
constexpr UINT TBBS_BUTTON = 0x00;
constexpr UINT TBBS_SEPARATOR = 0x01;
constexpr UINT TBBS_CHECKBOX = 0x02;
constexpr UINT TBBS_GROUP = 0x04;
constexpr UINT TBBS_CHECKGROUP = TBBS_GROUP | TBBS_CHECKBOX;
constexpr UINT TBBS_DROPDOWN = 0x08;
constexpr UINT TBBS_AUTOSIZE = 0x10;
constexpr UINT TBBS_CHECKED = 0x00010000;
constexpr UINT TBBS_PRESSED = 0x00020000;
constexpr UINT TBBS_DISABLED = 0x00040000;
constexpr UINT TBBS_HIDDEN = 0x00080000;
constexpr UINT TBBS_INDETERMINATE = 0x00100000;
constexpr UINT TBBS_WRAPPED = 0x00200000;

class CToolTipCtrl;

class CToolBar : public CControlBar {
    DECLARE_DYNAMIC(CToolBar)

public:
    CToolBar();
    ~CToolBar() override;

    BOOL Create(CWnd* pParentWnd, DWORD dwStyle = WS_CHILD | WS_VISIBLE | CBRS_TOP,
                UINT nID = AFX_IDW_TOOLBAR);
    BOOL CreateEx(CWnd* pParentWnd, DWORD dwCtrlStyle = TBSTYLE_FLAT,
                  DWORD dwStyle = WS_CHILD | WS_VISIBLE | CBRS_ALIGN_TOP, CRect rcBorders = CRect(0, 0, 0, 0),
                  UINT nID = AFX_IDW_TOOLBAR);

    // Button and image sizes (defaults 23 x 22 and 16 x 15).
    void SetSizes(SIZE sizeButton, SIZE sizeImage);
    void SetHeight(int cyHeight);
    BOOL LoadBitmap(LPCTSTR lpszResourceName);
    BOOL LoadBitmap(UINT nIDResource);
    // Takes the strip (the bar owns it from then on).
    BOOL SetBitmap(HBITMAP hbmImageWell);
    BOOL SetButtons(const UINT* lpIDArray, int nIDCount);

    int CommandToIndex(UINT nIDFind) const;
    UINT GetItemID(int nIndex) const;
    // The button's rectangle in the bar's client coordinates (empty for a bad index).
    virtual void GetItemRect(int nIndex, LPRECT lpRect) const;
    UINT GetButtonStyle(int nIndex) const;
    void SetButtonStyle(int nIndex, UINT nStyle);
    void GetButtonInfo(int nIndex, UINT& nID, UINT& nStyle, int& iImage) const;
    void SetButtonInfo(int nIndex, UINT nID, UINT nStyle, int iImage);
    // The tooltip text of a button (the part after '\n' of its id's string).
    CString GetButtonTip(int nIndex) const;
    // The tooltip control of a bar made with CBRS_TOOLTIPS (null otherwise).
    CToolTipCtrl* GetToolTips() const { return m_pToolTip.get(); }

    // Size of the buttons' layout for a mode (LM_ flags; vertical: one button a row).
    virtual CSize CalcLayout(DWORD dwMode, int nLength = -1);

    // CControlBar overrides
    CSize CalcFixedLayout(BOOL bStretch, BOOL bHorz) override;
    CSize CalcDynamicLayout(int nLength, DWORD nMode) override;
    void OnUpdateCmdUI(CFrameWnd* pTarget, BOOL bDisableIfNoHndler) override;
    void DoPaint(CDC* pDC) override;
    BOOL PreTranslateMessage(MSG* pMsg) override;

protected:
    struct Button {
        UINT nID = 0;
        UINT nStyle = 0;
        int iImage = -1;
    };
    // Rectangles of all buttons for the bar's orientation, from the inside rectangle's corner.
    std::vector<CRect> Layout(bool horz) const;
    int HitTest(CPoint point) const;
    void InvalidateButton(int nIndex);
    void UpdateTools();
    bool IsHorz() const;

    void OnLButtonDown(UINT nFlags, CPoint point) override;
    void OnMouseMove(UINT nFlags, CPoint point) override;
    void OnLButtonUp(UINT nFlags, CPoint point) override;
    void OnCaptureChanged(CWnd* pWnd) override;
    void OnSize(UINT nType, int cx, int cy) override;

    std::vector<Button> m_buttons;
    CSize m_sizeButton{23, 22};
    CSize m_sizeImage{16, 15};
    CBitmap m_bmStrip;
    int m_iPressed = -1;
    std::unique_ptr<CToolTipCtrl> m_pToolTip;
};
