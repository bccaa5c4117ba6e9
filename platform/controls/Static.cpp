/*
 * Draws labels, pictures, rectangles, frames and etched lines as one window class. The low style
 * bits (SS_TYPEMASK) choose the kind, and they are read again on each message and paint. Proc
 * answers the window messages and stores text or images, then invalidates the window; the actual
 * drawing happens later in Paint. Owner-drawn statics go to the parent, the rectangles, frames and
 * lines use fixed colours, and text and images first ask the parent for their brush and then draw
 * on it.
 */
#include "platform/controls/Static.h"

#include "platform/gdi/Bitmap.h"
#include "platform/user/BufferedPaint.h"
#include "platform/gdi/Gdi.h"
#include "platform/gdi/Icon.h"
#include "platform/user/Input.h"
#include "platform/user/MessageLoop.h"
#include "platform/user/Paint.h"
#include "platform/user/SysMetrics.h"
#include "platform/user/Window.h"

#include <cstdlib>
#include <string>

namespace platform::ui {

namespace {

// Keeps just the two image handles; text, font and style are fetched from the window when needed,
// so a change shows at the next paint. The class deletes neither handle: the image-setting
// messages hand the previous one back to the sender.
class StaticControl final : public ControlState {
public:
    explicit StaticControl(HWND hwnd) : ControlState(hwnd) {}

    LRESULT Proc(UINT msg, WPARAM wParam, LPARAM lParam) override {
        DWORD type = Style() & SS_TYPEMASK;
        switch (msg) {
            // The edge bit is or-ed into the extended style, so the other bits stay, and it is set
            // before the default handling of the creation message runs.
            case WM_NCCREATE: {
                // SS_SUNKEN is drawn as a static edge.
                if (Style() & SS_SUNKEN)
                    ::SetWindowLong(
                        m_hwnd, GWL_EXSTYLE,
                        ::GetWindowLong(m_hwnd, GWL_EXSTYLE) | static_cast<LONG>(WS_EX_STATICEDGE));
                return Default(msg, wParam, lParam);
            }
            case WM_CREATE: {
                // An image static names its image by the window text ("#id" or a resource name).
                auto* cs = reinterpret_cast<CREATESTRUCT*>(lParam);
                // The type test matters because for a text static the same string is the label and
                // must not be looked up as a resource.
                if (cs && cs->lpszName && *cs->lpszName && (type == SS_ICON || type == SS_BITMAP)) {
                    LPCSTR name = cs->lpszName;
                    // Text of the form "#101" becomes the integer resource 101: atoi skips the '#'
                    // and MAKEINTRESOURCE packs the number into the name pointer.
                    if (name[0] == '#') name = MAKEINTRESOURCE(std::atoi(name + 1));
                    if (type == SS_ICON)
                        m_icon = ::LoadIcon(cs->hInstance, name);
                    else
                        m_bitmap = ::LoadBitmap(cs->hInstance, name);
                }
                return 0;
            }
            // HTTRANSPARENT passes the mouse to the window beneath in the same thread, so a label
            // laid over another control doesn't block it.
            case WM_NCHITTEST:
                return (Style() & SS_NOTIFY) ? HTCLIENT : HTTRANSPARENT;
            case WM_LBUTTONDOWN:
                if (Style() & SS_NOTIFY) NotifyCommand(m_hwnd, STN_CLICKED);
                return 0;
            case WM_LBUTTONDBLCLK:
                if (Style() & SS_NOTIFY) NotifyCommand(m_hwnd, STN_DBLCLK);
                return 0;
            case WM_ENABLE:
                if (Style() & SS_NOTIFY) NotifyCommand(m_hwnd, wParam ? STN_ENABLE : STN_DISABLE);
                ::InvalidateRect(m_hwnd, nullptr, TRUE);
                return 0;
            // The text must be stored before the repaint is asked for, and the default result is
            // kept for the sender. Paint fills the whole client area first, so a shorter text
            // leaves nothing of the longer one behind.
            case WM_SETTEXT: {
                LRESULT r = Default(msg, wParam, lParam);
                ::InvalidateRect(m_hwnd, nullptr, TRUE);
                return r;
            }
            // lParam is the sender's redraw flag; with zero the new font is stored but shows only
            // at the next paint.
            case WM_SETFONT:
                Default(msg, wParam, lParam);
                if (lParam) ::InvalidateRect(m_hwnd, nullptr, TRUE);
                return 0;
            case WM_GETDLGCODE:
                return DLGC_STATIC;
            case WM_ERASEBKGND:
                return 1;  // WM_PAINT fills the whole control
            case WM_PAINT:
            case WM_PRINTCLIENT:
                return PaintClient(m_hwnd, msg, wParam, [this](HDC dc, const RECT&) { Paint(dc); });
            // The default frame painting runs only if PaintFlatNonClient reports that it did not
            // handle the frame.
            case WM_NCPAINT:
                if (PaintFlatNonClient(m_hwnd, false)) return 0;
                return Default(msg, wParam, lParam);
            case STM_SETICON: {
                HICON old = m_icon;
                m_icon = reinterpret_cast<HICON>(wParam);
                ::InvalidateRect(m_hwnd, nullptr, TRUE);
                return reinterpret_cast<LRESULT>(old);
            }
            case STM_GETICON:
                return reinterpret_cast<LRESULT>(m_icon);
            // Icon and bitmap have separate slots, and cursors share the icon's. The static's type
            // decides which slot is painted, so a bitmap set on an SS_ICON static is stored but
            // not drawn. An unknown image kind returns 0 and changes nothing.
            case STM_SETIMAGE: {
                LRESULT old;
                if (wParam == IMAGE_BITMAP) {
                    old = reinterpret_cast<LRESULT>(m_bitmap);
                    m_bitmap = reinterpret_cast<HBITMAP>(lParam);
                } else if (wParam == IMAGE_ICON || wParam == IMAGE_CURSOR) {
                    old = reinterpret_cast<LRESULT>(m_icon);
                    m_icon = reinterpret_cast<HICON>(lParam);
                } else {
                    return 0;
                }
                ::InvalidateRect(m_hwnd, nullptr, TRUE);
                return old;
            }
            case STM_GETIMAGE:
                if (wParam == IMAGE_BITMAP) return reinterpret_cast<LRESULT>(m_bitmap);
                if (wParam == IMAGE_ICON || wParam == IMAGE_CURSOR) return reinterpret_cast<LRESULT>(m_icon);
                return 0;
            default:
                return Default(msg, wParam, lParam);
        }
    }

private:
    // Owner-drawn statics and the plain shapes return early, before the font is selected and the
    // parent is asked for colours. Only text and images reach the second half, where the old font
    // must be put back at the end.
    void Paint(HDC dc) {
        DWORD style = Style();
        DWORD type = style & SS_TYPEMASK;
        RECT r{};
        ::GetClientRect(m_hwnd, &r);
        if (type == SS_OWNERDRAW) {
            DRAWITEMSTRUCT dis{ODT_STATIC,
                               static_cast<UINT>(CtrlId()),
                               0,
                               ODA_DRAWENTIRE,
                               Enabled() ? 0U : ODS_DISABLED,
                               m_hwnd,
                               dc,
                               r,
                               0};
            ::SendMessage(::GetParent(m_hwnd), WM_DRAWITEM, static_cast<WPARAM>(CtrlId()),
                          reinterpret_cast<LPARAM>(&dis));
            return;
        }
        // The type is a number, not a set of flags, so it is compared whole: SS_GRAYRECT (5)
        // shares bits with SS_BLACKRECT (4).
        switch (type) {
            case SS_BLACKRECT:
                FillSolid(dc, r, ::GetSysColor(COLOR_WINDOWFRAME));
                return;
            case SS_GRAYRECT:
                FillSolid(dc, r, ::GetSysColor(COLOR_BTNSHADOW));
                return;
            case SS_WHITERECT:
                FillSolid(dc, r, ::GetSysColor(COLOR_WINDOW));
                return;
            case SS_BLACKFRAME:
                FrameSolid(dc, r, ::GetSysColor(COLOR_WINDOWFRAME));
                return;
            case SS_GRAYFRAME:
                FrameSolid(dc, r, ::GetSysColor(COLOR_BTNSHADOW));
                return;
            case SS_WHITEFRAME:
                FrameSolid(dc, r, ::GetSysColor(COLOR_WINDOW));
                return;
            // An etched line is two pixels thick, a border-coloured row with a white one directly
            // below it; the vertical form does the same with columns.
            case SS_ETCHEDHORZ:
                FillSolid(dc, RECT{r.left, r.top, r.right, r.top + 1}, skin::kBorder);
                FillSolid(dc, RECT{r.left, r.top + 1, r.right, r.top + 2}, RGB(255, 255, 255));
                return;
            case SS_ETCHEDVERT:
                FillSolid(dc, RECT{r.left, r.top, r.left + 1, r.bottom}, skin::kBorder);
                FillSolid(dc, RECT{r.left + 1, r.top, r.left + 2, r.bottom}, RGB(255, 255, 255));
                return;
            // The white frame sits one pixel right and down of the dark one. The dark frame is
            // drawn second so that it wins where the two cross.
            case SS_ETCHEDFRAME:
                FrameSolid(dc, RECT{r.left + 1, r.top + 1, r.right, r.bottom}, RGB(255, 255, 255));
                FrameSolid(dc, RECT{r.left, r.top, r.right - 1, r.bottom - 1}, skin::kBorder);
                return;
            default:
                break;
        }
        // The control's font goes in first so the parent's WM_CTLCOLORSTATIC may replace it.
        HGDIOBJ oldFont = ::SelectObject(dc, ControlFont(m_hwnd));
        HBRUSH brush = ControlColorBrush(m_hwnd, dc, WM_CTLCOLORSTATIC);
        ::FillRect(dc, &r, brush);
        if (type == SS_ICON) {
            if (m_icon) {
                // The system icon size is the fallback for an icon whose colour bitmap is missing,
                // as with monochrome icons, or whose details can't be read.
                int cx = ::GetSystemMetrics(SM_CXICON), cy = ::GetSystemMetrics(SM_CYICON);
                ICONINFO ii{};
                if (::GetIconInfo(m_icon, &ii)) {
                    BITMAP bm{};
                    if (ii.hbmColor && ::GetObject(ii.hbmColor, sizeof bm, &bm)) {
                        cx = bm.bmWidth;
                        cy = bm.bmHeight;
                    }
                    // GetIconInfo creates new bitmaps for the caller, so both must be deleted here
                    // or each paint would leak GDI objects.
                    if (ii.hbmColor) ::DeleteObject(ii.hbmColor);
                    if (ii.hbmMask) ::DeleteObject(ii.hbmMask);
                }
                int x = r.left, y = r.top;
                // The client area starts at 0, so right and bottom are its size: a 32 pixel icon
                // in a 100 pixel width starts at (100 - 32) / 2 = 34. An icon larger than the
                // control gets a negative start and is cropped on both sides.
                if (style & SS_CENTERIMAGE) {
                    x = (r.right - cx) / 2;
                    y = (r.bottom - cy) / 2;
                }
                ::DrawIconEx(dc, x, y, m_icon, cx, cy, 0, nullptr, DI_NORMAL);
            }
        } else if (type == SS_BITMAP) {
            BITMAP bm{};
            if (m_bitmap && ::GetObject(m_bitmap, sizeof bm, &bm)) {
                HDC mem = ::CreateCompatibleDC(dc);
                // The bitmap must be selected out again before the memory DC is deleted, because
                // m_bitmap outlives this paint.
                HGDIOBJ old = ::SelectObject(mem, m_bitmap);
                int x = r.left, y = r.top;
                if (style & SS_CENTERIMAGE) {
                    x = (r.right - bm.bmWidth) / 2;
                    y = (r.bottom - bm.bmHeight) / 2;
                }
                ::BitBlt(dc, x, y, bm.bmWidth, bm.bmHeight, mem, 0, 0, SRCCOPY);
                ::SelectObject(mem, old);
                ::DeleteDC(mem);
            }
        } else {
            PaintText(dc, r, style, type);
        }
        ::SelectObject(dc, oldFont);
    }

    // Translates the static's style into DrawText flags. At most 4095 characters are drawn, as the
    // buffer also holds the terminator; empty text draws nothing.
    void PaintText(HDC dc, RECT r, DWORD style, DWORD type) {
        char buffer[4096];
        int n = ::GetWindowText(m_hwnd, buffer, sizeof buffer);
        if (n <= 0) return;
        UINT format = DT_EXPANDTABS;
        switch (type) {
            case SS_CENTER:
                format |= DT_CENTER | DT_WORDBREAK;
                break;
            case SS_RIGHT:
                format |= DT_RIGHT | DT_WORDBREAK;
                break;
            case SS_SIMPLE:
                // Assigned rather than or-ed, which drops DT_EXPANDTABS: a simple static is one
                // line without tab expansion.
                format = DT_LEFT | DT_SINGLELINE;
                break;
            case SS_LEFTNOWORDWRAP:
                format |= DT_LEFT;
                break;
            default:
                format |= DT_LEFT | DT_WORDBREAK;
                break;
        }
        if (style & SS_NOPREFIX) format |= DT_NOPREFIX;
        // DrawText honours DT_VCENTER only together with DT_SINGLELINE, so word wrapping is taken
        // out here.
        if (style & SS_CENTERIMAGE) format = (format & ~DT_WORDBREAK) | DT_SINGLELINE | DT_VCENTER;
        // The ellipsis styles form a two-bit number: SS_WORDELLIPSIS (0xC000) contains the bits of
        // both others, so testing single bits would confuse them.
        switch (style & SS_ELLIPSISMASK) {
            case SS_ENDELLIPSIS:
                format |= DT_END_ELLIPSIS | DT_SINGLELINE;
                break;
            case SS_PATHELLIPSIS:
                format |= DT_PATH_ELLIPSIS | DT_SINGLELINE;
                break;
            case SS_WORDELLIPSIS:
                format |= DT_WORD_ELLIPSIS | DT_SINGLELINE;
                break;
            default:
                break;
        }
        // Set after the parent has answered WM_CTLCOLORSTATIC, so the disabled colour wins over
        // the parent's.
        if (!Enabled()) ::SetTextColor(dc, skin::kTextDisabled);
        ::DrawText(dc, buffer, n, &r, format);
    }

    HICON m_icon = nullptr;
    HBITMAP m_bitmap = nullptr;
};

}  // namespace

// CS_DBLCLKS is needed for WM_LBUTTONDBLCLK to arrive at all, and with it STN_DBLCLK.
void RegisterStaticClass() {
    RegisterControlClass("Static", &ControlWndProc<StaticControl>, CS_DBLCLKS, IDC_ARROW);
}

}  // namespace platform::ui
