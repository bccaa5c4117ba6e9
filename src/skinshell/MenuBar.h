#pragma once
// CMenuBar: the 30-pixel control bar that stands in for a skinned frame's caption and menu. At
// the left the title picture, then one CMenuButton per top-level menu item (ids 60000 + i,
// 57 to 200 pixels wide), at the right the program's own command buttons laid out from the
// right edge, then the frame's minimise (100), maximise/restore (101) and close (102) buttons
// drawn from skinshell's bitmaps.
//
// CMenuButton: the owner-drawn button of both the menu items and the right-hand commands. Its
// text and pressed colours are references to entries of the shared colour scheme; constructing
// a button writes the class defaults into them.

#include "src/skinshell/PictureButton.h"
#include "src/skinshell/base/ButtonBase.h"

#include "outside/bcmenu/BCMenu.h"
#include "platform/afx/ControlBar.h"
#include "platform/core/CString.h"

#include <vector>

class CSkinImage;

class CMenuButton : public CButtonBase {
public:
    CMenuButton(COLORREF& textColour, COLORREF& pressBackground);
    ~CMenuButton() override = default;

    void SetTextColor(COLORREF colour) { m_clrText = colour; }
    void SetPressBkColor(COLORREF colour) { m_clrPressBk = colour; }
    COLORREF GetTextColor() const { return m_clrText; }
    COLORREF GetPressBkColor() const { return m_clrPressBk; }
    void SetMenuID(UINT id) { m_nMenuID = id; }
    UINT GetMenuID() const { return m_nMenuID; }
    // Shows or clears the pressed face.
    void SetPress(bool pressed);

protected:
    COLORREF& m_clrText;
    COLORREF& m_clrPressBk;
    UINT m_nMenuID = 0;
};

class CMenuBar : public CControlBar {
public:
    // Child ids of the frame buttons and the first menu button.
    static constexpr UINT kMinimiseId = 100;
    static constexpr UINT kMaximiseId = 101;
    static constexpr UINT kCloseId = 102;
    static constexpr UINT kFirstMenuButtonId = 60000;

    CMenuBar();
    ~CMenuBar() override;

    using CWnd::Create;
    using CWnd::CreateEx;
    // Borders (left, top, right, bottom), the style (window bits and CBRS_ bits), the id.
    BOOL CreateEx(CWnd* parent, DWORD style, int left, int top, int right, int bottom, UINT id);
    BOOL Create(CWnd* parent, DWORD style, UINT id);

    // Replaces the menu (its buttons go); TRUE when the resource loaded.
    BOOL LoadMenu(UINT nIDResource);
    // Loads the title picture, then builds the menu buttons after it; call once, after
    // LoadMenu and the right-hand buttons.
    void LoadTitleBitmap(const char* path, DWORD unused);
    // A right-hand command button; 0 for a frame button's id or an id already added.
    BOOL AddRightMenuBtn(const CString& text, UINT id);
    myWBCMenu* GetMainMenu() { return &m_mainMenu; }
    int GetBarHeight() const { return m_nBarHeight; }
    // Accepted for the frames' interface; nothing is stored or drawn.
    void SetTitleText(const CString&) {}
    void SetSoftwareVersion(const CString&, DWORD, int, int) {}

    CPictureButton& MinimiseButton() { return m_btnMin; }
    CPictureButton& MaximiseButton() { return m_btnMax; }
    CPictureButton& CloseButton() { return m_btnClose; }
    const std::vector<CMenuButton*>& MenuButtons() const { return m_menuButtons; }
    const std::vector<CMenuButton*>& RightButtons() const { return m_rightButtons; }
    int GetMenuEnd() const { return m_nMenuEnd; }

    // CControlBar overrides
    CSize CalcFixedLayout(BOOL bStretch, BOOL bHorz) override;
    // The bar's buttons are not updated through the command-update walk.
    void OnUpdateCmdUI(CFrameWnd*, BOOL) override {}

protected:
    // CWnd overrides
    int OnCreate(LPCREATESTRUCT lpCreateStruct) override;
    void OnSize(UINT nType, int cx, int cy) override;
    void OnPaint() override;
    BOOL OnEraseBkgnd(CDC* pDC) override;

    void CreateFrameButtons();
    void ClearMenu();
    void LayoutButtons(int width);
    // The maximise button's images: restore while the frame is maximised.
    void UpdateMaximiseImages();

    myWBCMenu m_mainMenu;
    std::vector<CMenuButton*> m_menuButtons;  // owned
    DWORD m_dwFullStyle = 0;
    CPictureButton m_btnMax;
    CPictureButton m_btnMin;
    CPictureButton m_btnClose;
    std::vector<UINT> m_rightIds;
    int m_nMenuEnd = 0;
    int m_nBarHeight = 30;
    CSkinImage* m_pTitleImage = nullptr;       // owned
    std::vector<CMenuButton*> m_rightButtons;  // owned
};
