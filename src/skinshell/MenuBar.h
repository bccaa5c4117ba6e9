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
//
// Menu tracking: clicking a menu button opens its item's popup under it, owned by the frame,
// which receives the chosen command. While the popup is open timer 1 (50 ms) watches the
// cursor; on another menu button it posts WM_LBUTTONDOWN to the bar, which the popup loop
// takes as a press outside the menu and closes it, and timer 2 (10 ms) then opens the popup of
// the button under the cursor.

#include "src/skinshell/PictureButton.h"
#include "src/skinshell/base/ButtonBase.h"
#include "src/skinshell/base/CaptionParts.h"

#include "outside/bcmenu/BCMenu.h"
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
    bool IsPressed() const { return m_bPressed; }

    // The pad between the client edges and the text band: with h the window height and t the
    // height of "a" in the context's font, (h - t) / 2 - 3 when t < h, else 0.
    int CalcHeightPad(CDC* pDC);
    int GetHeightPad() const { return m_nHeightPad; }
    // The menu-bar gradient over the client area (recomputes the height pad).
    void DrawBackground(CDC* pDC);

    // CButtonBase overrides
    void DrawNormalFace(CDC* pDC) override;
    void DrawHoverFace(CDC* pDC) override;
    void DrawPressFace(CDC* pDC) override;
    void DrawDisableFace(CDC* pDC) override;

protected:
    // CWnd overrides
    void OnLButtonDown(UINT nFlags, CPoint point) override;
    void OnLButtonUp(UINT nFlags, CPoint point) override;

    // The text band (the client area inset vertically by `inset`) and the window text in it.
    CRect TextBand(int inset) const;
    void DrawCaption(CDC* pDC, const CRect& band);

    COLORREF& m_clrText;
    COLORREF& m_clrPressBk;
    UINT m_nMenuID = 0;
    int m_nHeightPad = 0;
};

// Finds the menu button under the cursor while a popup is open.
class CMenuMouseTest {
public:
    static constexpr int kNone = 0xFFFFFF;

    explicit CMenuMouseTest(const std::vector<CMenuButton*>* buttons) : m_pButtons(buttons) {}
    virtual ~CMenuMouseTest() = default;

    void SetCurrent(int index) { m_nCurrent = index; }
    int GetCurrent() const { return m_nCurrent; }
    // True, with the button, when the cursor is over a menu button other than the current one
    // (the buttons checked in order).
    bool HitOtherButton(CMenuButton** button) const;
    CMenuButton* GetHotButton() const;
    // The first button whose menu id is the current index, or null.
    CMenuButton* GetCurrentButton() const;

private:
    const std::vector<CMenuButton*>* m_pButtons;
    int m_nCurrent = kNone;
};

class CMenuBar : public skinshell::CCaptionBar {
public:
    // Child id of the first menu button (the frame buttons' are the caption bar's).
    static constexpr UINT kFirstMenuButtonId = 60000;
    // Timers while a popup is open: watching the cursor, and opening the next popup.
    static constexpr UINT_PTR kWatchTimer = 1;
    static constexpr UINT_PTR kSwitchTimer = 2;

    CMenuBar();
    ~CMenuBar() override;

    // Replaces the menu (its buttons go); TRUE when the resource loaded.
    BOOL LoadMenu(UINT nIDResource);
    // Loads the title picture, then builds the menu buttons after it; call once, after
    // LoadMenu and the right-hand buttons.
    void LoadTitleBitmap(const char* path, DWORD unused);
    // A right-hand command button; 0 for a frame button's id or an id already added.
    BOOL AddRightMenuBtn(const CString& text, UINT id);
    myWBCMenu* GetMainMenu() { return &m_mainMenu; }
    // Accepted for the frames' interface; nothing is stored or drawn.
    void SetTitleText(const CString&) {}
    void SetSoftwareVersion(const CString&, DWORD, int, int) {}

    CPictureButton& MinimiseButton() { return m_btnMin; }
    CPictureButton& MaximiseButton() { return m_btnMax; }
    CPictureButton& CloseButton() { return m_btnClose; }
    const std::vector<CMenuButton*>& MenuButtons() const { return m_menuButtons; }
    const std::vector<CMenuButton*>& RightButtons() const { return m_rightButtons; }
    int GetMenuEnd() const { return m_nMenuEnd; }
    const CMenuMouseTest& MouseTest() const { return m_mouseTest; }

    // Opens the popup of the menu button at that menu position and returns when it closes;
    // nothing without a menu or a submenu there.
    void TrackMenu(int index);

protected:
    // CWnd overrides
    // The menu buttons, the double-clicked title, the caption buttons.
    const platform::ui::MessageTable* GetMessageTable() const override;
    // A menu button's command (any notification) opens its popup, then goes on along the
    // routing (FALSE); an id past the menu buttons is passed on at once.
    BOOL OnMenuButton(UINT nID);
    // The caption buttons: minimise, maximise or restore, close.
    void OnCaptionButton(UINT nID);
    int OnCreate(LPCREATESTRUCT lpCreateStruct) override;
    void OnSize(UINT nType, int cx, int cy) override;
    void OnPaint() override;
    BOOL OnEraseBkgnd(CDC* pDC) override;
    void OnTimer(UINT_PTR nIDEvent) override;
    void OnLButtonUp(UINT nFlags, CPoint point) override;
    void OnLButtonDblClk(UINT nFlags, CPoint point) override;

    // SC_RESTORE to a maximised parent frame, else SC_MAXIMIZE.
    void ToggleMaximise();

    void CreateFrameButtons();
    void ClearMenu();
    void LayoutButtons(int width);
    // The maximise button's images: restore while the frame is maximised.
    void UpdateMaximiseImages();

    myWBCMenu m_mainMenu;
    std::vector<CMenuButton*> m_menuButtons;  // owned
    CPictureButton m_btnMax;
    CPictureButton m_btnMin;
    CPictureButton m_btnClose;
    std::vector<UINT> m_rightIds;
    int m_nMenuEnd = 0;
    CMenuMouseTest m_mouseTest{&m_menuButtons};
    CSkinImage* m_pTitleImage = nullptr;       // owned
    std::vector<CMenuButton*> m_rightButtons;  // owned
};
