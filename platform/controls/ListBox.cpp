#include "platform/controls/ListBox.h"

#include "platform/core/CString.h"
#include "platform/core/Mbcs.h"
#include "platform/user/BufferedPaint.h"
#include "platform/gdi/Gdi.h"
#include "platform/user/Input.h"
#include "platform/controls/ListBoxInternal.h"
#include "platform/user/MessageLoop.h"
#include "platform/user/Paint.h"
#include "platform/controls/ScrollBar.h"
#include "platform/user/SysMetrics.h"
#include "platform/user/Window.h"
#include "platform/user/WindowHooks.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

namespace platform::ui {

namespace {

struct Item {
    std::string text;
    ULONG_PTR data = 0;
    bool selected = false;
    int height = 0;  // variable owner-draw lists
};

bool StartsWithNoCase(const std::string& text, const char* prefix) {
    size_t n = std::strlen(prefix);
    return text.size() >= n && platform::CompareNoCaseGbkN(text.c_str(), prefix, n) == 0;
}

class ListBoxControl final : public ControlState {
public:
    explicit ListBoxControl(HWND hwnd) : ControlState(hwnd) {}
    LRESULT Proc(UINT msg, WPARAM wParam, LPARAM lParam) override;

private:
    // The messages by group; each answers those it knows and nothing otherwise.
    std::optional<LRESULT> WindowMessage(UINT msg, WPARAM wParam, LPARAM lParam);
    std::optional<LRESULT> InputMessage(UINT msg, WPARAM wParam, LPARAM lParam);
    std::optional<LRESULT> ItemMessage(UINT msg, WPARAM wParam, LPARAM lParam);
    std::optional<LRESULT> SelectionMessage(UINT msg, WPARAM wParam, LPARAM lParam);
    std::optional<LRESULT> LayoutMessage(UINT msg, WPARAM wParam, LPARAM lParam);

public:
    ListRouting routing;
    bool routed = false;
    int hotIndex = -1;  // a dropped combo list follows the pointer

private:
    // ---- Styles and routing -------------------------------------------------------------
    bool OwnerDraw() const { return (Style() & (LBS_OWNERDRAWFIXED | LBS_OWNERDRAWVARIABLE)) != 0; }
    bool Variable() const { return (Style() & LBS_OWNERDRAWVARIABLE) != 0; }
    bool HasStrings() const { return !OwnerDraw() || (Style() & LBS_HASSTRINGS); }
    bool Multi() const { return (Style() & (LBS_MULTIPLESEL | LBS_EXTENDEDSEL)) != 0; }
    bool Extended() const { return (Style() & LBS_EXTENDEDSEL) != 0; }
    // The pop-up list of a drop-down combo box (a simple box's list is an ordinary child).
    bool Dropped() const { return routed && !(Style() & WS_CHILD); }
    bool Notifies() const { return (Style() & LBS_NOTIFY) != 0 || routed; }
    HWND NotifyTo() const { return routed ? routing.notify : ::GetParent(m_hwnd); }
    HWND DrawTo() const { return routed ? routing.drawTarget : ::GetParent(m_hwnd); }
    UINT CtlType() const { return routed ? routing.ctlType : ODT_LISTBOX; }
    UINT CtlId() const { return routed ? routing.ctlId : static_cast<UINT>(ControlState::CtrlId()); }
    HWND ItemHwnd() const { return routed ? routing.itemHwnd : m_hwnd; }
    int Count() const { return static_cast<int>(m_items.size()); }
    bool Valid(int i) const { return i >= 0 && i < Count(); }

    void Notify(UINT code) {
        HWND to = NotifyTo();
        if (!to) return;
        ::SendMessage(to, WM_COMMAND,
                      MAKEWPARAM(static_cast<WORD>(ControlState::CtrlId()), static_cast<WORD>(code)),
                      reinterpret_cast<LPARAM>(m_hwnd));
    }

    // ---- Geometry -----------------------------------------------------------------------
    int DefaultHeight() {
        HDC dc = ::CreateCompatibleDC(nullptr);
        HGDIOBJ old = ::SelectObject(dc, ControlFont(m_hwnd));
        TEXTMETRIC tm{};
        ::GetTextMetrics(dc, &tm);
        ::SelectObject(dc, old);
        ::DeleteDC(dc);
        return std::max<int>(1, tm.tmHeight);
    }

    int HeightOf(int i) const {
        return Variable() && Valid(i) ? std::max(1, m_items[static_cast<size_t>(i)].height) : m_itemHeight;
    }

    RECT Client() const {
        RECT r{};
        ::GetClientRect(m_hwnd, &r);
        return r;
    }

    int VisibleCount() const {
        RECT r = Client();
        int h = r.bottom - r.top;
        if (!Variable()) return std::max(1, h / std::max(1, m_itemHeight));
        int n = 0, used = 0;
        for (int i = m_top; i < Count(); ++i) {
            used += HeightOf(i);
            if (used > h) break;
            ++n;
        }
        return std::max(1, n);
    }

    RECT ItemRect(int i) const {
        RECT c = Client();
        int y = 0;
        if (i >= m_top) {
            for (int k = m_top; k < i; ++k) y += HeightOf(k);
        } else {
            for (int k = i; k < m_top; ++k) y -= HeightOf(k);
        }
        return RECT{c.left, y, c.right, y + HeightOf(i)};
    }

    // Item under a client point; *outside when the point is below the last item or outside.
    int ItemAt(POINT pt, bool* outside) const {
        RECT c = Client();
        *outside = pt.x < c.left || pt.x >= c.right || pt.y < c.top || pt.y >= c.bottom;
        if (Count() == 0) {
            *outside = true;
            return 0;
        }
        int y = 0;
        int i = m_top;
        if (pt.y < 0) return std::max(0, m_top - 1);
        for (; i < Count(); ++i) {
            int h = HeightOf(i);
            if (pt.y < y + h) return i;
            y += h;
        }
        *outside = true;
        return Count() - 1;
    }

    void UpdateScrollBar() {
        // The bar comes and goes with the items; the creation style says whether there is one.
        if (!m_hasVScroll) return;
        SCROLLINFO si{sizeof si,
                      SIF_RANGE | SIF_PAGE | SIF_POS,
                      0,
                      std::max(0, Count() - 1),
                      static_cast<UINT>(VisibleCount()),
                      m_top,
                      0};
        if (Style() & LBS_DISABLENOSCROLL) si.fMask |= SIF_DISABLENOSCROLL;
        ::SetScrollInfo(m_hwnd, SB_VERT, &si, TRUE);
    }

    void SetTop(int top) {
        int maxTop = std::max(0, Count() - (Variable() ? 1 : VisibleCount()));
        top = std::clamp(top, 0, maxTop);
        if (top == m_top) return;
        m_top = top;
        UpdateScrollBar();
        ::InvalidateRect(m_hwnd, nullptr, TRUE);
    }

    void EnsureVisible(int i) {
        if (!Valid(i)) return;
        if (i < m_top) {
            SetTop(i);
            return;
        }
        RECT c = Client();
        RECT r = ItemRect(i);
        while (r.bottom > c.bottom && m_top < i) {
            SetTop(m_top + 1);
            r = ItemRect(i);
        }
    }

    void Redraw() {
        UpdateScrollBar();
        ::InvalidateRect(m_hwnd, nullptr, TRUE);
    }

    // ---- Items --------------------------------------------------------------------------
    void Measure(int index, Item& item) {
        MEASUREITEMSTRUCT mis{CtlType(),
                              CtlId(),
                              static_cast<UINT>(index),
                              static_cast<UINT>(Client().right),
                              static_cast<UINT>(m_itemHeight),
                              item.data};
        if (HWND to = DrawTo()) ::SendMessage(to, WM_MEASUREITEM, CtlId(), reinterpret_cast<LPARAM>(&mis));
        item.height = static_cast<int>(mis.itemHeight);
    }

    // WM_COMPAREITEM and WM_DELETEITEM go to the control's own object first (CListBox and
    // CComboBox answer them through CompareItem and DeleteItem), as the class library
    // reflects them from the parent.
    bool ReflectToControl(UINT message, void* data, LRESULT* result) {
        return g_objectNotifyHook &&
               g_objectNotifyHook(ItemHwnd(), message, CtlId(), reinterpret_cast<LPARAM>(data), result);
    }

    int CompareItems(const Item& a, const Item& b) {
        if (HasStrings()) return platform::CompareNoCaseGbk(a.text, b.text);
        COMPAREITEMSTRUCT cis{CtlType(), CtlId(), ItemHwnd(), static_cast<UINT>(-1), a.data, 0, b.data, 0};
        LRESULT r = 0;
        if (ReflectToControl(WM_COMPAREITEM, &cis, &r)) return static_cast<int>(r);
        HWND to = DrawTo();
        return to ? static_cast<int>(
                        ::SendMessage(to, WM_COMPAREITEM, CtlId(), reinterpret_cast<LPARAM>(&cis)))
                  : 0;
    }

    int Insert(int index, Item item, bool sorted) {
        if (sorted) {
            index = Count();
            for (int i = 0; i < Count(); ++i) {
                if (CompareItems(item, m_items[static_cast<size_t>(i)]) < 0) {
                    index = i;
                    break;
                }
            }
        } else if (index < 0 || index > Count()) {
            if (index > Count()) return LB_ERR;
            index = Count();
        }
        if (Variable()) Measure(index, item);
        m_items.insert(m_items.begin() + index, std::move(item));
        if (!Multi() && m_cur >= index) ++m_cur;
        if (m_caret >= index && Count() > 1) ++m_caret;
        if (m_anchor >= index && Count() > 1) ++m_anchor;
        Redraw();
        return index;
    }

    void SendDelete(int index, const Item& item) {
        if (!OwnerDraw() && !item.data) return;
        DELETEITEMSTRUCT dis{CtlType(), CtlId(), static_cast<UINT>(index), ItemHwnd(), item.data};
        LRESULT r = 0;
        if (ReflectToControl(WM_DELETEITEM, &dis, &r)) return;
        if (HWND to = DrawTo()) ::SendMessage(to, WM_DELETEITEM, CtlId(), reinterpret_cast<LPARAM>(&dis));
    }

    int Delete(int index) {
        if (!Valid(index)) return LB_ERR;
        Item gone = m_items[static_cast<size_t>(index)];
        m_items.erase(m_items.begin() + index);
        SendDelete(index, gone);
        if (m_cur == index)
            m_cur = -1;
        else if (m_cur > index)
            --m_cur;
        if (m_caret >= Count()) m_caret = Count() - 1;
        if (m_anchor >= Count()) m_anchor = Count() - 1;
        if (m_top > 0 && m_top >= Count()) m_top = std::max(0, Count() - 1);
        Redraw();
        return Count();
    }

    void Reset() {
        std::vector<Item> gone;
        gone.swap(m_items);
        m_cur = -1;
        m_caret = 0;
        m_anchor = 0;
        m_top = 0;
        for (size_t i = 0; i < gone.size(); ++i) SendDelete(static_cast<int>(i), gone[i]);
        Redraw();
    }

    int Find(int startAfter, LPCSTR text, bool exact) const {
        if (Count() == 0) return LB_ERR;
        int start = (startAfter < 0 || startAfter >= Count()) ? 0 : startAfter + 1;
        for (int k = 0; k < Count(); ++k) {
            int i = (start + k) % Count();
            const Item& it = m_items[static_cast<size_t>(i)];
            if (!HasStrings()) {
                if (it.data == reinterpret_cast<ULONG_PTR>(text)) return i;
                continue;
            }
            if (!text) continue;
            if (exact ? platform::CompareNoCaseGbk(it.text, text) == 0 : StartsWithNoCase(it.text, text))
                return i;
        }
        return LB_ERR;
    }

    // ---- Selection ----------------------------------------------------------------------
    bool IsSelected(int i) const {
        if (!Valid(i)) return false;
        return Multi() ? m_items[static_cast<size_t>(i)].selected : i == m_cur;
    }

    // Single selection; returns true when it changed.
    bool SelectSingle(int i) {
        if (!Valid(i)) i = -1;
        if (i == m_cur) return false;
        m_cur = i;
        if (i >= 0) m_caret = i;
        ::InvalidateRect(m_hwnd, nullptr, TRUE);
        return true;
    }

    bool SetSel(int i, bool on) {
        if (!Valid(i)) return false;
        Item& it = m_items[static_cast<size_t>(i)];
        if (it.selected == on) return false;
        it.selected = on;
        ::InvalidateRect(m_hwnd, nullptr, TRUE);
        return true;
    }

    bool SelectRange(int a, int b, bool on, bool clearOthers) {
        bool changed = false;
        int lo = std::min(a, b), hi = std::max(a, b);
        for (int i = 0; i < Count(); ++i) {
            if (i >= lo && i <= hi)
                changed |= SetSel(i, on);
            else if (clearOthers)
                changed |= SetSel(i, false);
        }
        return changed;
    }

    void SetCaret(int i) {
        if (!Valid(i) || i == m_caret) return;
        m_caret = i;
        ::InvalidateRect(m_hwnd, nullptr, TRUE);
    }

    // What a click or key does to the selection at item i (user action: notifies).
    void UserSelect(int i, bool shift, bool ctrl, bool toggle) {
        if (!Valid(i) || (Style() & LBS_NOSEL)) return;
        bool changed = false;
        if (!Multi()) {
            changed = SelectSingle(i);
        } else if (!Extended()) {
            if (toggle) changed = SetSel(i, !IsSelected(i));
            SetCaret(i);
        } else {
            if (shift) {
                changed = SelectRange(m_anchor, i, true, !ctrl);
            } else if (ctrl && toggle) {
                changed = SetSel(i, !IsSelected(i));
                m_anchor = i;
            } else if (!ctrl) {
                changed = SelectRange(i, i, true, true);
                m_anchor = i;
            }
            SetCaret(i);
        }
        EnsureVisible(i);
        if (changed && Notifies()) Notify(LBN_SELCHANGE);
    }

    // ---- Painting -----------------------------------------------------------------------
    void Paint(HDC dc) {
        RECT c = Client();
        HGDIOBJ oldFont = ::SelectObject(dc, ControlFont(m_hwnd));
        HBRUSH brush = ControlColorBrush(routed ? routing.itemHwnd : m_hwnd, dc, WM_CTLCOLORLISTBOX);
        COLORREF text = ::GetTextColor(dc);
        // An owner-drawn list paints only its items: the rest is what WM_ERASEBKGND left.
        if (!OwnerDraw() || routed) ::FillRect(dc, &c, brush);
        bool focused = ::GetFocus() == m_hwnd || (routed && hotIndex >= 0);
        for (int i = m_top; i < Count(); ++i) {
            RECT r = ItemRect(i);
            if (r.top >= c.bottom) break;
            bool selected = routed && hotIndex >= 0 ? i == hotIndex : IsSelected(i);
            const Item& it = m_items[static_cast<size_t>(i)];
            if (OwnerDraw()) {
                UINT state = (selected ? ODS_SELECTED : 0) |
                             (focused && i == m_caret && !routed ? ODS_FOCUS : 0) |
                             (Enabled() ? 0 : ODS_DISABLED);
                DRAWITEMSTRUCT dis{
                    CtlType(), CtlId(), static_cast<UINT>(i), ODA_DRAWENTIRE, state, ItemHwnd(), dc,
                    r,         it.data};
                if (HWND to = DrawTo())
                    ::SendMessage(to, WM_DRAWITEM, CtlId(), reinterpret_cast<LPARAM>(&dis));
                continue;
            }
            if (selected) FillSolid(dc, r, ::GetSysColor(COLOR_HIGHLIGHT));
            ::SetBkMode(dc, TRANSPARENT);
            ::SetTextColor(dc, !Enabled() ? skin::kTextDisabled
                               : selected ? ::GetSysColor(COLOR_HIGHLIGHTTEXT)
                                          : text);
            RECT t{r.left + 2, r.top, r.right - 2, r.bottom};
            UINT format = DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_LEFT;
            if (Style() & LBS_USETABSTOPS) format |= DT_EXPANDTABS;
            ::DrawText(dc, it.text.c_str(), static_cast<int>(it.text.size()), &t, format);
            if (focused && i == m_caret && !routed && Multi()) ::DrawFocusRect(dc, &r);
        }
        if (OwnerDraw() && Count() == 0 && ::GetFocus() == m_hwnd) {
            RECT r{c.left, c.top, c.right, c.top + m_itemHeight};
            DRAWITEMSTRUCT dis{
                CtlType(), CtlId(), static_cast<UINT>(-1), ODA_FOCUS, ODS_FOCUS, ItemHwnd(), dc, r, 0};
            if (HWND to = DrawTo()) ::SendMessage(to, WM_DRAWITEM, CtlId(), reinterpret_cast<LPARAM>(&dis));
        }
        ::SelectObject(dc, oldFont);
    }

    // ---- Keyboard -----------------------------------------------------------------------
    void OnKeyDown(UINT vk) {
        if (Style() & LBS_WANTKEYBOARDINPUT) {
            LRESULT r = ::SendMessage(NotifyTo(), WM_VKEYTOITEM,
                                      MAKEWPARAM(static_cast<WORD>(vk), static_cast<WORD>(m_caret)),
                                      reinterpret_cast<LPARAM>(m_hwnd));
            if (r == -2) return;
            if (r >= 0) {
                UserSelect(static_cast<int>(r), false, false, false);
                return;
            }
        }
        if (Count() == 0) return;
        bool shift = ::GetKeyState(VK_SHIFT) < 0, ctrl = ::GetKeyState(VK_CONTROL) < 0;
        int from = Multi() ? m_caret : (m_cur >= 0 ? m_cur : m_caret);
        int to;
        switch (vk) {
            case VK_UP:
                to = from - 1;
                break;
            case VK_DOWN:
                to = m_cur < 0 && !Multi() ? 0 : from + 1;
                break;
            case VK_PRIOR:
                to = from - std::max(1, VisibleCount() - 1);
                break;
            case VK_NEXT:
                to = from + std::max(1, VisibleCount() - 1);
                break;
            case VK_HOME:
                to = 0;
                break;
            case VK_END:
                to = Count() - 1;
                break;
            case VK_SPACE:
                if (Multi()) UserSelect(m_caret, false, true, true);
                return;
            default:
                return;
        }
        to = std::clamp(to, 0, Count() - 1);
        if (Multi() && !Extended()) {
            SetCaret(to);
            EnsureVisible(to);
            return;
        }
        if (Extended() && ctrl && !shift) {
            SetCaret(to);
            EnsureVisible(to);
            return;
        }
        UserSelect(to, shift, false, false);
    }

    void OnChar(UINT ch) {
        if (Style() & LBS_WANTKEYBOARDINPUT) {
            LRESULT r = ::SendMessage(NotifyTo(), WM_CHARTOITEM,
                                      MAKEWPARAM(static_cast<WORD>(ch), static_cast<WORD>(m_caret)),
                                      reinterpret_cast<LPARAM>(m_hwnd));
            if (r == -2) return;
            if (r >= 0) {
                UserSelect(static_cast<int>(r), false, false, false);
                return;
            }
        }
        if (!HasStrings() || ch < ' ' || ch >= 0x80) return;
        char prefix[2] = {static_cast<char>(ch), 0};
        int i = Find(Multi() ? m_caret : m_cur, prefix, false);
        if (i >= 0) UserSelect(i, false, false, false);
    }

    std::vector<Item> m_items;
    int m_cur = -1;    // single selection
    int m_caret = 0;   // focus item
    int m_anchor = 0;  // extended selection anchor
    int m_top = 0;
    int m_itemHeight = 16;
    int m_extent = 0;
    int m_columnWidth = 0;
    bool m_dragging = false;
    bool m_hasVScroll = false;
};

LRESULT ListBoxControl::Proc(UINT msg, WPARAM wParam, LPARAM lParam) {
    for (auto group :
         {&ListBoxControl::WindowMessage, &ListBoxControl::InputMessage, &ListBoxControl::ItemMessage,
          &ListBoxControl::SelectionMessage, &ListBoxControl::LayoutMessage}) {
        if (const std::optional<LRESULT> result = (this->*group)(msg, wParam, lParam)) return *result;
    }
    return Default(msg, wParam, lParam);
}

// Creation, font, size, painting, focus and the enabled state.
std::optional<LRESULT> ListBoxControl::WindowMessage(UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
        case WM_CREATE: {
            auto* cs = reinterpret_cast<CREATESTRUCT*>(lParam);
            m_hasVScroll = (Style() & WS_VSCROLL) != 0;
            if (cs && cs->lpCreateParams && (Style() & LBS_COMBOBOX)) {
                routing = *static_cast<const ListRouting*>(cs->lpCreateParams);
                routed = true;
            }
            m_itemHeight = DefaultHeight();
            if (OwnerDraw() && !Variable()) {
                Item probe;
                Measure(0, probe);
                if (probe.height > 0) m_itemHeight = probe.height;
            }
            // Without LBS_NOINTEGRALHEIGHT the list shows whole items only.
            if (!(Style() & (LBS_NOINTEGRALHEIGHT | LBS_OWNERDRAWVARIABLE)) && !routed) {
                RECT c = Client();
                int h = c.bottom - c.top;
                int trim = h % std::max(1, m_itemHeight);
                if (trim && h > m_itemHeight) {
                    RECT w{};
                    ::GetWindowRect(m_hwnd, &w);
                    ::SetWindowPos(m_hwnd, nullptr, 0, 0, w.right - w.left, w.bottom - w.top - trim,
                                   SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
                }
            }
            UpdateScrollBar();
            return 0;
        }
        case WM_DESTROY:
            Reset();
            return 0;
        case WM_GETDLGCODE:
            return DLGC_WANTARROWS | DLGC_WANTCHARS;
        case WM_SETFONT:
            Default(msg, wParam, lParam);
            if (!OwnerDraw()) m_itemHeight = DefaultHeight();
            Redraw();
            return 0;
        case WM_SIZE:
            SetTop(m_top);
            UpdateScrollBar();
            return 0;
        case WM_ERASEBKGND:
            // Owner-drawn lists erase their whole client area with the WM_CTLCOLORLISTBOX brush
            // (their owners draw only the items), as Windows does; the others paint it all in
            // WM_PAINT.
            if (OwnerDraw() && !routed && wParam) {
                HDC dc = reinterpret_cast<HDC>(wParam);
                RECT c = Client();
                ::FillRect(dc, &c, ControlColorBrush(m_hwnd, dc, WM_CTLCOLORLISTBOX));
            }
            return 1;
        case WM_PAINT:
        case WM_PRINTCLIENT:
            return PaintClient(m_hwnd, msg, wParam, [this](HDC dc, const RECT&) { Paint(dc); });
        case WM_NCPAINT:
            if (PaintFlatNonClient(m_hwnd, false)) return 0;
            return Default(msg, wParam, lParam);
        case WM_SETFOCUS:
            ::InvalidateRect(m_hwnd, nullptr, TRUE);
            Notify(LBN_SETFOCUS);
            return 0;
        case WM_KILLFOCUS:
            ::InvalidateRect(m_hwnd, nullptr, TRUE);
            Notify(LBN_KILLFOCUS);
            return 0;
        case WM_ENABLE:
            ::InvalidateRect(m_hwnd, nullptr, TRUE);
            return 0;
        default:
            return std::nullopt;
    }
}

// The pointer, the wheel, the scroll bar and keys.
std::optional<LRESULT> ListBoxControl::InputMessage(UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
        case WM_LBUTTONDOWN:
        case WM_LBUTTONDBLCLK: {
            POINT pt{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
            if (Dropped()) return 0;  // the combo box runs a dropped list's mouse
            if (::GetFocus() != m_hwnd) ::SetFocus(m_hwnd);
            bool outside = false;
            int i = ItemAt(pt, &outside);
            if (!outside) {
                bool shift = (wParam & MK_SHIFT) != 0, ctrl = (wParam & MK_CONTROL) != 0;
                UserSelect(i, shift, ctrl, Multi());
                if (msg == WM_LBUTTONDBLCLK && Notifies()) Notify(LBN_DBLCLK);
            }
            ::SetCapture(m_hwnd);
            m_dragging = true;
            return 0;
        }
        case WM_MOUSEMOVE: {
            POINT pt{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
            bool outside = false;
            int i = ItemAt(pt, &outside);
            if (Dropped()) {
                if (!outside && i != hotIndex) {
                    hotIndex = i;
                    ::InvalidateRect(m_hwnd, nullptr, TRUE);
                }
                return 0;
            }
            if (m_dragging && ::GetCapture() == m_hwnd && !(Style() & LBS_MULTIPLESEL)) {
                if (pt.y < 0) i = std::max(0, m_top - 1);
                if (Extended())
                    UserSelect(i, true, (wParam & MK_CONTROL) != 0, false);
                else
                    UserSelect(i, false, false, false);
            }
            return 0;
        }
        case WM_LBUTTONUP:
            if (m_dragging) {
                m_dragging = false;
                if (::GetCapture() == m_hwnd) ::ReleaseCapture();
            }
            return 0;
        case WM_CAPTURECHANGED:
            m_dragging = false;
            return 0;
        case WM_MOUSEWHEEL:
            SetTop(m_top - GET_WHEEL_DELTA_WPARAM(wParam) / WHEEL_DELTA * 3);
            return 0;
        case WM_VSCROLL: {
            if (const std::optional<int> top =
                    ScrollCodeTarget(LOWORD(wParam), m_top, 1, VisibleCount(),
                                     ThumbPosition(m_hwnd, SB_VERT, wParam), 0, Count()))
                SetTop(*top);
            return 0;
        }
        case WM_KEYDOWN:
            OnKeyDown(static_cast<UINT>(wParam));
            return 0;
        case WM_CHAR:
            OnChar(static_cast<UINT>(wParam));
            return 0;

        // ---- The list box messages -------------------------------------------------------------
        default:
            return std::nullopt;
    }
}

// Adding, removing and reading items; the single selection.
std::optional<LRESULT> ListBoxControl::ItemMessage(UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
        case LB_ADDSTRING:
        case LB_INSERTSTRING: {
            Item item;
            if (HasStrings())
                item.text = lParam ? reinterpret_cast<LPCSTR>(lParam) : "";
            else
                item.data = static_cast<ULONG_PTR>(lParam);
            bool sorted = msg == LB_ADDSTRING && (Style() & LBS_SORT);
            int index = msg == LB_ADDSTRING ? Count() : static_cast<int>(wParam);
            return Insert(index, std::move(item), sorted);
        }
        case LB_DELETESTRING:
            return Delete(static_cast<int>(wParam));
        case LB_RESETCONTENT:
            Reset();
            return 0;
        case LB_GETCOUNT:
            return Count();
        case LB_GETTEXT: {
            int i = static_cast<int>(wParam);
            auto* buffer = reinterpret_cast<LPSTR>(lParam);
            if (!Valid(i) || !buffer) return LB_ERR;
            const Item& it = m_items[static_cast<size_t>(i)];
            if (!HasStrings()) {
                std::memcpy(buffer, &it.data, sizeof it.data);
                return sizeof it.data;
            }
            std::memcpy(buffer, it.text.c_str(), it.text.size() + 1);
            return static_cast<LRESULT>(it.text.size());
        }
        case LB_GETTEXTLEN: {
            int i = static_cast<int>(wParam);
            if (!Valid(i)) return LB_ERR;
            return HasStrings() ? static_cast<LRESULT>(m_items[static_cast<size_t>(i)].text.size())
                                : sizeof(ULONG_PTR);
        }
        case LB_GETITEMDATA: {
            int i = static_cast<int>(wParam);
            if (!Valid(i)) return LB_ERR;
            return static_cast<LRESULT>(m_items[static_cast<size_t>(i)].data);
        }
        case LB_SETITEMDATA: {
            int i = static_cast<int>(wParam);
            if (!Valid(i)) return LB_ERR;
            m_items[static_cast<size_t>(i)].data = static_cast<ULONG_PTR>(lParam);
            return LB_OKAY;
        }
        case LB_GETCURSEL:
            return Multi() ? (Count() ? m_caret : LB_ERR) : m_cur;
        case LB_SETCURSEL: {
            if (Multi()) return LB_ERR;
            int i = static_cast<int>(wParam);
            SelectSingle(i);
            EnsureVisible(i);
            return Valid(i) ? i : LB_ERR;
        }
        default:
            return std::nullopt;
    }
}

// The multiple selection and searching.
std::optional<LRESULT> ListBoxControl::SelectionMessage(UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
        case LB_GETSEL: {
            int i = static_cast<int>(wParam);
            if (!Valid(i)) return LB_ERR;
            return IsSelected(i) ? 1 : 0;
        }
        case LB_SETSEL: {
            if (!Multi()) return LB_ERR;
            int i = static_cast<int>(lParam);
            if (i == -1)
                SelectRange(0, Count() - 1, wParam != 0, false);
            else if (Valid(i))
                SetSel(i, wParam != 0);
            else
                return LB_ERR;
            return LB_OKAY;
        }
        case LB_SELITEMRANGE:
            if (!Multi()) return LB_ERR;
            SelectRange(LOWORD(lParam), HIWORD(lParam), wParam != 0, false);
            return LB_OKAY;
        case LB_SELITEMRANGEEX: {
            if (!Multi()) return LB_ERR;
            int a = static_cast<int>(wParam), b = static_cast<int>(lParam);
            if (a <= b)
                SelectRange(a, b, true, false);
            else
                SelectRange(b, a, false, false);
            return LB_OKAY;
        }
        case LB_GETSELCOUNT: {
            if (!Multi()) return LB_ERR;
            return std::count_if(m_items.begin(), m_items.end(), [](const Item& it) { return it.selected; });
        }
        case LB_GETSELITEMS: {
            if (!Multi()) return LB_ERR;
            auto* out = reinterpret_cast<LPINT>(lParam);
            int max = static_cast<int>(wParam), n = 0;
            for (int i = 0; i < Count() && n < max && out; ++i) {
                if (m_items[static_cast<size_t>(i)].selected) out[n++] = i;
            }
            return n;
        }
        case LB_FINDSTRING:
        case LB_FINDSTRINGEXACT:
            return Find(static_cast<int>(wParam), reinterpret_cast<LPCSTR>(lParam),
                        msg == LB_FINDSTRINGEXACT);
        case LB_SELECTSTRING: {
            int i = Find(static_cast<int>(wParam), reinterpret_cast<LPCSTR>(lParam), false);
            if (i < 0) return LB_ERR;
            if (Multi()) {
                SetSel(i, true);
                SetCaret(i);
            } else {
                SelectSingle(i);
            }
            EnsureVisible(i);
            return i;
        }
        default:
            return std::nullopt;
    }
}

// The top, caret and anchor items, heights, extents, columns and the rest.
std::optional<LRESULT> ListBoxControl::LayoutMessage(UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
        case LB_GETTOPINDEX:
            return m_top;
        case LB_SETTOPINDEX:
            if (!Valid(static_cast<int>(wParam)) && wParam != 0) return LB_ERR;
            SetTop(static_cast<int>(wParam));
            return LB_OKAY;
        case LB_GETITEMRECT: {
            int i = static_cast<int>(wParam);
            if (!lParam || (!Valid(i) && !(i == 0 && Count() == 0))) return LB_ERR;
            *reinterpret_cast<LPRECT>(lParam) = ItemRect(i);
            return LB_OKAY;
        }
        case LB_GETITEMHEIGHT:
            return Variable()
                       ? (Valid(static_cast<int>(wParam)) ? HeightOf(static_cast<int>(wParam)) : LB_ERR)
                       : m_itemHeight;
        case LB_SETITEMHEIGHT: {
            int h = LOWORD(lParam);
            if (h <= 0 || h > 255) return LB_ERR;
            if (Variable()) {
                int i = static_cast<int>(wParam);
                if (!Valid(i)) return LB_ERR;
                m_items[static_cast<size_t>(i)].height = h;
            } else {
                m_itemHeight = h;
            }
            Redraw();
            return LB_OKAY;
        }
        case LB_ITEMFROMPOINT: {
            bool outside = false;
            int i = ItemAt(POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)}, &outside);
            return MAKELONG(static_cast<WORD>(i), outside ? 1 : 0);
        }
        case LB_GETCARETINDEX:
            return m_caret;
        case LB_SETCARETINDEX:
            if (!Valid(static_cast<int>(wParam))) return LB_ERR;
            SetCaret(static_cast<int>(wParam));
            if (!lParam) EnsureVisible(static_cast<int>(wParam));
            return LB_OKAY;
        case LB_GETANCHORINDEX:
            return m_anchor;
        case LB_SETANCHORINDEX:
            if (!Valid(static_cast<int>(wParam))) return LB_ERR;
            m_anchor = static_cast<int>(wParam);
            return LB_OKAY;
        case LB_GETHORIZONTALEXTENT:
            return m_extent;
        case LB_SETHORIZONTALEXTENT:
            m_extent = static_cast<int>(wParam);
            return 0;
        case LB_SETCOLUMNWIDTH:
            m_columnWidth = static_cast<int>(wParam);
            return 0;
        case LB_SETTABSTOPS:
            return TRUE;
        case LB_INITSTORAGE:
            m_items.reserve(m_items.size() + wParam);
            return static_cast<LRESULT>(m_items.capacity());
        case LB_DIR:
        case LB_ADDFILE:
        case LB_SETCOUNT:
            return LB_ERR;
        default:
            return std::nullopt;
    }
}

}  // namespace

void RegisterListBoxClass() {
    RegisterControlClass("ListBox", &ControlWndProc<ListBoxControl>, CS_DBLCLKS, IDC_ARROW);
    RegisterControlClass("ComboLBox", &ControlWndProc<ListBoxControl>, CS_DBLCLKS | CS_SAVEBITS, IDC_ARROW);
}

int ListHotItem(HWND list) {
    auto* s = StateAs<ListBoxControl>(list);
    return s ? s->hotIndex : -1;
}

void SetListHotItem(HWND list, int index) {
    auto* s = StateAs<ListBoxControl>(list);
    if (!s || s->hotIndex == index) return;
    s->hotIndex = index;
    ::InvalidateRect(list, nullptr, TRUE);
}

}  // namespace platform::ui
