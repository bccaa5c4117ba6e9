#pragma once
// CRoePointCtrl: the value radar "价值雷达", a scatter of stocks by the year-on-year growth of
// quarterly main revenue (horizontal, "季度主营收入同比增长率") and the price-to-sales ratio
// (vertical, "市销率"), with a gate rectangle over the cheap, growing corner: from the gate
// corner to the highest growth and the lowest ratio of the fitted ranges. Its ranges follow the
// data as the energy star map's do; blocks, discs, zoom, drag, crosshair and context menu are the
// point radar's, without Escape handling; the border is drawn. Window class "__RosePointCtrl__",
// title "__myRosePointCtrl__". Exported whole, so a client may use it without its facade.

#include "src/plotctl/FittedScatterCtrl.h"

#include "platform/core/CString.h"

class CRoePointCtrl : public CFittedScatterCtrl {
public:
    CRoePointCtrl();
    ~CRoePointCtrl() override;

    int Init();
    // Active block none, every stock gone; the old discs stay until the layer is redrawn.
    void ClearData();
    // As the point radar (0 for a new stock when 3000 are held); the ranges are fitted again at
    // the next layout.
    int SetData(tagPointRadarItemData item);
    // Fits the ranges to the stocks (the gate is emptied) and redraws; 1.
    int Play();
    void SetGateBkColor(COLORREF color);
    // The gate's corner (growth, ratio); the gate reaches from it to the highest growth and the
    // lowest ratio.
    void SetGate(double x, double y);
    void SetTitle(CString& title) { m_title = title; }

    const CString& Title() const { return m_title; }
    double GateX() const { return m_gateX; }
    double GateY() const { return m_gateY; }
    // The gate in screen coordinates, cut to the plot (empty when there is none).
    CRect GateRect() const;

protected:
    // CPointRadarCtrl overrides
    void AfterLayout() override;
    void DrawGate(CDC* pDC, const CRect& plot) override;
    void DrawAxisTitles(CDC* pDC, const CRect& client) override;
    void DrawTitleLines(CDC* pDC, const CRect& client) override;
    std::string HoverText(CPoint point) const override;

private:
    // The point radar's gate corners and axis colour are not part of this control.
    using CPointRadarCtrl::SetCoordinateShaftLineColor;
    using CPointRadarCtrl::SetSouthGate;
    using CPointRadarCtrl::SetWestGate;

    double m_gateX = 27.0, m_gateY = 0.76;
    CString m_title = "价值雷达";
};
