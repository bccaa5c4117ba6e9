#pragma once
// CDynamicValue_wnd: the dynamic valuation chart ("动态估值"). For the market, the stock or the
// industry it draws the daily close price with the warning, fair and undervalued price levels
// over a date axis. Two buttons in the title band pick the market or the stock, two magnifiers
// zoom the date range, a hand tool pans it by dragging, and a double click switches a crosshair
// that shows the values of the record under the mouse in the legend row.
//
// Messages: WM_LBUTTONDOWN (presses an icon, starts a drag, captures the mouse), WM_MOUSEMOVE
// (pans in drag mode, tracks the record under the mouse), WM_LBUTTONUP (buttons and icons act
// on release), WM_LBUTTONDBLCLK (tracking on or off), WM_SETCURSOR (a hand in drag mode).
// Posts nothing.

#include "src/valueplots/ChartAttr.h"
#include "src/valueplots/TextBuffer.h"
#include "src/valueplots/ValueChartWnd.h"
#include "src/valueplots/base/LayoutRects.h"

#include "platform/gdi/GdiClasses.h"

#include <cstdint>
#include <memory>
#include <vector>

// One dated record of a valuation series.
struct DYNAMIC_VALUE_DATA {
    int64_t time;  // seconds since 1970-01-01 UTC, shown as a local date
    double close_price;
    double fair_price;
    double warning_price;
    double undervalued_price;
};

// Fonts, colours and images of the chart; the client may restyle through it between paints.
// A default-made record has every colour 0 and fonts and images without handles.
struct DYNAMIC_VALUE_ATTR : valueplots::ChartAttr {
    COLORREF title_top_color = 0;
    COLORREF title_bottom_color = 0;
    COLORREF legend_color = 0;
    CFont date_font;
    COLORREF axis_color = 0;
    CBitmap zoom_out_bitmap;
    CBitmap zoom_in_bitmap;
    CBitmap hand_bitmap;
    CBitmap hand_on_bitmap;
    CBitmap stock_button_bitmap;
    CBitmap stock_button_selected_bitmap;
    CBitmap industry_button_bitmap;
    CBitmap industry_button_selected_bitmap;
    CBitmap market_button_bitmap;
    CBitmap market_button_selected_bitmap;
    COLORREF spare_color_1 = 0;
    COLORREF spare_color_2 = 0;
    COLORREF spare_color_3 = 0;
    CFont spare_font;
    COLORREF pressed_icon_color = 0;
    COLORREF close_color = 0;
    COLORREF fair_color = 0;
    COLORREF warning_color = 0;
    COLORREF undervalued_color = 0;
    COLORREF name_color = 0;
    CFont readout_font;
    COLORREF cross_color = 0;
    COLORREF readout_date_color = 0;
};

// The visible part of a series' index range. Indexes of records are the unit.
struct ZoomRange {
    double minWidth = 5.0;
    double low = 0.0;
    double high = 1.0;
    double centre = 0.5;
    double zoom = 1.0;
    double visibleLow = 0.0;
    double visibleHigh = 1.0;

    // Visible low and high from the centre and the zoom (a zoom of 1 or more shows everything).
    void RecomputeVisible();
    // Moves the visible range by d >= 0 records towards later (forward) or older records,
    // stopping at the ends and keeping at least the minimum width there.
    void Pan(double d, bool forward);
};

// One of the three series (market, stock, industry).
struct ValueSeries {
    std::vector<DYNAMIC_VALUE_DATA> records;  // oldest first
    DYNAMIC_VALUE_DATA shown{};               // the record the legend row shows
    ZoomRange range;
    double valueTop = 10.0;
    double valueBottom = 0.0;
    bool dragMode = false;
    bool tracking = false;
    TextBuffer* name = nullptr;  // one of the chart's name texts, not owned
    int index = 0;               // the series' position, once it has received records
};

// The chart's bands: no bottom band, a two-pixel lower band, the left column from y 36.
class CDynamicValue_rect : public CGrowup_rect {
public:
    using CGrowup_rect::CGrowup_rect;

    // CGrowup_rect overrides
    CRect GetBottomBand(LPRECT rc) override;
    CRect GetLowerBand(LPRECT rc) override;
    CRect GetLeftColumn(LPRECT rc) override;
};

class CDynamicValue_wnd : public valueplots::CValueChartWnd<DYNAMIC_VALUE_ATTR, CDynamicValue_rect> {
public:
    static constexpr int kSeriesCount = 3;  // 0 market, 1 stock, 2 industry

    CDynamicValue_wnd();
    ~CDynamicValue_wnd() override;

    // CBaseCtrl overrides
    // Empties the records of every series (ranges and shown records stay) and the stock's name.
    int Init() override;
    void DrawContent(CDC* dc) override;

    // Replaces the records of series `index` (0..2; others ignored), sorted oldest first, and
    // with records fits its ranges and shows its latest record.
    void SetSeries(int index, const std::vector<DYNAMIC_VALUE_DATA>& records);
    // Makes series `index` (0..2) the current one and redraws.
    void SelectSeries(int index);
    // The names of series 0, 2 and 1 (a null text leaves that name as it is). No redraw.
    void SetSeriesNames(const char* series0, const char* series2, const char* series1);
    void SetSeriesName(int index, const char* name);

    int m_nSelectedButton = 0;  // the series whose button is drawn selected
    int m_nPressedIcon = -1;    // -1 none, 0 zoom out, 1 zoom in, 3 the hand

    // Read-outs of the state (for the facade's clients and tests).
    const ValueSeries& Series(int index) const { return m_series[index]; }
    const ValueSeries* CurrentSeries() const { return m_pCurrent; }
    const char* NameText(int index) const { return m_names[index].Text(); }
    // The first and last visible record of the current series; false without one.
    bool VisibleRecords(int* first, int* last) const;
    // The plot rectangle of the last paint.
    CRect PlotRect();

    // Geometry of the title band, client coordinates.
    static CRect ButtonRect(int i) { return CRect(5 + 66 * i, 4, 66 + 66 * i, 27); }
    static CRect IconRect(int width, int j) { return CRect(width - 98 + 32 * j, 2, width - 68 + 32 * j, 30); }

protected:
    // CWnd overrides
    void OnLButtonDown(UINT nFlags, CPoint point) override;
    void OnLButtonUp(UINT nFlags, CPoint point) override;
    void OnMouseMove(UINT nFlags, CPoint point) override;
    void OnLButtonDblClk(UINT nFlags, CPoint point) override;
    BOOL OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message) override;

private:
    void FitPriceAxis();
    void UpdateDateTicks();
    void DragPan();
    void Zoom(double factor);
    int Width() const { return m_pRect->m_rect.right - m_pRect->m_rect.left; }
    int Height() const { return m_pRect->m_rect.bottom - m_pRect->m_rect.top; }

    void DrawTitleBand(CDC* dc);
    void DrawPriceLines(CDC* dc);
    void DrawPriceAxis(CDC* dc);
    void DrawDateAxis(CDC* dc);
    void DrawTitle(CDC* dc);
    void DrawLegendRow(CDC* dc);

    ValueSeries m_series[kSeriesCount];
    CPoint m_ptLastCursor;  // screen coordinates
    bool m_bDragging = false;
    ValueSeries* m_pCurrent = nullptr;
    TextBuffer m_names[kSeriesCount];
    CPoint m_ptLastMouse;  // client coordinates
};
