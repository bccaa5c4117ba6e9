/*
 * Keeps a set of stocks as points and paints them as discs over a gate region, a grid and axes,
 * with mouse zoom, drag and hover text. Stored items are filtered into a paint list with the
 * active block last; that list is drawn into a cached bitmap layer, which is copied to the screen
 * on each paint until a dirty flag forces a rebuild. Layout fixes the plot origin and lengths that
 * the value-to-pixel conversions use, so it has to run before any of them. Mouse handlers change
 * the visible value ranges, mark points and layer dirty and leave the drawing to the next paint.
 * Derived controls alter single steps through the virtual methods and the geometry.
 */
#include "src/plotctl/PointRadarCtrl.h"

#include "src/newsmarks/BigNumber.h"
#include "src/plotctl/PlotDraw.h"
#include "src/plotctl/PlotResources.h"

#include "platform/afx/MessageTable.h"
#include "platform/afx/WindowDc.h"
#include "platform/controls/Menu.h"
#include "platform/core/NumberCast.h"
#include "platform/gdi/Dc.h"
#include "platform/gdi/Gdi.h"
#include "platform/gdi/GdiClasses.h"
#include "platform/gdi/Icon.h"
#include "platform/user/Input.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace {

constexpr UINT kCaptionFlags = 0x8024;  // DT_SINGLELINE | DT_VCENTER | DT_END_ELLIPSIS

// A stock is identified by market and code together, so the same code in two markets gives two
// points. The bounded compare stops at the end of the code field.
bool SameStock(const tagPointRadarItemData& a, const tagPointRadarItemData& b) {
    return a.market == b.market && strncmp(a.code, b.code, sizeof a.code) == 0;
}

}  // namespace

// ---- CCursor ----------------------------------------------------------------------------------

CPointRadarCtrl::CCursor::~CCursor() {
    Destroy();
}

void CPointRadarCtrl::CCursor::Destroy() {
    // Clearing the handle lets the destructor and Create both call this without destroying a
    // cursor twice.
    if (m_hCursor) {
        ::DestroyCursor(m_hCursor);
        m_hCursor = nullptr;
    }
}

// Splits one bitmap into the two images a cursor needs. A transparent pixel becomes white in the
// mask and black in the colour image, which leaves the screen showing through; any other pixel
// becomes black in the mask and keeps its colour.
void CPointRadarCtrl::CCursor::Create(HBITMAP bitmap, COLORREF transparent, int hotX, int hotY) {
    Destroy();
    CBitmap* image = bitmap ? CBitmap::FromHandle(bitmap) : nullptr;
    BITMAP info{};
    // The previous cursor is already gone here, so a bad bitmap leaves the handle null and
    // OnSetCursor falls back to the base class.
    if (!image || !image->GetBitmap(&info)) return;
    CDC source, mask, colour;
    source.CreateCompatibleDC(nullptr);
    mask.CreateCompatibleDC(nullptr);
    colour.CreateCompatibleDC(nullptr);
    CBitmap maskBitmap, colourBitmap;
    maskBitmap.CreateBitmap(info.bmWidth, info.bmHeight, 1, 32, nullptr);
    colourBitmap.CreateBitmap(info.bmWidth, info.bmHeight, 1, 32, nullptr);
    CBitmap* oldSource = source.SelectObject(image);
    CBitmap* oldMask = mask.SelectObject(&maskBitmap);
    CBitmap* oldColour = colour.SelectObject(&colourBitmap);
    for (int y = 0; y < info.bmHeight; ++y)
        for (int x = 0; x < info.bmWidth; ++x) {
            const COLORREF c = source.GetPixel(x, y);
            const bool clear = c == transparent;
            mask.SetPixel(x, y, clear ? RGB(255, 255, 255) : RGB(0, 0, 0));
            colour.SetPixel(x, y, clear ? RGB(0, 0, 0) : c);
        }
    // The bitmaps must be out of their DCs before CreateIconIndirect reads them and before the
    // local objects are destroyed.
    source.SelectObject(oldSource);
    mask.SelectObject(oldMask);
    colour.SelectObject(oldColour);
    ICONINFO icon{FALSE, static_cast<DWORD>(hotX), static_cast<DWORD>(hotY),
                  static_cast<HBITMAP>(maskBitmap.GetSafeHandle()),
                  static_cast<HBITMAP>(colourBitmap.GetSafeHandle())};
    // CreateIconIndirect copies both bitmaps, so the local ones may end with this function. FALSE
    // in the first ICONINFO field asks for a cursor, which is what makes the hot spot count.
    m_hCursor = reinterpret_cast<HCURSOR>(::CreateIconIndirect(&icon));
}

// ---- CPointRadarCtrl --------------------------------------------------------------------------

CPointRadarCtrl::CPointRadarCtrl()
    : CPointRadarCtrl("__PointRadarCtrl__", "__myPointRadarCtrl__", Geometry{}) {}

// The update time starts as the present time but stays off the title line until SetUpdateTime sets
// m_bTimeSet.
CPointRadarCtrl::CPointRadarCtrl(const char* className, const char* title, const Geometry& geometry)
    : CChartWnd(className, title, false), m_geometry(geometry), m_updateTime(CTime::GetCurrentTime()) {}

CPointRadarCtrl::~CPointRadarCtrl() {
    // GDI does not delete a bitmap that is still selected into a DC, and m_layerBitmap, declared
    // after m_layerDC, is destroyed before it. The original bitmap therefore goes back in first.
    if (m_layerDC && m_pOldLayer) m_layerDC->SelectObject(m_pOldLayer);
}

int CPointRadarCtrl::Create(CWnd* parent, CRect rect, UINT id) {
    return CreateChart(parent, rect, id);
}

int CPointRadarCtrl::OnCreate(LPCREATESTRUCT lpCreateStruct) {
    if (CWnd::OnCreate(lpCreateStruct) == -1) return -1;
    // The cursors are drawn through a client DC of this window, so they have to wait until the
    // base class has finished creating it.
    MakeCursors();
    return 0;
}

int CPointRadarCtrl::Init() {
    ClearData();
    return 1;
}

void CPointRadarCtrl::ClearData() {
    m_nActiveBlock = -1;
    m_items.clear();
    // Emptied directly rather than through RebuildVisible, so the hover text finds no stocks from
    // this moment on.
    m_visible.clear();
    m_bTimeSet = false;
    // The cached layer keeps the old discs until something marks it dirty.
    Invalidate_();
}

// Adds a stock or replaces the one with the same market and code; returns 1 when stored and 0 when
// refused. It marks the data dirty but requests no repaint, so a caller can load many stocks and
// then call Play once.
int CPointRadarCtrl::SetData(tagPointRadarItemData item) {
    // A point that is no number has no place on the plot.
    if (!std::isfinite(item.x) || !std::isfinite(item.y)) return 0;
    // The text fields may arrive filled to the last byte; ending them here lets later code read
    // them as plain C strings.
    item.code[sizeof item.code - 1] = '\0';
    item.name[sizeof item.name - 1] = '\0';
    for (tagPointRadarItemData& known : m_items)
        if (SameStock(known, item)) {
            known = item;
            MarkDirty();
            return 1;
        }
    // Checked after the search, so a stock already held is still updated when the list is full.
    // With the default limit, the 3001st different stock is refused.
    if (static_cast<int>(m_items.size()) >= m_geometry.maxItems) return 0;
    m_items.push_back(item);
    MarkDirty();
    return 1;
}

// Ends a batch of SetData calls. The paint list is rebuilt at once instead of at the next paint,
// so Visible() and the hover text match the new data immediately.
int CPointRadarCtrl::Play() {
    MarkDirty();
    RebuildVisible();
    Invalidate_();
    return 1;
}

void CPointRadarCtrl::ActiveBlockByInfo(int blockId, const char* name) {
    m_nActiveBlock = blockId;
    // A null name becomes an empty one, and a longer name is cut at 254 bytes.
    m_blockName.assign(name ? name : "", name ? strnlen(name, 254) : 0);
    // The active block decides both the disc image and the paint order, so the list and the layer
    // are both out of date.
    MarkDirty();
    Invalidate_();
}

void CPointRadarCtrl::SetGirdVisble(bool visible) {
    m_bGrid = visible;
    Invalidate_();
}

void CPointRadarCtrl::SetCoordinateShaftFontSize(int height) {
    m_nAxisFont = height;
    Invalidate_();
}

void CPointRadarCtrl::SetWestGate(double x, double y) {
    m_westX = x;
    m_westY = y;
    Invalidate_();
}

void CPointRadarCtrl::SetSouthGate(double x, double y) {
    m_southX = x;
    m_southY = y;
    Invalidate_();
}

void CPointRadarCtrl::SetGateBkColor(COLORREF color) {
    m_crGate = color;
    Invalidate_();
}

void CPointRadarCtrl::SetCoordinateShaftLineColor(COLORREF color) {
    m_crAxis = color;
    Invalidate_();
}

void CPointRadarCtrl::SetFontColor(COLORREF color) {
    m_crFont = color;
    Invalidate_();
}

void CPointRadarCtrl::SetUpdateTime(CTime& time) {
    m_updateTime = time;
    m_bTimeSet = true;
    Invalidate_();
}

void CPointRadarCtrl::SetBorderColor(COLORREF color) {
    m_crBorder = color;
    Invalidate_();
}

// Derives all rectangles, the origin and the plot size. A 600 by 400 client with the default
// geometry gives an axis rectangle of (50, 80) to (600, 370), so W is 550 and H is 290. The origin
// is then (105, 341) and the plot is 440 by 232, running from (105, 109) to (545, 341). When it
// returns false, only m_rcClient has changed and the other values are those of the last successful
// layout.
bool CPointRadarCtrl::Layout(const CRect& client) {
    m_rcClient = client;
    if (client.Height() <= m_geometry.minHeight) return false;
    m_rcTitle = m_rcInfo = m_rcAxis = client;
    m_rcTitle.bottom = m_rcTitle.top + m_geometry.titleHeight;
    m_rcInfo.top = client.top + m_geometry.titleHeight;
    m_rcInfo.bottom = client.top + m_geometry.infoBottom;
    m_rcAxis.top = client.top + m_geometry.infoBottom;
    m_rcAxis.left = client.left + m_geometry.axisLeft;
    m_rcAxis.bottom = client.bottom - 30;
    // A client can pass the height test and still be too low for the axes: at height 100 the top
    // is 80 and the bottom 70. Swapping them keeps the width and height from going negative.
    m_rcAxis.NormalizeRect();
    const int W = m_rcAxis.Width(), H = m_rcAxis.Height();
    m_origin = CPoint(m_rcAxis.left + W / 10, m_rcAxis.bottom - H / 10);
    m_nHorzLength = W - (W / 10) * 2;
    m_nVertLength = H - (H * 2) / 10;
    // Runs last so that an override can read the finished rectangles and origin.
    AfterLayout();
    return true;
}

CRect CPointRadarCtrl::PlotRect() const {
    return CRect(m_origin.x, m_origin.y - m_nVertLength, m_origin.x + m_nHorzLength, m_origin.y);
}

// Maps a value linearly to a pixel; the range must not be empty. With an origin of 105, a length
// of 440 and a view of 0 to 100, the value 50 lands at 325.
int CPointRadarCtrl::ScreenX(double v) const {
    return platform::PixelOf(m_nHorzLength * ((v - m_xMin) / (m_xMax - m_xMin)) + m_origin.x);
}

// Screen y grows downward, so the height is subtracted from the origin. With an origin of 341, a
// length of 232 and a view of -10 to 10, the value 5 lands at 341 - 174 = 167.
int CPointRadarCtrl::ScreenY(double v) const {
    return platform::PixelOf(m_origin.y - m_nVertLength * (v - m_yMin) / (m_yMax - m_yMin));
}

// Inverse of ScreenX, apart from pixel rounding. The cast comes before the division, which would
// otherwise drop the fraction and return an end of the range for nearly every pixel.
double CPointRadarCtrl::ValueX(int s) const {
    return m_xMin + static_cast<double>(s - m_origin.x) / m_nHorzLength * (m_xMax - m_xMin);
}

double CPointRadarCtrl::ValueY(int s) const {
    return m_yMin + static_cast<double>(m_origin.y - s) / m_nVertLength * (m_yMax - m_yMin);
}

// Copies the items inside the view, edges included, in two passes: first the other blocks, then
// the active one. DrawPoints paints in this order, so the active discs end up on top, and
// TopmostHoverText reads it backwards to find them first. As these are copies, a change to m_items
// or to the view needs m_bPointsDirty set again.
void CPointRadarCtrl::RebuildVisible() {
    m_visible.clear();
    auto inside = [this](const tagPointRadarItemData& i) {
        return m_xMin <= i.x && i.x <= m_xMax && m_yMin <= i.y && i.y <= m_yMax;
    };
    for (const tagPointRadarItemData& i : m_items)
        if (inside(i) && i.blockId != m_nActiveBlock) m_visible.push_back(i);
    for (const tagPointRadarItemData& i : m_items)
        if (inside(i) && i.blockId == m_nActiveBlock) m_visible.push_back(i);
    m_bPointsDirty = false;
}

// Runs from the west gate down to the south gate, right to the plot edge, up to the top right
// corner and back left above the west gate. With the defaults (70, 5) and (87, -2) this is the
// upper right of the plot with its lower left corner cut off. After a zoom the points may lie
// outside the plot, so DrawGate clips them.
std::vector<POINT> CPointRadarCtrl::GatePolygon() const {
    const CRect plot = PlotRect();
    return {{ScreenX(m_westX), ScreenY(m_westY)},
            {ScreenX(m_southX), ScreenY(m_southY)},
            {plot.right, ScreenY(m_southY)},
            {plot.right, plot.top},
            {ScreenX(m_westX), plot.top}};
}

std::string CPointRadarCtrl::AxisNumber(double value, int precision) {
    // At precision 2 the limit is -0.006, so -0.004, which would print as "-0.00", becomes 0. The
    // limit lies a little past the rounding point, so -0.0055 also prints as "0.00".
    if (value < 0 && value > -std::pow(10.0, -precision) * 0.6) value = 0;
    char format[16], text[64];
    // Builds the format string itself: precision 2 gives "%.2f".
    std::snprintf(format, sizeof format, "%%.%df", precision);
    std::snprintf(text, sizeof text, format, value);
    return text;
}

void CPointRadarCtrl::FollowDataRanges() {
    m_bFollowData = true;
    m_xMin = m_fullXMin = 0.0;
    m_xMax = m_fullXMax = 27.0;
    m_yMin = m_fullYMin = 0.76;
    m_yMax = m_fullYMax = 12.97;
}

void CPointRadarCtrl::ResetView() {
    if (m_bFollowData) {
        m_xMin = m_fullXMin;
        m_xMax = m_fullXMax;
        m_yMin = m_fullYMin;
        m_yMax = m_fullYMax;
        return;
    }
    // These are the ranges the control is constructed with.
    m_xMin = 0;
    m_xMax = 100;
    m_yMin = -10;
    m_yMax = 10;
}

void CPointRadarCtrl::ShowAll() {
    ResetView();
    MarkDirty();
    Invalidate_();
}

// Narrows the view to the part of the rectangle that lies in the plot. A click without movement
// gives an empty rectangle and changes nothing.
void CPointRadarCtrl::ZoomTo(const CRect& screen) {
    CRect r = screen;
    r.NormalizeRect();
    CRect plot = PlotRect(), zoom;
    if (!zoom.IntersectRect(&r, &plot) || zoom.IsRectEmpty()) return;
    // The axes are labelled in eight steps, and a zoom must leave each vertical step above 0.1, so
    // a span above 0.8. A selection 0.5 high leaves the vertical range as it is, while the
    // horizontal one may still change.
    if ((m_yMax - m_yMin) / 8 > 0.1) {
        // The bottom pixel is the lower value. Both ends are computed before either is stored,
        // because ValueY reads the range being replaced.
        const double lo = ValueY(zoom.bottom), hi = ValueY(zoom.top);
        if ((hi - lo) / 8 > 0.1) {
            m_yMin = lo;
            m_yMax = hi;
        }
    }
    // The same rule across, with a finer limit: each step stays above 0.01, so the span stays
    // above 0.08.
    if ((m_xMax - m_xMin) / 8 > 0.01) {
        const double lo = ValueX(zoom.left), hi = ValueX(zoom.right);
        if ((hi - lo) / 8 > 0.01) {
            m_xMin = lo;
            m_xMax = hi;
        }
    }
    MarkDirty();
    Invalidate_();
}

// Shifts the view by the distance from the press point, starting from the range saved in
// OnLButtonDown and not from the last move, so rounding does not add up during a drag. With a
// width of 100 over 440 pixels, a move of 44 pixels to the right lowers both ends by 10, and the
// points follow the mouse.
void CPointRadarCtrl::DragFrom(CPoint press, CPoint mouse) {
    mouse = ClampToPlot(mouse);
    const int dx = mouse.x - press.x, dy = mouse.y - press.y;
    double xMin = m_dragXMin - dx * (m_dragXWidth / m_nHorzLength);
    double xMax = xMin + m_dragXWidth;
    // The sign is opposite to x because screen y grows downward: dragging down brings higher
    // values into view.
    double yMin = m_dragYMin + dy * (m_dragYWidth / m_nVertLength);
    double yMax = yMin + m_dragYWidth;
    LimitDrag(xMin, xMax, yMin, yMax);
    m_xMin = xMin;
    m_xMax = xMax;
    m_yMin = yMin;
    m_yMax = yMax;
    MarkDirty();
    Invalidate_();
}

void CPointRadarCtrl::LimitDrag(double& xMin, double& xMax, double& yMin, double& yMax) const {
    if (m_bFollowData) {
        plotctl::LimitToRange(xMin, xMax, m_fullXMin, m_fullXMax);
        plotctl::LimitToRange(yMin, yMax, m_fullYMin, m_fullYMax);
        return;
    }
    // The left end stops at 99, not 100, as the radar always did.
    const double xWidth = xMax - xMin, yWidth = yMax - yMin;
    // The low end is bounded first and the high end last, and the width is kept throughout. A view
    // 20 wide dragged to 90 would end at 110, so it is set to 80 to 100.
    if (xMin <= 0) xMin = 0;
    if (xMin > 99) xMin = 99;
    xMax = xMin + xWidth;
    if (xMax > 100) {
        xMax = 100;
        xMin = 100 - xWidth;
    }
    if (yMin <= -10) yMin = -10;
    if (yMin > 10) yMin = 10;
    yMax = yMin + yWidth;
    if (yMax > 10) {
        yMax = 10;
        yMin = 10 - yWidth;
    }
}

// Includes the right and bottom edges, unlike a PtInRect test, so the crosshair can reach both
// ends of each range.
CPoint CPointRadarCtrl::ClampToPlot(CPoint p) const {
    const CRect plot = PlotRect();
    return CPoint(std::clamp<LONG>(p.x, plot.left, plot.right), std::clamp<LONG>(p.y, plot.top, plot.bottom));
}

CRect CPointRadarCtrl::CrosshairRegion(CPoint p) const {
    const CPoint c = ClampToPlot(p);
    CRect band(m_rcAxis.left, c.y - 1, m_rcAxis.right, c.y + 1),
        column(c.x - 1, m_rcAxis.top, c.x + 1, m_rcAxis.bottom);
    CRect all;
    // UnionRect gives the bounding box of the two strips, not their cross shape. Since one spans
    // the full width and the other the full height, the result covers the whole axis rectangle.
    all.UnionRect(&band, &column);
    return all;
}

void CPointRadarCtrl::SetInfo(const std::string& text) {
    const std::string kept = text.substr(0, 499);
    // Mouse moves call this constantly; leaving early on the same text avoids a repaint for each
    // of them.
    if (kept == m_info) return;
    m_info = kept;
    if (m_hWnd) {
        CRect upper = m_rcInfo;
        // Matches DrawBlockCaption, which puts this text in the upper half and the block name
        // below.
        if (m_geometry.infoSplit) upper.bottom = upper.top + upper.Height() / 2;
        InvalidateRect(&upper, FALSE);
    }
}

void CPointRadarCtrl::OnSize(UINT nType, int cx, int cy) {
    CWnd::OnSize(nType, cx, cy);
    // Layout runs here as well as in DrawChart, so mouse messages arriving before the next paint
    // already use the new size. Marking the layer dirty makes DrawPoints create one of that size.
    Layout(CRect(0, 0, cx, cy));
    MarkDirty();
    Invalidate();
}

// The order matters: DrawPoints copies its layer over the whole client, so whatever is drawn
// before it shows as captured in that layer. Axes, crosshair and titles come afterwards and are
// drawn anew on each paint.
void CPointRadarCtrl::DrawChart(CDC* pDC, const CRect& client) {
    if (!Layout(client)) return;
    pDC->FillSolidRect(&client, m_crBack);
    const CRect plot = PlotRect();
    DrawGate(pDC, plot);
    if (m_bGrid) {
        const int W = m_rcAxis.Width(), H = m_rcAxis.Height();
        for (int i = 0; i <= 8; ++i) {
            // Eight steps of H / 10 can fall short through rounding: with H at 299 they reach 232
            // of 240 pixels. The last line therefore takes its position from LastGridY.
            const int y = i == 8 ? LastGridY(plot) : plot.top + (H / 10) * i;
            DrawDashLine(pDC, 1, m_crGrid, plot.left, y, plot.right, y);
            const int x = plot.left + (W / 10) * i;
            DrawDashLine(pDC, 1, m_crGrid, x, plot.top, x, plot.bottom);
        }
    }
    DrawFrame(pDC, client);
    DrawPoints(pDC, client);
    DrawAxes(pDC, client);

    // The crosshair is left out while the button is down, when a selection frame or a drag is in
    // progress.
    if (!m_bButtonDown) {
        const CPoint c = ClampToPlot(m_lastMouse);
        DrawSolidLine(pDC, 1, m_crCross, c.x, m_rcAxis.top, c.x, m_rcAxis.bottom);
        DrawSolidLine(pDC, 1, m_crCross, m_rcAxis.left, c.y, m_rcAxis.right, c.y);
    }

    DrawTitleLines(pDC, client);
}

void CPointRadarCtrl::DrawGate(CDC* pDC, const CRect& plot) {
    // The gate, cut to the plot area.
    const std::vector<POINT> gate = GatePolygon();
    CRgn polygon, area, clipped;
    polygon.CreatePolygonRgn(gate.data(), static_cast<int>(gate.size()), ALTERNATE);
    area.CreateRectRgnIndirect(&plot);
    // CombineRgn needs an existing region to write its result into, hence the empty one.
    clipped.CreateRectRgn(0, 0, 0, 0);
    clipped.CombineRgn(&polygon, &area, RGN_AND);
    CBrush brush(m_crGate);
    pDC->FillRgn(&clipped, &brush);
}

// Nothing to add for this control. An override paints between the grid and the discs, so its
// output becomes part of the cached layer.
void CPointRadarCtrl::DrawFrame(CDC*, const CRect&) {}

int CPointRadarCtrl::LastGridY(const CRect& plot) const {
    return plot.bottom;
}

void CPointRadarCtrl::DrawTitleAndTime(CDC* pDC, const char* title) {
    // With an axis left of 50 and the default width, the title takes 55 to 175 and the time starts
    // at 175.
    const int split = m_rcAxis.left + 5 + m_geometry.titleWidth;
    plotctl::DrawCaption(pDC, title, CRect(m_rcAxis.left + 5, m_rcTitle.top, split, m_rcTitle.bottom),
                         kCaptionFlags, 16, true, m_crFont);
    if (m_bTimeSet) {
        char text[64];
        std::snprintf(text, sizeof text, "更新时间:%04d-%02d-%02d %02d:%02d", m_updateTime.GetYear(),
                      m_updateTime.GetMonth(), m_updateTime.GetDay(), m_updateTime.GetHour(),
                      m_updateTime.GetMinute());
        plotctl::DrawCaption(pDC, text, CRect(split, m_rcTitle.top, m_rcTitle.right, m_rcTitle.bottom),
                             kCaptionFlags, 12, false, m_crFont);
    }
}

void CPointRadarCtrl::DrawBlockCaption(CDC* pDC) {
    const int half = m_rcInfo.top + m_rcInfo.Height() / 2;
    plotctl::DrawCaption(pDC, m_info.c_str(), CRect(m_rcAxis.left + 5, m_rcInfo.top, m_rcInfo.right, half),
                         kCaptionFlags, 12, false, m_crFont);
    const std::string block = std::string("当前选中版块为:") + m_blockName;
    plotctl::DrawCaption(pDC, block.c_str(), CRect(m_rcAxis.left + 5, half, m_rcInfo.right, m_rcInfo.bottom),
                         kCaptionFlags, 12, false, m_crBlock);
}

void CPointRadarCtrl::DrawInfoRule(CDC* pDC) {
    DrawSolidLine(pDC, 1, m_crAxis, m_rcAxis.left, m_rcInfo.bottom, m_rcInfo.right, m_rcInfo.bottom);
}

void CPointRadarCtrl::DrawTitleLines(CDC* pDC, const CRect&) {
    DrawTitleAndTime(pDC, "涨幅-涨停系数");
    DrawBlockCaption(pDC);
    DrawInfoRule(pDC);
}

// Sets the full ranges and the view together, so a zoom in effect is lost. Without items both stay
// as they are.
void CPointRadarCtrl::FitRanges() {
    if (m_items.empty()) return;
    double xMin = m_items.front().x, xMax = xMin, yMin = m_items.front().y, yMax = yMin;
    for (const tagPointRadarItemData& i : m_items) {
        xMin = std::min(xMin, i.x);
        xMax = std::max(xMax, i.x);
        yMin = std::min(yMin, i.y);
        yMax = std::max(yMax, i.y);
    }
    // Each span is at least 5, widened around its middle.
    auto widen = [](double& lo, double& hi) {
        if (hi - lo < 5) {
            // Half of what is missing goes to each side: 3 to 4 has a span of 1, so it grows by 2
            // each way to 1 to 6.
            const double grow = (5 - (hi - lo)) / 2;
            lo -= grow;
            hi += grow;
        }
    };
    widen(xMin, xMax);
    widen(yMin, yMax);
    m_fullXMin = m_xMin = xMin;
    m_fullXMax = m_xMax = xMax;
    m_fullYMin = m_yMin = yMin;
    m_fullYMax = m_yMax = yMax;
    // Marks the paint list alone; a caller that needs the discs redrawn must also mark the layer.
    m_bPointsDirty = true;
}

int CPointRadarCtrl::DiscOf(const tagPointRadarItemData& item) const {
    // The active block is tested first, so its stocks get image 3 whatever the sign of their
    // change. The result indexes the image table in DrawPoints.
    return item.blockId == m_nActiveBlock ? 3 : item.y == 0 ? 2 : item.y < 0 ? 1 : 0;
}

// Rebuilds the cached layer when needed and copies it to pDC. Most repaints, such as those for a
// moving crosshair, then cost one copy instead of up to thousands of transparent blits.
void CPointRadarCtrl::DrawPoints(CDC* pDC, const CRect& client) {
    if (m_bPointsDirty) RebuildVisible();
    // The four disc images of the size mode: up, down, unchanged, active.
    const UINT ids[4] = {m_bBig ? plotctl::IDB_DISC_UP_BIG : plotctl::IDB_DISC_UP_SMALL,
                         m_bBig ? plotctl::IDB_DISC_DOWN_BIG : plotctl::IDB_DISC_DOWN_SMALL,
                         m_bBig ? plotctl::IDB_DISC_FLAT_BIG : plotctl::IDB_DISC_FLAT_SMALL,
                         m_bBig ? plotctl::IDB_DISC_ACTIVE_BIG : plotctl::IDB_DISC_ACTIVE_SMALL};
    if (m_bLayerDirty || !m_layerDC) {
        // The old bitmap must leave the DC before both objects are replaced.
        if (m_layerDC && m_pOldLayer) m_layerDC->SelectObject(m_pOldLayer);
        m_layerDC = std::make_unique<CDC>();
        m_layerBitmap = std::make_unique<CBitmap>();
        m_layerDC->CreateCompatibleDC(pDC);
        m_layerBitmap->CreateBitmap(client.Width(), client.Height(), 1, 32, nullptr);
        m_pOldLayer = m_layerDC->SelectObject(m_layerBitmap.get());
        // Captures the background, gate and grid painted so far, so the discs are blended over
        // them. A later change to any of these shows once the layer is marked dirty.
        m_layerDC->BitBlt(0, 0, client.Width(), client.Height(), pDC, 0, 0, SRCCOPY);
        CBitmap discs[4];
        CDC discDC[4];
        CBitmap* oldDisc[4] = {};
        bool loaded[4] = {};
        for (int k = 0; k < 4; ++k) {
            HBITMAP h = plotctl::LoadPlotBitmap(ids[k]);
            // A disc image that fails to load is skipped, and so are the stocks that would use it;
            // the others are still drawn.
            if (!h) continue;
            discs[k].Attach(h);
            discDC[k].CreateCompatibleDC(pDC);
            oldDisc[k] = discDC[k].SelectObject(&discs[k]);
            loaded[k] = true;
        }
        for (const tagPointRadarItemData& item : m_visible) {
            const int k = DiscOf(item);
            if (!loaded[k]) continue;
            BITMAP info{};
            discs[k].GetBitmap(&info);
            // The pixel at (1, 1) supplies the transparent colour, so a disc image must have its
            // background there.
            const COLORREF key = discDC[k].GetPixel(1, 1);
            m_layerDC->TransparentBlt(ScreenX(item.x) - info.bmWidth / 2, ScreenY(item.y) - info.bmHeight / 2,
                                      info.bmWidth, info.bmHeight, &discDC[k], 0, 0, info.bmWidth,
                                      info.bmHeight, key);
        }
        for (int k = 0; k < 4; ++k)
            if (loaded[k]) discDC[k].SelectObject(oldDisc[k]);
        m_bLayerDirty = false;
    }
    pDC->BitBlt(0, 0, client.Width(), client.Height(), m_layerDC.get(), 0, 0, SRCCOPY);
}

void CPointRadarCtrl::DrawAxes(CDC* pDC, const CRect& client) {
    const CRect& a = m_rcAxis;
    const int W = a.Width(), H = a.Height();
    const int n = 8, precision = 2;
    const COLORREF numbers = RGB(192, 192, 0);
    DrawSolidLine(pDC, 1, m_crAxis, a.left, client.top, a.left, a.bottom);
    {
        // The same tenth is left free at each end as in Layout, so the labels line up with the
        // plot.
        const int top = a.top + H / 10, bottom = a.bottom - H / 10, span = bottom - top;
        if (span > 0)
            for (int i = 0; i <= n; ++i) {
                const std::string text = AxisNumber(m_yMin + i * (m_yMax - m_yMin) / n, precision);
                // Label 0 is the lowest value and sits at the bottom. With top at 109 and span at
                // 232, label 4 of a -10 to 10 view reads 0.00 and starts at 109 + 116 - 7 = 218,
                // seven pixels above its grid position.
                plotctl::DrawAxisText(pDC, text.c_str(), a.left - 5 - 1, top + (n - i) * span / n - 7,
                                      m_nAxisFont, TA_RIGHT | TA_TOP, numbers);
            }
    }
    DrawSolidLine(pDC, 1, m_crAxis, a.left, a.bottom, a.right, a.bottom);
    {
        const int left = a.left + W / 10, right = a.right - W / 10, span = right - left;
        CFont* oldFont = SelectAxisFont(pDC, m_nAxisFont);
        const int textHeight = pDC->GetTextExtent("A", 1).cy;
        const COLORREF oldColor = pDC->SetTextColor(numbers);
        const int oldMode = pDC->SetBkMode(TRANSPARENT);
        if (span > 0)
            for (int k = 0; k <= n; ++k) {
                const double value = m_xMin + k * (m_xMax - m_xMin) / n;
                char text[64];
                // Values from a million up try the short form first; the plain form serves smaller
                // values and those the formatter turns down.
                if (value < 1000000 || !g_MyFormatBigNumber(text, 8, value))
                    std::snprintf(text, sizeof text, "%.*f", precision, value);
                const int cell = span / n;
                // Each label is centred on its step in a cell three pixels narrower than the step,
                // so neighbours do not touch. With left at 105 and span at 440 the cell is 55, and
                // label 2 gets 188 to 240.
                CRect box(left + k * span / n - cell / 2, a.bottom + 3,
                          left + k * span / n - cell / 2 + cell - 3, a.bottom + 3 + textHeight);
                pDC->DrawText(text, static_cast<int>(std::strlen(text)), &box, 0x8021);
            }
        pDC->SetBkMode(oldMode);
        pDC->SetTextColor(oldColor);
        if (oldFont) pDC->SelectObject(oldFont);
    }
    DrawAxisTitles(pDC, client);
    DrawSolidLine(pDC, 1, m_crAxis, a.right, a.top, a.right, a.bottom);
}

void CPointRadarCtrl::DrawAxisTitles(CDC* pDC, const CRect& client) {
    const CRect& a = m_rcAxis;
    plotctl::DrawCaption(pDC, "涨幅(%)", CRect(a.left - 50, a.top, a.left, a.top + 20), 0x8022, 12, false,
                         RGB(192, 192, 192));
    plotctl::DrawCaption(pDC, "涨停系数", CRect(a.left, a.bottom - 20, client.right - 5, a.bottom), 0x8022,
                         12, false, RGB(192, 192, 192));
}

// Draws the frame straight on the window in XOR mode, where drawing the same rectangle again
// restores the pixels beneath. With replace set, the previous frame is removed that way first.
void CPointRadarCtrl::DrawSelection(const CRect& rect, bool replace) {
    CClientDC dc(this);
    CPen pen(PS_SOLID, 1, m_crSelection);
    CPen* oldPen = dc.SelectObject(&pen);
    CBrush* oldBrush = static_cast<CBrush*>(dc.SelectStockObject(NULL_BRUSH));
    const int oldRop = dc.SetROP2(R2_XORPEN);
    if (replace && m_bSelectionDrawn) dc.Rectangle(&m_lastSelection);
    CRect r = rect, plot = PlotRect();
    r.NormalizeRect();
    r.IntersectRect(&r, &plot);
    r.left += 1;
    r.top += 1;
    dc.Rectangle(&r);
    // Stored exactly as drawn, because erasing works only with the same rectangle.
    m_lastSelection = r;
    m_bSelectionDrawn = true;
    dc.SetROP2(oldRop);
    dc.SelectObject(oldBrush);
    dc.SelectObject(oldPen);
}

void CPointRadarCtrl::OnLButtonDown(UINT nFlags, CPoint point) {
    m_bButtonDown = true;
    m_prevMouse = m_lastMouse;
    m_lastMouse = point;
    // The crosshair is no longer painted once the button is down, so its old area needs a repaint
    // to remove it.
    const CRect cross = CrosshairRegion(m_prevMouse);
    InvalidateRect(&cross, FALSE);
    if (m_nMode == 0) {
        m_press = point;
        m_bSelectionDrawn = false;
        DrawSelection(CRect(m_press, point), false);
    } else {
        // DragFrom clamps the mouse point, so the press point is clamped too; otherwise a press
        // outside the plot would make the view jump on the first move.
        m_press = ClampToPlot(point);
        m_dragXWidth = m_xMax - m_xMin;
        m_dragYWidth = m_yMax - m_yMin;
        m_dragXMin = m_xMin;
        m_dragYMin = m_yMin;
    }
    CWnd::OnLButtonDown(nFlags, point);
}

void CPointRadarCtrl::OnLButtonUp(UINT nFlags, CPoint point) {
    if (m_bButtonDown && m_nMode == 0) {
        // Requested before ZoomTo, which can return without repainting; the XOR frame would then
        // stay on the screen.
        Invalidate();
        m_bSelectionDrawn = false;
        ZoomTo(CRect(m_press, point));
    }
    m_bButtonDown = false;
    CWnd::OnLButtonUp(nFlags, point);
}

void CPointRadarCtrl::OnMouseMove(UINT nFlags, CPoint point) {
    if (m_bButtonDown && m_nMode == 0) {
        DrawSelection(CRect(m_press, point), true);
        return;
    }
    if (m_bButtonDown) {
        DragFrom(m_press, point);
    } else {
        SetInfo(HoverText(point));
        m_prevMouse = m_lastMouse;
        m_lastMouse = point;
        CRect both = CrosshairRegion(m_prevMouse), now = CrosshairRegion(point);
        // Covers the old and the new crosshair, so one is removed and the other drawn in the same
        // paint.
        both.UnionRect(&both, &now);
        InvalidateRect(&both, FALSE);
    }
    // Windows drops the leave request once it has been delivered, so it is renewed here with the
    // moves.
    TRACKMOUSEEVENT tme{sizeof(TRACKMOUSEEVENT), TME_LEAVE, m_hWnd, HOVER_DEFAULT};
    ::TrackMouseEvent(&tme);
    CWnd::OnMouseMove(nFlags, point);
}

std::string CPointRadarCtrl::HoverText(CPoint point) const {
    return TopmostHoverText(point, "涨幅", "涨停系数");
}

std::string CPointRadarCtrl::TopmostHoverText(CPoint point, const char* yName, const char* xName) const {
    // The topmost disc wins: the active block's are drawn last.
    std::string text;
    char line[500];
    for (auto it = m_visible.rbegin(); it != m_visible.rend(); ++it) {
        const int x = ScreenX(it->x), y = ScreenY(it->y);
        // The hit area is six pixels square around the disc centre in both size modes: a disc at x
        // = 100 answers from 97 to 102.
        if (point.x >= x - 3 && point.x < x + 3 && point.y >= y - 3 && point.y < y + 3) {
            std::snprintf(line, sizeof line, "股票代码:%-6.11s  名称:%-8.32s %s:%-6.2lf %s:%-8.2lf", it->code,
                          it->name, yName, it->y, xName, it->x);
            return line;
        }
        // Prepared in case no disc is hit: the same layout with blank names and zeros. An empty
        // paint list never gets here and returns an empty string.
        std::snprintf(line, sizeof line, "股票代码:%-6.11s  名称:%-8.32s %s:%-6.2lf %s:%-8.2lf", "", "",
                      yName, 0.0, xName, 0.0);
        text = line;
    }
    return text;
}

void CPointRadarCtrl::OnMouseLeave() {
    if (m_bButtonDown && m_nMode == 0) {
        Invalidate();
        m_bSelectionDrawn = false;
    }
    // Leaving the window abandons a selection or drag. A later release finds the flag cleared and
    // does not zoom.
    m_bButtonDown = false;
    CWnd::OnMouseLeave();
}

BOOL CPointRadarCtrl::OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message) {
    POINT p{};
    ::GetCursorPos(&p);
    ScreenToClient(&p);
    if (PlotRect().PtInRect(p)) {
        const HCURSOR cursor = m_nMode == 0 ? m_zoomCursor.GetHandle() : m_dragCursor.GetHandle();
        if (cursor) {
            ::SetCursor(cursor);
            // TRUE ends the handling, so the base class does not put its own cursor back.
            return TRUE;
        }
    }
    return CWnd::OnSetCursor(pWnd, nHitTest, message);
}

void CPointRadarCtrl::OnContextMenu(CWnd*, CPoint pos) {
    CMenu menu;
    if (!menu.CreatePopupMenu()) return;
    menu.AppendMenu(MF_STRING, kShowAll, "全部显示");
    menu.AppendMenu(MF_SEPARATOR);
    menu.AppendMenu(MF_STRING | (m_nMode == 0 ? MF_CHECKED : 0), kZoomMode, "区域放大");
    menu.AppendMenu(MF_STRING | (m_nMode == 1 ? MF_CHECKED : 0), kDragMode, "拖动查看");
    menu.AppendMenu(MF_SEPARATOR);
    menu.AppendMenu(MF_STRING | (m_bBig ? MF_GRAYED : 0), kBigPoints, "大点模式");
    menu.AppendMenu(MF_STRING | (!m_bBig ? MF_GRAYED : 0), kSmallPoints, "小点模式");
    // The choice arrives as a command message and is routed by GetMessageTable. The position is
    // already in screen coordinates, as TrackPopupMenu expects.
    menu.TrackPopupMenu(TPM_RIGHTBUTTON, pos.x, pos.y, this);
    menu.DestroyMenu();
    m_bPointsDirty = true;
}

void CPointRadarCtrl::OnZoomMode() {
    m_nMode = 0;
}

void CPointRadarCtrl::OnDragMode() {
    m_nMode = 1;
}

void CPointRadarCtrl::OnPointSize(UINT id) {
    m_bBig = id == kBigPoints;
    // The size mode changes the disc images but not which points are visible, so the layer alone
    // is rebuilt.
    m_bLayerDirty = true;
    Invalidate();
}

const platform::ui::MessageTable* CPointRadarCtrl::GetMessageTable() const {
    using Map = platform::ui::MessageMap<CPointRadarCtrl>;
    static constexpr platform::ui::MessageEntry kEntries[] = {
        Map::Command<&CPointRadarCtrl::ShowAll>(kShowAll),
        Map::Command<&CPointRadarCtrl::OnZoomMode>(kZoomMode),
        Map::Command<&CPointRadarCtrl::OnDragMode>(kDragMode),
        Map::CommandRange<&CPointRadarCtrl::OnPointSize>(kBigPoints, kSmallPoints),
    };
    static const platform::ui::MessageTable kTable(kEntries, plotctl::CChartWnd::GetMessageTable());
    return &kTable;
}

BOOL CPointRadarCtrl::PreTranslateMessage(MSG* pMsg) {
    // Escape counts only when this window has the key message; the message is still passed on to
    // the base class.
    if (pMsg->message == WM_KEYDOWN && pMsg->wParam == VK_ESCAPE && pMsg->hwnd == m_hWnd) ShowAll();
    return CWnd::PreTranslateMessage(pMsg);
}

// Draws both cursors in memory on a white ground. White is also the transparent colour given to
// CCursor::Create, so neither m_crCursor nor m_crBack may be white.
void CPointRadarCtrl::MakeCursors() {
    CClientDC window(this);
    auto make = [&](CCursor& cursor, int w, int h, int hotX, int hotY, auto draw) {
        CDC surface;
        surface.CreateCompatibleDC(&window);
        CBitmap bitmap;
        bitmap.CreateBitmap(w, h, 1, 32, nullptr);
        CBitmap* old = surface.SelectObject(&bitmap);
        surface.FillSolidRect(0, 0, w, h, RGB(255, 255, 255));
        CPen pen(PS_SOLID, 1, m_crCursor);
        CPen* oldPen = surface.SelectObject(&pen);
        draw(surface);
        surface.SelectObject(oldPen);
        // A bitmap can be selected into one DC at a time, so it has to leave this one before
        // Create selects it into its own.
        surface.SelectObject(old);
        cursor.Create(static_cast<HBITMAP>(bitmap.GetSafeHandle()), RGB(255, 255, 255), hotX, hotY);
    };
    // A magnifying glass: the hot spot (8, 8) is the centre of the 16 pixel lens, and the filled
    // polygon is its handle.
    make(m_zoomCursor, 22, 22, 8, 8, [&](CDC& dc) {
        CBrush* oldBrush = static_cast<CBrush*>(dc.SelectStockObject(NULL_BRUSH));
        dc.Ellipse(0, 0, 16, 16);
        dc.SetArcDirection(AD_COUNTERCLOCKWISE);
        dc.Arc(2, 2, 13, 13, 7, 3, 3, 7);
        dc.Arc(2, 2, 13, 13, 10, 13, 12, 10);
        CBrush handle(m_crCursor);
        dc.SelectObject(&handle);
        const POINT pts[] = {{10, 15}, {17, 21}, {18, 21}, {20, 19}, {20, 17}, {15, 12}, {10, 15}};
        dc.Polygon(pts, 7);
        // The handle brush is local to this lambda and must be out of the DC before it is
        // destroyed.
        dc.SelectObject(oldBrush);
    });
    // A hand filled with the background colour so that it hides the discs beneath it. The hot spot
    // (6, 0) is on the top edge of the raised finger.
    make(m_dragCursor, 20, 20, 6, 0, [&](CDC& dc) {
        CBrush fill(m_crBack);
        CBrush* oldBrush = dc.SelectObject(&fill);
        const POINT pts[24] = {{2, 8},  {2, 13}, {5, 16}, {5, 18}, {16, 18}, {16, 15}, {17, 14}, {17, 6},
                               {16, 5}, {15, 5}, {14, 6}, {13, 5}, {12, 5},  {11, 6},  {10, 5},  {8, 5},
                               {8, 1},  {7, 0},  {6, 0},  {5, 1},  {5, 8},   {5, 11},  {5, 8},   {2, 8}};
        dc.Polygon(pts, 24);
        dc.SelectObject(oldBrush);
    });
}

namespace plotctl {

// Moves a range back inside the full one without changing its width. With a full range of 0 to 27,
// a range of 22 to 32 becomes 17 to 27. It must be no wider than the full range, or the low end
// finishes below fullLo.
void LimitToRange(double& lo, double& hi, double fullLo, double fullHi) {
    const double width = hi - lo;
    if (lo < fullLo) lo = fullLo;
    if (lo > fullHi) lo = fullHi;
    hi = lo + width;
    if (hi > fullHi) {
        hi = fullHi;
        lo = fullHi - width;
    }
}

}  // namespace plotctl
