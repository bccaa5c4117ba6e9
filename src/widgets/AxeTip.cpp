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

    CClientDC dc(m_pOwner);
    CMemDCEx mem(&dc, newBox);
    DrawTipBox(mem, newBox, m_strTip, m_pFont);
}

void CAxeTipEx::Hide() {
    if (!m_pOwner || !m_pOwner->GetSafeHwnd()) return;
    const CRect box(m_x, m_y, m_x + m_cx, m_y + m_cy);
    m_pOwner->InvalidateRect(&box, TRUE);
}
