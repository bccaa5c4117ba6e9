// The K-line controller's date strip under the panes (period name and button, ex-rights mode
// image, layout arrow, date ticks and labels) and the two mouse tags (the bar's date on the
// strip, the value at the pointer's height right of the chart area).
#include "src/periodchart/HisQuotes.h"

#include "src/appstate/GlobalState.h"
#include "src/shellhost/ChildView.h"

#include "platform/gdi/Dc.h"
#include "platform/gdi/GdiClasses.h"

using namespace periodchart;

namespace {

COLORREF Scheme(int i) {
    return static_cast<COLORREF>(g_MyUiColor[i]);
}

constexpr int kButtonShift = 16;  // the mode image right of the period name
constexpr int kImageHeight = 18;
constexpr int kArrowGap = 4;  // between the mode image and the layout arrow
// Between one month's label and the next: labels that met with only their tick between them
// read as one ("2023/092024/01").
constexpr int kLabelGap = 6;

}  // namespace

void CHisQuotes::DrawAxe(CDC* pDC, int erase) {
    if (!pDC || m_rcDateAxe.IsRectEmpty()) return;
    if (erase) pDC->FillSolidRect(&m_rcDateAxe, Scheme(0));
    CBrush frame(Scheme(6));
    pDC->FrameRect(&m_rcDateAxe, &frame);
    CFont* oldFont = m_pChildView ? pDC->SelectObject(&m_pChildView->m_fontArial12) : nullptr;
    const int oldMode = pDC->SetBkMode(TRANSPARENT);
    pDC->SetTextColor(Scheme(10));

    CRect r = m_rcDateAxe;
    r.OffsetRect(-kButtonShift, 0);
    // With the layout arrow at the strip's end, the mode image keeps a small gap to it, so the
    // period name and its image never run into the arrow.
    if (m_layout_view_type == 0) r.OffsetRect(-get_arrow_up_down_rc().Width() - kArrowGap, 0);
    const CString name = GetPeriodName(m_nPeriod);
    pDC->DrawText(name, &r, DT_RIGHT | DT_VCENTER | DT_SINGLELINE);
    const int nameWidth = pDC->GetTextExtent(name).cx;
    m_rcPeriodBtn = CRect(r.right - nameWidth, r.top, r.right + kButtonShift, r.bottom);

    if (m_layout_view_type == 0 && !m_bGjs && m_ImageArrow.GetSafeHandle())
        m_ImageArrow.Draw(pDC, m_bLargeChartVert ? 0 : 1, get_arrow_up_down_rc().TopLeft(), ILD_TRANSPARENT);
    if (m_ImageList.GetSafeHandle())
        m_ImageList.Draw(pDC, m_cPowerType, CPoint(r.right, r.bottom - kImageHeight), ILD_TRANSPARENT);

    pDC->SetTextColor(Scheme(7));
    if (m_nLoadEnd > m_nLoadFirst && m_nCount > 0 && !m_Drawn.empty()) {
        CPen pen(PS_SOLID, 1, Scheme(6));
        CPen* oldPen = pDC->SelectObject(&pen);
        const int last = std::min<int>(m_nDrawEnd, m_nCount);
        if (IsDayBased()) {
            int64_t previousMonth = -1;
            int64_t labelYear = -1;
            for (int i = std::max<int>(m_nDrawFirst, 0); i < last; ++i) {
                const int64_t key = KeyOf(m_Drawn[static_cast<size_t>(i)]);
                const int64_t month = key / 100;
                const int x = Pos2X(static_cast<short>(i));
                const bool changed = month != previousMonth;
                previousMonth = month;
                if (!changed || x < r.left || x >= m_rcPeriodBtn.left) continue;
                pDC->MoveTo(x, r.top);
                pDC->LineTo(x, r.bottom);
                const int64_t year = month / 100;
                CString label;
                if (year != labelYear)
                    label.Format("%ld/%02ld", static_cast<long>(year), static_cast<long>(month % 100));
                else
                    label.Format("%02ld", static_cast<long>(month % 100));
                const int width = pDC->GetTextExtent(label).cx;
                if (x + 1 + width >= m_rcPeriodBtn.left) break;
                CRect text(x + 1, r.top, x + 1 + width, r.bottom);
                pDC->DrawText(label, &text, DT_LEFT | DT_VCENTER | DT_SINGLELINE);
                r.left = x + 1 + width + kLabelGap;
                labelYear = year;
            }
        } else {
            bool first = true;
            for (int i = std::max<int>(m_nDrawFirst, 0); i < last; ++i) {
                const int x = Pos2X(static_cast<short>(i));
                if (x < r.left) continue;
                const int64_t key = KeyOf(m_Drawn[static_cast<size_t>(i)]);
                pDC->MoveTo(x, r.top);
                pDC->LineTo(x, r.bottom);
                CString label;
                if (first)
                    label.Format("%02ld月/%02ld日", static_cast<long>(key / 1000000 % 100),
                                 static_cast<long>(key / 10000 % 100));
                else
                    label.Format("%02ld:%02ld", static_cast<long>(key % 10000 / 100),
                                 static_cast<long>(key % 100));
                first = false;
                const int width = pDC->GetTextExtent(label).cx;
                if (x + width < m_rcChart.right) {
                    r.left = x + 1;
                    CRect text(r.left, r.top, r.left + width, r.bottom);
                    pDC->DrawText(label, &text, DT_LEFT | DT_VCENTER | DT_SINGLELINE);
                }
                r.left += width;
            }
        }
        pDC->SelectObject(oldPen);
    }
    pDC->SetBkMode(oldMode);
    if (oldFont) pDC->SelectObject(oldFont);
}

void CHisQuotes::DrawMouseMoveInfo(CDC* pDC, int) {
    if (!pDC || m_nMouseBar < 0 || m_nMouseBar >= m_nCount || m_Drawn.empty()) return;
    const bool value = !m_strValueTag.IsEmpty();
    auto tag = [&](const CRect& rc) {
        pDC->FillSolidRect(&rc, Scheme(6));
        CRect inner = rc;
        inner.DeflateRect(1, 1);
        pDC->FillSolidRect(&inner, Scheme(11));
    };
    tag(m_rcDateTag);
    if (value) tag(m_rcValueTag);
    CFont* oldFont = m_pChildView ? pDC->SelectObject(&m_pChildView->m_fontArial12) : nullptr;
    pDC->SetBkColor(Scheme(11));
    pDC->SetTextColor(Scheme(10));
    const CString date = turn_date_to_str(m_nPeriod, m_Drawn[static_cast<size_t>(m_nMouseBar)].m_lDate);
    CRect rc = m_rcDateTag;
    pDC->DrawText(date, &rc, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    if (value) {
        rc = m_rcValueTag;
        pDC->DrawText(m_strValueTag, &rc, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    }
    if (oldFont) pDC->SelectObject(oldFont);
}
