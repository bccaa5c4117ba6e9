/*
 * Gives window classes a C++ object behind each window and holds the helpers their code draws and
 * reports with. RegisterControlClass reserves a pointer-sized slot in each window and notes the
 * class name; DispatchControlMessage fills the slot on WM_NCCREATE, routes messages to the
 * object's Proc and empties it after WM_NCDESTROY, and ControlStateOf maps a handle back to the
 * object through the noted names. RegisterStandardControls installs the hooks and registers the
 * classes once per process. The remaining functions are stateless apart from a per-thread
 * measuring context: they notify the parent, resolve brushes and fonts, paint glyphs and frames,
 * and step through GBK text.
 */
#include "platform/controls/ControlBase.h"

#include "platform/controls/Button.h"
#include "platform/controls/ComboBox.h"
#include "platform/controls/DateTime.h"
#include "platform/controls/Dialog.h"
#include "platform/controls/Edit.h"
#include "platform/controls/Header.h"
#include "platform/controls/IPAddress.h"
#include "platform/controls/ListBox.h"
#include "platform/controls/ListCtrl.h"
#include "platform/controls/MenuBar.h"
#include "platform/controls/MenuInternal.h"
#include "platform/controls/Progress.h"
#include "platform/controls/RichEdit.h"
#include "platform/controls/Slider.h"
#include "platform/controls/Spin.h"
#include "platform/controls/Static.h"
#include "platform/controls/TabCtrl.h"
#include "platform/controls/TextLeftOutNotice.h"
#include "platform/controls/ToolTip.h"
#include "platform/controls/TreeCtrl.h"
#include "platform/core/Mbcs.h"
#include "platform/gdi/Gdi.h"
#include "platform/user/Input.h"
#include "platform/user/MessageLoop.h"
#include "platform/user/Paint.h"
#include "platform/controls/ScrollBar.h"
#include "platform/user/SysMetrics.h"
#include "platform/user/Window.h"
#include "platform/user/WindowHooks.h"

#include <algorithm>
#include <cstring>
#include <mutex>
#include <set>
#include <string>
#include <vector>

// The argument is ignored, null included: whichever classes the caller asks for, the whole set is
// registered and the result is TRUE.
BOOL InitCommonControlsEx(const INITCOMMONCONTROLSEX*) {
    platform::ui::RegisterStandardControls();
    return TRUE;
}

void InitCommonControls() {
    platform::ui::RegisterStandardControls();
}

namespace platform::ui {

namespace {

// Folds just A to Z, independent of the locale, so a name gives the same key when it is stored and
// when it is looked up. Null gives an empty string.
std::string LowerAscii(const char* s) {
    std::string out = s ? s : "";
    for (char& c : out) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return out;
}

// The mutex guards controlClasses, which RegisterControlClass writes and ControlStateOf reads,
// possibly from different threads.
struct Registry {
    std::mutex mutex;
    std::set<std::string> controlClasses;  // lower-case names
};

Registry& Reg() {
    static Registry* r = new Registry;  // lives for the process: classes outlive static destructors
    return *r;
}

// A thread-local memory context for measuring text outside painting.
HDC MeasureDc() {
    // One context per thread, deleted when the thread ends. FontLineHeight and TextSize share it,
    // so each must select the old font back before returning; otherwise a caller's font would stay
    // selected and could not be deleted.
    struct Holder {
        HDC dc = CreateCompatibleDC(nullptr);
        ~Holder() {
            if (dc) DeleteDC(dc);
        }
    };
    thread_local Holder holder;
    return holder.dc;
}

}  // namespace

// ---------------------------------------------------------------------------------------
// Control state.

LRESULT ControlState::Proc(UINT msg, WPARAM wParam, LPARAM lParam) {
    // The base class handles nothing itself; an override passes on what it does not handle through
    // Default.
    return Default(msg, wParam, lParam);
}

LRESULT ControlState::Default(UINT msg, WPARAM wParam, LPARAM lParam) {
    return ::DefWindowProc(m_hwnd, msg, wParam, lParam);
}

// Read from the window at each call rather than cached, so a style changed with SetWindowLong
// takes effect at once.
DWORD ControlState::Style() const {
    return static_cast<DWORD>(::GetWindowLong(m_hwnd, GWL_STYLE));
}

int ControlState::CtrlId() const {
    return ::GetDlgCtrlID(m_hwnd);
}

bool ControlState::Enabled() const {
    return ::IsWindowEnabled(m_hwnd) != FALSE;
}

// Runs one message through the window's state object. Proc may destroy its own window, so the
// object counts the calls running inside it and outlives WM_NCDESTROY until the outermost one
// returns. Example: a click handler (depth 1) destroys the window; WM_NCDESTROY runs at depth 2,
// drops back to 1 and marks the state freed; the click handler can still use its members, and the
// delete happens when its own call reaches depth 0.
LRESULT DispatchControlMessage(ControlFactory factory, HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    auto* state = reinterpret_cast<ControlState*>(::GetWindowLongPtr(hwnd, 0));
    if (!state) {
        // Some messages can arrive before WM_NCCREATE, such as WM_GETMINMAXINFO, and others after
        // the slot was emptied; they get default handling instead of creating a state.
        if (msg != WM_NCCREATE) return ::DefWindowProc(hwnd, msg, wParam, lParam);
        state = factory(hwnd);
        ::SetWindowLongPtr(hwnd, 0, reinterpret_cast<LONG_PTR>(state));
    }
    if (state->m_freed) return ::DefWindowProc(hwnd, msg, wParam, lParam);
    ++state->m_depth;
    LRESULT result = 0;
    // The count is lowered on a throw as well, so that an exception passing through a nested call
    // does not leave the outer call's depth too high.
    try {
        result = state->Proc(msg, wParam, lParam);
    } catch (...) {
        --state->m_depth;
        throw;
    }
    --state->m_depth;
    // Checked after Proc has run, so the control still has its state while it handles
    // WM_NCDESTROY. Emptying the slot then keeps later messages and ControlStateOf away from the
    // object.
    if (msg == WM_NCDESTROY) {
        state->m_freed = true;
        ::SetWindowLongPtr(hwnd, 0, 0);
    }
    // Freed once the outermost call into the state has returned.
    if (state->m_freed && state->m_depth == 0) delete state;
    return result;
}

// Registers a class whose windows can carry a ControlState. Its proc is expected to go through
// DispatchControlMessage, since ControlStateOf reads slot 0 of these windows as a state pointer. A
// null cursor means the arrow.
bool RegisterControlClass(const char* name, WNDPROC proc, UINT classStyle, LPCSTR cursor) {
    WNDCLASS existing{};
    // A class that already exists counts as success and is left as it is. The name is not added to
    // controlClasses here, so ControlStateOf knows it if an earlier call of this function
    // registered it.
    if (::GetClassInfo(nullptr, name, &existing)) return true;
    WNDCLASS wc{};
    // CS_GLOBALCLASS lets windows be created from the class whatever module instance the creator
    // passes.
    wc.style = classStyle | CS_GLOBALCLASS;
    wc.lpfnWndProc = proc;
    // Room for the one pointer that DispatchControlMessage keeps at offset 0.
    wc.cbWndExtra = static_cast<int>(sizeof(LONG_PTR));
    wc.hCursor = ::LoadCursor(nullptr, cursor ? cursor : IDC_ARROW);
    wc.lpszClassName = name;
    if (!::RegisterClass(&wc)) return false;
    Registry& r = Reg();
    std::lock_guard guard(r.mutex);
    r.controlClasses.insert(LowerAscii(name));
    return true;
}

// Returns the state behind a window, or null for a null handle, a class not registered through
// RegisterControlClass, or a window whose state does not exist yet or is already gone. The class
// name is checked first because another class may keep something quite different at offset 0, or
// have no extra bytes at all.
ControlState* ControlStateOf(HWND hwnd) {
    char name[64];
    if (!hwnd || !::GetClassName(hwnd, name, sizeof name)) return nullptr;
    {
        Registry& r = Reg();
        std::lock_guard guard(r.mutex);
        // Window class names ignore case, so the lookup uses the same folded form as the insert.
        if (!r.controlClasses.count(LowerAscii(name))) return nullptr;
    }
    return reinterpret_cast<ControlState*>(::GetWindowLongPtr(hwnd, 0));
}

bool RegisterStandardControls() {
    static std::once_flag once;
    // Later calls return without doing anything, and a thread that arrives during the first call
    // waits until the classes are registered.
    std::call_once(once, [] {
        InstallControlHooks();
        // Every window class of this library, in one list: a class that is not named here
        // does not exist, whatever the program happens to link.
        RegisterStaticClass();
        RegisterButtonClass();
        RegisterEditClass();
        RegisterListBoxClass();  // also "ComboLBox", the drop-down list of combo boxes
        RegisterComboBoxClass();
        RegisterScrollBarClass();
        RegisterProgressClass();
        RegisterSpinClass();
        RegisterSliderClass();
        RegisterDateTimeClasses();  // "SysDateTimePick32" and "SysMonthCal32"
        RegisterIPAddressClass();
        RegisterHeaderClass();
        RegisterListViewClass();
        RegisterTreeViewClass();
        RegisterTabControlClass();
        RegisterToolTipClass();
        RegisterRichEditClasses();
        RegisterDialogClass();
        RegisterPopupMenuClass();
    });
    return true;
}

void InstallControlHooks() {
    // Static because g_nonClientHooks keeps a pointer to the table, not a copy. The entries are
    // positional and must follow the member order of NonClientHooks.
    static const NonClientHooks hooks{&PaintMenuBar,          &MenuBarSysCommand,    &MenuBarKeyMessage,
                                      &PaintWindowScrollBars, &TrackWindowScrollBar, &SystemMenuAllowsClose};
    // The release store publishes the filled table: a thread that loads the pointer with acquire
    // order also sees its entries.
    g_nonClientHooks.store(&hooks, std::memory_order_release);
    g_classProviderHook = &RegisterStandardControls;
    SetTextLeftOutHook(&ShowTextLeftOutNotice);
}

// ---------------------------------------------------------------------------------------
// Notifications.

void NotifyCommand(HWND control, UINT code) {
    // A control without a parent has nobody to tell, so the notification is dropped. Otherwise the
    // send is synchronous: the parent's handler runs before this returns and may even destroy the
    // control, so callers should not assume the window still exists afterwards.
    HWND parent = ::GetParent(control);
    if (!parent) return;
    int id = ::GetDlgCtrlID(control);
    ::SendMessage(parent, WM_COMMAND, MAKEWPARAM(static_cast<WORD>(id), static_cast<WORD>(code)),
                  reinterpret_cast<LPARAM>(control));
}

// Fills in the three NMHDR fields and returns the parent's answer, or 0 when there is no parent or
// header. For a notification with more data, pass the NMHDR at the start of the larger structure;
// the parent casts the same address back.
LRESULT NotifyParent(HWND control, UINT code, NMHDR* header) {
    HWND parent = ::GetParent(control);
    if (!parent || !header) return 0;
    header->hwndFrom = control;
    header->idFrom = static_cast<UINT_PTR>(::GetDlgCtrlID(control));
    header->code = code;
    return ::SendMessage(parent, WM_NOTIFY, header->idFrom, reinterpret_cast<LPARAM>(header));
}

LRESULT NotifyParent(HWND control, UINT code) {
    // A header on the stack is enough, because SendMessage returns after the parent has finished
    // with it.
    NMHDR header{};
    return NotifyParent(control, code, &header);
}

// ---------------------------------------------------------------------------------------
// Colours and fonts.

HBRUSH ResolveBrush(HBRUSH brush) {
    // Win32 allows a system colour index plus one in place of a brush handle. Values 1 to 31 are
    // therefore read as indexes 0 to 30: COLOR_WINDOW + 1 is 6 and gives the brush for index 5.
    // Null and real handles pass through unchanged.
    auto value = reinterpret_cast<uintptr_t>(brush);
    if (value > 0 && value <= 31) return ::GetSysColorBrush(static_cast<int>(value - 1));
    return brush;
}

// Asks the parent for the background brush and leaves the text and background colours set in dc.
// The defaults go in before the message so that the parent's handler can override them. The brush
// belongs to the parent or the system, so the caller must not delete it.
HBRUSH ControlColorBrush(HWND control, HDC dc, UINT ctlColorMessage) {
    bool fieldLike = ctlColorMessage == WM_CTLCOLOREDIT || ctlColorMessage == WM_CTLCOLORLISTBOX;
    ::SetTextColor(dc, ::GetSysColor(COLOR_WINDOWTEXT));
    ::SetBkColor(dc, ::GetSysColor(fieldLike ? COLOR_WINDOW : COLOR_BTNFACE));
    HWND parent = ::GetParent(control);
    HBRUSH brush = nullptr;
    if (parent) {
        brush = reinterpret_cast<HBRUSH>(::SendMessage(parent, ctlColorMessage, reinterpret_cast<WPARAM>(dc),
                                                       reinterpret_cast<LPARAM>(control)));
    } else {
        // Without a parent the control's own default handling supplies the brush.
        brush = reinterpret_cast<HBRUSH>(::DefWindowProc(
            control, ctlColorMessage, reinterpret_cast<WPARAM>(dc), reinterpret_cast<LPARAM>(control)));
    }
    brush = ResolveBrush(brush);
    // A handler may return zero or something that is not a brush; the system brush matching the
    // default background is used then.
    if (!brush || ::GetObjectType(brush) != OBJ_BRUSH)
        brush = ::GetSysColorBrush(fieldLike ? COLOR_WINDOW : COLOR_BTNFACE);
    return brush;
}

// Gives the plain colour behind a brush. A null or unreadable brush, or one that is hatched or
// patterned and so has no single colour, yields the fallback.
COLORREF BrushColor(HBRUSH brush, COLORREF fallback) {
    brush = ResolveBrush(brush);
    LOGBRUSH lb{};
    if (!brush || ::GetObject(brush, sizeof lb, &lb) != static_cast<int>(sizeof lb)) return fallback;
    if (lb.lbStyle != BS_SOLID) return fallback;
    return lb.lbColor;
}

HFONT ControlFont(HWND control) {
    // WM_GETFONT returns null when no font was set, and the handle may belong to a font deleted
    // since, hence the type check. The stock font used instead needs no deleting.
    auto font = reinterpret_cast<HFONT>(::SendMessage(control, WM_GETFONT, 0, 0));
    if (font && ::GetObjectType(font) == OBJ_FONT) return font;
    return static_cast<HFONT>(::GetStockObject(DEFAULT_GUI_FONT));
}

int FontLineHeight(HFONT font) {
    HDC dc = MeasureDc();
    HGDIOBJ old = ::SelectObject(dc, font);
    TEXTMETRIC tm{};
    ::GetTextMetrics(dc, &tm);
    ::SelectObject(dc, old);
    // tm starts zeroed, so a failed metrics call still gives a height of 1 and callers can divide
    // by the result.
    return std::max<int>(1, tm.tmHeight);
}

// ---------------------------------------------------------------------------------------
// Drawing helpers.

void FillSolid(HDC dc, const RECT& r, COLORREF color) {
    // An empty or inverted rectangle draws nothing; PaintFlatNonClient relies on this for edge
    // strips that have no width. The fill itself is an opaque ExtTextOut without text, which
    // paints in the background colour and saves creating a brush.
    if (r.right <= r.left || r.bottom <= r.top) return;
    COLORREF old = ::SetBkColor(dc, color);
    ::ExtTextOut(dc, 0, 0, ETO_OPAQUE, &r, nullptr, 0, nullptr);
    ::SetBkColor(dc, old);
}

void FrameSolid(HDC dc, const RECT& r, COLORREF color) {
    if (r.right <= r.left || r.bottom <= r.top) return;
    FillSolid(dc, RECT{r.left, r.top, r.right, r.top + 1}, color);
    FillSolid(dc, RECT{r.left, r.bottom - 1, r.right, r.bottom}, color);
    FillSolid(dc, RECT{r.left, r.top, r.left + 1, r.bottom}, color);
    FillSolid(dc, RECT{r.right - 1, r.top, r.right, r.bottom}, color);
}

void FillGradientV(HDC dc, const RECT& r, COLORREF top, COLORREF bottom) {
    if (r.right <= r.left || r.bottom <= r.top) return;
    // TRIVERTEX channels have 16 bits, so each 8-bit value is shifted up: 255 becomes 65280. The
    // two vertices are opposite corners, and gr names them by index.
    TRIVERTEX v[2] = {
        {r.left, r.top, static_cast<USHORT>(GetRValue(top) << 8), static_cast<USHORT>(GetGValue(top) << 8),
         static_cast<USHORT>(GetBValue(top) << 8), 0},
        {r.right, r.bottom, static_cast<USHORT>(GetRValue(bottom) << 8),
         static_cast<USHORT>(GetGValue(bottom) << 8), static_cast<USHORT>(GetBValue(bottom) << 8), 0},
    };
    GRADIENT_RECT gr{0, 1};
    ::GradientFill(dc, v, 2, &gr, 1, GRADIENT_FILL_RECT_V);
}

// Example for a 16 by 16 box: size is 4 and the centre is (8, 8). Down draws rows 6 to 9 with
// widths 7, 5, 3 and 1, all centred on column 7; Up draws the same rows with widths 1, 3, 5 and 7.
// Right and Left do this with columns.
void DrawArrowGlyph(HDC dc, const RECT& r, Arrow direction, COLORREF color) {
    int w = r.right - r.left, h = r.bottom - r.top;
    int cx = r.left + w / 2, cy = r.top + h / 2;
    // A triangle of half-width `size`, drawn as rows of pixels so it stays crisp.
    int size = std::max(2, std::min(w, h) / 4);
    for (int i = 0; i < size; ++i) {
        // Down and Right end in their tip, so their width comes from `half`, which shrinks to 0;
        // Up and Left start with the tip and use i.
        int half = size - 1 - i;
        switch (direction) {
            case Arrow::Down:
                FillSolid(dc, RECT{cx - half - 1, cy - size / 2 + i, cx + half, cy - size / 2 + i + 1},
                          color);
                break;
            case Arrow::Up:
                FillSolid(dc, RECT{cx - i - 1, cy - size / 2 + i, cx + i, cy - size / 2 + i + 1}, color);
                break;
            case Arrow::Right:
                FillSolid(dc, RECT{cx - size / 2 + i, cy - half - 1, cx - size / 2 + i + 1, cy + half},
                          color);
                break;
            case Arrow::Left:
                FillSolid(dc, RECT{cx - size / 2 + i, cy - i - 1, cx - size / 2 + i + 1, cy + i}, color);
                break;
        }
    }
}

void DrawCheckGlyph(HDC dc, const RECT& r, COLORREF color) {
    // Two strokes of a tick, two pixels thick.
    int w = r.right - r.left, h = r.bottom - r.top;
    // Two pixels are left free on each side, but the tick does not get smaller than 6. In a 13 by
    // 13 box at (0, 0), s is 9, the tick starts at (2, 2) and shortLen is 3.
    int s = std::max(6, std::min(w, h) - 4);
    int x0 = r.left + (w - s) / 2, y0 = r.top + (h - s) / 2;
    int shortLen = s / 3;
    // The short stroke goes down to the right: in the 13-pixel example x runs from 2 to 5 and y
    // from 5 to 8.
    for (int i = 0; i <= shortLen; ++i) {
        int x = x0 + i, y = y0 + s / 2 + i - 1;
        FillSolid(dc, RECT{x, y, x + 1, y + 2}, color);
    }
    // The long stroke starts one column further and one row higher, so the two join without a gap,
    // then climbs: x from 6 to 11, y from 7 to 2 in the example.
    for (int i = 0; i < s - shortLen; ++i) {
        int x = x0 + shortLen + 1 + i, y = y0 + s / 2 + shortLen - 2 - i;
        FillSolid(dc, RECT{x, y, x + 1, y + 2}, color);
    }
}

// The states are tested in order of precedence: disabled, pressed, hot, then normal. A disabled
// button therefore shows no press or hover, and the focus accent appears just in the normal state.
void DrawButtonFace(HDC dc, const RECT& r, const ButtonLook& look) {
    if (r.right <= r.left || r.bottom <= r.top) return;
    COLORREF border = skin::kBorder;
    RECT inner{r.left + 1, r.top + 1, r.right - 1, r.bottom - 1};
    if (look.disabled) {
        FillSolid(dc, inner, skin::kButtonDisabled);
        border = skin::kBorderDisabled;
    } else if (look.pressed) {
        FillSolid(dc, inner, skin::kButtonPressed);
        border = skin::kAccentDark;
    } else if (look.hot) {
        FillGradientV(dc, inner, skin::kButtonHotTop, skin::kButtonHotBottom);
        border = skin::kBorderHot;
    } else {
        FillGradientV(dc, inner, skin::kButtonTop, skin::kButtonBottom);
        if (look.isDefault || look.focused) border = skin::kAccent;
    }
    FrameSolid(dc, r, border);
    // The default button's second ring lies on the outermost pixels of the face, so it has to come
    // after the fill. It stays while the button is hot.
    if (!look.disabled && look.isDefault && !look.pressed) FrameSolid(dc, inner, RGB(169, 206, 240));
}

// State 1 draws the tick and 2 the filled square of an indeterminate box; other values leave the
// box empty.
void DrawCheckBoxGlyph(HDC dc, const RECT& box, int state, const ButtonLook& look) {
    COLORREF border = look.disabled                ? skin::kBorderDisabled
                      : (look.hot || look.pressed) ? skin::kBorderHot
                                                   : RGB(120, 120, 120);
    COLORREF fill = look.disabled  ? skin::kFieldBackDisabled
                    : look.pressed ? skin::kButtonPressed
                                   : skin::kFieldBack;
    FillSolid(dc, box, fill);
    FrameSolid(dc, box, border);
    COLORREF ink = look.disabled ? skin::kTextDisabled : skin::kAccentDark;
    if (state == 1) {
        DrawCheckGlyph(dc, box, ink);
    } else if (state == 2) {
        int w = box.right - box.left, h = box.bottom - box.top;
        // A quarter is cut from each side: a 13-pixel box loses 3 on each, leaving a 7-pixel
        // square.
        RECT mark{box.left + w / 4, box.top + h / 4, box.right - w / 4, box.bottom - h / 4};
        FillSolid(dc, mark, look.disabled ? skin::kTextDisabled : skin::kAccent);
    }
}

void DrawRadioGlyph(HDC dc, const RECT& box, bool checked, const ButtonLook& look) {
    COLORREF border = look.disabled                ? skin::kBorderDisabled
                      : (look.hot || look.pressed) ? skin::kBorderHot
                                                   : RGB(120, 120, 120);
    COLORREF fill = look.disabled  ? skin::kFieldBackDisabled
                    : look.pressed ? skin::kButtonPressed
                                   : skin::kFieldBack;
    HPEN pen = ::CreatePen(PS_SOLID, 1, border);
    HBRUSH brush = ::CreateSolidBrush(fill);
    HGDIOBJ oldPen = ::SelectObject(dc, pen);
    HGDIOBJ oldBrush = ::SelectObject(dc, brush);
    ::Ellipse(dc, box.left, box.top, box.right, box.bottom);
    if (checked) {
        int w = box.right - box.left;
        // The dot keeps at least 3 pixels from the ring. A 13-pixel box gives 13 / 4 + 1 = 4, so
        // the dot is 5 pixels wide.
        int inset = std::max(3, w / 4 + 1);
        COLORREF ink = look.disabled ? skin::kTextDisabled : skin::kAccentDark;
        // The ring's pen and brush are selected again before the dot's are deleted, because GDI
        // objects must not be deleted while selected into a context. The same order is followed
        // for the ring's own pair at the end.
        HPEN dotPen = ::CreatePen(PS_SOLID, 1, ink);
        HBRUSH dot = ::CreateSolidBrush(ink);
        ::SelectObject(dc, dotPen);
        ::SelectObject(dc, dot);
        ::Ellipse(dc, box.left + inset, box.top + inset, box.right - inset, box.bottom - inset);
        ::SelectObject(dc, pen);
        ::SelectObject(dc, brush);
        ::DeleteObject(dotPen);
        ::DeleteObject(dot);
    }
    ::SelectObject(dc, oldPen);
    ::SelectObject(dc, oldBrush);
    ::DeleteObject(pen);
    ::DeleteObject(brush);
}

// Disabled wins over focused, and focused over hot.
void DrawFieldFrame(HDC dc, const RECT& r, bool focused, bool hot, bool disabled) {
    COLORREF c = disabled  ? skin::kBorderDisabled
                 : focused ? skin::kBorderFocus
                 : hot     ? skin::kBorderHot
                           : skin::kBorder;
    FrameSolid(dc, r, c);
}

// The rectangle is taken by value because DrawText writes to it with DT_CALCRECT. The length is
// passed explicitly, as a string_view need not end in a zero. Returns DrawText's height, and the
// context's font, mode and text colour are restored.
int DrawTextIn(HDC dc, HFONT font, std::string_view gbk, RECT r, UINT format, COLORREF color) {
    HGDIOBJ oldFont = ::SelectObject(dc, font);
    int oldMode = ::SetBkMode(dc, TRANSPARENT);
    COLORREF oldColor = ::SetTextColor(dc, color);
    int h = ::DrawText(dc, gbk.data(), static_cast<int>(gbk.size()), &r, format);
    ::SetTextColor(dc, oldColor);
    ::SetBkMode(dc, oldMode);
    ::SelectObject(dc, oldFont);
    return h;
}

SIZE TextSize(HDC dc, HFONT font, std::string_view gbk) {
    if (!dc) dc = MeasureDc();
    HGDIOBJ old = ::SelectObject(dc, font);
    SIZE s{0, 0};
    ::GetTextExtentPoint32(dc, gbk.data(), static_cast<int>(gbk.size()), &s);
    // Empty text has no width but still reports the font's line height, so an empty line can be
    // laid out like a filled one.
    if (gbk.empty()) {
        TEXTMETRIC tm{};
        ::GetTextMetrics(dc, &tm);
        s.cy = tm.tmHeight;
    }
    ::SelectObject(dc, old);
    return s;
}

// Paints the flat frame and the scroll bars of a window. False means the window has neither and
// nothing was drawn, so the caller can fall back to other handling.
bool PaintFlatNonClient(HWND hwnd, bool focused) {
    DWORD style = static_cast<DWORD>(::GetWindowLong(hwnd, GWL_STYLE));
    DWORD exStyle = static_cast<DWORD>(::GetWindowLong(hwnd, GWL_EXSTYLE));
    bool framed = (style & WS_BORDER) || (exStyle & (WS_EX_CLIENTEDGE | WS_EX_STATICEDGE));
    bool scrolls = (style & (WS_VSCROLL | WS_HSCROLL)) != 0;
    if (!framed && !scrolls) return false;
    HDC dc = ::GetWindowDC(hwnd);
    if (!dc) return true;
    RECT wr{};
    ::GetWindowRect(hwnd, &wr);
    RECT r{0, 0, wr.right - wr.left, wr.bottom - wr.top};
    if (framed) {
        bool disabled = !::IsWindowEnabled(hwnd);
        // The outer pixel is the flat outline; any further edge width takes the field colour.
        RECT client{};
        ::GetClientRect(hwnd, &client);
        POINT origin{0, 0};
        ::ClientToScreen(hwnd, &origin);
        // The client area in window coordinates, as the window DC has its origin at the window's
        // corner. Example: a 100 by 20 window at screen (200, 300) with 2-pixel edges has its
        // client origin at (202, 302), giving {2, 2, 98, 18}.
        RECT clientInWindow{origin.x - wr.left, origin.y - wr.top, origin.x - wr.left + client.right,
                            origin.y - wr.top + client.bottom};
        COLORREF back = disabled ? skin::kFieldBackDisabled : skin::kFieldBack;
        // The bars lie between the client area and the edge. Counting them as part of the inside
        // keeps the strips below from painting over them.
        if (style & WS_VSCROLL) clientInWindow.right += ::GetSystemMetrics(SM_CXVSCROLL);
        if (style & WS_HSCROLL) clientInWindow.bottom += ::GetSystemMetrics(SM_CYHSCROLL);
        RECT inner{r.left + 1, r.top + 1, r.right - 1, r.bottom - 1};
        // Four strips fill the gap between the outline and the inside. In the example above each
        // is one pixel thick; with a one-pixel border they are empty and FillSolid skips them.
        FillSolid(dc, RECT{inner.left, inner.top, inner.right, clientInWindow.top}, back);
        FillSolid(dc, RECT{inner.left, clientInWindow.bottom, inner.right, inner.bottom}, back);
        FillSolid(dc, RECT{inner.left, clientInWindow.top, clientInWindow.left, clientInWindow.bottom}, back);
        FillSolid(dc, RECT{clientInWindow.right, clientInWindow.top, inner.right, clientInWindow.bottom},
                  back);
        DrawFieldFrame(dc, r, focused, false, disabled);
    }
    ::ReleaseDC(hwnd, dc);
    if (scrolls) PaintWindowScrollBars(hwnd);
    return true;
}

// ---------------------------------------------------------------------------------------
// GBK stepping.

size_t PrevCharStart(std::string_view text, size_t pos) {
    // Scans from the start because GBK cannot be read backwards: a trail byte may also be a valid
    // lead byte or an ASCII letter. With a one-byte character followed by a two-byte one,
    // positions 2 and 3 both give 1. Position 0 gives 0. The loop needs GbkCharLen to be at least
    // 1 to advance.
    pos = std::min(pos, text.size());
    size_t i = 0, last = 0;
    while (i < pos) {
        last = i;
        i += platform::GbkCharLen(text, i);
    }
    return last;
}

// pos must be the start of a character; from a trail byte the step would be misjudged. At or past
// the end the result is the text's size.
size_t NextCharEnd(std::string_view text, size_t pos) {
    if (pos >= text.size()) return text.size();
    return pos + platform::GbkCharLen(text, pos);
}

// Unlike PrevCharStart, a position already on a boundary is returned unchanged. With a one-byte
// character followed by a two-byte one, 3 stays 3, while 2 falls inside the second character and
// becomes 1.
size_t CharBoundaryAtOrBefore(std::string_view text, size_t pos) {
    pos = std::min(pos, text.size());
    size_t i = 0;
    while (i < pos) {
        size_t next = i + platform::GbkCharLen(text, i);
        if (next > pos) return i;
        i = next;
    }
    return i;
}

}  // namespace platform::ui
