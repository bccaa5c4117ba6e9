/*
 * Lays out, paints and runs a frame's title bar, whose buttons open the popups of a loaded menu.
 * LoadMenu fills m_mainMenu, then LoadTitleBitmap turns its items into buttons and records where
 * they end in m_nMenuEnd, the edge LayoutButtons keeps the right-hand buttons clear of. A click
 * reaches TrackMenu through the message table. While TrackMenu waits for its popup to close,
 * OnTimer asks CMenuMouseTest whether the cursor has reached another button, and if so closes this
 * popup and opens the next. Button colours live in the shared colour scheme, not in the buttons.
 */
#include "src/skinshell/MenuBar.h"

#include "src/skinshell/ColorSolution.h"
#include "src/skinshell/SkinResources.h"
#include "src/skinshell/base/SkinDraw.h"
#include "src/skinshell/base/SkinMemDC.h"

#include "src/basekit/SkinImage.h"

#include "platform/afx/MessageTable.h"
#include "platform/afx/Frame.h"
#include "platform/afx/WindowDc.h"
#include "platform/user/Input.h"
#include "platform/user/Resources.h"
#include "platform/user/Window.h"

#include <algorithm>

namespace {

constexpr DWORD kButtonStyle = WS_CHILD | WS_VISIBLE | BS_OWNERDRAW;
constexpr int kMenuButtonFont = 12;
constexpr int kMenuButtonMinWidth = 57;
constexpr int kMenuButtonMaxWidth = 200;
constexpr int kRightMargin = 10;      // from the close button to the bar's right edge
constexpr int kRightButtonsGap = 10;  // between the right-hand buttons and the frame buttons
constexpr int kMenuGap = 10;          // least gap between the menu and a right-hand button
constexpr UINT kMenuTextFormat = DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_END_ELLIPSIS;
constexpr COLORREF kPressFill = RGB(224, 110, 40);
constexpr int kHoverInset = 2;
constexpr UINT kWatchElapse = 50;
constexpr UINT kSwitchElapse = 10;
constexpr UINT kFirstDoubleClickId = 103;
constexpr UINT kLastDoubleClickId = 104;
// Menu buttons take the ids from CMenuBar::kFirstMenuButtonId on, one per top-level item.
constexpr UINT kLastMenuButtonId = 0xFFFF;
constexpr UINT kNarrowRightButton = 30025;
constexpr int kNarrowRightWidth = 58;
constexpr int kRightButtonWidth = 158;
// A new right-hand button is 80 wide and has no height until LayoutButtons places it. Its first
// room check there measures this width.
const RECT kUnplacedRightButton{0, 0, 80, 0};

// Switches the resource library to skinshell's own for the life of the object.
class SkinResourceScope {
public:
    // The resource handle is shared by the rest of the program, so the old one is kept and put
    // back on whichever path leaves the scope. Nested scopes unwind in the right order.
    SkinResourceScope() : m_previous(AfxGetResourceHandle()) {
        AfxSetResourceHandle(skinshell::ResourceModule());
    }
    ~SkinResourceScope() { AfxSetResourceHandle(m_previous); }
    SkinResourceScope(const SkinResourceScope&) = delete;
    SkinResourceScope& operator=(const SkinResourceScope&) = delete;

private:
    HINSTANCE m_previous;
};

}  // namespace

// --- CMenuButton ---

CMenuButton::CMenuButton(COLORREF& textColour, COLORREF& pressBackground)
    : m_clrText(textColour), m_clrPressBk(pressBackground) {
    m_clrText = RGB(255, 255, 255);
    m_clrPressBk = RGB(190, 204, 227);
}

// TrackMenu uses this to hold the pressed face for as long as the popup is open. Before the window
// exists only the flag changes.
void CMenuButton::SetPress(bool pressed) {
    m_bPressed = pressed;
    if (m_hWnd) Invalidate(TRUE);
}

void CMenuButton::OnLButtonDown(UINT nFlags, CPoint point) {
    m_bPressed = true;
    CButtonBase::OnLButtonDown(nFlags, point);
}

void CMenuButton::OnLButtonUp(UINT nFlags, CPoint point) {
    m_bPressed = false;
    CButtonBase::OnLButtonUp(nFlags, point);
}

// With a 28-pixel button and 12-pixel text the pad is (28 - 12) / 2 - 3 = 5. Without a height or a
// context it is 0.
int CMenuButton::CalcHeightPad(CDC* pDC) {
    CRect client;
    GetClientRect(&client);
    const int height = client.Height();
    if (height == 0 || !pDC) {
        m_nHeightPad = 0;
        return 0;
    }
    const int textHeight = pDC->GetTextExtent("a", 1).cy;
    m_nHeightPad = textHeight < height ? (height - textHeight) / 2 - 3 : 0;
    return m_nHeightPad;
}

// Each face calls this before it builds its text band, because the pad that the band depends on is
// refreshed here.
void CMenuButton::DrawBackground(CDC* pDC) {
    CalcHeightPad(pDC);
    CRect client;
    GetClientRect(&client);
    const tagColorSolution* colours = g_get_color_solution();
    skinshell::FillVerticalGradient(pDC->GetSafeHdc(), colours->clrMainBarStart, colours->clrMainBarEnd,
                                    &client);
}

// Only the top and bottom move, so a 28-pixel client with an inset of 5 gives a band from 5 to 23
// over the full width.
CRect CMenuButton::TextBand(int inset) const {
    CRect band;
    GetClientRect(&band);
    band.DeflateRect(0, inset);
    return band;
}

void CMenuButton::DrawCaption(CDC* pDC, const CRect& band) {
    CString text;
    GetWindowText(text);
    skinshell::DrawFixedFontText(pDC, text, band, kMenuButtonFont, m_clrText, FALSE, kMenuTextFormat);
}

void CMenuButton::DrawNormalFace(CDC* pDC) {
    DrawBackground(pDC);
    DrawCaption(pDC, TextBand(m_nHeightPad));
}

// The band is 2 pixels tighter at top and bottom than in the normal face, which leaves room for
// the one-pixel frame around the caption.
void CMenuButton::DrawHoverFace(CDC* pDC) {
    DrawBackground(pDC);
    const CRect band = TextBand(m_nHeightPad + kHoverInset);
    DrawCaption(pDC, band);
    skinshell::DrawFrameRect(pDC, band.left, band.top, band.right, band.bottom, 1, m_clrText);
}

void CMenuButton::DrawPressFace(CDC* pDC) {
    DrawBackground(pDC);
    const CRect band = TextBand(m_nHeightPad + kHoverInset);
    // The fill has to come before the caption and the frame, or it would cover them.
    pDC->FillSolidRect(&band, kPressFill);
    DrawCaption(pDC, band);
    skinshell::DrawFrameRect(pDC, band.left, band.top, band.right, band.bottom, 1, m_clrText);
}

// A disabled button shows the bare gradient, without its caption.
void CMenuButton::DrawDisableFace(CDC* pDC) {
    DrawBackground(pDC);
}

// --- CMenuMouseTest ---

bool CMenuMouseTest::HitOtherButton(CMenuButton** button) const {
    // Cleared first, so a caller that gets false is left with null. OnTimer passes no pointer
    // because it needs only the answer.
    if (button) *button = nullptr;
    if (!m_pButtons) return false;
    POINT cursor{};
    ::GetCursorPos(&cursor);
    for (CMenuButton* candidate : *m_pButtons) {
        if (!candidate || !candidate->m_hWnd) continue;
        // The button whose popup is open does not count, so resting on it leaves the popup alone.
        // Menu ids are item positions, which is why they compare directly with the index given to
        // SetCurrent.
        if (static_cast<int>(candidate->GetMenuID()) == m_nCurrent) continue;
        CRect place;
        candidate->GetWindowRect(&place);
        // PtInRect leaves out the right and bottom edges, so on the shared edge of two
        // neighbouring buttons only the right one matches.
        if (place.PtInRect(cursor)) {
            if (button) *button = candidate;
            return true;
        }
    }
    return false;
}

CMenuButton* CMenuMouseTest::GetHotButton() const {
    CMenuButton* button = nullptr;
    HitOtherButton(&button);
    return button;
}

// OnTimer falls back on this button when the cursor is no longer over another one.
CMenuButton* CMenuMouseTest::GetCurrentButton() const {
    if (!m_pButtons) return nullptr;
    for (CMenuButton* candidate : *m_pButtons)
        if (candidate && static_cast<int>(candidate->GetMenuID()) == m_nCurrent) return candidate;
    return nullptr;
}

// --- CMenuBar ---

CMenuBar::CMenuBar() : CCaptionBar(WS_CLIPCHILDREN), m_pTitleImage(new CSkinImage) {}

CMenuBar::~CMenuBar() {
    ClearMenu();
    // ClearMenu drops only the menu buttons, so the right-hand ones, which survive a change of
    // menu, are freed here.
    for (CMenuButton* button : m_rightButtons) delete button;
    m_rightButtons.clear();
    m_rightIds.clear();
    if (m_pTitleImage) {
        m_pTitleImage->DestroyImage();
        delete m_pTitleImage;
        m_pTitleImage = nullptr;
    }
}

int CMenuBar::OnCreate(LPCREATESTRUCT lpCreateStruct) {
    // The frame buttons are children of this window, so the base class must have finished its part
    // first. Returning -1 stops the creation.
    if (CCaptionBar::OnCreate(lpCreateStruct) == -1) return -1;
    CreateFrameButtons();
    return 0;
}

void CMenuBar::CreateFrameButtons() {
    // SetBitmaps looks its ids up in the current resource library, so the scope has to last until
    // the loop is done.
    SkinResourceScope skin;
    struct Frame {
        CPictureButton& button;
        UINT id, normal, pressed, hover;
    } buttons[] = {
        {m_btnClose, kCloseId, skinshell::IDB_CLOSE_NORMAL, skinshell::IDB_CLOSE_PRESSED,
         skinshell::IDB_CLOSE_HOVER},
        {m_btnMax, kMaximiseId, skinshell::IDB_MAX_NORMAL, skinshell::IDB_MAX_PRESSED,
         skinshell::IDB_MAX_HOVER},
        {m_btnMin, kMinimiseId, skinshell::IDB_MIN_NORMAL, skinshell::IDB_MIN_PRESSED,
         skinshell::IDB_MIN_HOVER},
    };
    // The buttons start with no size, and LayoutButtons later takes it from their normal bitmaps.
    // One that already has a window is skipped, so a repeated call creates nothing twice.
    for (Frame& f : buttons) {
        if (f.button.m_hWnd) continue;
        f.button.Create("", kButtonStyle, CRect(0, 0, 0, 0), this, f.id);
        f.button.SetBitmaps(f.normal, f.pressed, f.hover, f.normal);
    }
}

// Runs at the end of each completed layout. Maximising or restoring the frame resizes the bar, and
// the picture follows from there.
void CMenuBar::UpdateMaximiseImages() {
    SkinResourceScope skin;
    CWnd* frame = GetParent();
    if (frame && frame->IsZoomed())
        m_btnMax.SetBitmaps(skinshell::IDB_RESTORE_NORMAL, skinshell::IDB_RESTORE_PRESSED,
                            skinshell::IDB_RESTORE_HOVER, skinshell::IDB_RESTORE_NORMAL);
    else
        m_btnMax.SetBitmaps(skinshell::IDB_MAX_NORMAL, skinshell::IDB_MAX_PRESSED, skinshell::IDB_MAX_HOVER,
                            skinshell::IDB_MAX_NORMAL);
}

// This can run while a popup is open, which is why TrackMenu checks its button again after the
// popup closes.
void CMenuBar::ClearMenu() {
    if (m_mainMenu.GetSafeHmenu()) m_mainMenu.DestroyMenu();
    for (CMenuButton* button : m_menuButtons) delete button;
    m_menuButtons.clear();
}

// Only the menu is replaced here. The new buttons appear when LoadTitleBitmap runs, so that call
// has to come afterwards.
BOOL CMenuBar::LoadMenu(UINT nIDResource) {
    ClearMenu();
    return m_mainMenu.LoadMenu(nIDResource);
}

// Buttons are appended without clearing the list and their ids start again at kFirstMenuButtonId,
// so a second call needs a LoadMenu before it to empty the list.
void CMenuBar::LoadTitleBitmap(const char* path, DWORD) {
    if (!m_pTitleImage) m_pTitleImage = new CSkinImage;
    m_pTitleImage->LoadImageA(path);

    tagColorSolution* colours = g_get_color_solution();
    const int count = m_mainMenu.GetSafeHmenu() ? static_cast<int>(m_mainMenu.GetMenuItemCount()) : 0;
    // The first button starts where the picture ends, or at the left edge if no picture was
    // loaded.
    int x = m_pTitleImage->IsNull() ? 0 : m_pTitleImage->GetWidth();
    CClientDC dc(this);
    for (int i = 0; i < count; ++i) {
        CString text;
        m_mainMenu.GetMenuString(static_cast<UINT>(i), text, MF_BYPOSITION);
        auto* button = new CMenuButton(colours->clrMenuText, colours->clrMenuPressBk);
        // The item's position serves as menu id, as index into m_menuButtons and as offset of the
        // child id. TrackMenu relies on all three agreeing.
        button->SetMenuID(static_cast<UINT>(i));
        button->SetTextColor(colours->clrMenuText);
        button->SetPressBkColor(colours->clrMenuPressBk);
        m_menuButtons.push_back(button);
        const int measured = skinshell::MeasureFixedFontText(&dc, kMenuButtonFont, text, FALSE).cx;
        // Text measuring 30 gives a 57-pixel button, 120 stays 120, and 260 is cut to 200, where
        // the caption ends in an ellipsis.
        const int width = std::clamp(measured, kMenuButtonMinWidth, kMenuButtonMaxWidth);
        button->Create(text, kButtonStyle, CRect(x, 0, x + width, m_nBarHeight - 2), this,
                       kFirstMenuButtonId + static_cast<UINT>(i));
        x += width;
    }
    // LayoutButtons measures against this edge, so it must be set before the layout that places
    // the right-hand buttons.
    m_nMenuEnd = x;
    for (CMenuButton* button : m_rightButtons) {
        button->SetTextColor(colours->clrHelpText);
        button->SetPressBkColor(colours->clrHelpPressBk);
    }
}

BOOL CMenuBar::AddRightMenuBtn(const CString& text, UINT id) {
    // The message table sends these three ids to OnCaptionButton, so a command button using one
    // would act as a frame button.
    if (id == kMinimiseId || id == kMaximiseId || id == kCloseId) return FALSE;
    if (std::find(m_rightIds.begin(), m_rightIds.end(), id) != m_rightIds.end()) return FALSE;
    tagColorSolution* colours = g_get_color_solution();
    auto* button = new CMenuButton(colours->clrHelpText, colours->clrHelpPressBk);
    button->Create(text, kButtonStyle, kUnplacedRightButton, this, id);
    // The two lists run in parallel: LayoutButtons uses one index for both, so they must grow
    // together and in the same order.
    m_rightButtons.push_back(button);
    m_rightIds.push_back(id);
    button->SetTextColor(colours->clrHelpText);
    button->SetPressBkColor(colours->clrHelpPressBk);
    return TRUE;
}

void CMenuBar::OnSize(UINT nType, int cx, int cy) {
    CCaptionBar::OnSize(nType, cx, cy);
    CRect client;
    GetClientRect(&client);
    LayoutButtons(client.Width());
}

void CMenuBar::LayoutButtons(int width) {
    // There is nothing to place before OnCreate has made the frame buttons, or while the bar has
    // no width.
    if (!m_btnMin.m_hWnd || width == 0) return;
    const CSize closeSize = m_btnClose.GetNormalSize();
    const CSize maxSize = m_btnMax.GetNormalSize();
    const CSize minSize = m_btnMin.GetNormalSize();
    // The frame buttons are packed leftwards from the margin. With a width of 1000 and pictures 30
    // wide, close starts at 960, maximise at 930 and minimise at 900.
    const int closeLeft = width - kRightMargin - closeSize.cx;
    m_btnClose.MoveWindow(closeLeft, 0, closeSize.cx, closeSize.cy);
    const int maxLeft = closeLeft - maxSize.cx;
    m_btnMax.MoveWindow(maxLeft, 0, maxSize.cx, maxSize.cy);
    const int minLeft = maxLeft - minSize.cx;
    m_btnMin.MoveWindow(minLeft, 0, minSize.cx, maxSize.cy);

    int x = minLeft - kRightButtonsGap;
    // The last button added ends up rightmost. The index is tested before it is decremented, so an
    // unsigned count stops at zero and an empty list runs no pass.
    for (size_t i = m_rightButtons.size(); i-- > 0;) {
        CMenuButton* button = m_rightButtons[i];
        CRect present;
        button->GetWindowRect(&present);
        if (x < present.Width()) break;
        const int left = x - (m_rightIds[i] == kNarrowRightButton ? kNarrowRightWidth : kRightButtonWidth);
        // Continuing from 900, x starts at 890 and a wide button goes to 732. The next would start
        // at 574, and with the menu ending at 600 the limit is 610, so the loop stops. That button
        // and those before it in the list keep their present place.
        if (left < m_nMenuEnd + kMenuGap) break;
        button->MoveWindow(left, 0, x - left, m_nBarHeight - 2, FALSE);
        x = left;
    }
    UpdateMaximiseImages();
}

void CMenuBar::OnPaint() {
    CPaintDC dc(this);
    CRect client;
    GetClientRect(&client);
    skinshell::CMemDC mem(&dc, &client);
    mem.FillSolidRect(&client, RGB(57, 57, 57));
    if (m_pTitleImage && !m_pTitleImage->IsNull())
        m_pTitleImage->DrawImage(&mem, 0, client.top + (client.Height() - m_pTitleImage->GetHeight()) / 2);
    if (m_btnMin.m_hWnd) {
        CRect frameButtons;
        m_btnMin.GetWindowRect(&frameButtons);
        ScreenToClient(&frameButtons);
        // The lighter ground runs from the minimise button to the right edge. It is painted after
        // the title picture and so covers any part that reaches this far.
        mem.FillSolidRect(CRect(frameButtons.left, client.top, client.right, client.bottom), RGB(70, 70, 70));
    }
    // The buttons are made 2 pixels shorter than the bar so that these two bottom lines stay
    // visible. They come after the fills, which would hide them.
    skinshell::DrawSolidLine(&mem, 1, RGB(30, 30, 30), client.left, client.bottom - 2, client.right,
                             client.bottom - 2);
    skinshell::DrawSolidLine(&mem, 1, RGB(223, 110, 39), client.left, client.bottom - 1, client.right,
                             client.bottom - 1);
    skinshell::DrawSolidLine(&mem, 1, RGB(80, 80, 80), client.left, client.top, client.left, client.bottom);
}

BOOL CMenuBar::OnEraseBkgnd(CDC*) {
    // OnPaint fills the whole client area, so erasing first would only add flicker.
    return TRUE;
}

BOOL CMenuBar::OnMenuButton(UINT nID) {
    // The subtraction is unsigned, so an id below the first would wrap to a huge value and fail
    // the same test. With five buttons, 60002 opens item 2 and 60005 opens nothing.
    if (nID - kFirstMenuButtonId < m_menuButtons.size())
        TrackMenu(static_cast<int>(nID - kFirstMenuButtonId));
    return FALSE;
}

const platform::ui::MessageTable* CMenuBar::GetMessageTable() const {
    using Map = platform::ui::MessageMap<CMenuBar>;
    // An owner-drawn button reports the second of two quick clicks as BN_DOUBLECLICKED, so the
    // menu range is listed for that too and a fast second click still opens the popup.
    static constexpr platform::ui::MessageEntry kEntries[] = {
        Map::CommandRange<&CMenuBar::OnCaptionButton>(kMinimiseId, kCloseId),
        Map::CommandRange<&CMenuBar::OnMenuButton>(kFirstMenuButtonId, kLastMenuButtonId),
        Map::ControlRange<&CMenuBar::OnMenuButton>(kFirstMenuButtonId, kLastMenuButtonId, BN_DOUBLECLICKED),
        Map::ControlRange<&CMenuBar::ToggleMaximise>(kFirstDoubleClickId, kLastDoubleClickId,
                                                     BN_DOUBLECLICKED),
    };
    static const platform::ui::MessageTable kTable(kEntries, CCaptionBar::GetMessageTable());
    return &kTable;
}

// The table lets only the three frame ids through, so the last branch is the close button. Its
// command is posted rather than sent, so this handler returns before the exit is processed.
void CMenuBar::OnCaptionButton(UINT nID) {
    CWnd* frame = GetParent();
    if (nID == kMinimiseId) {
        if (frame) frame->SendMessage(WM_SYSCOMMAND, SC_MINIMIZE, 0);
    } else if (nID == kMaximiseId) {
        ToggleMaximise();
    } else {
        // The application ends through its exit command: the bar passes it on to its frame.
        PostMessage(WM_COMMAND, ID_APP_EXIT, 0);
    }
}

void CMenuBar::ToggleMaximise() {
    CWnd* frame = GetParent();
    if (!frame) return;
    frame->SendMessage(WM_SYSCOMMAND, frame->IsZoomed() ? SC_RESTORE : SC_MAXIMIZE, 0);
}

void CMenuBar::TrackMenu(int index) {
    if (!m_mainMenu.GetSafeHmenu() || index < 0 || index >= static_cast<int>(m_menuButtons.size())) return;
    CMenu* popup = m_mainMenu.GetSubMenu(index);
    if (!popup) return;
    CMenuButton* button = m_menuButtons[static_cast<size_t>(index)];
    CRect place;
    button->GetWindowRect(&place);
    // The popup opens at the bottom of the text band instead of the window's edge: with a pad of 5
    // it sits 5 pixels higher.
    place.bottom -= button->GetHeightPad();
    button->SetPress(true);
    m_mouseTest.SetCurrent(index);
    // The timer has to start first, because TrackPopupMenu returns only when the popup closes. Its
    // own message loop delivers the ticks to OnTimer meanwhile.
    SetTimer(kWatchTimer, kWatchElapse, nullptr);
    // Kept in locals because the members cannot be read if the bar is destroyed during the popup.
    const HWND self = m_hWnd;
    const HWND buttonWnd = button->m_hWnd;
    popup->TrackPopupMenu(TPM_RIGHTBUTTON, place.left, place.bottom, GetParent());
    // The bar or its menu may have gone while the popup was open.
    if (!::IsWindow(self)) return;
    // A live handle is not enough, since it may by now belong to another window. The button is
    // touched only if the handle still maps to the same object.
    if (::IsWindow(buttonWnd) && CWnd::FromHandlePermanent(buttonWnd) == button) button->SetPress(false);
    KillTimer(kWatchTimer);
}

void CMenuBar::OnTimer(UINT_PTR nIDEvent) {
    if (nIDEvent == kWatchTimer) {
        if (m_mouseTest.HitOtherButton(nullptr)) {
            // Stopped first, so the press is posted only once per switch.
            KillTimer(kWatchTimer);
            // The open popup takes this as a press outside it and closes.
            PostMessage(WM_LBUTTONDOWN, 0, 0);
            SetTimer(kSwitchTimer, kSwitchElapse, nullptr);
        }
    } else if (nIDEvent == kSwitchTimer) {
        // Timers repeat, and TrackMenu blocks until its popup closes, so without this the switch
        // would fire again inside the new popup's loop.
        KillTimer(kSwitchTimer);
        CMenuButton* next = m_mouseTest.GetHotButton();
        // The cursor may have left the button within the 10 ms. The menu that was open is then
        // opened again.
        if (!next) next = m_mouseTest.GetCurrentButton();
        if (next) TrackMenu(static_cast<int>(next->GetMenuID()));
    }
    CCaptionBar::OnTimer(nIDEvent);
}

void CMenuBar::OnLButtonUp(UINT nFlags, CPoint point) {
    ::ReleaseCapture();
    CCaptionBar::OnLButtonUp(nFlags, point);
}

void CMenuBar::OnLButtonDblClk(UINT, CPoint) {
    ToggleMaximise();
}
