/*
 * Implements the dialog manager over the window layer: it builds dialogs from templates, moves the
 * focus and the default button, turns keys into commands and runs modal dialogs, with CDialog on
 * top. Each dialog's state is a DialogInfo held in its window's extra bytes, made at WM_NCCREATE
 * and freed at WM_NCDESTROY. A message goes to the dialog procedure first, if there is one, and
 * then to DialogDefault. A modal run disables the owner, creates the dialog, loops until it ends,
 * and enables the owner again before destroying the dialog.
 */
#include "platform/ui/Dialog.h"

#include "platform/core/CString.h"
#include "platform/core/Process.h"
#include "platform/ui/App.h"
#include "platform/ui/Button.h"
#include "platform/ui/Dc.h"
#include "platform/ui/Edit.h"
#include "platform/ui/Font.h"
#include "platform/ui/Gdi.h"
#include "platform/ui/GdiClasses.h"
#include "platform/ui/MessageTable.h"
#include "platform/ui/Input.h"
#include "platform/ui/MessageLoop.h"
#include "platform/ui/Paint.h"
#include "platform/ui/SysMetrics.h"
#include "platform/ui/Window.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <map>
#include <mutex>
#include <vector>

IMPLEMENT_DYNAMIC(CDialog, CWnd)

namespace platform::ui {

namespace {

// The name doubles as the test for a dialog: IsDialogWindow compares it before InfoOf trusts the
// extra bytes.
constexpr const char* kDialogClass = "#32770";
// Our own slot after the DLGWINDOWEXTRA words: the dialog's state.
constexpr int kInfoSlot = 3 * static_cast<int>(sizeof(LONG_PTR));

// State of one dialog window. EndDialog only hides the window, so `ended` and `result` stay here
// for the modal loop to read before the window is destroyed.
struct DialogInfo {
    HFONT font = nullptr;
    bool ownsFont = false;
    // Pixels that correspond to 4 horizontal and 8 vertical dialog units. The default holds for
    // dialogs created without CreateParams.
    SIZE base{6, 12};
    UINT defId = 0;
    HWND focus = nullptr;  // the control that had the focus when the dialog was last active
    bool ended = false;
    bool activeAtEnd = false;  // the dialog was the active window when EndDialog hid it
    INT_PTR result = 0;
    HICON iconBig = nullptr;
    HICON iconSmall = nullptr;
};

// Returns null for windows of other classes, whose extra bytes may hold something else, and for a
// dialog before WM_NCCREATE or after WM_NCDESTROY. Callers must check, and must look the state up
// again after sending messages that could destroy the window.
DialogInfo* InfoOf(HWND hwnd) {
    if (!IsDialogWindow(hwnd)) return nullptr;
    return reinterpret_cast<DialogInfo*>(::GetWindowLongPtr(hwnd, kInfoSlot));
}

// What CreateWindowEx carries to the dialog's first messages.
struct CreateParams {
    HFONT font;
    SIZE base;
};

LRESULT DialogDefault(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);

LRESULT DialogClassProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) { return ::DefDlgProc(hwnd, msg, wParam, lParam); }

HFONT MakeDialogFont(const std::string& face, int pointSize) {
    // Points to pixels at a fixed 96 dpi: 9 points give 9 * 96 / 72 = 12. The negative sign makes
    // CreateFont take this as the character height without the internal leading.
    int height = -::MulDiv(pointSize, 96, 72);
    return ::CreateFont(height, 0, 0, 0, FW_NORMAL, 0, 0, 0, GB2312_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS,
                        DEFAULT_QUALITY, DEFAULT_PITCH | FF_DONTCARE, face.c_str());
}

std::string TemplateFace(const DialogTemplate& t) { return t.fontName.empty() ? std::string("宋体") : t.fontName; }
int TemplatePoints(const DialogTemplate& t) { return t.fontSize > 0 ? t.fontSize : 9; }

// Asks a control what kind it is and which keys it wants. Passing the key and message lets the
// control decide for that one key; a null window answers 0, so no key is claimed.
UINT DlgCode(HWND hwnd, WPARAM vk = 0, MSG* msg = nullptr) {
    if (!hwnd) return 0;
    return static_cast<UINT>(::SendMessage(hwnd, WM_GETDLGCODE, vk, reinterpret_cast<LPARAM>(msg)));
}

bool IsControlParent(HWND hwnd) {
    DWORD style = static_cast<DWORD>(::GetWindowLong(hwnd, GWL_STYLE));
    DWORD ex = static_cast<DWORD>(::GetWindowLong(hwnd, GWL_EXSTYLE));
    // DS_CONTROL is read only on child windows of the dialog class, because other classes may give
    // the same style bit another meaning.
    return (ex & WS_EX_CONTROLPARENT) || (IsDialogWindow(hwnd) && (style & DS_CONTROL) && (style & WS_CHILD));
}

// A control the dialog manager may move to: its own WS_VISIBLE and no WS_DISABLED (the dialog
// itself may still be hidden, as while it is being made).
bool Usable(HWND hwnd) {
    auto style = static_cast<DWORD>(::GetWindowLong(hwnd, GWL_STYLE));
    return (style & WS_VISIBLE) && !(style & WS_DISABLED);
}

// The dialog's controls in tab order: children in z-order, with the controls of visible
// control-parent children (WS_EX_CONTROLPARENT, child dialogs with DS_CONTROL) in their place.
void CollectItems(HWND parent, std::vector<HWND>* out) {
    for (HWND c = ::GetWindow(parent, GW_CHILD); c; c = ::GetWindow(c, GW_HWNDNEXT)) {
        if (IsControlParent(c)) {
            // A hidden or disabled container takes everything inside it out of the tab order. The
            // container itself is not listed in either case.
            if (Usable(c)) CollectItems(c, out);
            continue;
        }
        // Hidden and disabled controls are listed too, so a search can start from one. Whoever
        // moves the focus has to test Usable on the result.
        out->push_back(c);
    }
}

// The item of `dialog` that is `hwnd` or contains it (for the focus inside a combo box's edit).
HWND ItemOf(HWND dialog, HWND hwnd) {
    std::vector<HWND> items;
    CollectItems(dialog, &items);
    for (HWND h = hwnd; h && h != dialog; h = ::GetParent(h)) {
        if (std::find(items.begin(), items.end(), h) != items.end()) return h;
        // GetParent returns the owner of a popup, so the climb stops at a window that is not a
        // child instead of wandering into another window's tree.
        if (!(::GetWindowLong(h, GWL_STYLE) & WS_CHILD)) break;
    }
    return nullptr;
}

// A message for a control-parent child dialog (a property page) is handled by the dialog that
// holds it, as the dialog manager does.
HWND MessageDestination(HWND dialog) {
    for (;;) {
        DWORD style = static_cast<DWORD>(::GetWindowLong(dialog, GWL_STYLE));
        if (!(style & WS_CHILD)) return dialog;
        HWND parent = ::GetParent(dialog);
        if (!parent) return dialog;
        // Both ends must agree before climbing: the child has to be marked as part of its parent,
        // and the parent has to be a dialog or a control parent. Otherwise the child dialog
        // handles its own keys.
        bool inside = (style & DS_CONTROL) || (::GetWindowLong(dialog, GWL_EXSTYLE) & WS_EX_CONTROLPARENT);
        if (!inside || !(IsDialogWindow(parent) || IsControlParent(parent))) return dialog;
        dialog = parent;
    }
}

// The mnemonic of a control's text: the character after a single '&', upper-cased; 0 if none.
int Mnemonic(HWND hwnd) {
    char text[256];
    int n = ::GetWindowText(hwnd, text, sizeof text);
    for (int i = 0; i < n; ++i) {
        auto c = static_cast<unsigned char>(text[i]);
        // A byte from 0x81 up is taken as the first half of a two-byte character, and the second
        // half is skipped so it is not read as a character of its own.
        if (c >= 0x81 && i + 1 < n) {
            ++i;
            continue;
        }
        if (c == '&' && i + 1 < n) {
            auto m = static_cast<unsigned char>(text[i + 1]);
            // A doubled '&' is a literal ampersand. In "A&&B&C" the pair at index 1 is skipped,
            // and the '&' at index 4 makes 'C' the mnemonic.
            if (m == '&') {
                ++i;
                continue;
            }
            return std::toupper(m);
        }
    }
    return 0;
}

// Both codes are accepted, so the answer stays the same while UpdateDefaultButton switches a
// button between its normal and default look.
bool IsPushButton(HWND hwnd) { return (DlgCode(hwnd) & (DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON)) != 0; }

bool HandleMnemonic(HWND dialog, HWND focus, int ch) {
    int key = std::toupper(ch);
    // Space, control characters and values from 0x80 up are not mnemonics; returning false lets
    // them go on as ordinary input.
    if (key <= ' ' || key >= 0x80) return false;
    std::vector<HWND> items;
    CollectItems(dialog, &items);
    if (items.empty()) return false;
    // Search after the focused control, wrapping round.
    auto start = std::find(items.begin(), items.end(), ItemOf(dialog, focus));
    // With items A, B, C and the focus on B, first is 2 and the order tried is C, A, B. The
    // focused control comes last, so repeating the key walks through controls that share a letter.
    // With no focused item the search starts at the first one.
    size_t first = start == items.end() ? 0 : static_cast<size_t>(start - items.begin()) + 1;
    for (size_t k = 0; k < items.size(); ++k) {
        HWND c = items[(first + k) % items.size()];
        if (!Usable(c) || Mnemonic(c) != key) continue;
        UINT code = DlgCode(c);
        if (code & DLGC_STATIC) {
            // A label hands the focus to the next control that can take it.
            for (size_t j = 1; j < items.size(); ++j) {
                HWND next = items[(first + k + j) % items.size()];
                if (Usable(next) && (::GetWindowLong(next, GWL_STYLE) & WS_TABSTOP) && !(DlgCode(next) & DLGC_STATIC)) {
                    DialogSetFocus(dialog, next);
                    break;
                }
            }
            // The key counts as handled even when no control after the label can take the focus.
            return true;
        }
        if (code & (DLGC_BUTTON | DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON | DLGC_RADIOBUTTON)) {
            // A push button is clicked without being given the focus first; check boxes and radio
            // buttons receive it before the click.
            if (!(code & (DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON))) ::SetFocus(c);
            ::SendMessage(c, BM_CLICK, 0, 0);
        } else {
            DialogSetFocus(dialog, c);
        }
        return true;
    }
    return false;
}

// Turns a key press into navigation or a command. The control that received the key is asked
// first, and a false return sends the key back to IsDialogMessage, which dispatches it normally.
bool HandleKeyDown(HWND dialog, MSG* msg) {
    UINT vk = static_cast<UINT>(msg->wParam);
    UINT code = DlgCode(msg->hwnd, vk, msg);
    if (code & DLGC_WANTALLKEYS) return false;
    HWND focus = ::GetFocus();
    switch (vk) {
    case VK_TAB: {
        if (code & DLGC_WANTTAB) return false;
        bool back = ::GetKeyState(VK_SHIFT) < 0;
        ::SendMessage(dialog, WM_NEXTDLGCTL, back ? 1 : 0, 0);
        return true;
    }
    case VK_LEFT:
    case VK_RIGHT:
    case VK_UP:
    case VK_DOWN: {
        if (code & DLGC_WANTARROWS) return false;
        HWND item = ItemOf(dialog, focus);
        // Left and Up go backwards, Right and Down forwards, wrapping inside the group. If the
        // focus is in no item, the search returns the dialog's first item.
        HWND next = ::GetNextDlgGroupItem(dialog, item, vk == VK_LEFT || vk == VK_UP);
        if (next && next != item) {
            UINT nextCode = DlgCode(next);
            ::SendMessage(dialog, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(next), TRUE);
            // Arrowing onto an automatic radio button also selects it. The click, unlike a bare
            // BM_SETCHECK, lets the button clear its group and notify its parent. Other controls
            // only receive the focus.
            if ((nextCode & DLGC_RADIOBUTTON) &&
                (static_cast<DWORD>(::GetWindowLong(next, GWL_STYLE)) & BS_TYPEMASK) == BS_AUTORADIOBUTTON)
                ::SendMessage(next, BM_CLICK, 0, 0);
        }
        return true;
    }
    case VK_RETURN: {
        HWND target = nullptr;
        int id = 0;
        HWND item = ItemOf(dialog, focus);
        // Enter presses the focused push button. From any other control it uses the dialog's
        // default id, or IDOK when none is set. The command goes out even if no control has that
        // id, with a null handle.
        if (item && IsPushButton(item)) {
            target = item;
            id = ::GetDlgCtrlID(item);
        } else {
            LRESULT def = ::SendMessage(dialog, DM_GETDEFID, 0, 0);
            id = HIWORD(def) == DC_HASDEFID ? LOWORD(def) : IDOK;
            target = ::GetDlgItem(dialog, id);
        }
        // Disabling or hiding the button blocks Enter as well: the key is used up with a beep and
        // no command is sent.
        if (target && !Usable(target)) {
            ::MessageBeep(0);
            return true;
        }
        ::SendMessage(dialog, WM_COMMAND, MAKEWPARAM(static_cast<WORD>(id), BN_CLICKED), reinterpret_cast<LPARAM>(target));
        return true;
    }
    case VK_ESCAPE:
    case VK_CANCEL: {
        // The handle may be null: a dialog without a Cancel button still gets the IDCANCEL
        // command, so Escape works there too.
        HWND cancel = ::GetDlgItem(dialog, IDCANCEL);
        ::SendMessage(dialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), reinterpret_cast<LPARAM>(cancel));
        return true;
    }
    default:
        return false;
    }
}

// ---- Default handling of the dialog class --------------------------------------------------

void RestoreFocus(HWND hwnd, DialogInfo* info) {
    // The remembered control may have been destroyed or moved to another parent since it was
    // stored, so it is checked before use. The first tab stop comes next, and the dialog itself
    // takes the focus when neither can.
    HWND target = info && info->focus && ::IsWindow(info->focus) && ::IsChild(hwnd, info->focus) ? info->focus : nullptr;
    if (!target) target = ::GetNextDlgTabItem(hwnd, nullptr, FALSE);
    if (target && Usable(target)) ::SetFocus(target);
    else ::SetFocus(hwnd);
}

LRESULT DialogDefault(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    DialogInfo* info = InfoOf(hwnd);
    switch (msg) {
    case WM_NCCREATE: {
        auto* existing = reinterpret_cast<DialogInfo*>(::GetWindowLongPtr(hwnd, kInfoSlot));
        if (!existing) {
            auto* fresh = new DialogInfo;
            auto* cs = reinterpret_cast<CREATESTRUCT*>(lParam);
            // Dialogs made from a template carry their font; others use the default GUI font.
            if (cs && cs->lpCreateParams) {
                // The parameters live on CreateFromTemplate's stack, so their values are copied
                // during this message. Any non-null lpCreateParams given to this window class is
                // read as a CreateParams; code creating such a window must not pass another type.
                auto* params = static_cast<CreateParams*>(cs->lpCreateParams);
                fresh->font = params->font;
                fresh->ownsFont = params->font != nullptr;
                fresh->base = params->base;
            }
            ::SetWindowLongPtr(hwnd, kInfoSlot, reinterpret_cast<LONG_PTR>(fresh));
        }
        return ::DefWindowProc(hwnd, msg, wParam, lParam);
    }
    case WM_NCDESTROY:
        // The slot is cleared before the state is deleted, so a later InfoOf returns null and not
        // a dangling pointer.
        if (info) {
            ::SetWindowLongPtr(hwnd, kInfoSlot, 0);
            if (info->ownsFont && info->font) ::DeleteObject(info->font);
            delete info;
        }
        return ::DefWindowProc(hwnd, msg, wParam, lParam);
    case WM_ERASEBKGND: {
        auto dc = reinterpret_cast<HDC>(wParam);
        // The dialog procedure or a CWnd handler can choose the background by answering
        // WM_CTLCOLORDLG. An answer that is not a brush falls back to the button face colour.
        HBRUSH brush = ResolveBrush(reinterpret_cast<HBRUSH>(::SendMessage(hwnd, WM_CTLCOLORDLG, wParam, reinterpret_cast<LPARAM>(hwnd))));
        if (!brush || ::GetObjectType(brush) != OBJ_BRUSH) brush = ::GetSysColorBrush(COLOR_BTNFACE);
        RECT r{};
        ::GetClientRect(hwnd, &r);
        ::FillRect(dc, &r, brush);
        return 1;
    }
    case WM_ACTIVATE:
        // The focused child is remembered on the way out and gets the focus back on the way in. A
        // non-zero high word means the window is minimized, and then the focus is left alone.
        if (LOWORD(wParam) == WA_INACTIVE) {
            HWND focus = ::GetFocus();
            if (info && focus && ::IsChild(hwnd, focus)) info->focus = focus;
        } else if (!HIWORD(wParam)) {
            RestoreFocus(hwnd, info);
        }
        return 0;
    case WM_SETFOCUS:
        RestoreFocus(hwnd, info);
        return 0;
    case WM_CLOSE: {
        // Closing becomes a Cancel command, so the close box and the Cancel button share one path.
        // It is posted so the work runs after this message has returned. With the Cancel button
        // disabled, closing does nothing; the window is not destroyed here.
        HWND cancel = ::GetDlgItem(hwnd, IDCANCEL);
        if (!cancel || ::IsWindowEnabled(cancel))
            ::PostMessage(hwnd, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), reinterpret_cast<LPARAM>(cancel));
        return 0;
    }
    case WM_NEXTDLGCTL: {
        HWND target;
        // A non-zero low word of lParam means wParam is the handle of the control to go to.
        // Otherwise wParam is the direction, non-zero for backwards, starting from the item that
        // has the focus.
        if (LOWORD(lParam)) {
            target = reinterpret_cast<HWND>(wParam);
        } else {
            HWND item = ItemOf(hwnd, ::GetFocus());
            target = ::GetNextDlgTabItem(hwnd, item, wParam != 0);
        }
        if (target && ::IsWindow(target)) DialogSetFocus(hwnd, target);
        return 0;
    }
    case DM_GETDEFID:
        // DC_HASDEFID in the high word tells a stored id from none at all. An id of 0 counts as
        // none, and Enter then falls back to IDOK.
        if (info && info->defId) return MAKELONG(static_cast<WORD>(info->defId), DC_HASDEFID);
        return 0;
    case DM_SETDEFID: {
        if (!info) return FALSE;
        UINT oldId = info->defId;
        info->defId = static_cast<UINT>(wParam);
        HWND oldBtn = oldId ? ::GetDlgItem(hwnd, static_cast<int>(oldId)) : nullptr;
        HWND newBtn = ::GetDlgItem(hwnd, static_cast<int>(wParam));
        // The old button is demoted only if it still shows the default look, and the new one is
        // promoted only if it is a push button. Any other kind of control with that id keeps its
        // style.
        if (oldBtn && oldBtn != newBtn && (DlgCode(oldBtn) & DLGC_DEFPUSHBUTTON))
            ::SendMessage(oldBtn, BM_SETSTYLE, BS_PUSHBUTTON, TRUE);
        if (newBtn && (DlgCode(newBtn) & DLGC_UNDEFPUSHBUTTON)) ::SendMessage(newBtn, BM_SETSTYLE, BS_DEFPUSHBUTTON, TRUE);
        return TRUE;
    }
    case WM_GETFONT:
        return info ? reinterpret_cast<LRESULT>(info->font) : 0;
    case WM_SETFONT:
        // A font arriving here belongs to the sender, so ownership is dropped and an owned
        // predecessor is deleted. The comparison matters: CreateFromTemplate sends the font the
        // dialog already owns, and without the test that font would be deleted while in use.
        if (info && reinterpret_cast<HFONT>(wParam) != info->font) {
            if (info->ownsFont && info->font) ::DeleteObject(info->font);
            info->font = reinterpret_cast<HFONT>(wParam);
            info->ownsFont = false;
        }
        return 0;
    case WM_SETICON: {
        if (!info) return 0;
        HICON& slot = wParam ? info->iconBig : info->iconSmall;
        HICON old = slot;
        slot = reinterpret_cast<HICON>(lParam);
        return reinterpret_cast<LRESULT>(old);
    }
    case WM_GETICON:
        if (!info) return 0;
        // Without a small icon the big one is reported instead.
        return reinterpret_cast<LRESULT>(wParam ? info->iconBig : (info->iconSmall ? info->iconSmall : info->iconBig));
    case WM_VKEYTOITEM:
    case WM_CHARTOITEM:
        // Tells the list box that the key was not handled, so it performs its default action.
        return -1;
    case WM_COMPAREITEM:
    case WM_INITDIALOG:
        return 0;
    default:
        return ::DefWindowProc(hwnd, msg, wParam, lParam);
    }
}

// Cache key for DialogBaseUnits, ordered by face and then by size.
struct BaseKey {
    std::string face;
    int points;
    bool operator<(const BaseKey& o) const { return face != o.face ? face < o.face : points < o.points; }
};

// Creates a dialog and its controls from a template. `wnd`, when given, becomes the dialog's
// CWnd (attached before the first message).
HWND CreateFromTemplate(HINSTANCE instance, const DialogTemplate& t, HWND parent, DLGPROC proc, LPARAM param, CWnd* wnd) {
    // The items below are created by class name, so the control classes have to be registered by
    // then.
    RegisterStandardControls();
    std::string face = TemplateFace(t);
    int points = TemplatePoints(t);
    SIZE base = DialogBaseUnits(face, points);
    HFONT font = MakeDialogFont(face, points);

    DWORD style = t.style;
    DWORD exStyle = t.exStyle;
    if (style & DS_MODALFRAME) exStyle |= WS_EX_DLGMODALFRAME;
    bool child = (style & WS_CHILD) != 0;
    if (!child) style |= WS_POPUP;
    // Moved to the origin because only the size matters here. The template describes the client
    // area, and the frame is added around it according to the final styles.
    RECT units{0, 0, t.rect.right - t.rect.left, t.rect.bottom - t.rect.top};
    RECT client = DialogUnitsToPixels(units, base);
    RECT frame = client;
    ::AdjustWindowRectEx(&frame, style, FALSE, exStyle);
    // With base units of 6 by 12, a template position of (20, 16) becomes 20 * 6 / 4 = 30 and 16 *
    // 12 / 8 = 24 pixels.
    POINT pos{::MulDiv(t.rect.left, base.cx, 4), ::MulDiv(t.rect.top, base.cy, 8)};
    if (!child && !(style & DS_ABSALIGN) && parent) {
        // Placed relative to the owner's client area.
        ::ClientToScreen(parent, &pos);
    }
    int width = frame.right - frame.left, height = frame.bottom - frame.top;
    if (!child) {
        RECT work{};
        ::SystemParametersInfo(SPI_GETWORKAREA, 0, &work, 0);
        // Keeps the dialog inside the work area: for one running from 0 to 1920, a 400 pixel wide
        // dialog asked for at 1700 lands at 1520. The upper bound on the position is applied
        // first, so a dialog larger than the area keeps its top left corner visible.
        pos.x = std::max<LONG>(work.left, std::min<LONG>(pos.x, work.right - width));
        pos.y = std::max<LONG>(work.top, std::min<LONG>(pos.y, work.bottom - height));
    }

    // Reaches WM_NCCREATE through lpCreateParams, so the state has its font and base units from
    // the start. The dialog procedure is stored only after creation and does not see the creation
    // messages.
    CreateParams params{font, base};
    // Created hidden whatever the template asks for, so that the dialog appears only after its
    // controls exist and WM_INITDIALOG has run.
    DWORD createStyle = style & ~WS_VISIBLE;
    HWND hwnd = nullptr;
    if (wnd) {
        if (wnd->CWnd::CreateEx(exStyle, kDialogClass, t.caption.c_str(), createStyle, pos.x, pos.y, width, height, parent,
                                nullptr, &params))
            hwnd = wnd->m_hWnd;
    } else {
        hwnd = ::CreateWindowEx(exStyle, kDialogClass, t.caption.c_str(), createStyle, pos.x, pos.y, width, height, parent,
                                nullptr, instance, &params);
    }
    if (!hwnd) {
        ::DeleteObject(font);
        return nullptr;
    }
    ::SetWindowLongPtr(hwnd, DWLP_DLGPROC, reinterpret_cast<LONG_PTR>(proc));
    ::SendMessage(hwnd, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    // WM_SETFONT handled by a CDialog leaves the font with the dialog; it still owns it.
    if (DialogInfo* info = InfoOf(hwnd)) {
        if (info->font == font) {
            info->ownsFont = true;
        } else {
            ::DeleteObject(font);
            font = info->font;
        }
    }

    for (const DialogItemTemplate& item : t.items) {
        // Items use the same base units as the dialog itself, so the whole layout scales with its
        // font.
        RECT r = DialogUnitsToPixels(item.rect, base);
        HWND c = ::CreateWindowEx(item.exStyle, item.className.c_str(), item.text.c_str(), item.style | WS_CHILD, r.left,
                                  r.top, r.right - r.left, r.bottom - r.top, hwnd,
                                  reinterpret_cast<HMENU>(static_cast<UINT_PTR>(item.id)), instance, nullptr);
        if (!c) {
            std::string trace = "dialog control of class " + item.className + " could not be created";
            ::OutputDebugString(trace.c_str());
            // With DS_NOFAILCREATE a missing control is skipped. Without it, one failed control
            // takes the whole dialog down.
            if (style & DS_NOFAILCREATE) continue;
            ::DestroyWindow(hwnd);
            return nullptr;
        }
        // Template order is tab order: each control goes behind the ones before it.
        ::SetWindowPos(c, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE | SWP_NOREDRAW);
        ::SendMessage(c, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
        // A default push button in the template is the dialog's default id.
        if ((item.style & BS_TYPEMASK) == BS_DEFPUSHBUTTON && (DlgCode(c) & DLGC_DEFPUSHBUTTON)) {
            // The first default push button in the template wins; later ones do not replace the
            // stored id.
            if (DialogInfo* info = InfoOf(hwnd); info && !info->defId) info->defId = item.id;
        }
    }

    // Null when no control is a usable tab stop, so the uses below test it again.
    HWND first = ::GetNextDlgTabItem(hwnd, nullptr, FALSE);
    LRESULT init = ::SendMessage(hwnd, WM_INITDIALOG, reinterpret_cast<WPARAM>(first), param);
    // The handler may have destroyed the dialog, and then there is no window to return.
    if (!::IsWindow(hwnd)) return nullptr;
    // A non-zero answer asks for the focus to go to `first`; zero means the handler has placed the
    // focus itself. Storing it also serves dialogs shown later, since RestoreFocus and the modal
    // loop read it.
    if (init) {
        if (DialogInfo* info = InfoOf(hwnd); info && first && ::IsWindow(first)) info->focus = first;
    }
    if (style & DS_CENTER) {
        // A temporary CWnd borrows the handle just to reach CenterWindow. The handle is taken out
        // again before the destructor runs, so the wrapper does not destroy the dialog.
        CWnd holder(hwnd);
        holder.CenterWindow();
        holder.m_hWnd = nullptr;
    }
    if (t.style & WS_VISIBLE) {
        DialogInfo* info = InfoOf(hwnd);
        // EndDialog may have been called during WM_INITDIALOG; such a dialog must not be shown
        // again.
        if (!info || !info->ended) {
            ::ShowWindow(hwnd, SW_SHOWNORMAL);
            if (init && first && ::IsWindow(first) && ::IsWindowVisible(hwnd)) DialogSetFocus(hwnd, first);
        }
    }
    return hwnd;
}

// The modal loop of DialogBox and the message box: the dialog's messages go through
// IsDialogMessage, everything else is dispatched as usual.
INT_PTR RunDialogLoop(HWND hwnd) {
    DialogInfo* info = InfoOf(hwnd);
    // A modal dialog is shown even if its template lacks WS_VISIBLE, since the user could not end
    // it otherwise. One that has already ended stays hidden.
    if (info && !info->ended && !::IsWindowVisible(hwnd)) ::ShowWindow(hwnd, SW_SHOWNORMAL);
    if (info && info->focus && ::IsWindow(info->focus) && ::GetFocus() != info->focus && !info->ended)
        DialogSetFocus(hwnd, info->focus);
    for (;;) {
        // Looked up again on each pass, because a dispatched message may have destroyed the dialog
        // and freed the state the old pointer referred to.
        info = InfoOf(hwnd);
        if (!info || info->ended) break;
        MSG msg;
        // WM_QUIT is meant for the outer loop as well, so it is posted again with its exit code
        // before this loop gives up.
        if (!::GetMessage(&msg, nullptr, 0, 0)) {
            ::PostQuitMessage(static_cast<int>(msg.wParam));
            break;
        }
        if (!::IsDialogMessage(hwnd, &msg)) {
            ::TranslateMessage(&msg);
            ::DispatchMessage(&msg);
        }
    }
    info = InfoOf(hwnd);
    // -1 reports that the window was gone before its result could be read.
    return info ? info->result : -1;
}

// The owner has to be a top-level window, so a caller may pass a control or a child window and its
// root is used, which is also the window a modal dialog disables.
HWND OwnerFor(HWND parent) {
    if (!parent) return nullptr;
    HWND top = ::GetAncestor(parent, GA_ROOT);
    return top ? top : parent;
}

INT_PTR DialogBoxCore(HINSTANCE instance, const DialogTemplate* t, HWND parent, DLGPROC proc, LPARAM param) {
    if (!t) return -1;
    HWND owner = OwnerFor(parent);
    // Remembers whether this call is the one that disables the owner. An owner already disabled,
    // for example by an outer modal dialog, stays that way afterwards.
    bool reenable = owner && ::IsWindowEnabled(owner);
    if (reenable) ::EnableWindow(owner, FALSE);
    HWND hwnd = CreateFromTemplate(instance, *t, owner, proc, param, nullptr);
    INT_PTR result = -1;
    if (hwnd) {
        result = RunDialogLoop(hwnd);
        DialogInfo* info = InfoOf(hwnd);
        // EndDialog hides the window, which can already have cost it the activation, so the flag
        // saved there is consulted too.
        bool wasActive = ::GetActiveWindow() == hwnd || (info && info->activeAtEnd);
        // The owner is enabled while the dialog still exists. A disabled window cannot be
        // activated, so destroying the dialog first could hand the activation to some other
        // window.
        if (reenable) ::EnableWindow(owner, TRUE);
        reenable = false;
        if (owner && wasActive) ::SetActiveWindow(owner);
        if (::IsWindow(hwnd)) ::DestroyWindow(hwnd);
    }
    // Reached with the flag still set only when the dialog could not be created; the owner must
    // not stay disabled.
    if (reenable) ::EnableWindow(owner, TRUE);
    return result;
}

}  // namespace

// ---------------------------------------------------------------------------------------

void RegisterDialogClass() {
    WNDCLASS existing{};
    // Makes repeated calls harmless: an existing class is left as it is.
    if (::GetClassInfo(nullptr, kDialogClass, &existing)) return;
    WNDCLASS wc{};
    wc.style = CS_DBLCLKS | CS_SAVEBITS | CS_GLOBALCLASS;
    wc.lpfnWndProc = &DialogClassProc;
    // Room for the three DWLP_ values plus the DialogInfo pointer. In a 64-bit build that is 24 +
    // 8 = 32 bytes, with the pointer at offset 24.
    wc.cbWndExtra = kInfoSlot + static_cast<int>(sizeof(LONG_PTR));
    wc.hCursor = ::LoadCursor(nullptr, IDC_ARROW);
    wc.lpszClassName = kDialogClass;
    ::RegisterClass(&wc);
}

bool IsDialogWindow(HWND hwnd) {
    // A longer class name is cut to fit, which cannot make it equal to the six-character dialog
    // class name.
    char name[16];
    if (!hwnd || !::GetClassName(hwnd, name, sizeof name)) return false;
    return std::strcmp(name, kDialogClass) == 0;
}

// Measures a font once per face and size and caches the result. The lock is not held while
// measuring, so two threads may measure the same font at the same time; both then store their
// result under the same key.
SIZE DialogBaseUnits(const std::string& faceGbk, int pointSize) {
    static std::mutex mutex;
    static std::map<BaseKey, SIZE> cache;
    BaseKey key{faceGbk, pointSize};
    {
        std::lock_guard guard(mutex);
        auto it = cache.find(key);
        if (it != cache.end()) return it->second;
    }
    HFONT font = MakeDialogFont(faceGbk, pointSize);
    HDC dc = ::CreateCompatibleDC(nullptr);
    HGDIOBJ old = ::SelectObject(dc, font);
    static const char kLetters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
    SIZE size{0, 0};
    ::GetTextExtentPoint32(dc, kLetters, 52, &size);
    TEXTMETRIC tm{};
    ::GetTextMetrics(dc, &tm);
    ::SelectObject(dc, old);
    ::DeleteDC(dc);
    ::DeleteObject(font);
    // The average width rounded as the dialog manager rounds it, and the font's height. The
    // Chinese grid faces (宋体 and the like) were bitmap fonts whose height is the em size, so
    // their dialogs keep that height whatever the installed outline font reports.
    int height = tm.tmHeight;
    // For a 9 point grid face this gives 9 * 96 / 72 = 12.
    if (platform::gdi::MapFaceName(faceGbk).monoCells) height = ::MulDiv(pointSize, 96, 72);
    // If the 52 letters measure 338 pixels, 338 / 26 = 13 and (13 + 1) / 2 = 7, so an average of
    // 6.5 rounds up. The lower limit of 1 keeps a failed measurement from collapsing every
    // converted size to zero.
    SIZE base{std::max<LONG>(1, (size.cx / 26 + 1) / 2), std::max<LONG>(1, height)};
    std::lock_guard guard(mutex);
    cache[key] = base;
    return base;
}

RECT DialogUnitsToPixels(const RECT& units, SIZE base) {
    // Position and size convert separately, as the dialog manager converts a template item.
    int x = ::MulDiv(units.left, base.cx, 4), y = ::MulDiv(units.top, base.cy, 8);
    // With a base width of 7, edges at 1 and 11 give x = 2 and a width of 10 * 7 / 4 = 18, so the
    // right edge is 20. Converting the edge 11 directly would give 19, and equal template widths
    // would differ with their position.
    return RECT{x, y, x + ::MulDiv(units.right - units.left, base.cx, 4), y + ::MulDiv(units.bottom - units.top, base.cy, 8)};
}

HWND CreateDialogWindow(HINSTANCE instance, const DialogTemplate& dialog, HWND parent, DLGPROC proc, LPARAM param,
                        CWnd* attach) {
    return CreateFromTemplate(instance, dialog, parent, proc, param, attach);
}

// Leaves the default look on one push button at most: the focused one, or else the one with the
// default id. Only styles change. The stored id stays, so the look returns to that button once the
// focus leaves the other push buttons.
void UpdateDefaultButton(HWND dialog, HWND focus) {
    if (!dialog) return;
    DialogInfo* info = InfoOf(dialog);
    HWND item = focus ? ItemOf(dialog, focus) : nullptr;
    HWND wanted = nullptr;
    if (item && IsPushButton(item)) {
        wanted = item;
    } else if (info && info->defId) {
        wanted = ::GetDlgItem(dialog, static_cast<int>(info->defId));
    }
    std::vector<HWND> items;
    CollectItems(dialog, &items);
    for (HWND c : items) {
        UINT code = DlgCode(c);
        if ((code & DLGC_DEFPUSHBUTTON) && c != wanted) ::SendMessage(c, BM_SETSTYLE, BS_PUSHBUTTON, TRUE);
        else if ((code & DLGC_UNDEFPUSHBUTTON) && c == wanted) ::SendMessage(c, BM_SETSTYLE, BS_DEFPUSHBUTTON, TRUE);
    }
}

void DialogSetFocus(HWND dialog, HWND control) {
    if (!control) return;
    UINT code = DlgCode(control);
    ::SetFocus(control);
    // Selects the whole text, so that typing replaces it after a move by keyboard.
    if (code & DLGC_HASSETSEL) ::SendMessage(control, EM_SETSEL, 0, -1);
    UpdateDefaultButton(dialog, control);
}

}  // namespace platform::ui

using platform::ui::DialogInfo;
using platform::ui::InfoOf;

// ---------------------------------------------------------------------------------------
// The Win32 dialog functions.

HWND CreateDialogParam(HINSTANCE instance, LPCSTR templateName, HWND parent, DLGPROC proc, LPARAM param) {
    // Without an instance, the module holding the template is searched for by name and type. The
    // same module then becomes the instance for the dialog and its controls.
    HINSTANCE lib = instance ? instance : AfxFindResourceHandle(templateName, RT_DIALOG);
    const auto* t = platform::ui::FindDialogTemplate(lib, templateName);
    return CreateDialogIndirectParam(lib, t, parent, proc, param);
}

HWND CreateDialogIndirectParam(HINSTANCE instance, const platform::ui::DialogTemplate* dialog, HWND parent, DLGPROC proc,
                               LPARAM param) {
    if (!dialog) return nullptr;
    // A child dialog keeps the exact parent it was given; any other dialog is owned by that
    // window's top-level ancestor.
    HWND owner = (dialog->style & WS_CHILD) ? parent : platform::ui::OwnerFor(parent);
    return platform::ui::CreateFromTemplate(instance, *dialog, owner, proc, param, nullptr);
}

INT_PTR DialogBoxParam(HINSTANCE instance, LPCSTR templateName, HWND parent, DLGPROC proc, LPARAM param) {
    HINSTANCE lib = instance ? instance : AfxFindResourceHandle(templateName, RT_DIALOG);
    return platform::ui::DialogBoxCore(lib, platform::ui::FindDialogTemplate(lib, templateName), parent, proc, param);
}

INT_PTR DialogBoxIndirectParam(HINSTANCE instance, const platform::ui::DialogTemplate* dialog, HWND parent, DLGPROC proc,
                               LPARAM param) {
    return platform::ui::DialogBoxCore(instance, dialog, parent, proc, param);
}

// Marks the dialog as ended and hides it, but does not destroy it: that is left to the code that
// ran the loop, or to the owner of a modeless dialog. Returns FALSE if the window is not a dialog
// with state.
BOOL EndDialog(HWND dialog, INT_PTR result) {
    DialogInfo* info = InfoOf(dialog);
    if (!info) return FALSE;
    info->ended = true;
    info->result = result;
    // Read before hiding, because hiding can move the activation. The saved flag is only ever
    // added to, so a second call on the now hidden dialog does not erase it.
    bool wasActive = ::GetActiveWindow() == dialog;
    info->activeAtEnd = info->activeAtEnd || wasActive;
    ::SetWindowPos(dialog, nullptr, 0, 0, 0, 0, SWP_HIDEWINDOW | SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    if (wasActive) {
        HWND owner = ::GetWindow(dialog, GW_OWNER);
        // During a modal run the owner is normally still disabled at this point; DialogBoxCore or
        // DoModal then activates it after enabling it.
        if (owner && ::IsWindowEnabled(owner)) ::SetActiveWindow(owner);
    }
    // Wakes a loop waiting for the next message so it sees the end.
    ::PostMessage(dialog, WM_NULL, 0, 0);
    return TRUE;
}

LRESULT DefDlgProc(HWND dialog, UINT msg, WPARAM wParam, LPARAM lParam) {
    auto proc = reinterpret_cast<DLGPROC>(::GetWindowLongPtr(dialog, DWLP_DLGPROC));
    if (proc && platform::ui::IsDialogWindow(dialog)) {
        ::SetWindowLongPtr(dialog, DWLP_MSGRESULT, 0);
        INT_PTR r = proc(dialog, msg, wParam, lParam);
        // The procedure may have destroyed the dialog, and its extra bytes can then no longer be
        // read.
        if (!::IsWindow(dialog)) return r;
        if (r) {
            // For these messages the procedure's return value is the answer itself. For others,
            // non-zero only means handled and the answer is in DWLP_MSGRESULT, which was cleared
            // before the call so that a procedure storing nothing returns 0.
            switch (msg) {
            case WM_COMPAREITEM:
            case WM_VKEYTOITEM:
            case WM_CHARTOITEM:
            case WM_INITDIALOG:
            case WM_CTLCOLORMSGBOX:
            case WM_CTLCOLOREDIT:
            case WM_CTLCOLORLISTBOX:
            case WM_CTLCOLORBTN:
            case WM_CTLCOLORDLG:
            case WM_CTLCOLORSCROLLBAR:
            case WM_CTLCOLORSTATIC:
                return r;
            default:
                return ::GetWindowLongPtr(dialog, DWLP_MSGRESULT);
            }
        }
    }
    return platform::ui::DialogDefault(dialog, msg, wParam, lParam);
}

BOOL IsDialogMessage(HWND dialog, LPMSG msg) {
    if (!dialog || !msg || !msg->hwnd) return FALSE;
    // FALSE leaves the message to the caller. From here on the answer is TRUE, because the message
    // is either used or dispatched below, and the caller must not dispatch it a second time.
    if (msg->hwnd != dialog && !::IsChild(dialog, msg->hwnd)) return FALSE;
    HWND dest = platform::ui::MessageDestination(dialog);
    bool handled = false;
    switch (msg->message) {
    case WM_KEYDOWN:
        handled = platform::ui::HandleKeyDown(dest, msg);
        break;
    case WM_SYSCHAR:
        handled = platform::ui::HandleMnemonic(dest, ::GetFocus(), static_cast<int>(msg->wParam));
        // Space and control characters are left out, so they are dispatched like other messages.
        if (!handled && msg->wParam > ' ') {
            // Alt with a letter no control answers to: nothing happens (no system menu here).
            ::MessageBeep(0);
            handled = true;
        }
        break;
    case WM_CHAR: {
        UINT code = platform::ui::DlgCode(msg->hwnd, msg->wParam, msg);
        // A control that takes text, such as an edit, keeps plain letters. On one that does not,
        // such as a button, a letter works as a mnemonic without Alt.
        if (code & (DLGC_WANTCHARS | DLGC_WANTALLKEYS)) break;
        if (msg->wParam == '\t' && (code & DLGC_WANTTAB)) break;
        handled = platform::ui::HandleMnemonic(dest, ::GetFocus(), static_cast<int>(msg->wParam));
        break;
    }
    default:
        break;
    }
    if (!handled) {
        ::TranslateMessage(msg);
        ::DispatchMessage(msg);
        // A click moves the focus; the default button follows it.
        if (msg->message == WM_LBUTTONDOWN && ::IsWindow(dest)) platform::ui::UpdateDefaultButton(dest, ::GetFocus());
    }
    return TRUE;
}

HWND GetNextDlgTabItem(HWND dialog, HWND control, BOOL previous) {
    std::vector<HWND> items;
    platform::ui::CollectItems(dialog, &items);
    if (items.empty()) return nullptr;
    auto usableStop = [](HWND h) {
        return platform::ui::Usable(h) && (::GetWindowLong(h, GWL_STYLE) & WS_TABSTOP);
    };
    size_t n = items.size();
    auto it = control ? std::find(items.begin(), items.end(), control) : items.end();
    size_t start;
    // With five items, going forward starts at 4 and first tries (4 + 1) % 5 = 0; going backward
    // starts at 0 and first tries (0 + 5 - 1) % 5 = 4.
    if (it == items.end()) start = previous ? 0 : n - 1;  // so the first step lands on an end
    else start = static_cast<size_t>(it - items.begin());
    // Running up to n includes the starting control as the last candidate, so a dialog with a
    // single tab stop returns that one. If nothing qualifies, the argument comes back unchanged,
    // and it may be null.
    for (size_t k = 1; k <= n; ++k) {
        size_t i = previous ? (start + n - k) % n : (start + k) % n;
        if (usableStop(items[i])) return items[i];
    }
    return control;
}

HWND GetNextDlgGroupItem(HWND dialog, HWND control, BOOL previous) {
    std::vector<HWND> items;
    platform::ui::CollectItems(dialog, &items);
    if (items.empty()) return nullptr;
    auto it = control ? std::find(items.begin(), items.end(), control) : items.end();
    // A null control, or one that is not in the dialog, yields the first item.
    if (it == items.end()) return items.front();
    size_t pos = static_cast<size_t>(it - items.begin());
    // The group: from the WS_GROUP item at or before the control to the item before the next one.
    auto isGroupStart = [&](size_t i) { return (::GetWindowLong(items[i], GWL_STYLE) & WS_GROUP) != 0; };
    size_t first = pos;
    while (first > 0 && !isGroupStart(first)) --first;
    size_t last = pos + 1;
    while (last < items.size() && !isGroupStart(last)) ++last;
    size_t count = last - first;
    for (size_t k = 1; k < count; ++k) {
        size_t offset = pos - first;
        // In a group covering items 2 to 4 with the control at 4, first is 2, count is 3 and
        // offset is 2, so the first step forward gives 2 + (2 + 1) % 3 = 2, back at the start of
        // the group.
        size_t i = first + (previous ? (offset + count - k) % count : (offset + k) % count);
        if (platform::ui::Usable(items[i])) return items[i];
    }
    return control;
}

BOOL MapDialogRect(HWND dialog, LPRECT rect) {
    DialogInfo* info = InfoOf(dialog);
    // Uses the base units stored at creation. A later WM_SETFONT does not change them, so
    // converted rectangles keep matching the template's layout.
    if (!info || !rect) return FALSE;
    *rect = platform::ui::DialogUnitsToPixels(*rect, info->base);
    return TRUE;
}

// A fixed 8 by 16, independent of any dialog's font. Code that lays out a particular dialog needs
// MapDialogRect instead.
LONG GetDialogBaseUnits() { return MAKELONG(8, 16); }

BOOL CheckDlgButton(HWND dialog, int id, UINT check) {
    HWND item = ::GetDlgItem(dialog, id);
    if (!item) return FALSE;
    ::SendMessage(item, BM_SETCHECK, check, 0);
    return TRUE;
}

UINT IsDlgButtonChecked(HWND dialog, int id) {
    HWND item = ::GetDlgItem(dialog, id);
    // A missing control gives 0, the same answer as an unchecked button.
    return item ? static_cast<UINT>(::SendMessage(item, BM_GETCHECK, 0, 0)) : 0;
}

// Ids without a control are skipped, so the range may have gaps. The controls it finds are all set
// or cleared, and a checkId outside the range clears the whole group.
BOOL CheckRadioButton(HWND dialog, int firstId, int lastId, int checkId) {
    for (int id = firstId; id <= lastId; ++id) {
        if (HWND item = ::GetDlgItem(dialog, id)) ::SendMessage(item, BM_SETCHECK, id == checkId ? BST_CHECKED : BST_UNCHECKED, 0);
    }
    return TRUE;
}

// ---------------------------------------------------------------------------------------
// CWnd's dialog-control members.

void CWnd::CheckDlgButton(int nIDButton, UINT nCheck) { ::CheckDlgButton(m_hWnd, nIDButton, nCheck); }
UINT CWnd::IsDlgButtonChecked(int nIDButton) const { return ::IsDlgButtonChecked(m_hWnd, nIDButton); }
void CWnd::CheckRadioButton(int nIDFirstButton, int nIDLastButton, int nIDCheckButton) {
    ::CheckRadioButton(m_hWnd, nIDFirstButton, nIDLastButton, nIDCheckButton);
}
// Returns the lowest checked id in the range, or 0 when none is checked.
int CWnd::GetCheckedRadioButton(int nIDFirstButton, int nIDLastButton) {
    for (int id = nIDFirstButton; id <= nIDLastButton; ++id) {
        if (::IsDlgButtonChecked(m_hWnd, id) == BST_CHECKED) return id;
    }
    return 0;
}
CWnd* CWnd::GetNextDlgTabItem(CWnd* pWndCtl, BOOL bPrevious) const {
    return FromHandle(::GetNextDlgTabItem(m_hWnd, SafeHwnd(pWndCtl), bPrevious));
}
CWnd* CWnd::GetNextDlgGroupItem(CWnd* pWndCtl, BOOL bPrevious) const {
    return FromHandle(::GetNextDlgGroupItem(m_hWnd, SafeHwnd(pWndCtl), bPrevious));
}
HICON CWnd::SetIcon(HICON hIcon, BOOL bBigIcon) {
    return reinterpret_cast<HICON>(::SendMessage(m_hWnd, WM_SETICON, bBigIcon, reinterpret_cast<LPARAM>(hIcon)));
}
HICON CWnd::GetIcon(BOOL bBigIcon) const { return reinterpret_cast<HICON>(::SendMessage(m_hWnd, WM_GETICON, bBigIcon, 0)); }

// ---------------------------------------------------------------------------------------
// CDialog.

CDialog::CDialog() = default;

CDialog::CDialog(UINT nIDTemplate, CWnd* pParentWnd)
    : m_nIDHelp(nIDTemplate), m_lpszTemplateName(MAKEINTRESOURCE(nIDTemplate)), m_pParentWnd(pParentWnd) {}

CDialog::CDialog(LPCTSTR lpszTemplateName, CWnd* pParentWnd) : m_pParentWnd(pParentWnd) {
    // A string name is copied, so the caller's buffer need not outlive this object. A name made
    // from an integer id is not a readable pointer and is stored as it is.
    if (lpszTemplateName && !IS_INTRESOURCE(lpszTemplateName)) {
        m_templateNameStore = lpszTemplateName;
        m_lpszTemplateName = m_templateNameStore.c_str();
    } else {
        m_lpszTemplateName = lpszTemplateName;
        if (lpszTemplateName) m_nIDHelp = LOWORD(reinterpret_cast<ULONG_PTR>(lpszTemplateName));
    }
}

CDialog::~CDialog() = default;

const platform::ui::DialogTemplate* CDialog::FindTemplate() const {
    // A template set directly, as InitModalIndirect does, takes precedence over a resource name.
    if (m_lpDialogTemplate) return m_lpDialogTemplate;
    if (!m_lpszTemplateName) return nullptr;
    HINSTANCE lib = AfxFindResourceHandle(m_lpszTemplateName, RT_DIALOG);
    return platform::ui::FindDialogTemplate(lib, m_lpszTemplateName);
}

BOOL CDialog::Create(LPCTSTR lpszTemplateName, CWnd* pParentWnd) {
    if (lpszTemplateName && !IS_INTRESOURCE(lpszTemplateName)) {
        m_templateNameStore = lpszTemplateName;
        m_lpszTemplateName = m_templateNameStore.c_str();
    } else {
        m_lpszTemplateName = lpszTemplateName;
    }
    if (IS_INTRESOURCE(m_lpszTemplateName) && m_lpszTemplateName && !m_nIDHelp)
        m_nIDHelp = LOWORD(reinterpret_cast<ULONG_PTR>(m_lpszTemplateName));
    // Drops a template left by InitModalIndirect, which FindTemplate would otherwise prefer to the
    // name just given.
    m_lpDialogTemplate = nullptr;
    const platform::ui::DialogTemplate* t = FindTemplate();
    if (!t) return FALSE;
    return CreateIndirect(t, pParentWnd);
}

BOOL CDialog::Create(UINT nIDTemplate, CWnd* pParentWnd) { return Create(MAKEINTRESOURCE(nIDTemplate), pParentWnd); }

BOOL CDialog::CreateIndirect(const platform::ui::DialogTemplate* lpDialogTemplate, CWnd* pParentWnd, void*) {
    if (!lpDialogTemplate) return FALSE;
    if (pParentWnd) m_pParentWnd = pParentWnd;
    HWND parent = SafeHwnd(pParentWnd);
    if (!(lpDialogTemplate->style & WS_CHILD)) parent = platform::ui::OwnerFor(parent);
    HINSTANCE lib = m_lpszTemplateName ? AfxFindResourceHandle(m_lpszTemplateName, RT_DIALOG) : AfxGetResourceHandle();
    // No dialog procedure is set; this object is attached before the first message and handles
    // them through OnWndMsg.
    return platform::ui::CreateFromTemplate(lib, *lpDialogTemplate, parent, nullptr, 0, this) != nullptr;
}

BOOL CDialog::InitModalIndirect(const platform::ui::DialogTemplate* lpDialogTemplate, CWnd* pParentWnd, void*) {
    // Only the pointer is kept, so the template must stay alive until DoModal has copied it.
    m_lpDialogTemplate = lpDialogTemplate;
    if (pParentWnd) m_pParentWnd = pParentWnd;
    return lpDialogTemplate != nullptr;
}

// Picks the window to disable during DoModal: the top-level ancestor of the given parent, or of
// the main window if there is none. A dialog cannot own itself, so that case gives null.
HWND CDialog::PreModal() {
    CWnd* parent = m_pParentWnd ? m_pParentWnd : AfxGetMainWnd();
    HWND owner = SafeHwnd(parent);
    if (owner) owner = ::GetAncestor(owner, GA_ROOT);
    if (owner == m_hWnd) owner = nullptr;
    m_hWndTop = owner;
    return owner;
}

void CDialog::PostModal() { m_hWndTop = nullptr; }

INT_PTR CDialog::DoModal() {
    const platform::ui::DialogTemplate* t = FindTemplate();
    // An object that already has a window cannot be run modally, because creation would attach a
    // second one.
    if (!t || m_hWnd) return -1;
    HWND owner = PreModal();
    bool enableOwner = false;
    if (owner && ::IsWindowEnabled(owner)) {
        ::EnableWindow(owner, FALSE);
        enableOwner = true;
    }
    m_nModalResult = -1;
    // Set before creation so that ending the dialog from OnInitDialog works: EndDialog sees the
    // flag and calls EndModalLoop, which clears it, and the loop below is skipped.
    m_nFlags |= WF_CONTINUEMODAL;
    HINSTANCE lib = m_lpszTemplateName ? AfxFindResourceHandle(m_lpszTemplateName, RT_DIALOG) : AfxGetResourceHandle();
    // Works on a copy, leaving the caller's template untouched. WS_CHILD is removed because a
    // modal dialog has to be a top-level window with an owner.
    platform::ui::DialogTemplate shown = *t;
    shown.style &= ~WS_CHILD;
    HWND hwnd = platform::ui::CreateFromTemplate(lib, shown, owner, nullptr, 0, this);
    if (hwnd && (m_nFlags & WF_CONTINUEMODAL)) {
        DWORD flags = MLF_SHOWONIDLE;
        if (GetStyle() & DS_NOIDLEMSG) flags |= MLF_NOIDLEMSG;
        RunModalLoop(flags);
    }
    m_nFlags &= ~WF_CONTINUEMODAL;
    bool wasActive = m_hWnd && ::GetActiveWindow() == m_hWnd;
    if (DialogInfo* info = InfoOf(m_hWnd)) wasActive = wasActive || info->activeAtEnd;
    // The order matters from here on: hide the dialog, enable the owner, activate it, and only
    // then destroy the window.
    if (m_hWnd)
        ::SetWindowPos(m_hWnd, nullptr, 0, 0, 0, 0, SWP_HIDEWINDOW | SWP_NOSIZE | SWP_NOMOVE | SWP_NOACTIVATE | SWP_NOZORDER);
    if (enableOwner) ::EnableWindow(owner, TRUE);
    // The owner takes the activation back from a dialog that had it.
    if (owner && (wasActive || !::GetActiveWindow())) ::SetActiveWindow(owner);
    if (m_hWnd) DestroyWindow();
    PostModal();
    return m_nModalResult;
}

void CDialog::EndDialog(int nResult) {
    // Stops the loop in DoModal, or keeps it from starting, and carries the result there. A
    // modeless dialog skips this and is only hidden by the call below, so it still has to be
    // destroyed.
    if (m_nFlags & (WF_MODALLOOP | WF_CONTINUEMODAL)) EndModalLoop(nResult);
    if (m_hWnd) ::EndDialog(m_hWnd, nResult);
}

void CDialog::NextDlgCtrl() const { ::SendMessage(m_hWnd, WM_NEXTDLGCTL, 0, 0); }
void CDialog::PrevDlgCtrl() const { ::SendMessage(m_hWnd, WM_NEXTDLGCTL, 1, 0); }
void CDialog::GotoDlgCtrl(CWnd* pWndCtrl) {
    if (pWndCtrl) ::SendMessage(m_hWnd, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(pWndCtrl->m_hWnd), TRUE);
}
void CDialog::SetDefID(UINT nID) { ::SendMessage(m_hWnd, DM_SETDEFID, nID, 0); }
DWORD CDialog::GetDefID() const { return static_cast<DWORD>(::SendMessage(m_hWnd, DM_GETDEFID, 0, 0)); }
void CDialog::MapDialogRect(LPRECT lpRect) const { ::MapDialogRect(m_hWnd, lpRect); }

void CDialog::PreInitDialog() {}

BOOL CDialog::OnInitDialog() {
    // Members go into the controls; a failure here ends the dialog, as MFC does.
    if (!UpdateData(FALSE)) {
        ::OutputDebugString("UpdateData failed during dialog initialisation");
        EndDialog(-1);
        return FALSE;
    }
    return TRUE;
}

void CDialog::OnSetFont(CFont*) {}

void CDialog::OnOK() {
    // If the data exchange or validation fails, the dialog stays open for the user to correct the
    // input.
    if (!UpdateData(TRUE)) return;
    EndDialog(IDOK);
}

void CDialog::OnCancel() { EndDialog(IDCANCEL); }

BOOL CDialog::PreTranslateMessage(MSG* pMsg) {
    if (CWnd::PreTranslateMessage(pMsg)) return TRUE;
    // Escape in a multi-line edit (which keeps every key) still cancels the dialog, as MFC's
    // dialogs arrange, unless the Cancel button is disabled.
    if (pMsg->message == WM_KEYDOWN && (pMsg->wParam == VK_ESCAPE || pMsg->wParam == VK_CANCEL) &&
        (::GetWindowLong(pMsg->hwnd, GWL_STYLE) & ES_MULTILINE)) {
        char cls[16];
        if (::GetClassName(pMsg->hwnd, cls, sizeof cls) && CString(cls).CompareNoCase("Edit") == 0) {
            HWND cancel = ::GetDlgItem(m_hWnd, IDCANCEL);
            if (!cancel || ::IsWindowEnabled(cancel)) {
                SendMessage(WM_COMMAND, IDCANCEL, 0);
                return TRUE;
            }
        }
    }
    UINT m = pMsg->message;
    // Only keyboard and mouse messages go to the dialog manager. IsDialogMessage dispatches what
    // it does not use itself, so its TRUE tells the message loop to do nothing more.
    if ((m < WM_KEYFIRST || m > WM_KEYLAST) && (m < WM_MOUSEFIRST || m > WM_MOUSELAST)) return FALSE;
    return ::IsDialogMessage(m_hWnd, pMsg);
}

BOOL CDialog::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
    switch (message) {
    case WM_INITDIALOG: {
        PreInitDialog();
        // The result is also the answer to WM_INITDIALOG: TRUE lets CreateFromTemplate give the
        // focus to the first tab stop, FALSE keeps the focus where the override put it.
        BOOL r = OnInitDialog();
        if (pResult) *pResult = r;
        return TRUE;
    }
    case WM_SETFONT: {
        OnSetFont(CFont::FromHandle(reinterpret_cast<HFONT>(wParam)));
        // The default handling must still run, because it records the font in the dialog's state,
        // which CreateFromTemplate checks right after sending this message.
        LRESULT r = Default();
        if (pResult) *pResult = r;
        return TRUE;
    }
    default:
        return CWnd::OnWndMsg(message, wParam, lParam, pResult);
    }
}

// Chains the OK and Cancel commands in front of CWnd's table. Button clicks, Enter, Escape and
// WM_CLOSE are all turned into these commands, so overriding OnOK and OnCancel covers them
// together.
const platform::ui::MessageTable* CDialog::GetMessageTable() const {
    using Map = platform::ui::MessageMap<CDialog>;
    static constexpr platform::ui::MessageEntry kEntries[] = {
        Map::Command<&CDialog::OnOK>(IDOK),
        Map::Command<&CDialog::OnCancel>(IDCANCEL),
    };
    static const platform::ui::MessageTable kTable(kEntries, CWnd::GetMessageTable());
    return &kTable;
}
