#include "outside/sketchpad/ToolChart.h"

#include "outside/sketchpad/MarkTextDlg.h"
#include "outside/sketchpad/ToolResources.h"
#include "src/appstate/GlobalState.h"
#include "src/widgets/DrawToolBar.h"

#include "platform/afx/CmdTarget.h"
#include "platform/afx/Frame.h"
#include "platform/afx/WindowDc.h"
#include "platform/afx/Wnd.h"
#include "platform/core/ByteReader.h"
#include "platform/user/Input.h"

#include <algorithm>
#include <cmath>

using sketchpad::ToolKind;

namespace {

constexpr int kHandleReach = 4;  // pixels around a point that grab it
constexpr int kLineReach = 3;    // pixels around a line that grab the drawing
constexpr int kHandleSize = 5;
constexpr int kMinDrag = 3;  // a shorter drag makes no two-point drawing
constexpr int kDrawingColour = 24;
constexpr int kHandleColour = 13;
constexpr int kGuideColour = 18;  // the scheme's information text
constexpr int kTextHeight = 14;
constexpr int kTextCharWidth = 7;

double DistanceToSegment(CPoint p, CPoint a, CPoint b) {
    const double dx = b.x - a.x;
    const double dy = b.y - a.y;
    const double len2 = dx * dx + dy * dy;
    double t = len2 > 0 ? ((p.x - a.x) * dx + (p.y - a.y) * dy) / len2 : 0;
    t = std::clamp(t, 0.0, 1.0);
    return std::hypot(p.x - (a.x + t * dx), p.y - (a.y + t * dy));
}

// Where the ray from a through b leaves rc (b itself when a and b coincide).
CPoint RayEnd(CPoint a, CPoint b, const CRect& rc) {
    const double dx = b.x - a.x;
    const double dy = b.y - a.y;
    if (dx == 0 && dy == 0) return b;
    double t = 1e9;
    if (dx > 0) t = std::min(t, (rc.right - 1 - a.x) / dx);
    if (dx < 0) t = std::min(t, (rc.left - a.x) / dx);
    if (dy > 0) t = std::min(t, (rc.bottom - 1 - a.y) / dy);
    if (dy < 0) t = std::min(t, (rc.top - a.y) / dy);
    t = std::max(t, 1.0);
    return CPoint(a.x + static_cast<int>(std::lround(t * dx)), a.y + static_cast<int>(std::lround(t * dy)));
}

CRect TextBox(CPoint at, const CString& text) {
    const int width = std::max(1, text.GetLength()) * kTextCharWidth + 4;
    return CRect(at.x, at.y - kTextHeight, at.x + width, at.y);
}

}  // namespace

CToolChart::CToolChart() : m_pAskMarkText(&sketchpad::AskMarkText) {}
CToolChart::~CToolChart() = default;

// ---- coordinates: the controllers override these ----

short CToolChart::X2Pos(int) {
    return 0;
}
int CToolChart::Pos2X(short) {
    return 0;
}
LONG CToolChart::X2Time(int) {
    return 0;
}
int CToolChart::Time2X(LONG) {
    return 0;
}
float CToolChart::Y2Value(int) {
    return 0;
}
int CToolChart::Value2Y(float) {
    return 0;
}
int CToolChart::XXHG(short, short, float&, float&, float&, float&) {
    return 0;
}
CRect CToolChart::GetChartRect() {
    return CRect(0, 0, 0, 0);
}
void CToolChart::ShowStat(CRect&) {}
int CToolChart::ToolType() {
    return 0;
}
void CToolChart::ZoomIn(CRect&) {}

// ---- storage ----

void CToolChart::EnsureLoaded() {
    if (!m_bToolsLoaded || m_lToolsStock != m_lStockID || m_nToolsType != ToolType()) LoadTool();
}

const sketchpad::ToolList& CToolChart::Tools() {
    EnsureLoaded();
    return m_tools;
}

void CToolChart::LoadTool() {
    Select(nullptr);
    m_lToolsStock = m_lStockID;
    m_nToolsType = ToolType();
    m_tools = sketchpad::LoadTools(m_lToolsStock, m_nToolsType);
    m_bToolsLoaded = true;
}

void CToolChart::SaveTool() {
    if (!m_bToolsLoaded) return;
    sketchpad::SaveTools(m_lToolsStock, m_nToolsType, m_tools);
}

void CToolChart::Select(CBoxTool* tool) {
    m_pSelTool = tool;
    m_nSelPoints = tool ? static_cast<int>(tool->m_points.size()) : 0;
}

void CToolChart::DeleteTool(CBoxTool* tool) {
    if (!tool) return;
    auto it = std::find_if(m_tools.begin(), m_tools.end(), [tool](const auto& t) { return t.get() == tool; });
    if (it == m_tools.end()) return;
    if (m_pSelTool == tool) Select(nullptr);
    m_tools.erase(it);
}

void CToolChart::DeleteTool() {
    EnsureLoaded();
    Select(nullptr);
    m_tools.clear();
}

// ---- geometry ----

std::vector<CPoint> CToolChart::ToPixels(const CBoxTool& tool) {
    std::vector<CPoint> pts;
    pts.reserve(tool.m_points.size());
    for (const sketchpad::ToolPoint& p : tool.m_points) pts.emplace_back(Time2X(p.time), Value2Y(p.value));
    return pts;
}

sketchpad::ToolPoint CToolChart::ToChart(CPoint pt) {
    return {X2Time(pt.x), Y2Value(pt.y)};
}

std::vector<CToolChart::Line> CToolChart::LinesOf(ToolKind kind, const std::vector<CPoint>& pts,
                                                  const CString& text) {
    std::vector<Line> lines;
    if (pts.empty()) return lines;
    const CRect rc = GetChartRect();
    const CPoint a = pts[0];
    const CPoint b = pts.size() > 1 ? pts[1] : a;
    switch (kind) {
        case ToolKind::Segment:
            lines.push_back({a, b});
            break;
        case ToolKind::Ray:
            lines.push_back({a, RayEnd(a, b, rc)});
            break;
        case ToolKind::HorizontalLine:
            lines.push_back({CPoint(rc.left, a.y), CPoint(rc.right - 1, a.y)});
            break;
        case ToolKind::Channel: {
            lines.push_back({a, b});
            if (pts.size() > 2) {
                // The parallel through the third point: the same slope, shifted vertically (or
                // sideways for an upright line).
                const CPoint c = pts[2];
                if (b.x != a.x) {
                    const double yAtC = a.y + static_cast<double>(b.y - a.y) * (c.x - a.x) / (b.x - a.x);
                    const int dy = static_cast<int>(std::lround(c.y - yAtC));
                    lines.push_back({CPoint(a.x, a.y + dy), CPoint(b.x, b.y + dy)});
                } else {
                    lines.push_back({CPoint(c.x, a.y), CPoint(c.x, b.y)});
                }
            }
            break;
        }
        case ToolKind::Regression: {
            short first = X2Pos(std::min(a.x, b.x));
            short last = X2Pos(std::max(a.x, b.x));
            float start = 0, end = 0, above = 0, below = 0;
            if (m_drag == Drag::None && XXHG(first, last, start, end, above, below)) {
                const int x0 = Pos2X(first);
                const int x1 = Pos2X(last);
                for (float shift : {0.0f, above, below})
                    lines.push_back({CPoint(x0, Value2Y(start + shift)), CPoint(x1, Value2Y(end + shift))});
            } else {
                // While dragged (or without data): the two times it spans.
                lines.push_back({CPoint(a.x, rc.top), CPoint(a.x, rc.bottom - 1)});
                lines.push_back({CPoint(b.x, rc.top), CPoint(b.x, rc.bottom - 1)});
            }
            break;
        }
        case ToolKind::Interval:
        case ToolKind::Zoom: {
            const CPoint c(b.x, a.y), d(a.x, b.y);
            lines = {{a, c}, {c, b}, {b, d}, {d, a}};
            break;
        }
        case ToolKind::TextMark: {
            const CRect box = TextBox(a, text);
            lines.push_back({CPoint(box.left, box.bottom), CPoint(box.right, box.bottom)});
            break;
        }
        case ToolKind::None:
            break;
    }
    return lines;
}

int CToolChart::HitTool(CPoint pt, int& handle) {
    EnsureLoaded();
    handle = -1;
    for (int i = static_cast<int>(m_tools.size()) - 1; i >= 0; --i) {
        const CBoxTool& tool = *m_tools[static_cast<size_t>(i)];
        const std::vector<CPoint> pts = ToPixels(tool);
        for (size_t j = 0; j < pts.size(); ++j) {
            if (std::abs(pts[j].x - pt.x) <= kHandleReach && std::abs(pts[j].y - pt.y) <= kHandleReach) {
                handle = static_cast<int>(j);
                return i;
            }
        }
        if (tool.m_kind == ToolKind::TextMark && !pts.empty() && TextBox(pts[0], tool.m_strText).PtInRect(pt))
            return i;
        for (const Line& line : LinesOf(tool.m_kind, pts, tool.m_strText))
            if (DistanceToSegment(pt, line.from, line.to) <= kLineReach) return i;
    }
    return -1;
}

bool CToolChart::DrawingAt(CPoint pt) {
    int handle = -1;
    return HitTool(pt, handle) >= 0;
}

int CToolChart::SelectTool(CPoint pt, int& index) {
    const int hit = HitTool(pt, index);
    Select(hit >= 0 ? m_tools[static_cast<size_t>(hit)].get() : nullptr);
    return hit >= 0 ? 1 : 0;
}

// ---- painting ----

void CToolChart::Draw(CDC* pDC, int) {
    if (m_layout_view_type != 0 || !pDC) return;
    DrawTool(pDC);
    // The picture is new: a band that was up is put into it again, as the host window shows it.
    m_bBandShown = false;
    if (m_drag != Drag::None && !m_band.empty()) {
        PaintBand(*pDC);
        m_bBandShown = true;
    }
}

void CToolChart::PaintTool(CDC* pDC, const CBoxTool& tool, COLORREF colour, bool guide) {
    const std::vector<CPoint> pts = ToPixels(tool);
    if (tool.m_kind == ToolKind::TextMark && !pts.empty()) {
        CRect box = TextBox(pts[0], tool.m_strText);
        // A guide's label that would stand above the pane goes under its point instead (the
        // user's marks keep their place: their hit test is the box above the point).
        if (guide && box.top < GetChartRect().top) box.OffsetRect(0, kTextHeight + 1);
        pDC->TextOut(box.left + 2, box.top, tool.m_strText);
    }
    for (const Line& line : LinesOf(tool.m_kind, pts, tool.m_strText)) {
        pDC->MoveTo(line.from);
        pDC->LineTo(line.to);
        pDC->SetPixel(line.to, colour);  // LineTo leaves the end point out
    }
}

void CToolChart::DrawTool(CDC* pDC) {
    if (!pDC) return;
    EnsureLoaded();
    if (m_tools.empty() && m_guides.empty()) return;
    const CRect rc = GetChartRect();
    if (rc.IsRectEmpty()) return;
    const int saved = pDC->SaveDC();
    pDC->IntersectClipRect(rc);
    pDC->SetBkMode(TRANSPARENT);
    if (!m_guides.empty()) {
        // The chart's own lines, dotted, so that they never pass for the user's.
        const COLORREF colour = g_MyUiColor[kGuideColour];
        CPen dotted(PS_DOT, 1, colour);
        CPen* oldPen = pDC->SelectObject(&dotted);
        pDC->SetTextColor(colour);
        for (const auto& guide : m_guides) PaintTool(pDC, *guide, colour, true);
        pDC->SelectObject(oldPen);
    }
    CPen pen(PS_SOLID, 1, g_MyUiColor[kDrawingColour]);
    CPen* oldPen = pDC->SelectObject(&pen);
    pDC->SetTextColor(g_MyUiColor[kDrawingColour]);
    for (const auto& tool : m_tools) {
        PaintTool(pDC, *tool, g_MyUiColor[kDrawingColour], false);
        if (tool.get() == m_pSelTool) {
            const std::vector<CPoint> pts = ToPixels(*tool);
            for (const CPoint& p : pts) {
                CRect handle(p.x - kHandleSize / 2, p.y - kHandleSize / 2, p.x + kHandleSize / 2 + 1,
                             p.y + kHandleSize / 2 + 1);
                pDC->FillSolidRect(handle, g_MyUiColor[kHandleColour]);
            }
        }
    }
    pDC->SelectObject(oldPen);
    pDC->RestoreDC(saved);
}

void CToolChart::PaintBand(CDC& dc) {
    const int saved = dc.SaveDC();
    dc.IntersectClipRect(GetChartRect());
    dc.SetROP2(R2_NOTXORPEN);
    CPen pen(PS_SOLID, 1, RGB(0, 0, 0));
    CPen* oldPen = dc.SelectObject(&pen);
    for (const Line& line : LinesOf(m_bandKind, m_band, CString())) {
        dc.MoveTo(line.from);
        dc.LineTo(line.to);
    }
    dc.SelectObject(oldPen);
    dc.RestoreDC(saved);
}

void CToolChart::DrawBand() {
    if (!m_pOwner || !m_pOwner->GetSafeHwnd() || m_band.empty()) return;
    CClientDC dc(m_pOwner);
    PaintBand(dc);
    m_bBandShown = !m_bBandShown;
}

void CToolChart::Repaint() {
    if (m_pOwner && m_pOwner->GetSafeHwnd()) m_pOwner->InvalidateRect(&m_rect, FALSE);
}

void CToolChart::EndDrag() {
    if (m_bBandShown) DrawBand();
    m_drag = Drag::None;
    m_band.clear();
    m_bDrawing = 0;
    m_bCanPaint = 1;
    m_bNeedRedraw = 0;
    Repaint();
}

// ---- mouse ----

void CToolChart::LButtonDown(CPoint pt) {
    EnsureLoaded();
    if (m_drag == Drag::ChannelOffset) {
        // The third click of a channel places its parallel, inside the price pane as the moves
        // before it are.
        if (m_bBandShown) DrawBand();
        const CRect pane = GetChartRect();
        m_band[2] = CPoint(std::clamp(pt.x, static_cast<int>(pane.left), static_cast<int>(pane.right) - 1),
                           std::clamp(pt.y, static_cast<int>(pane.top), static_cast<int>(pane.bottom) - 1));
        auto tool = std::make_unique<CBoxTool>(ToolKind::Channel);
        for (const CPoint& p : m_band) tool->m_points.push_back(ToChart(p));
        Select(tool.get());
        m_tools.push_back(std::move(tool));
        SaveTool();
        EndDrag();
        return;
    }
    if (m_drag != Drag::None) return;
    const CRect rc = GetChartRect();
    if (!rc.PtInRect(pt)) return;
    const ToolKind kind = sketchpad::KindOfCommand(m_nToolCmd);
    int handle = -1;
    if (SelectTool(pt, handle)) {
        m_drag = Drag::MoveTool;
        m_nDragHandle = handle;
        m_ptDragFrom = pt;
        m_bandKind = m_pSelTool->m_kind;
        m_dragStart = ToPixels(*m_pSelTool);
        m_band = m_dragStart;
    } else if (kind == ToolKind::TextMark) {
        CString text;
        if (!m_pAskMarkText || !m_pAskMarkText(this, text) || text.IsEmpty()) return;
        auto tool = std::make_unique<CBoxTool>(ToolKind::TextMark);
        const size_t keep = platform::CutOnGbkBoundary(
            text.GetString(), static_cast<size_t>(text.GetLength()), sketchpad::kMaxMarkText);
        tool->m_strText = CString(text.GetString(), static_cast<int>(keep));
        tool->m_points.push_back(ToChart(pt));
        Select(tool.get());
        m_tools.push_back(std::move(tool));
        SaveTool();
        Repaint();
        return;
    } else if (kind != ToolKind::None) {
        m_drag = Drag::NewTool;
        m_bandKind = kind;
        m_band = {pt, pt};
        m_bDrawing = 1;
    } else {
        Repaint();  // the selection went away
        return;
    }
    m_bCanPaint = 0;
    Repaint();
    DrawBand();
}

void CToolChart::MouseMove(CPoint pt) {
    if (m_drag == Drag::None) {
        Cursor(pt);
        return;
    }
    const CRect rc = GetChartRect();
    pt.x = std::clamp(pt.x, static_cast<int>(rc.left), static_cast<int>(rc.right) - 1);
    pt.y = std::clamp(pt.y, static_cast<int>(rc.top), static_cast<int>(rc.bottom) - 1);
    if (m_bBandShown) DrawBand();
    if (m_drag == Drag::NewTool) {
        m_band[1] = pt;
    } else if (m_drag == Drag::ChannelOffset) {
        m_band[2] = pt;
    } else if (m_nDragHandle >= 0) {
        m_band[static_cast<size_t>(m_nDragHandle)] = pt;
    } else {
        for (size_t i = 0; i < m_band.size(); ++i)
            m_band[i] =
                CPoint(m_dragStart[i].x + pt.x - m_ptDragFrom.x, m_dragStart[i].y + pt.y - m_ptDragFrom.y);
    }
    DrawBand();
}

void CToolChart::LButtonUp(CPoint pt) {
    if (m_drag == Drag::None || m_drag == Drag::ChannelOffset) return;
    MouseMove(pt);
    if (m_bBandShown) DrawBand();
    if (m_drag == Drag::MoveTool) {
        if (m_pSelTool && m_band != m_dragStart) {
            for (size_t i = 0; i < m_band.size() && i < m_pSelTool->m_points.size(); ++i)
                m_pSelTool->m_points[i] = ToChart(m_band[i]);
            SaveTool();
        }
        EndDrag();
        return;
    }
    const CPoint a = m_band[0];
    const CPoint b = m_band[1];
    const bool moved = std::abs(a.x - b.x) >= kMinDrag || std::abs(a.y - b.y) >= kMinDrag;
    CRect box(std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y));
    const ToolKind kind = m_bandKind;
    if (kind == ToolKind::Channel && moved) {
        // The line stands; the parallel follows the mouse until the next click.
        m_drag = Drag::ChannelOffset;
        m_band.push_back(b);
        DrawBand();
        return;
    }
    if (kind == ToolKind::HorizontalLine || moved) {
        if (sketchpad::IsKept(kind)) {
            auto tool = std::make_unique<CBoxTool>(kind);
            for (int i = 0; i < sketchpad::PointsOf(kind); ++i)
                tool->m_points.push_back(ToChart(m_band[size_t(i)]));
            if (kind == ToolKind::HorizontalLine) tool->m_points[0] = ToChart(b);
            Select(tool.get());
            m_tools.push_back(std::move(tool));
            SaveTool();
        }
    }
    EndDrag();
    if (!moved) return;
    if (kind == ToolKind::Interval) ShowStat(box);
    if (kind == ToolKind::Zoom) ZoomIn(box);
}

int CToolChart::RButtonDown(CPoint pt) {
    int handle = -1;
    m_bRightTaken = SelectTool(pt, handle);
    Repaint();
    return m_bRightTaken;
}

int CToolChart::RButtonUp(CPoint) {
    const int taken = m_bRightTaken;
    m_bRightTaken = 0;
    return taken;
}

// ---- cursor ----

void CToolChart::Cursor(CPoint pt) {
    int handle = -1;
    const int hit = m_bDrawing ? -1 : HitTool(pt, handle);
    sketchpad::ToolCursor shape = sketchpad::ToolCursor::Arrow;
    if (hit >= 0)
        shape = handle >= 0 ? sketchpad::ToolCursor::Size : sketchpad::ToolCursor::Move;
    else if (m_bDrawing || sketchpad::KindOfCommand(m_nToolCmd) != ToolKind::None)
        shape = sketchpad::ToolCursor::Pen;
    ::SetCursor(sketchpad::LoadToolCursor(shape));
}

// ---- commands ----

int CToolChart::OnCmdMsg(UINT nID) {
    if (nID == sketchpad::kToolBarCmd) {
        CDrawToolBar* bar = g_MypDrawToolBar;
        if (!bar || !bar->GetSafeHwnd()) return 1;
        const bool show = !bar->IsWindowVisible();
        if (CFrameWnd* frame = AfxGetParentFrame(bar))
            frame->ShowControlBar(bar, show ? TRUE : FALSE, FALSE);
        else
            bar->ShowWindow(show ? SW_SHOWNA : SW_HIDE);
        m_nToolCmd = show ? sketchpad::kToolCmdFirst : 0;
        if (!show && m_drag != Drag::None) EndDrag();
        return 1;
    }
    if (sketchpad::IsToolCommand(nID)) {
        if (m_drag != Drag::None) EndDrag();
        m_nToolCmd = nID;
        return 1;
    }
    return 0;
}

int CToolChart::OnMenu(UINT nID) {
    return OnCmdMsg(nID);
}

int CToolChart::OnUpdateMenu(CCmdUI* pCmdUI) {
    if (!pCmdUI) return 0;
    if (pCmdUI->m_nID == sketchpad::kToolBarCmd) {
        pCmdUI->SetCheck(g_MypDrawToolBar && g_MypDrawToolBar->GetSafeHwnd() &&
                         g_MypDrawToolBar->IsWindowVisible());
        return 1;
    }
    if (!sketchpad::IsToolCommand(pCmdUI->m_nID)) return 0;
    pCmdUI->Enable(TRUE);
    pCmdUI->SetCheck(pCmdUI->m_nID == m_nToolCmd);
    return 1;
}
