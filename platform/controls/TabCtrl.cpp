/*
 * Implements a tab strip with one or several rows, or a single row scrolled by two arrow buttons.
 * Layout turns the tab list, the sizes and the client area into rectangles, a row count and the
 * scrolling flag, and painting, hit tests and the display rectangle read those results, so Layout
 * has to run after a change and before they are used. Window messages pass through four groups of
 * handlers, and what none of them answers gets the default handling. A tab chosen by the user goes
 * through UserSelect, which notifies the parent; TCM_SETCURSEL changes the selection silently.
 */
#include "platform/controls/TabCtrl.h"

#include "platform/user/BufferedPaint.h"
#include "platform/controls/ControlBase.h"
#include "platform/gdi/Gdi.h"
#include "platform/controls/ImageList.h"
#include "platform/user/Input.h"
#include "platform/user/MessageLoop.h"
#include "platform/user/Paint.h"
#include "platform/user/SysMetrics.h"
#include "platform/user/Window.h"

#include <algorithm>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

namespace platform::ui {

namespace {

constexpr const char* kTabClassName = "SysTabControl32";
// Two of these are reserved at the right edge while scrolling, 32 pixels in all; Layout, HitTest,
// EnsureShown and PaintTo must agree on it.
constexpr int kArrowWidth = 16;
constexpr int kMaxTabs = 10000;

// One tab as the program set it. An image of -1 means no icon, and state holds the TCIS_ bits for
// pressed and highlighted.
struct Tab {
    std::string text;
    int image = -1;
    LPARAM lParam = 0;
    DWORD state = 0;
};

POINT TabPointOf(LPARAM lParam) {
    return POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
}
// Right and bottom are exclusive, so neighbouring tabs that share an edge never both claim a
// point.
bool TabPtIn(const RECT& r, POINT p) {
    return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom;
}

// Holds the tabs and, in a parallel vector, their rectangles from the last Layout. The current and
// focused tabs are indexes, -1 for none, and Insert and Delete shift them so that they keep naming
// the same tab.
class TabState final : public ControlState {
public:
    explicit TabState(HWND hwnd) : ControlState(hwnd) {}

    LRESULT Proc(UINT msg, WPARAM wParam, LPARAM lParam) override;

private:
    // The messages by group; each answers those it knows and nothing otherwise.
    std::optional<LRESULT> WindowMessage(UINT msg, WPARAM wParam, LPARAM lParam);
    std::optional<LRESULT> InputMessage(UINT msg, WPARAM wParam, LPARAM lParam);
    std::optional<LRESULT> ItemMessage(UINT msg, WPARAM wParam, LPARAM lParam);
    std::optional<LRESULT> LookMessage(UINT msg, WPARAM wParam, LPARAM lParam);

    bool Buttons() const { return (Style() & TCS_BUTTONS) != 0; }
    bool Bottom() const { return (Style() & TCS_BOTTOM) != 0; }
    bool Valid(int i) const { return i >= 0 && static_cast<size_t>(i) < m_tabs.size(); }
    RECT Client() const {
        RECT c{};
        ::GetClientRect(m_hwnd, &c);
        return c;
    }

    // A height set by TCM_SETITEMSIZE wins. Otherwise the taller of font line and icon gets the
    // padding twice plus 2: a 16 pixel line with the default padding gives 16 + 6 + 2 = 24.
    int TabHeight() const {
        if (m_itemSize.cy > 0) return m_itemSize.cy;
        int h = FontLineHeight(ControlFont(m_hwnd));
        int cx = 0, cy = 0;
        if (m_images && ImageList_GetIconSize(m_images, &cx, &cy)) h = std::max(h, cy);
        return h + 2 * m_padding.cy + 2;
    }

    // Measures text plus padding, and the icon with half a padding after it: 40 pixels of text
    // give 40 + 12 = 52, and a 16 pixel icon makes that 52 + 16 + 3 = 71. A fixed width returns at
    // once and so ignores the minimum width. The index must be valid.
    int TabWidth(int i) const {
        if ((Style() & TCS_FIXEDWIDTH) && m_itemSize.cx > 0) return m_itemSize.cx;
        int w =
            TextSize(nullptr, ControlFont(m_hwnd), m_tabs[static_cast<size_t>(i)].text).cx + 2 * m_padding.cx;
        int cx = 0, cy = 0;
        if (m_images && m_tabs[static_cast<size_t>(i)].image >= 0 &&
            ImageList_GetIconSize(m_images, &cx, &cy))
            w += cx + m_padding.cx / 2;
        // For owner-drawn tabs the set width replaces the measured one, but the minimum width
        // still applies.
        if (m_itemSize.cx > 0 && (Style() & TCS_OWNERDRAWFIXED)) w = m_itemSize.cx;
        return std::max(w, m_minWidth >= 0 ? m_minWidth : 0);
    }

    // Lays the tabs out in rows; fills m_rects (client coordinates) and m_rowCount.
    void Layout() {
        m_rects.assign(m_tabs.size(), RECT{});
        RECT c = Client();
        int h = TabHeight();
        int gap = Buttons() ? 3 : 0;
        bool multi = (Style() & TCS_MULTILINE) != 0;
        int total = 0;
        for (size_t i = 0; i < m_tabs.size(); ++i) total += TabWidth(static_cast<int>(i)) + gap;
        // Only a single row scrolls. With a client width of 200, three 80 pixel tabs need 240, so
        // scrolling starts and the tabs keep 200 - 32 = 168 pixels beside the arrows.
        m_scrolling = !multi && total > c.right && !m_tabs.empty();
        int limit = m_scrolling ? static_cast<int>(c.right) - 2 * kArrowWidth : static_cast<int>(c.right);
        // Deleting tabs can leave m_first past the end, so it is pulled back into range; with no
        // tabs it becomes 0.
        m_first = std::clamp(m_first, 0, std::max(0, static_cast<int>(m_tabs.size()) - 1));
        // Once everything fits there are no arrows to scroll back with, so the strip returns to
        // the first tab.
        if (!m_scrolling) m_first = 0;
        int x = 2, row = 0;
        int start = multi ? 0 : m_first;
        for (size_t k = 0; k < m_tabs.size(); ++k) {
            int i = static_cast<int>(k);
            if (i < start) {
                // Tabs scrolled off to the left get this marker. Other code recognises it by its
                // right edge, and having no width it can't be hit.
                m_rects[k] = RECT{-10000, 0, -10000, 0};
                continue;
            }
            int w = TabWidth(i);
            // The test for x > 2 keeps a tab wider than the control from leaving an empty row
            // before it. In a width of 150, a second 80 pixel tab would reach 162 and so starts
            // row 1.
            if (multi && x > 2 && x + w > c.right) {
                ++row;
                x = 2;
            }
            int top = row * h;
            m_rects[k] = RECT{x, top, x + w, top + h};
            if (!multi && x + w > limit) m_rects[k] = RECT{x, top, x + w, top + h};  // drawn clipped
            x += w + gap;
        }
        // An empty strip still counts as one row, so the display rectangle doesn't jump when the
        // first tab is added.
        m_rowCount = m_tabs.empty() ? 1 : row + 1;
        if (Bottom()) {
            // Rows are laid out from 0 and then moved down as a block: with a client height of 200
            // and one 24 pixel row the band starts at 176.
            int bandTop = c.bottom - m_rowCount * h;
            for (RECT& r : m_rects) {
                if (r.right <= -10000) continue;
                ::OffsetRect(&r, 0, bandTop);
            }
        } else if (!Buttons()) {
            // These two pixels are the ones BandHeight adds. The shift is vertical, so the marker
            // of hidden tabs, which lies in x, survives it.
            for (RECT& r : m_rects) ::OffsetRect(&r, 0, 2);
        }
    }

    // Uses the row count of the last Layout, so a caller needs a fresh one.
    int BandHeight() const { return m_rowCount * TabHeight() + (Buttons() ? 0 : 2); }

    // In a client width of 200 the left arrow covers 168 to 184 and the right one 184 to 200,
    // directly after the space left for tabs.
    RECT ArrowRect(bool right) const {
        RECT c = Client();
        int top = Bottom() ? c.bottom - TabHeight() : 2;
        int x = c.right - (right ? kArrowWidth : 2 * kArrowWidth);
        return RECT{x, top, x + kArrowWidth, top + TabHeight()};
    }

    // Returns the tab at a point or -1, working on the rectangles of the last Layout; flags must
    // not be null. The arrows are checked first and tabs are cut off at them, because a tab's
    // rectangle may continue underneath.
    int HitTest(POINT p, UINT* flags) const {
        *flags = TCHT_NOWHERE;
        if (m_scrolling && (TabPtIn(ArrowRect(false), p) || TabPtIn(ArrowRect(true), p))) return -1;
        for (size_t i = 0; i < m_rects.size(); ++i) {
            RECT r = m_rects[i];
            if (m_scrolling) r.right = std::min<int>(r.right, Client().right - 2 * kArrowWidth);
            if (TabPtIn(r, p)) {
                *flags = TCHT_ONITEMLABEL;
                int cx = 0, cy = 0;
                // Everything from the tab's left edge to the end of the icon counts as the icon,
                // including the padding before it.
                if (m_images && m_tabs[i].image >= 0 && ImageList_GetIconSize(m_images, &cx, &cy) &&
                    p.x < m_rects[i].left + m_padding.cx + cx)
                    *flags = TCHT_ONITEMICON;
                return static_cast<int>(i);
            }
        }
        return -1;
    }

    void Redraw() { ::InvalidateRect(m_hwnd, nullptr, TRUE); }

    // The user's change of tab: TCN_SELCHANGING (refusable), then TCN_SELCHANGE.
    void UserSelect(int i) {
        // Choosing the current tab again sends nothing, and the -1 of a missed hit test ends here
        // too.
        if (!Valid(i) || i == m_cur) return;
        // Asked before anything changes, so the parent can still read the old tab with
        // TCM_GETCURSEL; a non-zero answer keeps it.
        if (NotifyParent(m_hwnd, TCN_SELCHANGING)) return;
        m_cur = i;
        m_focusItem = i;
        EnsureShown(i);
        Redraw();
        // Sent last, so a handler that asks for the selection gets the new tab.
        NotifyParent(m_hwnd, TCN_SELCHANGE);
    }

    // Brings a tab into the visible part when scrolling. Leftwards it jumps straight to the tab;
    // rightwards it advances one tab at a time and lays out again, since the rectangles depend on
    // m_first. With three 80 pixel tabs and 168 pixels of space, the last one ends at 242, and
    // after one step at 162. The loop stops at the tab itself, even if that is wider than the
    // space.
    void EnsureShown(int i) {
        if (!m_scrolling || !Valid(i)) return;
        if (i < m_first) m_first = i;
        Layout();
        RECT c = Client();
        while (m_first < i && m_rects[static_cast<size_t>(i)].right > c.right - 2 * kArrowWidth) {
            ++m_first;
            Layout();
        }
    }

    // Adds a tab and returns its index, or -1 for a null item or a full strip. An index out of
    // range is clamped, so a large one appends.
    LONG Insert(int index, const TCITEM* item) {
        if (!item || m_tabs.size() >= static_cast<size_t>(kMaxTabs)) return -1;
        index = std::clamp(index, 0, static_cast<int>(m_tabs.size()));
        Tab t;
        Apply(t, *item);
        m_tabs.insert(m_tabs.begin() + index, std::move(t));
        // Tabs from the insertion point on move up, so the indexes follow: with tab 1 current,
        // inserting at 0 makes it 2. A value of -1 is never touched, as index is at least 0.
        if (m_cur >= index) ++m_cur;
        if (m_focusItem >= index) ++m_focusItem;
        if (m_cur < 0 && m_tabs.size() == 1) m_cur = m_focusItem = 0;  // the first tab becomes current
        Layout();
        Redraw();
        return index;
    }

    // Changes only the fields named in the mask; a null text pointer leaves the old text. State
    // bits outside dwStateMask survive: state 3 with mask 1 and new value 0 becomes 2.
    static void Apply(Tab& t, const TCITEM& item) {
        if ((item.mask & TCIF_TEXT) && item.pszText) t.text = item.pszText;
        if (item.mask & TCIF_IMAGE) t.image = item.iImage;
        if (item.mask & TCIF_PARAM) t.lParam = item.lParam;
        if (item.mask & TCIF_STATE)
            t.state = (t.state & ~item.dwStateMask) | (item.dwState & item.dwStateMask);
    }

    BOOL Get(int i, TCITEM* item) const {
        if (!item || !Valid(i)) return FALSE;
        const Tab& t = m_tabs[static_cast<size_t>(i)];
        if ((item->mask & TCIF_TEXT) && item->pszText && item->cchTextMax > 0) {
            // cchTextMax includes the terminator, so a buffer of 10 takes at most 9 bytes of text;
            // CharBoundaryAtOrBefore picks the cut within that limit.
            size_t n = CharBoundaryAtOrBefore(
                t.text, std::min(t.text.size(), static_cast<size_t>(item->cchTextMax - 1)));
            std::memcpy(item->pszText, t.text.data(), n);
            item->pszText[n] = '\0';
        }
        if (item->mask & TCIF_IMAGE) item->iImage = t.image;
        if (item->mask & TCIF_PARAM) item->lParam = t.lParam;
        if (item->mask & TCIF_STATE) item->dwState = t.state & item->dwStateMask;
        return TRUE;
    }

    // Removes a tab and keeps the indexes on their tabs: with tab 2 current, deleting tab 0 makes
    // it 1. Deleting the current tab leaves none selected, and the parent isn't notified.
    BOOL Delete(int i) {
        if (!Valid(i)) return FALSE;
        m_tabs.erase(m_tabs.begin() + i);
        if (m_cur == i)
            m_cur = -1;
        else if (m_cur > i)
            --m_cur;
        // Must follow the update of m_cur, because a deleted focus tab hands the focus to the
        // current one, in its new numbering.
        if (m_focusItem == i)
            m_focusItem = m_cur;
        else if (m_focusItem > i)
            --m_focusItem;
        Layout();
        Redraw();
        return TRUE;
    }

    // Converts a window rectangle to its display area, or back when larger is true; the two
    // directions undo each other. With one 24 pixel row on top the band is 26, so (0, 0, 200, 100)
    // becomes (2, 28, 198, 98). Buttons have no border, so there only the band counts. Layout must
    // have run, for BandHeight.
    void AdjustRect(bool larger, RECT* r) const {
        int band = BandHeight();
        int border = Buttons() ? 0 : 2;
        if (larger) {
            if (Bottom())
                r->bottom += band;
            else
                r->top -= band;
            ::InflateRect(r, border, border);
        } else {
            if (Bottom())
                r->bottom -= band;
            else
                r->top += band;
            ::InflateRect(r, -border, -border);
            if (!Bottom() && !Buttons()) r->top += 0;
        }
    }

    // Paints from back to front: background, display frame, tabs, then the arrows. It lays out
    // first, so changes that only asked for a redraw are picked up here.
    void PaintTo(HDC dc) {
        Layout();
        RECT c = Client();
        HFONT font = ControlFont(m_hwnd);
        HBRUSH back = ControlColorBrush(m_hwnd, dc, WM_CTLCOLORSTATIC);
        ::FillRect(dc, &c, back);
        if (!Buttons()) {
            // The display area's frame; the current tab opens into it.
            RECT area = c;
            // The display area grown by its 2 pixel border is the frame, whose edge meets the row
            // of tabs.
            AdjustRect(false, &area);
            ::InflateRect(&area, 2, 2);
            FillSolid(dc, RECT{area.left + 1, area.top + 1, area.right - 1, area.bottom - 1},
                      skin::kFieldBack);
            FrameSolid(dc, area, skin::kBorder);
        }
        bool focused = ::GetFocus() == m_hwnd;
        // Saved so that the clipping that keeps tabs off the arrows can be lifted before the
        // arrows are drawn.
        int saved = ::SaveDC(dc);
        if (m_scrolling) ::IntersectClipRect(dc, 0, 0, c.right - 2 * kArrowWidth, c.bottom);
        for (size_t k = 0; k < m_tabs.size(); ++k) {
            int i = static_cast<int>(k);
            RECT r = m_rects[k];
            if (r.right <= -10000) continue;
            const Tab& t = m_tabs[k];
            // A tab with the pressed state looks selected too, so several can appear selected at
            // once.
            bool current = i == m_cur || (t.state & TCIS_BUTTONPRESSED);
            if (Style() & TCS_OWNERDRAWFIXED) {
                DRAWITEMSTRUCT dis{ODT_TAB,
                                   static_cast<UINT>(CtrlId()),
                                   static_cast<UINT>(i),
                                   ODA_DRAWENTIRE,
                                   current ? ODS_SELECTED : 0U,
                                   m_hwnd,
                                   dc,
                                   r,
                                   static_cast<ULONG_PTR>(t.lParam)};
                // The parent may change font, colours or clipping while it draws; restoring the DC
                // keeps that from the next tab. It draws the whole tab, as the code below is
                // skipped.
                int s = ::SaveDC(dc);
                ::SendMessage(::GetParent(m_hwnd), WM_DRAWITEM, static_cast<WPARAM>(CtrlId()),
                              reinterpret_cast<LPARAM>(&dis));
                ::RestoreDC(dc, s);
                continue;
            }
            RECT face = r;
            if (Buttons()) {
                ButtonLook look;
                look.pressed = current;
                look.hot = i == m_hot;
                look.disabled = !Enabled();
                if (Style() & TCS_FLATBUTTONS) {
                    if (current)
                        FillSolid(dc, face, skin::kButtonPressed);
                    else if (i == m_hot)
                        FillSolid(dc, face, skin::kHotItem);
                } else {
                    DrawButtonFace(dc, face, look);
                }
            } else {
                // Other tabs are 2 pixels shorter on the side away from the display area, which
                // makes the current one stand out.
                if (!current) {
                    face.top += Bottom() ? 0 : 2;
                    face.bottom -= Bottom() ? 2 : 0;
                }
                COLORREF fill =
                    current ? skin::kFieldBack : (i == m_hot ? skin::kHotItem : skin::kButtonBottom);
                FillSolid(dc, face, fill);
                // Three sides; the side towards the display area stays open on the current tab.
                FillSolid(dc, RECT{face.left, face.top, face.left + 1, face.bottom}, skin::kBorder);
                FillSolid(dc, RECT{face.right - 1, face.top, face.right, face.bottom}, skin::kBorder);
                if (Bottom())
                    FillSolid(dc, RECT{face.left, face.bottom - 1, face.right, face.bottom}, skin::kBorder);
                else
                    FillSolid(dc, RECT{face.left, face.top, face.right, face.top + 1}, skin::kBorder);
                if (current) {
                    // Paints over the edge facing the display area in the field colour, leaving
                    // the side borders in place.
                    int y = Bottom() ? face.top : face.bottom - 1;
                    FillSolid(dc, RECT{face.left + 1, y, face.right - 1, y + 1}, skin::kFieldBack);
                }
            }
            RECT text{face.left + m_padding.cx, face.top, face.right - m_padding.cx, face.bottom};
            int cx = 0, cy = 0;
            // The icon is centred vertically, 4 pixels down for 16 in a 24 pixel tab, and the text
            // then starts after it.
            if (m_images && t.image >= 0 && ImageList_GetIconSize(m_images, &cx, &cy)) {
                ImageList_Draw(m_images, t.image, dc, text.left, face.top + (face.bottom - face.top - cy) / 2,
                               ILD_TRANSPARENT);
                text.left += cx + m_padding.cx / 2;
            }
            // Disabled wins over highlighted, so a greyed control shows no accent colour.
            COLORREF ink = !Enabled()                     ? skin::kTextDisabled
                           : (t.state & TCIS_HIGHLIGHTED) ? skin::kAccent
                                                          : skin::kText;
            DrawTextIn(dc, font, t.text, text, DT_SINGLELINE | DT_VCENTER | DT_CENTER | DT_END_ELLIPSIS, ink);
            if (focused && i == m_focusItem) {
                RECT fr{face.left + 3, face.top + 3, face.right - 3, face.bottom - 3};
                ::DrawFocusRect(dc, &fr);
            }
        }
        ::RestoreDC(dc, saved);
        if (m_scrolling) {
            for (bool right : {false, true}) {
                RECT a = ArrowRect(right);
                ButtonLook look;
                // The left arrow greys when the first tab is showing, the right one when no tab
                // follows m_first.
                look.disabled = right ? !Valid(m_first + 1) : m_first == 0;
                DrawButtonFace(dc, a, look);
                DrawArrowGlyph(dc, a, right ? Arrow::Right : Arrow::Left,
                               look.disabled ? skin::kTextDisabled : skin::kGlyph);
            }
        }
    }

    std::vector<Tab> m_tabs;
    // Parallel to m_tabs and valid only since the last Layout, in client coordinates.
    std::vector<RECT> m_rects;
    HIMAGELIST m_images = nullptr;
    HWND m_tooltips = nullptr;
    int m_cur = -1;
    int m_focusItem = -1;
    int m_hot = -1;
    // First tab shown while scrolling; Layout sets it to 0 otherwise.
    int m_first = 0;
    int m_rowCount = 1;
    // Negative means no minimum.
    int m_minWidth = -1;
    bool m_scrolling = false;
    // A zero in either direction means that the size is measured.
    SIZE m_itemSize{0, 0};
    SIZE m_padding{6, 3};
    DWORD m_exStyle = 0;
    // Tab under the last button press, kept until the release; -1 when the press hit none.
    int m_pressed = -1;
};

LRESULT TabState::Proc(UINT msg, WPARAM wParam, LPARAM lParam) {
    for (auto group : {&TabState::WindowMessage, &TabState::InputMessage, &TabState::ItemMessage,
                       &TabState::LookMessage}) {
        // Tests whether there is an answer, not its value, so a group's answer of 0 also ends the
        // search.
        if (const std::optional<LRESULT> result = (this->*group)(msg, wParam, lParam)) return *result;
    }
    return Default(msg, wParam, lParam);
}

// Painting, size, font, focus, the enabled state and hit tests.
std::optional<LRESULT> TabState::WindowMessage(UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
        case WM_PAINT:
        case WM_PRINTCLIENT:
            return PaintClient(m_hwnd, msg, wParam, [this](HDC dc, const RECT&) { PaintTo(dc); });
        case WM_ERASEBKGND:
            return 1;
        case WM_SIZE:
        case WM_SETFONT:
        case WM_STYLECHANGED:
            // The default handling goes first so that a new font is stored before Layout measures
            // with it.
            Default(msg, wParam, lParam);
            Layout();
            Redraw();
            return 0;
        case WM_SETFOCUS:
        case WM_KILLFOCUS:
            NotifyParent(m_hwnd, msg == WM_SETFOCUS ? NM_SETFOCUS : NM_KILLFOCUS);
            // Only the focused tab's rectangle changes (its focus frame), as with Windows' tab
            // control: the display area, with a property sheet's page laid over it, is left alone.
            Layout();
            // No tab may have the focus, and then there is nothing to repaint.
            if (m_focusItem >= 0 && static_cast<size_t>(m_focusItem) < m_rects.size())
                ::InvalidateRect(m_hwnd, &m_rects[static_cast<size_t>(m_focusItem)], FALSE);
            return 0;
        case WM_ENABLE:
            Redraw();
            return 0;
        // Without this answer a dialog would use the arrow keys to move between its controls, and
        // WM_KEYDOWN here would not see them.
        case WM_GETDLGCODE:
            return DLGC_WANTARROWS | DLGC_WANTCHARS;
        case WM_NCHITTEST: {
            // Away from the tabs and arrows the mouse goes through to the windows beneath (the pages
            // laid over the display area), as with Windows' tab control.
            POINT p{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
            ::ScreenToClient(m_hwnd, &p);
            Layout();
            UINT flags = 0;
            // The arrows need their own test because HitTest answers -1 over them, which would let
            // the mouse through.
            bool arrow = m_scrolling && (TabPtIn(ArrowRect(false), p) || TabPtIn(ArrowRect(true), p));
            return arrow || HitTest(p, &flags) >= 0 ? HTCLIENT : HTTRANSPARENT;
        }
        default:
            return std::nullopt;
    }
}

// The pointer and keys.
std::optional<LRESULT> TabState::InputMessage(UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
        case WM_LBUTTONDOWN:
        // CS_DBLCLKS turns the second of two quick presses into this message, so it is treated as
        // a press and fast clicks on an arrow keep scrolling.
        case WM_LBUTTONDBLCLK: {
            POINT p = TabPointOf(lParam);
            Layout();
            if (m_scrolling) {
                if (TabPtIn(ArrowRect(false), p)) {
                    // The arrows move only the view; selection and focus stay as they are.
                    if (m_first > 0) --m_first;
                    Layout();
                    Redraw();
                    return 0;
                }
                if (TabPtIn(ArrowRect(true), p)) {
                    if (Valid(m_first + 1)) ++m_first;
                    Layout();
                    Redraw();
                    return 0;
                }
            }
            UINT flags = 0;
            int i = HitTest(p, &flags);
            // The focus is taken before the selection changes, so the parent gets NM_SETFOCUS
            // ahead of TCN_SELCHANGING.
            if (i >= 0 && !(Style() & TCS_FOCUSNEVER)) ::SetFocus(m_hwnd);
            if (i >= 0) UserSelect(i);
            m_pressed = i;
            return 0;
        }
        case WM_LBUTTONUP:
            // NM_CLICK needs a press that began on a tab; where the button is released isn't
            // checked.
            if (m_pressed >= 0) {
                m_pressed = -1;
                NotifyParent(m_hwnd, NM_CLICK);
            }
            return 0;
        case WM_RBUTTONUP:
            if (NotifyParent(m_hwnd, NM_RCLICK)) return 0;
            return Default(msg, wParam, lParam);
        case WM_MOUSEMOVE:
            if (Style() & TCS_HOTTRACK) {
                UINT flags = 0;
                int i = HitTest(TabPointOf(lParam), &flags);
                // Redraws only when the pointer enters another tab, not on each move. Leave
                // tracking ends once WM_MOUSELEAVE is sent, so it is requested again here.
                if (i != m_hot) {
                    m_hot = i;
                    Redraw();
                    TRACKMOUSEEVENT tme{sizeof tme, TME_LEAVE, m_hwnd, 0};
                    ::TrackMouseEvent(&tme);
                }
            }
            return 0;
        case WM_MOUSELEAVE:
            if (m_hot >= 0) {
                m_hot = -1;
                Redraw();
            }
            return 0;
        case WM_KEYDOWN: {
            NMTCKEYDOWN kd{};
            kd.wVKey = static_cast<WORD>(wParam);
            // The parent hears of the key before the selection moves.
            NotifyParent(m_hwnd, TCN_KEYDOWN, &kd.hdr);
            if (wParam == VK_LEFT || wParam == VK_RIGHT) {
                // With no current tab the step counts from 0, so Right leads to tab 1 if there is
                // one.
                int from = m_cur < 0 ? 0 : m_cur;
                UserSelect(
                    std::clamp(from + (wParam == VK_LEFT ? -1 : 1), 0, static_cast<int>(m_tabs.size()) - 1));
            } else if (wParam == VK_HOME || wParam == VK_END) {
                UserSelect(wParam == VK_HOME ? 0 : static_cast<int>(m_tabs.size()) - 1);
            }
            return 0;
        }
        default:
            return std::nullopt;
    }
}

// The image list, items, their rectangles, the selection, hit tests and the display rectangle.
std::optional<LRESULT> TabState::ItemMessage(UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
        case TCM_GETIMAGELIST:
            return reinterpret_cast<LRESULT>(m_images);
        // The previous list goes back to the sender. Icon size affects tab height and width, hence
        // the new layout.
        case TCM_SETIMAGELIST: {
            HIMAGELIST old = m_images;
            m_images = reinterpret_cast<HIMAGELIST>(lParam);
            Layout();
            Redraw();
            return reinterpret_cast<LRESULT>(old);
        }
        case TCM_GETITEMCOUNT:
            return static_cast<LRESULT>(m_tabs.size());
        case TCM_GETITEM:
            return Get(static_cast<int>(wParam), reinterpret_cast<TCITEM*>(lParam));
        case TCM_SETITEM: {
            auto* item = reinterpret_cast<const TCITEM*>(lParam);
            int i = static_cast<int>(wParam);
            if (!item || !Valid(i)) return FALSE;
            Apply(m_tabs[static_cast<size_t>(i)], *item);
            Layout();
            Redraw();
            return TRUE;
        }
        case TCM_INSERTITEM:
            return Insert(static_cast<int>(wParam), reinterpret_cast<const TCITEM*>(lParam));
        case TCM_DELETEITEM:
            return Delete(static_cast<int>(wParam));
        case TCM_DELETEALLITEMS:
            m_tabs.clear();
            m_cur = m_focusItem = -1;
            m_first = 0;
            Layout();
            Redraw();
            return TRUE;
        case TCM_GETITEMRECT: {
            auto* r = reinterpret_cast<RECT*>(lParam);
            int i = static_cast<int>(wParam);
            if (!r || !Valid(i)) return FALSE;
            Layout();
            *r = m_rects[static_cast<size_t>(i)];
            return TRUE;
        }
        case TCM_GETCURSEL:
            return m_cur;
        // Returns the previous index and sends no notifications. An invalid index returns -1 and
        // keeps the selection; -1 also comes back when no tab was current before.
        case TCM_SETCURSEL: {
            int old = m_cur;
            int i = static_cast<int>(wParam);
            if (!Valid(i)) return -1;
            m_cur = m_focusItem = i;
            EnsureShown(i);
            Redraw();
            return old;
        }
        case TCM_HITTEST: {
            auto* info = reinterpret_cast<TCHITTESTINFO*>(lParam);
            if (!info) return -1;
            Layout();
            return HitTest(info->pt, &info->flags);
        }
        // Extra data has to fit in a tab's lParam, and the size is accepted only while there are
        // no tabs.
        case TCM_SETITEMEXTRA:
            return m_tabs.empty() && wParam <= sizeof(LPARAM);
        case TCM_ADJUSTRECT: {
            auto* r = reinterpret_cast<RECT*>(lParam);
            if (!r) return 0;
            // The row count may be stale, and AdjustRect depends on it through BandHeight.
            Layout();
            AdjustRect(wParam != 0, r);
            return 0;
        }
        default:
            return std::nullopt;
    }
}

// Tab sizes, images, padding, rows, tooltips, focus, widths, highlighting and extended styles.
std::optional<LRESULT> TabState::LookMessage(UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
        case TCM_SETITEMSIZE: {
            // Read before the new size is stored. The old width is 0 if none was set, while the
            // height is the one in effect, measured if need be.
            SIZE old = SIZE{m_itemSize.cx ? m_itemSize.cx : 0, TabHeight()};
            m_itemSize = SIZE{static_cast<int>(LOWORD(lParam)), static_cast<int>(HIWORD(lParam))};
            Layout();
            Redraw();
            return MAKELONG(static_cast<WORD>(old.cx), static_cast<WORD>(old.cy));
        }
        case TCM_REMOVEIMAGE: {
            int image = static_cast<int>(wParam);
            if (m_images) ImageList_Remove(m_images, image);
            // Later images move down by one in the list, so the tabs follow: after removing image
            // 2, a tab with 2 has none, 3 becomes 2 and 1 stays.
            for (Tab& t : m_tabs) {
                if (t.image == image)
                    t.image = -1;
                else if (t.image > image)
                    --t.image;
            }
            Redraw();
            return 0;
        }
        case TCM_SETPADDING:
            m_padding = SIZE{static_cast<int>(LOWORD(lParam)), static_cast<int>(HIWORD(lParam))};
            Layout();
            Redraw();
            return 0;
        case TCM_GETROWCOUNT:
            Layout();
            return m_rowCount;
        case TCM_GETTOOLTIPS:
            return reinterpret_cast<LRESULT>(m_tooltips);
        case TCM_SETTOOLTIPS:
            m_tooltips = reinterpret_cast<HWND>(wParam);
            return 0;
        case TCM_GETCURFOCUS:
            return m_focusItem;
        case TCM_SETCURFOCUS: {
            int i = static_cast<int>(wParam);
            // With buttons the focus moves alone and an invalid index is ignored; with tabs, focus
            // and selection go together, so the parent is notified and may refuse.
            if (Buttons()) {
                m_focusItem = Valid(i) ? i : m_focusItem;
                Redraw();
            } else {
                UserSelect(i);
            }
            return 0;
        }
        case TCM_SETMINTABWIDTH: {
            int old = m_minWidth;
            m_minWidth = static_cast<int>(lParam);
            Layout();
            Redraw();
            return old;
        }
        // A non-zero wParam spares the focused tab and keeps the current one. Zero releases all
        // tabs and, with buttons, leaves none current.
        case TCM_DESELECTALL:
            for (size_t i = 0; i < m_tabs.size(); ++i)
                if (!(wParam && static_cast<int>(i) == m_focusItem)) m_tabs[i].state &= ~TCIS_BUTTONPRESSED;
            if (Buttons() && !wParam) m_cur = -1;
            Redraw();
            return 0;
        case TCM_HIGHLIGHTITEM: {
            int i = static_cast<int>(wParam);
            if (!Valid(i)) return FALSE;
            Tab& t = m_tabs[static_cast<size_t>(i)];
            t.state = LOWORD(lParam) ? (t.state | TCIS_HIGHLIGHTED) : (t.state & ~TCIS_HIGHLIGHTED);
            Redraw();
            return TRUE;
        }
        case TCM_SETEXTENDEDSTYLE: {
            DWORD old = m_exStyle;
            // A zero mask means all bits. With style 1 and new value 2, mask 2 gives 3, but mask 0
            // gives 2.
            DWORD mask = wParam ? static_cast<DWORD>(wParam) : 0xFFFFFFFF;
            m_exStyle = (m_exStyle & ~mask) | (static_cast<DWORD>(lParam) & mask);
            return old;
        }
        case TCM_GETEXTENDEDSTYLE:
            return m_exStyle;
        default:
            return std::nullopt;
    }
}

}  // namespace

// The redraw styles repaint the whole control on a size change, because the frame, the arrows and
// bottom tabs are placed from the right and lower edges.
void RegisterTabControlClass() {
    RegisterControlClass(kTabClassName, ControlWndProc<TabState>, CS_DBLCLKS | CS_HREDRAW | CS_VREDRAW,
                         IDC_ARROW);
}

}  // namespace platform::ui
