#pragma once
// Shared ground of the standard and common controls: the command ids of dialogs and message
// boxes, the common WM_NOTIFY codes, the flat skin's colours and drawing helpers, GBK text
// stepping, and the machinery that keeps a control's state with its window.
//
// A control is a window class whose procedure hands every message to a state object
// (ControlState) made at WM_NCCREATE and freed after WM_NCDESTROY, once no call into it is still
// running. The MFC classes (CButton, CEdit, ...) are thin wrappers that send the control's
// messages, as MFC's are, so code that subclasses a control or talks to it with SendMessage
// sees the same behaviour as code that uses the wrapper.
//
// Control classes are registered together: RegisterStandardControls registers every class of
// this library from one list, at start-up or on first need.

#include "platform/user/Msg.h"

#include <string>
#include <string_view>

// ---- Command ids of dialogs and message boxes ---------------------------------------------
constexpr int IDOK = 1;
constexpr int IDCANCEL = 2;
constexpr int IDABORT = 3;
constexpr int IDRETRY = 4;
constexpr int IDIGNORE = 5;
constexpr int IDYES = 6;
constexpr int IDNO = 7;
constexpr int IDCLOSE = 8;
constexpr int IDHELP = 9;
constexpr int IDTRYAGAIN = 10;
constexpr int IDCONTINUE = 11;
constexpr int IDC_STATIC = -1;

// ---- Common WM_NOTIFY codes (negative numbers, as Windows gives them) ----------------------
constexpr UINT NM_FIRST = 0U;
constexpr UINT NM_OUTOFMEMORY = NM_FIRST - 1;
constexpr UINT NM_CLICK = NM_FIRST - 2;
constexpr UINT NM_DBLCLK = NM_FIRST - 3;
constexpr UINT NM_RETURN = NM_FIRST - 4;
constexpr UINT NM_RCLICK = NM_FIRST - 5;
constexpr UINT NM_RDBLCLK = NM_FIRST - 6;
constexpr UINT NM_SETFOCUS = NM_FIRST - 7;
constexpr UINT NM_KILLFOCUS = NM_FIRST - 8;
constexpr UINT NM_CUSTOMDRAW = NM_FIRST - 12;
constexpr UINT NM_HOVER = NM_FIRST - 13;
constexpr UINT NM_NCHITTEST = NM_FIRST - 14;
constexpr UINT NM_KEYDOWN = NM_FIRST - 15;
constexpr UINT NM_RELEASEDCAPTURE = NM_FIRST - 16;
constexpr UINT NM_SETCURSOR = NM_FIRST - 17;
constexpr UINT NM_CHAR = NM_FIRST - 18;
constexpr UINT NM_TOOLTIPSCREATED = NM_FIRST - 19;
constexpr UINT NM_LDOWN = NM_FIRST - 20;
constexpr UINT NM_RDOWN = NM_FIRST - 21;
constexpr UINT NM_LAST = NM_FIRST - 99;

// Owner-draw control types (DRAWITEMSTRUCT::CtlType) and item actions and states.
constexpr UINT ODT_MENU = 1;
constexpr UINT ODT_LISTBOX = 2;
constexpr UINT ODT_COMBOBOX = 3;
constexpr UINT ODT_BUTTON = 4;
constexpr UINT ODT_STATIC = 5;
constexpr UINT ODA_DRAWENTIRE = 0x0001;
constexpr UINT ODA_SELECT = 0x0002;
constexpr UINT ODA_FOCUS = 0x0004;
constexpr UINT ODS_SELECTED = 0x0001;
constexpr UINT ODS_GRAYED = 0x0002;
constexpr UINT ODS_DISABLED = 0x0004;
constexpr UINT ODS_CHECKED = 0x0008;
constexpr UINT ODS_FOCUS = 0x0010;
constexpr UINT ODS_DEFAULT = 0x0020;
constexpr UINT ODS_COMBOBOXEDIT = 0x1000;
constexpr UINT ODS_HOTLIGHT = 0x0040;
constexpr UINT ODS_INACTIVE = 0x0080;
constexpr UINT ODS_NOACCEL = 0x0100;
constexpr UINT ODS_NOFOCUSRECT = 0x0200;

struct COMPAREITEMSTRUCT {
    UINT CtlType;
    UINT CtlID;
    HWND hwndItem;
    UINT itemID1;
    ULONG_PTR itemData1;
    UINT itemID2;
    ULONG_PTR itemData2;
    DWORD dwLocaleId;
};
using LPCOMPAREITEMSTRUCT = COMPAREITEMSTRUCT*;

struct DELETEITEMSTRUCT {
    UINT CtlType;
    UINT CtlID;
    UINT itemID;
    HWND hwndItem;
    ULONG_PTR itemData;
};
using LPDELETEITEMSTRUCT = DELETEITEMSTRUCT*;

// Common-control initialisation: the classes are always available, so these only succeed.
struct INITCOMMONCONTROLSEX {
    DWORD dwSize;
    DWORD dwICC;
};
using LPINITCOMMONCONTROLSEX = INITCOMMONCONTROLSEX*;
constexpr DWORD ICC_WIN95_CLASSES = 0x000000FF;
constexpr DWORD ICC_DATE_CLASSES = 0x00000100;
constexpr DWORD ICC_INTERNET_CLASSES = 0x00000800;
BOOL InitCommonControlsEx(const INITCOMMONCONTROLSEX* icc);
void InitCommonControls();

namespace platform::ui {

// ---- Control state ------------------------------------------------------------------------

class ControlState {
public:
    explicit ControlState(HWND hwnd) : m_hwnd(hwnd) {}
    ControlState(const ControlState&) = delete;
    ControlState& operator=(const ControlState&) = delete;
    virtual ~ControlState() = default;

    HWND Hwnd() const { return m_hwnd; }
    // Handles one message of the control; the base hands everything to DefWindowProc.
    virtual LRESULT Proc(UINT msg, WPARAM wParam, LPARAM lParam);

protected:
    LRESULT Default(UINT msg, WPARAM wParam, LPARAM lParam);
    DWORD Style() const;
    int CtrlId() const;
    bool Enabled() const;

    const HWND m_hwnd;

private:
    friend LRESULT DispatchControlMessage(ControlState* (*)(HWND), HWND, UINT, WPARAM, LPARAM);
    int m_depth = 0;       // calls into Proc still running
    bool m_freed = false;  // WM_NCDESTROY seen: delete when the last call returns
};

using ControlFactory = ControlState* (*)(HWND hwnd);

// The body of every control window procedure: makes the state at WM_NCCREATE, dispatches, and
// frees it after WM_NCDESTROY when no nested call into it is left.
LRESULT DispatchControlMessage(ControlFactory factory, HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);

template <class T>
LRESULT ControlWndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    return DispatchControlMessage([](HWND h) -> ControlState* { return new T(h); }, hwnd, msg, wParam,
                                  lParam);
}

// Registers a control class whose windows keep their state through DispatchControlMessage
// (nothing happens when the name is registered already). cursor: a standard cursor name.
bool RegisterControlClass(const char* name, WNDPROC proc, UINT classStyle, LPCSTR cursor);

// The state of a window of a class registered with RegisterControlClass, or null.
ControlState* ControlStateOf(HWND hwnd);
template <class T>
T* StateAs(HWND hwnd) {
    return dynamic_cast<T*>(ControlStateOf(hwnd));
}

// The start-up of this library: registers every window class it has, from one list (once), and
// installs its hooks into the window layer. InitCommonControls and the application layer call
// it, CreateWindowEx does when it meets an unknown class name once that layer is linked in, and
// the dialog manager and the wrappers do before they create controls. Always true.
bool RegisterStandardControls();
// Plugs this library into the window layer (WindowHooks.h): the menu bar and the windows' own
// scroll bars in the non-client area, and RegisterStandardControls as the class provider.
void InstallControlHooks();

// ---- Notifications ------------------------------------------------------------------------

// WM_COMMAND(MAKEWPARAM(id, code), control) to the control's parent.
void NotifyCommand(HWND control, UINT code);
// WM_NOTIFY to the parent; fills hwndFrom, idFrom and code of `header` (the first member of a
// larger notification structure). Returns the parent's answer.
LRESULT NotifyParent(HWND control, UINT code, NMHDR* header);
LRESULT NotifyParent(HWND control, UINT code);

// ---- Colours and fonts ----------------------------------------------------------------------

// A brush FillRect and the drawing calls take: a system-colour "brush" (COLOR_x + 1, as the
// default WM_CTLCOLOR handling and window classes give them) becomes the system-colour brush.
HBRUSH ResolveBrush(HBRUSH brush);
// Sends WM_CTLCOLOR<kind> for the control to its parent with `dc` prepared (text colour, back
// colour), and returns the brush to paint the control's background with (never null).
HBRUSH ControlColorBrush(HWND control, HDC dc, UINT ctlColorMessage);
// The colour a resolved solid brush paints with (for text backgrounds), or `fallback`.
COLORREF BrushColor(HBRUSH brush, COLORREF fallback);
// WM_GETFONT of the control, or the default GUI font.
HFONT ControlFont(HWND control);
// Height of a line of text in that font (ascent + descent).
int FontLineHeight(HFONT font);

// ---- The flat skin --------------------------------------------------------------------------

namespace skin {
constexpr COLORREF kBorder = RGB(160, 160, 160);     // outline of fields and buttons
constexpr COLORREF kBorderHot = RGB(86, 157, 229);   // outline under the pointer
constexpr COLORREF kBorderFocus = RGB(0, 120, 215);  // outline of the focused field
constexpr COLORREF kBorderDisabled = RGB(204, 204, 204);
constexpr COLORREF kAccent = RGB(0, 120, 215);  // check marks, default button, selection
constexpr COLORREF kAccentDark = RGB(0, 84, 153);
constexpr COLORREF kButtonTop = RGB(253, 253, 253);
constexpr COLORREF kButtonBottom = RGB(229, 229, 229);
constexpr COLORREF kButtonHotTop = RGB(237, 246, 255);
constexpr COLORREF kButtonHotBottom = RGB(214, 232, 251);
constexpr COLORREF kButtonPressed = RGB(196, 222, 246);
constexpr COLORREF kButtonDisabled = RGB(244, 244, 244);
constexpr COLORREF kText = RGB(0, 0, 0);
constexpr COLORREF kTextDisabled = RGB(131, 131, 131);
constexpr COLORREF kFieldBack = RGB(255, 255, 255);
constexpr COLORREF kFieldBackDisabled = RGB(240, 240, 240);
constexpr COLORREF kTrack = RGB(233, 233, 233);  // scroll-bar and slider tracks
constexpr COLORREF kThumb = RGB(194, 194, 194);
constexpr COLORREF kThumbHot = RGB(160, 160, 160);
constexpr COLORREF kThumbPressed = RGB(120, 120, 120);
constexpr COLORREF kGlyph = RGB(80, 80, 80);
constexpr COLORREF kProgress = RGB(6, 176, 37);
constexpr COLORREF kSelection = RGB(0, 120, 215);
constexpr COLORREF kSelectionText = RGB(255, 255, 255);
constexpr COLORREF kHotItem = RGB(229, 243, 255);
}  // namespace skin

enum class Arrow { Up, Down, Left, Right };

void FillSolid(HDC dc, const RECT& r, COLORREF color);
// A one-pixel outline inside r.
void FrameSolid(HDC dc, const RECT& r, COLORREF color);
void FillGradientV(HDC dc, const RECT& r, COLORREF top, COLORREF bottom);
// A small filled triangle centred in r.
void DrawArrowGlyph(HDC dc, const RECT& r, Arrow direction, COLORREF color);
// A check mark drawn inside the box r.
void DrawCheckGlyph(HDC dc, const RECT& r, COLORREF color);

struct ButtonLook {
    bool hot = false;
    bool pressed = false;
    bool isDefault = false;
    bool disabled = false;
    bool focused = false;
};
// A flat push-button face (outline and fill) over r.
void DrawButtonFace(HDC dc, const RECT& r, const ButtonLook& look);
// A check box (state 0, 1 checked, 2 indeterminate) or radio button square/circle in box.
void DrawCheckBoxGlyph(HDC dc, const RECT& box, int state, const ButtonLook& look);
void DrawRadioGlyph(HDC dc, const RECT& box, bool checked, const ButtonLook& look);
// A field outline (edit, list, combo) with its focus and disabled looks.
void DrawFieldFrame(HDC dc, const RECT& r, bool focused, bool hot, bool disabled);
// Text in a font and colour, transparent, DrawText format flags; returns DrawText's height.
int DrawTextIn(HDC dc, HFONT font, std::string_view gbk, RECT r, UINT format, COLORREF color);
// Width and height of single-line text in a font.
SIZE TextSize(HDC dc, HFONT font, std::string_view gbk);

// Draws a flat one-pixel frame in the non-client area of a control with WS_BORDER,
// WS_EX_CLIENTEDGE or WS_EX_STATICEDGE (the control's own WM_NCPAINT); scroll bars of
// WS_VSCROLL/WS_HSCROLL are drawn too. Returns false when the window has no such frame.
bool PaintFlatNonClient(HWND hwnd, bool focused);

// ---- GBK text stepping ----------------------------------------------------------------------

// Start of the character just before `pos` (0 at the start); never splits a double-byte pair.
size_t PrevCharStart(std::string_view text, size_t pos);
// End of the character that starts at `pos` (text.size() at the end).
size_t NextCharEnd(std::string_view text, size_t pos);
// `pos` moved back to the nearest character boundary at or before it.
size_t CharBoundaryAtOrBefore(std::string_view text, size_t pos);

}  // namespace platform::ui
