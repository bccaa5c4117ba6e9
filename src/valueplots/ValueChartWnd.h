#pragma once
// What the value charts share. CValueChartWnd: the attribute record, the layout rectangle cut
// from the chart's own client area, and the two value axes, one across (forward) and one
// upwards (backward), each from 0 in steps of 1 until the chart fits it to its data.
// CRatedChartWnd adds the star rating after the title and paints the common frame.

#include "src/valueplots/ChartDrawing.h"
#include "src/valueplots/ValueAxis.h"
#include "src/valueplots/base/BaseCtrl.h"

#include "platform/core/Geometry.h"

#include <memory>

namespace valueplots {

template <class Attr, class Rect>
class CValueChartWnd : public CBaseCtrl {
public:
    Attr m_attr;

    const ValueAxis& XAxis() const { return m_xAxis; }
    const ValueAxis& YAxis() const { return m_yAxis; }

protected:
    // xIntervals and yIntervals: the axes' interval counts.
    CValueChartWnd(int xIntervals, int yIntervals)
        : m_pRect(std::make_unique<Rect>(this)),
          m_xAxis{xIntervals, 0.0, 1.0, 0.0, 1.0, true},
          m_yAxis{yIntervals, 0.0, 1.0, 0.0, 1.0, false} {}

    // The layout rectangle taken again from the client area; returns it.
    CRect UpdateLayout() {
        m_pRect->UpdateRect();
        return CRect(m_pRect->m_rect);
    }

    std::unique_ptr<Rect> m_pRect;
    ValueAxis m_xAxis;
    ValueAxis m_yAxis;
};

template <class Attr, class Rect>
class CRatedChartWnd : public CValueChartWnd<Attr, Rect> {
public:
    int m_nStarLevel = 0;

protected:
    using CValueChartWnd<Attr, Rect>::CValueChartWnd;

    // The frame over `client` (DrawChartFrame with the chart's record and star level, `plotFill`
    // in the plot colour), then both axes laid over `plot`.
    void DrawFrame(CDC* dc, const CRect& client, const CRect& plotFill, const CRect& plot,
                   COLORREF titleColour, const char* title, const char* explanation) {
        DrawChartFrame(dc, client, plotFill, this->m_attr, titleColour, title, m_nStarLevel, explanation);
        this->m_xAxis.SetPixels(plot.left, plot.Width());
        this->m_yAxis.SetPixels(plot.bottom, plot.Height());
    }
};

}  // namespace valueplots
