// The owner-drawn tooltip: layout of the tip text, placement at the pointer, the title band's
// gradient, the body and the border.
#include "src/widgets/ToolTipCtrlEx.h"

#include "src/skinshell/base/NonClientFill.h"

#include "platform/afx/WindowDc.h"
#include "platform/gdi/Dc.h"
#include "platform/gdi/MemDC.h"
#include "platform/user/Input.h"
#include "platform/user/SysMetrics.h"
#include "platform/user/Window.h"

#include <algorithm>

IMPLEMENT_DYNAMIC(CToolTipCtrlEx, CToolTipCtrl)

CToolTipCtrlEx::CToolTipCtrlEx() {
    // A positive height asks for a cell height of 12, not a character height.
    m_font.CreateFont(12, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                      CLIP_DEFAULT_PRECIS, PROOF_QUALITY, DEFAULT_PITCH, "宋体");
}

CToolTipCtrlEx::~CToolTipCtrlEx() {
    m_font.DeleteObject();
}

BOOL CToolTipCtrlEx::Create(CWnd* pParentWnd, DWORD dwStyle) {
    // The border style gives the window the non-client edge that OnNcPaint colours.
    return CToolTipCtrl::Create(pParentWnd, dwStyle | WS_BORDER);
}

// Splits at '\n', so a trailing newline counts as one more, empty line. For "ab\ncdef" the title
// is "ab" and the body is the last 7 - 2 - 1 = 4 characters, "cdef".
CToolTipCtrlEx::Layout CToolTipCtrlEx::Measure(CDC* pDC, CString text) {
    Layout layout;
    const int length = text.GetLength();
    layout.lines = 1;
    int widest = 0;
    bool titled = false;
    int start = 0;
    while (start <= length) {
        int end = text.Find('\n', start);
        const bool last = end < 0;
        if (last) end = length;
        const CString line = text.Mid(start, end - start);
        widest = std::max(widest, static_cast<int>(pDC->GetTextExtent(line).cx));
        if (!titled && !line.IsEmpty()) {
            layout.title = line;
            titled = true;
        }
        if (last) break;
        ++layout.lines;
        start = end + 1;
    }
    // Empty text also ends here, with one line, an empty title and a width of 7.
    if (layout.lines == 1) {
        layout.title = text;
        widest = pDC->GetTextExtent(text).cx;
    } else {
        layout.body = text.Right(std::max(0, length - layout.title.GetLength() - 1));
    }
    // Place uses this as the width of the whole window, so the 7 pixels also cover the border and
    // the text's 2-pixel inset.
    layout.width = widest + 7;
    return layout;
}

CRect CToolTipCtrlEx::Place(int top, int cursorX, int width, int lines, int textHeight, int screenWidth) {
    CRect rc(cursorX, top, cursorX + width, top + lines * textHeight + 6);
    // On a 1920-pixel screen the limit is 1895: a 120-pixel tip at column 1850 would end at 1970
    // and is moved 75 to the left, to 1775.
    if (rc.right > screenWidth - kEdgeGap) rc.OffsetRect(screenWidth - kEdgeGap - rc.right, 0);
    return rc;
}

void CToolTipCtrlEx::FillBand(CDC* pDC, int left, int right, int top, int height, COLORREF from,
                              COLORREF to) {
    if (height <= 0) return;
    int r = GetRValue(from), g = GetGValue(from), b = GetBValue(from);
    const int tr = GetRValue(to), tg = GetGValue(to), tb = GetBValue(to);
    // k runs from height down to 1, so the divisions never meet 0. Each row is filled before the
    // channels step: over 3 rows, red from 255 towards 190 is drawn as 255, 234, 213.
    for (int row = 0, k = height; row < height; ++row, --k) {
        pDC->FillSolidRect(left, top + row, right - left, 1, RGB(r, g, b));
        // Each channel closes 1/k of its remaining distance (rounded), so the last rows reach
        // the target colour.
        r += (tr + k / 2 - r) / k;
        g += (tg + k / 2 - g) / k;
        b += (tb + k / 2 - b) / k;
    }
}

BOOL CToolTipCtrlEx::OnEraseBkgnd(CDC* pDC) {
    return CToolTipCtrl::OnEraseBkgnd(pDC);
}

void CToolTipCtrlEx::OnPaint() {
    CPaintDC dc(this);
    CString text;
    GetWindowText(text);
    // Turns "\r\n" into the bare '\n' that Measure splits at, and keeps '\r' out of the measured
    // widths.
    text.Remove('\r');
    CFont* oldFont = dc.SelectObject(&m_font);
    const Layout layout = Measure(&dc, text);
    TEXTMETRIC tm{};
    dc.GetTextMetrics(&tm);
    const int bandHeight = dc.GetTextExtent("s").cy + 2;
    dc.SelectObject(oldFont);

    CRect window;
    GetWindowRect(&window);
    POINT cursor{};
    ::GetCursorPos(&cursor);
    const CRect placed =
        Place(window.top, cursor.x, layout.width, layout.lines, tm.tmHeight, ::GetSystemMetrics(SM_CXSCREEN));
    // Skipped when the tip is already in place, so a repaint with the same text and pointer column
    // leaves the window where it is.
    if (placed != window) MoveWindow(&placed, TRUE);
    ShowWindow(SW_SHOWNOACTIVATE);

    // Read after the move, so that the drawing matches the new size.
    CRect client;
    GetClientRect(&client);
    CMemDC mem(&dc, client);
    FillBand(&mem, client.left, client.right, client.top, bandHeight, kBandTop, kBandTarget);
    if (client.bottom > client.top + bandHeight)
        mem.FillSolidRect(client.left, client.top + bandHeight, client.Width(),
                          client.bottom - client.top - bandHeight, kBody);
    oldFont = mem.SelectObject(&m_font);
    mem.SetBkMode(TRANSPARENT);
    mem.SetTextColor(kText);
    CRect band(client.left + 2, client.top, client.right, client.top + bandHeight);
    mem.DrawText(layout.title, &band, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
    if (layout.lines > 1) {
        // With a text height of 12, three lines make a window of 42 and a client of 40 rows. The
        // band takes 14 and the body starts at 15, leaving 25 rows for two lines of 12.
        CRect body(client.left + 2, client.top + bandHeight + 1, client.right, client.bottom);
        mem.DrawText(layout.body, &body, DT_WORDBREAK | DT_NOPREFIX);
    }
    mem.SelectObject(oldFont);
}

void CToolTipCtrlEx::OnNcPaint() {
    // The base handler is not called, so the standard border is not drawn.
    skinshell::FillNonClient(this, kBorder);
}
