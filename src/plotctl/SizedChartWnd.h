#pragma once
// plotctl::CSizedChartWnd: a chart control whose rectangles depend only on its size. It lays
// them out for the client rectangle on every WM_SIZE (and invalidates), and again when a
// drawing is handed another client rectangle than the last layout's (as tests do on their
// recording contexts).

#include "src/plotctl/ChartWnd.h"

namespace plotctl {

class CSizedChartWnd : public CChartWnd {
protected:
    using CChartWnd::CChartWnd;

    // The control's rectangles for the client rectangle `client`.
    virtual void Layout(const CRect& client) = 0;
    // Lays out for `client` when it differs from the last layout's rectangle.
    void UpdateLayout(const CRect& client);

    // CWnd overrides
    void OnSize(UINT nType, int cx, int cy) override;

    CRect m_rcClient;  // the client rectangle of the last layout

private:
    void LayoutFor(const CRect& client);
};

}  // namespace plotctl
