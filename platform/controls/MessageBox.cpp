/*
 * Turns MB_ flags into a box description, lets an installed responder answer it, and otherwise
 * runs a modal dialog built from scratch. MessageBox fills a MessageBoxInfo, asks the responder
 * slot, and on no answer wraps the description in a BoxState on its own stack and passes its
 * address to BoxProc. BoxProc measures the text, creates the label and buttons and resizes the
 * dialog when it initialises, then paints from the rectangles it stored in that state. The id
 * given to EndDialog travels back as the return value of MessageBox.
 */
#include "platform/controls/MessageBox.h"

#include "platform/core/CString.h"
#include "platform/core/File.h"
#include "platform/controls/Button.h"
#include "platform/controls/ControlBase.h"
#include "platform/controls/Dialog.h"
#include "platform/gdi/Gdi.h"
#include "platform/user/Input.h"
#include "platform/user/MessageLoop.h"
#include "platform/user/Paint.h"
#include "platform/controls/Static.h"
#include "platform/user/SysMetrics.h"
#include "platform/user/Window.h"

#include <algorithm>
#include <optional>

namespace platform::ui {

namespace {

// Every box is logged, answered or shown; the log keeps the last 256.
using MessageBoxSlot = ResponderSlot<MessageBoxInfo, int, 256>;

MessageBoxSlot& MessageBoxResponders() {
    static auto* slot = new MessageBoxSlot;  // never destroyed: boxes may come up during exit
    return *slot;
}

// The order is both the left-to-right order on screen and the numbering used by DefaultFor. The
// list is never empty, since MB_OK and unknown types fall to the default case; DefaultFor and
// EscapeAnswer rely on that when they call front().
std::vector<int> ButtonsFor(UINT type) {
    std::vector<int> b;
    switch (type & MB_TYPEMASK) {
        case MB_OKCANCEL:
            b = {IDOK, IDCANCEL};
            break;
        case MB_ABORTRETRYIGNORE:
            b = {IDABORT, IDRETRY, IDIGNORE};
            break;
        case MB_YESNOCANCEL:
            b = {IDYES, IDNO, IDCANCEL};
            break;
        case MB_YESNO:
            b = {IDYES, IDNO};
            break;
        case MB_RETRYCANCEL:
            b = {IDRETRY, IDCANCEL};
            break;
        case MB_CANCELTRYCONTINUE:
            b = {IDCANCEL, IDTRYAGAIN, IDCONTINUE};
            break;
        default:
            b = {IDOK};
            break;
    }
    // Help has to stay last: EscapeAnswer recognises an OK box with Help by finding IDHELP at
    // index 1.
    if (type & MB_HELP) b.push_back(IDHELP);
    return b;
}

// Only ids that ButtonsFor can produce have a label. The letter after "&" is the key that picks
// the button.
const char* ButtonLabel(int id) {
    switch (id) {
        case IDOK:
            return "确定";
        case IDCANCEL:
            return "取消";
        case IDABORT:
            return "中止(&A)";
        case IDRETRY:
            return "重试(&R)";
        case IDIGNORE:
            return "忽略(&I)";
        case IDYES:
            return "是(&Y)";
        case IDNO:
            return "否(&N)";
        case IDTRYAGAIN:
            return "重试(&T)";
        case IDCONTINUE:
            return "继续(&C)";
        case IDHELP:
            return "帮助";
        default:
            return "";
    }
}

int DefaultFor(UINT type, const std::vector<int>& buttons) {
    // The default-button bits hold a zero-based index: MB_DEFBUTTON2 is 0x100, and 0x100 >> 8 = 1,
    // which is IDNO in a Yes/No box. MB_DEFBUTTON4 gives 3, past the end of that list, so the
    // first button is used.
    size_t index = (type & MB_DEFMASK) >> 8;
    return index < buttons.size() ? buttons[index] : buttons.front();
}

bool HasCancel(const std::vector<int>& buttons) {
    return std::find(buttons.begin(), buttons.end(), IDCANCEL) != buttons.end();
}

// What Escape and the close box answer: Cancel when there is one, OK for a lone OK, else nothing.
int EscapeAnswer(const MessageBoxInfo& info) {
    if (HasCancel(info.buttons)) return IDCANCEL;
    // OK with Help still counts as a lone OK. A Yes/No box also has two buttons, but the second is
    // not IDHELP, so it gets 0 and cannot be dismissed with Escape.
    if (info.buttons.size() == 1 || (info.buttons.size() == 2 && info.buttons[1] == IDHELP))
        return info.buttons.front() == IDOK ? IDOK : 0;
    return 0;
}

enum class IconKind { None, Error, Question, Warning, Information };

IconKind IconFor(UINT type) {
    switch (type & MB_ICONMASK) {
        case MB_ICONHAND:
            return IconKind::Error;
        case MB_ICONQUESTION:
            return IconKind::Question;
        case MB_ICONEXCLAMATION:
            return IconKind::Warning;
        case MB_ICONASTERISK:
            return IconKind::Information;
        default:
            return IconKind::None;
    }
}

// The layout of a box, in pixels.
constexpr int kMargin = 18;
constexpr int kIcon = 32;
constexpr int kButtonW = 80;
constexpr int kButtonH = 26;
constexpr int kButtonGap = 10;
// 26 + 22 = 48 pixels, which leaves 11 above and 11 below a button.
constexpr int kStrip = kButtonH + 22;
constexpr int kMaxTextWidth = 460;

// Lives on the stack of MessageBox for the length of the modal call; BoxProc reaches it through
// the dialog's DWLP_USER slot. The caller sets info and icon, while iconRect and stripTop are
// worked out in WM_INITDIALOG.
struct BoxState {
    MessageBoxInfo info;
    IconKind icon = IconKind::None;
    RECT iconRect{};
    int stripTop = 0;
    HBRUSH white = nullptr;
};

void DrawIcon(HDC dc, const RECT& r, IconKind kind) {
    COLORREF fill;
    const char* glyph;
    switch (kind) {
        case IconKind::Error:
            fill = RGB(214, 48, 49);
            glyph = "X";
            break;
        case IconKind::Question:
            fill = RGB(0, 120, 215);
            glyph = "?";
            break;
        case IconKind::Warning:
            fill = RGB(240, 173, 0);
            glyph = "!";
            break;
        case IconKind::Information:
            fill = RGB(0, 120, 215);
            glyph = "i";
            break;
        default:
            return;
    }
    // The outline pen has the fill colour, so the shape shows no border. Both objects must be
    // selected out of the DC again before they are deleted.
    HPEN pen = ::CreatePen(PS_SOLID, 1, fill);
    HBRUSH brush = ::CreateSolidBrush(fill);
    HGDIOBJ oldPen = ::SelectObject(dc, pen);
    HGDIOBJ oldBrush = ::SelectObject(dc, brush);
    if (kind == IconKind::Warning) {
        POINT tri[3] = {
            {(r.left + r.right) / 2, r.top + 1}, {r.right - 1, r.bottom - 2}, {r.left, r.bottom - 2}};
        ::Polygon(dc, tri, 3);
    } else {
        ::Ellipse(dc, r.left, r.top, r.right, r.bottom);
    }
    ::SelectObject(dc, oldPen);
    ::SelectObject(dc, oldBrush);
    ::DeleteObject(pen);
    ::DeleteObject(brush);
    // A negative height asks for a character height of 20 pixels rather than a cell height.
    HFONT font = ::CreateFont(-20, 0, 0, 0, FW_BOLD, 0, 0, 0, ANSI_CHARSET, 0, 0, 0, 0, "Arial");
    RECT t = r;
    // The triangle is widest at its base, so the glyph is moved down to sit in its body.
    if (kind == IconKind::Warning) t.top += 6;
    DrawTextIn(dc, font, glyph, t, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX,
               kind == IconKind::Warning ? RGB(0, 0, 0) : RGB(255, 255, 255));
    ::DeleteObject(font);
}

INT_PTR BoxProc(HWND dlg, UINT msg, WPARAM wParam, LPARAM lParam) {
    // Null until WM_INITDIALOG stores the pointer. Messages can arrive before that, which is why
    // the other cases test it first.
    auto* state = reinterpret_cast<BoxState*>(::GetWindowLongPtr(dlg, DWLP_USER));
    switch (msg) {
        case WM_INITDIALOG: {
            state = reinterpret_cast<BoxState*>(lParam);
            ::SetWindowLongPtr(dlg, DWLP_USER, lParam);
            HFONT font = ControlFont(dlg);
            // Text block.
            HDC dc = ::CreateCompatibleDC(nullptr);
            // DrawText measures with the font selected in the DC, so it must be the one later
            // given to the label, or the wrapping would differ.
            HGDIOBJ old = ::SelectObject(dc, font);
            // The width is the wrapping limit going in; DT_CALCRECT then replaces the rectangle's
            // size with what the text needs and draws nothing.
            RECT text{0, 0, kMaxTextWidth, 0};
            const std::string& body = state->info.text;
            ::DrawText(dc, body.c_str(), static_cast<int>(body.size()), &text,
                       DT_CALCRECT | DT_WORDBREAK | DT_EXPANDTABS | DT_NOPREFIX);
            SIZE captionSize{};
            ::GetTextExtentPoint32(dc, state->info.caption.c_str(),
                                   static_cast<int>(state->info.caption.size()), &captionSize);
            ::SelectObject(dc, old);
            ::DeleteDC(dc);
            // The lower limits keep the label at a usable size for empty text: 8 pixels wide and
            // one line high.
            int textW = std::max<int>(text.right - text.left, 8);
            int textH = std::max<int>(text.bottom - text.top, FontLineHeight(font));
            int left = kMargin;
            if (state->icon != IconKind::None) {
                state->iconRect = RECT{kMargin, kMargin, kMargin + kIcon, kMargin + kIcon};
                left = kMargin + kIcon + 14;
            }
            // The taller of text and icon sets the block height, and the text is centred in it. A
            // 16-pixel line beside the 32-pixel icon gives blockH 32 and textTop 18 + 8 = 26; text
            // taller than the icon starts at the margin.
            int blockH = std::max(textH, state->icon != IconKind::None ? kIcon : 0);
            int textTop = kMargin + (blockH - textH) / 2;
            int n = static_cast<int>(state->info.buttons.size());
            // There is one gap fewer than there are buttons: three take 3 * 80 + 2 * 10 = 260
            // pixels.
            int buttonsW = n * kButtonW + (n - 1) * kButtonGap;
            // The widest need wins: text with its margins, the button row, the caption plus room
            // for the frame's own parts, or 220. Three buttons alone ask for 260 + 36 = 296.
            int width = std::max(
                {left + textW + kMargin, buttonsW + 2 * kMargin, static_cast<int>(captionSize.cx) + 80, 220});
            // Bottom of the white area. With a block 32 high this is 18 + 32 + 18 = 68, and the
            // client height becomes 68 + 48 = 116.
            state->stripTop = kMargin + blockH + kMargin;
            int height = state->stripTop + kStrip;

            HWND label =
                ::CreateWindowEx(0, "Static", body.c_str(), WS_CHILD | WS_VISIBLE | SS_LEFT | SS_NOPREFIX,
                                 left, textTop, textW + 2, textH, dlg,
                                 reinterpret_cast<HMENU>(static_cast<UINT_PTR>(0xFFFF)), nullptr, nullptr);
            ::SendMessage(label, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
            // The row is aligned to the right margin, except that a single button is centred: at
            // width 220 it starts at (220 - 80) / 2 = 70.
            int x = width - kMargin - buttonsW;
            if (state->info.buttons.size() == 1) x = (width - kButtonW) / 2;
            int y = state->stripTop + (kStrip - kButtonH) / 2;
            HWND defButton = nullptr;
            bool first = true;
            for (int id : state->info.buttons) {
                // Only the first button carries WS_GROUP, so all of them form one group and the
                // arrow keys move among them.
                DWORD style = WS_CHILD | WS_VISIBLE | WS_TABSTOP | (first ? WS_GROUP : 0) |
                              (id == state->info.defaultButton ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON);
                // Tab order follows z-order. Sending each new button to the bottom keeps that
                // order the same as the order in the list.
                HWND b =
                    ::CreateWindowEx(0, "Button", ButtonLabel(id), style, x, y, kButtonW, kButtonH, dlg,
                                     reinterpret_cast<HMENU>(static_cast<UINT_PTR>(id)), nullptr, nullptr);
                ::SetWindowPos(b, HWND_BOTTOM, 0, 0, 0, 0,
                               SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE | SWP_NOREDRAW);
                ::SendMessage(b, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
                if (id == state->info.defaultButton) defButton = b;
                x += kButtonW + kButtonGap;
                first = false;
            }
            // Without a way to cancel, the close box does nothing.
            if (!EscapeAnswer(state->info))
                ::SetWindowLong(dlg, GWL_STYLE, ::GetWindowLong(dlg, GWL_STYLE) & ~WS_SYSMENU);
            // Width and height so far describe the client area, so the frame and caption are added
            // here. SWP_FRAMECHANGED also makes the window apply the style change just made above.
            RECT frame{0, 0, width, height};
            ::AdjustWindowRectEx(&frame, static_cast<DWORD>(::GetWindowLong(dlg, GWL_STYLE)), FALSE,
                                 static_cast<DWORD>(::GetWindowLong(dlg, GWL_EXSTYLE)));
            ::SetWindowPos(dlg, nullptr, 0, 0, frame.right - frame.left, frame.bottom - frame.top,
                           SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
            ::platform::ui::CenterWindow(dlg, nullptr);
            ::SendMessage(dlg, DM_SETDEFID, static_cast<WPARAM>(state->info.defaultButton), 0);
            // TRUE says that wParam is the handle of the control to focus. DM_SETDEFID alone sets
            // what Enter picks but does not move the focus.
            if (defButton) ::SendMessage(dlg, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(defButton), TRUE);
            // As Windows does for MB_SETFOREGROUND: the box comes in front of every program's
            // windows, not only of this program's.
            if (state->info.type & MB_SETFOREGROUND) ::SetForegroundWindow(dlg);
            return FALSE;  // the focus is set
        }
        case WM_ERASEBKGND: {
            if (!state) return FALSE;
            auto dc = reinterpret_cast<HDC>(wParam);
            RECT r{};
            ::GetClientRect(dlg, &r);
            // White above the strip, grey below it, then a one-pixel line over the strip's first
            // row. The line must come last or the grey would cover it.
            FillSolid(dc, RECT{r.left, r.top, r.right, state->stripTop}, RGB(255, 255, 255));
            FillSolid(dc, RECT{r.left, state->stripTop, r.right, r.bottom}, RGB(240, 240, 240));
            FillSolid(dc, RECT{r.left, state->stripTop, r.right, state->stripTop + 1}, RGB(223, 223, 223));
            ::SetWindowLongPtr(dlg, DWLP_MSGRESULT, 1);
            // TRUE only tells the dialog manager that the message was handled; the 1 stored in
            // DWLP_MSGRESULT is what the sender receives, meaning the background is erased.
            return TRUE;
        }
        case WM_PAINT: {
            if (!state) return FALSE;
            PAINTSTRUCT ps;
            // BeginPaint and EndPaint run even without an icon, because they validate the window;
            // otherwise WM_PAINT would keep coming.
            HDC dc = ::BeginPaint(dlg, &ps);
            if (state->icon != IconKind::None) DrawIcon(dc, state->iconRect, state->icon);
            ::EndPaint(dlg, &ps);
            return TRUE;
        }
        case WM_CTLCOLORSTATIC: {
            if (!state) return FALSE;
            ::SetBkMode(reinterpret_cast<HDC>(wParam), TRANSPARENT);
            ::SetTextColor(reinterpret_cast<HDC>(wParam), RGB(0, 0, 0));
            // For the colour messages the brush is returned directly instead of through
            // DWLP_MSGRESULT. White matches the area behind the label, and a stock brush needs no
            // deleting.
            return reinterpret_cast<INT_PTR>(::GetStockObject(WHITE_BRUSH));
        }
        case WM_CTLCOLORBTN:
            if (!state) return FALSE;
            return reinterpret_cast<INT_PTR>(::GetSysColorBrush(COLOR_BTNFACE));
        case WM_COMMAND: {
            if (!state) return FALSE;
            int id = LOWORD(wParam);
            // Escape and the close box arrive as IDCANCEL even when no such button exists. A lone
            // OK box then ends with IDOK, while a Yes/No box gets 0 and stays open.
            if (id == IDCANCEL && !HasCancel(state->info.buttons)) {
                if (int answer = EscapeAnswer(state->info)) ::EndDialog(dlg, answer);
                return TRUE;
            }
            // Help never ends the box. The owner is told synchronously, and without an owner the
            // click has no effect.
            if (id == IDHELP) {
                HELPINFO hi{sizeof hi, 0, 0, nullptr, 0, POINT{0, 0}};
                if (state->info.owner)
                    ::SendMessage(state->info.owner, WM_HELP, 0, reinterpret_cast<LPARAM>(&hi));
                return TRUE;
            }
            // Only ids that were offered can end the dialog, so notifications from the label,
            // whose id is 0xFFFF, are ignored.
            if (std::find(state->info.buttons.begin(), state->info.buttons.end(), id) !=
                state->info.buttons.end())
                ::EndDialog(dlg, id);
            return TRUE;
        }
        default:
            return FALSE;
    }
}

}  // namespace

// Hands back the responder that was installed before, so a caller can restore it later.
MessageBoxResponder SetMessageBoxResponder(MessageBoxResponder responder) {
    return MessageBoxResponders().Set(std::move(responder));
}

// Taking the log also empties it, so the next call returns only newer boxes.
std::vector<MessageBoxInfo> TakeMessageBoxLog() {
    return MessageBoxResponders().TakeLog();
}

}  // namespace platform::ui

using platform::ui::MessageBoxInfo;

int MessageBox(HWND owner, LPCSTR text, LPCSTR caption, UINT type) {
    MessageBoxInfo info;
    // A handle that is no longer a window is treated as no owner, so the box can still come up.
    info.owner = owner && ::IsWindow(owner) ? owner : nullptr;
    info.text = text ? text : "";
    // Only a null caption gets the default title; an empty string stays empty.
    info.caption = caption ? caption : "错误";
    info.type = type;
    info.buttons = platform::ui::ButtonsFor(type);
    // Depends on the button list filled in just before it.
    info.defaultButton = platform::ui::DefaultFor(type, info.buttons);
    // An answer of 0 shows the box after all.
    if (std::optional<int> answer = platform::ui::MessageBoxResponders().Ask(info); answer && *answer)
        return *answer;

    // The dialog keeps a pointer to this local, which is valid because DialogBoxIndirectParam
    // returns only after the dialog has ended.
    platform::ui::BoxState state;
    state.info = info;
    state.icon = platform::ui::IconFor(type);
    platform::ui::DialogTemplate t;
    t.caption = info.caption;
    t.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | WS_VISIBLE;
    // A provisional size: WM_INITDIALOG replaces it once the text has been measured.
    t.rect = RECT{0, 0, 100, 40};
    if (type & MB_TOPMOST) t.exStyle |= WS_EX_TOPMOST;
    INT_PTR r = ::DialogBoxIndirectParam(nullptr, &t, info.owner, &platform::ui::BoxProc,
                                         reinterpret_cast<LPARAM>(&state));
    // A negative result means that the dialog could not be created, and callers get 0, which is no
    // button's id.
    return r < 0 ? 0 : static_cast<int>(r);
}
