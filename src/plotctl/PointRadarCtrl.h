#pragma once
// CPointRadarCtrl: the point radar, a scatter of up to 3000 stocks by limit-up coefficient
// (horizontal) and price change (vertical): red, green or grey discs by the sign of the change,
// yellow and on top for the stocks of the active block, a gate region behind them in the upper
// right, a dashed grid, axes, a crosshair and an information line naming the stock under the
// mouse. The left button zooms into a rectangle (mouse mode 0) or drags the view (mode 1); the
// context menu offers 103 "全部显示", 100 "区域放大", 102 "拖动查看", 104 "大点模式" and
// 105 "小点模式"; Escape shows everything again. Window class "__PointRadarCtrl__", title
// "__myPointRadarCtrl__".

#include "src/plotctl/ChartProxies.h"
#include "src/plotctl/ChartWnd.h"

#include "platform/core/Time.h"

#include <memory>
#include <string>
#include <vector>

class CBitmap;

class CPointRadarCtrl : public plotctl::CChartWnd {
public:
    static constexpr int kMaxItems = 3000;
    enum Command : UINT {
        kShowAll = 103,
        kZoomMode = 100,
        kDragMode = 102,
        kBigPoints = 104,
        kSmallPoints = 105
    };

    // A cursor made from a bitmap with a transparent colour.
    class CCursor {
    public:
        CCursor() = default;
        virtual ~CCursor();
        CCursor(const CCursor&) = delete;
        CCursor& operator=(const CCursor&) = delete;
        void Create(HBITMAP bitmap, COLORREF transparent, int hotX, int hotY);
        void Destroy();
        HCURSOR GetHandle() const { return m_hCursor; }

    private:
        HCURSOR m_hCursor = nullptr;
    };

    CPointRadarCtrl();
    ~CPointRadarCtrl() override;

    int Create(CWnd* parent, CRect rect, UINT id);
    int Init();
    void ClearData();
    int SetData(tagPointRadarItemData item);
    int Play();
    void ActiveBlockByInfo(int blockId, const char* name);
    void SetGirdVisble(bool visible);
    void SetCoordinateShaftFontSize(int height);
    void SetWestGate(double x, double y);
    void SetSouthGate(double x, double y);
    void SetGateBkColor(COLORREF color);
    void SetCoordinateShaftLineColor(COLORREF color);
    void SetFontColor(COLORREF color);
    void SetUpdateTime(CTime& time);
    void SetBorderColor(COLORREF color);

    // Layout from a client rectangle; false when it is 50 pixels high or less.
    bool Layout(const CRect& client);
    int ScreenX(double v) const;
    int ScreenY(double v) const;
    double ValueX(int s) const;
    double ValueY(int s) const;
    // Zooms into a rectangle of screen points, as a release of the left button does.
    void ZoomTo(const CRect& screen);
    // Drags from a press point to a mouse point, as a move with the button down does.
    void DragFrom(CPoint press, CPoint mouse);
    void RebuildVisible();
    // The points of the gate polygon in screen coordinates.
    std::vector<POINT> GatePolygon() const;
    // The axis number for a value at a precision ("-0.00" never shows).
    static std::string AxisNumber(double value, int precision);

    const std::vector<tagPointRadarItemData>& Items() const { return m_items; }
    const std::vector<tagPointRadarItemData>& Visible() const { return m_visible; }
    double XMin() const { return m_xMin; }
    double XMax() const { return m_xMax; }
    double YMin() const { return m_yMin; }
    double YMax() const { return m_yMax; }
    // The ranges the data spans (FitRanges); the view's limits where the ranges follow the data.
    double FullXMin() const { return m_fullXMin; }
    double FullXMax() const { return m_fullXMax; }
    double FullYMin() const { return m_fullYMin; }
    double FullYMax() const { return m_fullYMax; }
    CRect PlotRect() const;
    const std::string& InfoText() const { return m_info; }
    int MouseMode() const { return m_nMode; }
    bool BigPoints() const { return m_bBig; }
    HCURSOR ZoomCursor() const { return m_zoomCursor.GetHandle(); }

    // CChartWnd overrides
    void DrawChart(CDC* pDC, const CRect& client) override;

    // The scatter controls built on this one (the energy star map and the value radar) differ
    // from it in its geometry and in the virtual steps below.
    struct Geometry {
        int minHeight = 50;     // a client this high or lower draws nothing
        int titleHeight = 30;   // title line from the client top
        int infoBottom = 80;    // information lines from the title down to here; the axes below
        int axisLeft = 50;      // the axis rectangle's left from the client left
        int titleWidth = 120;   // the title's width from axis left + 5
        int maxItems = 3000;    // SetData refuses a new stock at this count
        bool infoSplit = true;  // information text in the upper half, the block line below
    };

protected:
    CPointRadarCtrl(const char* className, const char* title, const Geometry& geometry);

    // Called at the end of every layout.
    virtual void AfterLayout() {}
    // The view "全部显示" and Escape return to.
    virtual void ResetView();
    // Bounds a dragged view.
    virtual void LimitDrag(double& xMin, double& xMax, double& yMin, double& yMax) const;
    // Painting steps between the background and the points.
    virtual void DrawGate(CDC* pDC, const CRect& plot);
    virtual void DrawFrame(CDC* pDC, const CRect& client);
    // y of the grid's last horizontal line.
    virtual int LastGridY(const CRect& plot) const;
    // The axis titles.
    virtual void DrawAxisTitles(CDC* pDC, const CRect& client);
    // The title text and the lines under it.
    virtual void DrawTitleLines(CDC* pDC, const CRect& client);
    // 0 up, 1 down, 2 unchanged, 3 active block.
    virtual int DiscOf(const tagPointRadarItemData& item) const;
    // The information line for the mouse at `point`.
    virtual std::string HoverText(CPoint point) const;
    // The stock under the mouse, the topmost disc first, with its vertical and horizontal values
    // named yName and xName; blank fields when the mouse is over none; empty without stocks.
    std::string TopmostHoverText(CPoint point, const char* yName, const char* xName) const;

    // Title line pieces shared by the three scatter controls.
    void DrawTitleAndTime(CDC* pDC, const char* title);
    void DrawInfoRule(CDC* pDC);
    void DrawBlockCaption(CDC* pDC);
    // Fits both full ranges (and the view) to all items: each span at least 5 around its middle.
    void FitRanges();
    // From here on the ranges follow the data: the view and the full ranges start at 0 to 27
    // across and 0.76 to 12.97 up, "全部显示" returns to the full ranges and a drag stays
    // inside them (the controls fit them with FitRanges).
    void FollowDataRanges();
    void MarkPointsDirty() { m_bPointsDirty = true; }
    void MarkLayerDirty() { m_bLayerDirty = true; }
    void InvalidateIfWindow() { Invalidate_(); }
    void SetInfoText(const std::string& text) { SetInfo(text); }
    void SetItemLimit(int limit) { m_geometry.maxItems = limit; }
    std::vector<tagPointRadarItemData>& MutableItems() { return m_items; }

    Geometry m_geometry;
    double m_fullXMin = 0, m_fullXMax = 100, m_fullYMin = -10, m_fullYMax = 10;
    bool m_bFollowData = false;
    bool m_bRangesDirty = false;

    // CWnd overrides
    int OnCreate(LPCREATESTRUCT lpCreateStruct) override;
    void OnSize(UINT nType, int cx, int cy) override;
    void OnLButtonDown(UINT nFlags, CPoint point) override;
    void OnLButtonUp(UINT nFlags, CPoint point) override;
    void OnMouseMove(UINT nFlags, CPoint point) override;
    void OnMouseLeave() override;
    BOOL OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message) override;
    void OnContextMenu(CWnd* pWnd, CPoint pos) override;
    BOOL PreTranslateMessage(MSG* pMsg) override;

protected:
    const platform::ui::MessageTable* GetMessageTable() const override;
    // The context menu's commands.
    void OnZoomMode();
    void OnDragMode();
    void OnPointSize(UINT id);

    void Invalidate_() {
        if (m_hWnd) Invalidate();
    }
    void ShowAll();
    void MarkDirty(bool layer = true) {
        m_bPointsDirty = true;
        if (layer) m_bLayerDirty = true;
    }
    CPoint ClampToPlot(CPoint p) const;
    CRect CrosshairRegion(CPoint p) const;
    void SetInfo(const std::string& text);
    void DrawSelection(const CRect& rect, bool replace);
    void MakeCursors();
    void DrawPoints(CDC* pDC, const CRect& client);
    void DrawAxes(CDC* pDC, const CRect& client);

    double m_xMin = 0, m_xMax = 100, m_yMin = -10, m_yMax = 10;
    bool m_bPointsDirty = false, m_bLayerDirty = false;
    CPoint m_origin;
    int m_nHorzLength = 0, m_nVertLength = 0;
    CRect m_rcAxis, m_rcClient, m_rcInfo, m_rcTitle;
    bool m_bButtonDown = false;
    CPoint m_press;
    double m_dragXWidth = 0, m_dragYWidth = 0, m_dragXMin = 0, m_dragYMin = 0;
    CPoint m_prevMouse, m_lastMouse;
    double m_westX = 70, m_westY = 5, m_southX = 87, m_southY = -2;
    COLORREF m_crGate = RGB(157, 188, 252);
    COLORREF m_crFont = RGB(192, 192, 192);
    COLORREF m_crBlock = RGB(192, 192, 0);
    CTime m_updateTime;
    COLORREF m_crBorder = RGB(182, 0, 0);
    COLORREF m_crBack = RGB(0, 0, 0);
    COLORREF m_crAxis = RGB(182, 0, 0);
    COLORREF m_crSelection = RGB(0, 255, 255);
    COLORREF m_crCross = RGB(150, 150, 150);
    COLORREF m_crGrid = RGB(61, 61, 61);
    COLORREF m_crCursor = RGB(192, 192, 0);
    int m_nAxisFont = 12;
    std::vector<tagPointRadarItemData> m_items;
    std::vector<tagPointRadarItemData> m_visible;
    int m_nActiveBlock = -1;
    std::string m_blockName;
    bool m_bBig = true;
    bool m_bGrid = true;
    bool m_bTimeSet = false;
    std::string m_info;
    std::unique_ptr<CDC> m_layerDC;
    std::unique_ptr<CBitmap> m_layerBitmap;
    CBitmap* m_pOldLayer = nullptr;
    CCursor m_zoomCursor, m_dragCursor;
    int m_nMode = 0;
    CRect m_lastSelection;
    bool m_bSelectionDrawn = false;
};

namespace plotctl {

// Limits a dragged range to a full range: the low end within it, the high end not past it.
void LimitToRange(double& lo, double& hi, double fullLo, double fullHi);

}  // namespace plotctl
