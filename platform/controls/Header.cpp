/*
 * Implements a column header control: a row of items with widths, text, images and sort arrows
 * that the user can click or resize. Messages reach HeaderState::Proc, which edits the items,
 * answers queries or passes mouse input to the handlers. Items are stored by index, and a separate
 * order list says how they appear from left to right; hit testing, rectangles and painting all
 * walk that list. Mouse handlers turn a press into either a divider drag or a button click, and
 * the parent hears of each through notifications, some of which it can refuse.
 */
#include "platform/controls/Header.h"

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
#include <string>
#include <vector>

namespace platform::ui {

namespace {

constexpr const char* kClassName = "SysHeader32";
constexpr int kDividerGrip = 4;  // pixels either side of a divider that start a drag
constexpr int kTextPad = 6;

// One column as stored. Its place on screen is not here but in the order list of HeaderState.
struct HeaderItem {
    std::string text;
    // Set when the text pointer handed in was -1 instead of a string; text is then kept empty.
    bool callbackText = false;
    int cx = 0;
    int fmt = HDF_LEFT | HDF_STRING;
    LPARAM lParam = 0;
    // Negative means no image.
    int image = -1;
    HBITMAP bitmap = nullptr;
};

// The state of one header window. m_order is always a permutation of the indices of m_items, and
// every insertion, deletion or reordering must keep it so, because the other methods use its
// entries as indices unchecked. A drag or a press lasts from button down until button up, loss of
// the mouse capture or, for a drag, a refusal by the parent.
class HeaderState final : public ControlState {
public:
    explicit HeaderState(HWND hwnd) : ControlState(hwnd) {}

    LRESULT Proc(UINT msg, WPARAM wParam, LPARAM lParam) override {
        switch (msg) {
            case HDM_GETITEMCOUNT:
                return static_cast<LRESULT>(m_items.size());
            case HDM_INSERTITEM:
                return Insert(static_cast<int>(wParam), reinterpret_cast<const HDITEM*>(lParam));
            case HDM_DELETEITEM:
                return Delete(static_cast<int>(wParam));
            case HDM_GETITEM:
                return Get(static_cast<int>(wParam), reinterpret_cast<HDITEM*>(lParam));
            case HDM_SETITEM:
                return Set(static_cast<int>(wParam), reinterpret_cast<const HDITEM*>(lParam), true);
            case HDM_LAYOUT:
                return Layout(reinterpret_cast<HDLAYOUT*>(lParam));
            case HDM_HITTEST: {
                auto* info = reinterpret_cast<HDHITTESTINFO*>(lParam);
                if (!info) return -1;
                // Reports the item index, not its display position, and fills in the flags even
                // when no item is hit.
                info->iItem = HitTest(info->pt, &info->flags);
                return info->iItem;
            }
            case HDM_GETITEMRECT: {
                auto* r = reinterpret_cast<RECT*>(lParam);
                int i = static_cast<int>(wParam);
                if (!r || i < 0 || static_cast<size_t>(i) >= m_items.size()) return FALSE;
                *r = ItemRect(i);
                return TRUE;
            }
            case HDM_SETIMAGELIST: {
                // The previous list goes back to the caller and is not destroyed here. Painting
                // uses the new one directly, so it must stay alive while it is set.
                HIMAGELIST old = m_images;
                m_images = reinterpret_cast<HIMAGELIST>(lParam);
                Redraw();
                return reinterpret_cast<LRESULT>(old);
            }
            case HDM_GETIMAGELIST:
                return reinterpret_cast<LRESULT>(m_images);
            case HDM_ORDERTOINDEX: {
                int order = static_cast<int>(wParam);
                // Maps a display position to an item index. A position out of range is returned
                // unchanged.
                return order >= 0 && static_cast<size_t>(order) < m_order.size()
                           ? m_order[static_cast<size_t>(order)]
                           : order;
            }
            case HDM_GETORDERARRAY: {
                auto* out = reinterpret_cast<int*>(lParam);
                // The count passed in must match exactly, since that many ints are written to the
                // buffer.
                if (!out || wParam != m_order.size()) return FALSE;
                std::copy(m_order.begin(), m_order.end(), out);
                return TRUE;
            }
            case HDM_SETORDERARRAY: {
                const auto* in = reinterpret_cast<const int*>(lParam);
                if (!in || wParam != m_order.size()) return FALSE;
                // Accepts only a permutation: the sorted copy must read 0, 1, 2 and so on. {2, 0,
                // 1} passes, while {0, 0, 2} fails at the second entry. m_order is not touched
                // until the check has passed.
                std::vector<int> order(in, in + wParam), check = order;
                std::sort(check.begin(), check.end());
                for (size_t i = 0; i < check.size(); ++i)
                    if (check[i] != static_cast<int>(i)) return FALSE;
                m_order = std::move(order);
                Redraw();
                return TRUE;
            }
            case WM_PAINT:
            case WM_PRINTCLIENT:
                return PaintClient(m_hwnd, msg, wParam, [this](HDC dc, const RECT&) { PaintTo(dc); });
            case WM_ERASEBKGND:
                // Nothing needs erasing, because PaintTo covers the whole client area before it
                // draws the items.
                return 1;
            case WM_SETFONT:
                Default(msg, wParam, lParam);
                // The low word of lParam is the sender's wish for an immediate redraw.
                if (LOWORD(lParam)) Redraw();
                return 0;
            case WM_SETCURSOR: {
                // The message carries no coordinates, so the pointer is read from the system and
                // converted to client coordinates.
                POINT p{};
                ::GetCursorPos(&p);
                ::ScreenToClient(m_hwnd, &p);
                UINT flags = 0;
                HitTest(p, &flags);
                if ((flags & HHT_ONDIVIDER) && !(Style() & HDS_NOSIZING)) {
                    ::SetCursor(::LoadCursor(nullptr, IDC_SIZEWE));
                    return TRUE;
                }
                return Default(msg, wParam, lParam);
            }
            case WM_LBUTTONDOWN:
                OnButtonDown(PointOf(lParam));
                return 0;
            case WM_LBUTTONDBLCLK:
                OnDoubleClick(PointOf(lParam));
                return 0;
            case WM_MOUSEMOVE:
                OnMouseMove(PointOf(lParam));
                return 0;
            case WM_LBUTTONUP:
                OnButtonUp(PointOf(lParam));
                return 0;
            case WM_CAPTURECHANGED:
                // Another window took the capture, so a running drag or press is dropped.
                if (reinterpret_cast<HWND>(lParam) != m_hwnd) EndMouse();
                return 0;
            case WM_RBUTTONUP: {
                NMHDR h{};
                // A nonzero answer from the parent suppresses the default handling.
                if (NotifyParent(m_hwnd, NM_RCLICK, &h)) return 0;
                return Default(msg, wParam, lParam);
            }
            default:
                return Default(msg, wParam, lParam);
        }
    }

private:
    // The coordinates are signed. While the mouse is captured the pointer may be left of or above
    // the window, which gives negative values.
    static POINT PointOf(LPARAM lParam) { return POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)}; }

    void Redraw() { ::InvalidateRect(m_hwnd, nullptr, TRUE); }

    // Adds up the widths of the items displayed before this one. With widths 50, 80 and 30 and
    // order {2, 0, 1}, item 0 runs from 30 to 80. An index not in the order list gives an empty
    // rectangle.
    RECT ItemRect(int index) const {
        RECT client{};
        ::GetClientRect(m_hwnd, &client);
        int x = 0;
        for (int i : m_order) {
            int w = m_items[static_cast<size_t>(i)].cx;
            if (i == index) return RECT{x, 0, x + w, client.bottom};
            x += w;
        }
        return RECT{};
    }

    // Returns the index of the item at a client point, or -1, and always sets *flags. Dividers win
    // over item bodies, so the few pixels at an item's edge count as divider.
    int HitTest(POINT p, UINT* flags) const {
        RECT client{};
        ::GetClientRect(m_hwnd, &client);
        // Outside the window the flags can combine, for instance above and to the left at once.
        UINT f = 0;
        if (p.y < 0) f |= HHT_ABOVE;
        if (p.y >= client.bottom) f |= HHT_BELOW;
        if (p.x < 0) f |= HHT_TOLEFT;
        if (p.x >= client.right) f |= HHT_TORIGHT;
        if (f) {
            *flags = f;
            return -1;
        }
        // Dividers first: the right edge of each item, scanning from the right so a zero-width
        // item after a divider can be reached by dragging.
        int x = 0, hit = -1;
        // A later match overwrites an earlier one. With widths 50 and 0 both dividers lie at 50,
        // the grip covers x from 46 to 53, and the second item is the one returned.
        for (int i : m_order) {
            int right = x + m_items[static_cast<size_t>(i)].cx;
            if (p.x >= right - kDividerGrip && p.x < right + kDividerGrip) hit = i;
            x = right;
        }
        if (hit >= 0) {
            *flags = HHT_ONDIVIDER;
            return hit;
        }
        x = 0;
        // No divider is near, so the item spanning the point is sought. An item of zero width can
        // never match here.
        for (int i : m_order) {
            int right = x + m_items[static_cast<size_t>(i)].cx;
            if (p.x >= x && p.x < right) {
                *flags = HHT_ONHEADER;
                return i;
            }
            x = right;
        }
        *flags = HHT_NOWHERE;
        return -1;
    }

    // Passes pitem on as a pointer, so the parent can change the caller's structure; the tracking
    // code reads the width back from it. A nonzero result means refusal where the caller checks
    // it.
    LRESULT Notify(UINT code, int item, int button, HDITEM* pitem) {
        NMHEADER nm{};
        nm.iItem = item;
        nm.iButton = button;
        nm.pitem = pitem;
        return NotifyParent(m_hwnd, code, &nm.hdr);
    }

    int Insert(int index, const HDITEM* hi) {
        if (!hi) return -1;
        index = std::clamp(index, 0, static_cast<int>(m_items.size()));
        HeaderItem item;
        Apply(item, *hi);
        m_items.insert(m_items.begin() + index, std::move(item));
        // Items from the insertion point on have moved up by one, so their entries follow. This
        // has to happen before the new index is added, or that would be raised as well. With order
        // {1, 0}, inserting index 1 at display position 0 gives {2, 0}, then {1, 2, 0}.
        for (int& o : m_order)
            if (o >= index) ++o;
        int order = (hi->mask & HDI_ORDER) ? std::clamp(hi->iOrder, 0, static_cast<int>(m_order.size()))
                                           : static_cast<int>(m_order.size());
        m_order.insert(m_order.begin() + order, index);
        Redraw();
        return index;
    }

    BOOL Delete(int index) {
        if (index < 0 || static_cast<size_t>(index) >= m_items.size()) return FALSE;
        m_items.erase(m_items.begin() + index);
        // The deleted index leaves the order list first, then the higher ones close the gap.
        // Deleting item 0 from {2, 0, 1} leaves {2, 1}, which becomes {1, 0}.
        m_order.erase(std::find(m_order.begin(), m_order.end(), index));
        for (int& o : m_order)
            if (o > index) --o;
        Redraw();
        return TRUE;
    }

    // Copies just the fields the mask names. HDI_ORDER is left to Insert and Set, because the
    // position lives in m_order and not in the item.
    static void Apply(HeaderItem& item, const HDITEM& hi) {
        if (hi.mask & HDI_WIDTH) item.cx = std::max(0, hi.cxy);
        if (hi.mask & HDI_TEXT) {
            // The value -1 is a marker and must not be read as a string. A null pointer gives
            // empty text.
            item.callbackText = hi.pszText == reinterpret_cast<LPSTR>(-1);
            item.text = (hi.pszText && !item.callbackText) ? hi.pszText : "";
        }
        if (hi.mask & HDI_FORMAT) item.fmt = hi.fmt;
        if (hi.mask & HDI_LPARAM) item.lParam = hi.lParam;
        if (hi.mask & HDI_IMAGE) item.image = hi.iImage;
        if (hi.mask & HDI_BITMAP) item.bitmap = hi.hbm;
    }

    BOOL Get(int index, HDITEM* hi) const {
        if (!hi || index < 0 || static_cast<size_t>(index) >= m_items.size()) return FALSE;
        const HeaderItem& item = m_items[static_cast<size_t>(index)];
        if (hi->mask & HDI_WIDTH) hi->cxy = item.cx;
        if (hi->mask & HDI_FORMAT) hi->fmt = item.fmt;
        if (hi->mask & HDI_LPARAM) hi->lParam = item.lParam;
        if (hi->mask & HDI_IMAGE) hi->iImage = item.image;
        if (hi->mask & HDI_BITMAP) hi->hbm = item.bitmap;
        // The reverse of HDM_ORDERTOINDEX: the display position is where the index stands in the
        // list.
        if (hi->mask & HDI_ORDER)
            hi->iOrder = static_cast<int>(std::find(m_order.begin(), m_order.end(), index) - m_order.begin());
        if ((hi->mask & HDI_TEXT) && hi->pszText && hi->cchTextMax > 0) {
            // cchTextMax includes the terminator, and the cut is moved back so that no double-byte
            // character is split. With a limit of 4 and two double-byte characters, 3 bytes would
            // fit but only 2 are copied.
            size_t n = std::min(item.text.size(), static_cast<size_t>(hi->cchTextMax - 1));
            n = CharBoundaryAtOrBefore(item.text, n);
            std::memcpy(hi->pszText, item.text.data(), n);
            hi->pszText[n] = '\0';
        }
        return TRUE;
    }

    // Changes an item; with `notify` the parent may refuse through HDN_ITEMCHANGING.
    BOOL Set(int index, const HDITEM* hi, bool notify) {
        if (!hi || index < 0 || static_cast<size_t>(index) >= m_items.size()) return FALSE;
        // The parent is shown a copy, while the values applied are those of the original request.
        HDITEM copy = *hi;
        if (notify && Notify(HDN_ITEMCHANGING, index, 0, &copy)) return FALSE;
        Apply(m_items[static_cast<size_t>(index)], *hi);
        if (hi->mask & HDI_ORDER) {
            auto it = std::find(m_order.begin(), m_order.end(), index);
            // The item is taken out before the new position is clamped, so iOrder counts among the
            // remaining items. Moving item 0 of {0, 1, 2} to position 2 gives {1, 2}, then {1, 2,
            // 0}.
            m_order.erase(it);
            int order = std::clamp(hi->iOrder, 0, static_cast<int>(m_order.size()));
            m_order.insert(m_order.begin() + order, index);
        }
        if (notify) Notify(HDN_ITEMCHANGED, index, 0, &copy);
        Redraw();
        return TRUE;
    }

    // Text line height plus 8 pixels: a 12-pixel line gives a header of 20.
    int HeaderHeight() const { return FontLineHeight(ControlFont(m_hwnd)) + 8; }

    // Works out where the header belongs without moving the window: the caller receives the
    // position in pwpos, and prc loses the header strip at its top. With a height of 20, a
    // rectangle starting at 0 then starts at 20. A hidden header takes no height.
    BOOL Layout(HDLAYOUT* layout) {
        if (!layout || !layout->prc || !layout->pwpos) return FALSE;
        int h = (Style() & HDS_HIDDEN) ? 0 : HeaderHeight();
        RECT* r = layout->prc;
        *layout->pwpos =
            WINDOWPOS{m_hwnd, nullptr, r->left, r->top, r->right - r->left, h, SWP_NOZORDER | SWP_NOACTIVATE};
        r->top += h;
        return TRUE;
    }

    // ---- Mouse -------------------------------------------------------------------------

    void OnButtonDown(POINT p) {
        UINT flags = 0;
        int item = HitTest(p, &flags);
        if (item < 0) return;
        // With HDS_NOSIZING a press on a divider does nothing, because the button test below wants
        // the header flag, which HitTest does not set there.
        if ((flags & HHT_ONDIVIDER) && !(Style() & HDS_NOSIZING)) {
            HDITEM hi{};
            hi.mask = HDI_WIDTH;
            hi.cxy = m_items[static_cast<size_t>(item)].cx;
            if (Notify(HDN_BEGINTRACK, item, 0, &hi)) return;  // the parent keeps the divider
            m_tracking = item;
            m_trackStartX = p.x;
            // Read back after the notification, so a width changed by the parent becomes the
            // starting width.
            m_trackStartWidth = hi.cxy;
            ::SetCapture(m_hwnd);
            return;
        }
        if ((flags & HHT_ONHEADER) && (Style() & HDS_BUTTONS)) {
            m_pressed = item;
            m_pressedInside = true;
            ::SetCapture(m_hwnd);
            Redraw();
        }
    }

    void OnMouseMove(POINT p) {
        if (m_tracking >= 0) {
            HDITEM hi{};
            hi.mask = HDI_WIDTH;
            // Measured from the start of the drag, not from the last move, so clamping at 0 loses
            // nothing when the pointer returns. An item 80 wide, grabbed at x = 100, is 50 wide at
            // 70 and 0 at x = 0.
            hi.cxy = std::max(0, m_trackStartWidth + (p.x - m_trackStartX));
            // A refusal ends the drag. The item keeps the width it has at that moment, which under
            // HDS_FULLDRAG may already differ from the starting one.
            if (Notify(HDN_TRACK, m_tracking, 0, &hi)) {
                EndMouse();
                return;
            }
            // Without HDS_FULLDRAG the item itself changes only when the button is released.
            if (Style() & HDS_FULLDRAG) Set(m_tracking, &hi, true);
            m_trackWidth = hi.cxy;
            return;
        }
        if (m_pressed >= 0) {
            UINT flags = 0;
            // Moving onto the item's divider counts as leaving it, as does leaving the window. The
            // redraw is limited to actual changes.
            bool inside = HitTest(p, &flags) == m_pressed && (flags & HHT_ONHEADER);
            if (inside != m_pressedInside) {
                m_pressedInside = inside;
                Redraw();
            }
        }
    }

    void OnButtonUp(POINT p) {
        if (m_tracking >= 0) {
            int item = m_tracking;
            HDITEM hi{};
            hi.mask = HDI_WIDTH;
            hi.cxy = std::max(0, m_trackStartWidth + (p.x - m_trackStartX));
            // Cleared before the capture is released, so a WM_CAPTURECHANGED caused by the release
            // finds no drag to end.
            m_tracking = -1;
            if (::GetCapture() == m_hwnd) ::ReleaseCapture();
            // The parent may adjust the width here, since Set applies the same structure. Set can
            // still be refused through HDN_ITEMCHANGING.
            Notify(HDN_ENDTRACK, item, 0, &hi);
            Set(item, &hi, true);
            return;
        }
        if (m_pressed >= 0) {
            int item = m_pressed;
            bool inside = m_pressedInside;
            // The press is cleared before the parent hears of the click, so its handler does not
            // meet a press still in progress.
            m_pressed = -1;
            if (::GetCapture() == m_hwnd) ::ReleaseCapture();
            Redraw();
            if (inside) Notify(HDN_ITEMCLICK, item, 0, nullptr);
        }
    }

    // The second press of a double click arrives here instead of in OnButtonDown, so it starts
    // neither a drag nor a press, and the release that follows sends no further click.
    void OnDoubleClick(POINT p) {
        UINT flags = 0;
        int item = HitTest(p, &flags);
        if (item < 0) return;
        if (flags & HHT_ONDIVIDER)
            Notify(HDN_DIVIDERDBLCLICK, item, 0, nullptr);
        else if (Style() & HDS_BUTTONS)
            Notify(HDN_ITEMDBLCLICK, item, 0, nullptr);
    }

    void EndMouse() {
        // Remembered before the fields are reset, because only a pressed item looks different and
        // needs repainting.
        bool redraw = m_pressed >= 0;
        m_tracking = -1;
        m_pressed = -1;
        if (::GetCapture() == m_hwnd) ::ReleaseCapture();
        if (redraw) Redraw();
    }

    // ---- Painting ----------------------------------------------------------------------

    void PaintTo(HDC dc) {
        RECT client{};
        ::GetClientRect(m_hwnd, &client);
        HFONT font = ControlFont(m_hwnd);
        // Must come first, as the items are drawn over it.
        FillGradientV(dc, client, skin::kButtonTop, skin::kButtonBottom);
        for (int i : m_order) {
            const HeaderItem& item = m_items[static_cast<size_t>(i)];
            RECT r = ItemRect(i);
            if (r.right <= r.left) continue;
            // The pressed look shows only while the pointer is still on the item.
            bool pressed = i == m_pressed && m_pressedInside;
            if (item.fmt & HDF_OWNERDRAW) {
                DRAWITEMSTRUCT dis{ODT_HEADER,
                                   static_cast<UINT>(CtrlId()),
                                   static_cast<UINT>(i),
                                   ODA_DRAWENTIRE,
                                   pressed ? ODS_SELECTED : 0U,
                                   m_hwnd,
                                   dc,
                                   r,
                                   static_cast<ULONG_PTR>(item.lParam)};
                // The parent may change fonts, colours or clipping in the device context.
                // Restoring it keeps those changes away from the items drawn next.
                int saved = ::SaveDC(dc);
                ::SendMessage(::GetParent(m_hwnd), WM_DRAWITEM, static_cast<WPARAM>(CtrlId()),
                              reinterpret_cast<LPARAM>(&dis));
                ::RestoreDC(dc, saved);
                continue;
            }
            if (pressed) FillSolid(dc, r, skin::kButtonPressed);
            FillSolid(dc, RECT{r.right - 1, r.top + 3, r.right, r.bottom - 3}, skin::kBorder);
            // The space left for the text. The image and then the arrow each take their share from
            // it, so the order of the steps below sets the layout.
            RECT text{r.left + kTextPad, r.top, r.right - kTextPad, r.bottom};
            if (pressed) ::OffsetRect(&text, 1, 1);
            if (m_images && (item.fmt & HDF_IMAGE) && item.image >= 0) {
                int cx = 0, cy = 0;
                ImageList_GetIconSize(m_images, &cx, &cy);
                int y = r.top + (r.bottom - r.top - cy) / 2;
                if (item.fmt & HDF_BITMAP_ON_RIGHT) {
                    ImageList_Draw(m_images, item.image, dc, text.right - cx, y, ILD_TRANSPARENT);
                    // Image width plus a gap of 3 pixels: a 16-pixel image takes 19 from the text.
                    text.right -= cx + 3;
                } else {
                    ImageList_Draw(m_images, item.image, dc, text.left, y, ILD_TRANSPARENT);
                    text.left += cx + 3;
                }
            }
            if (item.fmt & (HDF_SORTUP | HDF_SORTDOWN)) {
                // The arrow takes 10 pixels at the right end of what is left, so it stands to the
                // left of a right-hand image. Another 2 pixels separate it from the text.
                RECT arrow{text.right - 10, r.top, text.right, r.bottom};
                DrawArrowGlyph(dc, arrow, (item.fmt & HDF_SORTUP) ? Arrow::Up : Arrow::Down, skin::kGlyph);
                text.right -= 12;
            }
            // Justification is a small field and not a set of separate bits, so it is masked and
            // compared as a whole. Anything but right or centre is drawn to the left.
            UINT align = (item.fmt & HDF_JUSTIFYMASK) == HDF_RIGHT    ? DT_RIGHT
                         : (item.fmt & HDF_JUSTIFYMASK) == HDF_CENTER ? DT_CENTER
                                                                      : DT_LEFT;
            DrawTextIn(dc, font, item.text, text,
                       align | DT_SINGLELINE | DT_VCENTER | DT_END_ELLIPSIS | DT_NOPREFIX,
                       ::IsWindowEnabled(m_hwnd) ? skin::kText : skin::kTextDisabled);
        }
        // Drawn last so that the fill of a pressed item does not cover the bottom line.
        FillSolid(dc, RECT{client.left, client.bottom - 1, client.right, client.bottom}, skin::kBorder);
    }

    std::vector<HeaderItem> m_items;
    std::vector<int> m_order;  // item indices in display order
    HIMAGELIST m_images = nullptr;
    // Index of the item whose divider is being dragged, or -1. The next two fields have meaning
    // only while it is set.
    int m_tracking = -1;
    int m_trackStartX = 0;
    int m_trackStartWidth = 0;
    int m_trackWidth = 0;
    // Index of the item held down as a button, or -1.
    int m_pressed = -1;
    bool m_pressedInside = false;
};

}  // namespace

void RegisterHeaderClass() {
    // CS_DBLCLKS is needed for WM_LBUTTONDBLCLK to arrive at all. The redraw styles repaint the
    // whole header on a size change, since the gradient spans the full client area.
    RegisterControlClass(kClassName, ControlWndProc<HeaderState>, CS_DBLCLKS | CS_HREDRAW | CS_VREDRAW,
                         IDC_ARROW);
}

}  // namespace platform::ui
