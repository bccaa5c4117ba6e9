/*
 * Builds dialog windows from templates, runs them modally or modeless, and supplies the keyboard
 * behaviour and default message handling they share. CreateFromTemplate makes the window and its
 * controls, and DialogBoxCore adds a message loop that runs until EndDialog marks the dialog as
 * ended. Messages reach DefDlgProc, which asks the dialog procedure first and falls back on
 * DialogDefault. Keys go through IsDialogMessage, which works on a flat list of controls in tab
 * order. Per-dialog state lives in a heap record attached to the window from WM_NCCREATE to
 * WM_NCDESTROY, so it has to be fetched again after calls that may destroy the dialog.
 */
#include "platform/controls/Dialog.h"

#include "platform/core/CString.h"
#include "platform/core/Process.h"
#include "platform/controls/Button.h"
#include "platform/gdi/Dc.h"
#include "platform/controls/Edit.h"
#include "platform/gdi/Font.h"
#include "platform/gdi/Gdi.h"
#include "platform/gdi/GdiClasses.h"
#include "platform/user/Input.h"
#include "platform/user/MessageLoop.h"
#include "platform/user/Ownership.h"
#include "platform/user/Paint.h"
#include "platform/user/SysMetrics.h"
#include "platform/user/Window.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <map>
#include <mutex>
#include <vector>

namespace platform::ui {

// Used by CreateFromTemplate when it is given an object. While this is null, such a creation fails
// and returns null.
DialogObjectCreateHook g_dialogObjectCreateHook = nullptr;

namespace {

constexpr const char* kDialogClass = "#32770";
// Our own slot after the DLGWINDOWEXTRA words: the dialog's state.
constexpr int kInfoSlot = 3 * static_cast<int>(sizeof(LONG_PTR));

// Allocated in WM_NCCREATE and deleted in WM_NCDESTROY by DialogDefault. A pointer to it must not
// be kept across a call that can destroy the window.
struct DialogInfo {
    HFONT font = nullptr;
    // When true, the font is deleted with the dialog or when WM_SETFONT replaces it. When false,
    // the font belongs to whoever set it.
    bool ownsFont = false;
    // Pixels for 4 horizontal and 8 vertical dialog units. The 6 by 12 default stays for dialogs
    // created without CreateParams.
    SIZE base{6, 12};
    // 0 means no default button is set, and DM_GETDEFID then answers 0.
    UINT defId = 0;
    HWND focus = nullptr;  // the control that had the focus when the dialog was last active
    // Ends RunDialogLoop at its next check. The window itself still exists at that point, only
    // hidden.
    bool ended = false;
    bool activeAtEnd = false;  // the dialog was the active window when EndDialog hid it
    INT_PTR result = 0;
    HICON iconBig = nullptr;
    HICON iconSmall = nullptr;
};

// Null for windows of other classes, whose extra bytes hold no such record, and for a dialog
// before WM_NCCREATE or after WM_NCDESTROY has been handled.
DialogInfo* InfoOf(HWND hwnd) {
    if (!IsDialogWindow(hwnd)) return nullptr;
    return reinterpret_cast<DialogInfo*>(::GetWindowLongPtr(hwnd, kInfoSlot));
}

// What CreateWindowEx carries to the dialog's first messages.
struct CreateParams {
    // If not null, the new dialog takes ownership of this font in WM_NCCREATE.
    HFONT font;
    SIZE base;
};

LRESULT DialogDefault(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);

// Goes through the public function so that the dialog procedure gets its turn before the defaults.
LRESULT DialogClassProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    return ::DefDlgProc(hwnd, msg, wParam, lParam);
}

// The negative height asks for the character height without internal leading: 9 points gives
// -MulDiv(9, 96, 72) = -12. The caller owns the returned font.
HFONT MakeDialogFont(const std::string& face, int pointSize) {
    int height = -::MulDiv(pointSize, 96, 72);
    return ::CreateFont(height, 0, 0, 0, FW_NORMAL, 0, 0, 0, GB2312_CHARSET, OUT_DEFAULT_PRECIS,
                        CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH | FF_DONTCARE, face.c_str());
}

std::string TemplateFace(const DialogTemplate& t) {
    return t.fontName.empty() ? std::string("宋体") : t.fontName;
}
int TemplatePoints(const DialogTemplate& t) {
    return t.fontSize > 0 ? t.fontSize : 9;
}

// Passing the key and its message lets a control answer for that one key. With the defaults, the
// control is asked about its general nature instead. A null window yields 0, that is, no wishes.
UINT DlgCode(HWND hwnd, WPARAM vk = 0, MSG* msg = nullptr) {
    if (!hwnd) return 0;
    return static_cast<UINT>(::SendMessage(hwnd, WM_GETDLGCODE, vk, reinterpret_cast<LPARAM>(msg)));
}

// A child dialog with DS_CONTROL counts even without the extended style, so its controls join the
// tab order of the dialog around it.
bool IsControlParent(HWND hwnd) {
    DWORD style = static_cast<DWORD>(::GetWindowLong(hwnd, GWL_STYLE));
    DWORD ex = static_cast<DWORD>(::GetWindowLong(hwnd, GWL_EXSTYLE));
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
            // A hidden or disabled container takes its whole subtree out of the list, while a
            // plain control is listed whatever its state. Callers therefore still have to test
            // Usable on each item.
            if (Usable(c)) CollectItems(c, out);
            continue;
        }
        out->push_back(c);
    }
}

// The item of `dialog` that is `hwnd` or contains it (for the focus inside a combo box's edit).
HWND ItemOf(HWND dialog, HWND hwnd) {
    std::vector<HWND> items;
    CollectItems(dialog, &items);
    // Climbs from the window towards the dialog, so the edit inside a combo box resolves to the
    // combo box, which is the listed item.
    for (HWND h = hwnd; h && h != dialog; h = ::GetParent(h)) {
        if (std::find(items.begin(), items.end(), h) != items.end()) return h;
        // For a window without WS_CHILD, GetParent returns the owner, so climbing on would leave
        // the control hierarchy.
        if (!(::GetWindowLong(h, GWL_STYLE) & WS_CHILD)) break;
    }
    return nullptr;
}

// A message for a control-parent child dialog (a property page) is handled by the dialog that
// holds it, as the dialog manager does.
HWND MessageDestination(HWND dialog) {
    // Nested pages may be several levels deep, so this climbs until it meets a dialog that is not
    // a child, or one that its parent does not treat as part of itself.
    for (;;) {
        DWORD style = static_cast<DWORD>(::GetWindowLong(dialog, GWL_STYLE));
        if (!(style & WS_CHILD)) return dialog;
        HWND parent = ::GetParent(dialog);
        if (!parent) return dialog;
        bool inside = (style & DS_CONTROL) || (::GetWindowLong(dialog, GWL_EXSTYLE) & WS_EX_CONTROLPARENT);
        if (!inside || !(IsDialogWindow(parent) || IsControlParent(parent))) return dialog;
        dialog = parent;
    }
}

// The mnemonic of a control's text: the character after a single '&', upper-cased; 0 if none.
int Mnemonic(HWND hwnd) {
    // Longer text is cut to 255 bytes, so a mnemonic beyond that is not found.
    char text[256];
    int n = ::GetWindowText(hwnd, text, sizeof text);
    for (int i = 0; i < n; ++i) {
        auto c = static_cast<unsigned char>(text[i]);
        // A byte from 0x81 up is taken as the lead byte of a two-byte character, and its second
        // byte is skipped along with it.
        if (c >= 0x81 && i + 1 < n) {
            ++i;
            continue;
        }
        if (c == '&' && i + 1 < n) {
            auto m = static_cast<unsigned char>(text[i + 1]);
            // A doubled '&' stands for a literal one. In "Save && &Close" the pair is stepped over
            // and the result is 'C'.
            if (m == '&') {
                ++i;
                continue;
            }
            return std::toupper(m);
        }
    }
    return 0;
}

// Matches a push button whether or not it is currently drawn as the default. Check boxes and radio
// buttons do not report these codes.
bool IsPushButton(HWND hwnd) {
    return (DlgCode(hwnd) & (DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON)) != 0;
}

// Returns true when a control answered to the key, which tells IsDialogMessage not to dispatch the
// message.
bool HandleMnemonic(HWND dialog, HWND focus, int ch) {
    int key = std::toupper(ch);
    // Control characters, the space and bytes outside ASCII cannot be mnemonics. This also keeps
    // the 0 that Mnemonic returns for "none" from matching.
    if (key <= ' ' || key >= 0x80) return false;
    std::vector<HWND> items;
    CollectItems(dialog, &items);
    if (items.empty()) return false;
    // Search after the focused control, wrapping round.
    auto start = std::find(items.begin(), items.end(), ItemOf(dialog, focus));
    // With four items and the focus on index 1, the order is 2, 3, 0, 1, so repeated presses cycle
    // through controls sharing a letter. Without a focused item the search starts at 0.
    size_t first = start == items.end() ? 0 : static_cast<size_t>(start - items.begin()) + 1;
    for (size_t k = 0; k < items.size(); ++k) {
        HWND c = items[(first + k) % items.size()];
        if (!Usable(c) || Mnemonic(c) != key) continue;
        UINT code = DlgCode(c);
        // The key counts as handled even if no control after the label can take the focus.
        if (code & DLGC_STATIC) {
            // A label hands the focus to the next control that can take it.
            for (size_t j = 1; j < items.size(); ++j) {
                HWND next = items[(first + k + j) % items.size()];
                if (Usable(next) && (::GetWindowLong(next, GWL_STYLE) & WS_TABSTOP) &&
                    !(DlgCode(next) & DLGC_STATIC)) {
                    DialogSetFocus(dialog, next);
                    break;
                }
            }
            return true;
        }
        if (code & (DLGC_BUTTON | DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON | DLGC_RADIOBUTTON)) {
            // Check boxes and radio buttons take the focus before the click. Push buttons are
            // clicked without moving it.
            if (!(code & (DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON))) ::SetFocus(c);
            ::SendMessage(c, BM_CLICK, 0, 0);
        } else {
            DialogSetFocus(dialog, c);
        }
        return true;
    }
    return false;
}

// Returns true when the key was used for navigation or a command. False leaves it to be translated
// and dispatched to the control.
bool HandleKeyDown(HWND dialog, MSG* msg) {
    UINT vk = static_cast<UINT>(msg->wParam);
    UINT code = DlgCode(msg->hwnd, vk, msg);
    // The focused control may claim keys before the dialog interprets them: all of them here, and
    // Tab or the arrows in their own cases below.
    if (code & DLGC_WANTALLKEYS) return false;
    HWND focus = ::GetFocus();
    switch (vk) {
        case VK_TAB: {
            if (code & DLGC_WANTTAB) return false;
            // GetKeyState sets the high bit while the key is down, which makes the SHORT negative.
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
            // Arrows stay within the WS_GROUP group, and Left and Up go backwards. The key is
            // consumed even when there is nowhere to move.
            HWND next = ::GetNextDlgGroupItem(dialog, item, vk == VK_LEFT || vk == VK_UP);
            if (next && next != item) {
                UINT nextCode = DlgCode(next);
                ::SendMessage(dialog, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(next), TRUE);
                // Arrowing onto an automatic radio button also selects it. Other controls only
                // receive the focus.
                if ((nextCode & DLGC_RADIOBUTTON) && (static_cast<DWORD>(::GetWindowLong(next, GWL_STYLE)) &
                                                      BS_TYPEMASK) == BS_AUTORADIOBUTTON)
                    ::SendMessage(next, BM_CLICK, 0, 0);
            }
            return true;
        }
        case VK_RETURN: {
            HWND target = nullptr;
            int id = 0;
            HWND item = ItemOf(dialog, focus);
            // A focused push button wins over the dialog's default id.
            if (item && IsPushButton(item)) {
                target = item;
                id = ::GetDlgCtrlID(item);
            } else {
                LRESULT def = ::SendMessage(dialog, DM_GETDEFID, 0, 0);
                // The high word tells a real default id from the answer 0. Without one, Enter
                // means IDOK.
                id = HIWORD(def) == DC_HASDEFID ? LOWORD(def) : IDOK;
                target = ::GetDlgItem(dialog, id);
            }
            // A hidden or disabled target blocks the command but still uses up the key. If no
            // control has the id, the command is sent with a null handle, so dialogs without an OK
            // button still hear Enter.
            if (target && !Usable(target)) {
                ::MessageBeep(0);
                return true;
            }
            ::SendMessage(dialog, WM_COMMAND, MAKEWPARAM(static_cast<WORD>(id), BN_CLICKED),
                          reinterpret_cast<LPARAM>(target));
            return true;
        }
        case VK_ESCAPE:
        case VK_CANCEL: {
            // The command is sent even if the dialog has no Cancel button. The handle is then
            // null.
            HWND cancel = ::GetDlgItem(dialog, IDCANCEL);
            ::SendMessage(dialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED),
                          reinterpret_cast<LPARAM>(cancel));
            return true;
        }
        default:
            return false;
    }
}

// ---- Default handling of the dialog class --------------------------------------------------

void RestoreFocus(HWND hwnd, DialogInfo* info) {
    // The remembered control may have been destroyed or moved elsewhere since, so it is checked
    // before use. The fallbacks are the first tab stop and then the dialog itself.
    HWND target = info && info->focus && ::IsWindow(info->focus) && ::IsChild(hwnd, info->focus) ? info->focus
                                                                                                 : nullptr;
    if (!target) target = ::GetNextDlgTabItem(hwnd, nullptr, FALSE);
    if (target && Usable(target))
        ::SetFocus(target);
    else
        ::SetFocus(hwnd);
}

// Reached when there is no dialog procedure or when it returned 0 for the message. During
// WM_NCCREATE the info pointer is null, because the record is created there.
LRESULT DialogDefault(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    DialogInfo* info = InfoOf(hwnd);
    switch (msg) {
        case WM_NCCREATE: {
            // A record already in the slot is kept, so a repeated WM_NCCREATE does not leak it or
            // lose its state.
            auto* existing = reinterpret_cast<DialogInfo*>(::GetWindowLongPtr(hwnd, kInfoSlot));
            if (!existing) {
                auto* fresh = new DialogInfo;
                auto* cs = reinterpret_cast<CREATESTRUCT*>(lParam);
                // Dialogs made from a template carry their font; others use the default GUI font.
                if (cs && cs->lpCreateParams) {
                    // A non-null create parameter is read as CreateParams, so whatever creates a
                    // window of this class, the object hook included, must pass that struct or
                    // null.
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
            if (info) {
                ::SetWindowLongPtr(hwnd, kInfoSlot, 0);
                // The slot is cleared before the record goes, so InfoOf answers null from here on.
                // RunDialogLoop recognises a destroyed dialog by that.
                if (info->ownsFont && info->font) ::DeleteObject(info->font);
                delete info;
            }
            return ::DefWindowProc(hwnd, msg, wParam, lParam);
        case WM_ERASEBKGND: {
            auto dc = reinterpret_cast<HDC>(wParam);
            // The dialog asks itself for its background, which lets the dialog procedure choose
            // the brush by answering WM_CTLCOLORDLG.
            HBRUSH brush = ResolveBrush(reinterpret_cast<HBRUSH>(
                ::SendMessage(hwnd, WM_CTLCOLORDLG, wParam, reinterpret_cast<LPARAM>(hwnd))));
            // An answer that is not a real brush falls back to the standard face colour.
            if (!brush || ::GetObjectType(brush) != OBJ_BRUSH) brush = ::GetSysColorBrush(COLOR_BTNFACE);
            RECT r{};
            ::GetClientRect(hwnd, &r);
            ::FillRect(dc, &r, brush);
            return 1;
        }
        case WM_ACTIVATE:
            if (LOWORD(wParam) == WA_INACTIVE) {
                HWND focus = ::GetFocus();
                // Only a focus inside the dialog is remembered, so a focus already moved to
                // another window does not overwrite the last good one.
                if (info && focus && ::IsChild(hwnd, focus)) info->focus = focus;
            } else if (!HIWORD(wParam)) {
                // A nonzero high word means the window is minimized, and then the focus is left
                // alone.
                RestoreFocus(hwnd, info);
            }
            return 0;
        case WM_SETFOCUS:
            // The dialog passes the focus on to a control whenever it receives it directly.
            RestoreFocus(hwnd, info);
            return 0;
        case WM_CLOSE: {
            HWND cancel = ::GetDlgItem(hwnd, IDCANCEL);
            // Closing is turned into a Cancel command, and a disabled Cancel button suppresses it.
            // The command is posted, so it runs after the current message has finished.
            if (!cancel || ::IsWindowEnabled(cancel))
                ::PostMessage(hwnd, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED),
                              reinterpret_cast<LPARAM>(cancel));
            return 0;
        }
        case WM_NEXTDLGCTL: {
            HWND target;
            // A nonzero low word of lParam means wParam is the control to go to. Otherwise wParam
            // gives the direction, nonzero for backwards.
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
            // For default id 1 the low word is 1 and the high word DC_HASDEFID, the form
            // HandleKeyDown unpacks for Enter.
            if (info && info->defId) return MAKELONG(static_cast<WORD>(info->defId), DC_HASDEFID);
            return 0;
        case DM_SETDEFID: {
            if (!info) return FALSE;
            UINT oldId = info->defId;
            // The id is stored even if no control has it yet. The style changes below only move
            // the visible default border.
            info->defId = static_cast<UINT>(wParam);
            HWND oldBtn = oldId ? ::GetDlgItem(hwnd, static_cast<int>(oldId)) : nullptr;
            HWND newBtn = ::GetDlgItem(hwnd, static_cast<int>(wParam));
            // Only a button currently drawn as default is reset, since BM_SETSTYLE would turn
            // another kind of button into a push button.
            if (oldBtn && oldBtn != newBtn && (DlgCode(oldBtn) & DLGC_DEFPUSHBUTTON))
                ::SendMessage(oldBtn, BM_SETSTYLE, BS_PUSHBUTTON, TRUE);
            if (newBtn && (DlgCode(newBtn) & DLGC_UNDEFPUSHBUTTON))
                ::SendMessage(newBtn, BM_SETSTYLE, BS_DEFPUSHBUTTON, TRUE);
            return TRUE;
        }
        case WM_GETFONT:
            return info ? reinterpret_cast<LRESULT>(info->font) : 0;
        case WM_SETFONT:
            // Setting the font already in use changes nothing, so the dialog keeps owning its
            // template font. A different font replaces it and stays the caller's property.
            if (info && reinterpret_cast<HFONT>(wParam) != info->font) {
                if (info->ownsFont && info->font) ::DeleteObject(info->font);
                info->font = reinterpret_cast<HFONT>(wParam);
                info->ownsFont = false;
            }
            return 0;
        case WM_SETICON: {
            if (!info) return 0;
            // Nonzero wParam selects the big icon. The previous handle is returned to the sender,
            // and the dialog does not destroy icons.
            HICON& slot = wParam ? info->iconBig : info->iconSmall;
            HICON old = slot;
            slot = reinterpret_cast<HICON>(lParam);
            return reinterpret_cast<LRESULT>(old);
        }
        case WM_GETICON:
            if (!info) return 0;
            // A request for the small icon falls back to the big one if no small one was set.
            return reinterpret_cast<LRESULT>(wParam ? info->iconBig
                                                    : (info->iconSmall ? info->iconSmall : info->iconBig));
        case WM_VKEYTOITEM:
        case WM_CHARTOITEM:
            // -1 tells the list box to carry out its own action for the key.
            return -1;
        case WM_COMPAREITEM:
        case WM_INITDIALOG:
            // For WM_INITDIALOG, 0 means CreateFromTemplate neither records nor sets a first
            // focus.
            return 0;
        default:
            return ::DefWindowProc(hwnd, msg, wParam, lParam);
    }
}

struct BaseKey {
    std::string face;
    int points;
    // Orders by face name and then by size, so each pair has its own entry in the map.
    bool operator<(const BaseKey& o) const { return face != o.face ? face < o.face : points < o.points; }
};

// Creates a dialog and its controls from a template. `object`, when given, is the higher
// layer's object for the dialog, which creates the window (g_dialogObjectCreateHook).
HWND CreateFromTemplate(HINSTANCE instance, const DialogTemplate& t, HWND parent, DLGPROC proc, LPARAM param,
                        void* object) {
    RegisterStandardControls();
    std::string face = TemplateFace(t);
    int points = TemplatePoints(t);
    SIZE base = DialogBaseUnits(face, points);
    HFONT font = MakeDialogFont(face, points);

    DWORD style = t.style;
    DWORD exStyle = t.exStyle;
    if (style & DS_MODALFRAME) exStyle |= WS_EX_DLGMODALFRAME;
    bool child = (style & WS_CHILD) != 0;
    // A dialog that is not a child becomes a popup even if the template does not say so.
    if (!child) style |= WS_POPUP;
    // Only the size is taken here; the position is converted separately. With a 6 by 12 base, 200
    // by 100 units give a 300 by 150 pixel client area, to which the frame is added.
    RECT units{0, 0, t.rect.right - t.rect.left, t.rect.bottom - t.rect.top};
    RECT client = DialogUnitsToPixels(units, base);
    RECT frame = client;
    ::AdjustWindowRectEx(&frame, style, FALSE, exStyle);
    POINT pos{::MulDiv(t.rect.left, base.cx, 4), ::MulDiv(t.rect.top, base.cy, 8)};
    if (!child && !(style & DS_ABSALIGN) && parent) {
        // Placed relative to the owner's client area.
        ::ClientToScreen(parent, &pos);
    }
    int width = frame.right - frame.left, height = frame.bottom - frame.top;
    if (!child) {
        RECT work{};
        ::SystemParametersInfo(SPI_GETWORKAREA, 0, &work, 0);
        // The lower bound is applied last, so a dialog larger than the work area keeps its left
        // and top edges visible and runs over on the right or bottom.
        pos.x = std::max<LONG>(work.left, std::min<LONG>(pos.x, work.right - width));
        pos.y = std::max<LONG>(work.top, std::min<LONG>(pos.y, work.bottom - height));
    }

    CreateParams params{font, base};
    // The dialog stays hidden until its controls exist and WM_INITDIALOG has run. The template's
    // own WS_VISIBLE decides below whether it is shown.
    DWORD createStyle = style & ~WS_VISIBLE;
    HWND hwnd = nullptr;
    if (object) {
        // The hook must hand the params pointer on to the window creation, since WM_NCCREATE takes
        // the font and base units from it.
        if (g_dialogObjectCreateHook)
            hwnd = g_dialogObjectCreateHook(object, exStyle, kDialogClass, t.caption.c_str(), createStyle,
                                            pos.x, pos.y, width, height, parent, &params);
    } else {
        hwnd = ::CreateWindowEx(exStyle, kDialogClass, t.caption.c_str(), createStyle, pos.x, pos.y, width,
                                height, parent, nullptr, instance, &params);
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
            // The controls below get whichever font the dialog ended up with.
            font = info->font;
        }
    }

    for (const DialogItemTemplate& item : t.items) {
        RECT r = DialogUnitsToPixels(item.rect, base);
        HWND c =
            ::CreateWindowEx(item.exStyle, item.className.c_str(), item.text.c_str(), item.style | WS_CHILD,
                             r.left, r.top, r.right - r.left, r.bottom - r.top, hwnd,
                             reinterpret_cast<HMENU>(static_cast<UINT_PTR>(item.id)), instance, nullptr);
        if (!c) {
            std::string trace = "dialog control of class " + item.className + " could not be created";
            ::OutputDebugString(trace.c_str());
            // With DS_NOFAILCREATE a control that cannot be made is left out. Without it, one
            // failure destroys the whole dialog and the caller gets null.
            if (style & DS_NOFAILCREATE) continue;
            ::DestroyWindow(hwnd);
            return nullptr;
        }
        // Template order is tab order: each control goes behind the ones before it.
        ::SetWindowPos(c, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE | SWP_NOREDRAW);
        ::SendMessage(c, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
        // A default push button in the template is the dialog's default id.
        if ((item.style & BS_TYPEMASK) == BS_DEFPUSHBUTTON && (DlgCode(c) & DLGC_DEFPUSHBUTTON)) {
            // The first such button wins. The low style bits mean other things in other classes,
            // for instance SS_CENTER is also 1, so the control's own dialog code has to confirm
            // that it is a push button.
            if (DialogInfo* info = InfoOf(hwnd); info && !info->defId) info->defId = item.id;
        }
    }

    HWND first = ::GetNextDlgTabItem(hwnd, nullptr, FALSE);
    LRESULT init = ::SendMessage(hwnd, WM_INITDIALOG, reinterpret_cast<WPARAM>(first), param);
    // The WM_INITDIALOG handler may have destroyed the dialog.
    if (!::IsWindow(hwnd)) return nullptr;
    // A nonzero answer accepts the proposed first control. With 0 the dialog procedure has placed
    // the focus itself, and it is left there.
    if (init) {
        if (DialogInfo* info = InfoOf(hwnd); info && first && ::IsWindow(first)) info->focus = first;
    }
    if (style & DS_CENTER) {
        ::platform::ui::CenterWindow(hwnd, nullptr);
    }
    if (t.style & WS_VISIBLE) {
        DialogInfo* info = InfoOf(hwnd);
        // A dialog already ended inside WM_INITDIALOG is never shown. The window is still returned
        // so that the modal code can read its result.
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
    // A modal dialog is shown even if its template lacks WS_VISIBLE, since its owner would
    // otherwise wait on an invisible window.
    if (info && !info->ended && !::IsWindowVisible(hwnd)) ::ShowWindow(hwnd, SW_SHOWNORMAL);
    if (info && info->focus && ::IsWindow(info->focus) && ::GetFocus() != info->focus && !info->ended)
        DialogSetFocus(hwnd, info->focus);
    for (;;) {
        // Fetched anew on each turn, because the message just handled may have ended or destroyed
        // the dialog.
        info = InfoOf(hwnd);
        if (!info || info->ended) break;
        MSG msg;
        // GetMessage returns 0 for WM_QUIT. It is posted again with the same exit code so that the
        // enclosing loop also stops.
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
    // -1 means the window was destroyed during the loop. If WM_QUIT stopped it before EndDialog,
    // the result is still the initial 0.
    return info ? info->result : -1;
}

// A control or child window given as parent is replaced by its top-level window, because a popup
// dialog is owned by a top-level window.
HWND OwnerFor(HWND parent) {
    if (!parent) return nullptr;
    HWND top = ::GetAncestor(parent, GA_ROOT);
    return top ? top : parent;
}

INT_PTR DialogBoxCore(HINSTANCE instance, const DialogTemplate* t, HWND parent, DLGPROC proc, LPARAM param) {
    if (!t) return -1;
    HWND owner = OwnerFor(parent);
    // Taken before the dialog is created, so it also covers WM_INITDIALOG. If creation fails, the
    // hold goes out of scope on return.
    ModalOwnerHold hold(owner);
    HWND hwnd = CreateFromTemplate(instance, *t, owner, proc, param, nullptr);
    INT_PTR result = -1;
    if (hwnd) {
        result = RunDialogLoop(hwnd);
        DialogInfo* info = InfoOf(hwnd);
        // EndDialog hides the dialog and may already have moved activation, so the flag it saved
        // is consulted too. This must be read before the window, and the record with it, is
        // destroyed.
        bool wasActive = ::GetActiveWindow() == hwnd || (info && info->activeAtEnd);
        hold.Release();
        // Activation returns to the owner after the hold is released but before the dialog is
        // destroyed. If the user had moved to another window, activation is not taken from it.
        if (owner && wasActive) ::SetActiveWindow(owner);
        if (::IsWindow(hwnd)) ::DestroyWindow(hwnd);
    }
    return result;
}

}  // namespace

// ---------------------------------------------------------------------------------------

void RegisterDialogClass() {
    WNDCLASS existing{};
    // Repeated calls do nothing once the class exists.
    if (::GetClassInfo(nullptr, kDialogClass, &existing)) return;
    WNDCLASS wc{};
    wc.style = CS_DBLCLKS | CS_SAVEBITS | CS_GLOBALCLASS;
    wc.lpfnWndProc = &DialogClassProc;
    // One pointer-sized slot beyond the three dialog slots. With 8-byte pointers the slot starts
    // at 24 and the total is 32.
    wc.cbWndExtra = kInfoSlot + static_cast<int>(sizeof(LONG_PTR));
    wc.hCursor = ::LoadCursor(nullptr, IDC_ARROW);
    wc.lpszClassName = kDialogClass;
    ::RegisterClass(&wc);
}

bool IsDialogWindow(HWND hwnd) {
    // A longer class name is cut to 15 characters and still compares unequal to the 6-character
    // dialog class.
    char name[16];
    if (!hwnd || !::GetClassName(hwnd, name, sizeof name)) return false;
    return std::strcmp(name, kDialogClass) == 0;
}

// Creating and measuring a font is slow, so results are cached for the life of the process, keyed
// by face and size.
SIZE DialogBaseUnits(const std::string& faceGbk, int pointSize) {
    static std::mutex mutex;
    static std::map<BaseKey, SIZE> cache;
    BaseKey key{faceGbk, pointSize};
    {
        // The lock is not held while measuring. Two threads may therefore measure the same font at
        // once, and the later one simply stores its result again.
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
    if (platform::gdi::MapFaceName(faceGbk).monoCells) height = ::MulDiv(pointSize, 96, 72);
    // Dividing by 26 gives twice the average letter width, and adding 1 before halving rounds it.
    // A width of 312 gives 12, then 13 / 2 = 6, while 338 gives 13, then 14 / 2 = 7. The minimum
    // of 1 keeps later conversions from collapsing to zero.
    SIZE base{std::max<LONG>(1, (size.cx / 26 + 1) / 2), std::max<LONG>(1, height)};
    std::lock_guard guard(mutex);
    cache[key] = base;
    return base;
}

RECT DialogUnitsToPixels(const RECT& units, SIZE base) {
    // Position and size convert separately, as the dialog manager converts a template item.
    int x = ::MulDiv(units.left, base.cx, 4), y = ::MulDiv(units.top, base.cy, 8);
    // Equal widths in units thus stay equal in pixels wherever the item lies. With a base width of
    // 6, left 1 and right 2 become 2 and 4; converting the right edge on its own would give 3.
    return RECT{x, y, x + ::MulDiv(units.right - units.left, base.cx, 4),
                y + ::MulDiv(units.bottom - units.top, base.cy, 8)};
}

// A non-null attach makes the object hook create the window. The parent is used as given, so a
// caller that needs the top-level owner gets it from DialogOwnerFor first.
HWND CreateDialogWindow(HINSTANCE instance, const DialogTemplate& dialog, HWND parent, DLGPROC proc,
                        LPARAM param, void* attach) {
    return CreateFromTemplate(instance, dialog, parent, proc, param, attach);
}

HWND DialogOwnerFor(HWND parent) {
    return OwnerFor(parent);
}

// Has to be asked before the dialog is destroyed; afterwards the answer is false.
bool DialogWasActiveAtEnd(HWND dialog) {
    DialogInfo* info = InfoOf(dialog);
    return info && info->activeAtEnd;
}

// The default border follows the focus: a focused push button shows it, and otherwise the button
// with the default id does. The stored id does not change, so the border returns there when the
// focus leaves the push buttons.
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
    // Only buttons whose state is wrong are sent a new style, so the others are not redrawn.
    for (HWND c : items) {
        UINT code = DlgCode(c);
        if ((code & DLGC_DEFPUSHBUTTON) && c != wanted)
            ::SendMessage(c, BM_SETSTYLE, BS_PUSHBUTTON, TRUE);
        else if ((code & DLGC_UNDEFPUSHBUTTON) && c == wanted)
            ::SendMessage(c, BM_SETSTYLE, BS_DEFPUSHBUTTON, TRUE);
    }
}

void DialogSetFocus(HWND dialog, HWND control) {
    if (!control) return;
    UINT code = DlgCode(control);
    ::SetFocus(control);
    // Moving to an edit control selects all its text, so typing replaces it. This applies to
    // keyboard moves; a mouse click does not pass through here.
    if (code & DLGC_HASSETSEL) ::SendMessage(control, EM_SETSEL, 0, -1);
    UpdateDefaultButton(dialog, control);
}

}  // namespace platform::ui

using platform::ui::DialogInfo;
using platform::ui::InfoOf;

// ---------------------------------------------------------------------------------------
// The Win32 dialog functions.

HWND CreateDialogParam(HINSTANCE instance, LPCSTR templateName, HWND parent, DLGPROC proc, LPARAM param) {
    // Without an instance, the module holding the template is looked up, and the same module is
    // then used to create the controls.
    HINSTANCE lib = instance ? instance : AfxFindResourceHandle(templateName, RT_DIALOG);
    const auto* t = platform::ui::FindDialogTemplate(lib, templateName);
    return CreateDialogIndirectParam(lib, t, parent, proc, param);
}

HWND CreateDialogIndirectParam(HINSTANCE instance, const platform::ui::DialogTemplate* dialog, HWND parent,
                               DLGPROC proc, LPARAM param) {
    // A template that was not found arrives here as null and gives a null window.
    if (!dialog) return nullptr;
    // A child dialog keeps the exact parent given. Other dialogs are owned by its top-level
    // window.
    HWND owner = (dialog->style & WS_CHILD) ? parent : platform::ui::OwnerFor(parent);
    return platform::ui::CreateFromTemplate(instance, *dialog, owner, proc, param, nullptr);
}

// Returns only after the dialog has ended. -1 reports a missing template or a failed creation, so
// dialogs should not use it as a result of their own.
INT_PTR DialogBoxParam(HINSTANCE instance, LPCSTR templateName, HWND parent, DLGPROC proc, LPARAM param) {
    HINSTANCE lib = instance ? instance : AfxFindResourceHandle(templateName, RT_DIALOG);
    return platform::ui::DialogBoxCore(lib, platform::ui::FindDialogTemplate(lib, templateName), parent, proc,
                                       param);
}

INT_PTR DialogBoxIndirectParam(HINSTANCE instance, const platform::ui::DialogTemplate* dialog, HWND parent,
                               DLGPROC proc, LPARAM param) {
    return platform::ui::DialogBoxCore(instance, dialog, parent, proc, param);
}

// Does not destroy the window. DialogBoxCore does that after its loop, while a modeless dialog
// stays hidden until something destroys it.
BOOL EndDialog(HWND dialog, INT_PTR result) {
    DialogInfo* info = InfoOf(dialog);
    if (!info) return FALSE;
    // Set before the hiding and activation below, whose messages can run other code that should
    // already see the dialog as ended.
    info->ended = true;
    info->result = result;
    bool wasActive = ::GetActiveWindow() == dialog;
    // A second call finds the dialog hidden and inactive, so an earlier true must be kept.
    info->activeAtEnd = info->activeAtEnd || wasActive;
    ::SetWindowPos(dialog, nullptr, 0, 0, 0, 0,
                   SWP_HIDEWINDOW | SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    if (wasActive) {
        HWND owner = ::GetWindow(dialog, GW_OWNER);
        // A disabled owner is skipped here; DialogBoxCore activates it after releasing its hold.
        if (owner && ::IsWindowEnabled(owner)) ::SetActiveWindow(owner);
    }
    // Wakes a loop waiting for the next message so it sees the end.
    ::PostMessage(dialog, WM_NULL, 0, 0);
    return TRUE;
}

LRESULT DefDlgProc(HWND dialog, UINT msg, WPARAM wParam, LPARAM lParam) {
    // CreateFromTemplate stores the procedure once the window exists, so messages sent during
    // creation, WM_NCCREATE among them, go straight to the defaults.
    auto proc = reinterpret_cast<DLGPROC>(::GetWindowLongPtr(dialog, DWLP_DLGPROC));
    if (proc && platform::ui::IsDialogWindow(dialog)) {
        ::SetWindowLongPtr(dialog, DWLP_MSGRESULT, 0);
        INT_PTR r = proc(dialog, msg, wParam, lParam);
        // The procedure may have destroyed the dialog, and then its slots can no longer be read.
        if (!::IsWindow(dialog)) return r;
        if (r) {
            // For these messages the procedure's return value is itself the answer, such as a
            // brush or an item index. For the others nonzero only means handled, and the answer is
            // in DWLP_MSGRESULT, reset to 0 before the call.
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
    // Messages posted to the thread have no window and are left to the caller's loop.
    if (!dialog || !msg || !msg->hwnd) return FALSE;
    if (msg->hwnd != dialog && !::IsChild(dialog, msg->hwnd)) return FALSE;
    // Keys pressed in a nested page act on the outer dialog, so Tab can leave the page and Enter
    // reaches the outer default button.
    HWND dest = platform::ui::MessageDestination(dialog);
    bool handled = false;
    switch (msg->message) {
        case WM_KEYDOWN:
            handled = platform::ui::HandleKeyDown(dest, msg);
            break;
        case WM_SYSCHAR:
            handled = platform::ui::HandleMnemonic(dest, ::GetFocus(), static_cast<int>(msg->wParam));
            if (!handled && msg->wParam > ' ') {
                // Alt with a letter no control answers to: nothing happens (no system menu here).
                ::MessageBeep(0);
                handled = true;
            }
            break;
        case WM_CHAR: {
            UINT code = platform::ui::DlgCode(msg->hwnd, msg->wParam, msg);
            // An edit control asks for characters, so letters typed there are text and do not
            // trigger mnemonics. Elsewhere a letter works without Alt.
            if (code & (DLGC_WANTCHARS | DLGC_WANTALLKEYS)) break;
            if (msg->wParam == '\t' && (code & DLGC_WANTTAB)) break;
            handled = platform::ui::HandleMnemonic(dest, ::GetFocus(), static_cast<int>(msg->wParam));
            break;
        }
        default:
            break;
    }
    // Messages not used above are dispatched here, so a caller that gets TRUE must not dispatch
    // them again. A consumed key press is not translated and therefore produces no WM_CHAR.
    if (!handled) {
        ::TranslateMessage(msg);
        ::DispatchMessage(msg);
        // A click moves the focus; the default button follows it.
        if (msg->message == WM_LBUTTONDOWN && ::IsWindow(dest))
            platform::ui::UpdateDefaultButton(dest, ::GetFocus());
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
    // A control that is not in the list is treated like null, so the search begins at an end.
    auto it = control ? std::find(items.begin(), items.end(), control) : items.end();
    size_t start;
    if (it == items.end())
        start = previous ? 0 : n - 1;  // so the first step lands on an end
    else
        start = static_cast<size_t>(it - items.begin());
    // With four items and no control, forward starts at 3 and first tries (3 + 1) % 4 = 0, while
    // backward starts at 0 and tries (0 + 4 - 1) % 4 = 3. The last step reaches the starting item
    // again, so a lone tab stop returns itself.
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
    // Without a known control the first item is returned as it is, even if it is hidden or
    // disabled.
    if (it == items.end()) return items.front();
    size_t pos = static_cast<size_t>(it - items.begin());
    // The group: from the WS_GROUP item at or before the control to the item before the next one.
    auto isGroupStart = [&](size_t i) { return (::GetWindowLong(items[i], GWL_STYLE) & WS_GROUP) != 0; };
    size_t first = pos;
    while (first > 0 && !isGroupStart(first)) --first;
    // Starts one past the control, so a control that itself carries WS_GROUP does not end its own
    // group.
    size_t last = pos + 1;
    while (last < items.size() && !isGroupStart(last)) ++last;
    size_t count = last - first;
    for (size_t k = 1; k < count; ++k) {
        size_t offset = pos - first;
        // With five items and groups starting at 0 and 3, item 1 has first 0 and count 3. Forward
        // tries 2 and then 0, backward tries 0 and then 2, so the search wraps inside the group.
        size_t i = first + (previous ? (offset + count - k) % count : (offset + k) % count);
        if (platform::ui::Usable(items[i])) return items[i];
    }
    // No other usable item exists in the group, so the position does not change.
    return control;
}

BOOL MapDialogRect(HWND dialog, LPRECT rect) {
    DialogInfo* info = InfoOf(dialog);
    // Works only for windows of the dialog class, since the base units come from their record.
    if (!info || !rect) return FALSE;
    *rect = platform::ui::DialogUnitsToPixels(*rect, info->base);
    return TRUE;
}

LONG GetDialogBaseUnits() {
    // Fixed at 8 wide and 16 high, whatever font a particular dialog uses. MapDialogRect converts
    // with a dialog's own units.
    return MAKELONG(8, 16);
}

BOOL CheckDlgButton(HWND dialog, int id, UINT check) {
    HWND item = ::GetDlgItem(dialog, id);
    if (!item) return FALSE;
    ::SendMessage(item, BM_SETCHECK, check, 0);
    return TRUE;
}

UINT IsDlgButtonChecked(HWND dialog, int id) {
    HWND item = ::GetDlgItem(dialog, id);
    // 0 is returned both for a missing control and for an unchecked one.
    return item ? static_cast<UINT>(::SendMessage(item, BM_GETCHECK, 0, 0)) : 0;
}

BOOL CheckRadioButton(HWND dialog, int firstId, int lastId, int checkId) {
    // The range includes both ends, and ids without a control are skipped. A checkId outside the
    // range clears every button in it.
    for (int id = firstId; id <= lastId; ++id) {
        if (HWND item = ::GetDlgItem(dialog, id))
            ::SendMessage(item, BM_SETCHECK, id == checkId ? BST_CHECKED : BST_UNCHECKED, 0);
    }
    return TRUE;
}
