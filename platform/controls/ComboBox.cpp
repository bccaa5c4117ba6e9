/*
 * Implements the "ComboBox" control by joining three windows: the combo box itself, a "ComboLBox"
 * list that holds the entries and the selection, and, except in the drop-down list style, an edit.
 * Proc offers a message to four groups in turn, and most CB_ messages end as LB_ messages to the
 * list. While the list is down, the combo box holds the mouse capture and only moves a hot item;
 * CloseUp turns that item into the selection or drops it. ComboEditProc sits in front of the
 * edit's own procedure and passes keys and focus changes back to the control. Parent handlers run
 * inside the notifications, so the order of state changes around them matters.
 */
#include "platform/controls/ComboBox.h"

#include "platform/core/CString.h"
#include "platform/user/BufferedPaint.h"
#include "platform/controls/Edit.h"
#include "platform/gdi/Gdi.h"
#include "platform/user/Input.h"
#include "platform/controls/ListBox.h"
#include "platform/controls/ListBoxInternal.h"
#include "platform/user/MessageLoop.h"
#include "platform/user/Paint.h"
#include "platform/user/SysMetrics.h"
#include "platform/user/Window.h"

#include <algorithm>
#include <cstring>
#include <optional>
#include <string>

namespace platform::ui {

namespace {

constexpr int kButtonWidth = 17;
constexpr UINT kEditId = 1001;  // the edit of a combo box has this id, as on Windows
// Window property on the edit that holds the combo box's handle. It is set in WM_CREATE, read by
// ComboEditProc for each message and removed in WM_NCDESTROY.
constexpr char kComboProp[] = "PlatformComboOfEdit";

// Declared ahead because WM_CREATE installs it on the edit, while its body needs the complete
// ComboControl.
LRESULT ComboEditProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);

// State and behaviour of one combo box. The members that ComboEditProc calls or reads are public;
// the rest is reached through Proc.
class ComboControl final : public ControlState {
public:
    explicit ComboControl(HWND hwnd) : ControlState(hwnd) {}
    LRESULT Proc(UINT msg, WPARAM wParam, LPARAM lParam) override;

private:
    // The messages by group; each answers those it knows and nothing otherwise.
    std::optional<LRESULT> WindowMessage(UINT msg, WPARAM wParam, LPARAM lParam);
    std::optional<LRESULT> PointerMessage(UINT msg, WPARAM wParam, LPARAM lParam);
    std::optional<LRESULT> KeyAndTextMessage(UINT msg, WPARAM wParam, LPARAM lParam);
    std::optional<LRESULT> ListMessage(UINT msg, WPARAM wParam, LPARAM lParam);

public:
    // Null in the drop-down list style, which draws its selection itself. Many handlers test this
    // pointer rather than the style to choose between the edit and the field.
    HWND edit = nullptr;
    // The procedure the edit had before ComboEditProc replaced it. What ComboEditProc does not
    // consume goes on to this one.
    WNDPROC editProc = nullptr;
    // True from the moment DropDown has placed the list until CloseUp starts. It stays false in
    // the simple style, whose list is always in view.
    bool dropped = false;

    // The test for null comes first because edit or m_list may be null too, and a focus change
    // from or to no window must not count as one inside the control.
    bool Ours(HWND h) const { return h && (h == m_hwnd || h == edit || h == m_list); }

    // Keys the edit hands over (see ComboEditProc). True when the combo used the key.
    bool EditKey(UINT msg, UINT vk);
    // Claims Enter and Esc only while the list is down. Otherwise the dialog keeps them for its
    // default button and its cancel action.
    UINT EditDlgCode(UINT code, MSG* m) const {
        if (dropped && m && m->message == WM_KEYDOWN && (m->wParam == VK_RETURN || m->wParam == VK_ESCAPE))
            code |= DLGC_WANTMESSAGE;
        return code;
    }
    // Focus moving between the combo box, its edit and its list is not a loss for the parent, so
    // only a move to a foreign window cancels an open list and sends CBN_KILLFOCUS.
    void EditFocusChanged(bool gained, HWND other) {
        if (gained) {
            NotifyCommand(m_hwnd, CBN_SETFOCUS);
        } else if (!Ours(other)) {
            if (dropped) CloseUp(false);
            NotifyCommand(m_hwnd, CBN_KILLFOCUS);
        }
    }

private:
    // The low two bits hold the style as a number, not as flags: CBS_SIMPLE is 1, CBS_DROPDOWN 2
    // and CBS_DROPDOWNLIST 3. Compare the whole value; testing single bits would mistake 3 for
    // both others.
    DWORD Kind() const { return Style() & 0x3; }
    bool HasEdit() const { return Kind() == CBS_SIMPLE || Kind() == CBS_DROPDOWN; }
    bool OwnerDraw() const { return (Style() & (CBS_OWNERDRAWFIXED | CBS_OWNERDRAWVARIABLE)) != 0; }

    LRESULT List(UINT msg, WPARAM wParam = 0, LPARAM lParam = 0) const {
        return ::SendMessage(m_list, msg, wParam, lParam);
    }
    int CurSel() const { return static_cast<int>(List(LB_GETCURSEL)); }
    int Count() const { return static_cast<int>(List(LB_GETCOUNT)); }

    // Returns an empty string when the list reports an error for index i, so callers need no check
    // of their own.
    std::string ItemText(int i) const {
        int n = static_cast<int>(List(LB_GETTEXTLEN, static_cast<WPARAM>(i)));
        if (n < 0) return std::string();
        // An owner-draw list without strings may answer LB_GETTEXT with the item's data, so the
        // buffer holds at least a ULONG_PTR and a terminator. A text of 3 characters gets 9 bytes
        // in a 64-bit build and is cut back to 3 below.
        std::string text(static_cast<size_t>(std::max<int>(n, sizeof(ULONG_PTR))) + 1, '\0');
        List(LB_GETTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(text.data()));
        text.resize(std::strlen(text.c_str()));
        return text;
    }

    RECT Client() const {
        RECT r{};
        ::GetClientRect(m_hwnd, &r);
        return r;
    }
    // The part that looks like a single-line box: the whole client area, except in the simple
    // style, where the list fills what lies below m_fieldHeight.
    RECT FieldRect() const {
        RECT r = Client();
        if (Kind() == CBS_SIMPLE) r.bottom = r.top + m_fieldHeight;
        return r;
    }
    RECT ButtonRect() const {
        RECT f = FieldRect();
        // An empty rectangle contains no point, so the hit test in WM_LBUTTONDOWN can never open a
        // simple combo box.
        if (Kind() == CBS_SIMPLE) return RECT{};
        // Leaves one pixel for the frame on the outer sides: a field of 100 by 22 gives a button
        // from 82 to 99 across and 1 to 21 down.
        return RECT{f.right - kButtonWidth - 1, f.top + 1, f.right - 1, f.bottom - 1};
    }

    int FontHeight() const { return FontLineHeight(ControlFont(m_hwnd)); }

    // Places the edit in the field and, in the simple style, the list under it. It is safe to call
    // before either exists, since both are tested.
    void LayoutChildren() {
        RECT f = FieldRect();
        if (edit) {
            int right = Kind() == CBS_SIMPLE ? f.right - 3 : ButtonRect().left - 1;
            int h = FontHeight() + 2;
            // Centres the edit, but never on the frame's first row. A field of 22 with an edit
            // height of 18 gives an offset of 2; a font too tall for the field gives 1.
            int top = f.top + std::max(1, (f.bottom - f.top - h) / 2);
            ::MoveWindow(edit, f.left + 3, top, std::max(0, right - f.left - 3), h, TRUE);
        }
        if (Kind() == CBS_SIMPLE && m_list) {
            RECT c = Client();
            ::MoveWindow(m_list, 0, m_fieldHeight, c.right,
                         std::max(0, static_cast<int>(c.bottom) - m_fieldHeight), TRUE);
        }
    }

    // In the drop-down styles the window is exactly as high as its field, so the window is resized
    // too. A simple box keeps its height and the list gives or takes the difference.
    void SetFieldHeight(int h) {
        m_fieldHeight = std::max(h, 4);
        if (Kind() != CBS_SIMPLE) {
            RECT w{};
            ::GetWindowRect(m_hwnd, &w);
            ::SetWindowPos(m_hwnd, nullptr, 0, 0, w.right - w.left, m_fieldHeight,
                           SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
        }
        // Called directly because the window may not have changed size, in which case no WM_SIZE
        // arrives to do it.
        LayoutChildren();
        ::InvalidateRect(m_hwnd, nullptr, TRUE);
    }

    // The edit (or, without one, the field) shows item i.
    void ShowSelection(int i) {
        if (edit) {
            std::string text = i >= 0 ? ItemText(i) : std::string();
            ::SetWindowText(edit, text.c_str());
            // Selecting the text lets the next typed character replace it. Without the focus there
            // is nobody typing, so the selection is left as it is.
            if (::GetFocus() == edit) ::SendMessage(edit, EM_SETSEL, 0, -1);
        }
        ::InvalidateRect(m_hwnd, nullptr, FALSE);
    }

    // The user moved the selection to i (keys on a closed box, a click in a simple list).
    void UserSelect(int i) {
        // Choosing the current entry again is no change: pressing Down on the last entry is
        // clamped to the same index by KeyMove and ends here without a CBN_SELCHANGE.
        if (i < 0 || i >= Count() || i == CurSel()) return;
        List(LB_SETCURSEL, static_cast<WPARAM>(i));
        NotifyCommand(m_hwnd, CBN_SELCHANGE);
        if (::IsWindow(m_hwnd)) ShowSelection(i);
    }

    void DropDown() {
        if (dropped || Kind() == CBS_SIMPLE || !m_list) return;
        // Sent before anything is measured, so a parent that fills the list in its handler gets a
        // list sized for the new entries.
        NotifyCommand(m_hwnd, CBN_DROPDOWN);
        if (!::IsWindow(m_hwnd)) return;
        RECT w{};
        ::GetWindowRect(m_hwnd, &w);
        // At least 1, because the height is divided by this value below.
        int itemH = std::max(1, static_cast<int>(List(LB_GETITEMHEIGHT, 0)));
        // An empty list still shows one blank row. The inner max keeps the upper bound from
        // falling below the lower one, which std::clamp requires.
        int rows = std::clamp(Count(), 1, std::max(m_minVisible, 1));
        // The 2 covers the border. With rows of 16 pixels and m_listHeight 100, 5 entries give 82,
        // while 10 would need 162 and are held to 100 with scrolling.
        int height = std::min(rows * itemH + 2, std::max(m_listHeight, itemH + 2));
        int width = std::max<int>(w.right - w.left, m_droppedWidth);
        RECT work{};
        ::SystemParametersInfo(SPI_GETWORKAREA, 0, &work, 0);
        int top = w.bottom;
        // The list goes above the box only if it overflows below and fits above. With the box from
        // 700 to 722, a work area from 0 to 768 and a height of 82, it would end at 804, so it
        // starts at 618 instead.
        if (top + height > work.bottom && w.top - height >= work.top) top = w.top - height;
        int sel = CurSel();
        // The hot item starts at the selection, so accepting without having moved changes nothing
        // in CloseUp.
        SetListHotItem(m_list, sel);
        // Scrolls the selection to about the middle: for entry 10, a height of 100 and rows of 16,
        // 6 rows fit and the top becomes 10 - 3 = 7.
        if (sel >= 0) List(LB_SETTOPINDEX, static_cast<WPARAM>(std::max(0, sel - (height / itemH) / 2)));
        ::SetWindowPos(m_list, HWND_TOPMOST, w.left, top, width, height, SWP_SHOWWINDOW | SWP_NOACTIVATE);
        // From here on mouse input over the list reaches this window through the capture, and
        // PointerMessage uses ListItemAt to find the entry.
        dropped = true;
        ::SetCapture(m_hwnd);
        ::InvalidateRect(m_hwnd, nullptr, FALSE);
    }

    // Closes an open list; ok accepts the hot item, otherwise the old selection stays. The parent
    // hears CBN_SELENDOK or CBN_SELENDCANCEL, then CBN_CLOSEUP, and CBN_SELCHANGE last and only
    // for a real change.
    void CloseUp(bool ok) {
        if (!dropped) return;
        // Cleared before anything else, because releasing the capture below sends
        // WM_CAPTURECHANGED and a parent handler may call back in. Either would otherwise close
        // the list a second time.
        dropped = false;
        int hot = ListHotItem(m_list);
        bool changed = ok && hot >= 0 && hot != CurSel();
        // Stored before the first notification, so a handler that asks for the current selection
        // already gets the new entry.
        if (changed) List(LB_SETCURSEL, static_cast<WPARAM>(hot));
        // A local copy of the handle, so that the checks after the notifications do not depend on
        // a member of a control that a handler may have destroyed.
        HWND self = m_hwnd;
        NotifyCommand(self, ok ? CBN_SELENDOK : CBN_SELENDCANCEL);
        if (!::IsWindow(self)) return;
        ::ShowWindow(m_list, SW_HIDE);
        SetListHotItem(m_list, -1);
        if (::GetCapture() == self) ::ReleaseCapture();
        ::InvalidateRect(self, nullptr, FALSE);
        NotifyCommand(self, CBN_CLOSEUP);
        if (!::IsWindow(self)) return;
        // The edit shows the new entry after the parent heard CBN_SELCHANGE, as on Windows.
        if (changed) {
            NotifyCommand(self, CBN_SELCHANGE);
            if (::IsWindow(self)) ShowSelection(CurSel());
        }
    }

    // Where a point of this window's client area falls in the dropped list (-1: outside).
    int ListItemAt(POINT clientPt, bool* insideList) const {
        // Two tests with different extents: insideList covers the whole list window with its
        // border and scroll bar, the index only its client area. A point on the scroll bar
        // therefore gives true with -1, which callers treat as neither a choice nor a cancel.
        POINT p = clientPt;
        ::MapWindowPoints(m_hwnd, m_list, &p, 1);
        RECT lc{};
        ::GetClientRect(m_list, &lc);
        RECT lw{};
        ::GetWindowRect(m_list, &lw);
        POINT screen = clientPt;
        ::ClientToScreen(m_hwnd, &screen);
        *insideList = ::PtInRect(&lw, screen) != FALSE;
        if (!::PtInRect(&lc, p)) return -1;
        // The answer carries the index in the low word and a nonzero high word when the point is
        // on no item, as in the blank space after the last entry.
        LRESULT r = List(LB_ITEMFROMPOINT, 0, MAKELPARAM(static_cast<WORD>(p.x), static_cast<WORD>(p.y)));
        return HIWORD(r) ? -1 : LOWORD(r);
    }

    // With the list down only the hot item moves and the choice waits for CloseUp. With it closed
    // the selection changes at once and the parent is told through UserSelect.
    void KeyMove(UINT vk) {
        int count = Count();
        // With no entries the clamp below would have an upper bound of -1, under its lower bound
        // of 0.
        if (count == 0) return;
        int from = dropped ? ListHotItem(m_list) : CurSel();
        // One row less than the visible count, so a page step keeps one entry of context; the max
        // keeps a count of 1 from giving a step of 0.
        int page = std::max(1, m_minVisible - 1);
        int to;
        switch (vk) {
            case VK_UP:
                // With nothing selected, from is -1 and Up goes to the first entry, as Down does
                // through -1 + 1.
                to = from < 0 ? 0 : from - 1;
                break;
            case VK_DOWN:
                to = from + 1;
                break;
            case VK_PRIOR:
                to = from - page;
                break;
            case VK_NEXT:
                to = from + page;
                break;
            case VK_HOME:
                to = 0;
                break;
            case VK_END:
                to = count - 1;
                break;
            default:
                return;
        }
        // Steps past an end stop there: with 10 entries and a page of 29, Page Down from 3 gives
        // 32 and becomes 9, Page Up gives -26 and becomes 0.
        to = std::clamp(to, 0, count - 1);
        if (dropped) {
            SetListHotItem(m_list, to);
            // Moving the caret also scrolls the entry into view, so the keyboard cannot leave the
            // hot item outside the visible rows.
            List(LB_SETCARETINDEX, static_cast<WPARAM>(to), 0);
        } else {
            UserSelect(to);
        }
    }

    // Draws the whole client area, which is why WM_ERASEBKGND can report that the background is
    // done. The edit and the list paint themselves.
    void Paint(HDC dc) {
        RECT c = Client();
        RECT f = FieldRect();
        HGDIOBJ oldFont = ::SelectObject(dc, ControlFont(m_hwnd));
        bool disabled = !Enabled();
        HBRUSH brush = ControlColorBrush(m_hwnd, dc, disabled ? WM_CTLCOLORSTATIC : WM_CTLCOLOREDIT);
        // Must follow ControlColorBrush: the parent may set its text colour in the device context
        // while answering the colour message.
        COLORREF text = disabled ? skin::kTextDisabled : ::GetTextColor(dc);
        if (Kind() == CBS_SIMPLE) {
            RECT below{c.left, f.bottom, c.right, c.bottom};
            ::FillRect(dc, &below, ::GetSysColorBrush(COLOR_BTNFACE));
        }
        ::FillRect(dc, &f, disabled ? ::GetSysColorBrush(COLOR_BTNFACE) : brush);
        // The frame counts as focused in three cases: this window has the focus itself, its list
        // is open, or the focus is in its edit.
        DrawFieldFrame(dc, f, m_focused || dropped || (edit && ::GetFocus() == edit), m_hot, disabled);
        if (Kind() != CBS_SIMPLE) {
            RECT b = ButtonRect();
            if (dropped)
                FillSolid(dc, b, skin::kButtonPressed);
            else if (m_hot && !disabled)
                FillSolid(dc, b, skin::kHotItem);
            DrawArrowGlyph(dc, b, Arrow::Down, disabled ? skin::kBorderDisabled : skin::kGlyph);
        }
        if (!HasEdit()) {
            RECT item{f.left + 2, f.top + 2, ButtonRect().left - 1, f.bottom - 2};
            int sel = CurSel();
            // While the list is open the hot entry there carries the highlight, so the field gives
            // up its own.
            bool highlight = m_focused && !dropped && !disabled;
            if (OwnerDraw()) {
                UINT state = ODS_COMBOBOXEDIT | (highlight ? ODS_SELECTED | ODS_FOCUS : 0) |
                             (disabled ? ODS_DISABLED : 0);
                // With no selection there is no item to ask about: the data is 0 and the item id
                // below is -1 as a UINT, by which the parent can tell an empty field.
                ULONG_PTR data =
                    sel >= 0 ? static_cast<ULONG_PTR>(List(LB_GETITEMDATA, static_cast<WPARAM>(sel))) : 0;
                DRAWITEMSTRUCT dis{ODT_COMBOBOX,
                                   static_cast<UINT>(CtrlId()),
                                   static_cast<UINT>(sel),
                                   ODA_DRAWENTIRE,
                                   state,
                                   m_hwnd,
                                   dc,
                                   item,
                                   data};
                ::SendMessage(::GetParent(m_hwnd), WM_DRAWITEM, static_cast<WPARAM>(CtrlId()),
                              reinterpret_cast<LPARAM>(&dis));
            } else {
                if (highlight) FillSolid(dc, item, ::GetSysColor(COLOR_HIGHLIGHT));
                std::string label = sel >= 0 ? ItemText(sel) : std::string();
                ::SetBkMode(dc, TRANSPARENT);
                ::SetTextColor(dc, highlight ? ::GetSysColor(COLOR_HIGHLIGHTTEXT) : text);
                RECT t{item.left + 2, item.top, item.right, item.bottom};
                ::DrawText(dc, label.c_str(), static_cast<int>(label.size()), &t,
                           DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_END_ELLIPSIS);
            }
        }
        ::SelectObject(dc, oldFont);
    }

    // A child window in the simple style, otherwise a pop-up. Null once WM_DESTROY has run, after
    // which DropDown does nothing.
    HWND m_list = nullptr;
    // Includes 6 pixels around the item: CB_SETITEMHEIGHT adds them and CB_GETITEMHEIGHT takes
    // them off again.
    int m_fieldHeight = 20;
    // Upper limit for the dropped list's height, taken from the height the window was created
    // with.
    int m_listHeight = 100;
    // A minimum, not an exact width; at 0 the list is as wide as the combo box.
    int m_droppedWidth = 0;
    // Limits the rows of the dropped list and sets the page step of KeyMove. CB_SETMINVISIBLE
    // keeps it above 0.
    int m_minVisible = 30;
    // Used only without an edit; with one, the focus lies in the edit and GetFocus is asked
    // instead.
    bool m_focused = false;
    bool m_hot = false;
    // When set, Down on a closed box opens the list instead of moving the selection.
    bool m_extendedUI = false;
    bool m_pressOnField = false;
};

bool ComboControl::EditKey(UINT msg, UINT vk) {
    bool alt = msg == WM_SYSKEYDOWN;
    // F4 and Alt with an arrow toggle the list, and closing this way accepts the hot item. This
    // comes before the test for Alt below, which gives up on all other Alt keys.
    if (vk == VK_F4 || (alt && (vk == VK_DOWN || vk == VK_UP))) {
        if (dropped)
            CloseUp(true);
        else
            DropDown();
        return true;
    }
    if (alt) return false;
    if (dropped && (vk == VK_RETURN || vk == VK_ESCAPE)) {
        CloseUp(vk == VK_RETURN);
        return true;
    }
    switch (vk) {
        case VK_UP:
        case VK_DOWN:
            if (!dropped && m_extendedUI && vk == VK_DOWN) {
                DropDown();
                return true;
            }
            KeyMove(vk);
            // Reported as used even if nothing moved, so the edit never takes Up or Down as a
            // caret movement.
            return true;
        case VK_PRIOR:
        case VK_NEXT:
            // On a closed box the page keys are not used here and go on to the edit or to the
            // default handling.
            if (dropped) {
                KeyMove(vk);
                return true;
            }
            return false;
        default:
            return false;
    }
}

LRESULT ComboControl::Proc(UINT msg, WPARAM wParam, LPARAM lParam) {
    // The first group that returns a value ends the search. The test is for the presence of a
    // value, so a result of 0 also counts as handled; only std::nullopt passes the message on.
    for (auto group : {&ComboControl::WindowMessage, &ComboControl::PointerMessage,
                       &ComboControl::KeyAndTextMessage, &ComboControl::ListMessage}) {
        if (const std::optional<LRESULT> result = (this->*group)(msg, wParam, lParam)) return *result;
    }
    return Default(msg, wParam, lParam);
}

// Frame, creation, size, font, painting and the enabled state.
std::optional<LRESULT> ComboControl::WindowMessage(UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
        case WM_NCCALCSIZE:
        case WM_NCPAINT:
            // The whole window is the field: WS_VSCROLL and WS_HSCROLL are the list's styles.
            return 0;
        case WM_NCHITTEST: {
            // No scroll bar of its own either: a press on the drop-down button is the field's,
            // not a scroll bar's (a box made with WS_VSCROLL for its list has none).
            RECT w{};
            ::GetWindowRect(m_hwnd, &w);
            // Screen coordinates can be negative on a monitor left of or above the main one; these
            // macros keep the sign, which LOWORD and HIWORD would lose.
            const POINT pt{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
            return ::PtInRect(&w, pt) ? HTCLIENT : HTNOWHERE;
        }
        case WM_CREATE: {
            auto* cs = reinterpret_cast<CREATESTRUCT*>(lParam);
            DWORD style = Style();
            // The creation height covers the field and the dropped list together: with 120 and a
            // font of 16, the field gets 22 and the list 98.
            int total = cs ? cs->cy : 100;
            int itemHeight = FontHeight();
            m_fieldHeight = itemHeight + 6;
            if (OwnerDraw()) {
                // The item id of -1 asks for the height of the field rather than of an entry. The
                // font height is filled in first and stands if the parent leaves it unchanged.
                MEASUREITEMSTRUCT mis{ODT_COMBOBOX,
                                      static_cast<UINT>(CtrlId()),
                                      static_cast<UINT>(-1),
                                      0,
                                      static_cast<UINT>(itemHeight),
                                      0};
                ::SendMessage(::GetParent(m_hwnd), WM_MEASUREITEM, static_cast<WPARAM>(CtrlId()),
                              reinterpret_cast<LPARAM>(&mis));
                m_fieldHeight = static_cast<int>(mis.itemHeight) + 6;
            }
            m_listHeight = std::max(total - m_fieldHeight, itemHeight + 2);
            DWORD listStyle = LBS_COMBOBOX | LBS_NOTIFY | WS_VSCROLL | WS_BORDER | LBS_NOINTEGRALHEIGHT;
            if (style & CBS_SORT) listStyle |= LBS_SORT;
            if (style & CBS_OWNERDRAWFIXED) listStyle |= LBS_OWNERDRAWFIXED;
            if (style & CBS_OWNERDRAWVARIABLE) listStyle |= LBS_OWNERDRAWVARIABLE;
            if (style & CBS_HASSTRINGS) listStyle |= LBS_HASSTRINGS;
            ListRouting routing{m_hwnd, ::GetParent(m_hwnd), ODT_COMBOBOX, static_cast<UINT>(CtrlId()),
                                m_hwnd};
            RECT c = Client();
            if (Kind() == CBS_SIMPLE) {
                m_list =
                    ::CreateWindowEx(0, "ComboLBox", "", listStyle | WS_CHILD | WS_VISIBLE, 0, m_fieldHeight,
                                     c.right, std::max(0, total - m_fieldHeight), m_hwnd,
                                     reinterpret_cast<HMENU>(static_cast<UINT_PTR>(1000)), nullptr, &routing);
            } else {
                // The pop-up belongs to the top-level window, so it stays above it and is not
                // clipped to the combo box's parent.
                HWND top = ::GetAncestor(m_hwnd, GA_ROOT);
                // A pop-up's menu argument is a menu: the dropped list has none (an id there would
                // give it an empty menu bar above its first item).
                m_list =
                    ::CreateWindowEx(WS_EX_TOOLWINDOW | WS_EX_TOPMOST, "ComboLBox", "", listStyle | WS_POPUP,
                                     0, 0, c.right, m_listHeight, top, nullptr, nullptr, &routing);
            }
            if (m_list)
                ::SendMessage(m_list, WM_SETFONT, reinterpret_cast<WPARAM>(ControlFont(m_hwnd)), FALSE);
            if (HasEdit()) {
                DWORD editStyle = WS_CHILD | WS_VISIBLE | ES_LEFT;
                if (style & CBS_AUTOHSCROLL) editStyle |= ES_AUTOHSCROLL;
                if (style & CBS_UPPERCASE) editStyle |= ES_UPPERCASE;
                if (style & CBS_LOWERCASE) editStyle |= ES_LOWERCASE;
                // The size is a placeholder; LayoutChildren sets the real one at the end of
                // WM_CREATE.
                edit = ::CreateWindowEx(0, "Edit", "", editStyle, 0, 0, 10, 10, m_hwnd,
                                        reinterpret_cast<HMENU>(static_cast<UINT_PTR>(kEditId)), nullptr,
                                        nullptr);
                // The property goes on before the procedure is swapped, since ComboEditProc finds
                // its combo box only through it.
                if (edit) {
                    ::SetProp(edit, kComboProp, m_hwnd);
                    editProc = reinterpret_cast<WNDPROC>(
                        ::SetWindowLongPtr(edit, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&ComboEditProc)));
                }
            }
            // Shrinks the window to its field, now that the extra height has been kept in
            // m_listHeight: 120 becomes 22 in the example above.
            if (Kind() != CBS_SIMPLE)
                ::SetWindowPos(m_hwnd, nullptr, 0, 0, cs ? cs->cx : c.right, m_fieldHeight,
                               SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
            LayoutChildren();
            return 0;
        }
        case WM_DESTROY:
            // A pop-up list is not a child and would not go away with this window, so it is
            // destroyed here.
            if (m_list) {
                ::DestroyWindow(m_list);
                m_list = nullptr;
            }
            return 0;
        case WM_SIZE:
            LayoutChildren();
            return 0;
        case WM_SETFONT:
            // Runs first so that the new font is in place when FontHeight measures it below.
            Default(msg, wParam, lParam);
            if (edit) ::SendMessage(edit, WM_SETFONT, wParam, FALSE);
            if (m_list) ::SendMessage(m_list, WM_SETFONT, wParam, FALSE);
            // An owner-draw field keeps the height its parent chose, whatever the font.
            if (!OwnerDraw())
                SetFieldHeight(FontHeight() + 6);
            else
                LayoutChildren();
            return 0;
        case WM_GETDLGCODE:
            return EditDlgCode(DLGC_WANTARROWS | DLGC_WANTCHARS, reinterpret_cast<MSG*>(lParam));
        case WM_ERASEBKGND:
            return 1;
        case WM_PAINT:
        case WM_PRINTCLIENT:
            return PaintClient(m_hwnd, msg, wParam, [this](HDC dc, const RECT&) { Paint(dc); });
        case WM_ENABLE:
            if (edit) ::EnableWindow(edit, static_cast<BOOL>(wParam));
            // A disabled box must not keep an open list and the capture, so the list closes
            // without accepting.
            if (!wParam && dropped) CloseUp(false);
            ::InvalidateRect(m_hwnd, nullptr, TRUE);
            return 0;
        default:
            return std::nullopt;
    }
}

// Focus and the pointer: the button, the drop-down list and the wheel.
std::optional<LRESULT> ComboControl::PointerMessage(UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
        case WM_SETFOCUS:
            if (edit) {
                ::SetFocus(edit);
                ::SendMessage(edit, EM_SETSEL, 0, -1);
                // The edit sees the focus come from this window and stays silent, so the parent is
                // told here, exactly once. Focus coming back from the edit or the list is no news
                // to it.
                if (!Ours(reinterpret_cast<HWND>(wParam))) NotifyCommand(m_hwnd, CBN_SETFOCUS);
                return 0;
            }
            m_focused = true;
            ::InvalidateRect(m_hwnd, nullptr, FALSE);
            NotifyCommand(m_hwnd, CBN_SETFOCUS);
            return 0;
        case WM_KILLFOCUS:
            // With an edit, focus leaving this window is normally on its way there; ComboEditProc
            // reports the real loss.
            if (edit) return 0;
            m_focused = false;
            if (dropped) CloseUp(false);
            ::InvalidateRect(m_hwnd, nullptr, FALSE);
            NotifyCommand(m_hwnd, CBN_KILLFOCUS);
            return 0;
        case WM_MOUSEMOVE: {
            POINT pt{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
            if (dropped) {
                bool inList = false;
                int i = ListItemAt(pt, &inList);
                // Outside the entries the last hot item stays, so moving off the list does not
                // lose the choice.
                if (i >= 0) SetListHotItem(m_list, i);
                return 0;
            }
            // Leave tracking works once per request, so it is asked for again each time the
            // pointer enters.
            if (!m_hot) {
                m_hot = true;
                TRACKMOUSEEVENT tme{sizeof tme, TME_LEAVE, m_hwnd, 0};
                ::TrackMouseEvent(&tme);
                ::InvalidateRect(m_hwnd, nullptr, FALSE);
            }
            return 0;
        }
        case WM_MOUSELEAVE:
            m_hot = false;
            ::InvalidateRect(m_hwnd, nullptr, FALSE);
            return 0;
        case WM_LBUTTONDOWN:
        case WM_LBUTTONDBLCLK: {
            POINT pt{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
            if (dropped) {
                bool inList = false;
                int i = ListItemAt(pt, &inList);
                RECT c = Client();
                // A press in the list only marks the entry; the release accepts it. A press on the
                // scroll bar or border lands here too and leaves the list open.
                if (inList) {
                    if (i >= 0) SetListHotItem(m_list, i);
                    m_pressOnField = false;
                } else if (::PtInRect(&c, pt)) {
                    CloseUp(true);  // a second click on the box closes it
                } else {
                    CloseUp(false);  // a click elsewhere cancels
                }
                return 0;
            }
            if (::GetFocus() != m_hwnd && !(edit && ::GetFocus() == edit)) ::SetFocus(m_hwnd);
            RECT b = ButtonRect();
            // The drop-down list style opens from anywhere on the field, the style with an edit
            // only from its button.
            if (Kind() == CBS_DROPDOWNLIST || ::PtInRect(&b, pt)) {
                m_pressOnField = true;
                DropDown();
            }
            return 0;
        }
        case WM_LBUTTONUP: {
            if (!dropped) return 0;
            POINT pt{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
            bool inList = false;
            int i = ListItemAt(pt, &inList);
            // Accepting on release lets one gesture do everything: press on the button, drag to an
            // entry, let go.
            if (inList && i >= 0) {
                SetListHotItem(m_list, i);
                CloseUp(true);
            }
            // Released on the box that opened the list: the list stays open for a choice.
            m_pressOnField = false;
            return 0;
        }
        case WM_CAPTURECHANGED:
            // Another window took the mouse, so the list cancels. The release in CloseUp does not
            // come through here, as dropped is false by then.
            if (dropped && reinterpret_cast<HWND>(lParam) != m_hwnd) CloseUp(false);
            return 0;
        case WM_MOUSEWHEEL:
            if (dropped) {
                // Three rows per notch: a delta of 120 moves the top row from 10 to 7, -120 to 13.
                // The division drops anything smaller than a notch.
                int top = static_cast<int>(List(LB_GETTOPINDEX));
                List(LB_SETTOPINDEX, static_cast<WPARAM>(std::max(
                                         0, top - GET_WHEEL_DELTA_WPARAM(wParam) / WHEEL_DELTA * 3)));
                return 0;
            }
            if (::GetFocus() == m_hwnd || (edit && ::GetFocus() == edit)) {
                // On a closed box only the sign counts: one message moves the selection by one
                // entry, and the parent hears of it through UserSelect.
                KeyMove(GET_WHEEL_DELTA_WPARAM(wParam) > 0 ? VK_UP : VK_DOWN);
                return 0;
            }
            return Default(msg, wParam, lParam);
        default:
            return std::nullopt;
    }
}

// Keys, the edit field's notices, the text and the clipboard.
std::optional<LRESULT> ComboControl::KeyAndTextMessage(UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
        case WM_KEYDOWN:
        case WM_SYSKEYDOWN:
            if (EditKey(msg, static_cast<UINT>(wParam))) return 0;
            return Default(msg, wParam, lParam);
        case WM_CHAR: {
            if (HasEdit()) return 0;
            auto ch = static_cast<unsigned char>(wParam);
            // Only printable ASCII starts a search; control characters such as Enter or Backspace
            // arrive as WM_CHAR too.
            if (ch < ' ' || ch >= 0x80) return 0;
            char prefix[2] = {static_cast<char>(ch), 0};
            int from = dropped ? ListHotItem(m_list) : CurSel();
            // The search begins after the given entry and wraps round, so repeating a letter steps
            // through its entries. With Apple, Avocado and Banana and the selection on Apple, "a"
            // goes to Avocado and "a" again to Apple.
            LRESULT i = List(LB_FINDSTRING, static_cast<WPARAM>(from), reinterpret_cast<LPARAM>(prefix));
            if (i >= 0) {
                if (dropped)
                    SetListHotItem(m_list, static_cast<int>(i));
                else
                    UserSelect(static_cast<int>(i));
            }
            return 0;
        }
        case WM_COMMAND: {
            HWND from = reinterpret_cast<HWND>(lParam);
            UINT code = HIWORD(wParam);
            // The test for null matters when there is no edit: a menu command has a zero lParam
            // and would otherwise match the null pointer.
            if (from && from == edit) {
                switch (code) {
                    case EN_UPDATE:
                        NotifyCommand(m_hwnd, CBN_EDITUPDATE);
                        break;
                    case EN_CHANGE:
                        NotifyCommand(m_hwnd, CBN_EDITCHANGE);
                        if (dropped && ::IsWindow(m_hwnd)) {
                            // Typing while the list is down follows the first entry that starts so.
                            char text[256];
                            ::GetWindowText(edit, text, sizeof text);
                            // -1 searches from the first entry. A match only becomes the hot item;
                            // the selection waits until the list is closed with acceptance.
                            LRESULT i =
                                List(LB_FINDSTRING, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(text));
                            if (i >= 0) SetListHotItem(m_list, static_cast<int>(i));
                        }
                        break;
                    default:
                        break;
                }
                return 0;
            }
            if (from && from == m_list) {
                // The parent hears of the change before the edit shows it, the same order as in
                // CloseUp.
                if (code == LBN_SELCHANGE) {
                    NotifyCommand(m_hwnd, CBN_SELCHANGE);
                    if (::IsWindow(m_hwnd)) ShowSelection(CurSel());
                } else if (code == LBN_DBLCLK) {
                    NotifyCommand(m_hwnd, CBN_DBLCLK);
                } else if (code == LBN_SETFOCUS && edit) {
                    // A simple combo box keeps the focus in its edit.
                    ::SetFocus(edit);
                }
                return 0;
            }
            return 0;
        }
        case WM_SETTEXT: {
            if (edit) return ::SendMessage(edit, WM_SETTEXT, wParam, lParam);
            // Without an edit the text can only be one of the entries: an exact match is selected,
            // anything else fails and leaves the selection alone. No CBN_SELCHANGE is sent.
            LRESULT i = List(LB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), lParam);
            if (i < 0) return CB_ERR;
            List(LB_SETCURSEL, static_cast<WPARAM>(i));
            ::InvalidateRect(m_hwnd, nullptr, FALSE);
            return TRUE;
        }
        case WM_GETTEXT: {
            if (edit) return ::SendMessage(edit, WM_GETTEXT, wParam, lParam);
            auto* buffer = reinterpret_cast<LPSTR>(lParam);
            int max = static_cast<int>(wParam);
            if (!buffer || max <= 0) return 0;
            std::string text = CurSel() >= 0 ? ItemText(CurSel()) : std::string();
            // The size in wParam includes the terminator: 5 leaves room for 4 bytes, so "Combo"
            // becomes "Comb". The cut moves back to a character boundary so that a multi-byte
            // character is not split.
            size_t n = CharBoundaryAtOrBefore(text, std::min(text.size(), static_cast<size_t>(max - 1)));
            std::memcpy(buffer, text.data(), n);
            buffer[n] = '\0';
            return static_cast<LRESULT>(n);
        }
        case WM_GETTEXTLENGTH:
            if (edit) return ::SendMessage(edit, WM_GETTEXTLENGTH, 0, 0);
            return CurSel() >= 0 ? static_cast<LRESULT>(ItemText(CurSel()).size()) : 0;
        case WM_CUT:
        case WM_COPY:
        case WM_PASTE:
        case WM_CLEAR:
            return edit ? ::SendMessage(edit, msg, wParam, lParam) : 0;

        // ---- Combo box messages ------------------------------------------------------------------
        default:
            return std::nullopt;
    }
}

// The list's items, selection, drop-down state and sizes.
std::optional<LRESULT> ComboControl::ListMessage(UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
        case CB_ADDSTRING:
            return List(LB_ADDSTRING, wParam, lParam);
        case CB_INSERTSTRING:
            return List(LB_INSERTSTRING, wParam, lParam);
        case CB_DELETESTRING: {
            LRESULT r = List(LB_DELETESTRING, wParam, lParam);
            ::InvalidateRect(m_hwnd, nullptr, FALSE);
            return r;
        }
        case CB_RESETCONTENT:
            List(LB_RESETCONTENT);
            // The list loses its entries and selection together; the edit holds its own copy of
            // the text and has to be emptied separately.
            if (edit) ::SetWindowText(edit, "");
            ::InvalidateRect(m_hwnd, nullptr, FALSE);
            return CB_OKAY;
        case CB_GETCOUNT:
            return List(LB_GETCOUNT);
        case CB_GETCURSEL:
            return List(LB_GETCURSEL);
        case CB_SETCURSEL: {
            int i = static_cast<int>(wParam);
            // An index out of range clears the selection like -1 does, and both return CB_ERR.
            // With 3 entries, 2 is the last one accepted.
            if (i < -1 || i >= Count()) i = -1;
            List(LB_SETCURSEL, static_cast<WPARAM>(i));
            // The hot item has to follow, or closing the open list with acceptance would bring
            // back the old entry.
            if (dropped) SetListHotItem(m_list, i);
            ShowSelection(i);
            return i < 0 ? CB_ERR : i;
        }
        case CB_GETLBTEXT:
            return List(LB_GETTEXT, wParam, lParam);
        case CB_GETLBTEXTLEN:
            return List(LB_GETTEXTLEN, wParam, lParam);
        case CB_GETITEMDATA:
            return List(LB_GETITEMDATA, wParam, lParam);
        case CB_SETITEMDATA:
            return List(LB_SETITEMDATA, wParam, lParam);
        case CB_FINDSTRING:
            return List(LB_FINDSTRING, wParam, lParam);
        case CB_FINDSTRINGEXACT:
            return List(LB_FINDSTRINGEXACT, wParam, lParam);
        case CB_SELECTSTRING: {
            LRESULT i = List(LB_FINDSTRING, wParam, lParam);
            if (i < 0) return CB_ERR;
            // A selection made by the program is shown but not announced with CBN_SELCHANGE, as
            // with CB_SETCURSEL.
            List(LB_SETCURSEL, static_cast<WPARAM>(i));
            ShowSelection(static_cast<int>(i));
            return i;
        }
        case CB_GETTOPINDEX:
            return List(LB_GETTOPINDEX);
        case CB_SETTOPINDEX:
            return List(LB_SETTOPINDEX, wParam) == LB_ERR ? CB_ERR : CB_OKAY;
        case CB_GETHORIZONTALEXTENT:
            return List(LB_GETHORIZONTALEXTENT);
        case CB_SETHORIZONTALEXTENT:
            return List(LB_SETHORIZONTALEXTENT, wParam);
        case CB_INITSTORAGE:
            return List(LB_INITSTORAGE, wParam, lParam);
        case CB_SHOWDROPDOWN:
            if (wParam)
                DropDown();
            else
                CloseUp(false);
            return TRUE;
        case CB_GETDROPPEDSTATE:
            return dropped;
        case CB_GETDROPPEDCONTROLRECT: {
            if (!lParam) return CB_ERR;
            RECT w{};
            ::GetWindowRect(m_hwnd, &w);
            // Reports the full height the list may take, not its present one, which can be smaller
            // with few entries. With a top of 50, a field of 22 and a list of 98, the bottom is
            // 170.
            w.bottom = w.top + m_fieldHeight + m_listHeight;
            w.right = std::max<LONG>(w.right, w.left + m_droppedWidth);
            *reinterpret_cast<LPRECT>(lParam) = w;
            return CB_OKAY;
        }
        case CB_GETDROPPEDWIDTH:
            return std::max<LRESULT>(m_droppedWidth, Client().right);
        case CB_SETDROPPEDWIDTH:
            m_droppedWidth = static_cast<int>(wParam);
            return std::max<LRESULT>(m_droppedWidth, Client().right);
        case CB_SETITEMHEIGHT: {
            int h = static_cast<int>(lParam);
            if (h <= 0 || h > 255) return CB_ERR;
            // Index -1 means the field, any other goes to the list. A height of 20 makes the field
            // 26 high, and CB_GETITEMHEIGHT gives 20 back.
            if (static_cast<int>(wParam) == -1) {
                SetFieldHeight(h + 6);
                return CB_OKAY;
            }
            return List(LB_SETITEMHEIGHT, wParam, MAKELONG(static_cast<WORD>(h), 0));
        }
        case CB_GETITEMHEIGHT:
            if (static_cast<int>(wParam) == -1) return m_fieldHeight - 6;
            return List(LB_GETITEMHEIGHT, wParam);
        case CB_LIMITTEXT:
            if (edit) ::SendMessage(edit, EM_LIMITTEXT, wParam, 0);
            return TRUE;
        case CB_GETEDITSEL: {
            if (!edit) return CB_ERR;
            return ::SendMessage(edit, EM_GETSEL, wParam, lParam);
        }
        // Both ends come packed in lParam and are widened as signed values, so 0xFFFF reaches the
        // edit as -1, which EM_SETSEL treats specially, and not as position 65535.
        case CB_SETEDITSEL:
            if (!edit) return CB_ERR;
            ::SendMessage(edit, EM_SETSEL, static_cast<WPARAM>(static_cast<SHORT>(LOWORD(lParam))),
                          static_cast<SHORT>(HIWORD(lParam)));
            return TRUE;
        case CB_SETEXTENDEDUI:
            m_extendedUI = wParam != 0;
            return CB_OKAY;
        case CB_GETEXTENDEDUI:
            return m_extendedUI;
        case CB_SETMINVISIBLE:
            // Refusing 0 and negative counts leaves the former value in place.
            if (static_cast<int>(wParam) <= 0) return FALSE;
            m_minVisible = static_cast<int>(wParam);
            return TRUE;
        case CB_GETMINVISIBLE:
            return m_minVisible;
        // Answered as failures here, so they do not reach the default handling.
        case CB_DIR:
        case CB_SETLOCALE:
        case CB_GETLOCALE:
            return CB_ERR;
        default:
            return std::nullopt;
    }
}

// The edit of a combo box hands the keys that drive the list to the combo box.
LRESULT ComboEditProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    auto combo = static_cast<HWND>(::GetProp(hwnd, kComboProp));
    auto* state = StateAs<ComboControl>(combo);
    WNDPROC original = state ? state->editProc : nullptr;
    // Without a control state or a saved procedure there is nothing to forward to, so the message
    // gets the system's default handling.
    if (!state || !original) return ::DefWindowProc(hwnd, msg, wParam, lParam);
    switch (msg) {
        case WM_KEYDOWN:
        case WM_SYSKEYDOWN:
            // A key the combo box used stops here and never reaches the edit.
            if (state->EditKey(msg, static_cast<UINT>(wParam))) return 0;
            break;
        case WM_GETDLGCODE:
            // The edit's own answer is kept and only extended, so it still gets the keys it asks
            // for itself.
            return state->EditDlgCode(
                static_cast<UINT>(::CallWindowProc(original, hwnd, msg, wParam, lParam)),
                reinterpret_cast<MSG*>(lParam));
        case WM_SETFOCUS: {
            // The edit handles the change first, so its own focus state is settled before the
            // parent's handler runs.
            LRESULT r = ::CallWindowProc(original, hwnd, msg, wParam, lParam);
            // Focus handed over by the combo box itself is skipped, because its WM_SETFOCUS sends
            // the notification.
            if (!state->Ours(reinterpret_cast<HWND>(wParam)))
                state->EditFocusChanged(true, reinterpret_cast<HWND>(wParam));
            ::InvalidateRect(combo, nullptr, FALSE);
            return r;
        }
        case WM_KILLFOCUS: {
            LRESULT r = ::CallWindowProc(original, hwnd, msg, wParam, lParam);
            state->EditFocusChanged(false, reinterpret_cast<HWND>(wParam));
            ::InvalidateRect(combo, nullptr, FALSE);
            return r;
        }
        // The last message a window gets; the property has to be taken off before the window is
        // gone.
        case WM_NCDESTROY:
            ::RemoveProp(hwnd, kComboProp);
            break;
        default:
            break;
    }
    return ::CallWindowProc(original, hwnd, msg, wParam, lParam);
}

}  // namespace

// Registers the class under the name "ComboBox", which must happen before such a window is
// created; CS_DBLCLKS makes a quick second click arrive as WM_LBUTTONDBLCLK, which the control
// treats like a press.
void RegisterComboBoxClass() {
    RegisterControlClass("ComboBox", &ControlWndProc<ComboControl>, CS_DBLCLKS, IDC_ARROW);
}

}  // namespace platform::ui
