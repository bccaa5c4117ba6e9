#pragma once
// CFundsStatView: "资金统计", the band at the top of an index's (or a block's) extended column.
// For the index it shows what the market bought and sold today by order size (extra-large,
// large, medium, small and the total: bars of bought against sold and the figures) and the
// curve of its net inflow through the day, under a header with the statistics range (from
// 09:30 to the newest minute, shown from the start) and the day's net inflow. A band too
// narrow for both shows one of them; the two captions of its header switch between them.
//
// Data: the index's order-size series (2006 kind 14, CSizeFlowPanel); an ordinary stock asks
// for nothing. A push repaints the figures only when they changed, the range text when a
// minute came, and the curve from the first changed minute on (all of it when its scale
// changed).

#include "views/capflowbase/SizeFlowPanel.h"

class CFundsStatView : public capflowbase::CSizeFlowPanel {
    DECLARE_DYNAMIC(CFundsStatView)

public:
    CFundsStatView();
    ~CFundsStatView() override;

    enum class Part { Split, Curve };
    // The part a narrow band shows (a wide band shows both).
    Part ShownPart() const { return m_part; }
    void ShowPart(Part part);

    struct Layout {
        bool narrow = false;
        CRect header;
        CRect title;     // wide: "资金统计"
        CRect splitTab;  // narrow: the captions that switch the part
        CRect curveTab;
        CRect range;  // "统计区间 ..."
        CRect net;    // wide: the day's net inflow
        CRect table;
        CRect curve;
    };
    // The places of a client area (its header one text row high).
    Layout LayoutFor(CDC* dc, const CRect& client) const;
    // The width from which table and curve stand side by side.
    static int WideFrom(CDC* dc);

protected:
    // CSizeFlowPanel overrides
    bool Serves(const CStock* stock) const override;
    void OnSeries(int changedFrom, bool latestChanged) override;
    void Draw(CDC* dc, const CRect& client) override;

    // CWnd overrides
    void OnLButtonDown(UINT nFlags, CPoint point) override;
    void OnSize(UINT nType, int cx, int cy) override;

private:
    // The layout of the window as it is now (null without a window).
    bool CurrentLayout(Layout& layout);
    // The largest net inflow or outflow of the day so far: the curve's scale.
    float CurveScale() const;

    Part m_part = Part::Split;
    float m_fDrawnScale = 0;
};
