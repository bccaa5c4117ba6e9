/*
 * Draws a set of named blocks as a circular chart and turns clicks on it into a selection. Init
 * copies the blocks in and derives one spoke angle for each but the last, which takes the vertical
 * axis. Painting then places names and markers and records their rectangles, and HitTest reads
 * those rectangles for the mouse handlers, so hits follow the last paint rather than the newest
 * data. The data setters change only the stored records, so ReDraw has to follow before the change
 * shows. The selection is an index into the block list, checked against its size before use.
 */
#include "src/plotctl/PlotctlBR.h"

#include "src/plotctl/PlotDraw.h"
#include "src/plotctl/PlotResources.h"

#include "platform/core/NumberCast.h"
#include "platform/gdi/Dc.h"
#include "platform/gdi/GdiClasses.h"
#include "platform/user/Input.h"
#include "platform/user/MessageLoop.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <strings.h>

namespace {

constexpr COLORREF kBackground = RGB(0, 0, 0);
constexpr COLORREF kTitleColor = RGB(192, 192, 192);
constexpr COLORREF kSelectionColor = RGB(2, 226, 244);
constexpr COLORREF kOuterRing = RGB(106, 6, 238);
constexpr COLORREF kRings = RGB(204, 120, 47);
constexpr COLORREF kSpokes = RGB(176, 150, 52);
constexpr COLORREF kNames = RGB(192, 192, 0);
constexpr COLORREF kAxis = RGB(192, 192, 0);
constexpr COLORREF kMarkerKey = RGB(255, 255, 255);
// DT_VCENTER takes effect only together with DT_SINGLELINE, so the two flags have to stay paired.
// The ellipsis flag shortens text that is wider than its row.
constexpr UINT kRowFormat = DT_SINGLELINE | DT_VCENTER | DT_END_ELLIPSIS;

// Case is ignored, and the comparison stops at the field size, so a name that fills its field
// without a NUL is not read past its end.
bool SameName(const char* a, const char* b) {
    return strncasecmp(a, b, sizeof(tagmyBRData::szName)) == 0;
}

bool EmptyName(const tagmyBRData& block) {
    return block.szName[0] == '\0';
}

// A name field read to its NUL or its end, whichever comes first.
std::string NameOf(const tagmyBRData& block) {
    return std::string(block.szName, strnlen(block.szName, sizeof block.szName));
}

}  // namespace

plotctlBR::plotctlBR() : CSizedChartWnd("__ChartBRCtrl__", "__plotctlBR__", true) {}

plotctlBR::~plotctlBR() {
    delete m_pMarker;
}

int plotctlBR::Create(CWnd* parent, CRect rect, UINT id) {
    if (!CreateChart(parent, rect, id)) return 0;
    // The handle is kept for the message a double click posts. With a null parent it stays null,
    // and a double click then neither selects nor posts.
    m_hParent = parent ? parent->GetSafeHwnd() : nullptr;
    m_nId = id;
    return 1;
}

// The sum stays in floating point and each angle is truncated only when stored, so the fractions
// are not lost along the way. Seven blocks give a step of about 51.43 and the angles 51, 102, 154,
// 205, 257 and 308. One block gives an empty list.
std::vector<UINT> plotctlBR::SpokeAngles(int blockCount) {
    std::vector<UINT> angles;
    if (blockCount <= 0) return angles;
    const float step = 360.0f / static_cast<float>(blockCount);
    float sum = 0;
    for (int k = 1; k < blockCount; ++k) {
        sum += step;
        angles.push_back(static_cast<UINT>(sum));
    }
    return angles;
}

bool plotctlBR::PolarPoint(CPoint centre, int r, int a, CPoint* out) {
    if (r < 0 || a < 0 || a > 360) return false;
    // Converts from clockwise with 0 at the top to the mathematical angle, counterclockwise from
    // the right: 90 becomes 0 and 180 becomes 270. The sine is negated because screen y grows
    // downwards, so 180 lands r pixels below the centre.
    const double degrees = a <= 90 ? 90 - a : 450 - a;
    const double theta = degrees * 3.1415926535 / 180;
    out->x = centre.x + static_cast<int>(r * std::cos(theta));
    out->y = centre.y + static_cast<int>(-r * std::sin(theta));
    return true;
}

int plotctlBR::Init(CArray<tagmyBRData>& blocks, const tagBlocksInfo& info) {
    // The copied text fields are terminated by force, so later reads as C strings stay inside
    // them.
    m_info = info;
    m_info.szTitle[sizeof m_info.szTitle - 1] = '\0';
    m_info.szSelectName[sizeof m_info.szSelectName - 1] = '\0';
    m_blocks.clear();
    for (INT_PTR i = 0; i < blocks.GetSize(); ++i) m_blocks.push_back(blocks[i]);
    // The loop runs to the end, so of several blocks with the same name the last one is selected.
    // If the name is empty or matches nothing, the earlier index stays, subject to the range check
    // below.
    if (m_info.szSelectName[0]) {
        for (size_t i = 0; i < m_blocks.size(); ++i)
            if (SameName(m_blocks[i].szName, m_info.szSelectName)) m_nSelected = static_cast<int>(i);
    }
    // A selection kept from the previous group must still name a block.
    if (m_nSelected >= static_cast<int>(m_blocks.size())) m_nSelected = -1;
    m_angles = SpokeAngles(static_cast<int>(m_blocks.size()));
    // Both area lists get one empty rectangle per block. An empty rectangle contains no point, so
    // nothing can be hit until the next paint fills them in.
    m_markerAreas.assign(m_blocks.size(), tagmyBRAreaInfo{});
    m_nameAreas.assign(m_blocks.size(), tagmyBRAreaInfo{});
    // The bitmap is loaded once and kept across later calls. If loading fails, the pointer stays
    // null, the next Init tries again, and painting goes on without marker images.
    if (!m_pMarker) {
        if (HBITMAP marker = plotctl::LoadPlotBitmap(plotctl::IDB_DISC_UP_BIG)) {
            m_pMarker = new CBitmap;
            m_pMarker->Attach(marker);
        }
    }
    return 1;
}

int plotctlBR::SetData(tagmyBRData& block) {
    // A NaN or infinite ratio would upset the minimum and maximum that scale the whole chart, so
    // it is refused here. The first block with a matching name is replaced; an unknown name adds
    // nothing and returns 0.
    if (EmptyName(block) || !std::isfinite(block.fRatio)) return 0;
    for (tagmyBRData& b : m_blocks)
        if (SameName(b.szName, block.szName)) {
            b = block;
            return 1;
        }
    return 0;
}

int plotctlBR::SetData(int index, tagmyBRData& block) {
    if (index < 0 || index >= static_cast<int>(m_blocks.size()) || EmptyName(block) ||
        !std::isfinite(block.fRatio))
        return 0;
    // The whole record is replaced, so this overload can also rename a block. Its spoke stays the
    // same, because angles depend only on index and block count.
    m_blocks[index] = block;
    return 1;
}

int plotctlBR::GetCurBlockData(tagmyBRData& out) {
    if (m_nSelected < 0 || m_nSelected >= static_cast<int>(m_blocks.size())) return 0;
    out = m_blocks[m_nSelected];
    return 1;
}

void plotctlBR::GetBlocksInfo(tagBlocksInfo& out) {
    out = m_info;
}

int plotctlBR::SetTitle(CString& title) {
    // A title as long as the field is refused, since one byte must remain for the NUL. The memset
    // supplies that NUL and clears what is left of a longer old title.
    if (title.GetLength() >= static_cast<int>(sizeof m_info.szTitle)) return 0;
    std::memset(m_info.szTitle, 0, sizeof m_info.szTitle);
    std::memcpy(m_info.szTitle, title.GetString(), title.GetLength());
    return 1;
}

void plotctlBR::SetUpdateTime(CTime& time) {
    m_updateTime = time;
    m_bTimeSet = true;
    if (m_hWnd) Invalidate();
}

void plotctlBR::ReDraw() {
    if (m_hWnd) Invalidate();
}

// Markers are tried before names, so a marker lying over a name wins. Where two rectangles of one
// kind overlap, the lower index wins.
int plotctlBR::HitTest(CPoint point) const {
    for (size_t i = 0; i < m_markerAreas.size(); ++i)
        if (::PtInRect(&m_markerAreas[i].rc, point)) return static_cast<int>(i);
    for (size_t i = 0; i < m_nameAreas.size(); ++i)
        if (::PtInRect(&m_nameAreas[i].rc, point)) return static_cast<int>(i);
    return -1;
}

void plotctlBR::Layout(const CRect& client) {
    m_rcTitle.SetRect(client.left + 3, client.top, client.right, client.top + 25);
    m_rcSecond.SetRect(client.left + 3, client.top + 25, client.right, client.top + 50);
    // The margins leave room for the names, which are drawn outside the circle, below the two
    // 25-pixel text rows.
    m_rcChart.SetRect(client.left + 30, client.top + 65, client.right - 30, client.bottom - 25);
}

void plotctlBR::DrawChart(CDC* pDC, const CRect& client) {
    UpdateLayout(client);
    pDC->FillSolidRect(&client, kBackground);
    DrawRows(pDC);
    DrawCircle(pDC);
}

void plotctlBR::DrawRows(CDC* pDC) {
    const std::string title(m_info.szTitle, strnlen(m_info.szTitle, sizeof m_info.szTitle));
    // The title width is measured first because the update time shares its row: the title box ends
    // at w + 15 and the time starts at w + 25, which leaves a 10-pixel gap.
    const int w = plotctl::AxisExtent(pDC, title.c_str(), 16).cx;
    plotctl::DrawCaption(pDC, title.c_str(),
                         CRect(m_rcTitle.left, m_rcTitle.top, m_rcTitle.left + w + 15, m_rcTitle.bottom),
                         kRowFormat, 16, true, kTitleColor);
    if (m_bTimeSet) {
        char text[64];
        std::snprintf(text, sizeof text, "更新时间:%04d-%02d-%02d %02d:%02d", m_updateTime.GetYear(),
                      m_updateTime.GetMonth(), m_updateTime.GetDay(), m_updateTime.GetHour(),
                      m_updateTime.GetMinute());
        plotctl::DrawCaption(pDC, text,
                             CRect(m_rcTitle.left + w + 25, m_rcTitle.top, m_rcTitle.right, m_rcTitle.bottom),
                             kRowFormat, 12, false, kTitleColor);
    }
    char line[128];
    if (m_nSelected >= 0 && m_nSelected < static_cast<int>(m_blocks.size())) {
        const tagmyBRData& b = m_blocks[m_nSelected];
        std::snprintf(line, sizeof line, "当前所选行业:%s 主力占盘比:%.02f", NameOf(b).c_str(), b.fRatio);
    } else {
        std::snprintf(line, sizeof line, "当前所选行业:     主力占盘比:     ");
    }
    plotctl::DrawCaption(pDC, line, m_rcSecond, kRowFormat, 12, false, kSelectionColor);
}

void plotctlBR::DrawCircle(CDC* pDC) {
    const int n = static_cast<int>(m_blocks.size());
    if (n == 0) return;
    // Cleared on each paint, so a block whose marker or name is skipped below does not keep a
    // clickable rectangle from an earlier paint.
    m_markerAreas.assign(n, tagmyBRAreaInfo{});
    m_nameAreas.assign(n, tagmyBRAreaInfo{});
    const int oldMode = pDC->SetBkMode(TRANSPARENT);
    const UINT oldAlign = pDC->SetTextAlign(TA_LEFT);
    CFont* oldFont = SelectAxisFont(pDC, 12);
    const COLORREF oldColor = pDC->SetTextColor(RGB(192, 192, 192));
    const int e = pDC->GetTextExtent("99", 2).cy;

    // The smaller side sets the radius, so the circle fits in both directions. If the window is
    // smaller than the margins, R can turn negative; PolarPoint then fails and the spokes are
    // skipped.
    const int R = std::min(m_rcChart.Width(), m_rcChart.Height()) / 2;
    const CPoint c = m_rcChart.CenterPoint();
    const double step = R / 8.0;
    CBrush* oldBrush = static_cast<CBrush*>(pDC->SelectStockObject(NULL_BRUSH));

    CPen outer(PS_SOLID, 2, kOuterRing);
    CPen* oldPen = pDC->SelectObject(&outer);
    pDC->Ellipse(c.x - R, c.y - R, c.x + R, c.y + R);
    CPen rings(PS_SOLID, 1, kRings);
    pDC->SelectObject(&rings);
    // The outer circle is the eighth ring, so only seven are drawn here. With R = 160 the step is
    // 20 and the radii run from 20 to 140.
    for (int i = 1; i <= 7; ++i)
        pDC->Ellipse(static_cast<int>(c.x - i * step), static_cast<int>(c.y - i * step),
                     static_cast<int>(c.x + i * step), static_cast<int>(c.y + i * step));

    // Spokes and names.
    CPen spokes(PS_SOLID, 1, kSpokes);
    pDC->SelectObject(&spokes);
    pDC->SetTextColor(kNames);
    // There is one angle fewer than there are blocks, so j is also a valid block index and the
    // last block is left for the code after the loop.
    for (size_t j = 0; j < m_angles.size(); ++j) {
        const int a = static_cast<int>(m_angles[j]);
        CPoint end;
        if (!PolarPoint(c, R, a, &end)) continue;
        pDC->MoveTo(c);
        pDC->LineTo(end);
        const std::string name = NameOf(m_blocks[j]);
        const CSize ext = pDC->GetTextExtent(name.c_str(), static_cast<int>(name.size()));
        const int x = end.x, y = end.y, w = ext.cx;
        // The anchor depends on the sector, so that a name grows away from the circle. TextOut
        // takes x as the left edge, centre or right edge according to the alignment, but the hit
        // rectangle needs the left edge, hence two points. A right-aligned name 40 wide at x = 200
        // gets a rectangle starting at 160.
        UINT align = TA_LEFT;
        CPoint at, topLeft;
        if (a <= 45)
            at = topLeft = CPoint(x, y - e - 5);
        else if (a < 90)
            at = topLeft = CPoint(x + 8, y - e);
        else if (a == 90)
            at = topLeft = CPoint(x + 8, y - e / 2);
        else if (a <= 135)
            at = topLeft = CPoint(x + 8, y);
        else if (a <= 165)
            at = topLeft = CPoint(x, y + e / 2);
        else if (a <= 180) {
            align = TA_CENTER;
            at = CPoint(x, y + e / 2);
            topLeft = CPoint(x - w / 2, y + e / 2);
        } else if (a <= 225) {
            align = TA_RIGHT;
            at = CPoint(x, y + e / 2);
            topLeft = CPoint(x - w, y + e / 2);
        } else if (a < 270) {
            align = TA_RIGHT;
            at = CPoint(x - 8, y);
            topLeft = CPoint(x - w - 8, y);
        } else if (a == 270) {
            align = TA_RIGHT;
            at = CPoint(x - 5, y - e / 2);
            topLeft = CPoint(x - w - 5, y - e / 2);
        } else if (a <= 315) {
            align = TA_RIGHT;
            at = CPoint(x - 5, y - e);
            topLeft = CPoint(x - w - 5, y - e);
        } else {
            align = TA_RIGHT;
            at = CPoint(x, y - e - 5);
            topLeft = CPoint(x - w, y - e - 5);
        }
        pDC->SetTextAlign(align);
        pDC->TextOut(at.x, at.y, name.c_str(), static_cast<int>(name.size()));
        m_nameAreas[j].data = m_blocks[j];
        m_nameAreas[j].rc = CRect(topLeft, CSize(w, ext.cy));
    }
    {
        // The last block would fall at 360 degrees, which is the vertical axis, so its name is
        // centred above the circle. A single block gets only this name and no spoke.
        const tagmyBRData& last = m_blocks[n - 1];
        const std::string name = NameOf(last);
        const CSize ext = pDC->GetTextExtent(name.c_str(), static_cast<int>(name.size()));
        pDC->SetTextAlign(TA_CENTER);
        pDC->TextOut(c.x, c.y - R - e - 5, name.c_str(), static_cast<int>(name.size()));
        m_nameAreas[n - 1].data = last;
        m_nameAreas[n - 1].rc = CRect(CPoint(c.x - ext.cx / 2, c.y - R - e - 5), ext);
    }

    // Vertical axis, scale and markers.
    pDC->SetTextAlign(TA_LEFT);
    pDC->SetTextColor(RGB(192, 192, 192));
    CPen axis(PS_SOLID, 2, kAxis);
    pDC->SelectObject(&axis);
    pDC->MoveTo(c);
    pDC->LineTo(c.x, c.y - R);
    // These starting values also bound the scale: it reaches up to at least 0 and down to at least
    // 100. Ratios that all exceed 100 therefore still have 100 at the centre.
    float max = 0, min = 100;
    for (const tagmyBRData& b : m_blocks) {
        max = std::max(max, b.fRatio);
        min = std::min(min, b.fRatio);
    }
    if (min > max) max = min = 0;
    // One eighth of the span per ring. If all ratios equal one value between 0 and 100, the span
    // is 0, and skipping the block avoids a division by zero; scale and markers are then absent,
    // but names stay clickable.
    const double h = (static_cast<double>(max) - min) / 8;
    if (h > 0) {
        for (int l = 1; l <= 7; ++l) {
            const int y = static_cast<int>(c.y - (8 - l) * step);
            pDC->MoveTo(c.x, y);
            pDC->LineTo(c.x + 7, y);
            // Values fall from the rim to the centre. With max = 50 and min = 10, h is 5, so l = 1
            // labels ring 7 with 45.00. Values that would round to zero get a tick but no label.
            const double value = max - l * h;
            if (std::fabs(value) >= 0.005) {
                char text[32];
                std::snprintf(text, sizeof text, "%.02f", value);
                pDC->TextOut(c.x + 10, y - e / 2, text, static_cast<int>(std::strlen(text)));
            }
        }
        for (int j = 0; j < n; ++j) {
            // The minimum sits at the centre and the maximum on the rim, in line with the scale
            // labels. With min = 10, max = 50 and R = 160, a ratio of 30 gives 80, which is ring
            // 4.
            const int rj = platform::PixelOf(R * std::fabs(m_blocks[j].fRatio - min) / (max - min));
            CPoint p;
            if (j < n - 1) {
                if (!PolarPoint(c, rj, static_cast<int>(m_angles[j]), &p)) continue;
            } else {
                p = CPoint(c.x, c.y - rj);
            }
            m_markerAreas[j].data = m_blocks[j];
            // The rectangle is set whether or not the bitmap loaded, so the marker's place can
            // still be clicked.
            m_markerAreas[j].rc = CRect(p.x - 6, p.y - 6, p.x + 6, p.y + 6);
            if (m_pMarker && m_pMarker->GetSafeHandle())
                DrawMaskedBitmap(pDC->GetSafeHdc(), p.x - 7, p.y - 8,
                                 static_cast<HBITMAP>(m_pMarker->GetSafeHandle()), kMarkerKey);
        }
    }
    // The local pens must be out of the device context before they are destroyed at the end of the
    // function, so the old pen goes back first.
    pDC->SelectObject(oldPen);
    pDC->SelectObject(oldBrush);
    pDC->SetTextColor(oldColor);
    if (oldFont) pDC->SelectObject(oldFont);
    pDC->SetTextAlign(oldAlign);
    pDC->SetBkMode(oldMode);
}

void plotctlBR::OnMouseMove(UINT nFlags, CPoint point) {
    ::SetCursor(HitTest(point) >= 0 ? plotctl::HandCursor() : ::LoadCursor(nullptr, IDC_ARROW));
    CWnd::OnMouseMove(nFlags, point);
}

void plotctlBR::OnLButtonDown(UINT nFlags, CPoint point) {
    const int hit = HitTest(point);
    // A click on empty space keeps the current selection.
    if (hit >= 0) m_nSelected = hit;
    Invalidate();
    CWnd::OnLButtonDown(nFlags, point);
}

void plotctlBR::OnLButtonDblClk(UINT nFlags, CPoint point) {
    if (m_hParent) {
        const int hit = HitTest(point);
        if (hit >= 0) m_nSelected = hit;
        // The test is on the selection and not on the hit, so a double click on empty space still
        // posts when a block is already selected. The message carries no index; the parent can
        // fetch the block with GetCurBlockData.
        if (m_nSelected >= 0) ::PostMessage(m_hParent, kBlockDoubleClicked, 0, 0);
    }
    CWnd::OnLButtonDblClk(nFlags, point);
}
