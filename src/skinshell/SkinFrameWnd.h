#pragma once
// mySdiFrameWnd and myMdiFrameWnd: frames whose system caption and menu are replaced by a
// CMenuBar (id 59398) that the frame creates right after itself and owns. The frame hands its
// menu, title picture and right-hand command buttons to the bar.
//
// mySdiFrameWnd is created without WS_CAPTION, keeps a 4-pixel band around its client area
// (8 pixels while maximised) painted as three grey rings, and maximises to the display's work
// area widened by twice the proposed outside offset, so the band falls outside the screen.
// myMdiFrameWnd starts maximised, paints its non-client area black and maximises exactly to
// the work area. Both set their window region to their whole rectangle after every size
// change and drop the window menu when shown: the menu lives only in the bar. The window is
// moved, maximised and restored only through the bar's system commands.

#include "src/skinshell/MenuBar.h"

#include "platform/afx/MdiFrame.h"

struct tagColorSolution;

// What both frames share: the bar they own and the operations they pass on to it. Frame is
// CFrameWnd or CMDIFrameWnd.
template <class Frame>
class CMenuBarFrame : public Frame {
public:
    // The bar's window id and style (WS_CHILD, WS_VISIBLE, CBRS_TOP, CBRS_GRIPPER,
    // CBRS_SIZE_DYNAMIC).
    static constexpr UINT kMenuBarId = 59398;
    static constexpr DWORD kMenuBarStyle = 0x50402804;

    ~CMenuBarFrame() override;

    // The bar's own operations; without the bar (before OnCreate) they do nothing, and
    // LoadMenuA still answers TRUE.
    BOOL LoadMenuA(UINT nIDResource);
    BOOL AddRightMenuBtn(const CString& text, UINT id);
    void LoadTitleBitmap(const char* path, DWORD unused);
    void SetTitleText(const CString& text);
    void SetSoftwareVersion(const CString& text, DWORD colour, int size, int flags);
    myWBCMenu* GetMainMenu();
    // The bar's height; 0 before the bar exists.
    int GetTitlebarHeight() const;
    CMenuBar* GetMenuBar() const { return m_pMenuBar; }

protected:
    // Makes the bar; false when it could not be created.
    bool CreateMenuBar();

    // CWnd overrides
    void OnSize(UINT nType, int cx, int cy) override;
    void OnShowWindow(BOOL bShow, UINT nStatus) override;
    BOOL OnEraseBkgnd(CDC* pDC) override;

    CMenuBar* m_pMenuBar = nullptr;  // owned
};

extern template class CMenuBarFrame<CFrameWnd>;
extern template class CMenuBarFrame<CMDIFrameWnd>;

class mySdiFrameWnd : public CMenuBarFrame<CFrameWnd> {
    DECLARE_DYNCREATE(mySdiFrameWnd)

public:
    mySdiFrameWnd() = default;

    tagColorSolution* get_color_struct();
    // Scheme writers; nothing is repainted. The menu and help colours are set on the bar's
    // buttons too (which write the same entries).
    void SetColorMainBarStart(COLORREF colour);
    void SetColorMainBarEnd(COLORREF colour);
    void SetColorTitle(COLORREF colour);
    void SetColorMenu(COLORREF colour);
    void SetColorMeunPressBk(COLORREF colour);
    void SetColorHelpBtn(COLORREF colour);
    void SetColorHelpBtnPressBk(COLORREF colour);

    // CWnd overrides
    BOOL PreCreateWindow(CREATESTRUCT& cs) override;

protected:
    // Moves a visible bar to the rectangle (client coordinates), with repaint.
    void MenuBarMoveWindow(const CRect& rect);

    // CWnd overrides
    void PreSubclassWindow() override;
    int OnCreate(LPCREATESTRUCT lpCreateStruct) override;
    void OnGetMinMaxInfo(MINMAXINFO* lpMMI) override;
    void OnNcCalcSize(BOOL bCalcValidRects, NCCALCSIZE_PARAMS* lpncsp) override;
    void OnNcPaint() override;
    BOOL OnNcActivate(BOOL bActive) override;
};

class myMdiFrameWnd : public CMenuBarFrame<CMDIFrameWnd> {
    DECLARE_DYNCREATE(myMdiFrameWnd)

public:
    myMdiFrameWnd() = default;

    // CWnd overrides
    BOOL PreCreateWindow(CREATESTRUCT& cs) override;

protected:
    // CWnd overrides
    void PreSubclassWindow() override;
    int OnCreate(LPCREATESTRUCT lpCreateStruct) override;
    void OnGetMinMaxInfo(MINMAXINFO* lpMMI) override;
    void OnNcPaint() override;
};
