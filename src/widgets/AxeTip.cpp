#include "AxeTip.h"

#include "MemDCEx.h"

#include "src/appstate/GlobalState.h"

#include "platform/afx/WindowDc.h"
#include "platform/gdi/GdiClasses.h"

namespace {

constexpr int kFill = 11;  // scheme entry: highlight background
constexpr int kFrame = 6;  // scheme entry: axis lines
constexpr int kText = 10;  // scheme entry: table titles
constexpr UINT kTextFormat = DT_CENTER | DT_VCENTER | DT_SINGLELINE;
static_assert(kTextFormat == 37);

// The box both tips draw: fill, frame, and the text when there is a font.
void DrawTipBox(CDC& dc, const CRect& box, const CString& text, CFont* font) {
    // The one-pixel frame as the box in the frame colour with its inside filled over: two fills
    // where a fill and four frame edges would be five, on every mouse move.
    dc.FillSolidRect(&box, g_MyUiColor[kFrame]);
    CRect inside = box;
    inside.DeflateRect(1, 1);
    if (!inside.IsRectEmpty()) dc.FillSolidRect(&inside, g_MyUiColor[kFill]);
    if (!font) return;
    CFont* old = dc.SelectObject(font);
    // The text's background is the fill just painted: drawn transparently it looks the same and
    // spares filling its box a second time on every mouse move.
    dc.SetBkColor(g_MyUiColor[kFill]);
    dc.SetBkMode(TRANSPARENT);
    dc.SetTextColor(g_MyUiColor[kText]);
    // The box is the whole surface drawn on (the tip's client area, or the off-screen bitmap of
    // exactly the box), which clips the text already; a second clip to the box is not needed.
    CRect rc = box;
    dc.DrawText(text, &rc, kTextFormat | DT_NOCLIP);
    dc.SelectObject(old);
}

// The off-screen box CAxeTipEx draws through, kept from one mouse move to the next on the thread
// that draws (tips are copyable values, so the surface is not theirs to hold). It is remade only
// when the box's size changes.
class BoxSurface {
public:
    ~BoxSurface() {
        if (m_dc.GetSafeHdc()) m_dc.SelectObject(m_old);
    }

    // The context to draw the box of size (cx, cy) into, its window origin at the box's top-left
    // corner (x, y) so the box is drawn in the owner's coordinates.
    CDC& For(CDC& target, int x, int y, int cx, int cy) {
        if (!m_dc.GetSafeHdc()) m_dc.CreateCompatibleDC(&target);
        if (cx != m_size.cx || cy != m_size.cy) {
            if (m_old) m_dc.SelectObject(m_old);
            m_bitmap.DeleteObject();
            m_bitmap.CreateCompatibleBitmap(&target, cx, cy);
            m_old = m_dc.SelectObject(&m_bitmap);
            m_size = CSize(cx, cy);
        }
        m_dc.SetWindowOrg(x, y);
        return m_dc;
    }

private:
    CDC m_dc;
    CBitmap m_bitmap;
    CBitmap* m_old = nullptr;
    CSize m_size{0, 0};
};

BoxSurface& ThreadBoxSurface() {
    thread_local BoxSurface surface;
    return surface;
}

}  // namespace

// ---- CAxeTip ------------------------------------------------------------------------------

CAxeTip::CAxeTip() : m_strClassName(AfxRegisterWndClass(0)) {}

CAxeTip::~CAxeTip() {
    DestroyWindow();
}

BOOL CAxeTip::Create(CWnd* pParent) {
    const BOOL created = CreateEx(0, m_strClassName, "", WS_POPUP, 0, 0, 20, 10,
                                  pParent ? pParent->GetSafeHwnd() : nullptr, nullptr);
    if (created) SetOwner(pParent);
    return created;
}

void CAxeTip::OnPaint() {
    CPaintDC dc(this);
    dc.SetBkMode(TRANSPARENT);
    CRect rc;
    GetClientRect(&rc);
    DrawTipBox(dc, rc, m_strTip, m_pFont);
}

// ---- CAxeTipEx ----------------------------------------------------------------------------

CAxeTipEx::CAxeTipEx() = default;

CAxeTipEx::~CAxeTipEx() = default;

void CAxeTipEx::Draw(CString& strTip, int x, int y, int cx, int cy) {
    if (!m_pOwner || !m_pOwner->GetSafeHwnd()) return;
    const CRect oldBox(m_x, m_y, m_x + m_cx, m_y + m_cy);
    m_x = x;
    m_y = y;
    m_cx = cx;
    m_cy = cy;
    m_strTip = strTip;
    const CRect newBox(x, y, x + cx, y + cy);

    // Only what the old box covered outside the new one needs the owner's own pixels back; when
    // that part is not a rectangle the whole union is repainted.
    CRect both, uncovered;
    both.UnionRect(&oldBox, &newBox);
    if (uncovered.SubtractRect(&both, &newBox)) m_pOwner->InvalidateRect(&uncovered, TRUE);
    // The old box goes before the new one is drawn.
    m_pOwner->UpdateWindow();

    if (newBox.IsRectEmpty()) return;
    CClientDC dc(m_pOwner);
    CDC& box = ThreadBoxSurface().For(dc, x, y, cx, cy);
    DrawTipBox(box, newBox, m_strTip, m_pFont);
    dc.BitBlt(x, y, cx, cy, &box, x, y, SRCCOPY);
}

void CAxeTipEx::Hide() {
    if (!m_pOwner || !m_pOwner->GetSafeHwnd()) return;
    const CRect box(m_x, m_y, m_x + m_cx, m_y + m_cy);
    m_pOwner->InvalidateRect(&box, TRUE);
}
